// TDecItems: the texts of all items in one buffer; lines are built on demand.
#include "TDecItems.h"

#include "uUtils.h"

#include <algorithm>
#include <charconv>

const char* DecItemKindName(TDecItemKind kind) {
    static const char* const names[DecItemKindCount] = {
        "start",           "stop",  "address",   "data", "acknowledge",
        "not-acknowledge", "error", "frame-end", "bit",  "statistics"};
    return names[static_cast<int>(kind)];
}

void TDecItems::Add(int64_t sample, double time, std::string_view text) {
    Add(sample, time, TDecItemKind::Statistics, sample, text);
}

void TDecItems::Add(int64_t sample, double time, TDecItemKind kind, int64_t first, std::string_view text,
                    std::string_view middle, std::string_view shortText) {
    // The shorter texts are labels of a few characters; longer ones would never fit a box anyway.
    middle = middle.substr(0, std::min<std::size_t>(middle.size(), 0xFFFF));
    shortText = shortText.substr(0, std::min<std::size_t>(shortText.size(), 0xFFFF));
    TDecItem item{sample, time, true, kind, std::min(first, sample), sample, FTexts.size(), text.size()};
    item.MiddleSize = static_cast<uint16_t>(middle.size());
    item.ShortSize = static_cast<uint16_t>(shortText.size());
    FItems.push_back(item);
    FTexts += text;
    FTexts += middle;
    FTexts += shortText;
}

void TDecItems::AddText(std::string_view text, TDecItemKind kind) {
    FItems.push_back({0, 0, false, kind, 0, 0, FTexts.size(), text.size()});
    FTexts += text;
}

std::string_view TDecItems::Text(const TDecItem& item, int level) const {
    const std::string_view all(FTexts);
    switch (level) {
    case 0:
        return all.substr(item.TextBegin, item.TextSize);
    case 1:
        return all.substr(item.TextBegin + item.TextSize, item.MiddleSize);
    case 2:
        return all.substr(item.TextBegin + item.TextSize + item.MiddleSize, item.ShortSize);
    default:
        return {};
    }
}

void TDecItems::AppendLine(std::string& out, const TDecItem& item) const {
    if (item.Numbered) {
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
    lines.reserve(FItems.size());
    for (const auto& item : FItems) {
        std::string line;
        AppendLine(line, item);
        lines.push_back(std::move(line));
    }
    return lines;
}
