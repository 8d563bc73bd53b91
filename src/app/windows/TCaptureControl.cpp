// TCaptureControl: starts and stops captures, polls the controller and follows its state.
#include "TCaptureControl.h"

#include "TDeviceBusyFilter.h"
#include "TStatusBar.h"
#include "app/TTimebaseList.h"
#include "device/TAnalyzer.h"
#include "qtsupport/uQtText.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QTimer>
#include <QToolButton>

TCaptureControl::TCaptureControl(TAnalyzer& analyzer, TStatusBar& status, QComboBox& timebase,
                                 QToolButton& decrease, QToolButton& increase, QWidget& parent)
    : FAnalyzer(analyzer), FStatus(status), FTimebase(timebase), FDecrease(decrease), FIncrease(increase) {
    FAnalyzer.OnStateChange = [this](TAnalyzer& a) { DeviceStateChanged(a); };
    FAnalyzer.OnReadProgress = [this](int32_t done, int32_t total) { ReadProgress(done, total); };
    // Off until Start, so no callback comes before every window exists.
    FPollTimer = new QTimer(&parent);
    FPollTimer->setObjectName("PollTimer");
    FPollTimer->setInterval(TAnalyzer::PollInterval);
    QObject::connect(FPollTimer, &QTimer::timeout, FPollTimer, [this] { PollTimerTick(); });
    FBusyFilter = new TDeviceBusyFilter(&parent);
}

void TCaptureControl::Start() {
    RunDeviceCall([this] { FAnalyzer.Connect(); });
    FPollTimer->start();
}

void TCaptureControl::Stop() {
    FPollTimer->stop();
}

void TCaptureControl::RunDeviceCall(const std::function<void()>& call) {
    // One register transaction at a time: a poll tick never starts inside another device call.
    if (FInDevice) return;
    FInDevice = true;
    struct TClear {
        bool& Flag;
        ~TClear() { Flag = false; }
    } clear{FInDevice};
    call();
}

void TCaptureControl::PollTimerTick() {
    if (FAnalyzer.PollTimerEnabled) RunDeviceCall([this] { FAnalyzer.PollTick(); });
}

void TCaptureControl::ReadProgress(int32_t done, int32_t total) {
    FStatus.SetProgress(done, total);
    // Repaint the window between batches, at most every 50 ms; the busy filter holds back every
    // timer and input event, so nothing else talks to the device meanwhile.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (done != 0 && done < total && now - FLastProgressPaint < 50) return;
    FLastProgressPaint = now;
    FStatus.repaint();
    // Installed only around the repaint, so an error box during the read-back still takes its OK.
    qApp->installEventFilter(FBusyFilter);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
    qApp->removeEventFilter(FBusyFilter);
}

void TCaptureControl::DeviceStateChanged(TAnalyzer& sender) {
    TStateReaction r =
        FStates.DeviceStateChanged(sender.State, sender.PreviousState, sender.FirmwareVersion, sender.SAMode);
    if (FRun.Running() && (sender.CommFailed || sender.State == NotDetected)) {
        const bool repeating = FRun.Repeating();
        FRun.Failed();
        if (repeating) {
            // The fault's message has been shown; the record before the failed one stays.
            r.TakeOver = false;
            FStatus.SetText(TStatusBar::PanelCount - 1, ToQt(FRun.StatusText()));
        }
    }
    FStatus.SetText(0, ToQt(r.Panel0));
    if (sender.State != TAnalyzerState::ReadingBack) {
        FStatus.SetProgress(0, 0);
    }
    if (r.RebuildTimebase) {
        RebuildTimebaseList();
        OnLimitChannels(r.LimitChannels);
    }
    OnStatesChanged();
    if (r.TakeOver) {
        OnCaptured();
        RecordTaken();
    }
    OnDeviceShown();
    FStatus.repaint();
}

double TCaptureControl::Seconds() const {
    return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

void TCaptureControl::RecordTaken() {
    const bool running = FRun.Running();
    const bool repeating = FRun.Repeating();
    std::optional<TStopHit> hit;
    if (AfterRecord)
        hit = AfterRecord(repeating ? FRun.Records() + 1 : 0, FConditions,
                          running && FConditions.Setup().HasContent());
    if (!running) return;
    const TRepeatStep step = FRun.RecordDone(hit, FConditions, Seconds());
    if (repeating || step.Hit) FStatus.SetText(TStatusBar::PanelCount - 1, ToQt(FRun.StatusText()));
    if (step.Hit && step.Hit->Position >= 0 && OnStopHit) OnStopHit(*step.Hit);
    // Armed again from the event loop, once this poll tick has ended; the commands stay as while capturing.
    if (step.Rearm) {
        FStates.CaptureStarted();
        QTimer::singleShot(0, FPollTimer, [this] { Arm(); });
    }
    OnStatesChanged();
}

void TCaptureControl::Arm() {
    TAnalyzer& a = FAnalyzer;
    if (!FRun.Repeating()) return;
    if (FInDevice || a.State != Ready || FRun.StopRequested()) {
        if (FRun.StopRequested())
            FRun.StoppedBetween();
        else
            FRun.Failed();
        FStatus.SetText(TStatusBar::PanelCount - 1, ToQt(FRun.StatusText()));
        // The commands were kept locked for this arming.
        FStates.DeviceStateChanged(a.State, TAnalyzerState::Running, a.FirmwareVersion, a.SAMode);
        OnStatesChanged();
        return;
    }
    a.TimebaseIndex = FRunTimebase;
    a.SetTriggerSettings(FRunTrigger);
    RunDeviceCall([&a] { a.StartCapture(); });
}

void TCaptureControl::StartRun(bool repeat) {
    FRun.Start(repeat, Seconds());
    FRunTimebase =
        static_cast<uint8_t>(TTimebaseList::CaptureIndex(FTimebase.currentIndex(), FTimebase.count()));
    FRunTrigger = TriggerSetup();
    if (repeat) FStatus.SetText(TStatusBar::PanelCount - 1, ToQt(FRun.StatusText()));
    FStates.CaptureStarted();
    OnStatesChanged();
    TAnalyzer& a = FAnalyzer;
    a.TimebaseIndex = FRunTimebase;
    a.SetTriggerSettings(FRunTrigger);
    RunDeviceCall([&a] { a.StartCapture(); });
}

void TCaptureControl::Repeat() {
    if (FInDevice) return;
    if (FRun.Repeating() || FAnalyzer.State != Ready) {
        StopRun();
        return;
    }
    if (MayStart && !MayStart()) return;
    StartRun(true);
}

void TCaptureControl::StopRun() {
    TAnalyzer& a = FAnalyzer;
    if (FInDevice) return;
    if (FRun.Repeating() && !FRun.StopRequested()) {
        FRun.RequestStop();
        FStatus.SetText(TStatusBar::PanelCount - 1, ToQt(FRun.StatusText() + ": stopping after this record"));
        return;
    }
    if (a.State != Ready && a.State != NotDetected) RunDeviceCall([&a] { a.StopCapture(); });
}

void TCaptureControl::ApplyTimebaseEnabled() {
    FTimebase.setEnabled(FStates.TimebaseEnabled);
    FDecrease.setEnabled(FStates.TimebaseEnabled);
    FIncrease.setEnabled(FStates.TimebaseEnabled);
}

void TCaptureControl::RebuildTimebaseList() {
    const int remembered = FTimebase.currentIndex() < 0 ? FTimebase.count() : FTimebase.currentIndex();
    const bool sa = FAnalyzer.SAMode;
    const auto entries = TTimebaseList::Entries(sa, FAnalyzer.Frequency, FAnalyzer.SampleRates);
    FTimebase.clear();
    for (const auto& e : entries)
        FTimebase.addItem(ToQt(e));
    FTimebase.setCurrentIndex(TTimebaseList::SelectionAfterRebuild(sa, remembered, FTimebase.count()));
    FStates.TimebaseRebuilt(sa);
    ApplyTimebaseEnabled();
}

void TCaptureControl::StepTimebase(int step) {
    FTimebase.setCurrentIndex(TTimebaseList::Step(FTimebase.currentIndex(), FTimebase.count(), step));
}

void TCaptureControl::Go() {
    TAnalyzer& a = FAnalyzer;
    if (FInDevice) return; // an error box of the running transaction is open
    // While a repeat runs, Go! is its Stop!, between two records too.
    if (FRun.Repeating()) {
        StopRun();
        return;
    }
    if (a.State != Ready) {
        RunDeviceCall([&a] { a.StopCapture(); });
        return;
    }
    if (MayStart && !MayStart()) return;
    StartRun(false);
}

void TCaptureControl::ChangeHardware(const std::function<bool()>& runSetup) {
    FAnalyzer.PollTimerEnabled = false;
    if (runSetup()) RebuildTimebaseList();
    FAnalyzer.PollTimerEnabled = true;
}
