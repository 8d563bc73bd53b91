// TEmulatedPort: a PC parallel port with the emulated analyzer behind it, as an EPP or PS/2-mode peripheral.
#pragma once

#include "TDeviceModel.h"
#include "device/LptCycles.h"
#include "device/TPortIo.h"

#include <cstddef>
#include <cstdint>
#include <span>

// EPP mode (Lpt::EcrEpp): base + 3 runs address cycles, base + 4 data cycles, status bit 0 is the
// time-out flag (sticky; a status write with bit 0 set clears it).
// PS/2 mode (Lpt::EcrPs2): the handshake is decoded from the control register steps of LptCycles.h:
//   address write  Ps2Write -> Ps2AddressStrobe -> Ps2Write (three steps in a row) latches the data
//                  register as the selected register
//   data write     Ps2Write -> Ps2DataStrobe -> Ps2Write -> Ps2WriteRelease writes the data register into
//                  the selected register: the device takes the byte once the host has let go of the lines
//   read           Ps2Listen -> Ps2ReadStrobe makes the device drive the selected register onto the data
//                  lines; the read ends when the strobe goes away while the host still listens
//                  (Ps2ReadStrobe -> Ps2Listen). A host that takes the lines back in the same step fights
//                  the device's drivers, and the device, its read never finished, misses the next access.
// Any other step commits nothing, so a wrong sequence loses or garbles the access. A control write
// with the init line set resets the selected register to 0.
class TEmulatedPort : public TPortIo {
public:
    explicit TEmulatedPort(TDeviceModel& model) : FModel(model) {}

    void Open(uint16_t base) override;
    uint8_t Read(uint16_t port) override;
    void Write(uint16_t port, uint8_t value) override;
    [[nodiscard]] bool NeedsSettling() const override { return false; }
    // The read cycles of a read-back (an EPP data cycle with its time-out check, the PS/2 read handshake)
    // are taken in one go while they would go as usual step by step; anything else goes step by step.
    bool Run(std::span<const TPortStep> pattern, std::size_t times, uint8_t* reads,
             std::size_t& done) override;

    // Fault: the n-th EPP cycle from now on (1 = the next) times out and is not performed; 0 = never.
    void FailEppCycle(int64_t n) { FTimeoutAt = n ? FEppCycles + n : 0; }
    // Fault: the port cannot be opened (the reason is the message).
    const char* OpenFailure = nullptr;

    [[nodiscard]] int64_t EppCycles() const { return FEppCycles; }
    [[nodiscard]] uint8_t Selected() const { return FSelected; }
    [[nodiscard]] bool EppMode() const { return (FEcr & Lpt::EcrModeMask) == Lpt::EcrEpp; }
    [[nodiscard]] bool Ps2Mode() const { return (FEcr & Lpt::EcrModeMask) == Lpt::EcrPs2; }
    int64_t PortAccesses = 0;

private:
    enum class TCycle { Other, Epp, Ps2 };
    [[nodiscard]] TCycle ReadCycleOf(std::span<const TPortStep> pattern) const;
    // How many of the next cycles of that kind go as step by step from the state now, up to most.
    [[nodiscard]] std::size_t Uneventful(TCycle cycle, std::size_t most) const;
    bool EppCycle(); // false: this cycle times out
    void ControlWrite(uint8_t value);

    TDeviceModel& FModel;
    uint16_t FBase = 0x378;
    uint8_t FEcr = 0;
    uint8_t FData = 0;                   // what the host drives
    uint8_t FDriven = Lpt::FloatingData; // what the device drives during a read strobe
    bool FDriving = false;
    uint8_t FControl = 0;
    uint8_t FBeforeControl = 0, FEarlierControl = 0;
    bool FUnfinishedRead = false; // the next access is missed
    bool FTimeout = false;
    uint8_t FSelected = 0;
    int64_t FEppCycles = 0, FTimeoutAt = 0;
};
