// TFileDialogInfo: title, filter, default extension and checks of each file dialog of the main window.
#pragma once

#include <string>

enum class TFileDialogKind {
    OpenData,
    SaveData,
    OpenLayout,
    SaveLayout,
    Import,
    ExportBin,
    ExportIni,
    ExportVcd,
    ExportSigrok,
    ExportImage,
    ImportVcd,
    ImportSigrok,
    OpenSession,
    SaveSession
};

struct TFileDialogInfo {
    const char* Name;       // OpenDialog1, SaveDialog1, ...
    bool Save;              // a save dialog (else an open dialog)
    const char* Title;      // "" for none
    const char* Filter;     // "description|pattern|description|pattern"
    const char* DefaultExt; // appended to a name entered without extension
    bool MustExist;         // path and file must exist
    bool ConfirmOverwrite;

    static const TFileDialogInfo& Of(TFileDialogKind kind);
};

// path with its extension removed ("run.1.alg" gives "run.1"; a dot in a folder name is no extension).
std::string WithoutExtension(const std::string& path);
// path with ".ext" appended when its file name has no extension.
std::string WithDefaultExtension(const std::string& path, const std::string& ext);
