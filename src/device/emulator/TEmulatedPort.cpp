// TEmulatedPort: EPP cycles and the PS/2-mode handshake decoded at the port addresses.
#include "TEmulatedPort.h"

#include "device/LptCycles.h"
#include "device/TDeviceError.h"

void TEmulatedPort::Open(uint16_t base) {
    if (OpenFailure) throw TDeviceError(OpenFailure);
    FBase = base;
    FModel.Opened();
}

bool TEmulatedPort::EppCycle() {
    ++FEppCycles;
    if (FTimeoutAt && FEppCycles == FTimeoutAt) {
        FTimeout = true;
        return false;
    }
    return true;
}

uint8_t TEmulatedPort::Read(uint16_t port) {
    ++PortAccesses;
    const int off = port - FBase;
    switch (off) {
    case Lpt::DataOffset:
        // Input: the device's lines, or floating.
        if (FControl & Lpt::CtlInput) return FDriving ? FDriven : Lpt::FloatingData;
        return FData;
    case Lpt::StatusOffset:
        return static_cast<uint8_t>(Lpt::StIdleLines | (FTimeout ? Lpt::StEppTimeout : 0));
    case Lpt::ControlOffset:
        return FControl;
    case Lpt::EppDataOffset:
        if (!EppMode()) return Lpt::FloatingData;
        if (!EppCycle()) return Lpt::FloatingData;
        return FModel.Read(FSelected);
    case Lpt::EcrOffset:
        return FEcr;
    default:
        return Lpt::FloatingData;
    }
}

void TEmulatedPort::Write(uint16_t port, uint8_t value) {
    ++PortAccesses;
    const int off = port - FBase;
    switch (off) {
    case Lpt::DataOffset:
        FData = value;
        break;
    case Lpt::StatusOffset:
        if (value & Lpt::StEppTimeout) FTimeout = false;
        break;
    case Lpt::ControlOffset:
        ControlWrite(value);
        break;
    case Lpt::EppAddressOffset:
        if (!EppMode() || !EppCycle()) break;
        FSelected = value;
        break;
    case Lpt::EppDataOffset:
        if (!EppMode() || !EppCycle()) break;
        FModel.Write(FSelected, value);
        break;
    case Lpt::EcrOffset:
        FEcr = value;
        break;
    default:
        break;
    }
}

void TEmulatedPort::ControlWrite(uint8_t value) {
    const uint8_t prev = FControl;
    const uint8_t before = FBeforeControl; // the step before prev: a strobe must begin from the write line
    const uint8_t earlier = FEarlierControl;
    FEarlierControl = before;
    FBeforeControl = prev;
    FControl = value;
    if (value & Lpt::CtlInit) FSelected = 0; // register 0 is selected again
    if (!Ps2Mode()) return;
    // The device misses one access after a read that was not finished properly.
    const auto take = [this] {
        if (!FUnfinishedRead) return true;
        FUnfinishedRead = false;
        return false;
    };
    using namespace Lpt;
    if (prev == Ps2ReadStrobe && FDriving && value != Ps2Listen) FUnfinishedRead = true;
    if (before == Ps2Write && prev == Ps2AddressStrobe && value == Ps2Write) {
        if (take()) FSelected = FData;
    } else if (earlier == Ps2Write && before == Ps2DataStrobe && prev == Ps2Write &&
               value == Ps2WriteRelease) {
        if (take()) FModel.Write(FSelected, FData);
    } else if (prev == Ps2Listen && value == Ps2ReadStrobe) {
        FDriven = take() ? FModel.Read(FSelected) : FloatingData;
        FDriving = true;
    }
    if (!(value & CtlDataStrobe) || !(value & CtlInput)) FDriving = false;
}
