// TFileCommandEnvironment: what the file commands need of the windows and the file layer.
#pragma once

#include "TFileDialogInfo.h"
#include "files/TFileResult.h"

#include <cstdint>
#include <optional>
#include <string>

class TFileCommandEnvironment {
public:
    virtual ~TFileCommandEnvironment() = default;

    // A file dialog of the kind, preset with a file name; nothing when cancelled.
    virtual std::optional<std::string> RunFileDialog(TFileDialogKind kind, const std::string& preset) = 0;
    [[nodiscard]] virtual bool FileExists(const std::string& path) const = 0;
    virtual void SetCaption(const std::string& caption) = 0;

    // The file layer's readers and writers.
    virtual TFileResult LoadData(const std::string& path) = 0;
    virtual TFileResult SaveData(const std::string& path, bool bin) = 0;
    virtual TFileResult ImportBin(const std::string& path) = 0;
    // Reads a dump and puts its channels and groups into the channel setup; a damaged dump's reason says
    // where and why.
    virtual TFileResult ImportVcd(const std::string& path) = 0;
    // Reads a sigrok session and puts its channel names into the channel setup; a damaged session's reason
    // names the part and why.
    virtual TFileResult ImportSigrok(const std::string& path) = 0;
    virtual TFileResult SaveBinDescription(const std::string& path) = 0;
    virtual TFileResult ExportVcd(const std::string& path) = 0;
    // A sigrok session; a record no session can hold fails with a reason of its own.
    virtual TFileResult ExportSigrok(const std::string& path) = 0;
    // The Wave view as drawn, PNG or SVG by the path's extension.
    virtual TFileResult ExportImage(const std::string& path) = 0;
    virtual TFileResult LoadLayout(const std::string& path) = 0;
    virtual TFileResult SaveLayout(const std::string& path) = 0;
    [[nodiscard]] virtual std::string FileName() const = 0;

    // The Wave view's view model and the Text view.
    [[nodiscard]] virtual int64_t TriggerSample() const = 0;
    [[nodiscard]] virtual int64_t ViewPosition() const = 0;
    [[nodiscard]] virtual double ViewZoom() const = 0;
    // The rows again and the trigger cursor at the record's trigger, the view at position and zoom.
    virtual void ResetView(int64_t position, double zoom) = 0;
    virtual void RefreshCursors() = 0;
    virtual void RenderDisplay() = 0; // the screen picture again, then shown
    virtual void RefreshList() = 0;

    // The general setup's file options.
    [[nodiscard]] virtual bool SaveLayoutWithFile() const = 0;
    [[nodiscard]] virtual bool LoadLayoutWithFile() const = 0;
    [[nodiscard]] virtual bool ConfirmLoad() const = 0;
    // Ask before a record that is in no file is replaced or dropped.
    [[nodiscard]] virtual bool AskUnsaved() const { return true; }
};
