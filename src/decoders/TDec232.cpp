// TDec232: the asynchronous serial line decoder, sampling mid-bit by time.
#include "TDec232.h"

#include "uDecUtils.h"

#include <charconv>

namespace {
enum class TState { WaitStart, StartBit, DataBits, ParityBit, StopBits };
}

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
    DecAdd(lines, d, "start of decoding");

    const double bitTime = 1.0 / double(ParseBaudrate(o.Baudrate));
    const unsigned dataBits = unsigned(o.DataBits) + 5, stopBits = unsigned(o.StopBits) + 1;
    const auto parityKind = static_cast<TDecParity>(o.Parity);
    TState state = TState::WaitStart;
    unsigned index = 0, parity = 0;
    uint16_t value = 0;
    bool first = true;
    double lastTime = 0;
    unsigned level = (d.DecValue & bit) ? 1 : 0;
    // Each step starts from the time of the sample actually reached, so rounding adds up per bit; it never
    // goes back, so every character ends at or after its start edge and the next edge search moves on.
    auto sampleAfter = [&](double delta) {
        if (DecStepTime(d, delta)) return false;
        level = (d.DecValue & bit) ? 1 : 0;
        return true;
    };
    for (;;) {
        if (state == TState::WaitStart) {
            const unsigned previous = level;
            const bool end = DecNextChange(d, bit);
            level = (d.DecValue & bit) ? 1 : 0;
            if (end) break;
            if (previous == 1 && level == 0) state = TState::StartBit;
        } else if (state == TState::StartBit) {
            if (!sampleAfter(bitTime / 2)) break;
            if (level == 1) DecAdd(lines, d, "startbit error");
            index = 0;
            parity = 0;
            value = 0;
            state = TState::DataBits;
        } else if (state == TState::DataBits) {
            if (!sampleAfter(bitTime)) break;
            value = static_cast<uint16_t>(value | (level << index));
            ++index;
            parity ^= level;
            if (index == dataBits) {
                index = 0;
                state = parityKind == TDecParity::None ? TState::StopBits : TState::ParityBit;
            }
        } else if (state == TState::ParityBit) {
            if (!sampleAfter(bitTime)) break;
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
            if (parity != 0) DecAdd(lines, d, "parity error");
            state = TState::StopBits;
        } else {
            if (!sampleAfter(bitTime)) break;
            ++index;
            if (level == 0) DecAdd(lines, d, DecFormat("stop bit %u error", index));
            if (index == stopBits) {
                if (o.BurstDiv && !first && d.DecTime - lastTime > 2.0 * (dataBits + stopBits + 2) * bitTime)
                    lines.AddText("");
                TDecText t;
                t.Hex(value, dataBits == 9 ? 3 : 2) << "   ";
                DecAdd(lines, d, t.Char(value, ""));
                first = false;
                lastTime = d.DecTime;
                state = TState::WaitStart;
            }
        }
    }
    if (state != TState::WaitStart) DecAdd(lines, d, "last byte not fully decoded.");
    DecAdd(lines, d, "end of decoding");
    return lines;
}
