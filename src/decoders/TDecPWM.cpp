// TDecPWM: the pulse-width coded bit stream decoder (one bit per period, preambles, bursts).
#include "TDecPWM.h"

#include "core/uUtils.h"
#include "uDecUtils.h"

// Turns a pulse-width coded signal into bytes by judging each stretch from one rising edge to the
// next by its share of high time. Low shares and high shares become bits, and shares between the
// thresholds count as preambles. Bits gather until there are eight, or until a burst end, a
// misplaced preamble or the range end flushes them as a partial line. The line is added first and
// its bits are then attached to it as row items.
std::string TDecPWM::Validate(const TDecPWMOptions& o) {
    std::string pending;
    if (o.Channel < 0) pending = "channel";
    if (o.BitOrder != 0 && o.BitOrder != 1) pending = "bit order";
    return pending;
}

TDecItems TDecPWM::DecodeItems(TDataHold& store, const TDecContext& context, const TDecPWMOptions& o) {
    const uint32_t mask = DecBit(o.Channel);
    TDecData d = DecBegin(store, context, o.Invert ? mask : 0u);
    TDecItems lines;
    // The bytes above, each period's bit below.
    lines.SetLanes({"Data", "Bits"});
    constexpr uint8_t BitLane = 1;
    DecAdd(lines, d, "start of decoding");
    struct TBit {
        int64_t First, Last;
        unsigned Value;
    };
    TBit bits[8] = {};

    const int lo = o.ThresholdLo, hi = o.ThresholdHi;
    const unsigned one = o.SwapLog ? 0 : 1;
    bool seen = false;
    unsigned bitCount = 0;
    uint8_t byte = 0;
    // referencePeriod is a divisor below, so it starts at 1 and not 0.
    int64_t rise = d.DecSample, fall = 0, referencePeriod = 1;
    int64_t byteFirst = d.DecSample; // the rising edge that opened the byte's first period
    bool level = d.DecValue & mask;
    for (;;) {
        const bool previous = level;
        const bool end = DecNextChange(d, mask);
        level = d.DecValue & mask;
        if ((!previous && level) || end) {
            const int64_t previousRise = rise;
            rise = d.DecSample;
            // The stretch before the first rising edge has no known start, so it yields no bit.
            if (!seen) {
                byte = 0;
                bitCount = 0;
            } else {
                bool taken = false, flush = false;
                unsigned bitValue = 0;
                const int64_t high = fall - previousRise;
                const int64_t period = rise - previousRise;
                // A last rising edge right at the range end leaves an empty period: nothing to judge.
                if (period > 0) {
                    const int64_t duty = RoundHalfEven(100.0 * double(high) / double(period));
                    // With lo = 40 this catches duties under 10 percent. A high time of 75 in a
                    // period of 2000 is about 4 percent, but against a previous period of 100 it
                    // is 75 percent and counts as long. referencePeriod is left alone, so the idle
                    // time does not spoil it.
                    if (duty < lo / 4) {
                        // The last period of a burst runs on into the idle line: judge it by the one before.
                        const int64_t relative =
                            RoundHalfEven(100.0 * double(high) / double(referencePeriod));
                        bitValue = relative > hi ? one : one ^ 1;
                        taken = flush = true;
                    } else if (duty <= lo) {
                        bitValue = one ^ 1;
                        referencePeriod = period;
                        taken = true;
                    } else if (duty < hi) {
                        // A preamble is accepted silently between bytes. With bits already
                        // gathered it is an error, and the flush gives those bits a partial line
                        // of their own.
                        if (bitCount != 0 && !end) {
                            DecAddError(lines, d, "Error, unexpected preamble", "Preamble");
                            flush = true;
                        }
                    } else if (!end) {
                        bitValue = one;
                        referencePeriod = period;
                        taken = true;
                    }
                }
                if (end) flush = true;
                if (taken) {
                    // Has to run before bitCount is raised, as only the byte's first bit sets its
                    // start.
                    if (bitCount == 0) byteFirst = previousRise;
                    bits[bitCount] = {previousRise, std::max(previousRise, rise - 1), bitValue};
                    // The bits 1, 1, 0 give 3 with the lowest bit first and 6 with the highest
                    // first; a partial byte is not shifted up to full width.
                    if (o.BitOrder == 0)
                        byte = static_cast<uint8_t>(byte | (bitValue << bitCount));
                    else
                        byte = static_cast<uint8_t>(byte * 2 + bitValue);
                    ++bitCount;
                }
                if (bitCount == 8 || flush) {
                    const std::string text = DecCharText(byte, " ");
                    const std::string digits = DecHex(byte, 2).substr(2);
                    // With no bits gathered, byteFirst still belongs to an earlier byte, so the
                    // current sample is used.
                    const int64_t first = bitCount == 0 ? d.DecSample : byteFirst;
                    if (bitCount == 8)
                        DecAdd(lines, d, TDecItemKind::Data, first, DecHex(byte, 2) + " " + text + " ",
                               digits);
                    else
                        DecAdd(lines, d, TDecItemKind::Bit, first,
                               DecFormat("(partial data - %u bits) 0x%.2X ", bitCount, unsigned(byte)) +
                                   text + " ",
                               DecFormat("%u bits %s", bitCount, digits.c_str()), digits + "?");
                    for (unsigned k = 0; k < bitCount; ++k)
                        DecAddRowItem(lines, d, TDecItemKind::Bit, bits[k].First, bits[k].Last,
                                      DecLastLine(lines), BitLane, bits[k].Value ? "Bit 1" : "Bit 0",
                                      bits[k].Value ? "1" : "0", bits[k].Value ? "1" : "0");
                    // Clearing the count after each line keeps it within the eight entries of
                    // bits.
                    bitCount = 0;
                    byte = 0;
                }
            }
            seen = true;
        }
        // Falling edges before the first rise are ignored, as they close no known high time.
        if (previous && !level && seen) fall = d.DecSample;
        if (end) break;
    }
    DecAdd(lines, d, "end of decoding");
    return lines;
}
