// TMainCommands: the steps, progress texts and messages of the main window's file commands.
#pragma once

#include "TFileDialogInfo.h"
#include "files/TFileResult.h"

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
    void OpenSession(const std::string& path);
    // At start without a file: the last session, when the general setup says so and it is still there.
    void RestoreLastSession();

    // The record holds data that is in no file: a capture or an import since the last open, save or export.
    [[nodiscard]] bool RecordUnsaved() const { return FUnsaved; }
    // A capture replaced the record.
    void RecordCaptured() { FUnsaved = true; }
    // Before the program ends: true when nothing would be lost or the user wants to end anyway.
    [[nodiscard]] bool ConfirmExit();

    // The caption after a file was opened or saved.
    [[nodiscard]] static std::string CaptionFor(const std::string& fileName);

private:
    void Progress(const std::string& text);
    // Reads the session at path, its channel names into the setup; File > Open's way for a .sr too.
    void ImportSigrokFile(const std::string& path);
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
    TSessionEnvironment* FSessions = nullptr;
    std::string FSessionPath; // the session saved or opened last, the save dialog's preset
};
