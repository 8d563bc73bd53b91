// TDeviceModel: the analyzer's side of the wire - registers, firmware, trigger engine, sample memory and
// read-out.
#pragma once

#include "TSignalSource.h"
#include "core/TDataHold.h"
#include "device/Registers.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Contract between the model and the controller's read-back
// ---------------------------------------------------------
// Memory is shown in read-out order: read address a (0 after a capture) holds word Memory()[a].
// Time runs forward with the address, so the model has already turned its ring to the oldest word.
//
// Status register 3:
//   0x60  idle (bit 5 idle, bit 6 sampler alive): power-up, after the closing 0x40 / 0x00 writes
//   0x40  running: the pre-trigger part fills, then the device waits for the trigger
//   0x50  running, trigger seen (bit 4), post-trigger part still filling
//   0xC0  capture complete (bit 7), memory ready for read-out; bit 3 is added while the read
//         address stands on the mark and the read-back was opened with the wire's own byte
//   0xFF  a device that is gone (every register reads 0xFF)
//
// Opening: the parallel port opens the read-back with 0xFF in register 4, USB with 0x1F. The other
// wire's byte, or any other, keeps the read-back shut: no mark ever shows.
//
// The mark sits at MarkOffset for the size codes that skip nothing. For codes 16..30 the unused part of
// the memory ends 8 words before (31 - SizeCode) x 8192, the controller's skip count, and the mark is
// the first word after it: the parallel port's skip of that count less 8 stands on it, one word more
// has passed it. USB's skip is one word longer, so after a 0x1F opening the device shows every word
// one address later (read address a holds Memory()[a - 1]) and the mark with it. After the mark the
// controller passes three more words (TA) or one (SA) - none in TA mode when the mark is already at
// address 0 - so the record it keeps starts at RecordStart(). The model puts the trigger word at
// RecordStart() + TriggerItem, with TriggerItem = 8192 x (SizeCode + 1) for codes 0..14 and 0
// otherwise. Both transports' read-backs end up at the same word: the parallel port walks the read
// address up to the mark, USB reads data and status together and sees the mark in the status read
// after the word before it (the address advances after the fourth byte of a word).
//
// Words: TA firmware stores one sample per word; SA firmware stores run-length items, bits 0..15 the
// value of channels 1..16 and bits 16..31 the repeat count (the value holds count + 1 samples); a run
// never crosses the trigger, so the trigger sample begins its item.
//
// Sample clock (TA, register 3 at the run command): codes 0..18 divide the device clock by the
// timebase table, 30 is the external clock input, bit 5 samples half a period later (the falling
// edge). Any other code gives no sample clock: the capture never fills. SA firmware samples at the
// device clock. Sample n is taken at n periods (plus the half) of emulated time after the run command,
// and reads the source at that time.
//
// Trigger: over channels 1..16, level conditions ((word XOR value) AND enable AND NOT edge) = 0 and
// edge conditions (the previous sample had the opposite level, this one the value level), the whole
// result inverted by register 13 bit 7; with the external input enabled (bit 1) the condition is
// the external input equal to bit 0 instead. An event is a run of matching samples reaching the
// minimal length (register 2; register 2 + 1 in SA firmware); the trigger is the sample at which the
// n-th event (register 1) completes. The search starts once RecordStart() + TriggerItem samples
// have been taken, so the whole memory holds sampled data.
//
// Timing: emulated time follows the host clock from the run command on. In Instant mode it jumps
// instead, at each status read while running, to the next moment the status changes: the first read
// reports 0x40, the next one 0x50 (when a trigger was found) and the one after it the complete
// capture. A stop command (0x88) completes the capture at once; without a trigger the record is taken
// as if the trigger had come at the earliest sample. The memory then holds only the samples taken
// before the stop (the sample at emulated time 0 and one per period after it); every other word
// keeps what it held before, as the device's memory does. A run-length item still running at the
// stop ends with the last sample taken.
class TDeviceModel {
public:
    static constexpr uint8_t FirmwareTA = 0x17; // 1.7, TA mode
    static constexpr uint8_t FirmwareSA = 0x23; // 2.3, SA mode
    static constexpr int32_t DefaultMarkOffset = 4;
    static constexpr int64_t SearchSamples = 4 * 1048576; // how far the trigger engine looks ahead
    static constexpr int64_t DefaultClockPs = 10000;      // the 100 MHz device
    static constexpr int64_t DefaultExternalPs = 1000000; // a 1 MHz clock on the external input
    enum class TPhase { Idle, Reset, Running, Done };
    enum class TBus { Lpt, Usb }; // the wire an access came over

    explicit TDeviceModel(const TSignalSource* source = nullptr);
    TDeviceModel(const TDeviceModel&) = delete;
    TDeviceModel& operator=(const TDeviceModel&) = delete;

    void SetSource(const TSignalSource* source) { FSource = source; }

    // One register access from the bus.
    uint8_t Read(uint8_t reg);
    // count reads of reg in a row, as count calls of Read: a read-back's bytes in one go.
    void ReadRepeated(uint8_t reg, uint8_t* out, std::size_t count);
    void Write(uint8_t reg, uint8_t value, TBus bus = TBus::Lpt);

    uint8_t Firmware = FirmwareTA; // version register value; change it to inject a firmware change
    bool Vanished = false;         // every register reads 0xFF, writes are lost
    // Fault: so many of the next run commands go unheard (the device stays reset, status 0x60).
    int MissedRuns = 0;
    // Fault: a stop ends the capture only at the n-th status read after it (0: at once).
    int StopReads = 0;
    // Fault: the device resets itself, in the middle of a capture too: idle, status 0x60.
    void SelfReset();
    int32_t MarkOffset = DefaultMarkOffset;
    int64_t ClockPs = DefaultClockPs;            // the device clock's period
    int64_t ExternalClockPs = DefaultExternalPs; // the period of the clock on the external input
    bool Instant = true;                         // emulated time jumps per status read
    // The host clock in nanoseconds, for emulated time that keeps pace with it.
    std::function<int64_t()> HostNanos;
    // Told each run command's count since the wire was opened (0 for the first), before it samples.
    std::function<void(int64_t run)> OnRun;
    // The wire was opened: the next run counts 0 again.
    void Opened() { FRuns = 0; }

    [[nodiscard]] bool SAFirmware() const { return (Firmware & Reg::MajorMask) == Reg::MajorSA; }
    [[nodiscard]] TPhase Phase() const { return FPhase; }
    [[nodiscard]] uint8_t Register(uint8_t reg) const { return FRegs[reg % Reg::Count]; }
    [[nodiscard]] int32_t MarkAddress() const;
    [[nodiscard]] int32_t RecordStart() const;
    [[nodiscard]] int32_t TriggerItem() const;
    [[nodiscard]] bool Triggered() const { return FTriggered; }
    [[nodiscard]] int64_t TriggerSample() const { return FTriggerSample; }
    [[nodiscard]] const uint32_t* Memory() const { return FMemory.get(); }
    [[nodiscard]] int32_t ReadAddress() const { return FReadAddress; }
    // The running capture's sample period (0: no sample clock) and emulated time since its run command.
    [[nodiscard]] int64_t SamplePeriodPs() const { return FPeriodPs; }
    [[nodiscard]] int64_t EmulatedPs() const;
    // Emulated time at which the capture completes (or would, once the trigger has come).
    [[nodiscard]] int64_t EndPs() const { return FEndPs; }

    // Register writes as they arrived, while LogWrites is set.
    bool LogWrites = false;
    std::vector<std::pair<uint8_t, uint8_t>> WriteLog;
    int64_t RegisterReads = 0, RegisterWrites = 0;

private:
    // The next byte of register 0: memory words in read mode, else the live inputs, low byte first.
    uint8_t DataByte();
    [[nodiscard]] uint8_t Status();
    [[nodiscard]] uint32_t Sample(int64_t n) const;
    [[nodiscard]] int64_t SourceStep(int64_t n) const;
    [[nodiscard]] int32_t MarkAt(int32_t bias) const;
    [[nodiscard]] int32_t RecordStartAt(int32_t bias) const;
    void Run();
    void Clock();
    void Complete();
    // Samples taken by emulated time ps; the pending record's words of those reach the memory.
    [[nodiscard]] int64_t TakenBy(int64_t ps) const;
    void Commit(int64_t taken);
    [[nodiscard]] bool Match(int64_t n) const;
    void Fill(int64_t trigger);
    // Both return the sample after the last one the memory holds.
    int64_t FillTA(int64_t trigger);
    int64_t FillSA(int64_t trigger);

    const TSignalSource* FSource;
    uint8_t FRegs[Reg::Count] = {};
    // Set-up latched by the run command.
    uint8_t FSizeCode = 0, FEvents = 1, FLength = 1, FExternal = 0;
    uint16_t FValue = 0, FEdge = 0, FEnable = 0;
    TPhase FPhase = TPhase::Idle;
    bool FFilled = false;
    int64_t FPeriodPs = DefaultClockPs, FPhasePs = 0;
    int64_t FRunNanos = 0, FNowPs = 0, FTriggerPs = 0, FEndPs = 0;
    int FStopReads = 0; // status reads left until a slow stop acts
    int32_t FBias = 0;  // USB's one-word shift of the read-out, from the opening to the next run
    bool FTriggered = false;
    int64_t FTriggerSample = 0;
    bool FOpened = false;   // read-back opened by register 4
    bool FReadMode = false; // register 0 reads give memory bytes
    int32_t FReadAddress = 0;
    int FByte = 0;
    uint32_t FLatched = 0;
    int64_t FNow = 0; // live sample for port value reads
    int64_t FRuns = 0;
    // Zero pages that cost nothing until a capture writes them, so a program that never uses the demo
    // device holds none of it.
    TDataHold::TItems FMemory;
    TDataHold::TItems FPending; // the whole record of the run, as the memory will hold it; gone after it
};
