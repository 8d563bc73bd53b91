// TMainHost: creates the windows in their order and forwards the main window's commands to them.
#include "TMainHost.h"

#include "TAboutBox.h"
#include "TAnalyzer.h"
#include "TChannelModel.h"
#include "TDataHold.h"
#include "TDisplayList.h"
#include "TMainWindows.h"
#include "TMessages.h"
#include "TPrintGeometry.h"
#include "TQtFileDialog.h"
#include "TfrmMain.h"
#include "uFileUtils.h"
#include "uLayoutFile.h"

#include <QAction>
#include <QFileInfo>
#include <QFontInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPrinter>

#include <cmath>

#ifdef QUBRIX_HAVE_DIALOGS_WINDOWS
#include "TColorsSink.h"
#include "TfrmChannel.h"
#include "TfrmColors.h"
#include "TfrmGroup.h"
#include "TfrmSetup.h"
#endif
#ifdef QUBRIX_HAVE_TRIGGER_WINDOWS
#include "TfrmChannelList.h"
#include "TfrmTrigger.h"
#endif
#ifdef QUBRIX_HAVE_DISPLAY_WINDOWS
#include "TLogPanel.h"
#include "TLogRenderer.h"
#include "TQPainterCanvas.h"
#include "TViewModel.h"
#include "TfrmSetZoomPos.h"
#include "TfrmWave.h"
#include <QTableWidget>
#endif
#if defined(QUBRIX_HAVE_DIALOGS_WINDOWS) && defined(QUBRIX_HAVE_DISPLAY_WINDOWS)
#include "TMainColorsSink.h"
#endif
#ifdef QUBRIX_HAVE_LISTVIEW_WINDOWS
#include "TfrmList.h"
#endif
#ifdef QUBRIX_HAVE_DECODERS_WINDOWS
#include "TDecEnvironment.h"
#include "TfrmDec232.h"
#include "TfrmDecDisplay.h"
#include "TfrmDecFreq.h"
#include "TfrmDecI2C.h"
#include "TfrmDecPWM.h"
#include "TfrmDecSPI.h"
#endif
#ifdef QUBRIX_HAVE_DEVICE_WINDOWS
#include "TfrmHWSetup.h"
#include "TfrmIO_LPT.h"
#include "TfrmIO_USB.h"
#include "TfrmPortStatus.h"
#endif

// Connects the main window to the dialogs, views and decoder windows that the QUBRIX_HAVE_ macros
// compile in or out. CreateWindows() stores the window table in FWindows, and the later methods
// reach their window through it after testing the pointers. Where a window is absent, queries
// answer from a member kept here or a fixed value, and commands do nothing. The channel model
// lives in the channel dialog when there is one and in FOwnChannels otherwise, so code here asks
// Channels() instead of either owner. File loading and saving go to the main window's file
// utilities, which learn about the view and the trigger settings through the context set in
// CreateWindows().
TMainHost::TMainHost(TfrmMain& main) : FMain(main) {}
TMainHost::~TMainHost() = default;

// ---------------------------------------------------------------- windows

void TMainHost::CreateWindows(TMainWindows& w) {
    // Set before any window is made, because Channels() is called below while the table is still
    // being filled and finds the channel dialog through this pointer. With it still null, the
    // trigger and colour dialogs would be given the fallback model instead of the channel
    // dialog's.
    FWindows = &w;
    TMessages& messages = FMain.Messages();
#ifdef QUBRIX_HAVE_DIALOGS_WINDOWS
    // The group-name dialog has no settings; the channel setup takes it at creation.
    w.Group = w.Adopt(std::make_unique<TfrmGroup>(&FMain));
    // From here on Channels() returns this dialog's model, so the windows below that take
    // Channels() share one model with it.
    w.Channel = w.Adopt(std::make_unique<TfrmChannel>(messages, w.Group, &FMain));
#endif
#ifdef QUBRIX_HAVE_TRIGGER_WINDOWS
    // The group channel list has no settings; the trigger setup takes it at creation.
    w.ChannelList = w.Adopt(std::make_unique<TfrmChannelList>(&FMain));
    w.Trigger = w.Adopt(std::make_unique<TfrmTrigger>(Channels(), w.ChannelList, &FMain));
#endif
#ifdef QUBRIX_HAVE_DIALOGS_WINDOWS
    w.Colors = w.Adopt(std::make_unique<TfrmColors>(Channels(), &FMain));
#endif
#ifdef QUBRIX_HAVE_DISPLAY_WINDOWS
    // Made ahead of the wave window, which is handed this pointer through SetZoomPosDialog().
    w.SetZoomPos = w.Adopt(std::make_unique<TfrmSetZoomPos>(&FMain));
#endif
#ifdef QUBRIX_HAVE_DEVICE_WINDOWS
    TAnalyzer& analyzer = FMain.Analyzer();
    w.IoLpt = w.Adopt(std::make_unique<TfrmIO_LPT>(analyzer.Lpt(), &FMain));
    w.IoUsb = w.Adopt(std::make_unique<TfrmIO_USB>(analyzer.Usb(), messages, &FMain));
    // Both port dialogs are dereferenced here, so they have to be created first.
    w.HWSetup = w.Adopt(std::make_unique<TfrmHWSetup>(analyzer, *w.IoLpt, *w.IoUsb, messages, &FMain));
#endif
#ifdef QUBRIX_HAVE_DIALOGS_WINDOWS
    w.Setup = w.Adopt(std::make_unique<TfrmSetup>(&FMain));
#endif
    w.About = w.Adopt(std::make_unique<TAboutBox>(&FMain));
#ifdef QUBRIX_HAVE_LISTVIEW_WINDOWS
    {
        auto list = std::make_unique<TfrmList>(FMain.DataHold());
        w.List = w.Adopt(std::move(list));
        w.ListSub = FMain.MdiArea()->addSubWindow(w.List);
        w.ListSub->setObjectName("frmListSub");
        w.ListSub->setWindowIcon(FMain.windowIcon());
        w.ListSub->resize(480, 320);
        w.ListSub->show();
    }
#endif
#ifdef QUBRIX_HAVE_DISPLAY_WINDOWS
    {
        auto wave = std::make_unique<TfrmWave>(FMain.DataHold());
        w.Wave = wave.get();
        w.WaveSub = FMain.MdiArea()->addSubWindow(wave.get());
        w.WaveSub->setObjectName("frmWaveSub");
        w.WaveSub->setWindowIcon(FMain.windowIcon());
        // The unique_ptr is empty after this move, so the code below uses w.Wave, which was taken
        // from get() beforehand.
        w.Adopt(std::move(wave));
        w.Wave->SetZoomPosDialog(w.SetZoomPos);
        w.Wave->SetStatusSink(&FMain);
        w.Wave->SetChannelModel(&Channels());
        // Both callbacks capture this host, so it has to exist for as long as the wave window can
        // call them.
        w.Wave->OnChannelSetup = [this] { RunChannelSetup(); };
        w.Wave->OnRefreshList = [this] { RefreshList(); };
        w.WaveSub->showMaximized();
        // The context, the list window and the lambdas below are given this model's address, which
        // is valid only while the wave window exists.
        TViewModel& view = w.Wave->Model();
        TFileContext context;
        context.View = &view;
        context.SetSampleRate = [&view](double rate) { view.SetSampleRate(rate); };
        // Without a trigger dialog the file code gets the address of FOwnTrigger, the same
        // settings that Trigger() then returns.
        context.Trigger = w.Trigger ? &w.Trigger->Trigger() : &FOwnTrigger;
        context.DisplayList = &view.DisplayList();
        // A span does not copy: the analyzer's table needs at least 32 rates and has to outlive
        // the use of this context.
        context.SampleRates = std::span<const double>(FMain.Analyzer().SampleRates, 32);
        FMain.FileUtils().SetContext(context);
#ifdef QUBRIX_HAVE_TRIGGER_WINDOWS
        w.Trigger->SetDisplayListSource([&view] { return &view.DisplayList(); });
#endif
#ifdef QUBRIX_HAVE_LISTVIEW_WINDOWS
        w.List->SetDisplayList(&view.DisplayList());
        w.List->SetNavigator(&view);
        w.Wave->SetCursorLineListener(w.List);
        // Covers indices 0 to 2; index 2 is the cursor whose sample TriggerSample() returns.
        for (int i = 0; i < 3; ++i) w.List->SetCursorColor(i, view.Cursor(i).Color);
#endif
    }
#endif
#ifdef QUBRIX_HAVE_DECODERS_WINDOWS
    {
        // The results window comes before the first decoder dialog, which keeps a pointer to it.
        TDecEnvironment env;
        env.Store = &FMain.DataHold();
        env.Channels = &Channels();
        env.Messages = &messages;
        env.Status = &FMain;
#ifdef QUBRIX_HAVE_DISPLAY_WINDOWS
        env.View = &w.Wave->Model();
#endif
        w.DecDisplay = w.Adopt(std::make_unique<TfrmDecDisplay>(messages, &FMain));
        w.DecDisplay->SetView(env.View);
        w.DecDisplay->SetStatus(&FMain);
        env.Results = w.DecDisplay;
        w.DecI2C = w.Adopt(std::make_unique<TfrmDecI2C>(env, &FMain));
#ifdef QUBRIX_HAVE_DEVICE_WINDOWS
        w.PortStatus = w.Adopt(std::make_unique<TfrmPortStatus>(FMain.Analyzer(), &FMain));
#endif
        w.DecSPI = w.Adopt(std::make_unique<TfrmDecSPI>(env, &FMain));
        w.Dec232 = w.Adopt(std::make_unique<TfrmDec232>(env, &FMain));
        w.DecPWM = w.Adopt(std::make_unique<TfrmDecPWM>(env, &FMain));
        w.DecFreq = w.Adopt(std::make_unique<TfrmDecFreq>(env, &FMain));
    }
#endif
#if defined(QUBRIX_HAVE_DEVICE_WINDOWS) && !defined(QUBRIX_HAVE_DECODERS_WINDOWS)
    // In builds with the decoder windows this window was already made between the I2C and SPI
    // dialogs, so each build creates it once.
    w.PortStatus = w.Adopt(std::make_unique<TfrmPortStatus>(FMain.Analyzer(), &FMain));
#endif
#ifdef QUBRIX_HAVE_DEVICE_WINDOWS
    // The menu item's check mark follows the window.
    if (QAction* item = FMain.Action("ViewPort1")) {
        item->setCheckable(true);
        // The lambda holds the action's plain pointer, so the action has to outlive the window's
        // notifications. TogglePortValues() relies on this callback and leaves the check mark
        // alone.
        w.PortStatus->SetOnShownChanged([item](bool shown) { item->setChecked(shown); });
    }
#endif
#if defined(QUBRIX_HAVE_DIALOGS_WINDOWS) && defined(QUBRIX_HAVE_DISPLAY_WINDOWS)
    // Needs the finished wave window. The host owns the sink and the colour dialog receives a
    // plain pointer, so the sink must stay alive while that dialog can use it.
    FColorsSink = std::make_unique<TMainColorsSink>(FMain, *w.Wave);
    w.Colors->SetSink(FColorsSink.get());
#endif
    (void)messages;
}

// Uses the channel dialog's model if the dialog exists, otherwise creates the fallback on the
// first call and returns that same object afterwards. The answer changes once the dialog is
// created, so a reference obtained before CreateWindows() should not be kept.
TChannelModel& TMainHost::Channels() {
#ifdef QUBRIX_HAVE_DIALOGS_WINDOWS
    if (FWindows && FWindows->Channel) return FWindows->Channel->Model();
#endif
    if (!FOwnChannels) FOwnChannels = std::make_unique<TChannelModel>();
    return *FOwnChannels;
}

void TMainHost::ApplyChannelSetup() { Channels().ApplyChannelSetup(); }
void TMainHost::LimitChannels(int count) { Channels().LimitChannels(count, false); }

// ---------------------------------------------------------------- files

std::optional<std::string> TMainHost::RunFileDialog(TFileDialogKind kind, const std::string& preset) {
    // A function set in FMain.FileDialog replaces the Qt dialog completely.
    if (FMain.FileDialog) return FMain.FileDialog(kind, preset);
    return TQtFileDialog::Run(&FMain, kind, preset);
}

bool TMainHost::FileExists(const std::string& path) const {
    // The path is taken as bytes in the local 8-bit encoding. A directory of that name gives
    // false, as does a missing file.
    return QFileInfo(QString::fromLocal8Bit(path.c_str())).isFile();
}

void TMainHost::SetCaption(const std::string& caption) { FMain.SetCaption(caption); }

int TMainHost::LoadData(const std::string& path) { return FMain.FileUtils().LoadData(path); }
int TMainHost::SaveData(const std::string& path, bool bin) { return FMain.FileUtils().SaveData(path, bin); }
int TMainHost::ImportBin(const std::string& path) { return FMain.FileUtils().ImportBin(path); }
int TMainHost::SaveBinDescription(const std::string& path) { return FMain.FileUtils().SaveBinDescription(path); }
int TMainHost::ExportVcd(const std::string& path) { return FMain.FileUtils().ExportVcd(path); }
// The leading :: selects the free function; without it the lookup would stop at the member of the
// same name. SaveLayout() below needs it for the same reason.
int TMainHost::LoadLayout(const std::string& path) { return ::LoadLayout(Channels(), path); }
int TMainHost::SaveLayout(const std::string& path) { return ::SaveLayout(Channels(), path); }
std::string TMainHost::FileName() const { return FMain.FileUtils().FileName; }

// The setup dialog's current values decide. Without that dialog the answer is true, and
// LoadLayoutWithFile() and ConfirmLoad() follow the same rule.
bool TMainHost::SaveLayoutWithFile() const {
#ifdef QUBRIX_HAVE_DIALOGS_WINDOWS
    if (FWindows && FWindows->Setup) return FWindows->Setup->Values().SaveLayoutWithFile;
#endif
    return true;
}

bool TMainHost::LoadLayoutWithFile() const {
#ifdef QUBRIX_HAVE_DIALOGS_WINDOWS
    if (FWindows && FWindows->Setup) return FWindows->Setup->Values().LoadLayoutWithFile;
#endif
    return true;
}

bool TMainHost::ConfirmLoad() const {
#ifdef QUBRIX_HAVE_DIALOGS_WINDOWS
    if (FWindows && FWindows->Setup) return FWindows->Setup->Values().ConfirmLoad;
#endif
    return true;
}

// ---------------------------------------------------------------- view

#ifdef QUBRIX_HAVE_DISPLAY_WINDOWS
#define QUBRIX_VIEW (FWindows && FWindows->Wave)
// Dereferences both pointers without a test, so use it only after QUBRIX_VIEW has been found true.
#define VIEW (FWindows->Wave->Model())
#else
#define QUBRIX_VIEW false
#endif

int64_t TMainHost::TriggerSample() const {
#ifdef QUBRIX_HAVE_DISPLAY_WINDOWS
    if (QUBRIX_VIEW) return VIEW.CursorSample(2);
#endif
    return 0;
}

int64_t TMainHost::ViewPosition() const {
#ifdef QUBRIX_HAVE_DISPLAY_WINDOWS
    if (QUBRIX_VIEW) return VIEW.Position();
#endif
    return 0;
}

double TMainHost::ViewZoom() const {
#ifdef QUBRIX_HAVE_DISPLAY_WINDOWS
    if (QUBRIX_VIEW) return VIEW.Zoom();
#endif
    return 100;
}

void TMainHost::ResetView(int64_t trigger, int64_t position, double zoom) {
#ifdef QUBRIX_HAVE_DISPLAY_WINDOWS
    if (QUBRIX_VIEW) VIEW.ResetView(trigger, position, zoom);
#endif
    (void)trigger, (void)position, (void)zoom;
}

void TMainHost::RefreshCursors() {
#ifdef QUBRIX_HAVE_DISPLAY_WINDOWS
    if (QUBRIX_VIEW) VIEW.RefreshCursors();
#endif
}

void TMainHost::RenderDisplay() {
#ifdef QUBRIX_HAVE_DISPLAY_WINDOWS
    if (QUBRIX_VIEW) FWindows->Wave->LogPanel()->RenderDisplay();
#endif
}

// The rate is kept in both places, because SampleRate() asks the view when there is one and reads
// FSampleRate only otherwise.
void TMainHost::SetSampleRate(double rate) {
    FSampleRate = rate;
#ifdef QUBRIX_HAVE_DISPLAY_WINDOWS
    if (QUBRIX_VIEW) VIEW.SetSampleRate(rate);
#endif
}

double TMainHost::SampleRate() const {
#ifdef QUBRIX_HAVE_DISPLAY_WINDOWS
    if (QUBRIX_VIEW) return VIEW.SampleRate();
#endif
    return FSampleRate;
}

// The colour number holds red in its lowest byte and blue in its third. The fallback 0x0000FF for
// cursor 2 thus becomes QColor(255, 0, 0), red, and 0xFF0000 for the others becomes QColor(0, 0,
// 255), blue.
QColor TMainHost::CursorColour(int cursor) const {
    uint32_t bgr = cursor == 2 ? 0x0000FFu : 0xFF0000u;
#ifdef QUBRIX_HAVE_DISPLAY_WINDOWS
    if (QUBRIX_VIEW) bgr = VIEW.Cursor(cursor).Color;
#endif
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

int TMainHost::ActiveCursor() const {
#ifdef QUBRIX_HAVE_DISPLAY_WINDOWS
    if (QUBRIX_VIEW) return VIEW.ActiveCursor();
#endif
    return 0;
}

void TMainHost::SetZoom(double zoom) {
#ifdef QUBRIX_HAVE_DISPLAY_WINDOWS
    if (QUBRIX_VIEW) VIEW.SetZoom(zoom);
#endif
    (void)zoom;
}

void TMainHost::CenterOnCursor(int cursor) {
#ifdef QUBRIX_HAVE_DISPLAY_WINDOWS
    if (QUBRIX_VIEW) VIEW.CenterOnCursor(cursor);
#endif
    (void)cursor;
}

void TMainHost::ZoomBetweenCursors() {
#ifdef QUBRIX_HAVE_DISPLAY_WINDOWS
    if (QUBRIX_VIEW) VIEW.ZoomToRange(VIEW.CursorSample(1), VIEW.CursorSample(0));
#endif
}

void TMainHost::JumpToChange(bool forward) {
#ifdef QUBRIX_HAVE_DISPLAY_WINDOWS
    if (QUBRIX_VIEW) VIEW.JumpToChange(forward);
#endif
    (void)forward;
}

QMenu* TMainHost::WaveMenu() const {
#ifdef QUBRIX_HAVE_DISPLAY_WINDOWS
    if (QUBRIX_VIEW) return FWindows->Wave->WaveMenu();
#endif
    return nullptr;
}

// Borrows the screen's own renderer: switches its colours for paper, draws the names and the
// waveforms through a scaled painter, then puts the colours back and redraws the screen. If the
// printer cannot be started it returns before the renderer has been touched.
void TMainHost::PrintPage(QPrinter& printer) {
#ifdef QUBRIX_HAVE_DISPLAY_WINDOWS
    if (!QUBRIX_VIEW) return;
    TViewModel& view = VIEW;
    TLogRenderer& renderer = view.Renderer();
    QPainter painter;
    if (!painter.begin(&printer)) {
        FMain.Messages().Error("Print", "The printer could not be started.");
        return;
    }
    // Saved because the renderer is shared with the screen. An early return added between here and
    // the restore below would leave the window in the print colours.
    const uint32_t background = renderer.BackgroundColor, scaleColor = renderer.ScaleColor;
    renderer.BackgroundColor = 0xFFFFFF;
    renderer.ScaleColor = 0;
    // Only the size of the printable area is used; the rectangles are counted from the painter's
    // origin.
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    // For a 2000 by 1400 page, a 100 pixel name column and a 900 pixel window, the drawing is 1800
    // wide and the names take 1800 * 100 / 900 = 200 of it. That leaves a waveform rectangle of
    // 1600 by 1190 at x 300.
    const auto g = TPrintGeometry::ForPage(page.width(), page.height(), FWindows->Wave->sgSigNames()->width(),
                                           FWindows->Wave->width());
    // The renderer maps samples to pixels with the view's own scale, so the page is drawn at the size of
    // the screen picture and scaled up: the page shows what the view shows, in the view's proportions.
    const int screenWidth = std::max(view.DisplayWidth(), 11);
    // A waveform 1600 wide over a view of 800 gives scale 2, so a height of 1190 is rendered as
    // 595 and enlarged. The scale does not drop below 1: a 600 pixel rectangle for the same view
    // is drawn unscaled, 600 pixels wide.
    const double scale = std::max(1.0, double(g.Waveform.Width) / screenWidth);
    QFont font = FWindows->Wave->font();
    // QFontInfo gives the real pixel size even for a font set in points. A size in pixels grows
    // with the painter's scale, whereas a point size would also follow the printer's resolution.
    font.setPixelSize(std::max(QFontInfo(FWindows->Wave->font()).pixelSize(), 8));
    painter.setFont(font);
    auto drawScaled = [&](const TPrintRect& r, auto&& draw) {
        painter.save();
        // Translating before scaling keeps r.X and r.Y in printer pixels; in the other order the
        // offset would be multiplied too. The clip is set after the scaling, so its size has to be
        // divided by the scale.
        painter.translate(r.X, r.Y);
        painter.scale(scale, scale);
        painter.setClipRect(QRectF(0, 0, r.Width / scale, r.Height / scale));
        {
            // The inner block ends the canvas's life before restore() resets the painter beneath
            // it.
            TQPainterCanvas canvas(painter);
            draw(canvas, int(std::lround(r.Width / scale)), int(std::lround(r.Height / scale)));
        }
        painter.restore();
    };
    drawScaled(g.Names, [&](TCanvas& c, int w, int h) { renderer.DrawNames(c, 0, 0, w, h); });
    drawScaled(g.Waveform, [&](TCanvas& c, int w, int h) { renderer.Render(c, 0, 0, w, h); });
    renderer.BackgroundColor = background;
    renderer.ScaleColor = scaleColor;
    // Has to follow the two restored colours, or the screen would be drawn with the page's white
    // and black.
    FWindows->Wave->LogPanel()->RenderDisplay();
    painter.end();
#else
    (void)printer;
#endif
}

// ---------------------------------------------------------------- other windows

void TMainHost::RefreshList() {
#ifdef QUBRIX_HAVE_LISTVIEW_WINDOWS
    if (FWindows && FWindows->List) FWindows->List->RefreshList();
#endif
}

void TMainHost::ClearResults() {
#ifdef QUBRIX_HAVE_DECODERS_WINDOWS
    if (FWindows && FWindows->DecDisplay) FWindows->DecDisplay->ClearResults();
#endif
}

// Returns a copy, so changing the result does not change the settings. The file context holds
// their address instead.
TriggerSettings TMainHost::Trigger() const {
#ifdef QUBRIX_HAVE_TRIGGER_WINDOWS
    if (FWindows && FWindows->Trigger) return FWindows->Trigger->Trigger();
#endif
    return FOwnTrigger;
}

void TMainHost::RunTriggerDialog() {
#ifdef QUBRIX_HAVE_TRIGGER_WINDOWS
    // A cancelled dialog leaves the displays alone. After acceptance the display list is rebuilt
    // before RefreshList(), because the list window was given a pointer to that list.
    if (!FWindows || !FWindows->Trigger || FWindows->Trigger->exec() != QDialog::Accepted) return;
#ifdef QUBRIX_HAVE_DISPLAY_WINDOWS
    if (QUBRIX_VIEW) BuildDisplayList(VIEW.DisplayList(), Channels());
#endif
    RefreshList();
#endif
}

void TMainHost::RunDecoder(const std::string& which) {
#ifdef QUBRIX_HAVE_DECODERS_WINDOWS
    if (!FWindows) return;
    // The casts give the branches one common type. Names are matched exactly, including case, and
    // an unknown name yields null and opens nothing.
    QDialog* dialog = which == "I2C"     ? static_cast<QDialog*>(FWindows->DecI2C)
                      : which == "SPI"   ? static_cast<QDialog*>(FWindows->DecSPI)
                      : which == "RS232" ? static_cast<QDialog*>(FWindows->Dec232)
                      : which == "PWM"   ? static_cast<QDialog*>(FWindows->DecPWM)
                      : which == "FREQ"  ? static_cast<QDialog*>(FWindows->DecFreq)
                                         : nullptr;
    if (dialog) dialog->exec();
#else
    (void)which;
#endif
}

void TMainHost::RunGeneralSetup() {
#ifdef QUBRIX_HAVE_DIALOGS_WINDOWS
    if (FWindows && FWindows->Setup) FWindows->Setup->exec();
#endif
}

void TMainHost::RunColors() {
#ifdef QUBRIX_HAVE_DIALOGS_WINDOWS
    if (FWindows && FWindows->Colors) FWindows->Colors->exec();
#endif
}

void TMainHost::RunChannelSetup() {
#ifdef QUBRIX_HAVE_DIALOGS_WINDOWS
    if (!FWindows || !FWindows->Channel || FWindows->Channel->exec() != QDialog::Accepted) return;
    // Passes the view its own trigger sample, position and zoom, so accepting new channel settings
    // does not move the user's place in the record.
    ResetView(TriggerSample(), ViewPosition(), ViewZoom());
    RefreshList();
#endif
}

// False means either that the dialog was not accepted or that there is none; the caller cannot
// tell the two apart.
bool TMainHost::RunHardwareSetup() {
#ifdef QUBRIX_HAVE_DEVICE_WINDOWS
    if (FWindows && FWindows->HWSetup) return FWindows->HWSetup->exec() == QDialog::Accepted;
#endif
    return false;
}

void TMainHost::TogglePortValues() {
#ifdef QUBRIX_HAVE_DEVICE_WINDOWS
    if (!FWindows || !FWindows->PortStatus) return;
    QWidget* port = FWindows->PortStatus;
    // Only the visibility is flipped here; the menu's check mark follows through the callback set
    // in CreateWindows().
    port->setVisible(!port->isVisible());
#endif
}
