// Every decoder gives the same lines on a run-length record as on the plain one, and survives tiny records.
#include "CheckedLines.h"
#include "TDecSignals.h"
#include "core/TDataHold.h"
#include "decoders/TDec232.h"
#include "decoders/TDecFreq.h"
#include "decoders/TDecI2C.h"
#include "decoders/TDecPWM.h"
#include "decoders/TDecSPI.h"

#include <functional>
#include <gtest/gtest.h>

namespace {
using Lines = std::vector<std::string>;

// Traffic for all decoders at once: I2C on 1/2, SPI on 3..6, UART on 7, PWM on 8, a clock on 9.
void Traffic(TRecordBuilder& b) {
    // The generators append to one builder in turn, so the bursts follow each other in time, each
    // on its own bits. The UART's 104.1666 samples per bit are 9600 baud at 1 MHz, the rate the
    // comparison test sets.
    TI2CSignal(b, 0, 1).Idle(10).Start().Byte(0xA0).Byte(0x41).Stop().Idle(10);
    TSPISignal(b, 2, 3, 4, 5, 0, true).Idle(10).Select().Byte(0x41, 0x42).Deselect().Idle(10);
    TUartSignal(b, 6, 104.1666).Idle(100).Char('Z').Idle(2000).Char('Y').Idle(100);
    TPwmSignal(b, 7).Low(50).Bits({1, 0, 1, 1, 0, 0, 1, 0, 1}).Low(500);
    b.Clock(8, 7, 20);
    b.Hold(b.LastValue(), 70000); // one run longer than a run-length item holds
}

using TDecodeFn = std::function<Lines(TDataHold&, const TDecContext&)>;
// One common signature hides the different option types, so each test can loop over all five
// decoders. The channels count from zero and must match the bits Traffic drives.
const std::pair<const char*, TDecodeFn> Decoders[] = {
    {"i2c",
     [](TDataHold& s, const TDecContext& c) {
         return CheckedLines(TDecI2C::DecodeItems(s, c, {.SDA = 0, .SCL = 1}));
     }},
    {"spi",
     [](TDataHold& s, const TDecContext& c) {
         return CheckedLines(TDecSPI::DecodeItems(s, c, {.MOSI = 2, .MISO = 3, .SCK = 4, .SS = 5}));
     }},
    {"rs232", [](TDataHold& s,
                 const TDecContext& c) { return CheckedLines(TDec232::DecodeItems(s, c, {.Channel = 6})); }},
    {"pwm", [](TDataHold& s,
               const TDecContext& c) { return CheckedLines(TDecPWM::DecodeItems(s, c, {.Channel = 7})); }},
    {"freq", [](TDataHold& s,
                const TDecContext& c) { return CheckedLines(TDecFreq::DecodeItems(s, c, {.Channel = 8})); }},
};

TEST(DecRunLength, SameLinesAsPlain) {
    TRecordBuilder plain, rl(true);
    Traffic(plain);
    Traffic(rl);
    TDataHold a, b;
    plain.LoadInto(a);
    rl.LoadInto(b);
    TDecContext c;
    c.SampleRate = 1e6;
    c.TriggerSample = 500;
    for (const auto& [name, decode] : Decoders) {
        const Lines p = decode(a, c);
        // More than the start and end lines must come out; otherwise two equally empty results
        // would pass the comparison.
        EXPECT_GT(p.size(), 2u) << name;
        EXPECT_EQ(p, decode(b, c)) << name;
        TDecContext between = c;
        // Limits the decoding to the span between the cursors, given here with the later one
        // first. Both record forms must cut at the same samples, although a cursor may fall inside
        // a run.
        between.FullRange = false;
        between.Cursor1 = 5000;
        between.Cursor2 = 300;
        EXPECT_EQ(decode(a, between), decode(b, between)) << name;
    }
}

TEST(DecRunLength, TinyRecordsEndAtOnce) {
    for (const int n : {1, 2, 3}) {
        TRecordBuilder b;
        // All 32 channels stay high for the whole record, so no decoder ever sees an edge.
        b.Hold(0xFFFFFFFF, n);
        TDataHold s;
        b.LoadInto(s);
        for (const auto& [name, decode] : Decoders) {
            const Lines l = decode(s, {});
            // Stops before l[0] is read from an empty result. The search is for "start of" alone
            // because the frequency measurement words its first line differently from the
            // decoders.
            ASSERT_GE(l.size(), 2u) << name << n;
            EXPECT_NE(l[0].find("start of"), std::string::npos);
        }
    }
}
} // namespace
