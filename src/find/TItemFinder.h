// TItemFinder: finds a text, a regular expression or a byte sequence in a decoder row's items.
#pragma once

#include "TFindCondition.h"
#include "TFindMatch.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

class TDecItems;

class TItemFinder {
public:
    // offset: added to an item's sample to give its record position (the row's Offset).
    TItemFinder(const TDecItems& items, const TFindCondition& condition, int64_t offset)
        : FItems(items), FCondition(condition), FOffset(offset) {}

    // Matches among the findings a row draws whose span starts within from..to (record positions), at most
    // limit.
    [[nodiscard]] std::vector<TFindMatch> FindAll(int64_t from, int64_t to, std::size_t limit = SIZE_MAX);
    [[nodiscard]] bool Truncated() const { return FTruncated; }

    // The byte a data item carries: the first "0x" number of its text, or none.
    [[nodiscard]] static std::optional<uint8_t> ItemByte(std::string_view text);

private:
    const TDecItems& FItems;
    const TFindCondition& FCondition;
    int64_t FOffset;
    bool FTruncated = false;
};
