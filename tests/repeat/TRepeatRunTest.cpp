// TRepeatRun: re-arming, the ways a run ends, and the status text that counts the records.
#include "repeat/TRepeatRun.h"

#include <gtest/gtest.h>

namespace {

// Drives a repeat run by hand, with no device and no clock: Start() gets the start time, and
// RecordDone() gets what the record matched, the limits and the time now. The step it returns says
// whether to arm again or how the run ended, and the status text follows from the same state.
// Limits() compiles a record count and a time limit, where 0 sets no limit.
TStopConditions Limits(int64_t records, double seconds) {
    TStopConditions c;
    TStopSetup s;
    s.Records = records;
    s.Seconds = seconds;
    EXPECT_EQ(c.Compile(s, TFindTarget{}), "");
    return c;
}

TEST(TRepeatRun, RearmsUntilAMatchAndKeepsTheMatch) {
    TRepeatRun run;
    const TStopConditions none = Limits(0, 0);
    run.Start(true, 0);
    for (int i = 1; i <= 16; ++i) {
        const TRepeatStep step = run.RecordDone(std::nullopt, none, i);
        ASSERT_TRUE(step.Rearm) << i;
        EXPECT_EQ(run.StatusText(), "record " + std::to_string(i));
    }
    const TRepeatStep step = run.RecordDone(TStopHit{TStopReason::Fault, "NAK", 1234, 0}, none, 17);
    EXPECT_FALSE(step.Rearm);
    EXPECT_EQ(step.End, TRepeatEnd::Stopped);
    EXPECT_FALSE(run.Running());
    EXPECT_EQ(run.StatusText(), "record 17: fault NAK at 1234");
}

TEST(TRepeatRun, EndsByCountTimeStopAndFault) {
    {
        TRepeatRun run;
        run.Start(true, 100);
        const TStopConditions three = Limits(3, 0);
        EXPECT_TRUE(run.RecordDone(std::nullopt, three, 101).Rearm);
        EXPECT_TRUE(run.RecordDone(std::nullopt, three, 102).Rearm);
        // The limit is met by the third record itself, not by one after it.
        EXPECT_EQ(run.RecordDone(std::nullopt, three, 103).Hit->Reason, TStopReason::Records);
    }
    {
        TRepeatRun run;
        run.Start(true, 100);
        const TStopConditions tenSeconds = Limits(0, 10);
        EXPECT_TRUE(run.RecordDone(std::nullopt, tenSeconds, 105).Rearm);
        // Time counts from Start(): 105 - 100 = 5 seconds is below the limit, 110 - 100 = 10
        // reaches it, and reaching it is enough.
        EXPECT_EQ(run.RecordDone(std::nullopt, tenSeconds, 110).Hit->Reason, TStopReason::Seconds);
    }
    {
        TRepeatRun run;
        run.Start(true, 0);
        // The request does not discard the record under way: it is still counted, and the run ends
        // as the user's stop when it is done.
        run.RequestStop();
        const TRepeatStep step = run.RecordDone(std::nullopt, Limits(0, 0), 1);
        EXPECT_FALSE(step.Rearm);
        EXPECT_EQ(step.End, TRepeatEnd::User);
        EXPECT_EQ(run.StatusText(), "record 1: stopped");
        // Stop! between two records ends the run with the record it has.
        run.Start(true, 0);
        EXPECT_TRUE(run.RecordDone(std::nullopt, Limits(0, 0), 1).Rearm);
        run.StoppedBetween();
        EXPECT_FALSE(run.Running());
        // Still record 1, though this object had counted one in the run before: Start() begins the
        // count again.
        EXPECT_EQ(run.StatusText(), "record 1: stopped");
    }
    {
        TRepeatRun run;
        run.Start(true, 0);
        EXPECT_TRUE(run.RecordDone(std::nullopt, Limits(0, 0), 1).Rearm);
        run.Failed();
        EXPECT_FALSE(run.Running());
        EXPECT_EQ(run.Records(), 1);
        EXPECT_EQ(run.StatusText(), "record 1: device fault");
    }
}

TEST(TRepeatRun, ASingleCaptureNeverRearmsButReportsItsMatch) {
    TRepeatRun run;
    run.Start(false, 0);
    EXPECT_FALSE(run.Repeating());
    // The limit of one record is met here, yet the end is None: in a single capture the count is
    // no reason to report. A content match, as below, is reported as Stopped.
    const TRepeatStep plain = run.RecordDone(std::nullopt, Limits(1, 0), 1);
    EXPECT_FALSE(plain.Rearm);
    EXPECT_EQ(plain.End, TRepeatEnd::None);
    run.Start(false, 0);
    EXPECT_EQ(run.RecordDone(TStopHit{TStopReason::Match, "0x12", 5, 0}, Limits(0, 0), 1).End,
              TRepeatEnd::Stopped);
    // A record after the end counts for nothing.
    EXPECT_FALSE(run.RecordDone(std::nullopt, Limits(0, 0), 2).Rearm);
    EXPECT_EQ(run.Records(), 1);
}

} // namespace
