// TMainCommands: Open, Save, Save As, layouts, BIN, VCD and sigrok session imports and the BIN + INI, VCD,
// sigrok session and image exports.
#include "TMainCommands.h"

#include "TFileCommandEnvironment.h"
#include "TSessionEnvironment.h"
#include "core/QubrixVersion.h"
#include "core/TFileRollback.h"
#include "core/TMessages.h"
#include "core/TStatusSink.h"
#include "session/uSessionFile.h"

#include <cerrno>

namespace {
constexpr int ProgressPanel = 5;
constexpr const char* OpenErrorCaption = "Open File Error";
constexpr const char* SaveErrorCaption = "File Save Error";
constexpr const char* SaveErrorText = "A file save error occured. Please try again.";

// The lower-case extension of the path's file name, "" for none.
std::string LowerExtension(const std::string& path) {
    const std::string stem = WithoutExtension(path);
    if (stem.size() == path.size()) return {};
    std::string ext = path.substr(stem.size() + 1);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return ext;
}

// A sigrok session by its extension, in any case.
bool IsSessionPath(const std::string& path) {
    return LowerExtension(path) == "sr";
}
} // namespace

std::string TMainCommands::CaptionFor(const std::string& fileName) {
    return std::string(QubrixCaption) + " - " + fileName;
}

void TMainCommands::Progress(const std::string& text) {
    FStatus.SetStatusText(ProgressPanel, text);
    FStatus.RepaintStatus();
}

void TMainCommands::SaveError(const TFileResult& result) {
    const std::string detail = result.Detail();
    FMessages.Error(SaveErrorCaption,
                    detail.empty() ? SaveErrorText : std::string(SaveErrorText) + "\n" + detail);
}

void TMainCommands::Open() {
    const auto path = FHost.RunFileDialog(TFileDialogKind::OpenData, "");
    if (!path) return;
    if (IsSessionPath(*path)) {
        ImportSigrokFile(*path);
        return;
    }
    if (LowerExtension(*path) == SessionExtension) {
        OpenSession(*path);
        return;
    }
    Progress("Loading data ...");
    if (!FHost.LoadData(*path).Ok()) {
        FMessages.Error(OpenErrorCaption, "An error occured while loading data.");
    } else {
        const std::string layout = WithoutExtension(*path) + ".aly";
        if (FHost.LoadLayoutWithFile() && FHost.FileExists(layout)) {
            const bool load = !FHost.ConfirmLoad() ||
                              FMessages.Ask("Auto-open layout",
                                            "Do you want to open the layout file \"" + layout + "\" too?");
            if (load && !FHost.LoadLayout(layout).Ok()) {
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
    if (const TFileResult r = FHost.SaveData(path, false); !r.Ok()) {
        SaveError(r);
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
    if (!FHost.LoadLayout(*path).Ok()) {
        FMessages.Error(OpenErrorCaption, "An error occured while loading layout.");
        return;
    }
    FHost.ResetView(FHost.ViewPosition(), FHost.ViewZoom());
    FHost.RefreshList();
}

void TMainCommands::SaveLayout() {
    const auto path = FHost.RunFileDialog(TFileDialogKind::SaveLayout, "");
    if (!path) return;
    if (const TFileResult r = FHost.SaveLayout(*path); !r.Ok()) SaveError(r);
}

void TMainCommands::ImportBin() {
    const auto path = FHost.RunFileDialog(TFileDialogKind::Import, "");
    if (!path) return;
    Progress("Importing BIN file ...");
    if (!FHost.ImportBin(*path).Ok()) {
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
    if (const TFileResult r = FHost.ImportVcd(*path); !r.Ok()) {
        const std::string& where = r.Reason;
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

void TMainCommands::ImportSigrok() {
    if (const auto path = FHost.RunFileDialog(TFileDialogKind::ImportSigrok, "")) ImportSigrokFile(*path);
}

void TMainCommands::ImportSigrokFile(const std::string& path) {
    Progress("Importing sigrok session ...");
    if (const TFileResult r = FHost.ImportSigrok(path); !r.Ok()) {
        const std::string detail = r.Detail();
        FMessages.Error(OpenErrorCaption, detail.empty() ? "An error occured while loading data."
                                                         : "An error occured while loading data.\n" + detail);
        FHost.RefreshCursors();
    } else {
        // The session brings its channels: the rows are built again around the start of the record.
        FUnsaved = true;
        FHost.ResetView(0, 100);
        FHost.RefreshList();
    }
    Progress("");
}

void TMainCommands::ExportBinIni() {
    const auto bin = FHost.RunFileDialog(TFileDialogKind::ExportBin, WithoutExtension(FHost.FileName()));
    if (!bin) return;
    Progress("Exporting BIN file ...");
    // The BIN file and its description are written both or neither: a failed description puts the
    // previous BIN file back.
    TFileRollback rollback;
    TFileResult r =
        rollback.Keep(*bin) ? FHost.SaveData(*bin, true) : TFileResult::Failed(FileCannotOpen, errno);
    if (!r.Ok()) {
        SaveError(r);
        Progress("");
        return;
    }
    const bool unsaved = FUnsaved;
    FUnsaved = false; // the samples are in the BIN file; its description is extra
    if (const auto ini = FHost.RunFileDialog(TFileDialogKind::ExportIni, WithoutExtension(*bin))) {
        Progress("Exporting INI file ...");
        if (r = FHost.SaveBinDescription(WithDefaultExtension(*ini, "ini")); !r.Ok()) {
            rollback.Restore();
            FUnsaved = unsaved;
            SaveError(r);
        }
    }
    rollback.Done();
    Progress("");
}

void TMainCommands::Export(TFileDialogKind kind, const std::string& progress, bool holdsRecord,
                           const std::function<TFileResult(const std::string&)>& run) {
    const auto path = FHost.RunFileDialog(kind, WithoutExtension(FHost.FileName()));
    if (!path) return;
    Progress(progress);
    if (const TFileResult r = run(WithDefaultExtension(*path, TFileDialogInfo::Of(kind).DefaultExt));
        !r.Ok()) {
        SaveError(r);
    } else if (holdsRecord) {
        FUnsaved = false;
    }
    Progress("");
}

void TMainCommands::ExportVcd() {
    Export(TFileDialogKind::ExportVcd, "Exporting VCD file ...", true,
           [this](const std::string& path) { return FHost.ExportVcd(path); });
}

void TMainCommands::ExportSigrok() {
    Export(TFileDialogKind::ExportSigrok, "Exporting sigrok session ...", true,
           [this](const std::string& path) { return FHost.ExportSigrok(path); });
}

void TMainCommands::ExportImage() {
    Export(TFileDialogKind::ExportImage, "Exporting image ...", false,
           [this](const std::string& path) { return FHost.ExportImage(path); });
}

bool TMainCommands::ConfirmExit() {
    return !FUnsaved || FMessages.Ask("Exit", "The data has not been saved. Do you want to exit anyway?");
}

void TMainCommands::SaveSession() {
    if (!FSessions) return;
    const std::string preset = FSessionPath.empty() ? WithoutExtension(FHost.FileName()) : FSessionPath;
    const auto path = FHost.RunFileDialog(TFileDialogKind::SaveSession, preset);
    if (!path) return;
    const std::string file = WithDefaultExtension(*path, SessionExtension);
    Progress("Saving session ...");
    if (const TFileResult r = FSessions->SaveSession(file); !r.Ok()) {
        SaveError(r);
    } else {
        FUnsaved = false;
        FSessionPath = file;
        FHost.SetCaption(CaptionFor(file));
    }
    Progress("");
}

void TMainCommands::OpenSession() {
    if (!FSessions) return;
    if (const auto path = FHost.RunFileDialog(TFileDialogKind::OpenSession, "")) OpenSession(*path);
}

void TMainCommands::OpenSession(const std::string& path) {
    if (!FSessions) return;
    Progress("Loading session ...");
    std::vector<std::string> warnings;
    if (const TFileResult r = FSessions->OpenSession(path, warnings); !r.Ok()) {
        const std::string detail = r.Detail();
        FMessages.Error(OpenErrorCaption, detail.empty()
                                              ? "An error occured while loading the session."
                                              : "An error occured while loading the session.\n" + detail);
    } else {
        FUnsaved = false;
        FSessionPath = path;
        FHost.SetCaption(CaptionFor(path));
        if (!warnings.empty()) {
            std::string text = "Parts of the session could not be restored:";
            for (const std::string& w : warnings)
                text += "\n" + w;
            FMessages.Warning("Open session", text);
        }
    }
    Progress("");
}

void TMainCommands::RestoreLastSession() {
    if (!FSessions || !FSessions->OpenLastSessionAtStart()) return;
    const std::string last = FSessions->LastSession();
    // A session moved away since is no error at start.
    if (!last.empty() && FHost.FileExists(last)) OpenSession(last);
}
