// Stepping through the record for the decoders, and the shared result-line format.
#include "uDecUtils.h"

#include "core/TDataHold.h"
#include "core/uUtils.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace {
// Needs DecPeriod to be set already, and takes the position from the store's cursor rather than
// from its caller.
void SetSample(TDecData& d) {
    d.DecSample = d.Store->CursorPosition() - d.TriggerSample;
    d.DecTime = double(d.DecSample) * d.DecPeriod;
}

} // namespace

// True means failure: the position is outside the record, and d is left unchanged.
bool DecGoToPosition(TDecData& d, int64_t p) {
    if (p < 0 || p > d.Store->LastPosition()) return true;
    d.DecValue = d.Store->ValueAt(p) ^ d.DecInvert;
    SetSample(d);
    return false;
}

// Here true means success, unlike the other stepping functions. level is the line's level now and
// flips with each change: from 1 the first change is the fall, from 0 the second. Only the store's
// cursor moves; the value, sample and time in d are not updated.
bool DecSeekFall(TDecData& d, uint32_t bit, unsigned level, int64_t limit) {
    TDataHold& s = *d.Store;
    // At most two changes: a rise back to idle, then the fall.
    for (int k = 0; k < 2 && s.CursorPosition() < limit; ++k) {
        if (!s.SeekChange(bit, true, limit)) return false;
        level ^= 1;
        if (level == 0) return true;
    }
    return false;
}

// Takes the two ends in either order and clips them to the record: 500 and -20 give a start of 0
// and a DecEnd of 500.
void DecStart(TDecData& d, int64_t a, int64_t b) {
    int64_t start = std::min(a, b);
    d.DecEnd = std::max(a, b);
    if (start < 0) start = 0;
    if (d.DecEnd > d.Store->LastPosition()) d.DecEnd = d.Store->LastPosition();
    d.DecValue = d.Store->ValueAt(start) ^ d.DecInvert;
    d.DecPeriod = 1.0 / d.SampleRate;
    SetSample(d);
}

// True means there is no further change before DecEnd. When the search itself finds none, the
// value, sample and time in d are still refreshed from where the cursor stands.
bool DecNextChange(TDecData& d, uint32_t mask) {
    TDataHold& s = *d.Store;
    if (s.CursorPosition() >= d.DecEnd) return true;
    const bool changed = s.SeekChange(mask, true, d.DecEnd);
    // SeekChange leaves only the masked value behind; the decoders want the whole sample.
    d.DecValue = s.ValueAtCursor() ^ d.DecInvert;
    SetSample(d);
    return !changed;
}

// With t at 2.5 periods and the trigger at 3, 5.5 rounds to 6; rounding 2.5 first would give 5.
// True when the result is outside the record.
bool DecGoToTime(TDecData& d, double t) {
    // Rounded after adding the trigger: a tie goes to the even absolute sample.
    return DecGoToPosition(d, RoundHalfEven(t / d.DecPeriod + double(d.TriggerSample)));
}

// Goes through a list of one item, so a single line gets the same format as the lines of a full
// result.
std::string DecLine(const TDecData& d, const std::string& text) {
    TDecItems one;
    DecAdd(one, d, text);
    std::string line;
    one.AppendLine(line, one[0]);
    return line;
}

TDecData DecBegin(TDataHold& store, const TDecContext& context, uint32_t invert) {
    TDecData d(store, context.SampleRate, context.TriggerSample);
    // Set before DecStart, which already reads the first sample through the inversion.
    d.DecInvert = invert;
    d.RowItems = context.RowItems;
    if (context.FullRange)
        DecStart(d, store.LastPosition(), 0);
    else
        DecStart(d, context.Cursor2, context.Cursor1);
    return d;
}

std::string DecCharText(uint32_t code, const std::string& fallback) {
    if (code >= 31 && code <= 255) return std::string(1, static_cast<char>(code));
    return fallback;
}

std::string DecHex(uint32_t value, int digits) {
    TDecText t;
    return std::string(std::string_view(t.Hex(value, digits)));
}

// The digits come out lowest first and are written back in reverse. digits is a minimum, at most
// 12 to fit the buffer: 0x1F with 4 gives "0x001F", 0x123 with 2 gives "0x123", and 0 with 0 still
// gives "0x0".
TDecText& TDecText::Hex(uint32_t value, int digits) {
    static const char hex[] = "0123456789ABCDEF";
    char buf[12];
    int n = 0;
    do {
        buf[n++] = hex[value & 15];
        value >>= 4;
    } while (value || n < digits);
    *this << "0x";
    while (n > 0)
        *this << std::string_view(&buf[--n], 1);
    return *this;
}

std::string DecFormat(const char* format, ...) {
    char buf[256];
    va_list ap;
    va_start(ap, format);
    const int n = std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    // vsnprintf returns the length the full text would have, so it is capped at what the buffer
    // holds: a text of 300 characters is cut to 255. A format error gives an empty string.
    return n < 0 ? std::string() : std::string(buf, std::min<std::size_t>(std::size_t(n), sizeof buf - 1));
}
