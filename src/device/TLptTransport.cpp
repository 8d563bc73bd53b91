// TLptTransport: EPP and PS/2-mode register cycles, the two access paths, the direct-access fallback and
// the parallel port's read-back.
#include "TLptTransport.h"

#include "LptCycles.h"
#include "TDeviceError.h"
#include "core/uINIfile.h"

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
    if (!FSettle) return;
    // A handful of turns that the optimiser may not remove: the port needs a moment between steps.
    volatile int sink = 0;
    for (int i = 0; i < 11; ++i)
        sink = i;
    (void)sink;
}

void TLptTransport::ControlWrite(uint8_t value) {
    PortWrite(ControlPort, value);
    ShortDelay();
}

void TLptTransport::DataWrite(uint8_t value) {
    PortWrite(DataPort, value);
    ShortDelay();
}

uint8_t TLptTransport::ReadRegister(uint8_t r) {
    if (EppMode) {
        if (r != CurrentAddress) PortWrite(EppAddressPort, r);
        const uint8_t value = PortRead(EppDataPort);
        // The time-out flag is only looked at once, after the data cycle.
        if (PortRead(StatusPort) & Lpt::StEppTimeout) throw TDeviceError(TimeoutText);
        CurrentAddress = r;
        return value;
    }
    if (r != CurrentAddress) {
        ControlWrite(Lpt::Ps2Idle);
        ControlWrite(Lpt::Ps2Write);
        DataWrite(r);
        ControlWrite(Lpt::Ps2AddressStrobe);
        ControlWrite(Lpt::Ps2Write);
    }
    ControlWrite(Lpt::Ps2Listen);
    ControlWrite(Lpt::Ps2ReadStrobe);
    const uint8_t value = PortRead(DataPort);
    ShortDelay();
    ControlWrite(Lpt::Ps2Listen);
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
    for (int32_t j = 0; j <= LastWord - k; ++j) {
        buffer[j] = ReadWord();
        if (j % ProgressStep == 0) progress(k + j);
    }
    EndReadBack();
    progress(DeviceMemoryWords);
    return LastWord - k; // the last word read is not part of the record
}
