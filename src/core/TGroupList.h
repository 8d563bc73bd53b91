// TGroupList: one channel group with its name, radix and ordered member entries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TGroupMember {
    std::string Text; // "<n>. channel", n the 1-based channel number
    int Channel = -1; // 0-based channel the entry refers to, -1 when the text names none
};

class TGroupList {
public:
    TGroupList() = default;
    TGroupList(std::string name, int id) : Name(std::move(name)), Id(id) {}

    // The member entry text of a 0-based channel.
    static std::string MemberText(int channel);
    // The 0-based channel of an entry text (its number before the first "."), or -1.
    static int ChannelOfText(const std::string& text);

    void AddMember(int channel) { Members.push_back({MemberText(channel), channel}); }
    void AddMemberText(const std::string& text) { Members.push_back({text, ChannelOfText(text)}); }
    [[nodiscard]] int IndexOfChannel(int channel) const;
    bool RemoveChannel(int channel); // every entry of the channel; true when one was there
    // "binary", "octal", "decimal" or "hexadecimal"; empty for a radix outside 0..3.
    static std::string RadixName(int32_t radix);
    // Mask of the member channels.
    [[nodiscard]] uint32_t Mask() const;

    std::string Name;
    int32_t Radix = 3;                 // 0 binary, 1 octal, 2 decimal, 3 hexadecimal
    std::vector<TGroupMember> Members; // first entry is the least significant bit
    int Id = -1;                       // stable identity, survives renames and moves
};
