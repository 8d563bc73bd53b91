// TZoomPosSetup: the rules of the zoom and position dialog: its spin box ranges and what OK and Apply do.
#pragma once

#include <cstdint>
#include <string>

class TViewModel;

// A spin box range of the zoom and position dialog.
struct TSpinRange {
    int64_t Min = 0;
    int64_t Max = 0;
    int64_t Value = 0;
    std::string Label;
};

class TZoomPosSetup {
public:
    enum class TMode { Zoom, Position };

    explicit TZoomPosSetup(TViewModel& view) : FView(view) {}

    // Zoom: steps 1.. of doubling zoom. Position: samples from the trigger cursor, at the view's left edge.
    [[nodiscard]] TSpinRange Range(TMode mode) const;
    // Zoom: OK and Apply zoom around the middle. Position: both bring the sample to the middle of the view.
    void OK(TMode mode, int64_t value);
    void Apply(TMode mode, int64_t value);

private:
    void ApplyZoom(int64_t value);

    TViewModel& FView;
};
