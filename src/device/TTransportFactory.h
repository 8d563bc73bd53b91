// TTransportFactory: the two transports and which back end sits behind them - ppdev and direct I/O or the
// emulated port for the parallel port, libftdi1 or the emulated bridge for USB.
#pragma once

#include "TLptTransport.h"
#include "TTransportSelector.h"
#include "TUsbTransport.h"

#include <memory>

class TDemoDevice;
class TDirectPortIo;
class TLibFtdi;
class TPpdevPortIo;

class TTransportFactory : public TTransportSelector {
public:
    // Both transports on the hardware back ends; the demo device is made when it is first chosen.
    TTransportFactory();
    ~TTransportFactory() override;
    TTransportFactory(const TTransportFactory&) = delete;
    TTransportFactory& operator=(const TTransportFactory&) = delete;

    TTransport& Select(uint8_t connection, bool demo) override;

    // The transports (their dialogs edit these objects).
    [[nodiscard]] TLptTransport& Lpt() { return FLpt; }
    [[nodiscard]] TUsbTransport& Usb() { return FUsb; }
    // The emulated analyzer behind both wires while the demo device is chosen.
    [[nodiscard]] TDemoDevice& Demo();

private:
    void Wire(bool demo);

    std::unique_ptr<TPpdevPortIo> FPpdev;
    std::unique_ptr<TDirectPortIo> FDirect;
    std::unique_ptr<TLibFtdi> FLibFtdi;
    std::unique_ptr<TDemoDevice> FDemo;
    TLptTransport FLpt;
    TUsbTransport FUsb;
    bool FDemoWired = false;
};
