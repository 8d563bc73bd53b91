// TViewport: zoom and position clamping, the fit to the width and the sample/pixel mapping.
#include "TViewport.h"

#include "core/TDataHold.h"
#include "core/uUtils.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace {
int64_t Trunc(double x) {
    if (std::isnan(x)) return 0;
    if (x >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    if (x <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(x);
}

int32_t ClampInt32(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Log2Int of a zoom in whole-record units; a long run-length record's zoom passes 2^31 of them, so the
// logarithm is taken before anything narrows to 32 bits.
int32_t ZoomSteps(double zoom) {
    const int64_t units = RoundHalfEven(std::clamp(zoom / TViewport::WholeRecordZoom, 0.0, 9.2e18));
    return units > 1 ? static_cast<int32_t>(std::bit_width(static_cast<uint64_t>(units))) - 1 : 0;
}
} // namespace

TViewport::TViewport(const TDataHold& store, int parentWidth, int parentHeight)
    : FStore(store), FPanelWidth(parentWidth), FPanelHeight(parentHeight > 0 ? parentHeight : 100) {}

int64_t TViewport::LastPosition() const {
    return FStore.LastPosition();
}

double TViewport::VisibleSpan() const {
    return static_cast<double>(DisplayWidth() - DrawingMargin) * static_cast<double>(FSamplesPerPixel);
}

int64_t TViewport::PixelsToSamples(int dx) const {
    return Trunc(static_cast<double>(dx) * static_cast<double>(FSamplesPerPixel));
}

int64_t TViewport::PixelToSample(int pixel, int64_t base) const {
    return std::min(base + PixelsToSamples(pixel), LastPosition());
}

int64_t TViewport::PixelToSampleRounded(int pixel, int64_t base) const {
    const int64_t s =
        base + RoundHalfEven(static_cast<double>(pixel) * static_cast<double>(FSamplesPerPixel));
    return std::min(s, LastPosition());
}

int32_t TViewport::SampleToPixel(int64_t sample, int64_t base) const {
    // A record of one sample has no samples per pixel; everything maps to pixel 0 then or beyond.
    return ClampInt32(Trunc(static_cast<double>(sample - base) / static_cast<double>(FSamplesPerPixel)));
}

int32_t TViewport::ZoomStep() const {
    return ZoomSteps(FZoom);
}

int32_t TViewport::MaxZoomStep() const {
    return ZoomSteps(FMaxZoom);
}

TViewport::TSpot TViewport::Clamped(int64_t position, double zoom) const {
    return {std::clamp<int64_t>(position, 0, std::max<int64_t>(LastPosition(), 0)),
            std::clamp(zoom, WholeRecordZoom, std::max(FMaxZoom, WholeRecordZoom))};
}

int64_t TViewport::CenteredOn(int64_t sample) const {
    const double lp = static_cast<double>(LastPosition());
    return RoundHalfEven(static_cast<double>(sample) - lp / FZoom * 50);
}

TViewport::TSpot TViewport::ZoomedTo(double zoom) const {
    if (!(zoom > 0)) zoom = WholeRecordZoom;
    const double lp = static_cast<double>(LastPosition());
    return {RoundHalfEven((lp / FZoom - lp / zoom) * 50 + static_cast<double>(FPosition)), zoom};
}

TViewport::TSpot TViewport::Fitting(int64_t a, int64_t b) const {
    const int64_t start = std::min(a, b);
    const int64_t d = a > b ? a - b : b - a;
    const int64_t lp = LastPosition();
    int64_t z =
        d == 0 ? RoundHalfEven(FZoom) : RoundHalfEven(static_cast<double>(lp) * 90 / static_cast<double>(d));
    if (static_cast<double>(z) > FMaxZoom) z = RoundHalfEven(FMaxZoom);
    if (z <= 0) z = 100; // before the first reset there is no zoom yet
    return {start - (lp * 5) / z, static_cast<double>(z)};
}

void TViewport::Apply(int64_t position, double zoom) {
    const int64_t lp = LastPosition();
    if (zoom > FMaxZoom)
        zoom = FMaxZoom;
    else if (zoom < WholeRecordZoom)
        zoom = WholeRecordZoom;
    FZoom = static_cast<double>(RoundHalfEven(zoom));
    FPosition = std::clamp<int64_t>(position, 0, std::max<int64_t>(lp, 0));
    FMaxZoom = std::max(MaxZoomPerSample * static_cast<double>(lp), WholeRecordZoom);
    if (FZoom > FMaxZoom) FZoom = FMaxZoom;
    Fit();
    // The whole record is shown: nothing to scroll.
    if (FZoom <= WholeRecordZoom) FPosition = 0;
}

void TViewport::ShowRange(int64_t first, int64_t last) {
    const int64_t lp = std::max<int64_t>(LastPosition(), 1);
    first = std::clamp<int64_t>(first, 0, lp - 1);
    last = std::clamp<int64_t>(last, first + 1, lp);
    const double span = static_cast<double>(last - first);
    const int w = std::max(DisplayWidth() - DrawingMargin, 1);
    // The 32-bit samples per pixel rounded down would end the picture a sample short: the next float up
    // where needed, so that the last pixel maps to last.
    float spp = static_cast<float>(span / w);
    while (static_cast<double>(w) * static_cast<double>(spp) < span)
        spp = std::nextafter(spp, std::numeric_limits<float>::infinity());
    FMaxZoom = std::max(MaxZoomPerSample * static_cast<double>(LastPosition()), WholeRecordZoom);
    FZoom = static_cast<double>(LastPosition()) * WholeRecordZoom / span;
    FPosition = first;
    FSamplesPerPixel = spp;
}

void TViewport::Resize(int parentClientWidth, int parentClientHeight) {
    FPanelHeight = parentClientHeight - ScrollBarHeight;
    FPanelWidth = parentClientWidth;
    Fit();
}

void TViewport::Fit() {
    if (FZoom <= 0) return; // no view before the first Apply
    const int64_t lp = LastPosition();
    // A display narrower than 11 pixels has no drawing width; one pixel keeps the arithmetic finite.
    const int w = std::max(DisplayWidth() - DrawingMargin, 1);
    FSamplesPerPixel = static_cast<float>(static_cast<double>(lp) * 100 / w / FZoom);
    const double span = static_cast<double>(w) * static_cast<double>(FSamplesPerPixel);
    if (FPosition + RoundHalfEven(span) > lp) FPosition = RoundHalfEven(static_cast<double>(lp) - span);
    if (FPosition < 0) FPosition = 0;
}
