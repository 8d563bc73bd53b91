// TWindowWiring: creates the windows in their order, links them to the record and serves the file commands.
#include "TWindowWiring.h"

#include "TAboutBox.h"
#include "TMainColorsSink.h"
#include "TMainWindows.h"
#include "TPrintCommands.h"
#include "TQtFileDialog.h"
#include "app/TPrintGeometry.h"
#include "core/TChannelModel.h"
#include "core/TDataHold.h"
#include "core/TDisplayList.h"
#include "core/TMessages.h"
#include "core/TRecord.h"
#include "core/uUtils.h"
#include "decoders/TDecEnvironment.h"
#include "decoders/windows/TfrmDec232.h"
#include "decoders/windows/TfrmDecDisplay.h"
#include "decoders/windows/uDecDialogs.h"
#include "device/TAnalyzer.h"
#include "device/TTransportFactory.h"
#include "device/emulator/TDemoChannels.h"
#include "device/emulator/TSignalSource.h"
#include "device/windows/TfrmHWSetup.h"
#include "device/windows/TfrmIO_LPT.h"
#include "device/windows/TfrmIO_USB.h"
#include "device/windows/TfrmPortStatus.h"
#include "dialogs/windows/TfrmChannel.h"
#include "dialogs/windows/TfrmColors.h"
#include "dialogs/windows/TfrmGroup.h"
#include "dialogs/windows/TfrmSetup.h"
#include "display/TLogRenderer.h"
#include "display/TViewModel.h"
#include "display/windows/TLogPanel.h"
#include "display/windows/TQPainterCanvas.h"
#include "display/windows/TfrmMarkers.h"
#include "display/windows/TfrmMeasurements.h"
#include "display/windows/TfrmSetZoomPos.h"
#include "display/windows/TfrmWave.h"
#include "files/uFileUtils.h"
#include "files/uLayoutFile.h"
#include "files/uSigrokSession.h"
#include "listview/windows/TfrmList.h"
#include "trigger/windows/TfrmChannelList.h"
#include "trigger/windows/TfrmTrigger.h"

#include <QAction>
#include <QFileInfo>
#include <QFontInfo>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPrinter>
#include <QTableWidget>

#include <cmath>

// Creates the program's windows, connects them to the record, the channels and the view, and
// carries out commands that need several of them. CreateWindows has to run first, since Channels()
// and View() return models that belong to the channel and Wave windows. A new record arrives in
// RecordReplaced, which resets the view, the list and the results. A finished decoding arrives in
// PutDecoded, which keeps its setup for RerunDecoders and puts its row into the Wave view.
// FShownRowKey names the row whose lines the results window shows and links clicks on either side.
TWindowWiring::TWindowWiring(TMainParts main, TMainWindows& windows)
    : FMain(std::move(main)), FWindows(windows) {
    // A person at the window can say whether a dump too long for a record is thinned out.
    FMain.FileUtils().VcdOfferDownsample = true;
}
// The record keeps a pointer to this observer once CreateWindows has run, so it is withdrawn
// before this object goes.
TWindowWiring::~TWindowWiring() {
    FMain.Record().RemoveObserver(this);
}

// ---------------------------------------------------------------- windows

void TWindowWiring::CreateWindows() {
    // The order follows what the constructors take: a window is made after those it is given. The
    // channel window in particular comes before every use of Channels(), which reads its model
    // through w.Channel.
    TMainWindows& w = FWindows;
    TMessages& messages = FMain.Messages();
    // The group-name dialog has no settings; the channel setup takes it at creation.
    w.Group = w.Adopt(std::make_unique<TfrmGroup>(FMain.Frame()));
    w.Channel = w.Adopt(std::make_unique<TfrmChannel>(messages, w.Group, FMain.Frame()));
    // The group channel list has no settings; the trigger setup takes it at creation.
    w.ChannelList = w.Adopt(std::make_unique<TfrmChannelList>(FMain.Frame()));
    w.Trigger = w.Adopt(std::make_unique<TfrmTrigger>(Channels(), w.ChannelList, FMain.Frame()));
    w.Colors = w.Adopt(std::make_unique<TfrmColors>(Channels(), FMain.Frame()));
    w.SetZoomPos = w.Adopt(std::make_unique<TfrmSetZoomPos>(FMain.Frame()));
    TAnalyzer& analyzer = FMain.Analyzer();
    w.IoLpt = w.Adopt(std::make_unique<TfrmIO_LPT>(FMain.Transports().Lpt(), FMain.Frame()));
    w.IoUsb = w.Adopt(std::make_unique<TfrmIO_USB>(FMain.Transports().Usb(), messages, FMain.Frame()));
    // Takes both port dialogs by dereferencing their pointers, so they must exist by now.
    w.HWSetup = w.Adopt(std::make_unique<TfrmHWSetup>(analyzer, *w.IoLpt, *w.IoUsb, messages, FMain.Frame()));
    w.Setup = w.Adopt(std::make_unique<TfrmSetup>(FMain.Frame()));
    w.About = w.Adopt(std::make_unique<TAboutBox>(FMain.Frame()));
    {
        auto list = std::make_unique<TfrmList>(FMain.Record());
        w.List = w.Adopt(std::move(list));
        w.ListSub = FMain.MdiArea()->addSubWindow(w.List);
        w.ListSub->setObjectName("frmListSub");
        w.ListSub->setWindowIcon(FMain.Frame()->windowIcon());
        // Closing a child window hides it (the Window menu brings it back); the program owns it.
        w.ListSub->setAttribute(Qt::WA_DeleteOnClose, false);
        w.ListSub->resize(480, 320);
        w.ListSub->show();
    }
    {
        auto wave = std::make_unique<TfrmWave>(FMain.Record());
        w.Wave = wave.get();
        w.WaveSub = FMain.MdiArea()->addSubWindow(wave.get());
        w.WaveSub->setObjectName("frmWaveSub");
        w.WaveSub->setWindowIcon(FMain.Frame()->windowIcon());
        w.WaveSub->setAttribute(Qt::WA_DeleteOnClose, false);
        // Ownership moves here, after the window has been put into its sub-window; the raw pointer
        // in w.Wave stays good because the move hands over the object without relocating it.
        w.Adopt(std::move(wave));
        w.Wave->SetZoomPosDialog(w.SetZoomPos);
        w.Wave->SetStatusSink(&FMain.Status());
        w.Wave->SetChannelModel(&Channels());
        // Both handlers capture this object, so it must outlast any call the Wave window makes
        // through them.
        w.Wave->OnChannelSetup = [this] { RunChannelSetup(); };
        w.Wave->OnRefreshList = [this] { RefreshList(); };
        // The sub-window is never smaller than the Wave window with its frame and title.
        w.WaveSub->setMinimumSize(w.WaveSub->minimumSizeHint());
        w.WaveSub->showMaximized();
        TfrmSetup* setup = w.Setup;
        TfrmWave* waveWindow = w.Wave;
        // The setup dialog keeps this handler after the function has returned, so it captures
        // copies of the two pointers and no reference to a local.
        const auto applySetup = [setup, waveWindow] {
            waveWindow->ApplyGeneralSetup(setup->Values().ShowGrid, setup->Values().WheelScrolls);
        };
        // Run once by hand so that the Wave window starts with the present settings; later changes
        // come through the handler.
        applySetup();
        setup->SetOnChanged(applySetup);
        TViewModel& view = w.Wave->Model();
        w.Trigger->SetDisplayListSource([&view] { return &view.DisplayList(); });
        // The address is handed over once, so the view's display list has to remain the same
        // object. RunTriggerDialog keeps to this by rebuilding the list in place.
        w.List->SetDisplayList(&view.DisplayList());
        w.List->SetNavigator(&view);
        w.Wave->SetCursorLineListener(w.List);
        for (int i = 0; i < 3; ++i)
            w.List->SetCursorColor(i, view.Cursor(i).Color);
    }
    {
        // The results window comes before the first decoder dialog, which keeps a pointer to it.
        TDecEnvironment env;
        env.Record = &FMain.Record();
        env.Channels = &Channels();
        env.Messages = &messages;
        env.Status = &FMain.Status();
        env.View = &w.Wave->Model();
        w.DecDisplay = w.Adopt(std::make_unique<TfrmDecDisplay>(messages, FMain.Frame()));
        w.DecDisplay->SetView(env.View);
        w.DecDisplay->SetRecord(env.Record);
        w.DecDisplay->SetStatus(&FMain.Status());
        // Beside the document windows: it never covers the sample that a double click on a line jumps
        // to, and takes no height from the Wave view's rows.
        FMain.Frame()->addDockWidget(Qt::RightDockWidgetArea, w.DecDisplay);
        FMain.Frame()->resizeDocks({w.DecDisplay}, {280}, Qt::Horizontal);
        w.DecDisplay->hide();
        // Results and Decoded have to be filled in before the loop below passes env to the decoder
        // dialogs.
        env.Results = w.DecDisplay;
        env.Decoded = [this](TDecDecoded&& d) { PutDecoded(std::move(d)); };
        QObject::connect(w.Wave, &TfrmWave::DecoderRowRemoved, w.Wave, [this](int) {
            // A removed row's decoding is not run again.
            const TDecoderRows& rows = View().Renderer().DecoderRows();
            // The signal's row number is not used: a setup stays only if a row with its decoder's
            // section name is still there, however many rows went.
            std::erase_if(FDecSetups,
                          [&rows](const TDecSetup& s) { return rows.Find(Decoder(s.Kind).Section) < 0; });
            RefreshList();
        });
        QObject::connect(w.Wave, &TfrmWave::DecoderItemClicked, w.Wave,
                         [this](int row, int item) { ClickDecoderItem(row, item); });
        QObject::connect(w.DecDisplay, &TfrmDecDisplay::LineSelected, w.DecDisplay,
                         [this](int line) { HighlightResultsLine(line); });
        // The dialogs are stored in the order of this table and later looked up with the decoder
        // kind as index, so the table has to follow the order of TDecKind.
        for (const TDecoderInfo& d : Decoders()) {
            w.Decoders.push_back(w.Adopt(MakeDecoderDialog(d.Kind, env, FMain.Frame())));
            // The port values window has always come right after the first decoder dialog.
            if (w.Decoders.size() == 1)
                w.PortStatus = w.Adopt(std::make_unique<TfrmPortStatus>(FMain.Analyzer(), FMain.Frame()));
        }
    }
    CreateMarkDocks();
    // This object owns the sink and the colours dialog gets only its address, so the sink must
    // live as long as the dialog can use it.
    FColorsSink = std::make_unique<TMainColorsSink>(FMain.Status(), *w.Wave, w.List);
    w.Colors->SetSink(FColorsSink.get());
    // The record of zeros at the start stands for a capture with the trigger setup as stored.
    FMain.Record().SetTrigger(w.Trigger->Trigger());
    // Registered last, because RecordReplaced goes straight to the Wave, list and results windows;
    // a change announced earlier would meet pointers not yet set.
    FMain.Record().AddObserver(this);
}

// Needs the Wave window, whose model both docks take and whose view toggles are the way to bring
// the hidden docks up.
void TWindowWiring::CreateMarkDocks() {
    TMainWindows& w = FWindows;
    TViewModel& view = w.Wave->Model();
    w.Markers = w.Adopt(std::make_unique<TfrmMarkers>(FMain.Record(), view, FMain.Frame()));
    w.Measurements = w.Adopt(std::make_unique<TfrmMeasurements>(view, FMain.Frame()));
    // Beside the rows as the results window is; the figures' table wants the width below them.
    FMain.Frame()->addDockWidget(Qt::RightDockWidgetArea, w.Markers);
    FMain.Frame()->addDockWidget(Qt::BottomDockWidgetArea, w.Measurements);
    for (QDockWidget* dock : std::initializer_list<QDockWidget*>{w.Markers, w.Measurements}) {
        dock->hide();
        // The object name is built from the title, so a changed title changes the name too: a
        // title of Abc gives mnAbc.
        dock->toggleViewAction()->setObjectName(QString("mn") + dock->windowTitle());
        w.Wave->AddViewToggle(dock->toggleViewAction());
    }
    // The lambda captures the dock and not this object. The dock is also the connection's context,
    // so the connection ends with it.
    TfrmMeasurements* measurements = w.Measurements;
    QObject::connect(w.Wave->LogPanel(), &TLogPanel::ValuesChanged, measurements,
                     [measurements] { measurements->Sync(); });
}

// Where the view goes depends on how the record came: a capture keeps the position and zoom in
// use, an opened file goes to its trigger at zoom 100, and an import starts at sample 0 with zoom
// 100. The list and the results window are brought up to date in all three cases.
void TWindowWiring::RecordReplaced(TRecordChange change) {
    const TRecord& record = FMain.Record();
    // The decoder rows went with the old record.
    FShownRowKey.clear();
    FWindows.Wave->DecoderRowsChanged();
    switch (change) {
    case TRecordChange::Captured:
        ResetView(ViewPosition(), ViewZoom());
        break;
    case TRecordChange::Opened:
        // A file's trigger condition and split become the trigger setup's.
        FWindows.Trigger->Trigger().TakeStoredFields(record.Trigger());
        ResetView(record.TriggerPosition(), 100);
        break;
    case TRecordChange::Imported:
        ResetView(0, 100);
        break;
    }
    RefreshList();
    FWindows.DecDisplay->ClearResults();
}

TChannelModel& TWindowWiring::Channels() {
    return FWindows.Channel->Model();
}

void TWindowWiring::ApplyChannelSetup() {
    Channels().ApplyChannelSetup();
}

// Does nothing unless the demo device is in use, no layout has been loaded through LoadLayout and
// the channels are still untouched, so names the user has given are not overwritten.
void TWindowWiring::NameDemoChannels() {
    if (!FMain.Analyzer().DemoDevice() || FLayoutLoaded || !TDemoChannels::Untouched(Channels())) return;
    TDemoChannels::Apply(Channels());
    ApplyChannelSetup();
    ResetView(ViewPosition(), ViewZoom());
    RefreshList();
    using S = TDemoSource;
    const auto dialog = [this](TDecKind kind) { return FWindows.Decoders[std::size_t(kind)]; };
    // Each dialog is given the channels that carry its signals in the demo source, under that
    // dialog's own setting names.
    dialog(TDecKind::I2C)->StartOnChannels({{"CHANNEL_SDA", S::SDA}, {"CHANNEL_SCL", S::SCL}});
    dialog(TDecKind::SPI)
        ->StartOnChannels({{"CHANNEL_MOSI", S::MOSI},
                           {"CHANNEL_MISO", S::MISO},
                           {"CHANNEL_SCK", S::SCLK},
                           {"CHANNEL_SS", S::CS}});
    dialog(TDecKind::RS232)->StartOnChannels({{"CHANNEL", S::TXD}});
    // The cast gives null if the dialog is of another class, and the baud rate is then left alone.
    if (auto* rs232 = qobject_cast<TfrmDec232*>(dialog(TDecKind::RS232))) rs232->StartOnBaudrate(S::Baudrate);
    dialog(TDecKind::PWM)->StartOnChannels({{"CHANNEL", S::PWM}});
    dialog(TDecKind::Freq)
        ->StartOnChannels({{"CHANNEL", S::Counter}}); // the counter's lowest bit: a steady square wave
}

// ---------------------------------------------------------------- files

std::optional<std::string> TWindowWiring::RunFileDialog(TFileDialogKind kind, const std::string& preset) {
    // A dialog function supplied with the main parts takes the place of the Qt dialog, and its
    // answer is returned as it is.
    if (FMain.FileDialog) return FMain.FileDialog(kind, preset);
    return TQtFileDialog::Run(FMain.Frame(), kind, preset);
}

bool TWindowWiring::FileExists(const std::string& path) const {
    // Paths are held as bytes in the system's local encoding, so they are converted that way. A
    // directory does not count as a file.
    return QFileInfo(QString::fromLocal8Bit(path.c_str())).isFile();
}

void TWindowWiring::SetCaption(const std::string& caption) {
    FMain.SetCaption(caption);
}

TFileResult TWindowWiring::LoadData(const std::string& path) {
    return FMain.FileUtils().LoadData(path);
}
TFileResult TWindowWiring::SaveData(const std::string& path, bool bin) {
    return FMain.FileUtils().SaveData(path, bin);
}
TFileResult TWindowWiring::ImportBin(const std::string& path) {
    return FMain.FileUtils().ImportBin(path);
}
TFileResult TWindowWiring::ImportVcd(const std::string& path) {
    TLayout layout;
    TFileResult r = FMain.FileUtils().ImportVcd(path, layout);
    // A failed import returns here, before the layout reaches the channels, which keep their names
    // and groups.
    if (!r.Ok()) return r;
    // The channels keep their colours; names, groups and what is shown come from the dump.
    for (int i = 0; i < TChannelModel::ChannelCount; ++i)
        layout.Channels[static_cast<std::size_t>(i)].Color = Channels().Channel(i).Color;
    ApplyLayout(Channels(), layout);
    return r;
}
TFileResult TWindowWiring::ImportSigrok(const std::string& path) {
    TLayout layout;
    TFileResult r = FMain.FileUtils().ImportSigrok(path, layout);
    if (!r.Ok()) return r;
    // As a dump: the colours stay, names and what is shown come from the session.
    for (int i = 0; i < TChannelModel::ChannelCount; ++i)
        layout.Channels[static_cast<std::size_t>(i)].Color = Channels().Channel(i).Color;
    ApplyLayout(Channels(), layout);
    return r;
}
TFileResult TWindowWiring::SaveBinDescription(const std::string& path) {
    return FMain.FileUtils().SaveBinDescription(path, &View().DisplayList());
}
TFileResult TWindowWiring::ExportVcd(const std::string& path) {
    return FMain.FileUtils().ExportVcd(path, &View().DisplayList());
}
TFileResult TWindowWiring::ExportSigrok(const std::string& path) {
    // Goes past the file utilities: the samples and the rate come from the view, and the exporter
    // gets pointers to the models themselves.
    return ExportSigrokSession(path,
                               {&View().Store(), View().SampleRate(), &Channels(), &View().DisplayList()});
}
TFileResult TWindowWiring::ExportImage(const std::string& path) {
    if (FWindows.Wave->SaveImage(path)) return FileOk;
    return TFileResult::Failed(FileCannotOpen, errno);
}
TFileResult TWindowWiring::LoadLayout(const std::string& path) {
    // The leading colons pick the free function; without them the member of the same name would
    // hide it.
    TFileResult r = ::LoadLayout(Channels(), path);
    // Set only after a successful load, and from then on NameDemoChannels leaves the channels
    // alone.
    if (r.Ok()) FLayoutLoaded = true;
    return r;
}
TFileResult TWindowWiring::SaveLayout(const std::string& path) {
    return ::SaveLayout(Channels(), path);
}
std::string TWindowWiring::FileName() const {
    return FMain.FileUtils().FileName;
}

bool TWindowWiring::SaveLayoutWithFile() const {
    // Read from the setup dialog at each call, as are the three answers below, so a changed
    // setting counts from the next command.
    return FWindows.Setup->Values().SaveLayoutWithFile;
}

bool TWindowWiring::LoadLayoutWithFile() const {
    return FWindows.Setup->Values().LoadLayoutWithFile;
}

bool TWindowWiring::ConfirmLoad() const {
    return FWindows.Setup->Values().ConfirmLoad;
}
bool TWindowWiring::AskUnsaved() const {
    return FWindows.Setup->Values().AskUnsaved;
}

// ---------------------------------------------------------------- view

TViewModel& TWindowWiring::View() const {
    // The const of this method covers the wiring only; callers can change the model they get, and
    // several here do.
    return FWindows.Wave->Model();
}

int64_t TWindowWiring::TriggerSample() const {
    return FMain.Record().TriggerPosition();
}

int64_t TWindowWiring::ViewPosition() const {
    return View().Position();
}

double TWindowWiring::ViewZoom() const {
    return View().Zoom();
}

void TWindowWiring::ResetView(int64_t position, double zoom) {
    // The view comes first, so that the status panels are fitted to the record now in view and not
    // to the one before.
    View().ResetView(position, zoom);
    // A new record may have longer distances and times, and the picture is no longer empty.
    FMain.FitStatusPanels();
    FMain.UpdateNoDeviceHint();
}

void TWindowWiring::RefreshCursors() {
    View().RefreshCursors();
    FMain.UpdateNoDeviceHint();
}

void TWindowWiring::RenderDisplay() {
    FWindows.Wave->LogPanel()->RenderDisplay();
}

// Prints with the same renderer that draws the screen, lending it page colours for the time being.
// The one early return stands before the colours are changed; another placed after that point
// would leave the screen in page colours.
void TWindowWiring::PrintPage(QPrinter& printer) {
    TViewModel& view = View();
    TLogRenderer& renderer = view.Renderer();
    QPainter painter;
    if (!painter.begin(&printer)) {
        FMain.Messages().Error("Print", "The printer could not be started.");
        return;
    }
    const uint32_t background = renderer.BackgroundColor, scaleColor = renderer.ScaleColor;
    renderer.BackgroundColor = 0xFFFFFF;
    renderer.ScaleColor = 0;
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const auto g = TPrintGeometry::ForPage(page.width(), page.height(), FWindows.Wave->sgSigNames()->width(),
                                           FWindows.Wave->width());
    // The renderer maps samples to pixels with the view's own scale, so the page is drawn at the size of
    // the screen picture and scaled up: the page shows what the view shows, in the view's proportions.
    const int screenWidth = std::max(view.DisplayWidth(), 11);
    // A waveform area 4800 pixels wide and a view of 1200 give a scale of 4. The scale does not go
    // below 1, so an area narrower than the view is drawn unscaled at its own width.
    const double scale = std::max(1.0, double(g.Waveform.Width) / screenWidth);
    QFont font = FWindows.Wave->font();
    // QFontInfo gives the size in pixels even for a font set in points, where the font's own
    // pixelSize is -1. A pixel size grows with the painter's scale and not with the printer's
    // resolution as well.
    font.setPixelSize(std::max(QFontInfo(FWindows.Wave->font()).pixelSize(), 8));
    painter.setFont(font);
    // Moves the origin before scaling, so X and Y count in page pixels. Everything after the
    // scaling counts in screen pixels, which is why the clip and the sizes passed to draw are
    // divided: 4800 at scale 4 is drawn as 1200.
    auto drawScaled = [&](const TPrintRect& r, auto&& draw) {
        painter.save();
        painter.translate(r.X, r.Y);
        painter.scale(scale, scale);
        painter.setClipRect(QRectF(0, 0, r.Width / scale, r.Height / scale));
        {
            // The inner block ends the canvas before the painter's state is restored under it.
            TQPainterCanvas canvas(painter);
            draw(canvas, int(std::lround(r.Width / scale)), int(std::lround(r.Height / scale)));
        }
        painter.restore();
    };
    drawScaled(g.Names, [&](TCanvas& c, int w, int h) { renderer.DrawNames(c, 0, 0, w, h); });
    drawScaled(g.Waveform, [&](TCanvas& c, int w, int h) { renderer.Render(c, 0, 0, w, h); });
    // Drawn outside drawScaled, so the footer's rectangle is taken in page pixels.
    TPrintCommands::DrawFooter(painter, g.Footer, TPrintGeometry::FooterText(FileName(), LocalDateText()));
    // The colours go back before the panel is drawn again, or the screen would show the page's
    // white background.
    renderer.BackgroundColor = background;
    renderer.ScaleColor = scaleColor;
    FWindows.Wave->LogPanel()->RenderDisplay();
    painter.end();
}

// ---------------------------------------------------------------- other windows

void TWindowWiring::RefreshList() {
    FWindows.List->RefreshList();
}

void TWindowWiring::PutDecoded(TDecDecoded&& d) {
    // A measurement has nothing to place on the time axis: its results are its statistics.
    const TDecoderInfo& info = Decoder(d.Kind);
    // Leaves before the setup is kept, so a decoder without a row adds nothing for RerunDecoders
    // to repeat.
    if (!info.HasRow()) return;
    KeepDecoderSetup(d.Setup);
    TDecoderRow row;
    // The section name is the row's identity: the searches with Find in this class use it to match
    // setups and results to rows.
    row.Key = info.Section;
    row.Name = std::move(d.Name);
    row.Caption = std::move(d.Caption);
    row.Items = std::move(d.Items);
    row.Offset = d.TriggerSample;
    // Has to stand before the row is handed over, since its key is no longer dependable once the
    // row has been moved.
    FShownRowKey = row.Key;
    FWindows.Wave->PutDecoderRow(std::move(row));
    // The Text view's state listing shows the parallel decoder's values.
    if (d.Kind == TDecKind::Parallel) RefreshList();
}

// Keeps one setup for each decoder kind. A newer one takes the place of the older, so the order in
// which RerunDecoders works stays that of the first runs.
void TWindowWiring::KeepDecoderSetup(const TDecSetup& setup) {
    for (TDecSetup& s : FDecSetups)
        if (s.Kind == setup.Kind) {
            s = setup;
            return;
        }
    FDecSetups.push_back(setup);
}

std::vector<std::string> TWindowWiring::RerunDecoders() {
    std::vector<std::string> errors;
    TRecord& record = FMain.Record();
    // The results window keeps showing the row it showed, with its new lines.
    const std::string shown = FShownRowKey;
    // A copy, because PutDecoded changes FDecSetups through KeepDecoderSetup while this loop runs.
    const std::vector<TDecSetup> setups = FDecSetups;
    for (const TDecSetup& s : setups) {
        const TDecoderInfo& info = Decoder(s.Kind);
        TDecSetupRun run =
            RunDecSetup(record.Store(), s, record.SampleRate(), record.TriggerPosition(), &Channels());
        // A decoder that fails adds one line to the errors and the others still run. Its setup
        // remains in FDecSetups; dropping it is left to the caller.
        if (!run.Error.empty()) {
            errors.push_back(std::string(info.Name) + ": " + run.Error);
            continue;
        }
        // The stored setup takes the present record's rate and trigger, so what PutDecoded keeps
        // agrees with the items just decoded and not with an earlier record.
        TDecSetup kept = s;
        kept.Context.SampleRate = record.SampleRate();
        kept.Context.TriggerSample = record.TriggerPosition();
        PutDecoded({s.Kind, std::move(run.Name), info.ResultsCaption, std::move(run.Items),
                    record.TriggerPosition(), kept});
    }
    // PutDecoded has set the key to each row it placed, so the earlier one is put back. If none
    // was shown, as after a new record, the last decoder that ran keeps the key and its lines
    // appear.
    if (!shown.empty()) FShownRowKey = shown;
    const int row = View().Renderer().DecoderRows().Find(FShownRowKey);
    // Without such a row the results window is left as it stands.
    if (row >= 0) {
        const TDecoderRow& r = View().Renderer().DecoderRows()[row];
        FWindows.DecDisplay->ShowItems(r.Caption, r.Items);
    }
    return errors;
}

void TWindowWiring::ClickDecoderItem(int row, int item) {
    const TDecoderRows& rows = View().Renderer().DecoderRows();
    // Checked before the row is fetched, as the number comes from a signal and may not match the
    // rows now present.
    if (row < 0 || row >= rows.Count()) return;
    const TDecoderRow& r = rows[row];
    // Another decoder's row brings its own lines back into the results window.
    if (r.Key != FShownRowKey) {
        FShownRowKey = r.Key;
        FWindows.DecDisplay->ShowItems(r.Caption, r.Items);
    }
    // An item out of range, such as -1, still switches the results window to the clicked row but
    // selects no line. The sign is tested first because -1 turned into an unsigned size would be a
    // huge number.
    if (item >= 0 && static_cast<std::size_t>(item) < r.Items.Size())
        FWindows.DecDisplay->SelectLine(static_cast<int>(r.Items[static_cast<std::size_t>(item)].Line));
}

// The way back from ClickDecoderItem: a line in the results window is turned into an item of its
// row. This relies on FShownRowKey naming the row whose lines are shown; otherwise the line number
// would be looked up among another decoder's items.
void TWindowWiring::HighlightResultsLine(int line) {
    const int row = View().Renderer().DecoderRows().Find(FShownRowKey);
    if (row >= 0)
        FWindows.Wave->HighlightDecoderItem(row, View().Renderer().DecoderRows()[row].Items.ItemOfLine(line));
}

void TWindowWiring::RunTriggerDialog() {
    if (FWindows.Trigger->exec() != QDialog::Accepted) return;
    // Rebuilt before the list is refreshed, because the list window reads this same display list.
    // A cancelled dialog leaves both as they were.
    BuildDisplayList(View().DisplayList(), Channels());
    RefreshList();
}

void TWindowWiring::RunDecoder(TDecKind kind) {
    // at() throws for a kind that has no dialog, where plain indexing would be undefined.
    FWindows.Decoders.at(std::size_t(kind))->exec();
}

void TWindowWiring::RunChannelSetup() {
    if (FWindows.Channel->exec() != QDialog::Accepted) return;
    // Passing the present position and zoom keeps the user's place while the view takes up the
    // changed channels.
    ResetView(ViewPosition(), ViewZoom());
    RefreshList();
}

// Returns whether the dialog was accepted. The demo names are tried after every acceptance, and
// the conditions in NameDemoChannels decide whether anything changes.
bool TWindowWiring::RunHardwareSetup() {
    if (FWindows.HWSetup->exec() != QDialog::Accepted) return false;
    NameDemoChannels(); // the demo device may have been chosen
    return true;
}
