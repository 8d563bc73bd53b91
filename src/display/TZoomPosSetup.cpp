// TZoomPosSetup: dialog ranges from the view's zoom steps and the trigger cursor, and their effect.
#include "TZoomPosSetup.h"

#include "TViewModel.h"
#include "uUtils.h"

#include <algorithm>
#include <limits>

namespace {
int32_t ClampInt32(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
} // namespace

TSpinRange TZoomPosSetup::Range(TMode mode) const {
    const TViewport& view = FView.Viewport();
    if (mode == TMode::Zoom) {
        const int32_t steps = view.MaxZoomStep() + 1;
        return {1, steps, view.ZoomStep() + 1, "Range from 1x to " + std::to_string(steps) + "x"};
    }
    const int64_t t = FView.Cursors().Sample(TCursorId::Trigger);
    const int32_t lo = ClampInt32(-t);
    const int32_t hi = ClampInt32(view.LastPosition() - t);
    return {lo, hi, std::clamp(ClampInt32(view.Position() - t), lo, hi),
            "Range from " + std::to_string(lo) + " to " + std::to_string(hi)};
}

void TZoomPosSetup::ApplyZoom(int32_t value) {
    FView.SetZoom(static_cast<double>(Pow2(value - 1)) * TViewport::WholeRecordZoom);
}

void TZoomPosSetup::OK(TMode mode, int32_t value) {
    if (mode == TMode::Zoom)
        ApplyZoom(value);
    else
        FView.CenterOn(FView.Cursors().Sample(TCursorId::Trigger) + value);
}

void TZoomPosSetup::Apply(TMode mode, int32_t value) {
    if (mode == TMode::Zoom) {
        ApplyZoom(value);
        return;
    }
    const double t = static_cast<double>(FView.Cursors().Sample(TCursorId::Trigger));
    FView.SetPosition(RoundHalfEven(t + value - FView.Viewport().VisibleSpan() / 2));
}
