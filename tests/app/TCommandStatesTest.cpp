// Command enabling by device state: the rows of the state table and the ready texts.
#include "app/TCommandStates.h"

#include <gtest/gtest.h>

namespace {

using S = TAnalyzerState;

TEST(TCommandStates, DesignStateBeforeTheFirstCallback) {
    TCommandStates c;
    EXPECT_TRUE(c.CommandsEnabled);
    EXPECT_TRUE(c.TimebaseEnabled);
    EXPECT_FALSE(c.GoEnabled);
    EXPECT_STREQ(c.GoCaption(), "Go!");
    EXPECT_EQ(c.StartPicture(), 14);
}

TEST(TCommandStates, ReadyTexts) {
    // The high four bits of the firmware byte are the major number and the low four the minor,
    // each printed in decimal: 0x2F gives 2 and 15, hence "2.15". The flag selects SA or TA.
    EXPECT_EQ(TCommandStates::ReadyText(0x23, true), "FW 2.3(SA) Ready ...");
    EXPECT_EQ(TCommandStates::ReadyText(0x11, false), "FW 1.1(TA) Ready ...");
    EXPECT_EQ(TCommandStates::ReadyText(0x2F, true), "FW 2.15(SA) Ready ...");
}

TEST(TCommandStates, DeviceAppearsThenCaptureRunsAndIsTakenOver) {
    TCommandStates c;
    // The arguments are the new state, the previous one, the firmware byte and the SA flag. Ready
    // after NotDetected means a device has arrived, so the caller is told to rebuild the timebase
    // list and which channel limit to apply.
    auto r = c.DeviceStateChanged(S::Ready, S::NotDetected, 0x11, false);
    EXPECT_EQ(r.Panel0, "FW 1.1(TA) Ready ...");
    EXPECT_TRUE(r.RebuildTimebase);
    EXPECT_EQ(r.LimitChannels, 32);
    EXPECT_FALSE(r.TakeOver);
    EXPECT_TRUE(c.GoEnabled);

    c.CaptureStarted();
    EXPECT_FALSE(c.CommandsEnabled);
    EXPECT_FALSE(c.TimebaseEnabled);
    EXPECT_TRUE(c.PrintEnabled);
    // Go stays enabled while the other commands are locked, because during a capture the same
    // command stops it.
    EXPECT_TRUE(c.GoEnabled);
    EXPECT_STREQ(c.GoCaption(), "Stop!");
    EXPECT_EQ(c.StartPicture(), 15);

    for (auto [state, text] :
         {std::pair{S::Running, "Capturing..."}, std::pair{S::RunningFlagged, "Capturing..."},
          std::pair{S::ReadingBack, "Reading..."}}) {
        r = c.DeviceStateChanged(state, S::Running, 0x11, false);
        EXPECT_EQ(r.Panel0, text);
        EXPECT_FALSE(r.TakeOver);
        EXPECT_FALSE(c.CommandsEnabled); // nothing is unlocked while the capture runs
        EXPECT_TRUE(c.GoIsStop);
    }

    // The same new state as on arrival, but coming from ReadingBack it asks for the record to be
    // taken over instead of a rebuild. LimitChannels is then 0, not 16 or 32.
    r = c.DeviceStateChanged(S::Ready, S::ReadingBack, 0x11, false);
    EXPECT_TRUE(r.TakeOver);
    EXPECT_FALSE(r.RebuildTimebase);
    EXPECT_EQ(r.LimitChannels, 0);
    EXPECT_TRUE(c.CommandsEnabled);
    EXPECT_TRUE(c.TimebaseEnabled);
    EXPECT_TRUE(c.GoEnabled);
    EXPECT_STREQ(c.GoCaption(), "Go!");
}

TEST(TCommandStates, EndOfCaptureFromEveryRunningState) {
    // The end of a capture is recognised from the previous state passed in, whichever running
    // state the caller saw last. Each pass needs a new object, since the one before ends with its
    // commands unlocked.
    for (S previous : {S::Running, S::RunningFlagged, S::ReadingBack}) {
        TCommandStates c;
        (void)c.DeviceStateChanged(S::Ready, S::NotDetected, 0x11, false);
        c.CaptureStarted();
        EXPECT_TRUE(c.DeviceStateChanged(S::Ready, previous, 0x11, false).TakeOver);
        EXPECT_TRUE(c.CommandsEnabled);
    }
}

TEST(TCommandStates, DeviceRemovedDuringCapture) {
    TCommandStates c;
    (void)c.DeviceStateChanged(S::Ready, S::NotDetected, 0x11, false);
    c.CaptureStarted();
    // Losing the device also ends the capture, but there is no record to take over. The commands
    // must be unlocked here, as no Ready follows to do it, while Go stays disabled without a
    // device.
    const auto r = c.DeviceStateChanged(S::NotDetected, S::Running, 0, false);
    EXPECT_EQ(r.Panel0, "HW Not Detected");
    EXPECT_FALSE(r.TakeOver);
    EXPECT_TRUE(c.CommandsEnabled);
    EXPECT_TRUE(c.TimebaseEnabled);
    EXPECT_FALSE(c.GoEnabled);
    EXPECT_STREQ(c.GoCaption(), "Go!");
}

TEST(TCommandStates, SaModeLimitsToSixteenChannelsAndAFixedTimebase) {
    TCommandStates c;
    const auto r = c.DeviceStateChanged(S::Ready, S::NotDetected, 0x2F, true);
    EXPECT_EQ(r.Panel0, "FW 2.15(SA) Ready ...");
    EXPECT_EQ(r.LimitChannels, 16);
    // The fixed timebase is locked by this separate call, which the caller makes after doing the
    // rebuild that DeviceStateChanged asked for.
    c.TimebaseRebuilt(true);
    EXPECT_FALSE(c.TimebaseEnabled);
    // A firmware change reported as Ready after Ready rebuilds again.
    EXPECT_TRUE(c.DeviceStateChanged(S::Ready, S::Ready, 0x13, false).RebuildTimebase);
    // Not detected enables the timebase controls whatever the mode.
    (void)c.DeviceStateChanged(S::NotDetected, S::Ready, 0, true);
    EXPECT_TRUE(c.TimebaseEnabled);
}

} // namespace
