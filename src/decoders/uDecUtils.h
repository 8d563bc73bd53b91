// Stepping through the record for the decoders, and the shared result-line format.
#pragma once

#include "TDecContext.h"
#include "core/TDecItems.h"
#include "uDecData.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Sets the range a..b (either order, clamped to the record) and reads its first sample.
void DecStart(TDecData& d, int64_t a, int64_t b);
// Steps to the next change under mask; true when the range end was reached without one.
bool DecNextChange(TDecData& d, uint32_t mask);
// Moves to the sample nearest to t (seconds from the trigger); true, and nothing moved, outside the record.
bool DecGoToTime(TDecData& d, double t);

// Moves to the absolute position p; true, and nothing moved, outside the record.
bool DecGoToPosition(TDecData& d, int64_t p);
// Steps the store's cursor to the first sample after it where the line of bit falls from level (1 after
// inversion) to 0, up to limit; true when it found one. Only the cursor moves: DecGoToPosition reads it.
bool DecSeekFall(TDecData& d, uint32_t bit, unsigned level, int64_t limit);

// "<sample> (<time>s) <text>" at the current position.
std::string DecLine(const TDecData& d, const std::string& text);
// Adds the line "<sample> (<time>s) <text>" at the current position.
inline void DecAdd(TDecItems& items, const TDecData& d, std::string_view text) {
    items.Add(d.DecSample, d.DecTime, text);
}
// Adds the line of a finding that began at sample first (relative to the trigger) and ends here.
inline void DecAdd(TDecItems& items, const TDecData& d, TDecItemKind kind, int64_t first,
                   std::string_view text, std::string_view middle = {}, std::string_view shortText = {}) {
    items.Add(d.DecSample, d.DecTime, kind, first, text, middle, shortText);
}
// An error or a warning at the current sample.
inline void DecAddError(TDecItems& items, const TDecData& d, std::string_view text, std::string_view middle,
                        std::string_view shortText = "E") {
    items.Add(d.DecSample, d.DecTime, TDecItemKind::Error, d.DecSample, text, middle, shortText);
}
// Adds a row item from first to last (relative to the trigger) that belongs to result line line, unless
// the decoding leaves row items out.
inline void DecAddRowItem(TDecItems& items, const TDecData& d, TDecItemKind kind, int64_t first, int64_t last,
                          uint32_t line, uint8_t lane, std::string_view text, std::string_view middle = {},
                          std::string_view shortText = {}) {
    if (!d.RowItems) return;
    items.AddRowItem(last, double(last) * d.DecPeriod, kind, first, line, lane, text, middle, shortText);
}
// The line the row item just found belongs to: the last one.
inline uint32_t DecLastLine(const TDecItems& items) {
    return items.LineCount() == 0 ? 0 : items.LineCount() - 1;
}
// Sets DecInvert, starts the range the context chooses and returns the state.
TDecData DecBegin(TDataHold& store, const TDecContext& context, uint32_t invert);

// The single character of code when code >= 31 (and <= 255), else the fallback.
std::string DecCharText(uint32_t code, const std::string& fallback);
// "0x" and value in upper-case hexadecimal with at least digits digits (printf's "0x%.2X" without its cost).
std::string DecHex(uint32_t value, int digits);
// printf into a std::string.
std::string DecFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A line text of a few fields, built without allocating.
class TDecText {
public:
    TDecText& operator<<(std::string_view s) {
        for (const char c : s)
            if (FSize < sizeof FBuf) FBuf[FSize++] = c;
        return *this;
    }
    // "0x" and at least digits upper-case hexadecimal digits, as DecHex.
    TDecText& Hex(uint32_t value, int digits);
    // The character of code, or fallback, as DecCharText.
    TDecText& Char(uint32_t code, std::string_view fallback) {
        const char c = static_cast<char>(code);
        return *this << (code >= 31 && code <= 255 ? std::string_view(&c, 1) : fallback);
    }
    operator std::string_view() const { return {FBuf, FSize}; }

private:
    char FBuf[120];
    std::size_t FSize = 0;
};

inline uint32_t DecBit(int channel) {
    return channel >= 0 && channel < 32 ? 1u << channel : 0u;
}
