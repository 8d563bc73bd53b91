// TDecSPI: the four-wire bus decoder (frames by slave select, one line per byte pair).
#include "TDecSPI.h"

#include "uDecUtils.h"

std::string TDecSPI::Validate(const TDecSPIOptions& o) {
    std::string pending;
    if (o.MOSI < 0) pending = "MOSI channel";
    if (o.MISO < 0) pending = "MISO channel";
    if (o.SCK < 0) pending = "SCK channel";
    if (!o.IgnoreSS && o.SS < 0) pending = "SS channel";
    if (o.Mode < 0 || o.Mode > 3) pending = "SPI mode";
    if (o.BitOrder != 0 && o.BitOrder != 1) pending = "bit order";
    if (o.Conflict) pending = "channel selection";
    return pending;
}

TDecItems TDecSPI::DecodeItems(TDataHold& store, const TDecContext& context, const TDecSPIOptions& o) {
    const uint32_t mosiBit = DecBit(o.MOSI), misoBit = DecBit(o.MISO), sckBit = DecBit(o.SCK);
    // Without a valid SS selection (only possible when SS is ignored) no SS line is watched.
    const uint32_t ssBit = DecBit(o.SS);
    const uint32_t invert = (o.InvertMOSI ? mosiBit : 0u) | (o.InvertMISO ? misoBit : 0u) |
                            (o.InvertSCK ? sckBit : 0u) | (o.InvertSS ? ssBit : 0u);
    TDecData d = DecBegin(store, context, invert);
    TDecItems lines;
    DecAdd(lines, d, "start of decoding");

    const bool idleHigh = o.Mode >= 2;
    const bool sampleRising = o.Mode == 0 || o.Mode == 3;
    const bool msbFirst = o.BitOrder == 1;
    unsigned bitCount = 0;
    uint8_t mosiByte = 0, misoByte = 0;
    bool active = o.IgnoreSS;
    bool sck = d.DecValue & sckBit, ss = d.DecValue & ssBit;
    bool mosi = d.DecValue & mosiBit, miso = d.DecValue & misoBit;
    auto idleCheck = [&](bool pSck) {
        const bool bad = idleHigh ? (!pSck || !sck) : (pSck || sck);
        if (bad) DecAdd(lines, d, "Error, incorrect SCK level");
    };
    for (;;) {
        const bool pSck = sck, pSs = ss;
        const bool end = DecNextChange(d, ssBit | sckBit);
        sck = d.DecValue & sckBit;
        ss = d.DecValue & ssBit;
        mosi = d.DecValue & mosiBit;
        miso = d.DecValue & misoBit;
        if (end) break;

        if (pSs && !ss) {
            mosiByte = misoByte = 0;
            bitCount = 0;
            idleCheck(pSck);
            active = true;
        }
        const bool sampling = sampleRising ? (!pSck && sck) : (pSck && !sck);
        if (active && sampling) {
            if (msbFirst) {
                mosiByte = static_cast<uint8_t>(mosiByte * 2 + (mosi ? 1 : 0));
                misoByte = static_cast<uint8_t>(misoByte * 2 + (miso ? 1 : 0));
            } else {
                mosiByte = static_cast<uint8_t>(mosiByte | (mosi ? 1u << bitCount : 0u));
                misoByte = static_cast<uint8_t>(misoByte | (miso ? 1u << bitCount : 0u));
            }
            if (++bitCount == 8) {
                bitCount = 0;
                TDecText t;
                t << "MISO:MOSI  ";
                t.Hex(misoByte, 2) << " ";
                t.Char(misoByte, " ") << " : ";
                t.Hex(mosiByte, 2) << " ";
                DecAdd(lines, d, t.Char(mosiByte, " "));
                mosiByte = misoByte = 0;
            }
        }
        if (!pSs && ss && active) {
            if (bitCount != 0) DecAdd(lines, d, "Error, transmission not fully completed");
            idleCheck(pSck);
            DecAdd(lines, d, "---");
            active = false;
        }
    }
    if (bitCount != 0) DecAdd(lines, d, "last byte not fully decoded.");
    DecAdd(lines, d, "end of decoding");
    return lines;
}
