// TCaptureControl: Go!, the controller's poll timer, its read-back progress and the timebase list.
#pragma once

#include "app/TCommandStates.h"
#include "core/TriggerSettings.h"
#include "repeat/TRepeatRun.h"
#include "repeat/TStopConditions.h"

#include <QtGlobal>

#include <cstdint>
#include <functional>

class QComboBox;
class QTimer;
class QToolButton;
class QWidget;
class TAnalyzer;
class TDeviceBusyFilter;
class TStatusBar;

class TCaptureControl {
public:
    // parent: holds the poll timer and the busy filter; timebase, decrease, increase: the tool bar's list
    // and its two step buttons.
    TCaptureControl(TAnalyzer& analyzer, TStatusBar& status, QComboBox& timebase, QToolButton& decrease,
                    QToolButton& increase, QWidget& parent);

    // Wiring: the commands' states changed; a capture is ready to be taken over; the device has fewer
    // channels; the trigger setup for the next capture; the no-device hint may change.
    std::function<void()> OnStatesChanged;
    std::function<void()> OnCaptured;
    std::function<void(int)> OnLimitChannels;
    std::function<TriggerSettings()> TriggerSetup;
    std::function<void()> OnDeviceShown;
    // Asked before a capture starts; false keeps the record and starts none.
    std::function<bool()> MayStart;
    // A record was taken over (number: its count in a run, 0 for a capture outside one): the decoders run
    // again and the stop conditions are tried when check is set; returns what they found.
    std::function<std::optional<TStopHit>(int64_t number, const TStopConditions& conditions, bool check)>
        AfterRecord;
    // A run ended at a match: the view goes there.
    std::function<void(const TStopHit& hit)> OnStopHit;

    [[nodiscard]] const TCommandStates& States() const { return FStates; }
    [[nodiscard]] TCommandStates& States() { return FStates; }
    // A register transaction runs (its error box may be open).
    [[nodiscard]] bool InDevice() const { return FInDevice; }

    // The first connection, then polling.
    void Start();
    void Stop();
    // Go!: a capture with the timebase chosen, or the running one stopped.
    void Go();
    // Repeat: captures one after the other until a stop condition, Stop! or a fault ends them.
    void Repeat();
    // Stop!: a repeat ends after its current record (given twice, the capture stops at once); a single
    // capture stops at once.
    void StopRun();
    [[nodiscard]] const TRepeatRun& Run() const { return FRun; }
    [[nodiscard]] TStopConditions& Conditions() { return FConditions; }
    void PollTimerTick();
    void StepTimebase(int step);
    void RebuildTimebaseList();
    // The hardware setup, without poll ticks while the user changes the interface.
    void ChangeHardware(const std::function<bool()>& runSetup);

private:
    void DeviceStateChanged(TAnalyzer& sender);
    void ReadProgress(int32_t done, int32_t total);
    void RunDeviceCall(const std::function<void()>& call);
    void ApplyTimebaseEnabled();
    void StartRun(bool repeat);
    void Arm();
    void RecordTaken();
    [[nodiscard]] double Seconds() const;

    TAnalyzer& FAnalyzer;
    TStatusBar& FStatus;
    QComboBox& FTimebase;
    QToolButton& FDecrease;
    QToolButton& FIncrease;
    TCommandStates FStates;
    QTimer* FPollTimer = nullptr;
    TDeviceBusyFilter* FBusyFilter = nullptr;
    bool FInDevice = false;
    qint64 FLastProgressPaint = 0;
    TRepeatRun FRun;
    TStopConditions FConditions;
    // The timebase and trigger a repeat started with: every record of it is captured the same way.
    uint8_t FRunTimebase = 0;
    TriggerSettings FRunTrigger;
};
