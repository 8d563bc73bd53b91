// TPortIo: one byte in or out at a PC port address; the parallel-port transport's only way to the port.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// One access of a run of port steps (TPortIo::Run).
struct TPortStep {
    enum TKind : uint8_t {
        Write, // Value goes to Port
        Read,  // the byte read goes to the run's next read slot
        Check, // a read that ends the run when it has any bit of Value set; nothing is kept
    };
    uint16_t Port = 0;
    TKind Kind = Write;
    uint8_t Value = 0;
    bool Settle = false; // the lines get a moment after this step (a port that needs settling)
};

class TPortIo {
public:
    virtual ~TPortIo() = default;
    // Makes the port at base usable; throws TDeviceError with the reason when it cannot.
    virtual void Open(uint16_t base) = 0;
    virtual void Close() {}
    // Both may throw TPrivilegedInstruction (direct access refused) or TDeviceError.
    virtual uint8_t Read(uint16_t port) = 0;
    virtual void Write(uint16_t port, uint8_t value) = 0;
    // Whether the lines need a moment to settle between the steps of a handshake; a port whose far end
    // takes each step at once (an emulated one) needs none.
    [[nodiscard]] virtual bool NeedsSettling() const { return true; }

    // The steps of pattern, times over, in order, from step done on (counted over the whole run); the
    // bytes of the Read steps go to reads, one per Read step of the whole run. done follows every step
    // finished, so after a throw it tells where to go on. Returns true when a Check step ended the run
    // (done counts it). This one makes each step a Read or Write call, as the hardware needs; a port
    // whose far end is emulated may take the steps in one go, to the same effect.
    virtual bool Run(std::span<const TPortStep> pattern, std::size_t times, uint8_t* reads,
                     std::size_t& done);

    // The pause a settling step gets.
    static void Settle();
};
