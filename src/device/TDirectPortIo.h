// TDirectPortIo: the "Direct I/O" access path - ioperm and the processor's in/out instructions.
#pragma once

#include "TPortIo.h"

#include <bitset>

class TDirectPortIo : public TPortIo {
public:
    // Asks for the register block at base; any refusal throws TPrivilegedInstruction with its reason.
    void Open(uint16_t base) override;
    void Close() override;
    // Each port is permitted on first use, so a refusal shows at the first access.
    uint8_t Read(uint16_t port) override;
    void Write(uint16_t port, uint8_t value) override;

private:
    void Permit(uint16_t port, unsigned count = 1);
    std::bitset<65536> FPermitted;
};
