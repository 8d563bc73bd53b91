// TViewInput: what each key, wheel turn and mouse action of the waveform area does to the view.
#include "TViewInput.h"

#include "TViewModel.h"
#include "TViewWidgets.h"
#include "core/TDataHold.h"
#include "core/uUtils.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

// Turns keys, wheel turns and mouse actions into calls on the view model, and builds the hover
// text. A press can start a mode: dragging a user cursor, panning or selecting a zoom area. The
// moves that follow are read by that mode, and CursorMouseRelease ends it and brings the cross
// back. FDragStartX serves panning, where each move resets it, and zoom selection, where it keeps
// the press position. HoverText also sets the hover row, which the view model later uses to snap
// cursors and to find changes.
std::string TViewInput::DistanceText(int64_t d, double sampleRate) {
    return FormatGrouped(d) + " (" + FormatSI(2, static_cast<double>(d) / sampleRate) + "s)";
}

void TViewInput::KeyDown(int key, bool ctrl, bool alt) {
    FView.Status(1, "Pressed: " + std::to_string(key));
    const TViewport& view = FView.Viewport();
    const double v = view.VisibleSpan();
    switch (key) {
    case ViewKey::Left:
    case ViewKey::Right: {
        // Alt wins over Ctrl and moves by one sample; the other steps are shares of the visible
        // span, so they shrink as the view zooms in.
        const int64_t step =
            alt ? 1 : RoundHalfEven(v * (ctrl ? TViewport::LargeStepPart : TViewport::SmallStepPart));
        FView.SetPosition(key == ViewKey::Left ? view.Position() - step : view.Position() + step);
        break;
    }
    case ViewKey::Home:
        FView.SetPosition(0);
        break;
    case ViewKey::End:
        FView.SetPosition(view.LastPosition() - RoundHalfEven(v));
        break;
    case ViewKey::Key1:
        // PlaceCursor snaps against the hovered row, so the cursor need not land exactly on the
        // pointer's sample.
        if (alt) FView.PlaceCursor(TCursorId::Cursor1, FView.Cursors().Sample(TCursorId::CrossVertical));
        break;
    case ViewKey::Key2:
        if (alt) FView.PlaceCursor(TCursorId::Cursor2, FView.Cursors().Sample(TCursorId::CrossVertical));
        break;
    case ViewKey::Comma:
        FView.JumpToChange(false);
        break;
    case ViewKey::Period:
        FView.JumpToChange(true);
        break;
    default:
        break;
    }
}

void TViewInput::Wheel(int delta, bool wheelScrolls) {
    const bool up = delta / WheelNotch > 0;
    const TViewport& view = FView.Viewport();
    const int64_t position = view.Position();
    const int64_t m = FView.Cursors().Sample(TCursorId::CrossVertical);
    if (wheelScrolls) {
        const int64_t step = RoundHalfEven(view.VisibleSpan() * TViewport::SmallStepPart);
        FView.SetPosition(up ? position + step : position - step);
    } else if (up) {
        // Twice the zoom with the pointer's sample where it was.
        FView.SetView((m + position) / 2, view.Zoom() * 2);
    } else {
        // Half the zoom doubles the samples between the left edge and the pointer. With the edge
        // at 1000 and the pointer at 1200, the new edge is 800, and the pointer's sample, now 400
        // from it, keeps its pixel unless SetView clamps the position.
        FView.SetView(2 * position - m, view.Zoom() / 2);
    }
}

void TViewInput::ShowCross(bool visible) {
    FView.Cursors()[TCursorId::CrossVertical].Visible = visible;
    FView.Cursors()[TCursorId::CrossHorizontal].Visible = visible;
    FView.CursorChanged(TCursorId::CrossVertical);
    FView.CursorChanged(TCursorId::CrossHorizontal);
}

std::string TViewInput::HoverText(int64_t s, int y) {
    const auto& list = FView.DisplayList();
    std::string text =
        "Main: " + DistanceText(s - FView.Cursors().Sample(TCursorId::Trigger), FView.SampleRate());
    const int row = FView.Renderer().RowAt(y);
    if (row >= list.Count) {
        FView.SetHoverRow(-1);
        return text;
    }
    FView.SetHoverRow(row);
    const auto& r = list.Rows[static_cast<std::size_t>(row)];
    TDataHold& store = FView.Store();
    if (r.IsGroup) return text + " - Group: " + r.Name + " <" + ValueTextAt(list, store, row, s) + ">";
    // The number of the mask's highest bit, counted from 1: 0x8 has 28 leading zeros, which gives
    // channel 4.
    const int channel = 32 - std::countl_zero(r.Mask);
    return text + " - Signal: " + FormatGrouped(channel) + ". " + r.Name +
           ((store.ValueAt(s) & r.Mask) ? " <log. 1>" : " <log. 0>");
}

void TViewInput::DisplayMouseMove(int x, int y) {
    const TViewport& view = FView.Viewport();
    // Stays unset only while panning, when HoverText is not called.
    int64_t s = 0;
    if (FPanning) {
        // Moving the pointer right gives a negative distance and so an earlier position, which
        // makes the waveforms follow the pointer. The start then moves along, so each event adds
        // only its own distance.
        FView.SetPosition(view.Position() + view.PixelsToSamples(FDragStartX - x));
        FDragStartX = x;
    } else {
        // The inner max keeps the upper bound from dropping below 0 in a very narrow display;
        // std::clamp needs its bounds in order.
        const int p = std::clamp(x - TViewport::DrawingLeft, 0,
                                 std::max(view.DisplayWidth() - TViewport::DrawingMargin, 0));
        s = std::clamp<int64_t>(view.PixelToSampleRounded(p, view.Position()), 0,
                                std::max<int64_t>(view.LastPosition(), 0));
        FView.MoveCursor(TCursorId::CrossVertical, s);
    }
    // During a zoom selection the horizontal cross serves as the zoom mark, so it must not follow
    // the pointer.
    if (!FZoomSelecting && !FPanning) {
        FView.Cursors()[TCursorId::CrossHorizontal].Top =
            std::clamp(y, TCursorSet::MarkerTop,
                       std::max(view.DisplayHeight() - CrossBottomMargin, TCursorSet::MarkerTop));
        FView.CursorChanged(TCursorId::CrossHorizontal);
        if (FView.DisplayList().Count == 0) {
            FView.SetInfo("All signals are disabled");
            FView.SetHoverRow(-1);
            return;
        }
        FView.SetInfo(HoverText(s, y));
    }
    FView.TakeFocus();
}

void TViewInput::CursorMousePress(TCursorId id, TMouseButton button, int x, int /*y*/) {
    auto& dragging = FDragging[static_cast<std::size_t>(id)];
    const bool onCross = id == TCursorId::CrossVertical;
    switch (button) {
    case TMouseButton::Left:
        if (TCursorSet::IsUserCursor(id) && !FZoomSelecting) {
            dragging = true;
            ShowCross(false);
        } else if (!dragging && !(onCross && FZoomSelecting)) {
            FPanning = true;
            FDragStartX = x;
            ShowCross(false);
            FView.SetInfo("Moving the waveforms left/right");
        }
        break;
    case TMouseButton::Middle:
        if (!dragging && !(onCross && FPanning)) {
            FZoomSelecting = true;
            FDragStartX = x;
            FView.Cursors().OpenZoomMark();
            FView.CursorChanged(TCursorId::CrossHorizontal);
            FView.SetInfo("Select zoom area");
        }
        break;
    case TMouseButton::Right:
        if (auto* host = FView.Host()) host->ShowDisplayPopup();
        break;
    }
    FView.TakeFocus();
}

void TViewInput::CursorMouseMove(TCursorId id, int x, int y) {
    if (Dragging(id)) {
        const TViewport& view = FView.Viewport();
        const int w = FView.Cursors()[id].Width;
        // Only as far as the cursor set shows a cursor: a hidden marker would lose the drag and its release.
        const int last = std::max(view.PanelWidth() - TViewport::DrawingMargin, 0);
        // For a marker 9 pixels wide and the pointer at 107, the cursor goes to pixel 107 - 5 - 2
        // = 100.
        const int p = std::clamp(x - (w + 1) / 2 - DragPointerOffset, 0, last);
        FView.MoveCursor(id, std::min(view.PixelToSampleRounded(p, view.Position()),
                                      view.PixelToSample(last, view.Position())));
    }
    DisplayMouseMove(x, y);
}

void TViewInput::CursorMouseRelease(TCursorId id, int x, int y) {
    if (FZoomSelecting) {
        FView.Cursors().CloseZoomMark(y);
        // Cleared before ZoomToRange, because RefreshCursors places the horizontal cross again as
        // long as a zoom selection is reported.
        FZoomSelecting = false;
        FView.CursorChanged(TCursorId::CrossHorizontal);
        if (std::abs(x - FDragStartX) > MinZoomDrag)
            FView.ZoomToRange(FView.Cursors().Sample(TCursorId::CrossHorizontal),
                              FView.Cursors().Sample(TCursorId::CrossVertical));
    }
    // Both flags must be down before DisplayMouseMove, which would otherwise pan once more instead
    // of updating the cross and the hover row.
    FDragging[static_cast<std::size_t>(id)] = false;
    FPanning = false;
    // The cross and the hover text come back where the pointer is, not where the press left them.
    ShowCross(true);
    DisplayMouseMove(x, y);
    // Comes after DisplayMouseMove because PlaceCursor snaps against the hover row, which has to
    // be the one at the release point.
    if (TCursorSet::IsUserCursor(id)) FView.PlaceCursor(id, FView.Cursors().Sample(id));
}
