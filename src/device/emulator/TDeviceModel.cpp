// TDeviceModel: register decoding, sample clock and emulated time, trigger search, memory fill and
// read-out of the emulated analyzer.
#include "TDeviceModel.h"

#include "core/TriggerSettings.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace {
constexpr int32_t Mask = DeviceMemoryWords - 1;
const TCounterSource DefaultSource;
// The device's own timebase table (its 100 MHz subversion), codes 0..18.
constexpr int32_t TimebaseDivisors[19] = {1,     2,      5,      10,     20,     50,    100,
                                          200,   500,    1000,   2000,   5000,   10000, 20000,
                                          50000, 100000, 200000, 500000, 1000000};

int64_t SteadyNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

TDeviceModel::TDeviceModel(const TSignalSource* source)
    : HostNanos(SteadyNanos), FSource(source ? source : &DefaultSource), FMemory(TDataHold::NewItems()) {}

int32_t TDeviceModel::MarkAt(int32_t bias) const {
    const int32_t skipped = SkippedWords(FSizeCode);
    return (skipped > 0 ? skipped - 8 : MarkOffset) + bias;
}

int32_t TDeviceModel::RecordStartAt(int32_t bias) const {
    const int32_t mark = MarkAt(0);
    if (SAFirmware()) return mark + 1 + bias;
    return (mark == 0 ? 0 : mark + 3) + bias;
}

int32_t TDeviceModel::MarkAddress() const {
    return MarkAt(FBias);
}

int32_t TDeviceModel::RecordStart() const {
    return RecordStartAt(FBias);
}

int32_t TDeviceModel::TriggerItem() const {
    return PreTriggerItems(FSizeCode);
}

int64_t TDeviceModel::SourceStep(int64_t n) const {
    const int64_t ps = std::max<int64_t>(n, 0) * FPeriodPs + FPhasePs;
    return ps / FSource->TickPs();
}

uint32_t TDeviceModel::Sample(int64_t n) const {
    return FSource->Word(SourceStep(n));
}

int64_t TDeviceModel::EmulatedPs() const {
    if (FPhase != TPhase::Running) return FNowPs;
    if (Instant) return FNowPs;
    return (HostNanos() - FRunNanos) * 1000;
}

inline uint8_t TDeviceModel::DataByte() {
    if (FByte == 0) {
        if (FReadMode) {
            FLatched = FMemory[(FReadAddress - FBias) & Mask];
        } else {
            FLatched = FSource->Word(FNow);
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

uint8_t TDeviceModel::Read(uint8_t reg) {
    ++RegisterReads;
    if (Vanished) return 0xFF;
    switch (reg) {
    case Reg::Control:
        return DataByte();
    case Reg::Version:
        return Firmware;
    case Reg::Status:
        return Status();
    default:
        return 0xFF; // write-only registers float
    }
}

void TDeviceModel::ReadRepeated(uint8_t reg, uint8_t* out, std::size_t count) {
    if (reg != Reg::Control || Vanished) {
        for (std::size_t i = 0; i < count; ++i)
            out[i] = Read(reg);
        return;
    }
    // A read-back's bytes: Read's own steps, without a call per byte, and whole memory words at once.
    RegisterReads += static_cast<int64_t>(count);
    std::size_t i = 0;
    for (; i < count && FByte != 0; ++i)
        out[i] = DataByte();
    for (; FReadMode && i + 4 <= count; i += 4) {
        FLatched = FMemory[(FReadAddress++ - FBias) & Mask];
        for (int b = 0; b < 4; ++b)
            out[i + b] = static_cast<uint8_t>(FLatched >> (8 * b));
    }
    for (; i < count; ++i)
        out[i] = DataByte();
}

uint8_t TDeviceModel::Status() {
    switch (FPhase) {
    case TPhase::Idle:
    case TPhase::Reset:
        return Reg::StIdle | Reg::StAlive;
    case TPhase::Running: {
        if (FStopReads > 0) {
            // A stop the device is slow to act on: running until the status has been read so often.
            if (--FStopReads > 0) return Reg::StAlive;
            Complete();
            return Status();
        }
        const int64_t now = EmulatedPs();
        // Without a sample clock or a trigger the device waits for ever (or for a stop).
        if (FPeriodPs == 0 || !FTriggered || now < FTriggerPs) {
            if (Instant && FPeriodPs != 0 && FTriggered) FNowPs = FTriggerPs;
            return Reg::StAlive;
        }
        if (now < FEndPs) {
            if (Instant) FNowPs = FEndPs;
            return Reg::StAlive | Reg::StTriggered;
        }
        Complete();
        [[fallthrough]];
    }
    case TPhase::Done:
        return Reg::StDone | Reg::StAlive |
               (FOpened && FReadAddress == MarkAddress() ? Reg::StMark : uint8_t(0));
    }
    return 0;
}

void TDeviceModel::Write(uint8_t reg, uint8_t value, TBus bus) {
    ++RegisterWrites;
    if (Vanished) return;
    if (LogWrites) WriteLog.emplace_back(reg, value);
    if (reg >= Reg::Count) return;
    FRegs[reg] = value;
    if (reg == Reg::SizeCode && FPhase == TPhase::Done) {
        // Each wire has its own opening byte; anything else keeps the read-back shut.
        const uint8_t own = bus == TBus::Usb ? Reg::ReadBackUsb : Reg::ReadBackLpt;
        FOpened = value == own;
        FBias = FOpened && bus == TBus::Usb && SkippedWords(FSizeCode) > 0 ? 1 : 0;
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
        if (FPhase == TPhase::Reset && !(value & Reg::CmdStop) && MissedRuns > 0)
            --MissedRuns;
        else if (FPhase == TPhase::Reset && !(value & Reg::CmdStop))
            Run();
        else if (FPhase == TPhase::Running && (value & Reg::CmdStop) && StopReads > 0)
            FStopReads = StopReads;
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

void TDeviceModel::Clock() {
    FPhasePs = 0;
    if (SAFirmware()) {
        FPeriodPs = ClockPs;
        return;
    }
    const uint8_t code = FRegs[Reg::Timebase] & 0x1F;
    if (code < 19)
        FPeriodPs = ClockPs * TimebaseDivisors[code];
    else if (code == Reg::TbExternalClock)
        FPeriodPs = ExternalClockPs;
    else
        FPeriodPs = 0; // no such timebase: nothing clocks the sampler
    if (FRegs[Reg::Timebase] & Reg::TbFallingEdge) FPhasePs = FPeriodPs / 2;
}

void TDeviceModel::Run() {
    if (OnRun) OnRun(FRuns);
    ++FRuns;
    FSizeCode = FRegs[Reg::SizeCode];
    FEvents = std::max<uint8_t>(1, FRegs[Reg::TrigEvents] & 0x0F);
    FLength = SAFirmware() ? static_cast<uint8_t>((FRegs[Reg::TrigLength] & 0x0F) + 1)
                           : std::max<uint8_t>(1, FRegs[Reg::TrigLength] & 0x0F);
    FValue = static_cast<uint16_t>(FRegs[Reg::ValueLo] | FRegs[Reg::ValueHi] << 8);
    FEdge = static_cast<uint16_t>(FRegs[Reg::EdgeLo] | FRegs[Reg::EdgeHi] << 8);
    FEnable = static_cast<uint16_t>(FRegs[Reg::EnableLo] | FRegs[Reg::EnableHi] << 8);
    FExternal = FRegs[Reg::External];
    Clock();
    FPhase = TPhase::Running;
    FStopReads = 0;
    FReadAddress = 0;
    FReadMode = false;
    FOpened = false;
    FBias = 0;
    FFilled = false;
    FNowPs = 0;
    FRunNanos = HostNanos();

    // The engine starts once the memory before the trigger can be full.
    const int64_t start = RecordStartAt(0) + TriggerItem();
    FTriggered = false;
    FTriggerSample = start;
    FTriggerPs = FEndPs = 0;
    if (FPeriodPs == 0) return;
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
    if (!FTriggered) return;
    // The record is known from here on; the status reveals it as emulated time passes.
    Fill(FTriggerSample);
    FTriggerPs = FTriggerSample * FPeriodPs + FPhasePs;
}

bool TDeviceModel::Match(int64_t n) const {
    if (FExternal & Reg::ExtEnabled)
        return FSource->External(SourceStep(n)) == ((FExternal & Reg::ExtHigh) != 0);
    const uint32_t w = Sample(n) & 0xFFFF, p = Sample(n - 1) & 0xFFFF;
    const uint32_t level = FEnable & ~FEdge, edge = FEnable & FEdge;
    const bool ok =
        ((w ^ FValue) & level) == 0 && ((w ^ FValue) & edge) == 0 && ((p ^ FValue) & edge) == edge;
    return (FExternal & Reg::ExtInvert) ? !ok : ok;
}

void TDeviceModel::Fill(int64_t trigger) {
    if (!FPending) FPending = TDataHold::NewItems();
    const int64_t end = SAFirmware() ? FillSA(trigger) : FillTA(trigger);
    FEndPs = end * FPeriodPs;
    FFilled = true;
}

void TDeviceModel::SelfReset() {
    FPhase = TPhase::Idle;
    FReadMode = false;
    FOpened = false;
    FByte = 0;
}

int64_t TDeviceModel::TakenBy(int64_t ps) const {
    if (FPeriodPs == 0 || ps < FPhasePs) return 0;
    return (ps - FPhasePs) / FPeriodPs + 1;
}

void TDeviceModel::Complete() {
    // A stop ends the sampling now: what the clock had not reached by then was never written.
    const int64_t now = EmulatedPs();
    const bool whole = FFilled && now >= FEndPs;
    if (!FFilled && FPeriodPs != 0) Fill(FTriggerSample);
    if (FPeriodPs != 0) Commit(whole ? INT64_MAX : TakenBy(now));
    FPending.reset(); // all of it that will ever reach the memory is there
    FFilled = false;
    FPhase = TPhase::Done;
    FReadAddress = 0;
    FReadMode = false;
    FOpened = false;
}

int64_t TDeviceModel::FillTA(int64_t trigger) {
    const int64_t first = trigger - (RecordStartAt(0) + TriggerItem());
    for (int32_t a = 0; a < DeviceMemoryWords; ++a)
        FPending[a] = Sample(first + a);
    return first + DeviceMemoryWords;
}

void TDeviceModel::Commit(int64_t taken) {
    // Only the words of samples below taken reach the memory; the others keep what they held.
    const int64_t trigger = FTriggerSample;
    const int32_t at = RecordStartAt(0) + TriggerItem();
    if (!SAFirmware()) {
        const int64_t first = trigger - at;
        for (int32_t a = 0; a < DeviceMemoryWords && first + a < taken; ++a)
            FMemory[a] = FPending[a];
        return;
    }
    // Run-length items: an item still running at the stop ends with the last sample taken.
    const auto store = [&](int32_t a, int64_t from, int64_t to) {
        if (from >= taken) return;
        const int64_t last = std::min(to, taken - 1);
        FMemory[a] = (FPending[a] & 0xFFFF) | static_cast<uint32_t>(last - from) << 16;
    };
    int64_t t = trigger;
    for (int32_t a = at; a < DeviceMemoryWords && t < taken; ++a) {
        const int64_t to = t + (FPending[a] >> 16);
        store(a, t, to);
        t = to + 1;
    }
    int64_t end = trigger - 1;
    for (int32_t pos = at - 1; pos >= 0 && end >= 0; --pos) {
        const int64_t from = end - (FPending[pos] >> 16);
        store(pos, from, end);
        end = from - 1;
    }
}

int64_t TDeviceModel::FillSA(int64_t trigger) {
    // Items are runs of equal samples; at the device clock a sample is one step of the source.
    const int32_t at = RecordStartAt(0) + TriggerItem();
    // Backwards from the sample before the trigger; what lies before sample 0 reads as zero items.
    int64_t end = trigger - 1;
    int32_t pos = at - 1;
    for (; pos >= 0 && end >= 0; --pos) {
        const int64_t from = FSource->PreviousChange(end, 0xFFFF, std::max<int64_t>(end - 65536, -1)) + 1;
        FPending[pos] = (FSource->Word(end) & 0xFFFF) | static_cast<uint32_t>(end - from) << 16;
        end = from - 1;
    }
    for (; pos >= 0; --pos)
        FPending[pos] = 0;
    int64_t t = trigger;
    for (int32_t a = at; a < DeviceMemoryWords; ++a) {
        const int64_t next = FSource->NextChange(t, 0xFFFF, t + 65536);
        FPending[a] = (FSource->Word(t) & 0xFFFF) | static_cast<uint32_t>(next - t - 1) << 16;
        t = next;
    }
    return t;
}
