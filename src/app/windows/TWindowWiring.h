// TWindowWiring: the wiring between the record, the windows around it and the file layer.
#pragma once

#include "TMainParts.h"
#include "app/TFileCommandEnvironment.h"
#include "core/TRecord.h"
#include "decoders/TDecSetup.h"
#include "decoders/TDecoderInfo.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QPrinter;
class TChannelModel;
class TColorsSink;
class TViewModel;
struct TDecDecoded;
struct TMainWindows;

class TWindowWiring final : public TFileCommandEnvironment, public TRecordObserver {
public:
    TWindowWiring(TMainParts main, TMainWindows& windows);
    ~TWindowWiring() override;

    // Creates the windows after the main window's own controls, in the program's fixed order; every
    // other call needs them.
    void CreateWindows();

    // TFileCommandEnvironment
    std::optional<std::string> RunFileDialog(TFileDialogKind kind, const std::string& preset) override;
    [[nodiscard]] bool FileExists(const std::string& path) const override;
    void SetCaption(const std::string& caption) override;
    TFileResult LoadData(const std::string& path) override;
    TFileResult SaveData(const std::string& path, bool bin) override;
    TFileResult ImportBin(const std::string& path) override;
    TFileResult ImportVcd(const std::string& path) override;
    TFileResult ImportSigrok(const std::string& path) override;
    TFileResult SaveBinDescription(const std::string& path) override;
    TFileResult ExportVcd(const std::string& path) override;
    TFileResult ExportSigrok(const std::string& path) override;
    TFileResult ExportImage(const std::string& path) override;
    TFileResult LoadLayout(const std::string& path) override;
    TFileResult SaveLayout(const std::string& path) override;
    [[nodiscard]] std::string FileName() const override;
    [[nodiscard]] int64_t TriggerSample() const override;
    [[nodiscard]] int64_t ViewPosition() const override;
    [[nodiscard]] double ViewZoom() const override;
    void ResetView(int64_t position, double zoom) override;
    void RefreshCursors() override;
    void RenderDisplay() override;
    void RefreshList() override;
    [[nodiscard]] bool SaveLayoutWithFile() const override;
    [[nodiscard]] bool LoadLayoutWithFile() const override;
    [[nodiscard]] bool ConfirmLoad() const override;
    [[nodiscard]] bool AskUnsaved() const override;

    // The channel model (held by the channel setup).
    [[nodiscard]] TChannelModel& Channels();
    void ApplyChannelSetup();
    // With the demo device in use, no layout loaded and the channels as created: the channels take the
    // demo signals' names and the decoder dialogs start on them where the user stored no choice.
    void NameDemoChannels();

    // TRecordObserver: the Wave view, the Text view, the results window and the decoder rows follow a
    // new record.
    void RecordReplaced(TRecordChange change) override;

    // One printed page of the Wave view.
    void PrintPage(QPrinter& printer);

    // Dialogs.
    void RunTriggerDialog();
    void RunDecoder(TDecKind kind);
    // Decoders > sigrok decoders...: the plugin's dialog, made at its first use, or how to get the plugin.
    void RunPluginDecoders();
    void RunChannelSetup();
    bool RunHardwareSetup(); // true on OK

    // The decodings the user set up, one per decoder row key, in the order they were first made; they
    // outlive the record (a new record clears the rows, not these).
    [[nodiscard]] const std::vector<TDecSetup>& DecoderSetups() const { return FDecSetups; }
    void SetDecoderSetups(std::vector<TDecSetup> setups) { FDecSetups = std::move(setups); }
    // Runs every setup on the record again and puts its row; returns the errors, one per setup that
    // could not run ("I2C: Invalid SDA channel").
    std::vector<std::string> RerunDecoders();

private:
    // The Wave view's view model.
    [[nodiscard]] TViewModel& View() const;

    TMainParts FMain;
    TMainWindows& FWindows;
    std::unique_ptr<TColorsSink> FColorsSink;
    // The decoder row whose lines the results window shows (its key), or "".
    std::string FShownRowKey;
    std::vector<TDecSetup> FDecSetups;
    // The Markers and Measurements docks, hidden, their toggles in the Wave menu.
    void CreateMarkDocks();
    void KeepDecoderSetup(const TDecSetup& setup);
    void PutDecoded(TDecDecoded&& d);
    void ClickDecoderItem(int row, int item);
    void HighlightResultsLine(int line);
    bool FLayoutLoaded = false;
    class TfrmPluginDecoders* FPluginDecoders = nullptr; // made at its first use, owned by the frame
    void PutPluginRows(const std::string& keyPrefix, std::vector<TDecoderRow> rows);
};
