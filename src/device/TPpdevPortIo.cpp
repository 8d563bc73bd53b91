// TPpdevPortIo: data, status, control, EPP address/data and ECR accesses through ppdev ioctls.
#include "TPpdevPortIo.h"

#include "TDeviceError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <sys/time.h>
#include <unistd.h>

namespace {
std::string PortName(uint16_t base) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "Parallel port 0x%X", base);
    return buf;
}
} // namespace

TPpdevPortIo::TPpdevPortIo(std::string procDir, std::string devDir, TPpdevCalls* calls)
    : FCalls(calls ? *calls : FRealCalls), FProcDir(std::move(procDir)), FDevDir(std::move(devDir)) {}

TPpdevPortIo::~TPpdevPortIo() {
    Close();
}

int TPpdevPortIo::FindPort(uint16_t base) const {
    DIR* dir = opendir(FProcDir.c_str());
    if (!dir) return -1;
    int found = -1;
    while (dirent* e = readdir(dir)) {
        int n = -1;
        if (std::sscanf(e->d_name, "parport%d", &n) != 1 || n < 0) continue;
        std::ifstream in(FProcDir + "/" + e->d_name + "/base-addr");
        long addr = -1;
        if (in >> addr && addr == base) {
            found = n;
            break;
        }
    }
    closedir(dir);
    return found;
}

void TPpdevPortIo::Open(uint16_t base) {
    Close();
    const int n = FindPort(base);
    if (n < 0) throw TDeviceError(PortName(base) + " not found.");
    const std::string node = FDevDir + "/parport" + std::to_string(n);
    // Non-blocking: the driver retries an EPP transfer that moved no byte for as long as the file blocks,
    // so a switched-off device would never let a read return.
    const int fd = FCalls.Open(node, O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) throw TDeviceError(PortName(base) + " (" + node + "): " + std::strerror(errno) + ".");
    // The claim sleeps while another program holds the port; it is given up after a bounded wait.
    if (FCalls.Bounded(ClaimWaitMs, [&] { return FCalls.Ioctl(fd, PPCLAIM, nullptr); }) != 0) {
        const int e = errno;
        FCalls.Close(fd);
        if (e == ETIMEDOUT)
            throw TDeviceError(PortName(base) + " (" + node + ") is in use by another program.");
        throw TDeviceError(PortName(base) + " (" + node + ") cannot be claimed: " + std::strerror(e) + ".");
    }
    timeval timeout{0, EppTimeoutUs};
    if (FCalls.Ioctl(fd, PPSETTIME, &timeout) != 0) {
        const int e = errno;
        FCalls.Ioctl(fd, PPRELEASE, nullptr);
        FCalls.Close(fd);
        throw TDeviceError(PortName(base) + " (" + node + "): time-out setting failed: " + std::strerror(e) +
                           ".");
    }
    FFd = fd;
    FBase = base;
    FMode = -1;
    FTimeout = false;
}

void TPpdevPortIo::Close() {
    if (FFd < 0) return;
    FCalls.Ioctl(FFd, PPRELEASE, nullptr);
    FCalls.Close(FFd);
    FFd = -1;
}

void TPpdevPortIo::Failure(const char* what) const {
    throw TDeviceError(PortName(FBase) + ": " + what + " failed: " + std::strerror(errno) + ".");
}

bool TPpdevPortIo::Transferred(ssize_t n, const char* what) {
    if (n == 1) return true;
    // Non-blocking, a cycle the peripheral did not answer comes back as EAGAIN: the port's time-out flag.
    if (n == 0 || errno == EAGAIN) {
        FTimeout = true;
        return false;
    }
    Failure(what);
}

void TPpdevPortIo::SetMode(int mode) {
    if (mode == FMode) return;
    if (FCalls.Ioctl(FFd, PPSETMODE, &mode) != 0) Failure("mode change");
    FMode = mode;
}

uint8_t TPpdevPortIo::Read(uint16_t port) {
    if (FFd < 0) throw TDeviceError(PortName(port) + " is not open.");
    unsigned char v = 0xFF;
    switch (port - FBase) {
    case 0:
        if (FCalls.Ioctl(FFd, PPRDATA, &v) != 0) Failure("data read");
        return v;
    case 1:
        if (FCalls.Ioctl(FFd, PPRSTATUS, &v) != 0) Failure("status read");
        // The driver reports a timed-out EPP cycle as a failed transfer; it shows here as the flag.
        return static_cast<uint8_t>((v & 0xFE) | (FTimeout ? 1 : 0));
    case 2:
        if (FCalls.Ioctl(FFd, PPRCONTROL, &v) != 0) Failure("control read");
        return v;
    case 3:
    case 4: {
        SetMode(IEEE1284_MODE_EPP | (port - FBase == 3 ? IEEE1284_ADDR : 0));
        if (!Transferred(FCalls.Read(FFd, &v, 1), "EPP read")) return 0xFF;
        return v;
    }
    default:
        if (port == FBase + 0x402) return FEcr;
        return 0xFF;
    }
}

void TPpdevPortIo::Write(uint16_t port, uint8_t value) {
    if (FFd < 0) throw TDeviceError(PortName(port) + " is not open.");
    unsigned char v = value;
    switch (port - FBase) {
    case 0:
        if (FCalls.Ioctl(FFd, PPWDATA, &v) != 0) Failure("data write");
        return;
    case 1:
        if (value & 1) FTimeout = false; // writing the flag clears it, as on the port itself
        return;
    case 2: {
        // The driver keeps the direction bit apart from the other control lines.
        int dir = (value & 0x20) ? 1 : 0;
        if (FCalls.Ioctl(FFd, PPDATADIR, &dir) != 0) Failure("direction change");
        unsigned char c = value & 0x0F;
        if (FCalls.Ioctl(FFd, PPWCONTROL, &c) != 0) Failure("control write");
        return;
    }
    case 3:
    case 4: {
        SetMode(IEEE1284_MODE_EPP | (port - FBase == 3 ? IEEE1284_ADDR : 0));
        Transferred(FCalls.Write(FFd, &v, 1), "EPP write");
        return;
    }
    default:
        if (port == FBase + 0x402) {
            FEcr = value;
            // Mode field 100 is EPP; anything else runs the cycles by hand in byte mode.
            FEpp = (value & 0xE0) == 0x80;
            SetMode(FEpp ? IEEE1284_MODE_EPP : IEEE1284_MODE_BYTE);
        }
        return;
    }
}
