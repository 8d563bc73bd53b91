// TMainHost: the main window's link to the other windows and the file layer, behind the commands' seams.
#pragma once

#include "TMainCommandHost.h"
#include "TRecord.h"
#include "TriggerSettings.h"

#include <QColor>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QMenu;
class QPrinter;
class TChannelModel;
class TColorsSink;
class TViewModel;
class TfrmMain;
struct TMainWindows;

// The decoder dialogs of the Decoders and Tools menus.
enum class TDecoderDialog : uint8_t { I2C, SPI, RS232, PWM, Frequency };

class TMainHost final : public TMainCommandHost, public TRecordObserver {
public:
    TMainHost(TfrmMain& main, TMainWindows& windows);
    ~TMainHost() override;

    // Creates the windows after the main window's own controls, in the program's fixed order; every
    // other call needs them.
    void CreateWindows();

    // TMainCommandHost
    std::optional<std::string> RunFileDialog(TFileDialogKind kind, const std::string& preset) override;
    [[nodiscard]] bool FileExists(const std::string& path) const override;
    void SetCaption(const std::string& caption) override;
    TFileResult LoadData(const std::string& path) override;
    TFileResult SaveData(const std::string& path, bool bin) override;
    TFileResult ImportBin(const std::string& path) override;
    TFileResult ImportVcd(const std::string& path) override;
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

    // The channel model (held by the channel setup).
    [[nodiscard]] TChannelModel& Channels();
    void ApplyChannelSetup();
    void LimitChannels(int count);
    // With the demo device in use, no layout loaded and the channels as created: the channels take the
    // demo signals' names and the decoder dialogs start on them where the user stored no choice.
    void NameDemoChannels();

    // TRecordObserver: the Wave view, the Text view, the results window and the decoder rows follow a
    // new record.
    void RecordReplaced(TRecordChange change) override;

    // The view model.
    [[nodiscard]] std::array<std::vector<std::string>, 4> WidestStatusTexts() const;
    [[nodiscard]] QColor CursorColour(int cursor) const;
    [[nodiscard]] int ActiveCursor() const;
    void SetZoom(double zoom);
    void CenterOnCursor(int cursor);
    void ZoomBetweenCursors();
    void JumpToChange(bool forward);
    [[nodiscard]] QMenu* WaveMenu() const;
    void ShowNoDeviceHint(bool shown);

    // The trigger setup's record.
    [[nodiscard]] TriggerSettings Trigger() const;

    // One printed page of the Wave view.
    void PrintPage(QPrinter& printer);

    // Dialogs.
    void RunTriggerDialog();
    void RunDecoder(TDecoderDialog which);
    void RunGeneralSetup();
    void RunColors();
    void RunChannelSetup();
    bool RunHardwareSetup(); // true on OK
    void TogglePortValues();

private:
    // The Wave view's view model.
    [[nodiscard]] TViewModel& View() const;

    TfrmMain& FMain;
    TMainWindows& FWindows;
    std::unique_ptr<TColorsSink> FColorsSink;
    // The decoder row whose lines the results window shows (its key), or "".
    std::string FShownRowKey;
    void ClickDecoderItem(int row, int item);
    void HighlightResultsLine(int line);
    bool FLayoutLoaded = false;
};
