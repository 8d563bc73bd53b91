// TViewInput: the keyboard, wheel and mouse of the waveform area (scrolling, zooming, panning, cursor
// drags, zoom areas) and the texts they show in the information label and the status bar.
#pragma once

#include "TCursorSet.h"

#include <array>
#include <cstdint>
#include <string>

class TViewModel;

enum class TMouseButton { Left, Right, Middle };

// Key codes of the keyboard handling (the status bar shows them).
namespace ViewKey {
constexpr int End = 35;
constexpr int Home = 36;
constexpr int Left = 37;
constexpr int Up = 38;
constexpr int Right = 39;
constexpr int Down = 40;
constexpr int Key1 = 49;
constexpr int Key2 = 50;
constexpr int Comma = 188;
constexpr int Period = 190;
} // namespace ViewKey

class TViewInput {
public:
    // One notch of a wheel, in angle delta units.
    static constexpr int WheelNotch = 120;
    // A middle drag shorter than this, in pixels, is a click and does not zoom.
    static constexpr int MinZoomDrag = 10;
    // The horizontal cross line stays this far above the picture's bottom.
    static constexpr int CrossBottomMargin = 3;
    // A dragged user cursor's pixel lies this far left of the pointer, beyond half the marker's width.
    static constexpr int DragPointerOffset = 2;

    explicit TViewInput(TViewModel& view) : FView(view) {}
    TViewInput(const TViewInput&) = delete;
    TViewInput& operator=(const TViewInput&) = delete;

    // Keyboard and wheel; wheelScrolls is the general setup's "Mousewheel:" choice.
    void KeyDown(int key, bool ctrl, bool alt);
    void Wheel(int delta, bool wheelScrolls);

    // Mouse over the drawing control, in its coordinates (the renderer's mouse handling).
    void DisplayMouseMove(int x, int y);
    // Mouse over a marker; x, y in the waveform area's coordinates.
    void CursorMousePress(TCursorId id, TMouseButton button, int x, int y);
    void CursorMouseMove(TCursorId id, int x, int y);
    void CursorMouseRelease(TCursorId id, int x, int y);
    [[nodiscard]] bool Dragging(TCursorId id) const { return FDragging[static_cast<std::size_t>(id)]; }
    [[nodiscard]] bool ZoomSelecting() const { return FZoomSelecting; }
    [[nodiscard]] bool Panning() const { return FPanning; }

    // A distance in samples with its time: "1 024  (10.24us)".
    [[nodiscard]] static std::string DistanceText(int64_t samples, double sampleRate);

private:
    void ShowCross(bool visible);
    // The information label's text for the pointer at sample s and height y; sets the hover row.
    [[nodiscard]] std::string HoverText(int64_t s, int y);

    TViewModel& FView;
    std::array<bool, TCursorSet::CursorCount> FDragging{};
    bool FZoomSelecting = false;
    bool FPanning = false;
    int FDragStartX = 0;
};
