// Helpers of the device tests: a settings file, an analyzer wired to the emulator, a register-level fake
// port.
#pragma once

#include "TTempDir.h"
#include "core/uINIfile.h"
#include "device/TAnalyzer.h"
#include "device/TTransportFactory.h"
#include "device/emulator/TDemoDevice.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

enum class TWire { Epp, Ps2, Usb };

// A settings file in a folder of its own with the given [HW] lines, open while this lives.
struct THWSettingsFile {
    explicit THWSettingsFile(const std::string& lines) {
        TTempDir::WriteAll(Dir.File("qubrix.ini"), "[HW]\r\n" + lines + "\r\n");
        OpenSettingsFile(Dir.File("qubrix.ini"));
    }
    ~THWSettingsFile() { CloseSettingsFile(); }
    THWSettingsFile(const THWSettingsFile&) = delete;
    THWSettingsFile& operator=(const THWSettingsFile&) = delete;
    TTempDir Dir;
};

inline const char* WireName(TWire w) {
    return w == TWire::Epp ? "EPP" : w == TWire::Ps2 ? "PS2" : "USB";
}

// An analyzer on the emulated device, connected over one wire, collecting its messages and state changes.
struct TEmulatedRig {
    explicit TEmulatedRig(TWire wire, uint8_t firmware = TDeviceModel::FirmwareTA)
        : Analyzer(new TAnalyzer(Transports)) {
        TAnalyzer& a = *Analyzer;
        a.SetDemoDevice(true);
        Model().Firmware = firmware;
        Model().Instant = true;
        Model().SetSource(&Counter);
        a.Connection = wire == TWire::Usb ? TAnalyzer::ConnectionUsb : TAnalyzer::ConnectionLpt;
        Transports.Lpt().EppMode = wire == TWire::Epp;
        Transports.Lpt().DirectIO = false;
        Transports.Usb().AutoDetect = true;
        a.OnError = [this](const std::string& m) { Errors.push_back(m); };
        a.OnStateChange = [this](TAnalyzer& x) { States.push_back(x.State); };
        a.Connect();
    }
    TDeviceModel& Model() { return Transports.Demo().Model; }
    TEmulatedPort& Port() { return Transports.Demo().Port; }
    TEmulatedFtdi& Ftdi() { return Transports.Demo().Ftdi; }
    TAnalyzer& A() { return *Analyzer; }

    // Ticks until the analyzer is Ready again after a start (or the limit passes).
    int RunCapture(int limit = 10) {
        A().StartCapture();
        for (int i = 0; i < limit; ++i) {
            A().PollTick();
            if (A().State == Ready) return i + 1;
        }
        return -1;
    }

    TCounterSource Counter;
    TTransportFactory Transports;
    std::unique_ptr<TAnalyzer> Analyzer;
    std::vector<std::string> Errors;
    std::vector<TAnalyzerState> States;
};

// A parallel port in EPP mode whose registers answer from a callback; every register write is logged.
class TRegisterPort : public TPortIo {
public:
    void Open(uint16_t base) override { Base = base; }
    uint8_t Read(uint16_t port) override {
        if (port == Base + 4) return Answer ? Answer(Selected) : Regs[Selected % 16];
        if (port == Base + 1) return 0;
        return 0xFF;
    }
    void Write(uint16_t port, uint8_t value) override {
        if (port == Base + 3)
            Selected = value;
        else if (port == Base + 4) {
            Writes.emplace_back(Selected, value);
            if (OnWrite) OnWrite(Selected, value);
        } else if (port == Base + 2 && (value & 0x04))
            Selected = 0;
    }
    uint16_t Base = 0x378;
    uint8_t Selected = 0;
    uint8_t Regs[16] = {};
    std::function<uint8_t(uint8_t)> Answer;
    std::function<void(uint8_t, uint8_t)> OnWrite;
    std::vector<std::pair<uint8_t, uint8_t>> Writes;
};

// An analyzer on a TRegisterPort over EPP.
struct TFakeRig {
    TFakeRig() : Analyzer(new TAnalyzer(Transports)) {
        Analyzer->Connection = TAnalyzer::ConnectionLpt;
        Transports.Lpt().EppMode = true;
        Transports.Lpt().SetBackEnds(&Port, &Port);
        Analyzer->OnError = [this](const std::string& m) { Errors.push_back(m); };
        Analyzer->OnStateChange = [this](TAnalyzer& x) { States.push_back(x.State); };
        Port.Regs[1] = 0x17;
        Port.Regs[3] = 0x60;
        Analyzer->Connect();
    }
    TAnalyzer& A() { return *Analyzer; }
    TRegisterPort Port;
    TTransportFactory Transports;
    std::unique_ptr<TAnalyzer> Analyzer;
    std::vector<std::string> Errors;
    std::vector<TAnalyzerState> States;
};
