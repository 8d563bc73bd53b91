// TRepeatWiring: what the main window does around each record of a run - the decoders again, the find bar,
// the stop conditions, the history and stepping through it.
#pragma once

#include "repeat/TRecordHistory.h"
#include "repeat/TStopConditions.h"

#include <cstdint>
#include <optional>

class QWidget;
class TCaptureControl;
class TCommandBars;
class TMessages;
class TRecord;
class TWindowWiring;
struct TMainWindows;

class TRepeatWiring {
public:
    TRepeatWiring(TRecord& record, TWindowWiring& wiring, TMainWindows& windows, TCaptureControl& capture,
                  TCommandBars& bars, TMessages& messages, QWidget& parent);
    // Writes the stop conditions and the history's limit (REPEAT section).
    ~TRepeatWiring();
    TRepeatWiring(const TRepeatWiring&) = delete;
    TRepeatWiring& operator=(const TRepeatWiring&) = delete;

    [[nodiscard]] TRecordHistory& History() { return FHistory; }
    [[nodiscard]] const TStopSetup& Setup() const { return FSetup; }
    // Sets the stop conditions as the dialog does; "" or the reason they are refused.
    std::string SetSetup(const TStopSetup& setup);

    // The stop conditions dialog; OK keeps its conditions and the history's limit.
    void RunStopDialog();
    // Shows the record before (-1) or after (+1) the one shown, with its decoder rows.
    void StepHistory(int delta);
    // The record commands follow the capture's state and the history.
    void ApplyStates();

private:
    std::optional<TStopHit> AfterRecord(int64_t number, const TStopConditions& conditions, bool check);
    void GoToHit(const TStopHit& hit);
    void RecordShown();
    [[nodiscard]] TFindTarget Target() const;

    TRecord& FRecord;
    TWindowWiring& FWiring;
    TMainWindows& FWindows;
    TCaptureControl& FCapture;
    TCommandBars& FBars;
    TMessages& FMessages;
    QWidget& FParent;
    TRecordHistory FHistory;
    TStopSetup FSetup;
};
