// TMainCommands: the steps, progress texts and messages of the main window's file commands.
#pragma once

#include "TFileDialogInfo.h"
#include "TRecentFiles.h"
#include "files/TFileResult.h"
#include "files/uFileFormats.h"

#include <functional>
#include <string>

class TFileCommandEnvironment;
class TSessionEnvironment;
class TMessages;
class TStatusSink;

class TMainCommands {
public:
    TMainCommands(TFileCommandEnvironment& host, TStatusSink& status, TMessages& messages)
        : FHost(host), FStatus(status), FMessages(messages) {}

    void Open();
    // Opens a file by its kind, as the recent files and the command line do: a data file, a layout (applied
    // to the record), a dump, a sigrok session or raw binary words. A missing file is said and leaves the
    // recent files.
    void OpenPath(const std::string& path);
    void Save();
    void SaveAs();
    void SaveToFile(const std::string& path);
    void OpenLayout();
    void SaveLayout();
    void ImportBin();
    void ImportVcd();
    void ImportSigrok();
    void ExportBinIni();
    void ExportVcd();
    void ExportSigrok();
    void ExportImage();
    // Sessions; without SetSessions they do nothing.
    void SetSessions(TSessionEnvironment* sessions) { FSessions = sessions; }
    void SaveSession();
    void OpenSession();
    bool OpenSession(const std::string& path); // true when opened
    // At start without a file: the last session, when the general setup says so and it is still there.
    void RestoreLastSession();

    // The record holds data that is in no file: a capture or an import since the last open, save or export.
    [[nodiscard]] bool RecordUnsaved() const { return FUnsaved; }
    // A capture replaced the record: it is in no file, and Save asks for a name.
    void RecordCaptured();
    // Before the record is replaced or dropped (caption: the command's name): true when nothing would be
    // lost, the user saved it or wants to go on without.
    [[nodiscard]] bool ConfirmDiscard(const std::string& caption);
    // Before the program ends.
    [[nodiscard]] bool ConfirmExit() { return ConfirmDiscard("Exit"); }

    // The files opened or saved last; OnRecentChanged follows every change.
    [[nodiscard]] TRecentFiles& Recent() { return FRecent; }
    std::function<void()> OnRecentChanged;

    // The caption after a file was opened or saved.
    [[nodiscard]] static std::string CaptionFor(const std::string& fileName);

private:
    void Progress(const std::string& text);
    // The file as the format of the id reads it; true when it was read.
    bool OpenAs(TFileFormatId id, const std::string& path);
    bool OpenDataFile(const std::string& path);
    bool ApplyLayoutFile(const std::string& path);
    bool ImportBinFile(const std::string& path);
    bool ImportVcdFile(const std::string& path);
    // Reads the session at path, its channel names into the setup; File > Open's way for a .sr too.
    bool ImportSigrokFile(const std::string& path);
    // The record came from a file of another kind: no native file holds it.
    void RecordImported();
    void Remember(const std::string& path);
    // The fixed text, then the failure's own reason or the system's when it has one.
    void SaveError(const TFileResult& result);
    // An export's dialog (preset with the current file's name), progress text, run and failure message.
    // holdsRecord: the file keeps the samples, so after it nothing is lost at exit.
    void Export(TFileDialogKind kind, const std::string& progress, bool holdsRecord,
                const std::function<TFileResult(const std::string&)>& run);

    TFileCommandEnvironment& FHost;
    TStatusSink& FStatus;
    TMessages& FMessages;
    bool FUnsaved = false;
    // The native data file that holds the record, where Save writes; empty after a capture or an import.
    std::string FSavePath;
    TRecentFiles FRecent;
    TSessionEnvironment* FSessions = nullptr;
    std::string FSessionPath; // the session saved or opened last, the save dialog's preset
};
