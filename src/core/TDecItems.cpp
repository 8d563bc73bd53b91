// TDecItems: the texts of all items in one buffer; lines are built on demand.
#include "TDecItems.h"

#include "uUtils.h"

#include <algorithm>
#include <charconv>

// Keeps findings as records whose texts lie back to back in one string, and turns them into
// printable lines only when asked. The adding methods first append the main text to FTexts and
// then call Push, which works out offsets from the buffer's end and appends the shorter texts, so
// that order must hold. Items with a result line are also entered in FLineItems, whose size is the
// next line number. Readers cut views out of the buffer, so a view may dangle once another item is
// added.
const char* DecItemKindName(TDecItemKind kind) {
    // Indexed by the enum's value, so the words must stay in the order of TDecItemKind.
    static const char* const names[DecItemKindCount] = {
        "start",           "stop",  "address",   "data", "acknowledge",
        "not-acknowledge", "error", "frame-end", "bit",  "statistics"};
    return names[static_cast<int>(kind)];
}

void TDecItems::Add(int64_t sample, double time, std::string_view text) {
    Add(sample, time, TDecItemKind::Statistics, sample, text);
}

void TDecItems::Push(TDecItem item, std::size_t textSize, std::string_view middle,
                     std::string_view shortText) {
    // The shorter texts are labels of a few characters; longer ones would never fit a box anyway.
    middle = middle.substr(0, std::min<std::size_t>(middle.size(), 0xFFFF));
    shortText = shortText.substr(0, std::min<std::size_t>(shortText.size(), 0xFFFF));
    // The main text is already in the buffer: with 100 characters before it and 5 of its own, the
    // size is 105 and TextBegin 100.
    item.TextBegin = FTexts.size() - textSize;
    item.TextSize = textSize;
    item.MiddleSize = static_cast<uint16_t>(middle.size());
    item.ShortSize = static_cast<uint16_t>(shortText.size());
    if (!item.RowOnly) {
        // Taken before the push, so the first line is number 0. A row item keeps the Line its
        // caller gave.
        item.Line = LineCount();
        FLineItems.push_back(static_cast<uint32_t>(FItems.size()));
    }
    FItems.push_back(item);
    FTexts += middle;
    FTexts += shortText;
}

void TDecItems::Add(int64_t sample, double time, TDecItemKind kind, int64_t first, std::string_view text,
                    std::string_view middle, std::string_view shortText) {
    FTexts += text;
    // A first later than sample is pulled back to it, so First never exceeds Last.
    Push({.Sample = sample,
          .Time = time,
          .Numbered = true,
          .Kind = kind,
          .First = std::min(first, sample),
          .Last = sample},
         text.size(), middle, shortText);
}

void TDecItems::AddText(std::string_view text, TDecItemKind kind) {
    FTexts += text;
    Push({.Kind = kind}, text.size(), {}, {});
}

void TDecItems::AddRowItem(int64_t sample, double time, TDecItemKind kind, int64_t first, uint32_t line,
                           uint8_t lane, std::string_view text, std::string_view middle,
                           std::string_view shortText) {
    FTexts += text;
    Push({.Sample = sample,
          .Time = time,
          .Numbered = true,
          .Kind = kind,
          .RowOnly = true,
          .Line = line,
          .First = std::min(first, sample),
          .Last = sample,
          .Lane = lane},
         text.size(), middle, shortText);
}

std::string_view TDecItems::Text(const TDecItem& item, int level) const {
    const std::string_view all(FTexts);
    switch (level) {
    case 0:
        return all.substr(item.TextBegin, item.TextSize);
    case 1:
        return all.substr(item.TextBegin + item.TextSize, item.MiddleSize);
    case 2:
        // With TextBegin 100 and sizes 5 and 3, the short text starts at 108.
        return all.substr(item.TextBegin + item.TextSize + item.MiddleSize, item.ShortSize);
    default:
        return {};
    }
}

void TDecItems::AppendLine(std::string& out, const TDecItem& item) const {
    if (item.Numbered) {
        // The longest int64_t takes 20 characters with its sign, so to_chars always has room.
        char buf[24];
        out.append(buf, std::to_chars(buf, buf + sizeof buf, item.Sample).ptr);
        out += " (";
        AppendFormatSI(out, 2, item.Time);
        out += "s) ";
    }
    out += Text(item);
}

std::vector<std::string> TDecItems::Lines() const {
    std::vector<std::string> lines;
    lines.reserve(FLineItems.size());
    for (const auto& item : FItems) {
        if (item.RowOnly) continue;
        std::string line;
        AppendLine(line, item);
        lines.push_back(std::move(line));
    }
    return lines;
}
