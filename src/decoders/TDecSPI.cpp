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
    int64_t byteFirst = 0; // the first sampling edge of the byte pair
    bool active = o.IgnoreSS;
    bool sck = d.DecValue & sckBit, ss = d.DecValue & ssBit;
    bool mosi = d.DecValue & mosiBit, miso = d.DecValue & misoBit;
    // A capture that begins inside a frame: its bits count from the first clock edge.
    if (ssBit && !ss) active = true;
    auto idleCheck = [&](bool pSck) {
        const bool bad = idleHigh ? (!pSck || !sck) : (pSck || sck);
        if (bad) DecAddError(lines, d, "Error, incorrect SCK level", "SCK error");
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
            if (bitCount == 0) byteFirst = d.DecSample;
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
                TDecText m, h;
                m << std::string_view(h.Hex(misoByte, 2)).substr(2) << ":";
                TDecText h2;
                const std::string_view mosiDigits = std::string_view(h2.Hex(mosiByte, 2)).substr(2);
                m << mosiDigits;
                DecAdd(lines, d, TDecItemKind::Data, byteFirst, t.Char(mosiByte, " "), m, mosiDigits);
                mosiByte = misoByte = 0;
            }
        }
        if (!pSs && ss && active) {
            if (bitCount != 0) DecAddError(lines, d, "Error, transmission not fully completed", "Incomplete");
            idleCheck(pSck);
            DecAdd(lines, d, TDecItemKind::FrameEnd, d.DecSample, "---", "|");
            active = false;
        }
    }
    if (bitCount != 0) DecAddError(lines, d, "last byte not fully decoded.", "Incomplete");
    DecAdd(lines, d, "end of decoding");
    return lines;
}
