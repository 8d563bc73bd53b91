// TViewport: the Wave view's shown part of the record: position, zoom, samples per pixel, the panel's
// geometry and the sample/pixel mapping.
#pragma once

#include <cstdint>

class TDataHold;

class TViewport {
public:
    // The picture leaves the strip of the information label below it.
    static constexpr int InfoStripHeight = 23;
    // The information label's top, up from the panel's bottom.
    static constexpr int InfoLabelRise = 15;
    // The waveforms start 5 pixels right of the picture's left edge and end 5 before its right edge.
    static constexpr int DrawingLeft = 5;
    static constexpr int DrawingMargin = 2 * DrawingLeft;
    // The wave window's scroll bar below the panel, taken from the parent's client height.
    static constexpr int ScrollBarHeight = 20;
    // Zoom 100 shows the whole record; the largest zoom, 15 x LastPosition, about seven samples.
    static constexpr double WholeRecordZoom = 100;
    static constexpr double MaxZoomPerSample = 15;
    // Small and large scroll steps (arrow keys, wheel, scroll bar), in parts of the visible span.
    static constexpr double SmallStepPart = 0.1;
    static constexpr double LargeStepPart = 0.8;

    // A view a command asks for, before SetView clamps it.
    struct TSpot {
        int64_t Position = 0;
        double Zoom = 0;
    };

    // parentHeight 0 stands for a parent without a height yet (sized as 100).
    TViewport(const TDataHold& store, int parentWidth, int parentHeight);

    [[nodiscard]] int64_t LastPosition() const;
    [[nodiscard]] double Zoom() const { return FZoom; }
    [[nodiscard]] double MaxZoom() const { return FMaxZoom; }
    [[nodiscard]] int64_t Position() const { return FPosition; }
    [[nodiscard]] float SamplesPerPixel() const { return FSamplesPerPixel; }

    // Panel geometry: the display fills the panel's width and all but the information strip of its height.
    [[nodiscard]] int PanelWidth() const { return FPanelWidth; }
    [[nodiscard]] int PanelHeight() const { return FPanelHeight; }
    [[nodiscard]] int DisplayWidth() const { return FPanelWidth; }
    [[nodiscard]] int DisplayHeight() const { return FPanelHeight - InfoStripHeight; }
    [[nodiscard]] int InfoLabelTop() const { return FPanelHeight - InfoLabelRise; }
    // Visible span in samples: (display width - margins) x SamplesPerPixel.
    [[nodiscard]] double VisibleSpan() const;

    // Samples that dx pixels stand for, toward zero (panning).
    [[nodiscard]] int64_t PixelsToSamples(int dx) const;
    // Mappings, always with Position as base in this program.
    [[nodiscard]] int64_t PixelToSample(int pixel, int64_t base) const;
    [[nodiscard]] int64_t PixelToSampleRounded(int pixel, int64_t base) const;
    [[nodiscard]] int32_t SampleToPixel(int64_t sample, int64_t base) const;
    [[nodiscard]] int64_t PixelToSample(int pixel) const { return PixelToSample(pixel, FPosition); }
    [[nodiscard]] int32_t SampleToPixel(int64_t sample) const { return SampleToPixel(sample, FPosition); }

    // Zoom steps of the track bar and the zoom dialog: log2 of the zoom in whole-record units.
    [[nodiscard]] int32_t ZoomStep() const;
    [[nodiscard]] int32_t MaxZoomStep() const;

    // The view SetView would show for position and zoom, and whether that is the current one.
    [[nodiscard]] TSpot Clamped(int64_t position, double zoom) const;
    [[nodiscard]] bool Shows(const TSpot& spot) const {
        return spot.Zoom == FZoom && spot.Position == FPosition;
    }
    // Position that puts sample in the middle at the current zoom.
    [[nodiscard]] int64_t CenteredOn(int64_t sample) const;
    // The new zoom around the middle of the view; false when the view is at its largest zoom already.
    [[nodiscard]] bool CanZoomTo(double zoom) const { return !(FZoom == FMaxZoom && zoom >= FMaxZoom); }
    [[nodiscard]] TSpot ZoomedTo(double zoom) const;
    // a..b over 90 % of the width, starting 5 % in.
    [[nodiscard]] TSpot Fitting(int64_t a, int64_t b) const;

    // Takes position and zoom, caps them at the record and its largest zoom, and fits them to the width.
    void Apply(int64_t position, double zoom);
    // Samples first..last across the drawing width exactly, whatever zoom that takes (a picture of an
    // asked range); both are held to the record, and last to at least first + 1.
    void ShowRange(int64_t first, int64_t last);
    // New client size of the panel's parent; keeps zoom and position, fitted to the new width.
    void Resize(int parentClientWidth, int parentClientHeight);

private:
    // Samples per pixel of the drawing width, and the position moved back so the view ends at the record's
    // end.
    void Fit();

    const TDataHold& FStore;
    double FZoom = 0;
    double FMaxZoom = WholeRecordZoom;
    int64_t FPosition = 0;
    float FSamplesPerPixel = 1.0f;
    int FPanelWidth = 100;
    int FPanelHeight = 100;
};
