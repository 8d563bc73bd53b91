// TDecItems: the findings of one decoding, one item per result line, and the lines built from them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What an item stands for on the bus; the Wave view colours its boxes by it.
enum class TDecItemKind : uint8_t {
    Start,
    Stop,
    Address,
    Data,
    Acknowledge,
    NotAcknowledge,
    Error,
    FrameEnd,
    Bit,
    Statistics,
};
inline constexpr int DecItemKindCount = 10;
// The kind's word in the decoders' CSV output ("start", "not-acknowledge", "frame-end", ...).
[[nodiscard]] const char* DecItemKindName(TDecItemKind kind);

// One finding as data: where it points, the span it covers and what the decoder says there. Most are result
// lines; a row item (a start condition, an acknowledge, a bit) is drawn in its decoder row only.
struct TDecItem {
    int64_t Sample = 0;    // relative to the trigger; the line's sample
    double Time = 0;       // seconds from the trigger
    bool Numbered = false; // false: a line of its text alone (statistics, burst separators)
    TDecItemKind Kind = TDecItemKind::Statistics;
    bool RowOnly = false; // drawn in the row, no result line of its own
    bool Hidden = false;  // a result line the row leaves out: its row items show it
    uint32_t Line = 0;    // the result line: its own, or for a row item the line it belongs to
    int64_t First = 0;    // first sample of the span, relative to the trigger
    int64_t Last = 0;     // last sample of the span (the line's sample)
    std::size_t TextBegin = 0, TextSize = 0; // the line's text in its TDecItems
    // The shorter texts follow the line's text in the buffer; 0 when the item has none.
    uint16_t MiddleSize = 0, ShortSize = 0;
    uint8_t Lane = 0; // the lane of its decoder row it is drawn in (TDecoderRow::Lanes)
};

class TDecItems {
public:
    static constexpr int TextLevels = 3; // the line's text, a middle and a short one

    // A line "<sample> (<time>s) <text>" of kind Statistics at one sample.
    void Add(int64_t sample, double time, std::string_view text);
    // A line "<sample> (<time>s) <text>" for a finding from first to sample, with its shorter texts.
    void Add(int64_t sample, double time, TDecItemKind kind, int64_t first, std::string_view text,
             std::string_view middle = {}, std::string_view shortText = {});
    // A line of text alone.
    void AddText(std::string_view text, TDecItemKind kind = TDecItemKind::Statistics);
    // An item of the row only, in lane, belonging to result line `line` (see LineCount).
    void AddRowItem(int64_t sample, double time, TDecItemKind kind, int64_t first, uint32_t line,
                    uint8_t lane, std::string_view text, std::string_view middle = {},
                    std::string_view shortText = {});
    // Draws the last item added in lane, or leaves it out of the row (its row items show it).
    void SetLastLane(uint8_t lane) { FItems.back().Lane = lane; }
    void HideLast() { FItems.back().Hidden = true; }

    // The result lines added so far; the next line gets this number.
    [[nodiscard]] uint32_t LineCount() const { return static_cast<uint32_t>(FLineItems.size()); }
    // The item of result line line, or -1.
    [[nodiscard]] int ItemOfLine(int line) const {
        return line >= 0 && std::size_t(line) < FLineItems.size() ? int(FLineItems[std::size_t(line)]) : -1;
    }
    // The names of the row's lanes, one above the other; empty: one lane.
    void SetLanes(std::vector<std::string> names) { FLanes = std::move(names); }
    [[nodiscard]] const std::vector<std::string>& Lanes() const { return FLanes; }

    // Room for items more items with textBytes of texts, for a decoder that knows how many will come.
    void Reserve(std::size_t items, std::size_t textBytes) {
        FItems.reserve(FItems.size() + items);
        FTexts.reserve(FTexts.size() + textBytes);
    }

    [[nodiscard]] std::size_t Size() const { return FItems.size(); }
    [[nodiscard]] const TDecItem& operator[](std::size_t i) const { return FItems[i]; }
    [[nodiscard]] std::string_view Text(const TDecItem& item) const {
        return std::string_view(FTexts).substr(item.TextBegin, item.TextSize);
    }
    // Level 0 is the line's text, 1 the middle and 2 the short one ("" when the item has none).
    [[nodiscard]] std::string_view Text(const TDecItem& item, int level) const;
    // Appends the results window's line of item (without a line end).
    void AppendLine(std::string& out, const TDecItem& item) const;
    // The results window's lines, row items left out.
    [[nodiscard]] std::vector<std::string> Lines() const;

private:
    void Push(TDecItem item, std::size_t textSize, std::string_view middle, std::string_view shortText);

    std::vector<TDecItem> FItems;
    std::vector<uint32_t> FLineItems; // line -> item
    std::vector<std::string> FLanes;
    std::string FTexts; // every item's texts, one after the other
};
