// TDirectPortIo: port permissions on first use, then inb/outb.
#include "TDirectPortIo.h"

#include "TDeviceError.h"

#include <cerrno>
#include <cstring>
#include <string>

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define QUBRIX_HAVE_PORT_IO 1
#endif

void TDirectPortIo::Permit(uint16_t port, unsigned count) {
    if (FPermitted[port]) return;
#ifdef QUBRIX_HAVE_PORT_IO
    if (ioperm(port, count, 1) != 0) {
        if (errno == EPERM) throw TPrivilegedInstruction(std::strerror(errno));
        throw TDeviceError(std::string("Direct I/O: ") + std::strerror(errno) + ".");
    }
    for (unsigned i = 0; i < count && port + i < FPermitted.size(); ++i)
        FPermitted[port + i] = true;
#else
    (void)count;
    throw TPrivilegedInstruction("no port instructions on this processor");
#endif
}

void TDirectPortIo::Open(uint16_t base) {
    Permit(base, 8);
    Permit(static_cast<uint16_t>(base + 0x402));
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
