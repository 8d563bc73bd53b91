// TDec232: the asynchronous serial line decoder, sampling each bit mid-bit from the start edge.
#include "TDec232.h"

#include "uDecUtils.h"

#include "core/TDataHold.h"
#include "core/uUtils.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <vector>

namespace {
enum class TState { WaitStart, StartBit, DataBits, ParityBit, StopBits };

// A bit of the character being received, drawn once the character's line is there.
enum class TBitRole : uint8_t { Start, Data, Parity, ParityError, Stop, FramingError };
struct TBitItem {
    TBitRole Role;
    uint8_t Index; // data bit number
    uint8_t Level;
    int64_t First, Last; // relative to the trigger
};
} // namespace

int64_t TDec232::ParseBaudrate(const std::string& text) {
    std::size_t b = text.find_first_not_of(' '), e = text.find_last_not_of(' ');
    if (b == std::string::npos) return 0;
    const char* first = text.data() + b;
    const char* last = text.data() + e + 1;
    if (*first == '+') ++first;
    int64_t v = 0;
    const auto r = std::from_chars(first, last, v, 10);
    if (first == last || r.ec != std::errc() || r.ptr != last) return 0;
    return v;
}

std::string TDec232::Validate(const TDec232Options& o) {
    std::string pending;
    if (ParseBaudrate(o.Baudrate) <= 0) pending = "baudrate";
    if (o.Parity < 0 || o.Parity > 4) pending = "parity setting";
    if (o.DataBits < 0 || o.DataBits > 4) pending = "number of data bits";
    if (o.StopBits < 0 || o.StopBits > 1) pending = "number of stop bits";
    if (o.Channel < 0) pending = "channel to decode";
    return pending;
}

TDecItems TDec232::DecodeItems(TDataHold& store, const TDecContext& context, const TDec232Options& o) {
    const uint32_t bit = DecBit(o.Channel);
    TDecData d = DecBegin(store, context, o.Invert ? bit : 0u);
    TDecItems lines;
    // The characters above, their start, data, parity and stop bits below.
    lines.SetLanes({"Data", "Bits"});
    constexpr uint8_t BitLane = 1;
    DecAdd(lines, d, "start of decoding");

    const double baud = double(ParseBaudrate(o.Baudrate));
    const double bitTime = 1.0 / baud;
    const double perBit = d.SampleRate / baud; // samples per bit, not rounded
    const unsigned dataBits = unsigned(o.DataBits) + 5, stopBits = unsigned(o.StopBits) + 1;
    const auto parityKind = static_cast<TDecParity>(o.Parity);
    TState state = TState::WaitStart;
    unsigned index = 0, parity = 0;
    uint16_t value = 0;
    bool first = true;
    double lastTime = 0;
    int64_t start = 0;    // the start edge: the first low sample of the character
    unsigned sampled = 0; // bits of the character sampled so far, the start bit included
    unsigned level = (d.DecValue & bit) ? 1 : 0;
    // Where bit k is sampled: its middle counted from the start edge, which lies half a sample before the
    // first low sample. Rounding once per bit keeps the error from adding up at a few samples per bit.
    auto bitPosition = [&](unsigned k) {
        return RoundHalfEven(double(start) + (perBit - 1) / 2 + double(k) * perBit);
    };
    // It never goes back, so every character ends at or after its start edge and the next search moves on.
    auto sampleAt = [&](int64_t p) {
        if (DecGoToPosition(d, std::max(p, store.CursorPosition()))) return false;
        level = (d.DecValue & bit) ? 1 : 0;
        return true;
    };
    auto sampleNext = [&] { return sampleAt(bitPosition(sampled++)); };
    std::vector<TBitItem> bits;
    bool stopLow = false, parityHigh = false;
    // The span of bit k of the character, edge to edge, relative to the trigger.
    // Rates far below the record's give positions past the 64-bit range: they stay at its ends.
    auto relative = [&](double x, int64_t less) {
        int64_t r = RoundHalfEven(x);
        if (__builtin_sub_overflow(r, less, &r) || __builtin_sub_overflow(r, d.TriggerSample, &r))
            r = x < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
        return r;
    };
    auto bitItem = [&](TBitRole role, unsigned k, unsigned index = 0) {
        if (!d.RowItems) return; // the bits are row items only
        const int64_t a = relative(double(start) + double(k) * perBit, 0);
        const int64_t b = relative(double(start) + double(k + 1) * perBit, 1);
        bits.push_back({role, uint8_t(index), uint8_t(level), a, std::max(a, b)});
    };
    auto emitBits = [&] {
        const uint32_t line = DecLastLine(lines);
        for (const TBitItem& b : bits) {
            TDecText t, m;
            switch (b.Role) {
            case TBitRole::Start:
                DecAddRowItem(lines, d, TDecItemKind::Start, b.First, b.Last, line, BitLane, "Start bit",
                              "Start", "S");
                break;
            case TBitRole::Data:
                t << "D" << std::string_view("012345678").substr(b.Index, 1) << " = "
                  << (b.Level ? "1" : "0");
                DecAddRowItem(lines, d, TDecItemKind::Bit, b.First, b.Last, line, BitLane, t,
                              b.Level ? "1" : "0", b.Level ? "1" : "0");
                break;
            case TBitRole::Parity:
                DecAddRowItem(lines, d, TDecItemKind::Bit, b.First, b.Last, line, BitLane,
                              b.Level ? "Parity 1" : "Parity 0", "P", "P");
                break;
            case TBitRole::ParityError:
                DecAddRowItem(lines, d, TDecItemKind::Error, b.First, b.Last, line, BitLane, "Parity error",
                              "Parity", "P");
                break;
            case TBitRole::Stop:
                DecAddRowItem(lines, d, TDecItemKind::Stop, b.First, b.Last, line, BitLane, "Stop bit",
                              "Stop", "T");
                break;
            case TBitRole::FramingError:
                DecAddRowItem(lines, d, TDecItemKind::Error, b.First, b.Last, line, BitLane, "Framing error",
                              "Framing", "F");
                break;
            }
        }
        // A line held low for the whole character, stop bits included, is a break, not a zero byte.
        if (value == 0 && !parityHigh && stopLow && !bits.empty())
            DecAddRowItem(lines, d, TDecItemKind::Error, bits.front().First, bits.back().Last, line, 0,
                          "Break", "Break", "B");
        bits.clear();
        stopLow = parityHigh = false;
    };
    auto complete = [&] {
        if (o.BurstDiv && !first && d.DecTime - lastTime > 2.0 * (dataBits + stopBits + 2) * bitTime)
            lines.AddText("", TDecItemKind::FrameEnd); // the end of a burst
        TDecText t, h, m;
        const std::string_view digits = std::string_view(h.Hex(value, dataBits == 9 ? 3 : 2)).substr(2);
        t.Hex(value, dataBits == 9 ? 3 : 2) << "   ";
        m << digits;
        // The middle text shows the character only when it is a plain printable one.
        if (value >= 32 && value <= 126) (m << " ").Char(value, "");
        DecAdd(lines, d, TDecItemKind::Data, start - d.TriggerSample, t.Char(value, ""), m, digits);
        emitBits();
        first = false;
        lastTime = d.DecTime;
    };
    for (;;) {
        if (state == TState::WaitStart) {
            const unsigned previous = level;
            const bool end = DecNextChange(d, bit);
            level = (d.DecValue & bit) ? 1 : 0;
            if (end) break;
            if (previous == 1 && level == 0) {
                state = TState::StartBit;
                start = store.CursorPosition();
            }
        } else if (state == TState::StartBit) {
            sampled = 0;
            const int64_t middle = bitPosition(0);
            if (middle > store.LastPosition()) break;
            // A glitch that rises again before the middle is no start bit, whatever the middle shows.
            const bool rose = store.SeekChange(bit, true, middle);
            if (!sampleNext()) break;
            if (rose || level == 1) {
                // The line is back at idle (or will be): the next falling edge is the next start.
                DecAddError(lines, d, "startbit error", "Start error");
                state = TState::WaitStart;
                continue;
            }
            index = 0;
            parity = 0;
            value = 0;
            bits.clear();
            stopLow = parityHigh = false;
            bitItem(TBitRole::Start, 0);
            state = TState::DataBits;
        } else if (state == TState::DataBits) {
            if (!sampleNext()) break;
            value = static_cast<uint16_t>(value | (level << index));
            bitItem(TBitRole::Data, sampled - 1, index);
            ++index;
            parity ^= level;
            if (index == dataBits) {
                index = 0;
                state = parityKind == TDecParity::None ? TState::StopBits : TState::ParityBit;
            }
        } else if (state == TState::ParityBit) {
            if (!sampleNext()) break;
            parity ^= level;
            switch (parityKind) {
            case TDecParity::None:
                parity = 0;
                break;
            case TDecParity::Odd:
                parity ^= 1;
                break;
            case TDecParity::Even:
                break;
            case TDecParity::Mark:
                parity = level ^ 1;
                break;
            case TDecParity::Space:
                parity = level;
                break;
            }
            if (parity != 0) DecAddError(lines, d, "parity error", "Parity", "P");
            bitItem(parity != 0 ? TBitRole::ParityError : TBitRole::Parity, sampled - 1);
            parityHigh = level == 1; // a break holds the parity bit low too
            state = TState::StopBits;
        } else {
            const int64_t p = bitPosition(sampled);
            // A falling edge in a second stop bit is the next start bit: the sender cut the stop bit short.
            if (index == 1 && p <= store.LastPosition() && DecSeekFall(d, bit, level, p)) {
                // Reported on the stop bit's last sample, so the character ends before its successor.
                const int64_t fall = store.CursorPosition();
                DecGoToPosition(d, fall - 1);
                ++index;
                DecAddError(lines, d, DecFormat("stop bit %u error", index), "Stop error");
                bitItem(TBitRole::FramingError, sampled);
                if (!bits.empty()) bits.back().Last = std::max(bits.back().First, fall - 1 - d.TriggerSample);
                complete();
                DecGoToPosition(d, fall);
                start = fall;
                state = TState::StartBit;
                continue;
            }
            ++sampled;
            if (!sampleAt(p)) break;
            ++index;
            if (level == 0) DecAddError(lines, d, DecFormat("stop bit %u error", index), "Stop error");
            bitItem(level == 0 ? TBitRole::FramingError : TBitRole::Stop, sampled - 1);
            stopLow = stopLow || level == 0;
            if (index == stopBits) {
                complete();
                state = TState::WaitStart;
            }
        }
    }
    if (state != TState::WaitStart) DecAddError(lines, d, "last byte not fully decoded.", "Incomplete");
    DecAdd(lines, d, "end of decoding");
    return lines;
}
