// TfrmMain: the MDI main window: start and end of the program, capture control, status bar and commands.
#pragma once

#include "TCommandStates.h"
#include "TFileDialogInfo.h"
#include "TStatusSink.h"

#include <QMainWindow>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPrinter;
class QSlider;
class QTimer;
class QToolBar;
class QToolButton;
class TAboutBox;
class TAnalyzer;
class TDataHold;
class TRecord;
class TDeviceBusyFilter;
class TFileUtils;
class TMainCommands;
class TMainHost;
class TMessages;
class TStatusBar;
class TTransportFactory;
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

    // TStatusSink
    void SetStatusText(int panel, const std::string& text) override;
    void RepaintStatus() override;
    void StatusChanged() override;
    void SetZoomTrackBar(int maximum, int position, int lineSize, int tickFrequency, int pageSize) override;

    void SetStatusText(int panel, const QString& text);
    // Status panels as wide as the texts they can show for the record in view, in the bar's font.
    void FitStatusPanels();
    // The Wave view's hint where to choose a device: while none is detected and the start-up record of
    // zeros is still shown.
    void UpdateNoDeviceHint();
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
    [[nodiscard]] const TCommandStates& CommandStates() const { return FStates; }
    [[nodiscard]] bool FirstRun() const { return FFirstRun; }
    // The caption the program set (the toolkit adds the maximized child's title to what it shows).
    [[nodiscard]] const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& caption);
    // objectNames of the windows in the order they were created (the main window first).
    [[nodiscard]] const std::vector<std::string>& CreationOrder() const { return FCreationOrder; }
    [[nodiscard]] QAction* Action(const std::string& name) const;
    [[nodiscard]] QMenu* Menu(const std::string& name) const;
    [[nodiscard]] TMainWindows& Windows() { return *FWindows; }

    // Capture control.
    void DeviceStateChanged(TAnalyzer& sender);
    void RebuildTimebaseList();
    void Go1Click();
    void PollTimerTick();
    void tbZoomChange(int position);

    // Commands of the menus; Open1, Save1, Print1 and Go1 are also tool buttons.
    void Open1Click();
    void Save1Click();
    void SaveAs1Click();
    void Print1Click();
    void PrinterSetup1Click();
    void OpenLayout1Click();
    void SaveLayout1Click();
    void BINImportClick();
    void VCDImportClick();
    void INIExportClick();
    void VCDExportClick();
    void VCDGroupsAsVectorsClick();
    void SigrokExportClick();
    void ImageExportClick();
    void Exit1Click();
    void Trigger1Click();
    void DecoderClick(); // any decoder's item
    void General1Click();
    void Colors1Click();
    void Channel1Click();
    void Hardware1Click();
    void Cascade1Click();
    void HorizontalTile1Click();
    void VerticalTile1Click();
    void ArrangeIcons1Click();
    void ViewPort1Click();
    void KeyboardShortcuts1Click();
    void License1Click();
    void About1Click();

    // Commands of the tool bar alone.
    void btnTimeBaseDecClick();
    void btnTimeBaseIncClick();
    void btnLeftCursorClick();
    void btnRightCursorClick();
    void btnTrigCursorClick();
    void btnZoomCursorClick();
    void btnPrevChangeClick();
    void btnNextChangeClick();
    void btnZoomOutClick();
    void btnZoomInClick();

    // Seams for tests and for the platform: file dialogs, the print dialog and printing's page.
    std::function<std::optional<std::string>(TFileDialogKind, const std::string&)> FileDialog;
    std::function<bool(QPrinter&)> PrintDialog;
    std::function<bool(QPrinter&)> PageSetupDialog;

    // Draws one status panel (owner-drawn status bar).
    void StatusBar1DrawPanel(QPainter& painter, int panel, const QRect& rect);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildMenus();
    void BuildToolBar();
    void ApplyCommandStates();
    void TakeOverCapture();
    void ReadProgress(int32_t done, int32_t total);
    void SubWindowActivated(QMdiSubWindow* window);
    void FillWindowMenu();
    void TileSubWindows(bool sideBySide);
    void RunDeviceCall(const std::function<void()>& call);

    std::unique_ptr<TMessages> FOwnMessages;
    TMessages* FMessages = nullptr;
    std::unique_ptr<TTransportFactory> FTransports;
    std::unique_ptr<TAnalyzer> FAnalyzer;
    std::unique_ptr<TRecord> FRecord;
    std::unique_ptr<TFileUtils> FFileUtils;
    std::unique_ptr<QPrinter> FPrinter;
    std::unique_ptr<TMainWindows> FWindows;
    std::unique_ptr<TMainHost> FHost;
    std::unique_ptr<TMainCommands> FCommands;
    TCommandStates FStates;

    QMdiArea* FMdiArea = nullptr;
    TStatusBar* FStatusBar = nullptr;
    QToolBar* FToolBar = nullptr;
    QComboBox* FTimebase = nullptr;
    QSlider* FZoom = nullptr;
    QTimer* FPollTimer = nullptr;
    TDeviceBusyFilter* FBusyFilter = nullptr;
    TAboutBox* FAboutBox = nullptr;
    TfrmHelp* FHelp = nullptr;
    QMenu* FWaveMenu = nullptr;
    std::map<std::string, QAction*> FActions;
    std::map<std::string, QMenu*> FMenus;
    std::map<std::string, QToolButton*> FButtons;
    std::vector<std::string> FCreationOrder;
    std::string FCaption;
    bool FFirstRun = true;
    bool FInDevice = false;
    qint64 FLastProgressPaint = 0;
};
