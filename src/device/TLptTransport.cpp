// TLptTransport: EPP and PS/2-mode register cycles, the two access paths and the direct-access fallback.
#include "TLptTransport.h"

#include "TDeviceError.h"
#include "TDirectPortIo.h"
#include "TPpdevPortIo.h"
#include "uINIfile.h"

TLptTransport::TLptTransport()
    : FDriver(nullptr), FDirect(nullptr), FOwnDriver(new TPpdevPortIo), FOwnDirect(new TDirectPortIo) {
    FDriver = FOwnDriver;
    FDirect = FOwnDirect;
    EppMode = Settings().ReadBool("HW", "EPP_MODE", false);
    DirectIO = Settings().ReadBool("HW", "DIRECTIO", false);
    BaseAddress = static_cast<uint16_t>(Settings().ReadInteger("HW", "LPT_PORT", DefaultBase));
    DriverForced = false;
}

TLptTransport::~TLptTransport() {
    Settings().WriteBool("HW", "EPP_MODE", EppMode);
    Settings().WriteBool("HW", "DIRECTIO", DirectIO && !DriverForced);
    Settings().WriteInteger("HW", "LPT_PORT", BaseAddress);
    FOwnDriver->Close();
    FOwnDirect->Close();
    delete FOwnDriver;
    delete FOwnDirect;
}

void TLptTransport::SetBackEnds(TPortIo* driver, TPortIo* direct) {
    FDriver = driver ? driver : FOwnDriver;
    FDirect = direct ? direct : FOwnDirect;
}

void TLptTransport::OpenPort() {
    CurrentAddress = 0;
    FDriver->Open(BaseAddress);
    InitPort(BaseAddress);
}

void TLptTransport::InitPort(uint16_t base) {
    DataPort = base;
    StatusPort = static_cast<uint16_t>(base + 1);
    ControlPort = static_cast<uint16_t>(base + 2);
    EppAddressPort = static_cast<uint16_t>(base + 3);
    EppDataPort = static_cast<uint16_t>(base + 4);
    EcrPort = static_cast<uint16_t>(base + 0x402);
    DriverForced = false;
    // Set-up always goes through the driver, whatever the access path of the cycles.
    FDriver->Write(EcrPort, EppMode ? 0x80 : 0x20);
    FDriver->Write(DataPort, 0xFF);
    FDriver->Write(StatusPort, 0xFF);
    FDriver->Write(ControlPort, 0x00);
    for (int i = 0; i < 5; ++i) {
        FDriver->Write(ControlPort, 0x04);
        ShortDelay();
        FDriver->Write(ControlPort, 0x00);
        ShortDelay();
    }
}

uint8_t TLptTransport::PortRead(uint16_t port) {
    if (DirectIO && !DriverForced) {
        try {
            return FDirect->Read(port);
        } catch (const TPrivilegedInstruction&) {
            DriverForced = true;
            if (OnMessage) OnMessage(PrivilegedText);
        }
    }
    return FDriver->Read(port);
}

void TLptTransport::PortWrite(uint16_t port, uint8_t value) {
    if (DirectIO && !DriverForced) {
        try {
            FDirect->Write(port, value);
            return;
        } catch (const TPrivilegedInstruction&) {
            DriverForced = true;
            if (OnMessage) OnMessage(PrivilegedText);
        }
    }
    FDriver->Write(port, value);
}

void TLptTransport::ShortDelay() {
    // A handful of turns that the optimiser may not remove: the port needs a moment between steps.
    volatile int sink = 0;
    for (int i = 0; i < 11; ++i)
        sink = i;
    (void)sink;
}

void TLptTransport::ControlWrite(uint8_t value) {
    PortWrite(ControlPort, value);
    ShortDelay();
}

void TLptTransport::DataWrite(uint8_t value) {
    PortWrite(DataPort, value);
    ShortDelay();
}

uint8_t TLptTransport::ReadRegister(uint8_t r) {
    if (EppMode) {
        if (r != CurrentAddress) PortWrite(EppAddressPort, r);
        const uint8_t value = PortRead(EppDataPort);
        // The time-out flag is only looked at once, after the data cycle.
        if (PortRead(StatusPort) & 0x01) throw TDeviceError(TimeoutText);
        CurrentAddress = r;
        return value;
    }
    if (r != CurrentAddress) {
        ControlWrite(0x00);
        ControlWrite(0x01);
        DataWrite(r);
        ControlWrite(0x09);
        ControlWrite(0x01);
    }
    ControlWrite(0x20);
    ControlWrite(0x22);
    const uint8_t value = PortRead(DataPort);
    ShortDelay();
    ControlWrite(0x20);
    CurrentAddress = r;
    return value;
}

void TLptTransport::WriteRegister(uint8_t r, uint8_t v) {
    if (EppMode) {
        if (r != CurrentAddress) PortWrite(EppAddressPort, r);
        PortWrite(EppDataPort, v);
        if (PortRead(StatusPort) & 0x01) throw TDeviceError(TimeoutText);
        CurrentAddress = r;
        return;
    }
    ControlWrite(0x00);
    ControlWrite(0x01);
    if (r != CurrentAddress) {
        DataWrite(r);
        ControlWrite(0x09);
        ControlWrite(0x01);
    }
    DataWrite(v);
    ControlWrite(0x03);
    ControlWrite(0x01);
    ControlWrite(0x21);
    CurrentAddress = r;
}
