// TDecSPI: the four-wire bus decoder (frames by slave select, one line per byte pair).
#include "TDecSPI.h"

#include "uDecUtils.h"

// The checks run on and a later one overwrites an earlier, so the last failure is the one
// reported: with MOSI and SCK both missing it is "SCK channel", and a conflict outranks
// everything. Empty means valid.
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
    // The inverted lines go to DecBegin as one mask; nothing below looks at the invert options
    // again.
    const uint32_t invert = (o.InvertMOSI ? mosiBit : 0u) | (o.InvertMISO ? misoBit : 0u) |
                            (o.InvertSCK ? sckBit : 0u) | (o.InvertSS ? ssBit : 0u);
    TDecData d = DecBegin(store, context, invert);
    TDecItems lines;
    // Each line's two bytes in lanes of their own, and the frames by slave select below them.
    lines.SetLanes({"MOSI", "MISO", "CS"});
    constexpr uint8_t MisoLane = 1, FrameLane = 2;
    DecAdd(lines, d, "start of decoding");

    // Modes 0 and 1 idle low, 2 and 3 idle high. Modes 0 and 3 sample on the rising edge, 1 and 2
    // on the falling one.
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
    // A frame already under way at the start has no falling edge to set this, so its span begins
    // at the first sample decoded.
    int64_t frameFirst = d.DecSample;
    auto error = [&](std::string_view text, std::string_view middle) {
        DecAddError(lines, d, text, middle);
        lines.SetLastLane(FrameLane);
    };
    // Looks at the clock on both sides of the select edge, so a clock edge in the same sample as
    // the select edge is reported too.
    auto idleCheck = [&](bool pSck) {
        const bool bad = idleHigh ? (!pSck || !sck) : (pSck || sck);
        if (bad) error("Error, incorrect SCK level", "SCK error");
    };
    // Must run after the line of the byte pair is added, because DecLastLine ties the row item to
    // it. The digits are a view without the two-character prefix, which is why h is kept apart
    // from t.
    auto byteItem = [&](uint8_t lane, uint8_t value) {
        TDecText t, h;
        t.Hex(value, 2) << " ";
        const std::string_view digits = std::string_view(h.Hex(value, 2)).substr(2);
        DecAddRowItem(lines, d, TDecItemKind::Data, byteFirst, d.DecSample, DecLastLine(lines), lane,
                      t.Char(value, ""), digits, digits);
    };
    for (;;) {
        const bool pSck = sck, pSs = ss;
        // Only select and clock changes are waited for; the data lines matter just at a sampling
        // edge.
        const bool end = DecNextChange(d, ssBit | sckBit);
        sck = d.DecValue & sckBit;
        ss = d.DecValue & ssBit;
        mosi = d.DecValue & mosiBit;
        miso = d.DecValue & misoBit;
        if (end) break;

        // Comes before the sampling, so a clock edge in the same sample counts as the first bit of
        // the new frame. Bits left from before are dropped.
        if (pSs && !ss) {
            frameFirst = d.DecSample;
            mosiByte = misoByte = 0;
            bitCount = 0;
            idleCheck(pSck);
            active = true;
        }
        const bool sampling = sampleRising ? (!pSck && sck) : (pSck && !sck);
        if (active && sampling) {
            if (bitCount == 0) byteFirst = d.DecSample;
            // The bits 1, 0, 1 build up 1, 2, 5 when shifted in from the right, and 1, 1, 5 when
            // each is set at its own position bitCount.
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
                lines.HideLast();
                byteItem(0, mosiByte);
                byteItem(MisoLane, misoByte);
                // The LSB-first branch only sets bits, so a byte that was not cleared would leak
                // into the next one.
                mosiByte = misoByte = 0;
            }
        }
        // Comes after the sampling, so a last bit clocked in the same sample as the select's rise
        // still completes its byte.
        if (!pSs && ss && active) {
            if (bitCount != 0) error("Error, transmission not fully completed", "Incomplete");
            idleCheck(pSck);
            DecAdd(lines, d, TDecItemKind::FrameEnd, d.DecSample, "---", "|");
            lines.HideLast();
            DecAddRowItem(lines, d, TDecItemKind::FrameEnd, frameFirst, d.DecSample, DecLastLine(lines),
                          FrameLane, "Frame", "CS", "F");
            active = false;
        }
    }
    if (bitCount != 0) error("last byte not fully decoded.", "Incomplete");
    DecAdd(lines, d, "end of decoding");
    return lines;
}
