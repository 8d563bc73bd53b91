// TDemoDevice: the emulated analyzer with both of its wires, as the program's built-in demo device.
#pragma once

#include "TDeviceModel.h"
#include "TEmulatedFtdi.h"
#include "TEmulatedPort.h"
#include "TSignalSource.h"

class TDemoDevice {
public:
    // The demo keeps the pace of a real device; tests switch Model.Instant back on.
    TDemoDevice() : Model(&Demo), Port(Model), Ftdi(Model) {
        Model.Instant = false;
        Model.OnRun = [this](int64_t run) { Demo.SetRecord(run); };
    }
    TDemoDevice(const TDemoDevice&) = delete;
    TDemoDevice& operator=(const TDemoDevice&) = delete;

    TDemoSource Demo;
    TDeviceModel Model;
    TEmulatedPort Port; // serves both the kernel-driver and the direct path
    TEmulatedFtdi Ftdi;
};
