// TLptTransport: the EPP and PS/2 cycles as port accesses, CurrentAddress, the direct-access fallback,
// settings.
#include "DeviceTestSupport.h"
#include "TFakePpdevCalls.h"
#include "TTempDir.h"
#include "core/uINIfile.h"
#include "device/TDeviceError.h"
#include "device/TDirectPortIo.h"
#include "device/TPpdevPortIo.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Records every port access as text: "W2=01" (control write), "R4" (EPP data read), ...
class TRecordingPort : public TPortIo {
public:
    void Open(uint16_t base) override { Base = base; }
    uint8_t Read(uint16_t port) override {
        Log.push_back("R" + Hex(port - Base));
        if (port == Base + 1) return Status;
        const uint8_t v = Value;
        Value = static_cast<uint8_t>(Value + ValueStep);
        return v;
    }
    void Write(uint16_t port, uint8_t value) override {
        Log.push_back("W" + Hex(port - Base) + "=" + Byte(value));
    }
    static std::string Hex(int off) {
        char b[8];
        std::snprintf(b, sizeof b, "%X", off);
        return b;
    }
    static std::string Byte(uint8_t v) {
        char b[4];
        std::snprintf(b, sizeof b, "%02X", v);
        return b;
    }
    uint16_t Base = 0;
    uint8_t Status = 0, Value = 0x5A;
    int ValueStep = 0; // added to Value after each read of it
    std::vector<std::string> Log;
};

// A direct path that the operating system refuses, for the reason given.
class TRefusedPort : public TPortIo {
public:
    explicit TRefusedPort(std::string why = "refused") : Why(std::move(why)) {}
    void Open(uint16_t) override {}
    uint8_t Read(uint16_t) override { throw TPrivilegedInstruction(Why); }
    void Write(uint16_t, uint8_t) override { throw TPrivilegedInstruction(Why); }
    std::string Why;
};

struct LptFixture : ::testing::Test {
    LptFixture() {
        Lpt.SetBackEnds(&Port, &Port);
        Lpt.DirectIO = false;
        Lpt.BaseAddress = 0x378;
        Lpt.OnMessage = [this](const std::string& m) { Messages.push_back(m); };
    }
    void Open(bool epp) {
        Lpt.EppMode = epp;
        Lpt.Open();
        Port.Log.clear();
    }
    TRecordingPort Port;
    TLptTransport Lpt;
    std::vector<std::string> Messages;
};

TEST_F(LptFixture, InitPortSetsModeAndPulsesInit) {
    Lpt.EppMode = true;
    Lpt.Open();
    std::vector<std::string> want = {"W402=80", "W0=FF", "W1=FF", "W2=00"};
    for (int i = 0; i < 5; ++i) {
        want.push_back("W2=04");
        want.push_back("W2=00");
    }
    EXPECT_EQ(Port.Log, want);
    EXPECT_EQ(Lpt.EcrPort, 0x378 + 0x402);
    EXPECT_EQ(Lpt.CurrentAddress, 0);
    Port.Log.clear();
    Lpt.EppMode = false;
    Lpt.Open();
    EXPECT_EQ(Port.Log.front(), "W402=20");
}

TEST_F(LptFixture, EppReadsSelectOnceAndTestTheTimeoutAfterTheDataCycle) {
    Open(true);
    EXPECT_EQ(Lpt.ReadRegister(3), 0x5A);
    EXPECT_EQ(Lpt.ReadRegister(3), 0x5A);
    EXPECT_EQ(Port.Log, (std::vector<std::string>{"W3=03", "R4", "R1", "R4", "R1"}));
    Port.Log.clear();
    Lpt.WriteRegister(0, 0x20);
    EXPECT_EQ(Port.Log, (std::vector<std::string>{"W3=00", "W4=20", "R1"}));
}

// A run of steps made one access at a time: in order, from any step on, ended by a check that fires.
TEST(TPortIoRun, StepsOneAtATimeFromAnyStep) {
    TRecordingPort port;
    port.Base = 0x378;
    port.ValueStep = 1;
    const TPortStep pattern[] = {{0x37A, TPortStep::Write, 0x22, true},
                                 {0x378, TPortStep::Read, 0, false},
                                 {0x379, TPortStep::Check, 0x01, false},
                                 {0x378, TPortStep::Read, 0, true}};
    uint8_t reads[6] = {};
    std::size_t done = 5; // resumed inside the second pattern, after its write: its reads go to slots 2, 3
    EXPECT_FALSE(port.TPortIo::Run(pattern, 3, reads, done));
    EXPECT_EQ(done, 12u);
    EXPECT_EQ(port.Log, (std::vector<std::string>{"R0", "R1", "R0", "W2=22", "R0", "R1", "R0"}));
    EXPECT_EQ(std::vector<uint8_t>(reads, reads + 6), (std::vector<uint8_t>{0, 0, 0x5A, 0x5B, 0x5C, 0x5D}));

    port.Log.clear();
    port.Status = 0x79; // the time-out flag: the run ends after the check, which it counts
    done = 0;
    EXPECT_TRUE(port.TPortIo::Run(pattern, 3, reads, done));
    EXPECT_EQ(done, 3u);
    EXPECT_EQ(port.Log, (std::vector<std::string>{"W2=22", "R0", "R1"}));
    port.Status = 0x78; // other bits set: no end
    done = 0;
    EXPECT_FALSE(port.TPortIo::Run(pattern, 1, reads, done));
    EXPECT_EQ(done, 4u);
}

TEST_F(LptFixture, EppTimeoutKeepsTheOldAddress) {
    Open(true);
    Port.Status = 0x01;
    try {
        Lpt.ReadRegister(3);
        FAIL() << "no error";
    } catch (const TDeviceError& e) {
        EXPECT_STREQ(e.what(), "EPP Timeout detected.");
    }
    EXPECT_EQ(Lpt.CurrentAddress, 0);
    EXPECT_THROW(Lpt.WriteRegister(5, 1), TDeviceError);
    EXPECT_EQ(Lpt.CurrentAddress, 0);
}

TEST_F(LptFixture, Ps2HandshakesOnTheControlRegister) {
    Open(false);
    Lpt.WriteRegister(0, 0x20); // register 0 is selected after opening: no address cycle
    EXPECT_EQ(Port.Log, (std::vector<std::string>{"W2=00", "W2=01", "W0=20", "W2=03", "W2=01", "W2=21"}));
    Port.Log.clear();
    Lpt.WriteRegister(4, 0xFF);
    EXPECT_EQ(Port.Log, (std::vector<std::string>{"W2=00", "W2=01", "W0=04", "W2=09", "W2=01", "W0=FF",
                                                  "W2=03", "W2=01", "W2=21"}));
    Port.Log.clear();
    EXPECT_EQ(Lpt.ReadRegister(3), 0x5A);
    EXPECT_EQ(Port.Log, (std::vector<std::string>{"W2=00", "W2=01", "W0=03", "W2=09", "W2=01", "W2=20",
                                                  "W2=22", "R0", "W2=20"}));
    Port.Log.clear();
    Lpt.ReadRegister(3); // same register: the read begins at the direction switch
    EXPECT_EQ(Port.Log, (std::vector<std::string>{"W2=20", "W2=22", "R0", "W2=20"}));
    EXPECT_EQ(Lpt.CurrentAddress, 3);
}

TEST_F(LptFixture, RefusedDirectAccessFallsBackOnceAndIsStoredAsKernelDriver) {
    TTempDir dir;
    OpenSettingsFile(dir.File("qubrix.ini"));
    TRefusedPort refused;
    {
        TLptTransport lpt; // reads DIRECTIO=0 from the empty file
        lpt.SetBackEnds(&Port, &refused);
        lpt.OnMessage = [this](const std::string& m) { Messages.push_back(m); };
        lpt.DirectIO = true;
        lpt.EppMode = true;
        lpt.Open(); // the set-up goes through the driver: no refusal yet
        EXPECT_TRUE(Messages.empty());
        EXPECT_EQ(lpt.ReadRegister(1), 0x5A) << "the access still succeeds through the driver";
        EXPECT_EQ(Messages,
                  std::vector<std::string>{std::string(TLptTransport::PrivilegedText) + "\nrefused"})
            << "the reason on a line of its own";
        EXPECT_TRUE(lpt.DriverForced);
        lpt.ReadRegister(3);
        lpt.WriteRegister(2, 1);
        EXPECT_EQ(Messages.size(), 1u) << "once per connection";
        lpt.Open();
        EXPECT_FALSE(lpt.DriverForced);
        lpt.ReadRegister(1);
        EXPECT_EQ(Messages.size(), 2u) << "a new connection tries direct access again";
    }
    EXPECT_FALSE(Settings().ReadBool("HW", "DIRECTIO", true));
    EXPECT_TRUE(Settings().ReadBool("HW", "EPP_MODE", false));
    CloseSettingsFile();
}

// Refused without a privilege problem (a kernel without port permissions): the driver takes over all the
// same, and the first access says so.
TEST_F(LptFixture, EveryRefusalOfDirectAccessFallsBack) {
    TRefusedPort refused("Direct access to port 0x37C refused: Function not implemented.");
    Lpt.SetBackEnds(&Port, &refused);
    Lpt.DirectIO = true;
    Open(true);
    EXPECT_TRUE(Messages.empty());
    EXPECT_EQ(Lpt.ReadRegister(0), 0x5A) << "the first access is a read";
    EXPECT_EQ(Messages,
              std::vector<std::string>{std::string(TLptTransport::PrivilegedText) + "\n" + refused.Why});
    EXPECT_EQ(Port.Log, (std::vector<std::string>{"R4", "R1"})) << "through the driver";
}

TEST_F(LptFixture, BaseWhoseRegistersPassTheTopIsRefused) {
    Lpt.BaseAddress = 0xFC62; // its extended control register would be port 0x64
    try {
        Lpt.Open();
        FAIL() << "opened";
    } catch (const TDeviceError& e) {
        EXPECT_STREQ(e.what(), "Parallel port 0xFC62: its registers do not fit below 0x10000.");
    }
    EXPECT_TRUE(Port.Log.empty()) << "no port touched";
    EXPECT_THROW(TDirectPortIo().Open(0xFC62), TDeviceError);
    Lpt.BaseAddress = 0xFBFD; // the highest that fits
    Lpt.Open();
    EXPECT_EQ(Lpt.EcrPort, 0xFFFF);
}

TEST(TLptTransportSettings, KeysReadAndWritten) {
    TTempDir dir;
    const std::string ini = dir.File("qubrix.ini");
    TTempDir::WriteAll(ini, "[HW]\r\nLPT_PORT=700\r\nDIRECTIO=1\r\n");
    OpenSettingsFile(ini);
    {
        TLptTransport lpt;
        EXPECT_EQ(lpt.BaseAddress, 700);
        EXPECT_TRUE(lpt.DirectIO);
        EXPECT_FALSE(lpt.EppMode);
        lpt.BaseAddress = 0x278;
    }
    EXPECT_EQ(Settings().ReadInteger("HW", "LPT_PORT", 0), 632);
    EXPECT_TRUE(Settings().ReadBool("HW", "DIRECTIO", false));
    CloseSettingsFile();
}

TEST(TPpdevPortIo, NoSuchPortNamesTheBaseAddress) {
    TTempDir dir;
    mkdir((dir.Path() + "/parport0").c_str(), 0755);
    TTempDir::WriteAll(dir.Path() + "/parport0/base-addr", "632\t1656\n");
    TPpdevPortIo io(dir.Path(), dir.Path() + "/dev");
    EXPECT_EQ(io.FindPort(0x278), 0);
    EXPECT_EQ(io.FindPort(0x378), -1);
    try {
        io.Open(0x378);
        FAIL() << "opened";
    } catch (const TDeviceError& e) {
        EXPECT_STREQ(e.what(), "Parallel port 0x378 not found.");
    }
    // The port is listed but its device node is missing: the reason is named.
    try {
        io.Open(0x278);
        FAIL() << "opened";
    } catch (const TDeviceError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Parallel port 0x278 (" + dir.Path() + "/dev/parport0): No such file or directory.");
    }
}

TEST(TPpdevPortIo, ConnectShowsTheMissingPort) {
    TTempDir dir; // an empty port list
    TTransportFactory transports;
    TAnalyzer a(transports);
    TPpdevPortIo io(dir.Path(), dir.Path());
    a.SetDemoDevice(false);
    transports.Lpt().SetBackEnds(&io, &io);
    transports.Lpt().BaseAddress = 0x3BC;
    a.Connection = TAnalyzer::ConnectionLpt;
    std::vector<std::string> errors;
    a.OnError = [&](const std::string& m) { errors.push_back(m); };
    a.Connect();
    EXPECT_EQ(errors, std::vector<std::string>{"Parallel port 0x3BC not found."});
    EXPECT_TRUE(a.CommFailed);
    transports.Lpt().SetBackEnds(nullptr, nullptr);
}

// An analyzer on the ppdev back end, with the fake kernel behind it and parport0 at 0x378.
struct PpdevFixture : ::testing::Test {
    PpdevFixture() : Io(Dir.Path(), Dir.Path() + "/dev", &Kernel), A(Transports) {
        mkdir((Dir.Path() + "/parport0").c_str(), 0755);
        TTempDir::WriteAll(Dir.Path() + "/parport0/base-addr", "888\t1914\n");
        A.SetDemoDevice(false);
        Transports.Lpt().SetBackEnds(&Io, &Direct);
        Transports.Lpt().BaseAddress = 0x378;
        Transports.Lpt().EppMode = true;
        Transports.Lpt().DirectIO = false;
        A.Connection = TAnalyzer::ConnectionLpt;
        A.OnError = [this](const std::string& m) { Errors.push_back(m); };
    }
    ~PpdevFixture() override { Transports.Lpt().SetBackEnds(nullptr, nullptr); }
    TTempDir Dir;
    TFakePpdevCalls Kernel;
    TPpdevPortIo Io;
    TRecordingPort Direct;
    TTransportFactory Transports;
    TAnalyzer A;
    std::vector<std::string> Errors;
};

TEST_F(PpdevFixture, SwitchedOffDeviceTimesOutInsteadOfHanging) {
    A.Connect();
    ASSERT_TRUE(Errors.empty());
    EXPECT_TRUE(Kernel.Flags & O_NONBLOCK);
    A.PollTick();
    EXPECT_EQ(A.State, Ready) << "a device that answers is found";
    Kernel.DeviceAnswers = false;
    A.PollTick();
    EXPECT_FALSE(Kernel.Hung);
    EXPECT_EQ(Errors, std::vector<std::string>{"EPP Timeout detected."});
    EXPECT_TRUE(A.CommFailed);
    EXPECT_EQ(A.State, NotDetected);
    // A write nobody answers moves no byte: the driver returns 0, which is the time-out as well.
    A.Connect();
    Errors.clear();
    EXPECT_THROW(Transports.Lpt().WriteRegister(0, 0x40), TDeviceError);
    EXPECT_FALSE(Kernel.Hung);
}

TEST_F(PpdevFixture, PortHeldByAnotherProgramFailsAtOnce) {
    Kernel.HeldElsewhere = true;
    A.Connect();
    EXPECT_FALSE(Kernel.Hung);
    EXPECT_EQ(Kernel.WaitedMs, 0) << "an exclusive claim does not sleep";
    EXPECT_EQ(Errors, std::vector<std::string>{"Parallel port 0x378 (" + Dir.Path() +
                                               "/dev/parport0) is in use by another program."});
    EXPECT_EQ(Kernel.OpenFds, 0);
    EXPECT_TRUE(A.CommFailed);
    A.PollTick();
    EXPECT_EQ(A.State, NotDetected) << "the program goes on as without a device";
    // Once the port is free a new connect claims it.
    Kernel.HeldElsewhere = false;
    Errors.clear();
    A.Connect();
    EXPECT_TRUE(Errors.empty());
    EXPECT_TRUE(Kernel.Claimed);
    A.PollTick();
    EXPECT_EQ(A.State, Ready);
}

TEST_F(PpdevFixture, ClaimCutShortByASignalIsAskedAgainOnANewFile) {
    Kernel.InterruptClaims = 1;
    A.Connect();
    EXPECT_TRUE(Errors.empty());
    EXPECT_TRUE(Kernel.Claimed);
    EXPECT_FALSE(Kernel.ClaimedTwiceOnFile);
    EXPECT_EQ(Kernel.Opened.size(), 2u);
    EXPECT_EQ(Kernel.OpenFds, 1);
    // A signal at every attempt: the claim gives up in the end.
    Kernel.InterruptClaims = 100;
    A.Connect();
    EXPECT_EQ(Errors.size(), 1u);
    EXPECT_FALSE(Kernel.ClaimedTwiceOnFile);
    EXPECT_EQ(Kernel.OpenFds, 0);
}

TEST_F(PpdevFixture, CloseLeavesThePortInCompatibilityModeAndReleased) {
    for (const bool epp : {true, false}) {
        Transports.Lpt().EppMode = epp;
        A.Connect();
        ASSERT_TRUE(Errors.empty());
        EXPECT_NE(Kernel.PortMode, IEEE1284_MODE_COMPAT);
        Io.Close();
        EXPECT_EQ(Kernel.OpenFds, 0);
        EXPECT_FALSE(Kernel.Claimed);
        EXPECT_FALSE(Kernel.ReclaimedOnClose) << epp << ": the close would claim the port again";
        EXPECT_FALSE(Kernel.ReleasedOnClose) << epp << ": released only by the close";
        EXPECT_EQ(Kernel.PortMode, IEEE1284_MODE_COMPAT);
    }
    // A release the driver refuses still ends with the file closed.
    A.Connect();
    Kernel.FailRequest = PPRELEASE;
    Io.Close();
    EXPECT_EQ(Kernel.OpenFds, 0);
    EXPECT_FALSE(Kernel.ReclaimedOnClose);
}

TEST_F(PpdevFixture, Ps2ReadsTheDeviceOnlyWithTheLinesTurned) {
    Transports.Lpt().EppMode = false;
    A.Connect();
    ASSERT_TRUE(Errors.empty());
    Kernel.Value = 0x5C;
    EXPECT_EQ(Transports.Lpt().ReadRegister(3), 0x5C);
    EXPECT_TRUE(Kernel.Reverse);
    EXPECT_EQ(Kernel.Control, 0x00) << "the direction is not a control line";
    Transports.Lpt().WriteRegister(2, 0x11);
    EXPECT_EQ(Kernel.Data, 0x11);
    EXPECT_TRUE(Kernel.Reverse) << "the write ends with the lines released";
}

TEST_F(PpdevFixture, DirectIoSetsTheChipsModeAndNeedsNoDriverPort) {
    Transports.Lpt().DirectIO = true;
    Direct.Base = 0x378; // the driver opened the port: the direct path logs against the same base
    A.Connect();
    ASSERT_TRUE(Errors.empty());
    EXPECT_EQ(Kernel.PortMode, IEEE1284_MODE_EPP) << "the driver's own setting";
    ASSERT_FALSE(Direct.Log.empty());
    EXPECT_EQ(Direct.Log.front(), "W402=80") << "and the chip's extended control register";

    // No /dev/parportN for the address: direct I/O works on its own.
    Transports.Lpt().BaseAddress = 0x278;
    Direct.Log.clear();
    A.Connect();
    EXPECT_TRUE(Errors.empty());
    EXPECT_EQ(Direct.Base, 0x278);
    EXPECT_EQ(Direct.Log.front(), "W402=80");
    Direct.Log.clear();
    EXPECT_EQ(Transports.Lpt().ReadRegister(3), 0x5A);
    EXPECT_EQ(Direct.Log, (std::vector<std::string>{"W3=03", "R4", "R1"}));

    // Without direct access the missing port is an error.
    Transports.Lpt().DirectIO = false;
    A.Connect();
    EXPECT_EQ(Errors, std::vector<std::string>{"Parallel port 0x278 not found."});
}

TEST(TPpdevCalls, BoundedWaitInterruptsASleepingCall) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    TPpdevCalls calls;
    char c = 0;
    // Nothing is ever written: the read sleeps until the wait runs out.
    const int r = calls.Bounded(50, [&] { return static_cast<int>(calls.Read(fds[0], &c, 1)); });
    const int e = errno;
    EXPECT_EQ(r, -1);
    EXPECT_EQ(e, ETIMEDOUT);
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    EXPECT_EQ(calls.Bounded(50, [&] { return static_cast<int>(calls.Read(fds[0], &c, 1)); }), 1);
    EXPECT_EQ(c, 'x');
    close(fds[0]);
    close(fds[1]);
}
} // namespace
