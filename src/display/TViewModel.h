// TViewModel: the Wave view's view state (position, zoom, sample rate), its five cursors, the
// sample/pixel mapping and the keyboard, wheel and mouse handling of the waveform area.
#pragma once

#include "TLogRenderer.h"
#include "TScrollBarModel.h"
#include "TViewNavigator.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class TChannelModel;
class TCursorLineListener;
class TDataHold;

class TSettingsFile;
class TStatusSink;
class TViewHost;

struct TCursorState {
    int64_t Sample = 0;
    uint32_t Color = 0;
    bool Horizontal = false;
    bool Visible = true;
    int Left = 0;
    int Top = 2;
    int Width = 1;
    int Height = 1;
};

enum class TMouseButton { Left, Right, Middle };

// Key codes of the keyboard handling (the status bar shows them).
namespace ViewKey {
constexpr int End = 35;
constexpr int Home = 36;
constexpr int Left = 37;
constexpr int Right = 39;
constexpr int Key1 = 49;
constexpr int Key2 = 50;
constexpr int Comma = 188;
constexpr int Period = 190;
} // namespace ViewKey

// A spin box range of the zoom and position dialog.
struct TSpinRange {
    int32_t Min = 0;
    int32_t Max = 0;
    int32_t Value = 0;
    std::string Label;
};

class TViewModel : public TViewNavigator {
public:
    static constexpr int CursorCount = 5;

    // parentHeight 0 stands for a parent without a height yet (sized as 100).
    explicit TViewModel(TDataHold& store, int parentWidth = 100, int parentHeight = 100);
    TViewModel(const TViewModel&) = delete;
    TViewModel& operator=(const TViewModel&) = delete;

    // Wiring; every one may stay unset.
    void SetHost(TViewHost* host) { FHost = host; }
    void SetStatusSink(TStatusSink* sink) { FStatus = sink; }
    void SetCursorLineListener(TCursorLineListener* listener) { FLineListener = listener; }
    void SetChannelModel(const TChannelModel* model) { FChannels = model; }
    // The wave window's scroll bar; without one the model keeps its own.
    void SetScrollBar(TScrollBarModel* bar);
    [[nodiscard]] TScrollBarModel& ScrollBar() { return *FScrollBar; }

    // Cursor colours (GUI/CURSORn_COLOR) and the renderer's colours.
    void ReadSettings(const TSettingsFile& settings);
    void WriteSettings(TSettingsFile& settings) const;

    [[nodiscard]] TDataHold& Store() { return FStore; }
    [[nodiscard]] TLogRenderer& Renderer() { return FRenderer; }
    [[nodiscard]] const TLogRenderer& Renderer() const { return FRenderer; }
    [[nodiscard]] TDisplayList& DisplayList() { return FRenderer.List(); }
    [[nodiscard]] const TDisplayList& DisplayList() const { return FRenderer.List(); }
    [[nodiscard]] int64_t LastPosition() const;

    // View state.
    [[nodiscard]] double Zoom() const { return FZoom; }
    [[nodiscard]] double MaxZoom() const { return FMaxZoom; }
    [[nodiscard]] int64_t Position() const { return FPosition; }
    [[nodiscard]] float SamplesPerPixel() const { return FSamplesPerPixel; }
    [[nodiscard]] double SampleRate() const override { return FSampleRate; }
    void SetSampleRate(double rate) { FSampleRate = rate; }
    [[nodiscard]] int ActiveCursor() const override { return FActiveCursor; }
    [[nodiscard]] int HoverRow() const { return FHoverRow; }
    void SetHoverRow(int row) { FHoverRow = row; }
    [[nodiscard]] int SelectedRow() const { return FSelectedRow; }
    [[nodiscard]] const std::string& InfoText() const { return FInfoText; }

    // Panel geometry: the display fills the panel's width and all but 23 pixels of its height.
    [[nodiscard]] int PanelWidth() const { return FPanelWidth; }
    [[nodiscard]] int PanelHeight() const { return FPanelHeight; }
    [[nodiscard]] int DisplayWidth() const { return FPanelWidth; }
    [[nodiscard]] int DisplayHeight() const { return FPanelHeight - 23; }
    [[nodiscard]] int InfoLabelTop() const { return FPanelHeight - 15; }
    // Visible span in samples: (display width - 10) x SamplesPerPixel.
    [[nodiscard]] double VisibleSpan() const;

    // Mappings, always with Position as base in this program.
    [[nodiscard]] int64_t PixelToSample(int pixel, int64_t base) const;
    [[nodiscard]] int64_t PixelToSampleRounded(int pixel, int64_t base) const;
    [[nodiscard]] int32_t SampleToPixel(int64_t sample, int64_t base) const;
    [[nodiscard]] int64_t PixelToSample(int pixel) const { return PixelToSample(pixel, FPosition); }
    [[nodiscard]] int32_t SampleToPixel(int64_t sample) const { return SampleToPixel(sample, FPosition); }

    // View operations.
    void ResetView(int64_t trigger, int64_t position, double zoom);
    void SetView(int64_t position, double zoom) override;
    void SetPosition(int64_t position) { SetView(position, FZoom); }
    void CenterOn(int64_t sample) override;
    void SetZoom(double zoom);
    void ZoomToRange(int64_t a, int64_t b);
    void UpdateView(int64_t position, double zoom);
    // New client size of the waveform panel's parent.
    void AdjustSize(int parentClientWidth, int parentClientHeight);
    void RefreshCursors();
    void MoveCursor(int cursor, int64_t sample) override;
    // Throws std::invalid_argument for cursors above 1.
    void PlaceCursor(int cursor, int64_t sample);
    void CenterOnCursor(int cursor);
    void JumpToChange(bool forward);
    void SetActiveCursor(int cursor);
    void SelectRow(int row);

    // Cursors.
    [[nodiscard]] const TCursorState& Cursor(int i) const { return FCursors.at(static_cast<std::size_t>(i)); }
    [[nodiscard]] int64_t CursorSample(int cursor) const override { return Cursor(cursor).Sample; }
    [[nodiscard]] bool CursorVisible(int cursor) const override { return Cursor(cursor).Visible; }
    void SetCursorColor(int cursor, uint32_t color);

    // Keyboard and wheel; wheelScrolls is the general setup's "Mousewheel:" choice.
    void KeyDown(int key, bool ctrl, bool alt);
    void Wheel(int delta, bool wheelScrolls);

    // Mouse over the drawing control, in its coordinates (the renderer's mouse handling).
    void DisplayMouseMove(int x, int y);
    // Mouse over marker index; x, y in the waveform area's coordinates.
    void CursorMousePress(int index, TMouseButton button, int x, int y);
    void CursorMouseMove(int index, int x, int y);
    void CursorMouseRelease(int index, int x, int y);
    [[nodiscard]] bool Dragging(int index) const { return FDragging.at(static_cast<std::size_t>(index)); }
    [[nodiscard]] bool ZoomSelecting() const { return FZoomSelecting; }
    [[nodiscard]] bool Panning() const { return FPanning; }
    [[nodiscard]] int DragStartX() const { return FDragStartX; }

    // The value column: the text of row k (value at the active cursor or change counts).
    [[nodiscard]] std::string ValueCell(int row);
    // Changes of the row between the user cursors: mode 1 rising, 2 falling, 3 all.
    [[nodiscard]] int64_t CountChanges(int row, int mode);

    // Zoom and position dialog.
    [[nodiscard]] int32_t ZoomTrackPosition() const;
    [[nodiscard]] TSpinRange ZoomDialogRange() const;
    void ZoomDialogApply(int32_t value);
    [[nodiscard]] TSpinRange PositionDialogRange() const;
    void PositionDialogOK(int32_t value);
    void PositionDialogApply(int32_t value);

private:
    void Render();
    void CursorChanged(int i);
    void SetInfo(const std::string& text);
    void Status(int panel, const std::string& text);
    std::string DistanceText(int64_t d) const;

    TDataHold& FStore;
    TLogRenderer FRenderer;
    TViewHost* FHost = nullptr;
    TStatusSink* FStatus = nullptr;
    TCursorLineListener* FLineListener = nullptr;
    const TChannelModel* FChannels = nullptr;
    TScrollBarModel* FScrollBar;
    std::unique_ptr<TScrollBarModel> FOwnScrollBar;

    double FZoom = 0;
    double FMaxZoom = 100;
    int64_t FPosition = 0;
    float FSamplesPerPixel = 1.0f;
    double FSampleRate = 100000000.0;
    int FActiveCursor = 0;
    int FHoverRow = 0;
    int FSelectedRow = -1;
    int FPanelWidth = 100;
    int FPanelHeight = 100;
    std::string FInfoText = "Position: 0.0%";

    std::array<TCursorState, CursorCount> FCursors{};
    std::array<bool, CursorCount> FDragging{};
    bool FZoomSelecting = false;
    bool FPanning = false;
    int FDragStartX = 0;
    int FPanLastX = 0;
};
