// TMainCommands: Open, Save, Save As, layouts, BIN and VCD imports and the BIN + INI, VCD, sigrok session
// and image exports.
#include "TMainCommands.h"

#include "QubrixVersion.h"
#include "TFileCommandEnvironment.h"
#include "TMessages.h"
#include "TStatusSink.h"

#include <cerrno>
#include <cstring>

namespace {
constexpr int ProgressPanel = 5;
constexpr const char* OpenErrorCaption = "Open File Error";
constexpr const char* SaveErrorCaption = "File Save Error";
constexpr const char* SaveErrorText = "A file save error occured. Please try again.";
} // namespace

std::string TMainCommands::CaptionFor(const std::string& fileName) {
    return std::string(QubrixCaption) + " - " + fileName;
}

void TMainCommands::Progress(const std::string& text) {
    FStatus.SetStatusText(ProgressPanel, text);
    FStatus.RepaintStatus();
}

void TMainCommands::SaveError(int error) {
    // The fixed text first, then the system's reason when the save left one.
    FMessages.Error(SaveErrorCaption,
                    error ? std::string(SaveErrorText) + "\n" + std::strerror(error) : SaveErrorText);
}

void TMainCommands::Open() {
    const auto path = FHost.RunFileDialog(TFileDialogKind::OpenData, "");
    if (!path) return;
    Progress("Loading data ...");
    if (FHost.LoadData(*path) < 0) {
        FMessages.Error(OpenErrorCaption, "An error occured while loading data.");
    } else {
        const std::string layout = WithoutExtension(*path) + ".aly";
        if (FHost.LoadLayoutWithFile() && FHost.FileExists(layout)) {
            const bool load = !FHost.ConfirmLoad() ||
                              FMessages.Ask("Auto-open layout",
                                            "Do you want to open the layout file \"" + layout + "\" too?");
            if (load && FHost.LoadLayout(layout) < 0) {
                FMessages.Error("Open layout", "An error occured while loading layout file.");
            } else if (load) {
                // The record is shown already; its rows come from the layout now.
                FHost.ResetView(FHost.TriggerSample(), 100);
                FHost.RefreshList();
            }
        }
        FUnsaved = false;
        FHost.SetCaption(CaptionFor(FHost.FileName()));
    }
    Progress("");
}

void TMainCommands::Save() {
    const std::string name = FHost.FileName();
    if (name.empty())
        SaveAs();
    else
        SaveToFile(name);
}

void TMainCommands::SaveAs() {
    if (const auto path = FHost.RunFileDialog(TFileDialogKind::SaveData, FHost.FileName())) SaveToFile(*path);
}

void TMainCommands::SaveToFile(const std::string& path) {
    Progress("Saving data ...");
    errno = 0;
    if (FHost.SaveData(path, false) < 0) {
        SaveError(errno);
    } else {
        FUnsaved = false;
        FHost.SetCaption(CaptionFor(FHost.FileName()));
        // The layout beside the data file is a convenience; its failure does not fail the save.
        if (FHost.SaveLayoutWithFile()) (void)FHost.SaveLayout(WithoutExtension(FHost.FileName()) + ".aly");
    }
    Progress("");
}

void TMainCommands::OpenLayout() {
    const auto path = FHost.RunFileDialog(TFileDialogKind::OpenLayout, "");
    if (!path) return;
    if (FHost.LoadLayout(*path) < 0) {
        FMessages.Error(OpenErrorCaption, "An error occured while loading layout.");
        return;
    }
    FHost.ResetView(FHost.ViewPosition(), FHost.ViewZoom());
    FHost.RefreshList();
}

void TMainCommands::SaveLayout() {
    const auto path = FHost.RunFileDialog(TFileDialogKind::SaveLayout, "");
    if (!path) return;
    errno = 0;
    if (FHost.SaveLayout(*path) < 0) SaveError(errno);
}

void TMainCommands::ImportBin() {
    const auto path = FHost.RunFileDialog(TFileDialogKind::Import, "");
    if (!path) return;
    Progress("Importing BIN file ...");
    if (FHost.ImportBin(*path) < 0) {
        FMessages.Error(OpenErrorCaption, "An error occured while loading data.");
    } else {
        FUnsaved = true;
        FHost.RenderDisplay();
    }
    FHost.RefreshCursors();
    Progress("");
}

void TMainCommands::ImportVcd() {
    const auto path = FHost.RunFileDialog(TFileDialogKind::ImportVcd, "");
    if (!path) return;
    Progress("Importing VCD file ...");
    if (FHost.ImportVcd(*path) < 0) {
        const std::string where = FHost.ImportError();
        FMessages.Error(OpenErrorCaption, where.empty() ? "An error occured while loading data."
                                                        : "An error occured while loading data.\n" + where);
        FHost.RefreshCursors();
    } else {
        // The dump brings its channels: the rows are built again around the start of the record.
        FHost.ResetView(0, 100);
        FHost.RefreshList();
    }
    Progress("");
}

void TMainCommands::ExportBinIni() {
    const auto bin = FHost.RunFileDialog(TFileDialogKind::ExportBin, WithoutExtension(FHost.FileName()));
    if (!bin) return;
    Progress("Exporting BIN file ...");
    errno = 0;
    if (FHost.SaveData(*bin, true) < 0) {
        SaveError(errno);
        Progress("");
        return;
    }
    FUnsaved = false; // the samples are in the BIN file; its description is extra
    if (const auto ini = FHost.RunFileDialog(TFileDialogKind::ExportIni, WithoutExtension(*bin))) {
        Progress("Exporting INI file ...");
        errno = 0;
        if (FHost.SaveBinDescription(WithDefaultExtension(*ini, "ini")) < 0) SaveError(errno);
    }
    Progress("");
}

void TMainCommands::Export(TFileDialogKind kind, const std::string& progress, bool holdsRecord,
                           const std::function<int(const std::string&, std::string&)>& run) {
    const auto path = FHost.RunFileDialog(kind, WithoutExtension(FHost.FileName()));
    if (!path) return;
    Progress(progress);
    errno = 0;
    std::string reason;
    if (run(WithDefaultExtension(*path, TFileDialogInfo::Of(kind).DefaultExt), reason) < 0) {
        if (reason.empty())
            SaveError(errno);
        else
            FMessages.Error(SaveErrorCaption, std::string(SaveErrorText) + "\n" + reason);
    } else if (holdsRecord) {
        FUnsaved = false;
    }
    Progress("");
}

void TMainCommands::ExportVcd() {
    Export(TFileDialogKind::ExportVcd, "Exporting VCD file ...", true,
           [this](const std::string& path, std::string&) { return FHost.ExportVcd(path); });
}

void TMainCommands::ExportSigrok() {
    Export(TFileDialogKind::ExportSigrok, "Exporting sigrok session ...", true,
           [this](const std::string& path, std::string& reason) { return FHost.ExportSigrok(path, reason); });
}

void TMainCommands::ExportImage() {
    Export(TFileDialogKind::ExportImage, "Exporting image ...", false,
           [this](const std::string& path, std::string&) { return FHost.ExportImage(path); });
}

bool TMainCommands::ConfirmExit() {
    return !FUnsaved || FMessages.Ask("Exit", "The data has not been saved. Do you want to exit anyway?");
}
