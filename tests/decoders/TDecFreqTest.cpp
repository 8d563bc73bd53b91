// Frequency measurement: the square wave, too few edges, partial periods, negative sample numbers.
#include "decoders/TDecFreq.h"
#include "CheckedLines.h"

#include "TRecordBuilder.h"
#include "core/TDataHold.h"

#include <gtest/gtest.h>

namespace {
using Lines = std::vector<std::string>;

// One static store serves all calls: LoadInto puts the new record in place of the last, and the
// lines are returned by value, so they outlive it. Channel 2 counts from zero and is the bit the
// tests drive.
Lines Measure(const TRecordBuilder& b, int64_t trigger = 0) {
    static TDataHold store;
    b.LoadInto(store);
    TDecContext c;
    c.TriggerSample = trigger;
    return CheckedLines(TDecFreq::DecodeItems(store, c, {.Channel = 2}));
}

TEST(FreqMeasure, SquareWaveOfTenAndTen) {
    TRecordBuilder b;
    b.Hold(0, 5).Clock(2, 10, 6); // rising edges at 15, 35, ..., 115 and falls between: 11 edges
    // From 15 to 115 are 100 samples: 5 periods of 20 samples, 200 ns each at 10 ns per sample.
    // One sample spread over 5 periods gives 2 ns, 1% of the period, and 1% of 5 MHz is 50 KHz.
    EXPECT_EQ(Measure(b),
              (Lines{"0 (0.00s) start of measurment", "15 (150.00ns) first edge", "115 (1.15us) last edge",
                     "124 (1.24us) end of measurement", "Frequency: 5.000000MHz", "Period: 200.000000ns",
                     "Freq Resolution: 50.0KHz", "Time Resolution: 2.0ns", "DC: 50.000%",
                     "Min high width: 100.0000ns", "Avg high width: 100.000000ns",
                     "Max high width: 100.0000ns", "Min low width: 100.0000ns", "Avg low width: 100.000000ns",
                     "Max low width: 100.0000ns", "Periods: 5"}));
}

TEST(FreqMeasure, FewerThanThreeEdges) {
    // No pulse gives no edge and one pulse gives two, still short of the third that closes a
    // period, so the edge lines are left out as well.
    for (const int pulses : {0, 1}) {
        TRecordBuilder b;
        b.Hold(0, 20);
        if (pulses) b.Level(2, true, 10).Level(2, false, 10);
        b.Hold(b.LastValue(), 20);
        const Lines l = Measure(b);
        ASSERT_EQ(l.size(), 3u);
        EXPECT_EQ(l[1].substr(l[1].find(')') + 2), "end of measurement");
        EXPECT_EQ(l[2], "No full period of signal found.");
    }
}

TEST(FreqMeasure, FourEdgesGiveOnePeriodAndExtremesOverWholePeriods) {
    TRecordBuilder b;
    b.Hold(0, 10).Level(2, true, 30).Level(2, false, 10).Level(2, true, 5).Level(2, false, 50);
    const Lines l = Measure(b, 100);
    // The edges are at 10, 40, 50 and 55; the only whole period runs from 10 to 50, so with the
    // trigger at 100 the last edge is 50 - 100 = -50. The 5-sample pulse after it counts for
    // nothing: 30 of 40 samples high is 75%, and the shortest high stays 300 ns.
    EXPECT_EQ(l[1], "-90 (-900.00ns) first edge");
    EXPECT_EQ(l[2], "-50 (-500.00ns) last edge");
    EXPECT_EQ(l[8], "DC: 75.000%");
    EXPECT_EQ(l[9], "Min high width: 300.0000ns");
    EXPECT_EQ(l[12], "Min low width: 100.0000ns");
    EXPECT_EQ(l.back(), "Periods: 1");
}

TEST(FreqMeasure, ExtremesTrackDifferentWidths) {
    TRecordBuilder b;
    b.Hold(0, 10)
        .Level(2, true, 10)
        .Level(2, false, 30)
        .Level(2, true, 20)
        .Level(2, false, 20)
        .Level(2, true, 1);
    // Rising edges at 10, 50 and 90 bound two periods, with highs of 10 and 20 samples and lows of
    // 30 and 20. The low before the first edge and the single high sample at the end lie outside
    // them and must not become a minimum.
    const Lines l = Measure(b);
    EXPECT_EQ(l[9], "Min high width: 100.0000ns");
    EXPECT_EQ(l[11], "Max high width: 200.0000ns");
    EXPECT_EQ(l[12], "Min low width: 200.0000ns");
    EXPECT_EQ(l[14], "Max low width: 300.0000ns");
    EXPECT_EQ(l.back(), "Periods: 2");
}

TEST(FreqValidate, Channel) {
    EXPECT_EQ(TDecFreq::Validate({.Channel = -1}), "channel");
    EXPECT_EQ(TDecFreq::Validate({.Channel = 31}), "");
}
} // namespace
