// TAnalyzer: connection, detection, capture start and stop, the poll state machine and the HW keys.
#include "TAnalyzer.h"

#include "TTransport.h"
#include "core/uINIfile.h"
#include "core/uUtils.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>

namespace {
// The controller's keys, read at creation and written back at destruction.
constexpr const char* Section = "HW";
constexpr const char* KeyFallingEdge = "FALLING_EDGE";
constexpr const char* KeyConnection = "CONNECTION";
constexpr const char* KeySubversion = "SUBVERSION";
constexpr const char* KeyFrequency = "FREQUENCY";
constexpr const char* KeyDemoDevice = "DEMO_DEVICE";

// Per subversion: the 100 MHz device's table first, then the three of subversions 1..3.
constexpr std::array<int32_t, TimebaseCount> DivisorTables[4] = {
    TimebaseDivisors,
    {1, 2, 4, 8, 16, 40, 80, 160, 400, 800, 1600, 4000, 8000, 16000, 40000, 80000, 160000, 400000, 800000},
    {1, 1, 2, 4, 8, 20, 40, 80, 200, 400, 800, 2000, 4000, 8000, 20000, 40000, 80000, 200000, 400000},
    {1, 1, 1, 2, 4, 10, 20, 40, 100, 200, 400, 1000, 2000, 4000, 10000, 20000, 40000, 100000, 200000},
};

// HW/CONNECTION as stored: 0 parallel port, 1 USB, 2 the demo device behind the emulated USB bridge.
constexpr int32_t ConnectionKeyDemo = 2;

// A demo on the parallel port is stored as 0, just like the real port, and only DemoFlagKey tells
// the two apart. A demo on USB is stored as 2 and needs no flag.
int32_t ConnectionKey(uint8_t connection, bool demo) {
    if (connection == TAnalyzer::ConnectionLpt) return 0;
    return demo ? ConnectionKeyDemo : 1;
}

// HW/DEMO_DEVICE: the demo device behind the emulated parallel port (tests and the command line).
bool DemoFlagKey(uint8_t connection, bool demo) {
    return demo && connection == TAnalyzer::ConnectionLpt;
}
} // namespace

TAnalyzer::TAnalyzer(TTransportSelector& transports) : FTransports(transports) {
    FallingEdge = Settings().ReadBool(Section, KeyFallingEdge, false);
    const int32_t connection = Settings().ReadInteger(Section, KeyConnection, 0);
    // Any value other than 0 selects USB, so the demo value 2 lands there too and is told apart
    // from 1 only when the demo choice is made below.
    Connection = connection == 0 ? ConnectionLpt : ConnectionUsb;
    Subversion = static_cast<uint16_t>(Settings().ReadInteger(Section, KeySubversion, 100));
    // A clock the device cannot have gives the default, as an unparsable one does.
    const double frequency = Settings().ReadFloat(Section, KeyFrequency, DefaultSampleRate);
    // Must follow the assignment of Subversion, because the rates filled in here are divided by
    // that subversion's table.
    SetFrequency(IsValidSampleRate(frequency) ? frequency : DefaultSampleRate);
    // Comes last because it selects a transport from Connection. From here on FTransport is set,
    // which the register calls rely on without a null check.
    SetDemoDevice(connection == ConnectionKeyDemo || Settings().ReadBool(Section, KeyDemoDevice, false));
}

TAnalyzer::~TAnalyzer() {
    PollTimerEnabled = false;
    // During a demo run the interface saved at its start is written, so the run leaves no trace in
    // the keys.
    const TInterface stored = FStoredInterface.value_or(TInterface{Connection, FDemoOn});
    Settings().WriteBool(Section, KeyFallingEdge, FallingEdge);
    Settings().WriteInteger(Section, KeyConnection, ConnectionKey(stored.Connection, stored.Demo));
    Settings().WriteInteger(Section, KeySubversion, Subversion);
    Settings().WriteFloat(Section, KeyFrequency, Frequency);
    Settings().WriteBool(Section, KeyDemoDevice, DemoFlagKey(stored.Connection, stored.Demo));
    // The transports outlive the controller: their messages must not reach it any more.
    if (FTransport) FTransport->OnMessage = nullptr;
}

void TAnalyzer::SelectTransport() {
    TTransport& t = FTransports.Select(Connection, FDemoOn);
    if (&t == FTransport) return;
    // The transport being left loses its callback, so only the selected one can report through
    // OnError.
    if (FTransport) FTransport->OnMessage = nullptr;
    FTransport = &t;
    FTransport->OnMessage = [this](const std::string& text) {
        if (OnError) OnError(text);
    };
}

void TAnalyzer::SetDemoDevice(bool on) {
    FDemoOn = on;
    SelectTransport();
}

void TAnalyzer::UseDemoDeviceForThisRun() {
    // Only the first call saves the interface. A second call would otherwise save the demo device
    // as the user's own choice.
    if (!FStoredInterface) FStoredInterface = TInterface{Connection, FDemoOn};
    Connection = ConnectionUsb;
    SetDemoDevice(true);
}

// Latches CommFailed, after which register access, detection, start and stop return early until
// Connect clears it. Callers passing false leave State alone, and the next PollTick turns it into
// NotDetected and reports the change.
void TAnalyzer::Fail(const std::string& message, bool toNotDetected) {
    CommFailed = true;
    if (toNotDetected) State = NotDetected;
    if (OnError) OnError(message);
}

void TAnalyzer::StateChanged() {
    if (OnStateChange) OnStateChange(*this);
}

void TAnalyzer::Connect() {
    // Closes the transport that was opened last, which need not be the selected one if the
    // connection or demo choice has changed since.
    if (FOpenTransport) {
        try {
            FOpenTransport->Close();
        } catch (const std::exception&) {
            // A device that went away cannot be closed; that is no news to the user.
        }
    }
    CommFailed = false;
    SelectTransport();
    try {
        FTransport->Open();
    } catch (const std::exception& e) {
        Fail(e.what(), false);
    }
    // The timer starts even after a failed open. The ticks then touch no register, but they still
    // move State to NotDetected and tell the owner.
    PollTimerEnabled = true;
    OpenConnection = Connection;
    FOpenTransport = FTransport;
}

uint8_t TAnalyzer::ReadRegister(uint8_t r) {
    if (CommFailed) return 0;
    return FTransport->ReadRegister(r);
}

void TAnalyzer::WriteRegister(uint8_t r, uint8_t v) {
    if (CommFailed) return;
    FTransport->WriteRegister(r, v);
}

// Returns the version bits of the version register and sets SAMode from its major bits. After a
// failure both keep their last values, so callers must check CommFailed as well.
uint16_t TAnalyzer::Detect() {
    if (CommFailed) return FirmwareVersion;
    try {
        const uint8_t v = ReadRegister(Reg::Version);
        FirmwareVersion = v & Reg::VersionMask;
        SAMode = (v & Reg::MajorMask) == Reg::MajorSA;
    } catch (const std::exception& e) {
        Fail(e.what(), false);
    }
    return FirmwareVersion;
}

int32_t TAnalyzer::Divisor(int index) const {
    // Subversions 1 to 3 pick their own table and any other value, such as the default 100, picks
    // table 0. Index 5 gives 40 in table 1 but 20 in table 2, so a 100 MHz clock yields 2.5 or 5
    // MHz.
    const int table = Subversion >= 1 && Subversion <= 3 ? Subversion : 0;
    return DivisorTables[table][static_cast<std::size_t>(TimebaseEntry(index))];
}

void TAnalyzer::SetFrequency(double hz) {
    Frequency = hz;
    for (int i = 0; i < 32; ++i)
        SampleRates[i] = Frequency / Divisor(i);
}

void TAnalyzer::SetSubversion(uint16_t subversion) {
    // The rates depend on the table as well as the clock, so they are recomputed with the clock
    // unchanged.
    Subversion = subversion;
    SetFrequency(Frequency);
}

int32_t TAnalyzer::TriggerItem() const {
    return PreTriggerItems(Trigger.SizeCode);
}

uint32_t* TAnalyzer::SampleBuffer() {
    if (!FWords) FWords = TDataHold::NewItems();
    return FWords.get();
}

TCapturedWords TAnalyzer::Captured() const {
    TCapturedWords c;
    c.Words = FWords.get();
    // Gives the record access to the owning pointer itself. That is why FWords is mutable, and why
    // SampleBuffer allocates again once the words have been taken.
    c.Handover = &FWords;
    c.Count = SampleCount;
    c.RunLength = SAMode;
    // SA captures use the rate of entry 0 whatever timebase is set. Otherwise the index is capped
    // at 31, the last element of SampleRates.
    c.SampleRate = SAMode ? SampleRates[0] : SampleRates[std::min<int>(TimebaseIndex, 31)];
    c.TriggerItem = TriggerItem();
    c.Trigger = Trigger;
    return c;
}

std::string TAnalyzer::StateText() const {
    switch (State) {
    case Ready: {
        char buf[48];
        // Bits 4 to 6 are the major and bits 0 to 3 the minor number: 0x17 shows as 1.7.
        std::snprintf(buf, sizeof buf, "FW %d.%d(%s) Ready ...", (FirmwareVersion >> 4) & 7,
                      FirmwareVersion & 0x0F, SAMode ? "SA" : "TA");
        return buf;
    }
    case Running:
    case RunningFlagged:
        return "Capturing...";
    case ReadingBack:
        return "Reading...";
    default:
        return "HW Not Detected";
    }
}

uint32_t TAnalyzer::ReadPortValues() {
    if (CommFailed) return 0;
    try {
        return FTransport->ReadPortValues(ControlShadow & Reg::PortMask);
    } catch (const std::exception& e) {
        Fail(e.what(), false);
        return 0;
    }
}

void TAnalyzer::StartCapture() {
    if (State == NotDetected || CommFailed) return;
    TCaptureSetup setup;
    setup.Trigger = Trigger;
    setup.SAMode = SAMode;
    setup.Timebase = TimebaseIndex == ExternalClockIndex ? Reg::TbExternalClock : TimebaseIndex;
    // Added after the clock choice, so the edge setting applies to the external clock as well.
    if (FallingEdge) setup.Timebase |= Reg::TbFallingEdge;
    try {
        FTransport->StartCapture(setup, ControlShadow);
        State = Running;
    } catch (const std::exception& e) {
        Fail(e.what(), true);
    }
    StateChanged();
}

void TAnalyzer::StopCapture() {
    if (State == NotDetected || CommFailed) return;
    try {
        // State is not changed on success; the next PollTick derives it from the status register.
        ControlShadow |= Reg::CmdStop;
        WriteRegister(Reg::Control, ControlShadow);
    } catch (const std::exception& e) {
        const TAnalyzerState before = State;
        Fail(e.what(), true);
        // No later tick would see a change: the owner hears of it now, or it would show a capture for ever.
        if (State != before) StateChanged();
    }
}

void TAnalyzer::PollTick() {
    PreviousState = State;
    const uint16_t oldVersion = FirmwareVersion;
    // If this fails, the status read below returns 0 without touching the transport, so one fault
    // raises one error.
    Detect();
    uint8_t status = 0;
    try {
        status = ReadRegister(Reg::Status);
    } catch (const std::exception& e) {
        Fail(e.what(), true);
    }
    const bool versionChanged = FirmwareVersion != oldVersion;
    const int major = (FirmwareVersion >> 4) & 7;
    const bool valid = major != 0 && major != 7;
    bool readBack = false;
    if (State == NotDetected) {
        // A found device only becomes Ready in this tick; its status bits are first judged in the
        // next one.
        if (valid && !CommFailed) State = Ready;
    } else {
        // Done and triggered count only while the run bit is in the shadow, so status bits left
        // from an earlier capture start no read-back.
        const bool armed = (ControlShadow & Reg::CmdRun) != 0;
        if (!valid || CommFailed)
            State = NotDetected;
        else if (versionChanged)
            State = Ready;
        else if ((status & Reg::StIdle) || !(status & Reg::StAlive))
            State = Ready;
        else if ((status & Reg::StDone) && armed)
            State = ReadingBack;
        else if ((status & Reg::StTriggered) && armed)
            State = RunningFlagged;
        else if (armed)
            State = Running;
        // The owner is told before the transfer, since ReadBack runs to its end within this tick
        // and the state would otherwise never be seen.
        if (State == ReadingBack) {
            StateChanged();
            ReadBack();
            State = Ready;
            readBack = true;
        }
    }
    // After a read-back the owner must hear of Ready even when the tick began in Ready (a capture
    // that looked idle before its end was reported), or the record would never be taken over.
    if (State != PreviousState || versionChanged || readBack) StateChanged();
}

void TAnalyzer::Progress(int32_t done) {
    if (OnReadProgress) OnReadProgress(std::min(done, BufferWords), BufferWords);
}

void TAnalyzer::ReadBack() {
    // Clearing the run bit first keeps a later tick from reading the same capture again, even when
    // the transfer throws.
    ControlShadow = 0;
    try {
        SampleCount = FTransport->ReadBack(Trigger.SizeCode, SAMode, SampleBuffer(),
                                           [this](int32_t done) { Progress(done); });
    } catch (const std::exception& e) {
        Fail(e.what(), true);
        // Replaces the count of the previous capture, which would not describe a buffer whose
        // transfer broke off.
        SampleCount = 1;
    }
}
