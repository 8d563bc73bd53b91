// TAnalyzer on fake transports: the same calls whichever wire is chosen, failures through OnError, the
// read-back's count and progress, and the demo run's stored interface.
#include "DeviceTestSupport.h"
#include "TFakeTransport.h"

#include <gtest/gtest.h>

namespace {
using TLog = std::vector<std::string>;

// A controller on two fakes, on the parallel port, with a TA device present.
struct TFakeWires {
    TFakeWires() : Analyzer(Fakes) {
        Analyzer.OnError = [this](const std::string& m) { Errors.push_back(m); };
        Analyzer.OnReadProgress = [this](int32_t done, int32_t total) { Progress.emplace_back(done, total); };
        // Both wires answer as an idle device: 0x17 in the version register is read as TA firmware
        // and 0x60 in the status register as ready, so one PollTick after Connect brings the state
        // to Ready.
        for (TFakeTransport* t : {&Fakes.Lpt, &Fakes.Usb}) {
            t->Regs[Reg::Version] = 0x17;
            t->Regs[Reg::Status] = 0x60;
        }
    }
    TFakeTransport& Other(TFakeTransport& t) { return &t == &Fakes.Lpt ? Fakes.Usb : Fakes.Lpt; }

    // Declared before Analyzer because the constructor hands it over, and so destroyed after it:
    // the controller's destructor still clears the handler it set on a transport.
    TFakeTransports Fakes;
    TAnalyzer Analyzer;
    std::vector<std::string> Errors;
    std::vector<std::pair<int32_t, int32_t>> Progress;
};

TEST(TAnalyzerOnFakeTransport, EveryWireGetsTheSameCalls) {
    for (const uint8_t connection : {TAnalyzer::ConnectionLpt, TAnalyzer::ConnectionUsb}) {
        TFakeWires w;
        TAnalyzer& a = w.Analyzer;
        TFakeTransport& t = connection == TAnalyzer::ConnectionLpt ? w.Fakes.Lpt : w.Fakes.Usb;
        a.Connection = connection;
        a.Connect();
        a.PollTick();
        ASSERT_EQ(a.State, Ready) << int(connection);
        a.Trigger.SizeCode = 3;
        a.TimebaseIndex = 19; // the external clock
        a.FallingEdge = true;
        a.StartCapture();
        // The port read passes the shadow on with its low bits dropped: 0x83 goes in and the log
        // shows 128, which is 0x80.
        a.ControlShadow = 0x83;
        t.PortWord = 0x12345678;
        EXPECT_EQ(a.ReadPortValues(), 0x12345678u);
        // The open, the poll's version and status reads, then the start: reset 0x40 first, run
        // 0x80 last, the set-up between them. Register 3 gets 62, which is 0x1E for the external
        // clock plus 0x20 for the falling edge.
        const TLog want = {"open", "r1",   "r3",    "w0=64", "w1=1", "w4=3",  "w5=0",   "w6=0",    "w7=0",
                           "w8=0", "w9=0", "w10=0", "w13=1", "w2=1", "w3=62", "w0=128", "port 128"};
        EXPECT_EQ(t.Log, want) << int(connection);
        EXPECT_TRUE(w.Other(t).Log.empty()) << int(connection);
        EXPECT_TRUE(w.Errors.empty());
    }
}

TEST(TAnalyzerOnFakeTransport, ConnectClosesWhatTheLastConnectOpened) {
    TFakeWires w;
    TAnalyzer& a = w.Analyzer;
    a.Connection = TAnalyzer::ConnectionUsb;
    a.Connect();
    a.Connection = TAnalyzer::ConnectionLpt;
    a.Connect();
    a.Connect();
    // Connection already names the new wire when Connect runs, so the close has to go to the one
    // opened last. Otherwise the bridge would stay open and the parallel port would get a close
    // without an open.
    EXPECT_EQ(w.Fakes.Usb.Log, (TLog{"open", "close"}));
    EXPECT_EQ(w.Fakes.Lpt.Log, (TLog{"open", "close", "open"}));
    EXPECT_EQ(a.OpenConnection, TAnalyzer::ConnectionLpt);
    // A close that fails is not reported; the open still runs.
    w.Fakes.Lpt.FailAt = 4;
    // The parallel port has logged three calls, so call 4 is the close that begins this Connect
    // and call 5 is the open.
    a.Connect();
    EXPECT_EQ(w.Fakes.Lpt.Log.back(), "open");
    EXPECT_TRUE(w.Errors.empty());
    EXPECT_FALSE(a.CommFailed);
}

TEST(TAnalyzerOnFakeTransport, FailuresGoThroughOnErrorAndStopTheTraffic) {
    // Call 1 is the open, 2 and 3 are the poll's reads, and whatever follows starts at 4. A start
    // writes registers 0, 1 and 4 first, so its third write is call 6; a port value read is call 4
    // itself.
    const struct {
        const char* what;
        int failAt; // call of the transport that throws, counted from the open
        TAnalyzerState state;
    } cases[] = {
        {"open", 1, NotDetected}, // the poll then finds no device
        {"version read", 2, NotDetected}, {"status read", 3, NotDetected},
        {"start", 6, NotDetected}, // the third register of the start
        {"port values", 4, Ready}, // after the poll: a port value read changes no state
    };
    for (const auto& c : cases) {
        TFakeWires w;
        TAnalyzer& a = w.Analyzer;
        TFakeTransport& t = w.Fakes.Lpt;
        t.FailAt = c.failAt;
        a.Connect();
        a.PollTick();
        if (c.failAt >= 4) {
            if (std::string(c.what) == "start")
                a.StartCapture();
            else
                a.ReadPortValues();
        }
        // One message only, although PollTick still runs after a failed open: a failed connection
        // is not tried again and so reports nothing new.
        EXPECT_EQ(w.Errors, TLog{"fake failure"}) << c.what;
        EXPECT_TRUE(a.CommFailed) << c.what;
        EXPECT_EQ(a.State, c.state) << c.what;
        const size_t calls = t.Log.size();
        a.ReadPortValues();
        a.StartCapture();
        a.StopCapture();
        a.ReadRegister(1);
        EXPECT_EQ(t.Log.size(), calls) << c.what << ": no traffic until the next Connect";
    }
}

TEST(TAnalyzerOnFakeTransport, FailedStopReportsNoDevice) {
    TFakeWires w;
    TAnalyzer& a = w.Analyzer;
    int callbacks = 0;
    a.OnStateChange = [&](TAnalyzer&) { ++callbacks; };
    a.Connect();
    a.PollTick();
    a.StartCapture();
    ASSERT_EQ(a.State, Running);
    callbacks = 0;
    // The open, two reads and thirteen start writes make 16 calls so far, so call 17 fails. That
    // is the stop, which writes the shadow 0x80 with the stop bit 0x08, or 136.
    w.Fakes.Lpt.FailAt = static_cast<int>(w.Fakes.Lpt.Log.size()) + 1;
    a.StopCapture();
    EXPECT_EQ(w.Fakes.Lpt.Log.back(), "w0=136 failed");
    EXPECT_EQ(w.Errors, TLog{"fake failure"});
    EXPECT_TRUE(a.CommFailed);
    EXPECT_EQ(a.State, NotDetected);
    EXPECT_EQ(callbacks, 1) << "no later poll would report the change";
    const size_t calls = w.Fakes.Lpt.Log.size();
    a.PollTick();
    EXPECT_EQ(a.State, NotDetected);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(w.Fakes.Lpt.Log.size(), calls);
}

TEST(TAnalyzerOnFakeTransport, ReadBackTakesTheCountAndClampsProgress) {
    TFakeWires w;
    TAnalyzer& a = w.Analyzer;
    TFakeTransport& t = w.Fakes.Lpt;
    a.Connect();
    t.Regs[Reg::Version] = 0x23; // SA firmware
    a.PollTick();
    a.Trigger.SizeCode = 20;
    a.StartCapture();
    t.ReadBackCount = 1234;
    t.ReadBackProgress = {16384, DeviceMemoryWords + 3, DeviceMemoryWords};
    t.Regs[Reg::Status] = 0xC0; // done
    a.PollTick();
    EXPECT_EQ(t.Log.back(), "readback 20 SA");
    EXPECT_EQ(a.State, Ready);
    EXPECT_EQ(a.SampleCount, 1234);
    EXPECT_EQ(a.SampleBuffer()[1233], 7000u + 1233);
    EXPECT_EQ(a.ControlShadow, 0);
    // The fake's second step reports three words more than the memory holds; the controller caps
    // the done value at the total.
    const std::vector<std::pair<int32_t, int32_t>> progress = {{16384, DeviceMemoryWords},
                                                               {DeviceMemoryWords, DeviceMemoryWords},
                                                               {DeviceMemoryWords, DeviceMemoryWords}};
    EXPECT_EQ(w.Progress, progress);

    // A read-back that throws keeps one word and fails the connection.
    a.Connect();
    // The status still says done, but the last read-back left the shadow at 0, so this poll reads
    // nothing back. The start below sets the run bit again, and only then does the next poll fetch
    // the record.
    a.PollTick();
    a.StartCapture();
    t.FailAt = static_cast<int>(t.Log.size()) + 3; // version, status, then the read-back
    a.PollTick();
    EXPECT_EQ(a.SampleCount, 1);
    EXPECT_EQ(a.State, Ready) << "the tick ends in Ready after any read-back";
    EXPECT_TRUE(a.CommFailed);
    EXPECT_EQ(w.Errors, TLog{"fake failure"});
}

TEST(TAnalyzerOnFakeTransport, TransportMessagesReachOnErrorWhileTheControllerLives) {
    TFakeTransports fakes;
    {
        TAnalyzer a(fakes);
        std::vector<std::string> errors;
        a.OnError = [&](const std::string& m) { errors.push_back(m); };
        ASSERT_TRUE(fakes.Lpt.OnMessage);
        fakes.Lpt.OnMessage("note");
        EXPECT_EQ(errors, TLog{"note"});
        a.Connection = TAnalyzer::ConnectionUsb;
        a.Connect();
        EXPECT_FALSE(fakes.Lpt.OnMessage) << "only the transport in use reports";
        ASSERT_TRUE(fakes.Usb.OnMessage);
    }
    EXPECT_FALSE(fakes.Usb.OnMessage) << "the transports outlive the controller";
}

// "qubrix --demo" on each stored interface: the run is on the demo device over the bridge, and the keys
// keep what was stored, whatever the run changed.
TEST(TAnalyzerOnFakeTransport, DemoRunWritesTheStoredInterfaceBack) {
    const struct {
        const char* stored;
        int32_t connection;
        bool demoFlag;
    } cases[] = {{"CONNECTION=0", 0, false},
                 {"CONNECTION=1", 1, false},
                 {"CONNECTION=2", 2, false},
                 {"CONNECTION=0\r\nDEMO_DEVICE=1", 0, true}};
    for (const auto& c : cases) {
        THWSettingsFile settings(c.stored);
        {
            // The scope ends the controller before the keys are checked, because it writes its
            // settings when destroyed.
            TFakeTransports fakes;
            TAnalyzer a(fakes);
            a.UseDemoDeviceForThisRun();
            EXPECT_EQ(fakes.Choices.back(), std::make_pair(TAnalyzer::ConnectionUsb, true)) << c.stored;
            EXPECT_EQ(a.Connection, TAnalyzer::ConnectionUsb);
            a.Connect();
            EXPECT_EQ(fakes.Usb.Log, TLog{"open"}) << c.stored;
            // Storing again here would record the bridge with the demo device, and the first case
            // would end with CONNECTION=2 in place of 0.
            a.UseDemoDeviceForThisRun(); // a second call keeps the first stored interface
            a.FallingEdge = true;
        }
        EXPECT_EQ(Settings().ReadInteger("HW", "CONNECTION", -1), c.connection) << c.stored;
        // The default is the opposite of the expected value, so the check fails if the key was not
        // written at all.
        EXPECT_EQ(Settings().ReadBool("HW", "DEMO_DEVICE", !c.demoFlag), c.demoFlag) << c.stored;
        EXPECT_TRUE(Settings().ReadBool("HW", "FALLING_EDGE", false))
            << "the other keys as the run left them";
    }
}
} // namespace
