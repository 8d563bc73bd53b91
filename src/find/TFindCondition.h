// TFindCondition: a checked search condition over the samples or a decoder row's items.
#pragma once

#include <cstdint>
#include <memory>
#include <regex>
#include <string>
#include <vector>

enum class TFindKind : uint8_t { Level, Edge, Pulse, Value, Sequence, Pattern, Text, Regex, Bytes };
enum class TFindEdge : uint8_t { Rising, Falling, Any };
enum class TFindRelation : uint8_t { Equal, NotEqual, Less, Greater };

// One value of a group with don't-care bits, in the group's own bits (bit k = member k).
struct TFindValue {
    uint32_t Care = 0;
    uint32_t Want = 0;
    [[nodiscard]] bool Matches(uint32_t v) const { return (v & Care) == Want; }
};

struct TFindCondition {
    TFindKind Kind = TFindKind::Edge;

    // Level, Edge, Pulse: the channel (0-based); Level and Pulse: high or low.
    int Channel = -1;
    bool High = true;
    TFindEdge Edge = TFindEdge::Rising;
    // Pulse widths in samples, both ends included.
    int64_t MinWidth = 0;
    int64_t MaxWidth = INT64_MAX;

    // Value, Sequence: the group's channels, member 0 the least significant bit; its name and radix.
    std::vector<int> GroupChannels;
    std::string GroupName;
    int Radix = 3;
    TFindRelation Relation = TFindRelation::Equal;
    std::vector<TFindValue> Values; // Value: one; Sequence: the successive values

    // Pattern: the channels that count and their levels; optionally an edge on EdgeChannel.
    uint32_t PatternMask = 0;
    uint32_t PatternValue = 0;
    int EdgeChannel = -1;

    // Text, Regex, Bytes: the decoder row's items.
    std::string Text;
    std::shared_ptr<const std::regex> Pattern;
    std::vector<uint8_t> Bytes;

    [[nodiscard]] bool OnItems() const {
        return Kind == TFindKind::Text || Kind == TFindKind::Regex || Kind == TFindKind::Bytes;
    }
    // The sample bits whose changes can start or end a match.
    [[nodiscard]] uint32_t Mask() const;
    // The group's value in a sample.
    [[nodiscard]] uint32_t GroupValue(uint32_t sample) const;
};
