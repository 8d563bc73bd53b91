// qubrix-cli render: a record drawn as the Wave view draws it, into a PNG or SVG file, without a display.
#include "uRenderCommand.h"

#include "session/uSessionFile.h"

#include "cli/uCli.h"

#include "cli/TCliArgs.h"
#include "cli/TStreamMessages.h"
#include "cli/uCliValues.h"
#include "core/TChannelModel.h"
#include "core/TDataHold.h"
#include "core/TDisplayList.h"
#include "core/TRecord.h"
#include "display/TViewModel.h"
#include "display/windows/TWavePicture.h"
#include "files/uFileUtils.h"
#include "files/uLayoutFile.h"

#include <QFontMetrics>
#include <QGuiApplication>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <ostream>

namespace {

constexpr int DefaultWidth = 1200;
// Splitter handles between the columns and before the waveform, as in the window.
constexpr int HandleWidth = 3;

// The drawing needs a GUI application; only this command makes one, and without a display.
bool EnsureGuiApplication() {
    if (QCoreApplication::instance()) return qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    static int argc = 3;
    static char arg0[] = "qubrix-cli", arg1[] = "-platform", arg2[] = "offscreen";
    static char* argv[] = {arg0, arg1, arg2, nullptr};
    // Qt's start-up notes about the session (no runtime folder and the like) are no output of this tool.
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    static QGuiApplication app(argc, argv);
    qInstallMessageHandler(previous);
    return true;
}

// Room a column gives each character of its texts, enough for the bold 16-pixel cell font of the
// usual faces. The columns are not measured in the font found here: the waveform area takes the
// rest of the width, and the samples it shows must follow from the width alone, whatever the fonts.
constexpr int CellCharWidth = 11;

int ColumnWidth(const std::string& text) {
    return static_cast<int>(text.size()) * CellCharWidth + 10;
}

} // namespace

int RenderCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    TCliArgs a(args, {.Values = {"-o", "--width", "--from", "--to", "--layout"},
                      .OptionPrefix = "-",
                      .UnknownOption = [](const std::string& o) { return "unknown option " + o; },
                      .MissingValue = [](const std::string& o) { return o + " needs a value"; }});
    if (!a.Error().empty()) return CliUsageError(err, a.Error());
    if (a.Operands().size() != 1) return CliUsageError(err, "render takes one record FILE");
    const std::string& in = a.Operands()[0];
    const std::string inExt = CliExtension(in);
    const bool qubrixSession = inExt == SessionExtension;
    if (inExt != "alg" && inExt != "bin" && inExt != "sr" && !qubrixSession)
        return CliUsageError(err, "the input must be a .alg, .bin, .sr or .qbs file");
    if (!a.Has("-o")) return CliUsageError(err, "render needs -o OUT.png or -o OUT.svg");
    const std::string outPath = a.Text("-o");
    const std::string outExt = CliExtension(outPath);
    if (outExt != "png" && outExt != "svg")
        return CliUsageError(err, "the output must be a .png or .svg file");
    const auto width = a.Get("--width", int64_t(DefaultWidth), Within(ParseDecimal, 100, 16384));
    if (!width) return CliUsageError(err, "invalid width '" + a.Text("--width") + "' (100 to 16384)");
    if (a.Has("--from") != a.Has("--to")) return CliUsageError(err, "--from and --to go together");
    const auto from = a.Get("--from", int64_t(0), Within(ParseDecimal, 0, INT64_MAX));
    if (!from) return CliUsageError(err, "invalid sample '" + a.Text("--from") + "'");
    const auto to = a.Get("--to", int64_t(0), Within(ParseDecimal, 0, INT64_MAX));
    if (!to) return CliUsageError(err, "invalid sample '" + a.Text("--to") + "'");
    if (a.Has("--from") && *to <= *from) return CliUsageError(err, "--to must lie after --from");

    TChannelModel channels; // the program's defaults unless a layout is given
    if (a.Has("--layout"))
        if (const int r = CliLoadLayout(channels, a.Text("--layout"), err); r != CliOk) return r;
    if (!EnsureGuiApplication()) return CliFileFailure(err, outPath, "cannot be drawn here");

    TRecord record;
    TDataHold& store = record.Store();
    TViewModel view(record);
    view.SetChannelModel(&channels);
    TStreamMessages messages(err);
    TFileUtils files(record, messages);
    files.MapBinFiles = true;
    TLayout session;
    TFileRequest request{.Record = record, .Messages = &messages, .Layout = &session};
    const TFileResult loaded = qubrixSession    ? LoadSessionRecord(in, request)
                               : inExt == "alg" ? files.LoadData(in)
                               : inExt == "sr"  ? files.ImportSigrok(in, session)
                                                : files.ImportBin(in);
    if (!loaded.Ok())
        return CliFileFailure(err, in, loaded.Reason.empty() ? CliLoadReason(loaded, in) : loaded.Reason);
    // A session names its channels; a layout given as well has the last word.
    if ((inExt == "sr" || qubrixSession) && !a.Has("--layout")) ApplyLayout(channels, session);
    if (a.Has("--from") && *to > store.LastPosition())
        return CliUsageError(err, "--to lies beyond the record's last sample " +
                                      std::to_string(store.LastPosition()));

    // The columns as long as their texts, rows at their full pitch: the picture the window shows when it
    // is large enough for every row.
    TWavePictureLayout layout;
    layout.DisplayFont = QGuiApplication::font();
    layout.GridFont = QFont("Arial");
    layout.Fill = QColor(0xEF, 0xEF, 0xEF);
    TDisplayList& list = view.DisplayList();
    BuildDisplayList(list, channels);
    const std::vector<std::string> names = channels.NameColumnRows();
    const int pitch = 2 * QFontMetrics(layout.DisplayFont).height();
    int namesWidth = 30;
    for (const auto& n : names)
        namesWidth = std::max(namesWidth, ColumnWidth(n));
    const int displayHeight = 10 + (list.Count + 1) * pitch + 1;
    // The value column fits the longest value a row can show.
    int valuesWidth = 30;
    for (int k = 0; k < list.Count; ++k)
        valuesWidth = std::max(valuesWidth, ColumnWidth(ValueText(list, 0xFFFFFFFFu, k)));
    const int displayWidth = static_cast<int>(*width) - namesWidth - valuesWidth - 2 * HandleWidth;
    if (displayWidth < 100)
        return CliUsageError(err, "--width " + std::to_string(*width) + " leaves no room for the waveforms");
    layout.Names = QRect(0, 0, namesWidth, displayHeight);
    layout.Values = QRect(namesWidth + HandleWidth, 0, valuesWidth, displayHeight);
    layout.Panel = QPoint(layout.Values.right() + 1 + HandleWidth, 0);
    layout.Display = QSize(displayWidth, displayHeight);
    layout.Size = QSize(static_cast<int>(*width), displayHeight);

    view.AdjustSize(displayWidth, displayHeight + TViewport::InfoStripHeight + TViewport::ScrollBarHeight);
    view.ResetView(0, TViewport::WholeRecordZoom);
    if (a.Has("--from")) view.ShowRange(*from, *to);
    if (!TWavePicture::Save(outPath, view, layout, names)) return CliSaveFailure(err, outPath, errno);
    // An asked range ends at the sample of the last pixel; the whole record at its last sample, which the
    // 32-bit samples per pixel times the width can miss by a few in a long record.
    const int64_t last =
        a.Has("--from") ? view.Viewport().PixelToSample(displayWidth - TViewport::DrawingMargin)
                        : view.Position() + static_cast<int64_t>(static_cast<double>(store.LastPosition()) *
                                                                 TViewport::WholeRecordZoom / view.Zoom());
    out << "wrote " << outPath << ": " << layout.Size.width() << "x" << layout.Size.height()
        << " pixels, samples " << view.Position() << " to " << last << "\n";
    return CliOk;
}
