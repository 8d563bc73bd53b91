// TLptTransport: EPP and PS/2-mode register cycles, the two access paths, the direct-access fallback and
// the parallel port's read-back.
#include "TLptTransport.h"

#include "LptCycles.h"
#include "TDeviceError.h"
#include "core/uINIfile.h"

#include <algorithm>
#include <cstdio>

namespace {
// The parallel port keys, read at creation and written back at destruction.
constexpr const char* Section = "HW";
constexpr const char* KeyEppMode = "EPP_MODE";
constexpr const char* KeyDirectIo = "DIRECTIO";
constexpr const char* KeyLptPort = "LPT_PORT";
} // namespace

TLptTransport::TLptTransport() {
    EppMode = Settings().ReadBool(Section, KeyEppMode, false);
    DirectIO = Settings().ReadBool(Section, KeyDirectIo, false);
    BaseAddress = static_cast<uint16_t>(Settings().ReadInteger(Section, KeyLptPort, DefaultBase));
    DriverForced = false;
}

TLptTransport::~TLptTransport() {
    Settings().WriteBool(Section, KeyEppMode, EppMode);
    Settings().WriteBool(Section, KeyDirectIo, DirectIO && !DriverForced);
    Settings().WriteInteger(Section, KeyLptPort, BaseAddress);
}

void TLptTransport::SetBackEnds(TPortIo* driver, TPortIo* direct) {
    FDriver = driver;
    FDirect = direct;
    FSettle = (driver && driver->NeedsSettling()) || (direct && direct->NeedsSettling());
}

void TLptTransport::Open() {
    CurrentAddress = 0;
    if (BaseAddress > Lpt::MaxBase) {
        // The extended control register would wrap round to a port of some other device.
        char text[96];
        std::snprintf(text, sizeof text, "Parallel port 0x%X: its registers do not fit below 0x10000.",
                      BaseAddress);
        throw TDeviceError(text);
    }
    FSetup = FDriver;
    try {
        FDriver->Open(BaseAddress);
    } catch (const TDeviceError& missing) {
        // Direct access needs no kernel driver: without one, the set-up goes through the direct path too.
        if (!DirectIO) throw;
        try {
            FDirect->Open(BaseAddress);
        } catch (const TPrivilegedInstruction&) {
            throw TDeviceError(missing.what()); // neither path: the driver's reason is the one to show
        }
        FSetup = FDirect;
    }
    InitPort(BaseAddress);
}

void TLptTransport::InitPort(uint16_t base) {
    DataPort = static_cast<uint16_t>(base + Lpt::DataOffset);
    StatusPort = static_cast<uint16_t>(base + Lpt::StatusOffset);
    ControlPort = static_cast<uint16_t>(base + Lpt::ControlOffset);
    EppAddressPort = static_cast<uint16_t>(base + Lpt::EppAddressOffset);
    EppDataPort = static_cast<uint16_t>(base + Lpt::EppDataOffset);
    EcrPort = static_cast<uint16_t>(base + Lpt::EcrOffset);
    DriverForced = false;
    // Set-up goes through the driver, whatever the access path of the cycles.
    const uint8_t ecr = EppMode ? Lpt::EcrEpp : Lpt::EcrPs2;
    FSetup->Write(EcrPort, ecr);
    if (DirectIO && FSetup != FDirect) {
        // The driver only changes its own idea of the mode: the chip's own register is written directly.
        // A refusal is left to the first register access, which reports it once.
        try {
            FDirect->Write(EcrPort, ecr);
        } catch (const TPrivilegedInstruction&) {
        }
    }
    FSetup->Write(DataPort, Lpt::FloatingData);
    FSetup->Write(StatusPort, Lpt::StClearAll);
    FSetup->Write(ControlPort, Lpt::Ps2Idle);
    for (int i = 0; i < Lpt::InitPulses; ++i) {
        FSetup->Write(ControlPort, Lpt::CtlInit);
        ShortDelay();
        FSetup->Write(ControlPort, Lpt::Ps2Idle);
        ShortDelay();
    }
}

uint8_t TLptTransport::PortRead(uint16_t port) {
    if (DirectIO && !DriverForced) {
        try {
            return FDirect->Read(port);
        } catch (const TPrivilegedInstruction& refused) {
            Refused(refused);
        }
    }
    return FDriver->Read(port);
}

void TLptTransport::PortWrite(uint16_t port, uint8_t value) {
    if (DirectIO && !DriverForced) {
        try {
            FDirect->Write(port, value);
            return;
        } catch (const TPrivilegedInstruction& refused) {
            Refused(refused);
        }
    }
    FDriver->Write(port, value);
}

void TLptTransport::Refused(const TPrivilegedInstruction& why) {
    DriverForced = true;
    // The box text stays; the reason follows on a line of its own.
    const std::string reason = why.what();
    Message(reason.empty() ? std::string(PrivilegedText) : PrivilegedText + std::string("\n") + reason);
}

void TLptTransport::ShortDelay() const {
    if (FSettle) TPortIo::Settle();
}

void TLptTransport::ControlWrite(uint8_t value) {
    PortWrite(ControlPort, value);
    ShortDelay();
}

void TLptTransport::DataWrite(uint8_t value) {
    PortWrite(DataPort, value);
    ShortDelay();
}

bool TLptTransport::RunSteps(std::span<const TPortStep> pattern, std::size_t times, uint8_t* reads,
                             std::size_t& done) {
    if (DirectIO && !DriverForced) {
        try {
            return FDirect->Run(pattern, times, reads, done);
        } catch (const TPrivilegedInstruction& refused) {
            Refused(refused); // the refused step was not made: the driver goes on from it
        }
    }
    return FDriver->Run(pattern, times, reads, done);
}

std::span<const TPortStep> TLptTransport::ReadCycle() {
    if (EppMode) {
        // The time-out flag is only looked at once, after the data cycle.
        FCycle[0] = {EppDataPort, TPortStep::Read, 0, false};
        FCycle[1] = {StatusPort, TPortStep::Check, Lpt::StEppTimeout, false};
        return std::span(FCycle).first(2);
    }
    FCycle[0] = {ControlPort, TPortStep::Write, Lpt::Ps2Listen, FSettle};
    FCycle[1] = {ControlPort, TPortStep::Write, Lpt::Ps2ReadStrobe, FSettle};
    FCycle[2] = {DataPort, TPortStep::Read, 0, FSettle};
    FCycle[3] = {ControlPort, TPortStep::Write, Lpt::Ps2Listen, FSettle};
    return FCycle;
}

void TLptTransport::ReadSelected(uint8_t* bytes, std::size_t count, std::size_t& read) {
    const std::span<const TPortStep> cycle = ReadCycle();
    std::size_t steps = 0;
    bool timedOut = false;
    try {
        timedOut = RunSteps(cycle, count, bytes, steps);
    } catch (...) {
        read = steps / cycle.size();
        throw;
    }
    // A timed-out cycle counts as not done.
    read = (timedOut ? steps - 1 : steps) / cycle.size();
    if (timedOut) throw TDeviceError(TimeoutText);
}

uint8_t TLptTransport::ReadRegister(uint8_t r) {
    if (r != CurrentAddress && EppMode) PortWrite(EppAddressPort, r);
    if (r != CurrentAddress && !EppMode) {
        ControlWrite(Lpt::Ps2Idle);
        ControlWrite(Lpt::Ps2Write);
        DataWrite(r);
        ControlWrite(Lpt::Ps2AddressStrobe);
        ControlWrite(Lpt::Ps2Write);
    }
    uint8_t value = 0;
    std::size_t read = 0;
    ReadSelected(&value, 1, read);
    CurrentAddress = r;
    return value;
}

void TLptTransport::WriteRegister(uint8_t r, uint8_t v) {
    if (EppMode) {
        if (r != CurrentAddress) PortWrite(EppAddressPort, r);
        PortWrite(EppDataPort, v);
        if (PortRead(StatusPort) & Lpt::StEppTimeout) throw TDeviceError(TimeoutText);
        CurrentAddress = r;
        return;
    }
    ControlWrite(Lpt::Ps2Idle);
    ControlWrite(Lpt::Ps2Write);
    if (r != CurrentAddress) {
        DataWrite(r);
        ControlWrite(Lpt::Ps2AddressStrobe);
        ControlWrite(Lpt::Ps2Write);
    }
    DataWrite(v);
    ControlWrite(Lpt::Ps2DataStrobe);
    ControlWrite(Lpt::Ps2Write);
    ControlWrite(Lpt::Ps2WriteRelease);
    CurrentAddress = r;
}

uint32_t TLptTransport::ReadWord() {
    uint32_t w = 0;
    for (int i = 0; i < 4; ++i)
        w |= static_cast<uint32_t>(ReadRegister(Reg::Control)) << (8 * i);
    return w;
}

uint32_t TLptTransport::ReadPortValues(uint8_t command) {
    WriteRegister(Reg::Control, command);
    return ReadWord();
}

int32_t TLptTransport::ReadBack(uint8_t sizeCode, bool saMode, uint32_t* buffer, const TProgress& progress) {
    int32_t k = 0;
    if (SkippedWords(sizeCode) > 0) {
        // One word fewer than over USB: the parallel port's search looks at the word it stands on.
        const int32_t skip = SkippedWords(sizeCode) - 8;
        for (int32_t i = 0; i < skip; ++i, ++k)
            WriteRegister(Reg::Control, Reg::CmdAdvance);
    }
    WriteRegister(Reg::SizeCode, Reg::ReadBackLpt);
    uint8_t s = ReadRegister(Reg::Status);
    while (!(s & Reg::StMark) && k <= DeviceMemoryWords) {
        ++k;
        WriteRegister(Reg::Control, Reg::CmdAdvance);
        s = ReadRegister(Reg::Status);
        if (k % ProgressStep == 0) progress(k);
    }
    k = StepPastMark(k, saMode);
    if (k > LastWord) return 1;
    WriteRegister(Reg::Control, Reg::CmdReadMode);
    // Register 0 stays selected: the words come as runs of read cycles, four bytes each.
    const int32_t words = LastWord - k + 1;
    for (int32_t j = 0; j < words; j += WordBatch) {
        const int32_t n = std::min(WordBatch, words - j);
        // The words that came whole are kept, even when the run fails after them.
        const auto keep = [&](std::size_t bytes) {
            const int32_t whole = static_cast<int32_t>(bytes / 4);
            for (int32_t m = 0; m < whole; ++m)
                buffer[j + m] = WordAt(FBytes + 4 * m);
            if (whole > 0 && j % ProgressStep == 0) progress(k + j);
        };
        std::size_t read = 0;
        try {
            ReadSelected(FBytes, 4 * static_cast<std::size_t>(n), read);
        } catch (...) {
            keep(read);
            throw;
        }
        keep(read);
    }
    EndReadBack();
    progress(DeviceMemoryWords);
    return LastWord - k; // the last word read is not part of the record
}
