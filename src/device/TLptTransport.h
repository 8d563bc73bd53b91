// TLptTransport: the parallel-port transport (EPP or PS/2 cycles over a TPortIo), logic of the "LPT setup"
// dialog.
#pragma once

#include "TPortIo.h"

#include <cstdint>
#include <functional>
#include <string>

class TLptTransport {
public:
    static constexpr uint16_t DefaultBase = 0x378;
    static constexpr const char* PrivilegedText =
        "Privileged instruction - direct I/O access not allowed.\nKernel driver access forced.";
    static constexpr const char* TimeoutText = "EPP Timeout detected.";

    // Reads EPP_MODE, DIRECTIO, LPT_PORT from Settings(); the back ends default to ppdev and ioperm.
    TLptTransport();
    // Writes the keys back (a refused direct access is stored as the kernel driver).
    ~TLptTransport();
    TLptTransport(const TLptTransport&) = delete;
    TLptTransport& operator=(const TLptTransport&) = delete;

    // Replaces the two access paths (nullptr restores the built-in ones); not owned.
    void SetBackEnds(TPortIo* driver, TPortIo* direct);

    void OpenPort();
    uint8_t ReadRegister(uint8_t r);
    void WriteRegister(uint8_t r, uint8_t v);
    void InitPort(uint16_t base);
    uint8_t PortRead(uint16_t port);
    void PortWrite(uint16_t port, uint8_t value);
    static void ShortDelay();

    uint16_t BaseAddress = DefaultBase;
    uint16_t DataPort = 0, StatusPort = 0, ControlPort = 0, EppAddressPort = 0, EppDataPort = 0, EcrPort = 0;
    uint16_t CurrentAddress = 0;
    bool EppMode = false;
    bool DirectIO = false;
    bool DriverForced = false;

    // Shows the privileged-instruction message (the controller routes it to its error callback).
    std::function<void(const std::string&)> OnMessage;

private:
    void ControlWrite(uint8_t value); // a control-register step of a PS/2 handshake
    void DataWrite(uint8_t value);

    TPortIo* FDriver;
    TPortIo* FDirect;
    TPortIo* FOwnDriver;
    TPortIo* FOwnDirect;
};
