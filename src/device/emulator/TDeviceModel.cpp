// TDeviceModel: register decoding, trigger search, memory fill and read-out of the emulated analyzer.
#include "TDeviceModel.h"

#include "TriggerSettings.h"

#include <algorithm>

namespace {
constexpr int32_t Mask = DeviceMemoryWords - 1;
const TCounterSource DefaultSource;
} // namespace

TDeviceModel::TDeviceModel(const TSignalSource* source)
    : FSource(source ? source : &DefaultSource), FMemory(new uint32_t[DeviceMemoryWords]()) {}

int32_t TDeviceModel::MarkAddress() const {
    return SkippedWords(FSizeCode) + MarkOffset;
}

int32_t TDeviceModel::RecordStart() const {
    const int32_t mark = MarkAddress();
    if (SAFirmware()) return mark + 1;
    return mark == 0 ? 0 : mark + 3;
}

int32_t TDeviceModel::TriggerItem() const {
    return PreTriggerItems(FSizeCode);
}

uint32_t TDeviceModel::Sample(int64_t t) const {
    return FSource->Word(std::max<int64_t>(t, 0));
}

uint8_t TDeviceModel::Read(uint8_t reg) {
    ++RegisterReads;
    if (Vanished) return 0xFF;
    switch (reg) {
    case Reg::Control: {
        if (FByte == 0) {
            if (FReadMode) {
                FLatched = FMemory[FReadAddress & Mask];
            } else {
                FLatched = Sample(FNow);
                FNow += 997; // live inputs move on between two port value reads
            }
        }
        const uint8_t b = static_cast<uint8_t>(FLatched >> (8 * FByte));
        if (++FByte == 4) {
            FByte = 0;
            if (FReadMode) ++FReadAddress;
        }
        return b;
    }
    case Reg::Version:
        return Firmware;
    case Reg::Status:
        return Status();
    default:
        return 0xFF; // write-only registers float
    }
}

uint8_t TDeviceModel::Status() {
    switch (FPhase) {
    case TPhase::Idle:
    case TPhase::Reset:
        return Reg::StIdle | Reg::StAlive;
    case TPhase::Running:
        ++FPolls;
        if (!FTriggered || FPolls <= RunPolls) return Reg::StAlive;
        if (FPolls == RunPolls + 1) return Reg::StAlive | Reg::StTriggered;
        Complete();
        [[fallthrough]];
    case TPhase::Done:
        return Reg::StDone | Reg::StAlive |
               (FOpened && FReadAddress == MarkAddress() ? Reg::StMark : uint8_t(0));
    }
    return 0;
}

void TDeviceModel::Write(uint8_t reg, uint8_t value) {
    ++RegisterWrites;
    if (Vanished) return;
    if (LogWrites) WriteLog.emplace_back(reg, value);
    if (reg >= Reg::Count) return;
    FRegs[reg] = value;
    if (reg == Reg::SizeCode && FPhase == TPhase::Done) {
        // The read-back opens with 0xFF (parallel port) or 0x1F (USB); anything else keeps it shut.
        FOpened = value == Reg::ReadBackLpt || value == Reg::ReadBackUsb;
        return;
    }
    if (reg != Reg::Control) return;
    FByte = 0;
    if (value == Reg::CmdReset) {
        FPhase = TPhase::Reset;
        FReadMode = false;
        FOpened = false;
        return;
    }
    if (value & Reg::CmdRun) {
        if (FPhase == TPhase::Reset && !(value & Reg::CmdStop))
            Run();
        else if (FPhase == TPhase::Running && (value & Reg::CmdStop))
            Complete();
        return;
    }
    if (FPhase == TPhase::Reset && value == 0) {
        FPhase = TPhase::Idle;
        return;
    }
    if (FPhase != TPhase::Done) return;
    if (value == Reg::CmdAdvance)
        ++FReadAddress;
    else if (value == Reg::CmdReadMode)
        FReadMode = true;
}

void TDeviceModel::Run() {
    FSizeCode = FRegs[Reg::SizeCode];
    FEvents = std::max<uint8_t>(1, FRegs[Reg::TrigEvents] & 0x0F);
    FLength = SAFirmware() ? static_cast<uint8_t>((FRegs[Reg::TrigLength] & 0x0F) + 1)
                           : std::max<uint8_t>(1, FRegs[Reg::TrigLength] & 0x0F);
    FValue = static_cast<uint16_t>(FRegs[Reg::ValueLo] | FRegs[Reg::ValueHi] << 8);
    FEdge = static_cast<uint16_t>(FRegs[Reg::EdgeLo] | FRegs[Reg::EdgeHi] << 8);
    FEnable = static_cast<uint16_t>(FRegs[Reg::EnableLo] | FRegs[Reg::EnableHi] << 8);
    FExternal = FRegs[Reg::External];
    FPhase = TPhase::Running;
    FPolls = 0;
    FReadAddress = 0;
    FReadMode = false;
    FOpened = false;

    // The engine starts once the memory before the trigger can be full.
    const int64_t start = RecordStart() + TriggerItem();
    FTriggered = false;
    FTriggerSample = start;
    int run = 0, events = 0;
    for (int64_t t = start; t < start + SearchSamples; ++t) {
        if (!Match(t)) {
            run = 0;
            continue;
        }
        if (++run == FLength && ++events == FEvents) {
            FTriggered = true;
            FTriggerSample = t;
            break;
        }
    }
}

bool TDeviceModel::Match(int64_t t) const {
    if (FExternal & Reg::ExtEnabled) return FSource->External(t) == ((FExternal & Reg::ExtHigh) != 0);
    const uint32_t w = Sample(t) & 0xFFFF, p = Sample(t - 1) & 0xFFFF;
    const uint32_t level = FEnable & ~FEdge, edge = FEnable & FEdge;
    const bool ok =
        ((w ^ FValue) & level) == 0 && ((w ^ FValue) & edge) == 0 && ((p ^ FValue) & edge) == edge;
    return (FExternal & Reg::ExtInvert) ? !ok : ok;
}

void TDeviceModel::Complete() {
    if (SAFirmware())
        FillSA(FTriggerSample);
    else
        FillTA(FTriggerSample);
    FPhase = TPhase::Done;
    FReadAddress = 0;
    FReadMode = false;
    FOpened = false;
}

void TDeviceModel::FillTA(int64_t trigger) {
    const int64_t first = trigger - (RecordStart() + TriggerItem());
    for (int32_t a = 0; a < DeviceMemoryWords; ++a)
        FMemory[a] = Sample(first + a);
}

void TDeviceModel::FillSA(int64_t trigger) {
    const int32_t at = RecordStart() + TriggerItem();
    // Backwards from the sample before the trigger; what lies before sample 0 reads as zero items.
    int64_t end = trigger - 1;
    int32_t pos = at - 1;
    for (; pos >= 0 && end >= 0; --pos) {
        const int64_t from = FSource->PreviousChange(end, 0xFFFF, std::max<int64_t>(end - 65536, -1)) + 1;
        FMemory[pos] = (FSource->Word(end) & 0xFFFF) | static_cast<uint32_t>(end - from) << 16;
        end = from - 1;
    }
    for (; pos >= 0; --pos)
        FMemory[pos] = 0;
    int64_t t = trigger;
    for (int32_t a = at; a < DeviceMemoryWords; ++a) {
        const int64_t next = FSource->NextChange(t, 0xFFFF, t + 65536);
        FMemory[a] = (FSource->Word(t) & 0xFFFF) | static_cast<uint32_t>(next - t - 1) << 16;
        t = next;
    }
}
