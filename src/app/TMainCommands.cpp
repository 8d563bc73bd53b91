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
    // WithoutExtension returns the path unchanged when there is no extension, so equal lengths
    // mean none. For "Run.ALG" the stem has 3 characters, the text from index 4 is "ALG" and the
    // result is "alg". "run." gives "" too, as nothing follows its dot. Only the letters A to Z
    // are lowered.
    const std::string stem = WithoutExtension(path);
    if (stem.size() == path.size()) return {};
    std::string ext = path.substr(stem.size() + 1);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return ext;
}

constexpr const char* UnsavedText = "The data has not been saved.\nDo you want to save it first?";

// The formats a file is opened as: those read here, the layout and the session.
bool Openable(const TFileFormat& f) {
    // Layouts and sessions are named here by id because they are opened through the host and the
    // session environment, not through a Reader of the table. What passes this test must also have
    // a working case in OpenAs, or choosing such a file would do nothing.
    return f.Reader != nullptr || f.Id == TFileFormatId::Layout || f.Id == TFileFormatId::Session;
}

std::vector<const TFileFormat*> OpenableFormats() {
    std::vector<const TFileFormat*> r;
    for (const TFileFormat& f : FileFormats())
        if (Openable(f)) r.push_back(&f);
    return r;
}

// The format a file is opened as by its extension, in any case; nullptr when none.
const TFileFormat* OpenableFormat(const std::string& path) {
    const std::string ext = LowerExtension(path);
    if (ext.empty()) return nullptr;
    // The first match in table order wins, so if two openable formats shared an extension, the
    // earlier one would be used.
    for (const TFileFormat* f : OpenableFormats())
        if (f->HasExtension(ext)) return f;
    return nullptr;
}
} // namespace

std::string TMainCommands::CaptionFor(const std::string& fileName) {
    return std::string(QubrixCaption) + " - " + fileName;
}

void TMainCommands::Progress(const std::string& text) {
    // The file work follows in the same call, so the panel is repainted here instead of waiting
    // for the event loop. An empty text clears the panel; a command that has shown a text must
    // reach Progress("") on each of its ways out.
    FStatus.SetStatusText(ProgressPanel, text);
    FStatus.RepaintStatus();
}

void TMainCommands::SaveError(const TFileResult& result) {
    const std::string detail = result.Detail();
    FMessages.Error(SaveErrorCaption,
                    detail.empty() ? SaveErrorText : std::string(SaveErrorText) + "\n" + detail);
}

void TMainCommands::Open() {
    // The question comes before the dialog. A user who chose to discard and then cancels the
    // dialog still has the record, and it still counts as unsaved, because ConfirmDiscard does not
    // reset FUnsaved on that answer.
    if (!ConfirmDiscard("Open")) return;
    const auto path = FHost.RunFileDialog(TFileDialogKind::OpenData, "");
    if (!path) return;
    // A file of no known kind is tried as a data file: its loader checks what it is.
    const TFileFormat* format = OpenableFormat(*path);
    if (OpenAs(format ? format->Id : TFileFormatId::Data, *path)) Remember(*path);
}

// Loads the data and then, if the setup allows, the layout of the same name: "run.alg" looks for
// "run.aly". The result tells only about the data; a layout that is declined or fails to load
// leaves the file opened. After a failed load, FUnsaved, FSavePath and the caption stay as they
// were.
bool TMainCommands::OpenDataFile(const std::string& path) {
    Progress("Loading data ...");
    const bool loaded = FHost.LoadData(path).Ok();
    if (!loaded) {
        FMessages.Error(OpenErrorCaption, "An error occured while loading data.");
    } else {
        const std::string layout = WithoutExtension(path) + ".aly";
        if (FHost.LoadLayoutWithFile() && FHost.FileExists(layout)) {
            // With ConfirmLoad off the layout is loaded without a question; the message box is
            // asked only when the left side is false.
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
        // The name is taken from the host, not from path, so that Save, the caption and the file
        // layer agree on one name.
        FSavePath = FHost.FileName();
        FHost.SetCaption(CaptionFor(FHost.FileName()));
    }
    Progress("");
    return loaded;
}

void TMainCommands::Save() {
    if (FSavePath.empty())
        SaveAs();
    else
        SaveToFile(FSavePath);
}

void TMainCommands::SaveAs() {
    // After a capture or an import the name of the file before, without its kind, is only a proposal.
    const std::string other = FHost.FileName();
    // With "run.alg" in FSavePath the dialog proposes "run.alg". With FSavePath empty and
    // "run.vcd" as the host's file name it proposes "run", and with both empty it proposes
    // nothing.
    const std::string preset = !FSavePath.empty() ? FSavePath : other.empty() ? "" : WithoutExtension(other);
    if (const auto path = FHost.RunFileDialog(TFileDialogKind::SaveData, preset)) SaveToFile(*path);
}

// Save passes FSavePath itself by reference, so path changes as soon as FSavePath is assigned
// below. Code after that point should use FSavePath or FHost.FileName(), as the steps here do. A
// failed save changes neither FSavePath nor FUnsaved, which is what ConfirmDiscard relies on.
void TMainCommands::SaveToFile(const std::string& path) {
    Progress("Saving data ...");
    if (const TFileResult r = FHost.SaveData(path, false); !r.Ok()) {
        SaveError(r);
    } else {
        FUnsaved = false;
        FSavePath = FHost.FileName();
        FHost.SetCaption(CaptionFor(FHost.FileName()));
        Remember(FSavePath);
        // The layout beside the data file is a convenience; its failure does not fail the save.
        if (FHost.SaveLayoutWithFile()) (void)FHost.SaveLayout(WithoutExtension(FHost.FileName()) + ".aly");
    }
    Progress("");
}

void TMainCommands::OpenLayout() {
    const auto path = FHost.RunFileDialog(TFileDialogKind::OpenLayout, "");
    if (path && ApplyLayoutFile(*path)) Remember(*path);
}

bool TMainCommands::ApplyLayoutFile(const std::string& path) {
    if (!FHost.LoadLayout(path).Ok()) {
        FMessages.Error(OpenErrorCaption, "An error occured while loading layout.");
        return false;
    }
    // The rows are rebuilt at the present position and zoom, since a layout does not replace the
    // record. OpenDataFile instead goes to the trigger at zoom 100, because there the record is
    // new.
    FHost.ResetView(FHost.ViewPosition(), FHost.ViewZoom());
    FHost.RefreshList();
    return true;
}

void TMainCommands::SaveLayout() {
    const auto path = FHost.RunFileDialog(TFileDialogKind::SaveLayout, "");
    if (!path) return;
    if (const TFileResult r = FHost.SaveLayout(*path); !r.Ok()) SaveError(r);
}

void TMainCommands::ImportBin() {
    if (!ConfirmDiscard("Import")) return;
    const auto path = FHost.RunFileDialog(TFileDialogKind::Import, "");
    if (path && ImportBinFile(*path)) Remember(*path);
}

bool TMainCommands::ImportBinFile(const std::string& path) {
    Progress("Importing BIN file ...");
    const bool read = FHost.ImportBin(path).Ok();
    if (!read) {
        FMessages.Error(OpenErrorCaption, "An error occured while loading data.");
    } else {
        // Set only after a successful read; a failed import must not mark the record, or the next
        // command would ask about saving for no reason.
        FUnsaved = true;
        RecordImported();
        FHost.RenderDisplay();
    }
    FHost.RefreshCursors();
    Progress("");
    return read;
}

void TMainCommands::ImportVcd() {
    if (!ConfirmDiscard("Import")) return;
    const auto path = FHost.RunFileDialog(TFileDialogKind::ImportVcd, "");
    if (path && ImportVcdFile(*path)) Remember(*path);
}

bool TMainCommands::ImportVcdFile(const std::string& path) {
    Progress("Importing VCD file ...");
    const TFileResult r = FHost.ImportVcd(path);
    if (!r.Ok()) {
        const std::string& where = r.Reason;
        FMessages.Error(OpenErrorCaption, where.empty() ? "An error occured while loading data."
                                                        : "An error occured while loading data.\n" + where);
        FHost.RefreshCursors();
    } else {
        // The dump brings its channels: the rows are built again around the start of the record.
        RecordImported();
        // Position 0 and zoom 100 do not depend on the view before, which belonged to the replaced
        // record.
        FHost.ResetView(0, 100);
        FHost.RefreshList();
    }
    Progress("");
    return r.Ok();
}

void TMainCommands::ImportSigrok() {
    if (!ConfirmDiscard("Import")) return;
    if (const auto path = FHost.RunFileDialog(TFileDialogKind::ImportSigrok, "");
        path && ImportSigrokFile(*path))
        Remember(*path);
}

bool TMainCommands::ImportSigrokFile(const std::string& path) {
    Progress("Importing sigrok session ...");
    const TFileResult r = FHost.ImportSigrok(path);
    if (!r.Ok()) {
        const std::string detail = r.Detail();
        FMessages.Error(OpenErrorCaption, detail.empty() ? "An error occured while loading data."
                                                         : "An error occured while loading data.\n" + detail);
        FHost.RefreshCursors();
    } else {
        // The session brings its channels: the rows are built again around the start of the record.
        FUnsaved = true;
        RecordImported();
        FHost.ResetView(0, 100);
        FHost.RefreshList();
    }
    Progress("");
    return r.Ok();
}

// Asks for two files in turn. If the first dialog is cancelled, nothing is written. If the second
// is cancelled, the BIN file stays without a description and the record counts as saved. If the
// description fails, the BIN file is put back and the record is as unsaved as before.
void TMainCommands::ExportBinIni() {
    const auto bin = FHost.RunFileDialog(TFileDialogKind::ExportBin, WithoutExtension(FHost.FileName()));
    if (!bin) return;
    Progress("Exporting BIN file ...");
    // The BIN file and its description are written both or neither: a failed description puts the
    // previous BIN file back.
    TFileRollback rollback;
    // Keep must succeed before SaveData touches the file, as there would otherwise be nothing to
    // restore from. errno is read directly after the failed Keep; another call in between could
    // overwrite it.
    TFileResult r =
        rollback.Keep(*bin) ? FHost.SaveData(*bin, true) : TFileResult::Failed(FileCannotOpen, errno);
    if (!r.Ok()) {
        SaveError(r);
        Progress("");
        return;
    }
    // The old value is kept because Restore takes away the file that made the record count as
    // saved. Setting true instead would be wrong for a record that was already in a file before
    // the export.
    const bool unsaved = FUnsaved;
    FUnsaved = false; // the samples are in the BIN file; its description is extra
    if (const auto ini = FHost.RunFileDialog(TFileDialogKind::ExportIni, WithoutExtension(*bin))) {
        Progress("Exporting INI file ...");
        // r is assigned again here, so SaveError reports the reason for the description and not
        // the earlier result of the BIN file.
        if (r = FHost.SaveBinDescription(WithDefaultExtension(*ini, "ini")); !r.Ok()) {
            rollback.Restore();
            FUnsaved = unsaved;
            SaveError(r);
        }
    }
    // Reached on each path where the BIN file was written, whether the description was written,
    // cancelled or failed.
    rollback.Done();
    Progress("");
}

// The common course of the single-file exports; run does the writing and is called before Export
// returns. FSavePath and the caption stay as they are, so Save goes on writing the native data
// file after an export.
void TMainCommands::Export(TFileDialogKind kind, const std::string& progress, bool holdsRecord,
                           const std::function<TFileResult(const std::string&)>& run) {
    const auto path = FHost.RunFileDialog(kind, WithoutExtension(FHost.FileName()));
    if (!path) return;
    Progress(progress);
    // The extension is completed before run sees the path. The image export depends on this,
    // because it chooses between PNG and SVG by the extension.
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
    // holdsRecord is false: a picture does not contain the samples, so an unsaved record stays
    // unsaved after it.
    Export(TFileDialogKind::ExportImage, "Exporting image ...", false,
           [this](const std::string& path) { return FHost.ExportImage(path); });
}

void TMainCommands::RecordCaptured() {
    FUnsaved = true;
    // With FSavePath empty, Save goes through SaveAs. Without this the new capture would silently
    // overwrite the file of the record before.
    FSavePath.clear();
    FHost.SetCaption(QubrixCaption);
}

void TMainCommands::RecordImported() {
    FSavePath.clear();
    FHost.SetCaption(QubrixCaption);
}

bool TMainCommands::ConfirmDiscard(const std::string& caption) {
    // Nothing is asked when the record is in a file or the setup has turned the question off; in
    // the second case FUnsaved stays set.
    if (!FUnsaved || !FHost.AskUnsaved()) return true;
    switch (FMessages.AskSave(caption, UnsavedText)) {
    case TSaveAnswer::Save:
        // Save may itself open the Save As dialog, and it returns no result. FUnsaved is therefore
        // the only sign of success: it is cleared when the data was written and stays true after a
        // cancel or an error.
        Save();
        return !FUnsaved; // a cancelled dialog or a failed save keeps the record and stops
    case TSaveAnswer::Discard:
        return true;
    case TSaveAnswer::Cancel:
        break;
    }
    return false;
}

void TMainCommands::OpenPath(const std::string& path) {
    if (!FHost.FileExists(path)) {
        FMessages.Error(OpenErrorCaption, "The file \"" + path + "\" does not exist.");
        // Only a missing file is taken from the recent list. One that exists but has an unknown
        // extension or fails to load keeps its place.
        if (FRecent.Remove(path) && OnRecentChanged) OnRecentChanged();
        return;
    }
    const TFileFormat* format = OpenableFormat(path);
    if (!format) {
        FMessages.Error(OpenErrorCaption, "\"" + path + "\" is not a file " + QubrixTitle + " opens (" +
                                              ExtensionChoice(OpenableFormats()) + ").");
        return;
    }
    // A layout only names the rows; everything else replaces the record.
    if (format->Id != TFileFormatId::Layout && !ConfirmDiscard("Open")) return;
    if (OpenAs(format->Id, path)) Remember(path);
}

#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wswitch"
// The switch must stay without a default label: -Wswitch, raised to an error around this method,
// reports a missing enumerator only when there is none. Callers check for unsaved data beforehand
// and call Remember when the result is true.
bool TMainCommands::OpenAs(TFileFormatId id, const std::string& path) {
    // Every kind of file the program opens has its case here; a new kind in the table stops the build.
    switch (id) {
    case TFileFormatId::Data:
        return OpenDataFile(path);
    case TFileFormatId::Layout:
        return ApplyLayoutFile(path);
    case TFileFormatId::Bin:
        return ImportBinFile(path);
    case TFileFormatId::Vcd:
        return ImportVcdFile(path);
    case TFileFormatId::Sigrok:
        return ImportSigrokFile(path);
    case TFileFormatId::Session:
        return OpenSession(path);
    case TFileFormatId::BinDescription: // written only
    case TFileFormatId::Image:
        break;
    }
    return false;
}
#pragma GCC diagnostic pop

void TMainCommands::Remember(const std::string& path) {
    // The callback runs only when the list reports a change. It is tested first because calling an
    // empty std::function throws.
    if (FRecent.Add(path) && OnRecentChanged) OnRecentChanged();
}

void TMainCommands::SaveSession() {
    if (!FSessions) return;
    // A session saved or opened earlier is proposed with its full path; otherwise the data file's
    // name without its extension, so "run.alg" proposes "run".
    const std::string preset = FSessionPath.empty() ? WithoutExtension(FHost.FileName()) : FSessionPath;
    const auto path = FHost.RunFileDialog(TFileDialogKind::SaveSession, preset);
    if (!path) return;
    const std::string file = WithDefaultExtension(*path, SessionExtension);
    Progress("Saving session ...");
    if (const TFileResult r = FSessions->SaveSession(file); !r.Ok()) {
        SaveError(r);
    } else {
        // A saved session counts as holding the record. FSavePath is left alone, so Save still
        // goes to the native data file if there is one.
        FUnsaved = false;
        FSessionPath = file;
        FHost.SetCaption(CaptionFor(file));
    }
    Progress("");
}

void TMainCommands::OpenSession() {
    // The test for FSessions comes first, so without sessions the user is not asked about unsaved
    // data for a command that does nothing.
    if (!FSessions || !ConfirmDiscard("Open Session")) return;
    if (const auto path = FHost.RunFileDialog(TFileDialogKind::OpenSession, "")) {
        if (OpenSession(*path)) Remember(*path);
    }
}

// Does not ask about unsaved data; that is up to the caller. Warnings do not make it fail: the
// session counts as opened, and they are shown together in one message. On failure the paths, the
// caption and FUnsaved keep their values.
bool TMainCommands::OpenSession(const std::string& path) {
    if (!FSessions) return false;
    Progress("Loading session ...");
    std::vector<std::string> warnings;
    const TFileResult r = FSessions->OpenSession(path, warnings);
    const bool opened = r.Ok();
    if (!opened) {
        const std::string detail = r.Detail();
        FMessages.Error(OpenErrorCaption, detail.empty()
                                              ? "An error occured while loading the session."
                                              : "An error occured while loading the session.\n" + detail);
    } else {
        FUnsaved = false;
        FSavePath.clear(); // Save writes a data file only where the user names one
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
    return opened;
}

void TMainCommands::RestoreLastSession() {
    // Meant for the start, before there is a record to lose, so ConfirmDiscard is not called. A
    // last session that is gone is passed over in silence, but one that exists and cannot be read
    // still shows the error of OpenSession.
    if (!FSessions || !FSessions->OpenLastSessionAtStart()) return;
    const std::string last = FSessions->LastSession();
    // A session moved away since is no error at start.
    if (!last.empty() && FHost.FileExists(last)) OpenSession(last);
}
