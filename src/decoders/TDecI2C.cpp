// TDecI2C: the two-wire bus decoder (start, repeated start, address, data, acknowledge, stop).
#include "TDecI2C.h"

#include "uDecUtils.h"

namespace {
enum class TState { Idle, Receiving, Acknowledge };
}

std::string TDecI2C::Validate(const TDecI2COptions& o) {
    std::string pending;
    if (o.SDA < 0) pending = "SDA channel";
    if (o.SCL < 0) pending = "SCL channel";
    if (o.Conflict) pending = "channel selection";
    return pending;
}

std::vector<std::string> TDecI2C::Decode(TDataHold& store, const TDecContext& context,
                                         const TDecI2COptions& o) {
    const uint32_t sdaBit = DecBit(o.SDA), sclBit = DecBit(o.SCL);
    TDecData d = DecBegin(store, context, (o.InvertSDA ? sdaBit : 0u) | (o.InvertSCL ? sclBit : 0u));
    std::vector<std::string> lines;
    lines.push_back(DecLine(d, "start of decoding"));

    TState state = TState::Idle;
    unsigned bitCount = 0;
    bool addressNext = false;
    uint16_t shift = 0;
    bool sda = d.DecValue & sdaBit, scl = d.DecValue & sclBit;
    for (;;) {
        const bool pSda = sda, pScl = scl;
        const bool end = DecNextChange(d, sdaBit | sclBit);
        sda = d.DecValue & sdaBit;
        scl = d.DecValue & sclBit;
        if (end) break;

        if (pSda && !sda && pScl && scl) {
            // The clock pulse that leads into a repeated start counts as a bit, as it does before a stop.
            if (state == TState::Receiving && bitCount <= 1 && (!addressNext || bitCount == 0))
                lines.push_back(DecLine(d, "Repeated start bit"));
            else if (bitCount != 0)
                lines.push_back(DecLine(d, "Error, start bit after incomplete transfer"));
            bitCount = 0;
            shift = 0;
            addressNext = true;
            state = TState::Receiving;
        } else if (!pScl && scl) {
            if (state == TState::Receiving) {
                shift = static_cast<uint16_t>(shift * 2 + (sda ? 1 : 0));
                if (++bitCount == 8) state = TState::Acknowledge;
            } else if (state == TState::Acknowledge) {
                if (sda) lines.push_back(DecLine(d, "Error, no acknowledge"));
                if (addressNext) {
                    addressNext = false;
                    lines.push_back(DecLine(d, DecFormat("%s 0x%.2X", (shift & 1) ? "Read from" : "Write to",
                                                         unsigned(shift & 0xFE))));
                } else {
                    lines.push_back(DecLine(d, DecHex(shift, 2) + " " + DecCharText(shift, "")));
                }
                shift = 0;
                bitCount = 0;
                state = TState::Receiving;
            }
        } else if (!pSda && sda && pScl && scl) {
            if (state != TState::Idle && (bitCount != 1 || addressNext))
                lines.push_back(DecLine(d, "Error, stop bit after incomplete transfer"));
            bitCount = 0;
            state = TState::Idle;
        }
    }
    if (state != TState::Idle) lines.push_back(DecLine(d, "last byte not fully decoded."));
    lines.push_back(DecLine(d, "end of decoding"));
    return lines;
}
