// TPortIo: one byte in or out at a PC port address; the parallel-port transport's only way to the port.
#pragma once

#include <cstdint>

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
};
