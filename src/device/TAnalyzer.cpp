// TAnalyzer: connection, detection, capture start and stop, the poll state machine and both read-backs.
#include "TAnalyzer.h"

#include "TDemoDevice.h"
#include "TDeviceError.h"
#include "uINIfile.h"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace {
constexpr int32_t DivisorTables[4][19] = {
    {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000, 100000, 200000, 500000,
     1000000},
    {1, 2, 4, 8, 16, 40, 80, 160, 400, 800, 1600, 4000, 8000, 16000, 40000, 80000, 160000, 400000, 800000},
    {1, 1, 2, 4, 8, 20, 40, 80, 200, 400, 800, 2000, 4000, 8000, 20000, 40000, 80000, 200000, 400000},
    {1, 1, 1, 2, 4, 10, 20, 40, 100, 200, 400, 1000, 2000, 4000, 10000, 20000, 40000, 100000, 200000},
};
constexpr int32_t LastWord = DeviceMemoryWords - 1; // a read-back keeps at most this many words
constexpr int32_t UsbSkipBatch = 4096;
constexpr int32_t UsbReadBatch = 1536;
constexpr int32_t ProgressStep = 16384;

bool SkipsBeforeSearch(uint8_t sizeCode) {
    return sizeCode >= 16 && sizeCode <= 30;
}
} // namespace

TAnalyzer::TAnalyzer() : SampleBuffer(new uint32_t[BufferWords]()), FBuffer(SampleBuffer) {
    FallingEdge = Settings().ReadBool("HW", "FALLING_EDGE", false);
    const int32_t connection = Settings().ReadInteger("HW", "CONNECTION", 0);
    Connection = connection == 0 ? ConnectionLpt : ConnectionUsb;
    Subversion = static_cast<uint16_t>(Settings().ReadInteger("HW", "SUBVERSION", 100));
    SetFrequency(Settings().ReadFloat("HW", "FREQUENCY", 100000000.0));
    FLpt.OnMessage = [this](const std::string& text) {
        if (OnError) OnError(text);
    };
    SetDemoDevice(connection == ConnectionKeyDemo || Settings().ReadBool("HW", "DEMO_DEVICE", false));
}

int32_t TAnalyzer::ConnectionKey(uint8_t connection, bool demo) {
    if (connection == ConnectionLpt) return 0;
    return demo ? ConnectionKeyDemo : 1;
}

TAnalyzer::~TAnalyzer() {
    PollTimerEnabled = false;
    Settings().WriteBool("HW", "FALLING_EDGE", FallingEdge);
    Settings().WriteInteger("HW", "CONNECTION", ConnectionKey(Connection, FDemoOn));
    Settings().WriteInteger("HW", "SUBVERSION", Subversion);
    Settings().WriteFloat("HW", "FREQUENCY", Frequency);
    Settings().WriteBool("HW", "DEMO_DEVICE", DemoFlagKey(Connection, FDemoOn));
    // The transports must not keep pointers into the demo device past this point.
    FLpt.SetBackEnds(nullptr, nullptr);
    FUsb.SetApi(nullptr);
}

TDemoDevice& TAnalyzer::Demo() {
    if (!FDemo) FDemo = std::make_unique<TDemoDevice>();
    return *FDemo;
}

void TAnalyzer::SetDemoDevice(bool on) {
    if (on != FDemoOn && FUsb.DeviceOpen) {
        // The open handle belongs to the back end being replaced: close it there.
        try {
            FUsb.CloseUsb();
        } catch (const std::exception&) {
        }
    }
    FDemoOn = on;
    if (on) {
        FLpt.SetBackEnds(&Demo().Port, &Demo().Port);
        FUsb.SetApi(&Demo().Ftdi);
    } else {
        FLpt.SetBackEnds(nullptr, nullptr);
        FUsb.SetApi(nullptr);
    }
}

void TAnalyzer::Fail(const std::string& message, bool toNotDetected) {
    CommFailed = true;
    if (toNotDetected) State = NotDetected;
    if (OnError) OnError(message);
}

void TAnalyzer::StateChanged() {
    if (OnStateChange) OnStateChange(*this);
}

void TAnalyzer::Connect() {
    if (OpenConnection == ConnectionUsb) {
        try {
            FUsb.CloseUsb();
        } catch (const std::exception&) {
            // A device that went away cannot be closed; that is no news to the user.
        }
    }
    CommFailed = false;
    try {
        if (Connection == ConnectionLpt)
            FLpt.OpenPort();
        else
            FUsb.OpenUsb();
    } catch (const std::exception& e) {
        Fail(e.what(), false);
    }
    PollTimerEnabled = true;
    OpenConnection = Connection;
}

uint8_t TAnalyzer::ReadRegister(uint8_t r) {
    if (CommFailed) return 0;
    if (Connection == ConnectionLpt) return FLpt.ReadRegister(r);
    FUsb.ReadRegister(r, true);
    return FUsb.RxBuffer[0];
}

void TAnalyzer::WriteRegister(uint8_t r, uint8_t v) {
    if (CommFailed) return;
    if (Connection == ConnectionLpt)
        FLpt.WriteRegister(r, v);
    else
        FUsb.WriteRegister(r, v, true);
}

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
    const int table = Subversion >= 1 && Subversion <= 3 ? Subversion : 0;
    return DivisorTables[table][index >= 0 && index <= 18 ? index : 1];
}

void TAnalyzer::SetFrequency(double hz) {
    Frequency = hz;
    for (int i = 0; i < 32; ++i)
        SampleRates[i] = Frequency / Divisor(i);
}

void TAnalyzer::SetSubversion(uint16_t subversion) {
    Subversion = subversion;
    SetFrequency(Frequency);
}

int32_t TAnalyzer::TriggerItem() const {
    return SizeCode <= 14 ? 8192 * (SizeCode + 1) : 0;
}

void TAnalyzer::SetTriggerSettings(const TriggerSettings& t) {
    TriggerEvents = t.TriggerEvents;
    TriggerLength = t.TriggerLength;
    EnableMask = t.EnableMask;
    ValueMask = t.ValueMask;
    EdgeMask = t.EdgeMask;
    SizeCode = t.SizeCode;
    InvertInternal = t.InvertInternal;
    ExternalEnabled = t.ExternalEnabled;
    ExternalHigh = t.ExternalHigh;
}

std::string TAnalyzer::StateText() const {
    switch (State) {
    case Ready: {
        char buf[48];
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
        const uint8_t command = ControlShadow & Reg::PortMask;
        if (Connection == ConnectionLpt) {
            WriteRegister(Reg::Control, command);
            uint32_t w = 0;
            for (int i = 0; i < 4; ++i)
                w |= static_cast<uint32_t>(ReadRegister(Reg::Control)) << (8 * i);
            return w;
        }
        FUsb.WriteRegister(Reg::Control, command, false);
        for (int i = 0; i < 3; ++i)
            FUsb.ReadRegister(Reg::Control, false);
        FUsb.ReadRegister(Reg::Control, true);
        const uint8_t* b = FUsb.RxBuffer;
        return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
    } catch (const std::exception& e) {
        Fail(e.what(), false);
        return 0;
    }
}

void TAnalyzer::StartCapture() {
    if (State == NotDetected || CommFailed) return;
    try {
        WriteRegister(Reg::Control, Reg::CmdReset);
        WriteRegister(Reg::TrigEvents, TriggerEvents);
        WriteRegister(Reg::SizeCode, SizeCode);
        WriteRegister(Reg::ValueLo, ValueMask & 0xFF);
        WriteRegister(Reg::ValueHi, (ValueMask >> 8) & 0xFF);
        const uint32_t edges = EdgeMask & EnableMask;
        WriteRegister(Reg::EdgeLo, edges & 0xFF);
        WriteRegister(Reg::EdgeHi, (edges >> 8) & 0xFF);
        WriteRegister(Reg::EnableLo, EnableMask & 0xFF);
        WriteRegister(Reg::EnableHi, (EnableMask >> 8) & 0xFF);
        uint8_t f = 0;
        if (ExternalHigh != 0) f |= Reg::ExtHigh;
        if (ExternalEnabled) f |= Reg::ExtEnabled;
        if (InvertInternal) f |= Reg::ExtInvert;
        WriteRegister(Reg::External, f);
        if (SAMode) {
            WriteRegister(Reg::TrigLength, static_cast<uint8_t>(TriggerLength - 1));
        } else {
            WriteRegister(Reg::TrigLength, TriggerLength);
            uint8_t t = TimebaseIndex == ExternalClockIndex ? Reg::TbExternalClock : TimebaseIndex;
            if (FallingEdge) t |= Reg::TbFallingEdge;
            WriteRegister(Reg::Timebase, t);
        }
        ControlShadow = Reg::CmdRun;
        WriteRegister(Reg::Control, Reg::CmdRun);
        State = Running;
    } catch (const std::exception& e) {
        Fail(e.what(), true);
    }
    StateChanged();
}

void TAnalyzer::StopCapture() {
    if (State == NotDetected || CommFailed) return;
    try {
        ControlShadow |= Reg::CmdStop;
        WriteRegister(Reg::Control, ControlShadow);
    } catch (const std::exception& e) {
        Fail(e.what(), true);
    }
}

void TAnalyzer::PollTick() {
    PreviousState = State;
    const uint16_t oldVersion = FirmwareVersion;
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
        if (valid && !CommFailed) State = Ready;
    } else {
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
    try {
        if (Connection == ConnectionLpt)
            ReadBackLpt();
        else
            ReadBackUsb();
    } catch (const std::exception& e) {
        Fail(e.what(), true);
        SampleCount = 1;
    }
}

int32_t TAnalyzer::StepPastMark(int32_t k) {
    // After the read-back mark: one advance in SA mode; three in TA mode, none when no word
    // came before the mark.
    if (SAMode) {
        WriteRegister(Reg::Control, Reg::CmdAdvance);
        return k + 1;
    }
    if (k == 0) return k;
    for (int i = 0; i < 3; ++i)
        WriteRegister(Reg::Control, Reg::CmdAdvance);
    return k + 3;
}

void TAnalyzer::ReadBackLpt() {
    ControlShadow = 0;
    int32_t k = 0;
    if (SkipsBeforeSearch(SizeCode)) {
        // One word fewer than over USB: the parallel port's search looks at the word it stands on.
        const int32_t skip = (31 - SizeCode) * 8192 - 8;
        for (int32_t i = 0; i < skip; ++i, ++k)
            WriteRegister(Reg::Control, Reg::CmdAdvance);
    }
    WriteRegister(Reg::SizeCode, Reg::ReadBackLpt);
    uint8_t s = ReadRegister(Reg::Status);
    while (!(s & Reg::StMark) && k <= DeviceMemoryWords) {
        ++k;
        WriteRegister(Reg::Control, Reg::CmdAdvance);
        s = ReadRegister(Reg::Status);
        if (k % ProgressStep == 0) Progress(k);
    }
    k = StepPastMark(k);
    if (k > LastWord) {
        SampleCount = 1;
        return;
    }
    WriteRegister(Reg::Control, Reg::CmdReadMode);
    for (int32_t j = 0; j <= LastWord - k; ++j) {
        uint32_t w = 0;
        for (int i = 0; i < 4; ++i)
            w |= static_cast<uint32_t>(ReadRegister(Reg::Control)) << (8 * i);
        SampleBuffer[j] = w;
        if (j % ProgressStep == 0) Progress(k + j);
    }
    SampleCount = LastWord - k; // the last word read is not part of the record
    WriteRegister(Reg::Control, Reg::CmdReset);
    WriteRegister(Reg::Control, 0);
    Progress(BufferWords);
}

void TAnalyzer::ReadBackUsb() {
    ControlShadow = 0;
    int32_t k = 0;
    int drop = SAMode ? 2 : 4;
    bool seen = false;
    int32_t stored = 0;
    if (SkipsBeforeSearch(SizeCode)) {
        const int32_t total = (31 - SizeCode) * 8192 - 7;
        for (int32_t sent = 0; sent < total;) {
            const int32_t batch = std::min(UsbSkipBatch, total - sent);
            for (int32_t i = 0; i < batch; ++i)
                FUsb.WriteRegister(Reg::Control, Reg::CmdAdvance, i == batch - 1);
            sent += batch;
            k += batch;
        }
    }
    WriteRegister(Reg::SizeCode, Reg::ReadBackUsb);
    const uint8_t s = ReadRegister(Reg::Status);
    if (s & Reg::StMark) {
        drop = 0;
        k = StepPastMark(k);
    }
    WriteRegister(Reg::Control, Reg::CmdReadMode);
    while (k < LastWord) {
        // Until the mark has been passed each word's status travels with it.
        const int32_t w = drop > 0 ? 5 : 4;
        const int32_t n = std::min(UsbReadBatch, LastWord - k);
        int32_t c = 0;
        for (int32_t m = 0; m < n; ++m) {
            const bool last = m == n - 1;
            for (int i = 0; i < 3; ++i)
                FUsb.ReadRegister(Reg::Control, false);
            if (w == 5) {
                FUsb.ReadRegister(Reg::Control, false);
                c = FUsb.ReadRegister(Reg::Status, last);
            } else {
                c = FUsb.ReadRegister(Reg::Control, last);
            }
        }
        if (c != w * n) {
            // A short batch ends the read-back with what it kept; the device is left as it is.
            SampleCount = stored ? stored : 1;
            return;
        }
        for (int32_t m = 0; m < n; ++m) {
            ++k;
            const uint8_t* b = FUsb.RxBuffer + m * w;
            if (drop > 0 && (seen || (b[4] & Reg::StMark))) {
                --drop;
                seen = true;
            } else if (drop == 0) {
                SampleBuffer[stored++] = b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
            }
        }
        Progress(k);
    }
    SampleCount = stored ? stored : 1;
    WriteRegister(Reg::Control, Reg::CmdReset);
    WriteRegister(Reg::Control, 0);
    Progress(BufferWords);
}
