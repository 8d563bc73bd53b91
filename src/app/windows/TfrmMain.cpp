// TfrmMain: creation, start-up, capture control, status bar, menus, tool bar and commands of the main window.
#include "TfrmMain.h"

#include "QubrixVersion.h"
#include "TAboutBox.h"
#include "TAnalyzer.h"
#include "TDataHold.h"
#include "TDeviceBusyFilter.h"
#include "TMainCommands.h"
#include "TMainHost.h"
#include "TMainMenu.h"
#include "TMainWindows.h"
#include "TQtFileDialog.h"
#include "TQtMessages.h"
#include "TRecord.h"
#include "TStatusBar.h"
#include "TTimebaseList.h"
#include "TToolPictures.h"
#include "TTransportFactory.h"
#include "TfrmHelp.h"
#include "uFileUtils.h"
#include "uINIfile.h"
#include "uUtils.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSlider>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <cstring>

namespace {
QString Latin1(const std::string& s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

// The 27 entries of the window design; RebuildTimebaseList replaces them before anyone sees them.
constexpr const char* DesignTimebases[] = {
    " 20 ns", " 50 ns", "100 ns", "200 ns", "500 ns", "  1 us", "  2 us", "  5 us", " 10 us",
    " 20 us", " 50 us", "100 us", "200 us", "500 us", "  1 ms", "  2 ms", "  5 ms", " 10 ms",
    " 20 ms", " 50 ms", "100 ms", "200 ms", "500 ms", "   1 s", "   2 s", "   5 s", "  10 s"};

using THandler = void (TfrmMain::*)();

// The one handler of each command, for its menu item and its tool button alike; a command without a
// handler, or with two, stops the build.
// (Which commands have one is kept apart: a member pointer compared at compile time is no constant
// expression under the sanitizers.)
struct THandlerTable {
    std::array<THandler, CommandCount> Of{};
    std::array<bool, CommandCount> Given{};
};
constexpr THandlerTable Handlers = [] {
    THandlerTable h;
    const auto set = [&h](TCommand c, THandler f) {
        if (h.Given[std::size_t(c)]) throw "a second handler";
        h.Given[std::size_t(c)] = true;
        h.Of[std::size_t(c)] = f;
    };
    set(TCommand::Open, &TfrmMain::Open1Click);
    set(TCommand::Save, &TfrmMain::Save1Click);
    set(TCommand::SaveAs, &TfrmMain::SaveAs1Click);
    set(TCommand::Print, &TfrmMain::Print1Click);
    set(TCommand::PrinterSetup, &TfrmMain::PrinterSetup1Click);
    set(TCommand::OpenLayout, &TfrmMain::OpenLayout1Click);
    set(TCommand::SaveLayout, &TfrmMain::SaveLayout1Click);
    set(TCommand::ImportBin, &TfrmMain::BINImportClick);
    set(TCommand::ImportVcd, &TfrmMain::VCDImportClick);
    set(TCommand::ExportBinIni, &TfrmMain::INIExportClick);
    set(TCommand::ExportVcd, &TfrmMain::VCDExportClick);
    set(TCommand::VcdGroupsAsVectors, &TfrmMain::VCDGroupsAsVectorsClick);
    set(TCommand::ExportSigrok, &TfrmMain::SigrokExportClick);
    set(TCommand::ExportImage, &TfrmMain::ImageExportClick);
    set(TCommand::Exit, &TfrmMain::Exit1Click);
    set(TCommand::Trigger, &TfrmMain::Trigger1Click);
    set(TCommand::Go, &TfrmMain::Go1Click);
    set(TCommand::Decoder, &TfrmMain::DecoderClick);
    set(TCommand::General, &TfrmMain::General1Click);
    set(TCommand::Colors, &TfrmMain::Colors1Click);
    set(TCommand::Channel, &TfrmMain::Channel1Click);
    set(TCommand::Hardware, &TfrmMain::Hardware1Click);
    set(TCommand::Cascade, &TfrmMain::Cascade1Click);
    set(TCommand::HorizontalTile, &TfrmMain::HorizontalTile1Click);
    set(TCommand::VerticalTile, &TfrmMain::VerticalTile1Click);
    set(TCommand::ArrangeIcons, &TfrmMain::ArrangeIcons1Click);
    set(TCommand::ViewPort, &TfrmMain::ViewPort1Click);
    set(TCommand::KeyboardShortcuts, &TfrmMain::KeyboardShortcuts1Click);
    set(TCommand::License, &TfrmMain::License1Click);
    set(TCommand::About, &TfrmMain::About1Click);
    set(TCommand::TimeBaseDec, &TfrmMain::btnTimeBaseDecClick);
    set(TCommand::TimeBaseInc, &TfrmMain::btnTimeBaseIncClick);
    set(TCommand::LeftCursor, &TfrmMain::btnLeftCursorClick);
    set(TCommand::RightCursor, &TfrmMain::btnRightCursorClick);
    set(TCommand::TrigCursor, &TfrmMain::btnTrigCursorClick);
    set(TCommand::ZoomCursor, &TfrmMain::btnZoomCursorClick);
    set(TCommand::PrevChange, &TfrmMain::btnPrevChangeClick);
    set(TCommand::NextChange, &TfrmMain::btnNextChangeClick);
    set(TCommand::ZoomOut, &TfrmMain::btnZoomOutClick);
    set(TCommand::ZoomIn, &TfrmMain::btnZoomInClick);
    return h;
}();
static_assert(std::all_of(Handlers.Given.begin() + 1, Handlers.Given.end(), [](bool given) { return given; }),
              "every command needs its handler");
static_assert(!Handlers.Given[std::size_t(TCommand::None)], "no handler for a menu or a divider");

THandler HandlerOf(TCommand command) {
    return Handlers.Of[std::size_t(command)];
}
} // namespace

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

    // The controller's poll timer is off until FinishStartup connects, so no callback comes before
    // every window exists.
    FTransports = std::make_unique<TTransportFactory>();
    FAnalyzer = std::make_unique<TAnalyzer>(*FTransports);
    FAnalyzer->OnStateChange = [this](TAnalyzer& a) { DeviceStateChanged(a); };
    FAnalyzer->OnError = [this](const std::string& text) { FMessages->Error(QubrixTitle, text); };
    FAnalyzer->OnReadProgress = [this](int32_t done, int32_t total) { ReadProgress(done, total); };

    FRecord = std::make_unique<TRecord>();
    FRecord->Store().Load(TDataHold::Capacity, false);
    FFileUtils = std::make_unique<TFileUtils>(*FRecord, *FMessages);
    FFileUtils->SampleRates = std::span<const double>(FAnalyzer->SampleRates, 32);
    FPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    FWindows = std::make_unique<TMainWindows>();
    FHost = std::make_unique<TMainHost>(*this, *FWindows);
    FCommands = std::make_unique<TMainCommands>(*FHost, *this, *FMessages);

    FMdiArea = new QMdiArea(this);
    FMdiArea->setObjectName("MdiArea");
    FMdiArea->setBackground(palette().brush(QPalette::Dark)); // the desktop's application-workspace colour
    // Child windows that do not fit the area stay reachable.
    FMdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    FMdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(FMdiArea);
    connect(FMdiArea, &QMdiArea::subWindowActivated, this, &TfrmMain::SubWindowActivated);

    FStatusBar = new TStatusBar(this);
    FStatusBar->OnDrawPanel = [this](QPainter& p, int panel, const QRect& r) {
        StatusBar1DrawPanel(p, panel, r);
    };
    setStatusBar(FStatusBar);

    BuildMenus();
    BuildToolBar();

    FPollTimer = new QTimer(this);
    FPollTimer->setObjectName("PollTimer");
    FPollTimer->setInterval(TAnalyzer::PollInterval);
    connect(FPollTimer, &QTimer::timeout, this, &TfrmMain::PollTimerTick);
    FBusyFilter = new TDeviceBusyFilter(this);
    FHelp = new TfrmHelp(this);

    // The design state: everything enabled but Go!, whose caption keeps its access key until the
    // device first reports.
    FTimebase->setCurrentIndex(0);
    RebuildTimebaseList();

    // The other windows exist from here on; no device callback comes before FinishStartup.
    FHost->CreateWindows();
    for (const auto& name : FWindows->Names())
        FCreationOrder.push_back(name);
    FAboutBox = FWindows->About;
}

TfrmMain::~TfrmMain() {
    FPollTimer->stop();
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
    FCommands.reset();
    FHost.reset();
    FFileUtils.reset();
    FRecord.reset();
    // Qt children (menus, tool bar, status bar) hold no settings.
    Settings().EndUpdate();
    CloseSettingsFile();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // Never while a register transaction runs: the controller would be freed inside its own call.
    if (FInDevice) {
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
    FHost->NameDemoChannels();
    FHost->ApplyChannelSetup();
    RunDeviceCall([this] { FAnalyzer->Connect(); });
    FPollTimer->start();
    FHost->RefreshList();
    FitStatusPanels();
    UpdateNoDeviceHint();
    const auto& s = Settings();
    FFirstRun = s.ReadBool("MAIN", "FIRSTPROGRAMRUN", true);
    resize(width(), s.ReadInteger("MAIN", "HEIGHT", 600));
    resize(s.ReadInteger("MAIN", "WIDTH", 900), height());
    show();
    // A settings file moved aside, or settings that stay in memory, are said once, over the window.
    if (const std::string notice = TakeSettingsNotice(); !notice.empty())
        FMessages->Warning(QubrixTitle, notice);
    if (FFirstRun) {
        // The about box follows the main window on the screen.
        FAboutBox->exec();
        FFirstRun = false;
    }
}

void TfrmMain::SetCaption(const std::string& caption) {
    FCaption = caption;
    setWindowTitle(QString::fromLocal8Bit(caption.c_str()));
}

// ---------------------------------------------------------------- status bar

void TfrmMain::SetStatusText(int panel, const std::string& text) {
    FStatusBar->SetText(panel, Latin1(text));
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
void TfrmMain::FitStatusPanels() {
    std::array<QStringList, TStatusBar::PanelCount> widest;
    widest[0] = QStringList{"HW Not Detected", "Capturing...", "Reading..."};
    for (uint16_t version = 0; version < 128; ++version)
        for (const bool sa : {false, true})
            widest[0] << Latin1(TCommandStates::ReadyText(version, sa));
    const auto cursors = FHost->WidestStatusTexts();
    for (std::size_t i = 0; i < cursors.size(); ++i)
        for (const auto& text : cursors[i])
            widest[i + 1] << Latin1(text);
    FStatusBar->FitPanels(widest);
}

void TfrmMain::UpdateNoDeviceHint() {
    // The store is loaded once at creation; any capture, open or import loads it again.
    FHost->ShowNoDeviceHint(FAnalyzer->State == TAnalyzerState::NotDetected &&
                            FRecord->Store().LoadCount() <= 1);
}

void TfrmMain::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange && FHost && FWindows->Wave) FitStatusPanels();
    QMainWindow::changeEvent(event);
}

void TfrmMain::StatusChanged() {
    FStatusBar->update();
}

void TfrmMain::StatusBar1DrawPanel(QPainter& painter, int panel, const QRect& rect) {
    painter.fillRect(rect, palette().color(QPalette::Base));
    QColor colour = palette().color(QPalette::Text);
    bool bold = false;
    if (panel >= 1 && panel <= 3) {
        const int cursor = panel == 1 ? 2 : panel - 2;
        colour = FHost->CursorColour(cursor);
        bold = panel != 1 && FHost->ActiveCursor() == cursor;
    }
    QFont font = painter.font();
    font.setBold(bold);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(rect.adjusted(2, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     FStatusBar->Text(panel));
}

void TfrmMain::SetZoomTrackBar(int maximum, int position, int lineSize, int tickFrequency, int pageSize) {
    const QSignalBlocker block(FZoom);
    FZoom->setRange(0, std::max(0, maximum));
    FZoom->setSingleStep(lineSize);
    FZoom->setTickInterval(tickFrequency);
    FZoom->setPageStep(pageSize);
    FZoom->setValue(position);
}

void TfrmMain::tbZoomChange(int position) {
    FHost->SetZoom(double(Pow2(position)) * 100);
}

// ---------------------------------------------------------------- menus and tool bar

QAction* TfrmMain::Action(const std::string& name) const {
    const auto it = FActions.find(name);
    return it == FActions.end() ? nullptr : it->second;
}

QMenu* TfrmMain::Menu(const std::string& name) const {
    const auto it = FMenus.find(name);
    return it == FMenus.end() ? nullptr : it->second;
}

void TfrmMain::BuildMenus() {
    const auto entries = MainMenuEntries();
    QMenu* menus[3] = {nullptr, nullptr, nullptr};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        const bool hasItems = i + 1 < entries.size() && entries[i + 1].Level > e.Level;
        QAction* action = nullptr;
        if (hasItems) {
            QMenu* menu =
                e.Level == 0 ? menuBar()->addMenu(e.Caption) : menus[e.Level - 1]->addMenu(e.Caption);
            menu->setObjectName(QString(e.Name) + "Menu");
            menus[e.Level] = menu;
            FMenus[e.Name] = menu;
            action = menu->menuAction();
        } else {
            action = new QAction(e.Caption, this);
            if (e.Level == 0)
                menuBar()->addAction(action);
            else
                menus[e.Level - 1]->addAction(action);
            connect(action, &QAction::triggered, this, HandlerOf(e.Command));
        }
        action->setObjectName(e.Name);
        if (e.Command == TCommand::Decoder) action->setData(e.Decoder);
        if (e.Command == TCommand::VcdGroupsAsVectors) {
            action->setCheckable(true);
            action->setChecked(true); // today's dump, as the export writes it unless told otherwise
        }
        if (*e.Shortcut) action->setShortcut(QKeySequence(QString::fromLatin1(e.Shortcut)));
        FActions[e.Name] = action;
        if (e.SeparatorAfter && e.Level > 0) menus[e.Level - 1]->addSeparator();
    }
    // The Window menu lists the child windows each time it opens.
    connect(FMenus["Window1"], &QMenu::aboutToShow, this, &TfrmMain::FillWindowMenu);
    FActions["Go1"]->setEnabled(false);
}

void TfrmMain::BuildToolBar() {
    FToolBar = addToolBar("ToolBar1");
    FToolBar->setObjectName("ToolBar1");
    FToolBar->setMovable(false);
    FToolBar->setIconSize(QSize(20, 20));
    for (const auto& e : ToolBarEntries()) {
        if (*e.Name == 0) {
            FToolBar->addSeparator();
        } else if (std::strcmp(e.Name, "cbTimebase") == 0) {
            FTimebase = new QComboBox(FToolBar);
            FTimebase->setObjectName(e.Name);
            FTimebase->setToolTip(e.Hint);
            FTimebase->setEditable(false); // an entry is always selected when Go! is given
            QFont bold = FTimebase->font();
            bold.setBold(true);
            FTimebase->setFont(bold);
            FTimebase->setMinimumContentsLength(9);
            for (const char* t : DesignTimebases)
                FTimebase->addItem(t);
            FToolBar->addWidget(FTimebase);
        } else if (std::strcmp(e.Name, "tbZoom") == 0) {
            FZoom = new QSlider(Qt::Horizontal, FToolBar);
            FZoom->setObjectName(e.Name);
            FZoom->setToolTip(e.Hint);
            FZoom->setRange(0, 100);
            FZoom->setSingleStep(5);
            FZoom->setPageStep(10);
            FZoom->setTickInterval(10);
            FZoom->setTickPosition(QSlider::TicksAbove);
            FZoom->setValue(1);
            FZoom->setFixedWidth(150);
            connect(FZoom, &QSlider::valueChanged, this, &TfrmMain::tbZoomChange);
            FToolBar->addWidget(FZoom);
        } else {
            auto* button = new QToolButton(FToolBar);
            button->setObjectName(e.Name);
            button->setToolTip(e.Hint);
            button->setProperty("Tag", e.Tag);
            button->setIcon(TToolPictures::Picture(e.Picture));
            button->setProperty("Picture", e.Picture);
            button->setAutoRaise(true);
            if (e.Command == TCommand::Open) button->setText("Open ...");
            connect(button, &QToolButton::clicked, this, HandlerOf(e.Command));
            FToolBar->addWidget(button);
            FButtons[e.Name] = button;
        }
    }
    FButtons["btnStart"]->setEnabled(false);
}

void TfrmMain::ApplyCommandStates() {
    const bool on = FStates.CommandsEnabled;
    for (const char* b : {"btnOpen", "btnSave"})
        FButtons[b]->setEnabled(on);
    FButtons["btnPrint"]->setEnabled(FStates.PrintEnabled);
    for (const char* m : {"File1", "Setup1", "Trigger1", "Help1", "ViewPort1", "Decoders1"})
        FActions[m]->setEnabled(on);
    FTimebase->setEnabled(FStates.TimebaseEnabled);
    FButtons["btnTimeBaseDec"]->setEnabled(FStates.TimebaseEnabled);
    FButtons["btnTimeBaseInc"]->setEnabled(FStates.TimebaseEnabled);
    QToolButton* start = FButtons["btnStart"];
    start->setEnabled(FStates.GoEnabled);
    start->setIcon(TToolPictures::Picture(FStates.StartPicture()));
    start->setProperty("Picture", FStates.StartPicture());
    FActions["Go1"]->setEnabled(FStates.GoEnabled);
    FActions["Go1"]->setText(FStates.GoCaption());
}

void TfrmMain::btnTimeBaseDecClick() {
    FTimebase->setCurrentIndex(TTimebaseList::Step(FTimebase->currentIndex(), FTimebase->count(), -1));
}
void TfrmMain::btnTimeBaseIncClick() {
    FTimebase->setCurrentIndex(TTimebaseList::Step(FTimebase->currentIndex(), FTimebase->count(), 1));
}
void TfrmMain::btnLeftCursorClick() {
    FHost->CenterOnCursor(0);
}
void TfrmMain::btnRightCursorClick() {
    FHost->CenterOnCursor(1);
}
void TfrmMain::btnTrigCursorClick() {
    FHost->CenterOnCursor(2);
}
void TfrmMain::btnZoomCursorClick() {
    FHost->ZoomBetweenCursors();
}
void TfrmMain::btnPrevChangeClick() {
    FHost->JumpToChange(false);
}
void TfrmMain::btnNextChangeClick() {
    FHost->JumpToChange(true);
}
void TfrmMain::btnZoomOutClick() {
    FHost->SetZoom(FHost->ViewZoom() / 2);
}
void TfrmMain::btnZoomInClick() {
    FHost->SetZoom(FHost->ViewZoom() * 2);
}

// ---------------------------------------------------------------- capture control

void TfrmMain::RunDeviceCall(const std::function<void()>& call) {
    // One register transaction at a time: a poll tick never starts inside another device call.
    if (FInDevice) return;
    FInDevice = true;
    struct TClear {
        bool& Flag;
        ~TClear() { Flag = false; }
    } clear{FInDevice};
    call();
}

void TfrmMain::PollTimerTick() {
    if (FAnalyzer->PollTimerEnabled) RunDeviceCall([this] { FAnalyzer->PollTick(); });
}

void TfrmMain::ReadProgress(int32_t done, int32_t total) {
    FStatusBar->SetProgress(done, total);
    // Repaint the window between batches, at most every 50 ms; the busy filter holds back every
    // timer and input event, so nothing else talks to the device meanwhile.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (done != 0 && done < total && now - FLastProgressPaint < 50) return;
    FLastProgressPaint = now;
    FStatusBar->repaint();
    // Installed only around the repaint, so an error box during the read-back still takes its OK.
    qApp->installEventFilter(FBusyFilter);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
    qApp->removeEventFilter(FBusyFilter);
}

void TfrmMain::DeviceStateChanged(TAnalyzer& sender) {
    const TStateReaction r =
        FStates.DeviceStateChanged(sender.State, sender.PreviousState, sender.FirmwareVersion, sender.SAMode);
    SetStatusText(0, r.Panel0);
    if (sender.State != TAnalyzerState::ReadingBack) {
        FStatusBar->SetProgress(0, 0);
    }
    if (r.RebuildTimebase) {
        RebuildTimebaseList();
        FHost->LimitChannels(r.LimitChannels);
    }
    ApplyCommandStates();
    if (r.TakeOver) TakeOverCapture();
    UpdateNoDeviceHint();
    FStatusBar->repaint();
}

TDataHold& TfrmMain::DataHold() {
    return FRecord->Store();
}

void TfrmMain::TakeOverCapture() {
    FRecord->TakeOver(FAnalyzer->Captured());
    FCommands->RecordCaptured();
}

void TfrmMain::RebuildTimebaseList() {
    const int remembered = FTimebase->currentIndex() < 0 ? FTimebase->count() : FTimebase->currentIndex();
    const bool sa = FAnalyzer->SAMode;
    const auto entries = TTimebaseList::Entries(sa, FAnalyzer->Frequency, FAnalyzer->SampleRates);
    FTimebase->clear();
    for (const auto& e : entries)
        FTimebase->addItem(Latin1(e));
    FTimebase->setCurrentIndex(TTimebaseList::SelectionAfterRebuild(sa, remembered, FTimebase->count()));
    FStates.TimebaseRebuilt(sa);
    FTimebase->setEnabled(FStates.TimebaseEnabled);
    FButtons["btnTimeBaseDec"]->setEnabled(FStates.TimebaseEnabled);
    FButtons["btnTimeBaseInc"]->setEnabled(FStates.TimebaseEnabled);
}

void TfrmMain::Go1Click() {
    TAnalyzer& a = *FAnalyzer;
    if (FInDevice) return; // an error box of the running transaction is open
    if (a.State != Ready) {
        RunDeviceCall([&a] { a.StopCapture(); });
        return;
    }
    FStates.CaptureStarted();
    ApplyCommandStates();
    a.TimebaseIndex =
        static_cast<uint8_t>(TTimebaseList::CaptureIndex(FTimebase->currentIndex(), FTimebase->count()));
    a.SetTriggerSettings(FHost->Trigger());
    RunDeviceCall([&a] { a.StartCapture(); });
}

// ---------------------------------------------------------------- file commands

void TfrmMain::Open1Click() {
    FCommands->Open();
}
void TfrmMain::Save1Click() {
    FCommands->Save();
}
void TfrmMain::SaveAs1Click() {
    FCommands->SaveAs();
}
void TfrmMain::OpenLayout1Click() {
    FCommands->OpenLayout();
}
void TfrmMain::SaveLayout1Click() {
    FCommands->SaveLayout();
}
void TfrmMain::BINImportClick() {
    FCommands->ImportBin();
}

void TfrmMain::VCDImportClick() {
    FCommands->ImportVcd();
}

void TfrmMain::VCDGroupsAsVectorsClick() {
    FileUtils().VcdGroupsAsVectors = FActions["VCDGroupsAsVectors"]->isChecked();
}
void TfrmMain::INIExportClick() {
    FCommands->ExportBinIni();
}
void TfrmMain::VCDExportClick() {
    FCommands->ExportVcd();
}
void TfrmMain::SigrokExportClick() {
    FCommands->ExportSigrok();
}
void TfrmMain::ImageExportClick() {
    FCommands->ExportImage();
}
void TfrmMain::Exit1Click() {
    close();
}

void TfrmMain::Print1Click() {
    const bool ok = PrintDialog ? PrintDialog(*FPrinter) : [this] {
        QPrintDialog dialog(FPrinter.get(), this);
        dialog.setObjectName("PrintDialog1");
        return dialog.exec() == QDialog::Accepted;
    }();
    if (ok) FHost->PrintPage(*FPrinter);
}

void TfrmMain::PrinterSetup1Click() {
    if (PageSetupDialog) {
        (void)PageSetupDialog(*FPrinter);
        return;
    }
    QPageSetupDialog dialog(FPrinter.get(), this);
    dialog.setObjectName("PrinterSetupDialog1");
    dialog.exec();
}

// ---------------------------------------------------------------- dialogs

void TfrmMain::Trigger1Click() {
    FHost->RunTriggerDialog();
}
void TfrmMain::DecoderClick() {
    // Each decoder's item carries its place in the table of decoders.
    if (const auto* item = qobject_cast<const QAction*>(sender()))
        FHost->RunDecoder(TDecKind(item->data().toInt()));
}
void TfrmMain::General1Click() {
    FHost->RunGeneralSetup();
}
void TfrmMain::Colors1Click() {
    FHost->RunColors();
}
void TfrmMain::Channel1Click() {
    FHost->RunChannelSetup();
}

void TfrmMain::Hardware1Click() {
    // No poll tick while the user changes the interface.
    FAnalyzer->PollTimerEnabled = false;
    if (FHost->RunHardwareSetup()) RebuildTimebaseList();
    FAnalyzer->PollTimerEnabled = true;
}

void TfrmMain::ViewPort1Click() {
    FHost->TogglePortValues();
}

// ---------------------------------------------------------------- child windows

void TfrmMain::Cascade1Click() {
    FMdiArea->cascadeSubWindows();
}
void TfrmMain::HorizontalTile1Click() {
    TileSubWindows(false);
}
void TfrmMain::VerticalTile1Click() {
    TileSubWindows(true);
}

void TfrmMain::TileSubWindows(bool sideBySide) {
    std::vector<QMdiSubWindow*> shown;
    for (QMdiSubWindow* w : FMdiArea->subWindowList())
        if (w->isVisible() && !w->isMinimized()) shown.push_back(w);
    if (shown.empty()) return;
    const QSize area = FMdiArea->viewport()->size();
    const int total = sideBySide ? area.width() : area.height();
    // Equal shares, but no window below its minimum; the others share what is left.
    std::vector<int> minimum, share(shown.size(), 0);
    for (QMdiSubWindow* w : shown)
        minimum.push_back(sideBySide ? w->minimumWidth() : w->minimumHeight());
    std::vector<bool> fixed(shown.size(), false);
    for (bool changed = true; changed;) {
        changed = false;
        int rest = total, open = 0;
        for (std::size_t i = 0; i < shown.size(); ++i)
            fixed[i] ? rest -= minimum[i] : ++open;
        for (std::size_t i = 0, k = 0; i < shown.size(); ++i) {
            if (fixed[i]) {
                share[i] = minimum[i];
                continue;
            }
            share[i] = std::max(rest, 0) * int(k + 1) / open - std::max(rest, 0) * int(k) / open;
            ++k;
            if (share[i] < minimum[i]) fixed[i] = changed = true;
        }
    }
    int at = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        QMdiSubWindow* w = shown[i];
        if (w->isMaximized()) w->showNormal();
        if (sideBySide)
            w->setGeometry(at, 0, share[i], area.height());
        else
            w->setGeometry(0, at, area.width(), share[i]);
        at += share[i];
    }
}

void TfrmMain::ArrangeIcons1Click() {
    // Minimized child windows in a row along the bottom of the area.
    int x = 0;
    const int bottom = FMdiArea->viewport()->height();
    for (QMdiSubWindow* w : FMdiArea->subWindowList()) {
        if (!w->isMinimized()) continue;
        w->move(x, bottom - w->height());
        x += w->width();
    }
}

void TfrmMain::FillWindowMenu() {
    QMenu* menu = FMenus["Window1"];
    for (QAction* a : menu->actions())
        if (a->property("WindowEntry").toBool()) {
            menu->removeAction(a);
            a->deleteLater();
        }
    const auto windows = FMdiArea->subWindowList();
    if (windows.isEmpty()) return;
    QAction* sep = menu->addSeparator();
    sep->setProperty("WindowEntry", true);
    int n = 1;
    for (QMdiSubWindow* w : windows) {
        QAction* a = menu->addAction(QString("&%1 %2").arg(n++).arg(w->windowTitle()));
        a->setProperty("WindowEntry", true);
        a->setCheckable(true);
        a->setChecked(w == FMdiArea->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, w] {
            w->showNormal();
            FMdiArea->setActiveSubWindow(w);
        });
    }
}

void TfrmMain::SubWindowActivated(QMdiSubWindow* window) {
    // The Wave window's "W&ave" menu stands in the menu bar while that window is active (the Text view
    // carries its menu in its own window).
    if (!FWindows->Wave) return; // the windows are being created
    QMenu* menu = FHost->WaveMenu();
    const bool active = window == FWindows->WaveSub;
    const bool shown = menuBar()->actions().contains(menu->menuAction());
    if (active && !shown)
        menuBar()->insertMenu(FMenus["Window1"]->menuAction(), menu);
    else if (!active && shown)
        menuBar()->removeAction(menu->menuAction());
}

// ---------------------------------------------------------------- help

void TfrmMain::KeyboardShortcuts1Click() {
    FHelp->ShowTopic("KeyboardShortcuts");
}
void TfrmMain::License1Click() {
    FHelp->ShowTopic("GNUGPL");
}
void TfrmMain::About1Click() {
    FAboutBox->exec();
}
