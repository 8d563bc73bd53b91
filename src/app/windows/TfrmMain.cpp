// TfrmMain: creation, start-up and end of the main window, its status bar and the table of its commands.
#include "TfrmMain.h"

#include "TAboutBox.h"
#include "TCaptureControl.h"
#include "TCommandBars.h"
#include "TMainWindows.h"
#include "TPrintCommands.h"
#include "TQtMessages.h"
#include "TRecentFilesMenu.h"
#include "TRepeatWiring.h"
#include "TSessionWiring.h"
#include "TStatusBar.h"
#include "TStatusPanels.h"
#include "TToolPictures.h"
#include "TWindowTiling.h"
#include "TWindowWiring.h"
#include "TfrmHelp.h"
#include "app/TMainCommands.h"
#include "core/QubrixVersion.h"
#include "core/TDataHold.h"
#include "core/TRecord.h"
#include "core/uINIfile.h"
#include "device/TAnalyzer.h"
#include "device/TTransportFactory.h"
#include "device/windows/TfrmPortStatus.h"
#include "dialogs/windows/TfrmColors.h"
#include "dialogs/windows/TfrmSetup.h"
#include "display/windows/TLogPanel.h"
#include "display/windows/TfrmWave.h"
#include "files/uFileUtils.h"
#include "qtsupport/uQtText.h"
#include "trigger/windows/TfrmTrigger.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QSlider>
#include <QToolButton>

TfrmMain::TfrmMain(const std::optional<std::string>& settingsPath, QWidget* parent, TMessages* messages)
    : QMainWindow(parent) {
    // FormCreate
    setObjectName("frmMain");
    SetCaption(QubrixCaption);
    FCreationOrder.push_back("frmMain");
    OpenSettingsFile(settingsPath);
    setMinimumSize(510, 410);
    resize(892, 554 + 80);
    // The installed program icon when the desktop has it, else the first picture of the about box.
    setWindowIcon(QIcon::fromTheme("qubrix", QIcon(TAboutBox::DrawFrames()[0])));

    if (messages) {
        FMessages = messages;
    } else {
        FOwnMessages = std::make_unique<TQtMessages>(this);
        FMessages = FOwnMessages.get();
    }

    FTransports = std::make_unique<TTransportFactory>();
    FAnalyzer = std::make_unique<TAnalyzer>(*FTransports);
    FAnalyzer->OnError = [this](const std::string& text) { FMessages->Error(QubrixTitle, text); };

    FRecord = std::make_unique<TRecord>();
    FRecord->Store().Load(TDataHold::Capacity, false);
    FFileUtils = std::make_unique<TFileUtils>(*FRecord, *FMessages);
    FFileUtils->SampleRates = std::span<const double>(FAnalyzer->SampleRates, 32);
    FWindows = std::make_unique<TMainWindows>();

    FMdiArea = new QMdiArea(this);
    FMdiArea->setObjectName("MdiArea");
    FMdiArea->setBackground(palette().brush(QPalette::Dark)); // the desktop's application-workspace colour
    // Child windows that do not fit the area stay reachable.
    FMdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    FMdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(FMdiArea);
    connect(FMdiArea, &QMdiArea::subWindowActivated, this, &TfrmMain::SubWindowActivated);

    TMainParts parts(*this, *FMdiArea, *this, *FRecord, *FMessages, *FAnalyzer, *FTransports, *FFileUtils,
                     FileDialog);
    parts.SetCaption = [this](const std::string& caption) { SetCaption(caption); };
    parts.FitStatusPanels = [this] { FitStatusPanels(); };
    parts.UpdateNoDeviceHint = [this] { UpdateNoDeviceHint(); };
    FWiring = std::make_unique<TWindowWiring>(std::move(parts), *FWindows);
    FCommands = std::make_unique<TMainCommands>(*FWiring, *this, *FMessages);

    FStatusBar = new TStatusBar(this);
    FPanels = std::make_unique<TStatusPanels>(*FStatusBar, *this);
    FStatusBar->OnDrawPanel = [this](QPainter& p, int panel, const QRect& r) {
        FPanels->DrawPanel(p, panel, r);
    };
    setStatusBar(FStatusBar);

    FBars = std::make_unique<TCommandBars>(*this, [this](TCommand c, int decoder) {
        if (c == TCommand::Decoder)
            FWiring->RunDecoder(TDecKind(decoder));
        else
            FRun[std::size_t(c)]();
    });
    FCapture = std::make_unique<TCaptureControl>(*FAnalyzer, *FStatusBar, *FBars->Timebase(),
                                                 *FBars->Button("btnTimeBaseDec"),
                                                 *FBars->Button("btnTimeBaseInc"), *this);
    FCapture->OnStatesChanged = [this] { ApplyCommandStates(); };
    FCapture->OnCaptured = [this] {
        FRecord->TakeOver(FAnalyzer->Captured());
        FCommands->RecordCaptured();
    };
    FCapture->OnLimitChannels = [this](int count) { FWiring->Channels().LimitChannels(count, false); };
    FCapture->TriggerSetup = [this] { return FWindows->Trigger->Trigger(); };
    FCapture->OnDeviceShown = [this] { UpdateNoDeviceHint(); };
    FCapture->MayStart = [this] { return FCommands->ConfirmDiscard("Go!"); };
    FHelp = new TfrmHelp(this);

    // The design state: everything enabled but Go!, whose caption keeps its access key until the
    // device first reports.
    FBars->Timebase()->setCurrentIndex(0);
    FCapture->RebuildTimebaseList();

    // The other windows exist from here on; no device callback comes before FinishStartup.
    FWiring->CreateWindows();
    for (const auto& name : FWindows->Names())
        FCreationOrder.push_back(name);
    FAboutBox = FWindows->About;
    FSessions = std::make_unique<TSessionWiring>(*FWiring, *FWindows, *FRecord, FFileUtils->FileName);
    FCommands->SetSessions(FSessions.get());
    // The menu item's check mark follows the window.
    QAction* portValues = Action("ViewPort1");
    portValues->setCheckable(true);
    FWindows->PortStatus->SetOnShownChanged([portValues](bool shown) { portValues->setChecked(shown); });
    FPanels->SetView(&FWindows->Wave->Model());
    FRepeat =
        std::make_unique<TRepeatWiring>(*FRecord, *FWiring, *FWindows, *FCapture, *FBars, *FMessages, *this);
    connect(FBars->Zoom(), &QSlider::valueChanged, this,
            [this](int position) { FWindows->Wave->ZoomToTrackPosition(position); });
    FTiling = std::make_unique<TWindowTiling>(*FMdiArea, *FBars->Menu("Window1"));
    FPrint = std::make_unique<TPrintCommands>(*this, PrintDialog, PageSetupDialog,
                                              [this](QPrinter& printer) { FWiring->PrintPage(printer); });
    for (std::size_t c = 0; c < CommandCount; ++c)
        FRun[c] = Target(TCommand(c));
    FCommands->Recent().Read(Settings());
    FRecentMenu = std::make_unique<TRecentFilesMenu>(*Menu("File1"), *Action("Exit1"), FCommands->Recent(),
                                                     [this](const std::string& path) { OpenPath(path); });
    FCommands->OnRecentChanged = [this] {
        FCommands->Recent().Write(Settings());
        FRecentMenu->Rebuild();
    };
}

TfrmMain::~TfrmMain() {
    FCapture->Stop();
    // Every window writes its keys below; the file is replaced once, at the end.
    Settings().BeginUpdate();
    // Child windows leave the MDI area below; the activation signals must not reach a half-destroyed frame.
    FMdiArea->disconnect(this);
    // The other windows first, in the reverse order of their creation, each writing its settings.
    FWindows->DestroyAll();
    FHelp = nullptr;
    auto& s = Settings();
    s.WriteBool("MAIN", "FIRSTPROGRAMRUN", FFirstRun);
    s.WriteInteger("MAIN", "HEIGHT", height());
    s.WriteInteger("MAIN", "WIDTH", width());
    s.WriteBool("MAIN", "FWINDOWSTATEMAX", isMaximized());
    FAnalyzer.reset();   // writes the controller's HW keys
    FTransports.reset(); // writes the transports' HW keys
    FRepeat.reset();
    FCommands.reset();
    FSessions.reset();
    FWiring.reset();
    FFileUtils.reset();
    FRecord.reset();
    // Qt children (menus, tool bar, status bar) hold no settings.
    Settings().EndUpdate();
    CloseSettingsFile();
}

// A command missing here, or given twice, stops the build.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wswitch"
std::function<void()> TfrmMain::Target(TCommand command) {
    TMainCommands& files = *FCommands;
    TMainWindows& w = *FWindows;
    TCaptureControl& capture = *FCapture;
    switch (command) {
    case TCommand::None: // a menu or a divider runs nothing
        return {};
    case TCommand::Open:
        return [&files] { files.Open(); };
    case TCommand::Save:
        return [&files] { files.Save(); };
    case TCommand::SaveAs:
        return [&files] { files.SaveAs(); };
    case TCommand::OpenSession:
        return [&files] { files.OpenSession(); };
    case TCommand::SaveSession:
        return [&files] { files.SaveSession(); };
    case TCommand::Print:
        return [this] { FPrint->Print(); };
    case TCommand::PrinterSetup:
        return [this] { FPrint->PrinterSetup(); };
    case TCommand::OpenLayout:
        return [&files] { files.OpenLayout(); };
    case TCommand::SaveLayout:
        return [&files] { files.SaveLayout(); };
    case TCommand::ImportBin:
        return [&files] { files.ImportBin(); };
    case TCommand::ImportVcd:
        return [&files] { files.ImportVcd(); };
    case TCommand::ImportSigrok:
        return [&files] { files.ImportSigrok(); };
    case TCommand::ExportBinIni:
        return [&files] { files.ExportBinIni(); };
    case TCommand::ExportVcd:
        return [&files] { files.ExportVcd(); };
    case TCommand::VcdGroupsAsVectors:
        return [this] { FFileUtils->VcdGroupsAsVectors = Action("VCDGroupsAsVectors")->isChecked(); };
    case TCommand::ExportSigrok:
        return [&files] { files.ExportSigrok(); };
    case TCommand::ExportImage:
        return [&files] { files.ExportImage(); };
    case TCommand::Exit:
        return [this] { close(); };
    case TCommand::Trigger:
        return [this] { FWiring->RunTriggerDialog(); };
    case TCommand::Go:
        return [&capture] { capture.Go(); };
    case TCommand::Repeat:
        return [&capture] { capture.Repeat(); };
    case TCommand::Stop:
        return [&capture] { capture.StopRun(); };
    case TCommand::StopConditions:
        return [this] { FRepeat->RunStopDialog(); };
    case TCommand::PreviousRecord:
        return [this] { FRepeat->StepHistory(-1); };
    case TCommand::NextRecord:
        return [this] { FRepeat->StepHistory(1); };
    case TCommand::Decoder: // runs with its item's decoder (see the command bars' handler)
        return {};
    case TCommand::PluginDecoders:
        return [this] { FWiring->RunPluginDecoders(); };
    case TCommand::General:
        return [&w] { w.Setup->exec(); };
    case TCommand::Colors:
        return [&w] { w.Colors->exec(); };
    case TCommand::Channel:
        return [this] { FWiring->RunChannelSetup(); };
    case TCommand::Hardware:
        return [this, &capture] { capture.ChangeHardware([this] { return FWiring->RunHardwareSetup(); }); };
    case TCommand::Cascade:
        return [this] { FMdiArea->cascadeSubWindows(); };
    case TCommand::HorizontalTile:
        return [this] { FTiling->Tile(false); };
    case TCommand::VerticalTile:
        return [this] { FTiling->Tile(true); };
    case TCommand::ArrangeIcons:
        return [this] { FTiling->ArrangeIcons(); };
    case TCommand::ViewPort:
        return [&w] { w.PortStatus->setVisible(!w.PortStatus->isVisible()); };
    case TCommand::KeyboardShortcuts:
        return [this] { FHelp->ShowTopic("KeyboardShortcuts"); };
    case TCommand::License:
        return [this] { FHelp->ShowTopic("GNUGPL"); };
    case TCommand::About:
        return [this] { FAboutBox->exec(); };
    case TCommand::TimeBaseDec:
        return [&capture] { capture.StepTimebase(-1); };
    case TCommand::TimeBaseInc:
        return [&capture] { capture.StepTimebase(1); };
    case TCommand::LeftCursor:
        return [&w] { w.Wave->CenterOnCursor(TCursorId::Cursor1); };
    case TCommand::RightCursor:
        return [&w] { w.Wave->CenterOnCursor(TCursorId::Cursor2); };
    case TCommand::TrigCursor:
        return [&w] { w.Wave->CenterOnCursor(TCursorId::Trigger); };
    case TCommand::ZoomCursor:
        return [&w] { w.Wave->ViewBetweenCursors(); };
    case TCommand::PrevChange:
        return [&w] { w.Wave->JumpToChange(false); };
    case TCommand::NextChange:
        return [&w] { w.Wave->JumpToChange(true); };
    case TCommand::ZoomOut:
        return [&w] { w.Wave->ZoomOut(); };
    case TCommand::ZoomIn:
        return [&w] { w.Wave->ZoomIn(); };
    }
    return {};
}
#pragma GCC diagnostic pop

void TfrmMain::closeEvent(QCloseEvent* event) {
    // Never while a register transaction runs: the controller would be freed inside its own call.
    if (FCapture->InDevice()) {
        event->ignore();
        return;
    }
    // Exit and the close box alike: an unsaved capture or import is not lost by one keystroke.
    if (!FCommands->ConfirmExit()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

// ---------------------------------------------------------------- start-up

void TfrmMain::UseDemoDeviceForThisRun() {
    FAnalyzer->UseDemoDeviceForThisRun();
}

void TfrmMain::FinishStartup() {
    FWiring->NameDemoChannels();
    FWiring->ApplyChannelSetup();
    const auto& s = Settings();
    FFirstRun = s.ReadBool("MAIN", "FIRSTPROGRAMRUN", true);
    resize(width(), s.ReadInteger("MAIN", "HEIGHT", 600));
    resize(s.ReadInteger("MAIN", "WIDTH", 900), height());
    // On the screen before the first connection, so that its error box stands over the window it
    // belongs to.
    show();
    FCapture->Start();
    FWiring->RefreshList();
    FitStatusPanels();
    UpdateNoDeviceHint();
    // A settings file moved aside, or settings that stay in memory, are said once, over the window.
    if (const std::string notice = TakeSettingsNotice(); !notice.empty())
        FMessages->Warning(QubrixTitle, notice);
    if (FFirstRun) {
        // The about box follows the main window on the screen, over its child windows, below its menu
        // and tool bars.
        FAboutBox->adjustSize();
        const QRect area(FMdiArea->mapToGlobal(QPoint(0, 0)), FMdiArea->size());
        const QPoint at = area.center() - QRect(QPoint(0, 0), FAboutBox->size()).center();
        FAboutBox->move(at.x(), std::max(at.y(), area.top()));
        FAboutBox->exec();
        FFirstRun = false;
    }
}

void TfrmMain::OpenPath(const std::string& path) {
    FCommands->OpenPath(path);
}

void TfrmMain::RestoreLastSession() {
    FCommands->RestoreLastSession();
}

TMainCommands& TfrmMain::Commands() {
    return *FCommands;
}

void TfrmMain::SetCaption(const std::string& caption) {
    FCaption = caption;
    setWindowTitle(QString::fromLocal8Bit(caption.c_str()));
}

// ---------------------------------------------------------------- status bar

void TfrmMain::SetStatusText(int panel, const std::string& text) {
    FStatusBar->SetText(panel, ToQt(text));
}
void TfrmMain::SetStatusText(int panel, const QString& text) {
    FStatusBar->SetText(panel, text);
}
QString TfrmMain::StatusText(int panel) const {
    return FStatusBar->Text(panel);
}
void TfrmMain::RepaintStatus() {
    FStatusBar->repaint();
}
void TfrmMain::StatusChanged() {
    FStatusBar->update();
}
void TfrmMain::FitStatusPanels() {
    FPanels->Fit();
}

void TfrmMain::UpdateNoDeviceHint() {
    // The store is loaded once at creation; any capture, open or import loads it again.
    FWindows->Wave->LogPanel()->ShowNoDeviceHint(FAnalyzer->State == TAnalyzerState::NotDetected &&
                                                 FRecord->Store().LoadCount() <= 1);
}

void TfrmMain::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange && FPanels) FPanels->Fit();
    QMainWindow::changeEvent(event);
}

void TfrmMain::SetZoomTrackBar(int maximum, int position, int lineSize, int tickFrequency, int pageSize) {
    QSlider* zoom = FBars->Zoom();
    const QSignalBlocker block(zoom);
    zoom->setRange(0, std::max(0, maximum));
    zoom->setSingleStep(lineSize);
    zoom->setTickInterval(tickFrequency);
    zoom->setPageStep(pageSize);
    zoom->setValue(position);
}

TDataHold& TfrmMain::DataHold() {
    return FRecord->Store();
}

const TCommandStates& TfrmMain::CommandStates() const {
    return FCapture->States();
}

// ---------------------------------------------------------------- menus and tool bar

QAction* TfrmMain::Action(const std::string& name) const {
    return FBars->Action(name);
}

QMenu* TfrmMain::Menu(const std::string& name) const {
    return FBars->Menu(name);
}

void TfrmMain::ApplyCommandStates() {
    const TCommandStates& states = FCapture->States();
    const bool on = states.CommandsEnabled;
    for (const char* b : {"btnOpen", "btnSave"})
        FBars->Button(b)->setEnabled(on);
    FBars->Button("btnPrint")->setEnabled(states.PrintEnabled);
    for (const char* m : {"File1", "Setup1", "Trigger1", "Help1", "ViewPort1", "Decoders1"})
        Action(m)->setEnabled(on);
    FBars->Timebase()->setEnabled(states.TimebaseEnabled);
    FBars->Button("btnTimeBaseDec")->setEnabled(states.TimebaseEnabled);
    FBars->Button("btnTimeBaseInc")->setEnabled(states.TimebaseEnabled);
    QToolButton* start = FBars->Button("btnStart");
    start->setEnabled(states.GoEnabled);
    start->setIcon(TToolPictures::Picture(states.StartPicture()));
    start->setProperty("Picture", states.StartPicture());
    Action("Go1")->setEnabled(states.GoEnabled);
    Action("Go1")->setText(states.GoCaption());
    if (FRepeat) FRepeat->ApplyStates();
}

void TfrmMain::SubWindowActivated(QMdiSubWindow* window) {
    // The Wave window's "W&ave" menu stands in the menu bar while that window is active (the Text view
    // carries its menu in its own window).
    if (!FWindows->Wave) return; // the windows are being created
    QMenu* menu = FWindows->Wave->WaveMenu();
    const bool active = window == FWindows->WaveSub;
    const bool shown = menuBar()->actions().contains(menu->menuAction());
    if (active && !shown)
        menuBar()->insertMenu(Menu("Window1")->menuAction(), menu);
    else if (!active && shown)
        menuBar()->removeAction(menu->menuAction());
}
