// TDecItems: the texts of all items in one buffer; lines are built on demand.
#include "TDecItems.h"

#include "uUtils.h"

#include <charconv>

// Stores each finding as a small record that points into one shared text buffer, and turns the
// records into result lines only when asked. The offset is read before the text is appended, so
// that order must stay. Lines() formats the records in the order they were added.
void TDecItems::Add(int64_t sample, double time, std::string_view text) {
    FItems.push_back({sample, time, true, FTexts.size(), text.size()});
    FTexts += text;
}

void TDecItems::AddText(std::string_view text) {
    FItems.push_back({0, 0, false, FTexts.size(), text.size()});
    FTexts += text;
}

void TDecItems::AppendLine(std::string& out, const TDecItem& item) const {
    if (item.Numbered) {
        char buf[24];
        // to_chars writes no terminator, so its end pointer bounds the text; 24 characters hold
        // any 64-bit number with its sign.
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
