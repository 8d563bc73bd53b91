// TEmulatedPort: EPP cycles and the PS/2-mode handshake decoded at the port addresses.
#include "TEmulatedPort.h"

#include "TDeviceError.h"

void TEmulatedPort::Open(uint16_t base) {
    if (OpenFailure) throw TDeviceError(OpenFailure);
    FBase = base;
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
    case 0:
        if (FControl & 0x20) return FDriving ? FDriven : 0xFF; // input: the device's lines, or floating
        return FData;
    case 1:
        return static_cast<uint8_t>(0x78 | (FTimeout ? 1 : 0));
    case 2:
        return FControl;
    case 4:
        if (!EppMode()) return 0xFF;
        if (!EppCycle()) return 0xFF;
        return FModel.Read(FSelected);
    case 0x402:
        return FEcr;
    default:
        return 0xFF;
    }
}

void TEmulatedPort::Write(uint16_t port, uint8_t value) {
    ++PortAccesses;
    const int off = port - FBase;
    switch (off) {
    case 0:
        FData = value;
        break;
    case 1:
        if (value & 1) FTimeout = false;
        break;
    case 2:
        ControlWrite(value);
        break;
    case 3:
        if (!EppMode() || !EppCycle()) break;
        FSelected = value;
        break;
    case 4:
        if (!EppMode() || !EppCycle()) break;
        FModel.Write(FSelected, value);
        break;
    case 0x402:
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
    if (value & 0x04) FSelected = 0; // the init line: register 0 is selected again
    if (!Ps2Mode()) return;
    // The device misses one access after a read that was not finished properly.
    const auto take = [this] {
        if (!FUnfinishedRead) return true;
        FUnfinishedRead = false;
        return false;
    };
    if (prev == 0x22 && FDriving && value != 0x20) FUnfinishedRead = true;
    if (before == 0x01 && prev == 0x09 && value == 0x01) {
        if (take()) FSelected = FData;
    } else if (earlier == 0x01 && before == 0x03 && prev == 0x01 && value == 0x21) {
        if (take()) FModel.Write(FSelected, FData);
    } else if (prev == 0x20 && value == 0x22) {
        FDriven = take() ? FModel.Read(FSelected) : 0xFF;
        FDriving = true;
    }
    if (!(value & 0x02) || !(value & 0x20)) FDriving = false;
}
