// TfrmMain: the MDI main window: start and end of the program, its objects, status bar and command table.
#pragma once

#include "app/TCommandStates.h"
#include "app/TFileDialogInfo.h"
#include "app/TMainMenu.h"
#include "core/TStatusSink.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPrinter;
class TAboutBox;
class TAnalyzer;
class TCaptureControl;
class TCommandBars;
class TDataHold;
class TFileUtils;
class TMainCommands;
class TSessionWiring;
class TWindowWiring;
class TMessages;
class TPrintCommands;
class TRecentFilesMenu;
class TRecord;
class TRepeatWiring;
class TStatusBar;
class TStatusPanels;
class TTransportFactory;
class TWindowTiling;
class TfrmHelp;
struct TMainWindows;

class TfrmMain : public QMainWindow, public TStatusSink {
    Q_OBJECT
public:
    // settingsPath: the settings file to use; without one the file beside the executable.
    // messages: where message boxes go; without one Qt's message boxes.
    // The other twenty windows follow the main window's own controls, in their fixed order; each reads
    // its settings.
    explicit TfrmMain(const std::optional<std::string>& settingsPath = std::nullopt,
                      QWidget* parent = nullptr, TMessages* messages = nullptr);
    ~TfrmMain() override;

    // Before FinishStartup: this run uses the demo device; the stored interface is written back at exit.
    void UseDemoDeviceForThisRun();
    void FinishStartup();
    // Opens a file by its kind (the command line's file); a bad one is said in a message box.
    void OpenPath(const std::string& path);
    // After FinishStartup, when the program starts without a file: the last session, as the general setup
    // says.
    void RestoreLastSession();
    // The file and session commands (File > Open Session, OpenSession(path), ...).
    [[nodiscard]] TMainCommands& Commands();

    // TStatusSink
    void SetStatusText(int panel, const std::string& text) override;
    void RepaintStatus() override;
    void StatusChanged() override;
    void SetZoomTrackBar(int maximum, int position, int lineSize, int tickFrequency, int pageSize) override;

    void SetStatusText(int panel, const QString& text);
    [[nodiscard]] QString StatusText(int panel) const;

    [[nodiscard]] TRecord& Record() { return *FRecord; }
    [[nodiscard]] TDataHold& DataHold();
    [[nodiscard]] TAnalyzer& Analyzer() { return *FAnalyzer; }
    [[nodiscard]] TTransportFactory& Transports() { return *FTransports; }
    [[nodiscard]] TFileUtils& FileUtils() { return *FFileUtils; }
    [[nodiscard]] TMessages& Messages() { return *FMessages; }
    [[nodiscard]] QMdiArea* MdiArea() const { return FMdiArea; }
    [[nodiscard]] TStatusBar* StatusBar1() const { return FStatusBar; }
    [[nodiscard]] TAboutBox* AboutBox() const { return FAboutBox; }
    [[nodiscard]] TfrmHelp* Help() const { return FHelp; }
    [[nodiscard]] TCaptureControl& Capture() { return *FCapture; }
    [[nodiscard]] TRepeatWiring& Repeat() { return *FRepeat; }
    [[nodiscard]] const TCommandStates& CommandStates() const;
    [[nodiscard]] bool FirstRun() const { return FFirstRun; }
    // The caption the program set (the toolkit adds the maximized child's title to what it shows).
    [[nodiscard]] const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& caption);
    // objectNames of the windows in the order they were created (the main window first).
    [[nodiscard]] const std::vector<std::string>& CreationOrder() const { return FCreationOrder; }
    [[nodiscard]] QAction* Action(const std::string& name) const;
    [[nodiscard]] QMenu* Menu(const std::string& name) const;
    [[nodiscard]] TMainWindows& Windows() { return *FWindows; }

    // Seams for tests and for the platform: file dialogs, the print dialog and printing's page.
    std::function<std::optional<std::string>(TFileDialogKind, const std::string&)> FileDialog;
    std::function<bool(QPrinter&)> PrintDialog;
    std::function<bool(QPrinter&)> PageSetupDialog;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The object that runs command, bound once every window exists.
    std::function<void()> Target(TCommand command);
    void ApplyCommandStates();
    void SubWindowActivated(QMdiSubWindow* window);
    void FitStatusPanels();
    // The Wave view's hint where to choose a device: while none is detected and the start-up record of
    // zeros is still shown.
    void UpdateNoDeviceHint();

    std::unique_ptr<TMessages> FOwnMessages;
    TMessages* FMessages = nullptr;
    std::unique_ptr<TTransportFactory> FTransports;
    std::unique_ptr<TAnalyzer> FAnalyzer;
    std::unique_ptr<TRecord> FRecord;
    std::unique_ptr<TFileUtils> FFileUtils;
    std::unique_ptr<TMainWindows> FWindows;
    std::unique_ptr<TWindowWiring> FWiring;
    std::unique_ptr<TMainCommands> FCommands;
    std::unique_ptr<TSessionWiring> FSessions;
    std::unique_ptr<TCommandBars> FBars;
    std::unique_ptr<TCaptureControl> FCapture;
    std::unique_ptr<TRepeatWiring> FRepeat;
    std::unique_ptr<TStatusPanels> FPanels;
    std::unique_ptr<TWindowTiling> FTiling;
    std::unique_ptr<TPrintCommands> FPrint;
    std::unique_ptr<TRecentFilesMenu> FRecentMenu;
    std::array<std::function<void()>, CommandCount> FRun;

    QMdiArea* FMdiArea = nullptr;
    TStatusBar* FStatusBar = nullptr;
    TAboutBox* FAboutBox = nullptr;
    TfrmHelp* FHelp = nullptr;
    std::vector<std::string> FCreationOrder;
    std::string FCaption;
    bool FFirstRun = true;
};
