// TRepeatWiring: decoders, find bar, stop conditions and history around each record of a run.
#include "TRepeatWiring.h"

#include "TCaptureControl.h"
#include "TCommandBars.h"
#include "TMainWindows.h"
#include "TStatusBar.h"
#include "TWindowWiring.h"
#include "TfrmStopConditions.h"
#include "core/QubrixVersion.h"
#include "core/TMessages.h"
#include "core/TRecord.h"
#include "core/uINIfile.h"
#include "decoders/windows/TfrmDecDisplay.h"
#include "display/TViewModel.h"
#include "display/windows/TFindBar.h"
#include "display/windows/TfrmMeasurements.h"
#include "display/windows/TfrmWave.h"
#include "find/uFindTarget.h"

#include <QAction>
#include <QString>
#include <QToolButton>

#include <algorithm>

// Ties each captured record to the decoders, stop conditions, history and record commands. The
// constructor hooks AfterRecord and GoToHit into the capture control and restores the REPEAT
// settings, which the destructor writes back. After a capture the decoders run first, because the
// stop check reads their rows; stepping instead puts a stored record back into FRecord and
// refreshes the windows. Both hooks capture this, so no capture may report once this object is
// gone.
TRepeatWiring::TRepeatWiring(TRecord& record, TWindowWiring& wiring, TMainWindows& windows,
                             TCaptureControl& capture, TCommandBars& bars, TMessages& messages,
                             QWidget& parent)
    : FRecord(record), FWiring(wiring), FWindows(windows), FCapture(capture), FBars(bars),
      FMessages(messages), FParent(parent) {
    FCapture.AfterRecord = [this](int64_t number, const TStopConditions& c, bool check) {
        return AfterRecord(number, c, check);
    };
    FCapture.OnStopHit = [this](const TStopHit& hit) { GoToHit(hit); };
    const auto& ini = Settings();
    const int mb = ini.ReadInteger("REPEAT", "HISTORY_MB", int(TRecordHistory::DefaultLimit >> 20));
    // The setting is in units of 2^20 bytes. The cast comes before the shift because 65536 << 20
    // is 2^36, too large for a 32-bit int.
    FHistory.SetLimit(static_cast<std::size_t>(std::clamp(mb, 0, 65536)) << 20);
    TStopSetup s;
    s.Text = ini.ReadString("REPEAT", "STOP_TEXT", "");
    s.Regex = ini.ReadString("REPEAT", "STOP_REGEX", "");
    s.Bytes = ini.ReadString("REPEAT", "STOP_BYTES", "");
    s.Fault = ini.ReadBool("REPEAT", "STOP_FAULT", false);
    // A negative stored number becomes 0, as if the key were absent.
    s.Records = std::max(0, ini.ReadInteger("REPEAT", "STOP_RECORDS", 0));
    s.Seconds = std::max(0, ini.ReadInteger("REPEAT", "STOP_SECONDS", 0));
    // Stored conditions that do not read (a hand-edited file) are left out.
    if (!ParseFindFields(ini.ReadString("REPEAT", "STOP_FIND", ""), s.Find).empty()) s.Find = {};
    // If the stored setup is refused, an empty one is compiled in its place. Compiling calls
    // Target(), so the Wave window must exist before this object is built.
    if (!SetSetup(s).empty()) SetSetup(TStopSetup{});
}

TRepeatWiring::~TRepeatWiring() {
    auto& ini = Settings();
    // Shifts the byte limit back to the unit the constructor reads; a remainder below 2^20 bytes
    // is dropped.
    ini.WriteInteger("REPEAT", "HISTORY_MB", static_cast<int32_t>(FHistory.Limit() >> 20));
    ini.WriteString("REPEAT", "STOP_TEXT", FSetup.Text);
    ini.WriteString("REPEAT", "STOP_REGEX", FSetup.Regex);
    ini.WriteString("REPEAT", "STOP_BYTES", FSetup.Bytes);
    ini.WriteBool("REPEAT", "STOP_FAULT", FSetup.Fault);
    ini.WriteString("REPEAT", "STOP_FIND", FindFieldsText(FSetup.Find));
    ini.WriteInteger("REPEAT", "STOP_RECORDS", static_cast<int32_t>(FSetup.Records));
    ini.WriteInteger("REPEAT", "STOP_SECONDS", static_cast<int32_t>(FSetup.Seconds));
}

// Built afresh on each call, because the display list, run-length mode and sample rate belong to
// the record now shown.
TFindTarget TRepeatWiring::Target() const {
    const TViewModel& view = FWindows.Wave->Model();
    return FindTargetOf(view.DisplayList(), FRecord.Store().RunLengthMode(), view.SampleRate());
}

std::string TRepeatWiring::SetSetup(const TStopSetup& setup) {
    // FSetup changes only after a successful compile, so a refused setup is never written to the
    // settings.
    if (std::string e = FCapture.Conditions().Compile(setup, Target()); !e.empty()) return e;
    FSetup = setup;
    return {};
}

std::optional<TStopHit> TRepeatWiring::AfterRecord(int64_t number, const TStopConditions& conditions,
                                                   bool check) {
    // A capture of its own clears the decoder rows as ever, unless its conditions look at them.
    if (number > 0 || check) FWiring.RerunDecoders();
    RecordShown();
    // A capture outside a run starts the history afresh; a run's first record too.
    if (number <= 1) FHistory.Clear();
    // Number 0 leaves the history empty, 1 clears it and becomes its first record, and 2 onwards
    // are added behind.
    if (number > 0) FHistory.Add(FRecord, number);
    // Follows the history's changes, since the step commands depend on what it now holds.
    ApplyStates();
    if (!check) return std::nullopt;
    TViewModel& view = FWindows.Wave->Model();
    return conditions.CheckRecord(FRecord.Store(), view.SampleRate(), FRecord.Decodings());
}

void TRepeatWiring::RecordShown() {
    FWindows.Wave->FindBar()->RecordChanged();
    // The figures between the cursors are the new record's.
    if (auto* measure = FParent.findChild<TfrmMeasurements*>()) measure->Recompute();
}

void TRepeatWiring::GoToHit(const TStopHit& hit) {
    TViewModel& view = FWindows.Wave->Model();
    // The cursor moves first, because the view is then centred on wherever Cursor1 stands.
    view.MoveCursor(TCursorId::Cursor1, hit.Position);
    view.CenterOnCursor(TCursorId::Cursor1);
}

void TRepeatWiring::StepHistory(int delta) {
    // The running test comes first, so during a run Step is not called and the history keeps its
    // place.
    if (FCapture.Run().Running() || !FHistory.Step(delta)) return;
    const auto i = static_cast<std::size_t>(FHistory.Current());
    FHistory.Restore(i, FRecord);
    FWindows.Wave->DecoderRowsChanged();
    const TDecoderRows& rows = FRecord.Decodings();
    // Shows the first decoder row's lines; with no rows the results window is not touched.
    if (rows.Count() > 0) FWindows.DecDisplay->ShowResults(rows[0].Caption, rows[0].Items.Lines());
    RecordShown();
    // Number is the one the record got in its run, while the position counts from 1 within the
    // history: index 2 of 5 reads "3 of 5".
    if (auto* status = FParent.findChild<TStatusBar*>())
        status->SetText(TStatusBar::PanelCount - 1, QString("record %1 (%2 of %3)")
                                                        .arg(FHistory[i].Number)
                                                        .arg(FHistory.Current() + 1)
                                                        .arg(FHistory.Count()));
    ApplyStates();
}

void TRepeatWiring::ApplyStates() {
    const TCommandStates& s = FCapture.States();
    // Stepping overwrites FRecord, so it is offered only when commands are enabled and no run is
    // active.
    const bool idle = s.CommandsEnabled && !FCapture.Run().Running();
    const auto enable = [this](const char* action, const char* button, bool on) {
        if (QAction* a = FBars.Action(action)) a->setEnabled(on);
        if (button)
            if (QToolButton* b = FBars.Button(button)) b->setEnabled(on);
    };
    enable("Repeat1", "btnRepeat", s.GoEnabled && !s.GoIsStop);
    // Stop stays available throughout a repeating run, even when the Go command is not acting as
    // Stop. It has no tool button in this table, hence nullptr.
    enable("Stop1", nullptr, s.GoIsStop || FCapture.Run().Repeating());
    enable("StopConditions1", nullptr, s.CommandsEnabled);
    enable("PreviousRecord1", "btnPrevRecord", idle && FHistory.CanStep(-1));
    enable("NextRecord1", "btnNextRecord", idle && FHistory.CanStep(1));
}

void TRepeatWiring::RunStopDialog() {
    TfrmStopConditions dialog(&FParent);
    dialog.SetSetup(FSetup, FHistory.Limit());
    dialog.Validate = [this](const TStopSetup& setup) {
        // Compiles into a throwaway object, so trying out a setup in the dialog leaves the
        // capture's own conditions alone.
        TStopConditions trial;
        return trial.Compile(setup, Target());
    };
    dialog.OnError = [this](const std::string& text) { FMessages.Error(QubrixTitle, text); };
    // Leaving without OK changes neither the conditions nor the history's limit.
    if (dialog.exec() != QDialog::Accepted) return;
    SetSetup(dialog.Setup());
    FHistory.SetLimit(dialog.HistoryLimit());
    ApplyStates();
}
