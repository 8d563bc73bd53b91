// TDecResultTable: cells from the items, the filter as a list of the lines shown.
#include "TDecResultTable.h"

#include "core/uDecCsv.h"
#include "core/uDecShown.h"
#include "uDecResults.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {
// Folds byte by byte, so a multi-byte character is not folded as one letter. The cast to unsigned
// char is needed because std::tolower is undefined for a negative char other than EOF.
std::string Folded(std::string_view s) {
    std::string f(s);
    for (char& c : f)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return f;
}

// The longest int64_t has 20 characters with its sign, so the buffer cannot run out. std::to_chars
// writes no terminating zero, hence the string is built from the pointer range.
std::string Number(int64_t v) {
    char buf[24];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}
} // namespace

const char* TDecResultTable::ColumnName(int column) {
    static const char* const names[ColumnCount] = {"Sample", "Time", "Text", "Kind", "First", "Last"};
    return column >= 0 && column < ColumnCount ? names[column] : "";
}

// Each line adds exactly one item, so an index into FItems is also an index into FLines. The
// filter and the cells depend on that.
void TDecResultTable::SetLines(std::vector<std::string> lines) {
    TDecItems items;
    items.Reserve(lines.size(), 0);
    for (const std::string& line : lines) {
        // "<sample> (<time>s) <text>": the parts a line of its own kind would have.
        const auto sample = DecLineSample(line);
        // "1200 (12.34us) Start" gives the sample 1200 and the text "Start". The time is stored as
        // 0 because Cell reads it from the line. A line lacking either part stays whole as plain
        // text.
        const std::size_t close = line.find("s) ");
        if (sample && close != std::string::npos) {
            items.Add(*sample, 0, line.substr(close + 3));
        } else {
            items.AddText(line);
        }
    }
    FItems = std::move(items);
    FLines = std::move(lines);
    ShowAll();
}

// Row-only items are left out before the copy is stored, since they have no line and would shift
// the later items against FLines.
void TDecResultTable::SetItems(const TDecItems& items) {
    TDecItems lines;
    lines.Reserve(items.LineCount(), 0);
    for (std::size_t i = 0; i < items.Size(); ++i) {
        const TDecItem& item = items[i];
        if (item.RowOnly) continue;
        if (item.Numbered)
            lines.Add(item.Sample, item.Time, item.Kind, item.First, items.Text(item));
        else
            lines.AddText(items.Text(item), item.Kind);
    }
    FItems = std::move(lines);
    FLines = FItems.Lines();
    ShowAll();
}

void TDecResultTable::Clear() {
    FItems = {};
    FLines.clear();
    ShowAll();
}

// Must follow a change of FLines: it drops the filter and the old row map, whose indexes belong to
// the former lines.
void TDecResultTable::ShowAll() {
    FShown.resize(FLines.size());
    for (std::size_t i = 0; i < FShown.size(); ++i)
        FShown[i] = static_cast<int>(i);
    FRowOfLine.clear();
}

void TDecResultTable::SetFilter(int kind, const std::string& text) {
    if (kind < 0 && text.empty()) {
        ShowAll();
        return;
    }
    const std::string folded = Folded(text);
    FShown.clear();
    FRowOfLine.assign(FLines.size(), -1);
    for (std::size_t i = 0; i < FItems.Size(); ++i) {
        const TDecItem& item = FItems[i];
        if (kind >= 0 && static_cast<int>(item.Kind) != kind) continue;
        // Searches the item's text alone, so the sample and time of a numbered line do not match.
        if (!folded.empty() && Folded(FItems.Text(item)).find(folded) == std::string::npos) continue;
        FRowOfLine[i] = static_cast<int>(FShown.size());
        FShown.push_back(static_cast<int>(i));
    }
}

int TDecResultTable::LineOfRow(int row) const {
    return row >= 0 && row < RowCount() ? FShown[std::size_t(row)] : -1;
}

int TDecResultTable::RowOfLine(int line) const {
    if (line < 0 || std::size_t(line) >= FLines.size()) return -1;
    return FRowOfLine.empty() ? line : FRowOfLine[std::size_t(line)];
}

std::string TDecResultTable::Cell(int row, int column) const {
    const int line = LineOfRow(row);
    if (line < 0) return {};
    const TDecItem& item = FItems[std::size_t(line)];
    switch (column) {
    case Sample:
        return item.Numbered ? Number(item.Sample) : std::string();
    case Time: {
        // As the line has it, "12.34us".
        const std::string& text = FLines[std::size_t(line)];
        // In "1200 (12.34us) Start" open is 4 and close is 13, so the 7 characters from position 6
        // are taken.
        const std::size_t open = text.find(" ("), close = text.find(") ");
        return item.Numbered && open != std::string::npos && close > open
                   ? text.substr(open + 2, close - open - 2)
                   : std::string();
    }
    case Text:
        return DecShownText(FItems.Text(item));
    case Kind:
        return DecItemKindName(item.Kind);
    case First:
        return item.Numbered ? Number(item.First) : std::string();
    case Last:
        return item.Numbered ? Number(item.Last) : std::string();
    default:
        return {};
    }
}

// Keeps the order of the rows given and skips those out of range.
std::string TDecResultTable::CopyText(const std::vector<int>& rows) const {
    std::string out;
    for (const int row : rows)
        if (const int line = LineOfRow(row); line >= 0) out += DecShownText(FLines[std::size_t(line)]) + "\n";
    return out;
}

std::string TDecResultTable::Csv() const {
    std::vector<std::size_t> indexes(FShown.begin(), FShown.end());
    return DecCsv(FItems, indexes);
}
