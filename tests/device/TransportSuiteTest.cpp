// One capture suite run over EPP, PS/2 and USB against the emulator: records, trigger position, faults.
#include "DeviceTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace {
// SA firmware test signal: each value holds three samples, so every item repeats twice.
class TSlowCounter : public TSignalSource {
public:
    // Integer division holds each value: samples 0, 1 and 2 give 0, samples 3, 4 and 5 give 1.
    [[nodiscard]] uint32_t Word(int64_t t) const override { return static_cast<uint32_t>(t / 3); }
};

// Level trigger on channels 1..16 equal to 0x1234.
TriggerSettings ValueTrigger(uint8_t sizeCode) {
    // The enable mask takes in the low 16 bits alone, so the upper half of the counter does not
    // affect the match. The size code decides how many items precede the trigger.
    TriggerSettings t;
    t.SizeCode = sizeCode;
    t.EnableMask = 0xFFFF;
    t.ValueMask = 0x1234;
    return t;
}

using TCaptureCase = std::tuple<TWire, bool /*SA*/, int /*SizeCode*/>;

// Each case gets a rig of its own, so no device state carries over from one wire, firmware or size
// code to the next.
class CaptureSuite : public ::testing::TestWithParam<TCaptureCase> {};

TEST_P(CaptureSuite, RecordHoldsTheSignalWithTheTriggerAtTriggerItem) {
    const auto [wire, sa, code] = GetParam();
    TEmulatedRig rig(wire, sa ? TDeviceModel::FirmwareSA : TDeviceModel::FirmwareTA);
    TSlowCounter slow;
    // TA runs keep the model's own source, a counter that goes up by one with each sample. SA runs
    // need values that repeat, or the repeat counts would have nothing to show.
    if (sa) rig.Model().SetSource(&slow);
    // The first tick finds the device and its firmware; SAMode and Ready are known only after it,
    // so the trigger is set afterwards.
    rig.A().PollTick();
    ASSERT_EQ(rig.A().State, Ready);
    ASSERT_EQ(rig.A().SAMode, sa);
    rig.A().SetTriggerSettings(ValueTrigger(static_cast<uint8_t>(code)));
    std::vector<std::pair<int32_t, int32_t>> progress;
    rig.A().OnReadProgress = [&](int32_t done, int32_t total) { progress.emplace_back(done, total); };

    // Drops the states of the detection, so the first entry is the start of the capture and the
    // last its end.
    rig.States.clear();
    ASSERT_GT(rig.RunCapture(), 0);
    EXPECT_TRUE(rig.Errors.empty()) << rig.Errors.front();
    EXPECT_EQ(rig.States.front(), Running);
    EXPECT_NE(std::find(rig.States.begin(), rig.States.end(), ReadingBack), rig.States.end());
    EXPECT_EQ(rig.States.back(), Ready);
    EXPECT_EQ(rig.Model().Phase(), TDeviceModel::TPhase::Idle) << "closing writes 0x40, 0x00 missing";
    ASSERT_TRUE(rig.Model().Triggered());

    const TAnalyzer& a = rig.A();
    const int32_t start = rig.Model().RecordStart();
    // The memory holds 1048576 items, and the record start plus one of them are not part of the
    // record: with a start of 7, 1048568 items remain.
    ASSERT_EQ(a.SampleCount, 1048575 - start);
    const int32_t ti = a.TriggerItem();
    // Codes 0 to 14 place the trigger at multiples of 8192: code 0 gives 8192, code 14 gives 8192
    // * 15 = 122880. Codes 16 and 31 keep nothing before it, so it is item 0.
    EXPECT_EQ(ti, code <= 14 ? 8192 * (code + 1) : 0);
    const int64_t t = rig.Model().TriggerSample();
    if (!sa) {
        // The counter's value is the sample number, so the item at the trigger must hold the
        // trigger sample itself. That ties the position in the buffer to the moment in the device.
        EXPECT_EQ(a.SampleBuffer()[ti], static_cast<uint32_t>(t));
        EXPECT_EQ(a.SampleBuffer()[ti] & 0xFFFF, 0x1234u);
        int32_t bad = -1;
        // Stops at the first break and reports its index once, instead of one failure for each of
        // about a million items.
        for (int32_t j = 1; j < a.SampleCount && bad < 0; ++j)
            if (a.SampleBuffer()[j] != a.SampleBuffer()[j - 1] + 1) bad = j;
        EXPECT_EQ(bad, -1) << "the counter breaks at item " << bad;
    } else {
        // The value changes on every third sample, so a trigger on a new value falls on a multiple
        // of 3.
        EXPECT_EQ(t % 3, 0);
        // An SA item has the value in the low half and the number of repeats in the high half.
        // Three equal samples are one value and two repeats, which gives 0x00021234.
        EXPECT_EQ(a.SampleBuffer()[ti], 0x1234u | 2u << 16);
        // Items that lie before sample 0 are empty; every other one is the next value, held 3 samples.
        int32_t bad = -1;
        // Value t / 3 belongs to item ti, and the others are counted from there. If ti is 8192 and
        // t / 3 is 4660, the check starts at item 3532, where the expected value is 4660 - 8192 +
        // 3532 = 0.
        for (int32_t j = std::max<int32_t>(0, ti - static_cast<int32_t>(t / 3)); j < a.SampleCount && bad < 0;
             ++j) {
            const uint32_t want = (static_cast<uint32_t>(t / 3 - ti + j) & 0xFFFF) | 2u << 16;
            if (a.SampleBuffer()[j] != want) bad = j;
        }
        EXPECT_EQ(bad, -1) << "wrong item " << bad;
    }
    ASSERT_FALSE(progress.empty());
    // The last report covers the whole memory, including the items dropped before the record
    // start. With a constant total, sorted pairs mean that the progress does not go back.
    EXPECT_EQ(progress.back(), std::make_pair(1048576, 1048576));
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}

// Three wires, two firmwares and four size codes make 24 cases. Codes 0 and 14 are the ends of the
// range with items before the trigger; 16 and 31 lie beyond it. The name function makes a failing
// combination readable in the test list.
INSTANTIATE_TEST_SUITE_P(Wires, CaptureSuite,
                         ::testing::Combine(::testing::Values(TWire::Epp, TWire::Ps2, TWire::Usb),
                                            ::testing::Bool(), ::testing::Values(0, 14, 16, 31)),
                         [](const auto& info) {
                             return std::string(WireName(std::get<0>(info.param))) +
                                    (std::get<1>(info.param) ? "_SA_" : "_TA_") +
                                    std::to_string(std::get<2>(info.param));
                         });

// The sample clock the device runs from the timebase register: the counter source steps every 10 ns, so
// each word tells the moment it was sampled.
TEST(SampleClock, TimebaseFallingEdgeAndExternalClockSetWhenTheDeviceSamples) {
    // One timebase and edge with the spacing and phase expected in the record. On the falling edge
    // the samples lie half a period later: 2 / 2 = 1, 50 / 2 = 25 and 100 / 2 = 50 steps.
    struct Case {
        uint8_t timebase;
        bool falling;
        uint32_t step;   // 10 ns steps between two samples
        uint32_t offset; // where in the step the samples lie
    };
    // At 10 ns a step, timebase 1 samples every 20 ns and timebase 5 every 500 ns. The external
    // clock of 1 MHz has a period of 1000 ns, hence 100 steps.
    const Case cases[] = {
        {0, false, 1, 0},  {1, false, 2, 0},    {1, true, 2, 1},     {5, false, 50, 0},
        {5, true, 50, 25}, {19, false, 100, 0}, {19, true, 100, 50}, // 19: the 1 MHz external clock
    };
    for (const Case& c : cases) {
        TEmulatedRig rig(TWire::Epp);
        rig.A().PollTick();
        rig.A().TimebaseIndex = c.timebase;
        rig.A().FallingEdge = c.falling;
        ASSERT_GT(rig.RunCapture(), 0) << "timebase " << int(c.timebase) << " never completes";
        const TAnalyzer& a = rig.A();
        // The remainder gives the phase of the first sample whatever the record start is. The loop
        // below then checks the spacing, so all later samples share that phase.
        EXPECT_EQ(a.SampleBuffer()[0] % c.step, c.offset) << int(c.timebase) << " falling " << c.falling;
        int32_t bad = -1;
        for (int32_t j = 1; j < a.SampleCount && bad < 0; ++j)
            if (a.SampleBuffer()[j] - a.SampleBuffer()[j - 1] != c.step) bad = j;
        EXPECT_EQ(bad, -1) << int(c.timebase) << " falling " << c.falling;
    }
}

// The counter, with the external trigger input high for 20000 of every 50000 steps.
class TGatedCounter : public TSignalSource {
public:
    [[nodiscard]] uint32_t Word(int64_t t) const override { return static_cast<uint32_t>(t); }
    // Low for steps 0 to 29999 and high for 30000 to 49999, then the same again.
    [[nodiscard]] bool External(int64_t t) const override { return t % 50000 >= 30000; }
};

TEST(ExternalTrigger, LevelOfTheInputChoosesTheTriggerSample) {
    // The same signal is run with both levels. For high, the search has to wait until the input
    // rises at 30000; for low, the condition already holds at its first sample.
    for (const bool high : {true, false}) {
        TEmulatedRig rig(TWire::Epp);
        TGatedCounter gated;
        rig.Model().SetSource(&gated);
        rig.A().PollTick();
        TriggerSettings t;
        // The masks keep their defaults, so the external input alone decides where the trigger
        // falls.
        t.ExternalEnabled = true;
        t.ExternalHigh = high ? 1 : 0;
        rig.A().SetTriggerSettings(t);
        ASSERT_GT(rig.RunCapture(), 0);
        const int32_t ti = rig.A().TriggerItem();
        // The search starts at sample 8199 (record start 7 + 8192), where the input is low.
        EXPECT_EQ(rig.A().SampleBuffer()[ti], high ? 30000u : 8199u) << (high ? "high" : "low");
    }
}

class WireSuite : public ::testing::TestWithParam<TWire> {};

TEST_P(WireSuite, StopWhileWaitingReadsTheMemoryBack) {
    TEmulatedRig rig(GetParam());
    // A constant zero on the inputs cannot satisfy a trigger that wants channel 1 high, so the
    // capture waits until it is stopped.
    TScriptedSource quiet({0});
    rig.Model().SetSource(&quiet);
    rig.A().PollTick();
    TriggerSettings t;
    t.EnableMask = 1;
    t.ValueMask = 1; // channel 1 never goes high
    rig.A().SetTriggerSettings(t);
    rig.A().StartCapture();
    for (int i = 0; i < 3; ++i)
        rig.A().PollTick();
    ASSERT_EQ(rig.A().State, Running);
    // Cleared so that the count checked below can come only from the read-back after the stop.
    rig.A().SampleCount = 0;
    rig.A().StopCapture();
    EXPECT_EQ(rig.A().ControlShadow, 0x88);
    // The stop itself does not read anything back; the next tick sees the end of the capture and
    // fetches the memory, even though no trigger came.
    rig.A().PollTick();
    EXPECT_EQ(rig.A().State, Ready);
    EXPECT_EQ(rig.A().SampleCount, 1048575 - rig.Model().RecordStart());
    EXPECT_TRUE(rig.Errors.empty());
}

TEST_P(WireSuite, FirmwareChangeForcesReadyWithACallback) {
    TEmulatedRig rig(GetParam());
    rig.A().PollTick();
    ASSERT_EQ(rig.A().StateText(), "FW 1.7(TA) Ready ...");
    rig.A().StartCapture();
    rig.A().PollTick(); // still running
    ASSERT_EQ(rig.A().State, Running);
    rig.States.clear();
    const int32_t before = rig.A().SampleCount;
    // The firmware changes while a capture runs. The tick has to take over the new mode and report
    // one single change to Ready, without passing through ReadingBack.
    rig.Model().Firmware = TDeviceModel::FirmwareSA;
    rig.A().PollTick();
    EXPECT_EQ(rig.States, std::vector<TAnalyzerState>{Ready});
    EXPECT_TRUE(rig.A().SAMode);
    EXPECT_EQ(rig.A().StateText(), "FW 2.3(SA) Ready ...");
    EXPECT_EQ(rig.A().SampleCount, before) << "no read-back on a firmware change";
    // The capture still runs in the device and the shadow still says run: its end is read back as usual.
    rig.States.clear();
    rig.A().PollTick();
    EXPECT_EQ(rig.States, (std::vector<TAnalyzerState>{ReadingBack, Ready}));
    EXPECT_TRUE(rig.Errors.empty());
}

TEST_P(WireSuite, DeviceRemovedWhileRunning) {
    const TWire wire = GetParam();
    TEmulatedRig rig(wire);
    rig.A().PollTick();
    // A recognisable old record: its first word and its count must survive the removal of the
    // device.
    rig.A().SampleBuffer()[0] = 0xCAFE;
    rig.A().SampleCount = 77;
    rig.A().StartCapture();
    rig.A().PollTick();
    ASSERT_EQ(rig.A().State, Running);
    // The wires notice a removal differently. On USB a library call fails, which is an error and
    // sets CommFailed. On the parallel port reads still return something, so the device merely
    // counts as absent.
    if (wire == TWire::Usb)
        rig.Ftdi().Unplugged = true;
    else
        rig.Model().Vanished = true; // the port reads 0xFF everywhere
    rig.A().PollTick();
    EXPECT_EQ(rig.A().State, NotDetected);
    EXPECT_EQ(rig.States.back(), NotDetected);
    if (wire == TWire::Usb) {
        EXPECT_EQ(rig.Errors, std::vector<std::string>{"FT_Write - General IO Error..."});
        EXPECT_TRUE(rig.A().CommFailed);
    } else {
        EXPECT_TRUE(rig.Errors.empty()) << "a missing device is not a transport failure";
    }
    const auto errors = rig.Errors.size();
    // Further ticks must neither repeat the message nor bring the device back.
    for (int i = 0; i < 3; ++i)
        rig.A().PollTick();
    EXPECT_EQ(rig.A().State, NotDetected);
    EXPECT_EQ(rig.Errors.size(), errors) << "the message is shown once";
    EXPECT_EQ(rig.A().SampleCount, 77);
    EXPECT_EQ(rig.A().SampleBuffer()[0], 0xCAFEu);
}

INSTANTIATE_TEST_SUITE_P(Wires, WireSuite, ::testing::Values(TWire::Epp, TWire::Ps2, TWire::Usb),
                         [](const auto& info) { return std::string(WireName(info.param)); });

// Ticks until the capture is complete in the device, so the next tick runs the read-back.
void TickToReadBack(TEmulatedRig& rig) {
    // At most ten ticks, so a capture that does not complete fails here instead of looping
    // forever. ASSERT_EQ leaves just this helper; the calling test goes on after the failure.
    rig.A().StartCapture();
    for (int i = 0; i < 10 && rig.A().State != RunningFlagged; ++i)
        rig.A().PollTick();
    ASSERT_EQ(rig.A().State, RunningFlagged);
}

TEST(CaptureFaults, EppTimeoutInTheMiddleOfAReadBack) {
    TEmulatedRig rig(TWire::Epp);
    rig.A().PollTick();
    rig.A().SetTriggerSettings(ValueTrigger(0));
    TickToReadBack(rig);
    // Each word takes four byte cycles, so 1048576 words need 4194304. The fault at cycle 2000000
    // comes after roughly 500000 words, which is why the check below stops at 400000.
    rig.Port().FailEppCycle(2000000); // well inside the four million data cycles
    rig.States.clear();
    rig.A().PollTick();
    EXPECT_EQ(rig.Errors, std::vector<std::string>{"EPP Timeout detected."});
    EXPECT_EQ(rig.A().State, Ready) << "a tick with a read-back always ends Ready";
    EXPECT_EQ(rig.States, (std::vector<TAnalyzerState>{ReadingBack, Ready}));
    EXPECT_TRUE(rig.A().CommFailed);
    // A failed read-back leaves a count of 1 rather than the number of words that did arrive.
    EXPECT_EQ(rig.A().SampleCount, 1);
    // What was read before the time-out stays in the buffer.
    const uint32_t first = rig.A().SampleBuffer()[0];
    for (int32_t j = 1; j < 400000; ++j)
        ASSERT_EQ(rig.A().SampleBuffer()[j], first + j) << j;
    // Size code 0 puts the trigger at item 8192, well before the fault, so its position must
    // already be right.
    EXPECT_EQ(rig.A().SampleBuffer()[8192], static_cast<uint32_t>(rig.Model().TriggerSample()));

    // Both ends are counted, the port's cycles and the model's register reads, so traffic that
    // reaches only one of them is noticed too.
    const int64_t reads = rig.Model().RegisterReads, cycles = rig.Port().EppCycles();
    rig.A().PollTick();
    EXPECT_EQ(rig.A().State, NotDetected);
    rig.A().PollTick();
    EXPECT_EQ(rig.Port().EppCycles(), cycles) << "no traffic until the next Connect";
    EXPECT_EQ(rig.Model().RegisterReads, reads);
    EXPECT_EQ(rig.Errors.size(), 1u);

    // Connecting again clears the failure, and one tick is enough to reach Ready.
    rig.A().Connect();
    rig.A().PollTick();
    EXPECT_EQ(rig.A().State, Ready);
    EXPECT_FALSE(rig.A().CommFailed);
}

TEST(CaptureFaults, ShortUsbBatchKeepsTheWordsOfTheEarlierBatches) {
    TEmulatedRig rig(TWire::Usb);
    rig.A().PollTick();
    rig.A().SetTriggerSettings(ValueTrigger(0));
    TickToReadBack(rig);
    // Reads of the tick: version, status, the read-back's status, then one per batch.
    rig.Ftdi().ShortRead(3 + 10);
    rig.A().PollTick();
    EXPECT_TRUE(rig.Errors.empty()) << "a short batch is not a failure";
    EXPECT_EQ(rig.A().State, Ready);
    EXPECT_FALSE(rig.A().CommFailed);
    const int32_t dropped = rig.Model().RecordStart();
    EXPECT_EQ(rig.A().SampleCount, 9 * 1536 - dropped);
    const uint32_t first = rig.A().SampleBuffer()[0];
    for (int32_t j = 1; j < rig.A().SampleCount; ++j)
        ASSERT_EQ(rig.A().SampleBuffer()[j], first + j) << j;
    // The trigger item 8192 lies within the 13824 words that were kept, so the shortened record
    // still has its trigger in the right place.
    EXPECT_EQ(rig.A().SampleBuffer()[8192], static_cast<uint32_t>(rig.Model().TriggerSample()));
    EXPECT_EQ(rig.Model().Phase(), TDeviceModel::TPhase::Done) << "no closing writes after a short batch";
}

TEST(CaptureFaults, LateStatusDuringACaptureIsNoEndOfIt) {
    TEmulatedRig rig(TWire::Usb);
    rig.A().PollTick();
    // Marks the old record; a late status taken for the end of the capture would replace this
    // count or report Ready.
    rig.A().SampleCount = 77;
    rig.A().StartCapture();
    rig.A().PollTick();
    ASSERT_EQ(rig.A().State, Running);
    rig.States.clear();
    rig.Ftdi().LateByte(2); // the tick reads the version, then the status: its answer comes late
    rig.A().PollTick();
    EXPECT_EQ(rig.Errors, std::vector<std::string>{TUsbTransport::ShortReadText});
    EXPECT_EQ(rig.A().State, NotDetected);
    EXPECT_EQ(rig.States, std::vector<TAnalyzerState>{NotDetected}) << "never Ready over the old buffer";
    EXPECT_EQ(rig.A().SampleCount, 77);
    rig.A().Connect();
    rig.A().PollTick();
    EXPECT_EQ(rig.A().StateText(), "FW 1.7(TA) Ready ...");
}

// The device that never started (a run command it missed) or that reset itself in the middle: it
// reads idle, and the controller is Ready without a read-back, the old buffer untouched.
TEST_P(WireSuite, DeviceIdleWithoutItsMemory) {
    // Runs both ways to an idle device: a run command that is missed, and a reset after the
    // capture was seen running. In the first case no tick comes between the start and the check.
    for (const bool missed : {true, false}) {
        TEmulatedRig rig(GetParam());
        rig.A().PollTick();
        rig.A().SampleCount = 77;
        rig.Model().MissedRuns = missed ? 1 : 0;
        rig.A().StartCapture();
        if (!missed) {
            rig.A().PollTick();
            ASSERT_EQ(rig.A().State, Running);
            rig.Model().SelfReset();
        }
        rig.States.clear();
        rig.A().PollTick();
        EXPECT_EQ(rig.Model().Read(3), 0x60);
        EXPECT_EQ(rig.A().State, Ready) << missed;
        // ReadingBack is absent from the list, which together with the count of 77 shows that the
        // memory was not fetched.
        EXPECT_EQ(rig.States, std::vector<TAnalyzerState>{Ready}) << missed;
        EXPECT_EQ(rig.A().SampleCount, 77) << missed;
        EXPECT_TRUE(rig.Errors.empty());
    }
}

TEST(CaptureFaults, FailingLibraryStatusDuringReadBack) {
    TEmulatedRig rig(TWire::Usb);
    rig.A().PollTick();
    TickToReadBack(rig);
    // Placed at 20 reads, past the three that precede the batches, so the failure falls in the
    // middle of the data.
    rig.Ftdi().FailCall(TEmulatedFtdi::CallRead, FtStatus::DeviceNotFound, 20);
    rig.A().PollTick();
    EXPECT_EQ(rig.Errors, std::vector<std::string>{"FT_Read - Device Not Found...."});
    // Unlike a short batch, a failing status discards the count, just as an EPP time-out does.
    EXPECT_EQ(rig.A().SampleCount, 1);
    EXPECT_EQ(rig.A().State, Ready);
    // The tick with the read-back still ended Ready; the loss of the device shows in the next one,
    // without a second message.
    rig.A().PollTick();
    EXPECT_EQ(rig.A().State, NotDetected);
    EXPECT_EQ(rig.Errors.size(), 1u);
}
} // namespace
