// TDecItems: the findings of one decoding, one item per result line, and the lines built from them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One result line as data: where it points and what the decoder says there.
struct TDecItem {
    int64_t Sample = 0;                      // relative to the trigger
    double Time = 0;                         // seconds from the trigger
    bool Numbered = false;                   // false: a line of its text alone (statistics, burst separators)
    std::size_t TextBegin = 0, TextSize = 0; // the decoder's text in its TDecItems
};

class TDecItems {
public:
    // A line "<sample> (<time>s) <text>".
    void Add(int64_t sample, double time, std::string_view text);
    // A line of text alone.
    void AddText(std::string_view text);

    [[nodiscard]] std::size_t Size() const { return FItems.size(); }
    [[nodiscard]] const TDecItem& operator[](std::size_t i) const { return FItems[i]; }
    [[nodiscard]] std::string_view Text(const TDecItem& item) const {
        return std::string_view(FTexts).substr(item.TextBegin, item.TextSize);
    }
    // Appends the results window's line of item (without a line end).
    void AppendLine(std::string& out, const TDecItem& item) const;
    [[nodiscard]] std::vector<std::string> Lines() const;

private:
    std::vector<TDecItem> FItems;
    std::string FTexts; // every item's text, one after the other
};
