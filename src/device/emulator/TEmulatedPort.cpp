// TEmulatedPort: EPP cycles and the PS/2-mode handshake decoded at the port addresses.
#include "TEmulatedPort.h"

#include "device/LptCycles.h"
#include "device/TDeviceError.h"

#include <algorithm>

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

TEmulatedPort::TCycle TEmulatedPort::ReadCycleOf(std::span<const TPortStep> pattern) const {
    const auto is = [&](std::size_t i, int off, TPortStep::TKind kind) {
        return pattern[i].Port == FBase + off && pattern[i].Kind == kind;
    };
    using namespace Lpt;
    if (pattern.size() == 2 && is(0, EppDataOffset, TPortStep::Read) &&
        is(1, StatusOffset, TPortStep::Check) && (pattern[1].Value & StIdleLines) == 0)
        return TCycle::Epp;
    if (pattern.size() == 4 && is(0, ControlOffset, TPortStep::Write) && pattern[0].Value == Ps2Listen &&
        is(1, ControlOffset, TPortStep::Write) && pattern[1].Value == Ps2ReadStrobe &&
        is(2, DataOffset, TPortStep::Read) && is(3, ControlOffset, TPortStep::Write) &&
        pattern[3].Value == Ps2Listen)
        return TCycle::Ps2;
    return TCycle::Other;
}

std::size_t TEmulatedPort::Uneventful(TCycle cycle, std::size_t most) const {
    if (cycle == TCycle::Epp) {
        // Each cycle reads the selected register and finds the flag clear, up to an injected time-out.
        if (!EppMode() || FTimeout) return 0;
        if (FTimeoutAt > FEppCycles) return std::min<std::size_t>(most, FTimeoutAt - FEppCycles - 1);
        return most;
    }
    // From the lines listening, with no read left unfinished, the cycle reads the selected register and
    // ends listening again; the steps before the strobe commit nothing.
    if (!Ps2Mode() || FControl != Lpt::Ps2Listen || FUnfinishedRead) return 0;
    return most;
}

bool TEmulatedPort::Run(std::span<const TPortStep> pattern, std::size_t times, uint8_t* reads,
                        std::size_t& done) {
    const TCycle cycle = ReadCycleOf(pattern);
    if (cycle == TCycle::Other) return TPortIo::Run(pattern, times, reads, done);
    const std::size_t n = pattern.size();
    while (done < n * times) {
        const std::size_t at = done / n;
        const std::size_t m = done % n == 0 ? Uneventful(cycle, times - at) : 0;
        if (m == 0) {
            // This cycle (or the rest of it) step by step.
            if (TPortIo::Run(pattern, at + 1, reads, done)) return true;
            continue;
        }
        FModel.ReadRepeated(FSelected, reads + at, m);
        PortAccesses += static_cast<int64_t>(m * n);
        if (cycle == TCycle::Epp) {
            FEppCycles += static_cast<int64_t>(m);
        } else {
            // Where the last cycle's steps leave the lines.
            FEarlierControl = Lpt::Ps2Listen;
            FBeforeControl = Lpt::Ps2ReadStrobe;
            FDriven = reads[at + m - 1];
            FDriving = false;
        }
        done += m * n;
    }
    return false;
}
