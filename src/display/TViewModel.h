// TViewModel: the Wave view's model: joins its viewport, cursors, input handling and renderer, and
// tells the widgets, the status bar, the scroll bar and the Text view what changed.
#pragma once

#include "TCursorSet.h"
#include "TLogRenderer.h"
#include "TScrollBarModel.h"
#include "TViewInput.h"
#include "TViewport.h"
#include "core/TViewNavigator.h"
#include "core/uTimebase.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TChannelModel;
class TCursorLineListener;
class TDataHold;
class TRecord;
class TSettingsFile;
class TStatusSink;
class TViewWidgets;

class TViewModel : public TViewNavigator {
public:
    static constexpr int CursorCount = TCursorSet::CursorCount;

    // parentHeight 0 stands for a parent without a height yet (sized as 100).
    // The view shows record; its trigger cursor stands at the record's trigger position.
    explicit TViewModel(TRecord& record, int parentWidth = 100, int parentHeight = 100);
    TViewModel(const TViewModel&) = delete;
    TViewModel& operator=(const TViewModel&) = delete;

    // Wiring; every one may stay unset.
    void SetHost(TViewWidgets* host) { FHost = host; }
    [[nodiscard]] TViewWidgets* Host() const { return FHost; }
    void SetStatusSink(TStatusSink* sink) { FStatus = sink; }
    void SetCursorLineListener(TCursorLineListener* listener) { FLineListener = listener; }
    void SetChannelModel(const TChannelModel* model) { FChannels = model; }
    // The wave window's scroll bar; without one the model keeps its own.
    void SetScrollBar(TScrollBarModel* bar);
    [[nodiscard]] TScrollBarModel& ScrollBar() { return *FScrollBar; }

    // Cursor colours (GUI/CURSORn_COLOR) and the renderer's colours.
    void ReadSettings(const TSettingsFile& settings);
    void WriteSettings(TSettingsFile& settings) const;

    [[nodiscard]] TRecord& Record() { return FRecord; }
    [[nodiscard]] const TRecord& Record() const { return FRecord; }
    [[nodiscard]] TDataHold& Store() { return FStore; }
    [[nodiscard]] TLogRenderer& Renderer() { return FRenderer; }
    [[nodiscard]] const TLogRenderer& Renderer() const { return FRenderer; }
    [[nodiscard]] TDisplayList& DisplayList() { return FRenderer.List(); }
    [[nodiscard]] const TDisplayList& DisplayList() const { return FRenderer.List(); }
    [[nodiscard]] const TViewport& Viewport() const { return FViewport; }
    [[nodiscard]] TCursorSet& Cursors() { return FCursors; }
    [[nodiscard]] TViewInput& Input() { return FInput; }

    // View state.
    [[nodiscard]] double Zoom() const { return FViewport.Zoom(); }
    [[nodiscard]] int64_t Position() const { return FViewport.Position(); }
    [[nodiscard]] int DisplayWidth() const { return FViewport.DisplayWidth(); }
    // The record's.
    [[nodiscard]] double SampleRate() const;
    [[nodiscard]] int ActiveCursor() const override { return TCursorSet::Index(FCursors.Active()); }
    [[nodiscard]] int HoverRow() const { return FHoverRow; }
    void SetHoverRow(int row) { FHoverRow = row; }
    [[nodiscard]] int SelectedRow() const { return FSelectedRow; }
    [[nodiscard]] const std::string& InfoText() const { return FInfoText; }

    // View operations.
    // The record or the rows are new: the display list again, the trigger cursor at the record's trigger.
    void ResetView(int64_t position, double zoom);
    void SetView(int64_t position, double zoom) override;
    void SetPosition(int64_t position) { SetView(position, Zoom()); }
    void CenterOn(int64_t sample) override;
    void SetZoom(double zoom);
    void ZoomToRange(int64_t a, int64_t b);
    // Exactly first..last across the width (TViewport::ShowRange).
    void ShowRange(int64_t first, int64_t last);
    void UpdateView(int64_t position, double zoom);
    // New client size of the waveform panel's parent.
    void AdjustSize(int parentClientWidth, int parentClientHeight);
    void RefreshCursors();
    // The picture again, after a change of what the renderer shows (find ticks, measurements).
    void Redraw();
    void MoveCursor(TCursorId id, int64_t sample);
    // Throws std::invalid_argument for cursors other than the user cursors.
    void PlaceCursor(TCursorId id, int64_t sample);
    void CenterOnCursor(TCursorId id);
    void JumpToChange(bool forward);
    // A marker of the record at sample, or at the pointer (the cross cursor); returns its index.
    int AddMarker(int64_t sample);
    int AddMarkerAtPointer();
    // Cursor 1 to the next or previous marker from where it stands, centred; false when there is none.
    bool JumpToMarker(bool forward);
    void SetActiveCursor(TCursorId id);
    void SelectRow(int row);
    void SetCursorColor(TCursorId id, uint32_t color);

    // The same by cursor index 0..4, for the windows outside the Wave view.
    void MoveCursor(int cursor, int64_t sample) override;
    void CenterOnCursor(int cursor);
    void SetCursorColor(int cursor, uint32_t color);
    [[nodiscard]] const TCursorState& Cursor(int cursor) const;
    [[nodiscard]] int64_t CursorSample(int cursor) const override { return Cursor(cursor).Sample; }
    [[nodiscard]] bool CursorVisible(int cursor) const override { return Cursor(cursor).Visible; }

    // What the input handling shows and asks of the widgets.
    void CursorChanged(TCursorId id);
    void SetInfo(const std::string& text);
    void Status(int panel, const std::string& text);
    void TakeFocus();

    // The widest texts status panels 1 to 4 can show for this record and sample rate (index 0 is panel 1).
    [[nodiscard]] std::array<std::vector<std::string>, 4> WidestStatusTexts() const;

    // The value column: the text of row k (value at the active cursor or change counts).
    [[nodiscard]] std::string ValueCell(int row) const { return FCursors.ValueCell(DisplayList(), row); }

private:
    void Render();
    void SyncScrollBar();
    void ShowZoomAndPosition();
    [[nodiscard]] std::string DistanceText(int64_t d) const {
        return TViewInput::DistanceText(d, SampleRate());
    }

    TRecord& FRecord;
    TDataHold& FStore;
    TViewport FViewport;
    TCursorSet FCursors;
    TViewInput FInput;
    TLogRenderer FRenderer;
    TViewWidgets* FHost = nullptr;
    TStatusSink* FStatus = nullptr;
    TCursorLineListener* FLineListener = nullptr;
    const TChannelModel* FChannels = nullptr;
    TScrollBarModel* FScrollBar;
    std::unique_ptr<TScrollBarModel> FOwnScrollBar;

    int FHoverRow = 0;
    int FSelectedRow = -1;
    std::string FInfoText = "Position: 0.0%";
};
