// TAnalyzer: the device controller - detection, capture start and stop, the poll's state machine, the
// failure convention and the HW keys; the wire is a TTransport.
#pragma once

#include "Registers.h"
#include "TAnalyzerState.h"
#include "TTransportSelector.h"
#include "core/TRecord.h"
#include "core/TriggerSettings.h"
#include "core/uTimebase.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class TTransport;

// The states by their short names, for the controller's users.
using enum TAnalyzerState;

class TAnalyzer {
public:
    static constexpr int32_t BufferWords = DeviceMemoryWords;
    static constexpr int PollInterval = 250; // ms between PollTick calls of the owner's timer
    static constexpr uint8_t ExternalClockIndex = 19;
    static constexpr uint8_t ConnectionLpt = TTransportSelector::ConnectionLpt;
    static constexpr uint8_t ConnectionUsb = TTransportSelector::ConnectionUsb;

    using TStateCallback = std::function<void(TAnalyzer&)>;
    using TErrorCallback = std::function<void(const std::string&)>;
    using TProgressCallback = std::function<void(int32_t done, int32_t total)>;

    // Reads the HW keys through Settings(); the poll timer starts disabled. The transports must outlive
    // the controller.
    explicit TAnalyzer(TTransportSelector& transports);
    // Writes the HW keys (a demo run's stored interface in place of the one in use); the transport is not
    // closed.
    ~TAnalyzer();
    TAnalyzer(const TAnalyzer&) = delete;
    TAnalyzer& operator=(const TAnalyzer&) = delete;

    void Connect();
    uint8_t ReadRegister(uint8_t r);
    void WriteRegister(uint8_t r, uint8_t v);
    uint16_t Detect();
    void SetFrequency(double hz);
    void SetSubversion(uint16_t subversion);
    [[nodiscard]] int32_t TriggerItem() const;
    uint32_t ReadPortValues();
    void StartCapture();
    void StopCapture();
    void PollTick();
    void ReadBack();

    // The trigger setup the next StartCapture sends, as the start command sets it.
    void SetTriggerSettings(const TriggerSettings& t) { Trigger = t; }
    // The memory read back by the last capture, its rate, trigger item and trigger setup, for a record to
    // take over; the record takes the words themselves, not a copy.
    [[nodiscard]] TCapturedWords Captured() const;
    // The status panel text of the current state ("HW Not Detected", "FW 1.7(TA) Ready ...", ...).
    [[nodiscard]] std::string StateText() const;
    // Divisor of timebase index i (0..18) in the table of Subversion; index 19 and above use entry 1.
    [[nodiscard]] int32_t Divisor(int index) const;

    // The built-in emulated analyzer instead of the hardware, behind the same transports (HW/DEMO_DEVICE).
    void SetDemoDevice(bool on);
    [[nodiscard]] bool DemoDevice() const { return FDemoOn; }
    // "qubrix --demo": the demo device behind the emulated USB bridge for this run; the interface stored
    // before is what the HW keys keep.
    void UseDemoDeviceForThisRun();

    uint8_t ControlShadow = 0;
    double Frequency = DefaultSampleRate;
    uint16_t FirmwareVersion = 0;
    bool SAMode = false;
    uint16_t Subversion = 100;
    uint8_t OpenConnection = 0;
    bool CommFailed = false;
    bool PollTimerEnabled = false; // the owner's 250 ms timer calls PollTick while this is set
    uint8_t TimebaseIndex = 0;
    double SampleRates[32] = {};
    bool FallingEdge = false;

    TriggerSettings Trigger;

    uint8_t Connection = ConnectionLpt;
    TAnalyzerState State = NotDetected;
    TAnalyzerState PreviousState = NotDetected;
    // The words of the last read-back until a record takes them over (then null); room for a read-back
    // is given when one starts, so an idle controller holds no record.
    [[nodiscard]] uint32_t* SampleBuffer();
    [[nodiscard]] const uint32_t* SampleBuffer() const { return FWords.get(); }
    int32_t SampleCount = BufferWords;

    TStateCallback OnStateChange;     // called only when set
    TErrorCallback OnError;           // a modal error box with one OK button
    TProgressCallback OnReadProgress; // words done of the total during ReadBack

private:
    struct TInterface {
        uint8_t Connection;
        bool Demo;
    };

    void Fail(const std::string& message, bool toNotDetected);
    void StateChanged();
    void Progress(int32_t done);
    // Takes the transport of the current connection and demo choice.
    void SelectTransport();

    mutable TDataHold::TItems FWords; // handed over by Captured, so the program holds one copy
    TTransportSelector& FTransports;
    TTransport* FTransport = nullptr;
    TTransport* FOpenTransport = nullptr; // the one the last Connect opened
    bool FDemoOn = false;
    std::optional<TInterface> FStoredInterface; // during a demo run
};
