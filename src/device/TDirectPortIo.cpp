// TDirectPortIo: port permissions on first use, then inb/outb.
#include "TDirectPortIo.h"

#include "TDeviceError.h"

#include "LptCycles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define QUBRIX_HAVE_PORT_IO 1
#endif

void TDirectPortIo::Permit(uint16_t port, unsigned count) {
    if (FPermitted[port]) return;
#ifdef QUBRIX_HAVE_PORT_IO
    // Whatever the reason (no privilege, a kernel without ioperm, a range it will not grant), the port is
    // refused to direct access and the kernel driver takes over.
    if (ioperm(port, count, 1) != 0) {
        char where[48];
        std::snprintf(where, sizeof where, "Direct access to port 0x%X refused: ", port);
        throw TPrivilegedInstruction(where + std::string(std::strerror(errno)) + ".");
    }
    for (unsigned i = 0; i < count && port + i < FPermitted.size(); ++i)
        FPermitted[port + i] = true;
#else
    (void)count;
    throw TPrivilegedInstruction("Direct access refused: this processor has no port instructions.");
#endif
}

void TDirectPortIo::Open(uint16_t base) {
    if (base > Lpt::MaxBase) throw TDeviceError("Direct I/O: no parallel port fits at this base address.");
    Permit(base, 8);
    Permit(static_cast<uint16_t>(base + Lpt::EcrOffset));
}

void TDirectPortIo::Close() {
#ifdef QUBRIX_HAVE_PORT_IO
    for (size_t p = 0; FPermitted.any() && p < FPermitted.size(); ++p)
        if (FPermitted[p]) ioperm(p, 1, 0);
#endif
    FPermitted.reset();
}

uint8_t TDirectPortIo::Read(uint16_t port) {
    Permit(port);
#ifdef QUBRIX_HAVE_PORT_IO
    return inb(port);
#else
    return 0xFF;
#endif
}

void TDirectPortIo::Write(uint16_t port, uint8_t value) {
    Permit(port);
#ifdef QUBRIX_HAVE_PORT_IO
    outb(value, port);
#else
    (void)value;
#endif
}
