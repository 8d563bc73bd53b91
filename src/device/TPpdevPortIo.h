// TPpdevPortIo: the "Kernel driver" access path - port addresses mapped onto a Linux /dev/parportN.
#pragma once

#include "TPortIo.h"
#include "TPpdevCalls.h"

#include <string>

class TPpdevPortIo : public TPortIo {
public:
    // Folders searched for the port list and the device nodes (tests point them elsewhere).
    // calls: the system calls (not owned; the real ones when null).
    explicit TPpdevPortIo(std::string procDir = "/proc/sys/dev/parport", std::string devDir = "/dev",
                          TPpdevCalls* calls = nullptr);
    ~TPpdevPortIo() override;
    TPpdevPortIo(const TPpdevPortIo&) = delete;
    TPpdevPortIo& operator=(const TPpdevPortIo&) = delete;

    // How long one claim may take; how often a claim cut short by a signal is asked for again.
    static constexpr int ClaimWaitMs = 1000;
    static constexpr int ClaimAttempts = 3;

    // Opens and claims the parportN whose base-addr is base, exclusively; throws TDeviceError naming the
    // port (a port another program or driver holds is "in use").
    void Open(uint16_t base) override;
    void Close() override;
    uint8_t Read(uint16_t port) override;
    void Write(uint16_t port, uint8_t value) override;

    // The parportN of a base address, or -1.
    [[nodiscard]] int FindPort(uint16_t base) const;

private:
    void SetMode(int mode);
    // true when one byte moved; a timed-out cycle sets the flag, any other failure throws.
    bool Transferred(ssize_t n, const char* what);
    [[noreturn]] void Failure(const char* what) const;

    TPpdevCalls FRealCalls;
    TPpdevCalls& FCalls;
    std::string FProcDir, FDevDir;
    int FFd = -1;
    uint16_t FBase = 0;
    int FMode = -1;
    bool FEpp = false;
    bool FTimeout = false; // an EPP cycle the driver reported as failed
    uint8_t FEcr = 0;
};
