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

TDecItems TDecI2C::DecodeItems(TDataHold& store, const TDecContext& context, const TDecI2COptions& o) {
    const uint32_t sdaBit = DecBit(o.SDA), sclBit = DecBit(o.SCL);
    TDecData d = DecBegin(store, context, (o.InvertSDA ? sdaBit : 0u) | (o.InvertSCL ? sclBit : 0u));
    TDecItems lines;
    DecAdd(lines, d, "start of decoding");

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
                DecAdd(lines, d, "Repeated start bit");
            else if (bitCount != 0)
                DecAdd(lines, d, "Error, start bit after incomplete transfer");
            bitCount = 0;
            shift = 0;
            addressNext = true;
            state = TState::Receiving;
        } else if (!pScl && scl) {
            if (state == TState::Receiving) {
                shift = static_cast<uint16_t>(shift * 2 + (sda ? 1 : 0));
                if (++bitCount == 8) state = TState::Acknowledge;
            } else if (state == TState::Acknowledge) {
                if (sda) DecAdd(lines, d, "Error, no acknowledge");
                if (addressNext) {
                    addressNext = false;
                    TDecText t;
                    t << ((shift & 1) ? "Read from " : "Write to ");
                    DecAdd(lines, d, t.Hex(shift & 0xFE, 2));
                } else {
                    TDecText t;
                    t.Hex(shift, 2) << " ";
                    DecAdd(lines, d, t.Char(shift, ""));
                }
                shift = 0;
                bitCount = 0;
                state = TState::Receiving;
            }
        } else if (!pSda && sda && pScl && scl) {
            if (state != TState::Idle && (bitCount != 1 || addressNext))
                DecAdd(lines, d, "Error, stop bit after incomplete transfer");
            bitCount = 0;
            state = TState::Idle;
        }
    }
    if (state != TState::Idle) DecAdd(lines, d, "last byte not fully decoded.");
    DecAdd(lines, d, "end of decoding");
    return lines;
}
