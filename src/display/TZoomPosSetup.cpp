// TZoomPosSetup: dialog ranges from the view's zoom steps and the trigger cursor, and their effect.
#include "TZoomPosSetup.h"

#include "TViewModel.h"
#include "core/uUtils.h"

#include <algorithm>

// Turns the view's zoom and trigger-relative position into spin box ranges, and an entered value
// back into a view change, reading the trigger cursor afresh on each call.
TSpinRange TZoomPosSetup::Range(TMode mode) const {
    const TViewport& view = FView.Viewport();
    if (mode == TMode::Zoom) {
        const int32_t steps = view.MaxZoomStep() + 1;
        return {1, steps, view.ZoomStep() + 1, "Range from 1x to " + std::to_string(steps) + "x"};
    }
    const int64_t t = FView.Cursors().Sample(TCursorId::Trigger);
    const int64_t lo = -t;
    // std::clamp needs lo <= hi, even for a negative last position. Trigger 1000 and last position
    // 4999 give -1000 to 3999.
    const int64_t hi = std::max(view.LastPosition() - t, lo);
    return {lo, hi, std::clamp(view.Position() - t, lo, hi),
            "Range from " + std::to_string(lo) + " to " + std::to_string(hi)};
}

void TZoomPosSetup::ApplyZoom(int64_t value) {
    // Undoes Range's + 1: value 4 becomes step 3, eight times the whole-record zoom. 2^62 is the
    // largest power of two in int64_t.
    const auto step = static_cast<int32_t>(std::clamp<int64_t>(value - 1, 0, 62));
    FView.SetZoom(static_cast<double>(Pow2(step)) * TViewport::WholeRecordZoom);
}

void TZoomPosSetup::OK(TMode mode, int64_t value) {
    if (mode == TMode::Zoom)
        ApplyZoom(value);
    else
        FView.CenterOn(FView.Cursors().Sample(TCursorId::Trigger) + value);
}

void TZoomPosSetup::Apply(TMode mode, int64_t value) {
    if (mode == TMode::Zoom) {
        ApplyZoom(value);
        return;
    }
    const double t = static_cast<double>(FView.Cursors().Sample(TCursorId::Trigger));
    // Starting half the visible span earlier puts the sample mid-view at the current zoom.
    FView.SetPosition(RoundHalfEven(t + static_cast<double>(value) - FView.Viewport().VisibleSpan() / 2));
}
