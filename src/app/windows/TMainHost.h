// TMainHost: the main window's link to the other windows and the file layer, behind the commands' seams.
#pragma once

#include "TMainCommandHost.h"
#include "TriggerSettings.h"

#include <QColor>

#include <memory>

class QMenu;
class QPrinter;
class TChannelModel;
class TColorsSink;
class TViewModel;
class TfrmMain;
struct TMainWindows;

class TMainHost final : public TMainCommandHost {
public:
    explicit TMainHost(TfrmMain& main);
    ~TMainHost() override;

    // Creates the windows after the main window, in the program's fixed order.
    void CreateWindows(TMainWindows& windows);

    // TMainCommandHost
    std::optional<std::string> RunFileDialog(TFileDialogKind kind, const std::string& preset) override;
    [[nodiscard]] bool FileExists(const std::string& path) const override;
    void SetCaption(const std::string& caption) override;
    int LoadData(const std::string& path) override;
    int SaveData(const std::string& path, bool bin) override;
    int ImportBin(const std::string& path) override;
    int SaveBinDescription(const std::string& path) override;
    int ExportVcd(const std::string& path) override;
    int LoadLayout(const std::string& path) override;
    int SaveLayout(const std::string& path) override;
    [[nodiscard]] std::string FileName() const override;
    [[nodiscard]] int64_t TriggerSample() const override;
    [[nodiscard]] int64_t ViewPosition() const override;
    [[nodiscard]] double ViewZoom() const override;
    void ResetView(int64_t trigger, int64_t position, double zoom) override;
    void RefreshCursors() override;
    void RenderDisplay() override;
    void RefreshList() override;
    [[nodiscard]] bool SaveLayoutWithFile() const override;
    [[nodiscard]] bool LoadLayoutWithFile() const override;
    [[nodiscard]] bool ConfirmLoad() const override;

    // The channel model (held by the channel setup).
    [[nodiscard]] TChannelModel& Channels();
    void ApplyChannelSetup();
    void LimitChannels(int count);

    // The view model.
    void SetSampleRate(double rate);
    [[nodiscard]] double SampleRate() const;
    [[nodiscard]] QColor CursorColour(int cursor) const;
    [[nodiscard]] int ActiveCursor() const;
    void SetZoom(double zoom);
    void CenterOnCursor(int cursor);
    void ZoomBetweenCursors();
    void JumpToChange(bool forward);
    [[nodiscard]] QMenu* WaveMenu() const;

    // The decoded-data list.
    void ClearResults();
    // The trigger setup's record.
    [[nodiscard]] TriggerSettings Trigger() const;

    // One printed page of the Wave view.
    void PrintPage(QPrinter& printer);

    // Dialogs.
    void RunTriggerDialog();
    void RunDecoder(const std::string& which);
    void RunGeneralSetup();
    void RunColors();
    void RunChannelSetup();
    bool RunHardwareSetup(); // true on OK
    void TogglePortValues();

private:
    // The Wave view's view model, once that window exists.
    [[nodiscard]] TViewModel* View() const;

    TfrmMain& FMain;
    TMainWindows* FWindows = nullptr;
    std::unique_ptr<TChannelModel> FOwnChannels; // while no channel setup exists
    std::unique_ptr<TColorsSink> FColorsSink;
    TriggerSettings FOwnTrigger;
    double FSampleRate = 100000000.0;
};
