// TTransportFactory: building the hardware back ends and switching both transports between them and the
// demo device.
#include "TTransportFactory.h"

#include "TDirectPortIo.h"
#include "TLibFtdi.h"
#include "TPpdevPortIo.h"
#include "device/emulator/TDemoDevice.h"

#include <exception>

TTransportFactory::TTransportFactory()
    : FPpdev(std::make_unique<TPpdevPortIo>()), FDirect(std::make_unique<TDirectPortIo>()),
      FLibFtdi(std::make_unique<TLibFtdi>()) {
    Wire(false);
}

TTransportFactory::~TTransportFactory() {
    FPpdev->Close();
    FDirect->Close();
}

TDemoDevice& TTransportFactory::Demo() {
    if (!FDemo) FDemo = std::make_unique<TDemoDevice>();
    return *FDemo;
}

TTransport& TTransportFactory::Select(uint8_t connection, bool demo) {
    if (demo != FDemoWired) {
        // The open handle belongs to the back end being replaced: close it there.
        try {
            FUsb.Close();
        } catch (const std::exception&) {
        }
        Wire(demo);
    }
    if (connection == ConnectionLpt) return FLpt;
    return FUsb;
}

void TTransportFactory::Wire(bool demo) {
    FDemoWired = demo;
    if (demo) {
        // The emulated port serves both the kernel-driver and the direct path.
        FLpt.SetBackEnds(&Demo().Port, &Demo().Port);
        FUsb.SetApi(&Demo().Ftdi);
    } else {
        FLpt.SetBackEnds(FPpdev.get(), FDirect.get());
        FUsb.SetApi(FLibFtdi.get());
    }
}
