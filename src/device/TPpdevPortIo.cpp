// TPpdevPortIo: data, status, control, EPP address/data and ECR accesses through ppdev ioctls.
#include "TPpdevPortIo.h"

#include "TDeviceError.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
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
    const std::string where = PortName(base) + " (" + node + ")";
    // The claim is exclusive: while we hold the port another claimer fails at once instead of sleeping
    // in the driver, where it would hold up every parallel-port call of ours. For the same reason a
    // port someone else has registered fails our claim at once (ENXIO).
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(ClaimWaitMs);
    int fd = -1;
    int r = -1, e = ETIMEDOUT;
    for (int attempt = 0; attempt < ClaimAttempts; ++attempt) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (attempt > 0 && left.count() <= 0) break;
        // Non-blocking: the driver retries an EPP transfer that moved no byte for as long as the file
        // blocks, so a switched-off device would never let a read return.
        fd = FCalls.Open(node, O_RDWR | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) throw TDeviceError(where + ": " + std::strerror(errno) + ".");
        r = FCalls.Bounded(std::max<int>(1, static_cast<int>(left.count())), [&] {
            if (FCalls.Ioctl(fd, PPEXCL, nullptr) != 0) return -1;
            return FCalls.Ioctl(fd, PPCLAIM, nullptr);
        });
        e = errno;
        if (r == 0) break;
        FCalls.Close(fd);
        fd = -1;
        // A claim cut short by a stray signal stays queued in the driver: only a new file asks afresh.
        if (e != EINTR) break;
    }
    if (r != 0) {
        if (e == ETIMEDOUT || e == ENXIO || e == EBUSY || e == EINTR)
            throw TDeviceError(where + " is in use by another program.");
        throw TDeviceError(where + " cannot be claimed: " + std::strerror(e) + ".");
    }
    // No PPSETTIME: on a non-blocking file the driver uses its own shortest time-out for every
    // transfer and restores its default after it, so a time-out set here would never act.
    FFd = fd;
    FBase = base;
    FMode = -1;
    FTimeout = false;
}

void TPpdevPortIo::Close() {
    if (FFd < 0) return;
    // Back to compatibility mode first: the driver would otherwise claim the port again when the file
    // is closed, to negotiate it there, and that claim can sleep.
    int compat = IEEE1284_MODE_COMPAT;
    if (FCalls.Ioctl(FFd, PPSETMODE, &compat) == 0) FCalls.Ioctl(FFd, PPRELEASE, nullptr);
    // Either way the close releases what is still claimed.
    FCalls.Close(FFd);
    FFd = -1;
}

void TPpdevPortIo::Failure(const char* what) const {
    throw TDeviceError(PortName(FBase) + ": " + what + " failed: " + std::strerror(errno) + ".");
}

bool TPpdevPortIo::Transferred(ssize_t n, const char* what) {
    if (n == 1) return true;
    // A cycle the peripheral did not answer is the port's time-out flag: a read comes back as EAGAIN
    // (non-blocking), a write as 0 bytes moved.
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
