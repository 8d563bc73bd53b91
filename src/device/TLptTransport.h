// TLptTransport: the parallel-port transport (EPP or PS/2 cycles over a TPortIo), logic of the "LPT setup"
// dialog.
#pragma once

#include "TDeviceError.h"
#include "TPortIo.h"
#include "TTransport.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

class TLptTransport : public TTransport {
public:
    static constexpr uint16_t DefaultBase = 0x378;
    static constexpr const char* PrivilegedText =
        "Privileged instruction - direct I/O access not allowed.\nKernel driver access forced.";
    static constexpr const char* TimeoutText = "EPP Timeout detected.";

    // Reads EPP_MODE, DIRECTIO, LPT_PORT from Settings(); the back ends come from SetBackEnds.
    TLptTransport();
    // Writes the keys back (a refused direct access is stored as the kernel driver).
    ~TLptTransport() override;
    TLptTransport(const TLptTransport&) = delete;
    TLptTransport& operator=(const TLptTransport&) = delete;

    // The two access paths, not owned; set-up always goes through the driver.
    void SetBackEnds(TPortIo* driver, TPortIo* direct);
    [[nodiscard]] TPortIo* Driver() const { return FDriver; }
    [[nodiscard]] TPortIo* Direct() const { return FDirect; }

    void Open() override;
    // The port stays with its driver until the back end closes it.
    void Close() override {}
    uint8_t ReadRegister(uint8_t r) override;
    void WriteRegister(uint8_t r, uint8_t v) override;
    uint32_t ReadPortValues(uint8_t command) override;
    int32_t ReadBack(uint8_t sizeCode, bool saMode, uint32_t* buffer, const TProgress& progress) override;

    uint16_t BaseAddress = DefaultBase;
    uint16_t DataPort = 0, StatusPort = 0, ControlPort = 0, EppAddressPort = 0, EppDataPort = 0, EcrPort = 0;
    uint16_t CurrentAddress = 0;
    bool EppMode = false;
    bool DirectIO = false;
    bool DriverForced = false; // OnMessage has shown the privileged-instruction text

private:
    void InitPort(uint16_t base);
    uint8_t PortRead(uint16_t port);
    void PortWrite(uint16_t port, uint8_t value);
    // Direct access refused: the driver for the rest of the connection, and the user is told once.
    void Refused(const TPrivilegedInstruction& why);
    void ShortDelay() const;
    void ControlWrite(uint8_t value); // a control-register step of a PS/2 handshake
    void DataWrite(uint8_t value);
    uint32_t ReadWord(); // four data reads of register 0, low byte first
    // The port steps of one read of the selected register: an EPP data cycle and its time-out check, or
    // the PS/2 read handshake.
    [[nodiscard]] std::span<const TPortStep> ReadCycle();
    // Steps through the access path in use, the direct path's refusal handled as for one access.
    bool RunSteps(std::span<const TPortStep> pattern, std::size_t times, uint8_t* reads, std::size_t& done);
    // count reads of the selected register; read tells how many were whole when it returns or throws.
    void ReadSelected(uint8_t* bytes, std::size_t count, std::size_t& read);

    // Read-back words per run of port steps; progress falls on a run's first word.
    static constexpr int32_t WordBatch = 1024;
    static_assert(ProgressStep % WordBatch == 0);

    TPortIo* FDriver = nullptr;
    TPortIo* FDirect = nullptr;
    TPortIo* FSetup = nullptr; // the driver, or the direct path when no driver port exists
    bool FSettle = true;       // a pause between handshake steps, unless neither path needs one
    std::array<TPortStep, 4> FCycle{};
    uint8_t FBytes[4 * WordBatch] = {};
};
