// TDemoDevice: the emulated analyzer with both of its wires, as the program's built-in demo device.
#pragma once

#include "TDeviceModel.h"
#include "TEmulatedFtdi.h"
#include "TEmulatedPort.h"
#include "TSignalSource.h"

class TDemoDevice {
public:
    TDemoDevice() : Model(&Demo), Port(Model), Ftdi(Model) {}
    TDemoDevice(const TDemoDevice&) = delete;
    TDemoDevice& operator=(const TDemoDevice&) = delete;

    TDemoSource Demo;
    TDeviceModel Model;
    TEmulatedPort Port; // serves both the kernel-driver and the direct path
    TEmulatedFtdi Ftdi;
};
