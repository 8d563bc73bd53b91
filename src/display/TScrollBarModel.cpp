// TScrollBarModel: parameter clamping, scale and thumb geometry, and the stepping of held parts.
#include "TScrollBarModel.h"

#include "core/TScrollParams.h"
#include "core/uUtils.h"

// Maps a 64-bit range, page and position to the pixels of a bar with two buttons, and mouse
// actions back to positions. The four parameters are changed in SetParams, which clamps them
// together, repaints and then raises OnChange if the position moved and notice is wanted. A press
// keeps the part found by HitTest in FPressed; MouseMove and TimerTick act on it until
// MouseRelease clears it. The geometry is not stored, so it follows the last SetSize and
// SetParams.
bool TScrollBarModel::SetParams(int64_t pageSize, int64_t max, int64_t min, int64_t position, bool notify) {
    const auto p = TScrollParams::Clamped(pageSize, max, min, position);
    pageSize = p.PageSize;
    max = p.Max;
    min = p.Min;
    position = p.Position;
    if (pageSize == FPageSize && max == FMax && min == FMin && position == FPosition) return false;
    const bool moved = position != FPosition;
    FPageSize = pageSize;
    FMax = max;
    FMin = min;
    FPosition = position;
    Repaint();
    if (moved && notify && OnChange) OnChange();
    return true;
}

void TScrollBarModel::SetCursorPosition(int index, int64_t position) {
    auto& m = FMarks.at(static_cast<std::size_t>(index));
    if (m.Position == position) return;
    m.Position = position;
    Repaint();
}

void TScrollBarModel::SetCursorColor(int index, uint32_t color) {
    auto& m = FMarks.at(static_cast<std::size_t>(index));
    if (m.Color == color) return;
    m.Color = color;
    Repaint();
}

void TScrollBarModel::SetKind(TOSBKind kind) {
    if (kind == FKind) return;
    FKind = kind;
    Repaint();
}

void TScrollBarModel::SetEnabled(bool enabled) {
    if (enabled == FEnabled) return;
    FEnabled = enabled;
    // Drops a held part, so that TimerTick stops stepping a bar disabled under a pressed button.
    if (!enabled) FPressed = 0;
    Repaint();
}

// Pixels per unit of position. A thumb lengthened to MinThumb takes the extra pixels out of its
// travel: with a track of 168 pixels, a range of 1000 and a page of 10 the true thumb is 2 pixels,
// 4 short of 6, so the scale falls from 0.168 to 0.164.
float TScrollBarModel::Scale() const {
    const int track = Length() - 2 * ButtonSize;
    if (FMax == FMin) return static_cast<float>(track);
    float scale = static_cast<float>(track) / static_cast<float>(FMax - FMin);
    const int64_t thumb = RoundHalfEven(static_cast<double>(FPageSize) * scale);
    if (thumb < MinThumb) scale -= static_cast<float>(MinThumb - thumb) / static_cast<float>(FMax - FMin);
    return scale;
}

int TScrollBarModel::ThumbLength() const {
    const int track = Length() - 2 * ButtonSize;
    if (FMax == FMin) return track;
    const float scale = static_cast<float>(track) / static_cast<float>(FMax - FMin);
    const int64_t thumb = RoundHalfEven(static_cast<double>(FPageSize) * scale);
    return thumb < MinThumb ? MinThumb : static_cast<int>(thumb);
}

TOSBRect TScrollBarModel::AlongRect(int start, int end) const {
    if (FKind == osbHorizontal) return {start, 1, end, FHeight - 1};
    return {1, start, FWidth - 1, end};
}

TOSBRect TScrollBarModel::ThumbRect() const {
    const int start = static_cast<int>(RoundHalfEven(static_cast<double>(Scale()) *
                                                     static_cast<double>(FPosition - FMin))) +
                      ButtonSize + 1;
    return AlongRect(start, start + ThumbLength());
}

TOSBRect TScrollBarModel::FirstButtonRect() const {
    return AlongRect(1, ButtonSize);
}
TOSBRect TScrollBarModel::SecondButtonRect() const {
    return AlongRect(Length() - ButtonSize, Length() - 1);
}

// Uses the same mapping as the thumb's start, so a mark at the current position lines up with the
// thumb's leading edge.
int TScrollBarModel::MarkPixel(int index) const {
    const int64_t p = FMarks.at(static_cast<std::size_t>(index)).Position;
    if (p < FMin || p > FMax) return -1;
    return static_cast<int>(RoundHalfEven(static_cast<double>(Scale()) * static_cast<double>(p - FMin))) +
           ButtonSize + 1;
}

// A vertical bar swaps the numbers within each pair: the top arrow is 2 and the track above the
// thumb 4. Step negates its delta for that kind, so both still lower the position; the two methods
// must change together.
int TScrollBarModel::HitTest(int x, int y) const {
    if (x < 0 || y < 0 || x >= FWidth || y >= FHeight) return 0;
    const int a = Along(x, y);
    const int len = Length();
    const bool horizontal = FKind == osbHorizontal;
    if (a < ButtonSize) return horizontal ? 1 : 2;
    if (a > len - ButtonSize) return horizontal ? 2 : 1;
    const TOSBRect thumb = ThumbRect();
    if (thumb.Contains(x, y)) return 5;
    const int start = horizontal ? thumb.Left : thumb.Top;
    const int end = horizontal ? thumb.Right : thumb.Bottom; // one past the thumb
    if (a < start) return horizontal ? 3 : 4;
    if (a > end) return horizontal ? 4 : 3;
    return 0;
}

void TScrollBarModel::Step(int part) {
    // Horizontal: 1 left arrow, 2 right arrow, 3 track left, 4 track right; vertical mirrors them.
    int64_t delta = 0;
    switch (part) {
    case 1:
        delta = -SmallChange;
        break;
    case 2:
        delta = SmallChange;
        break;
    case 3:
        delta = -LargeChange;
        break;
    case 4:
        delta = LargeChange;
        break;
    default:
        return;
    }
    if (FKind == osbVertical) delta = -delta;
    SetParams(FPageSize, FMax, FMin, FPosition + delta);
}

bool TScrollBarModel::MousePress(int x, int y) {
    // Cleared before the enabled test, so a press on a disabled bar leaves nothing held for
    // TimerTick or MouseMove.
    FPressed = 0;
    FLastX = x;
    FLastY = y;
    if (!FEnabled) return false;
    const int part = HitTest(x, y);
    FPressed = part;
    FPressedShown = part != 0;
    if (part >= 1 && part <= 4) {
        Repaint();
        Step(part);
        return true;
    }
    if (part == 5) {
        const TOSBRect t = ThumbRect();
        FGrabOffset = Along(x, y) - (FKind == osbHorizontal ? t.Left : t.Top);
    }
    return false;
}

void TScrollBarModel::MouseMove(int x, int y) {
    FLastX = x;
    FLastY = y;
    if (FPressed == 5) {
        const float scale = Scale();
        // A bar hardly longer than its two buttons can have a scale of zero or less once MinThumb
        // is allowed for, and the division below needs a positive one.
        if (scale <= 0) return;
        // The thumb's start lies at ButtonSize + 1 for Min; keep the grabbed point under the pointer.
        const double along = Along(x, y) - ButtonSize - 1 - FGrabOffset;
        // With the default size and parameters the thumb starts at pixel 51. Grabbed at 54 and
        // moved to 64, the offset of 3 leaves 44 pixels of travel; 44 / 0.687 rounds to 64, so
        // position 65 is asked for.
        SetParams(FPageSize, FMax, FMin, FMin + RoundHalfEven(along / static_cast<double>(scale)));
    } else if (FPressed != 0) {
        const bool over = HitTest(x, y) == FPressed;
        if (over != FPressedShown) {
            FPressedShown = over;
            Repaint();
        }
    }
}

void TScrollBarModel::TimerTick() {
    if (FPressed < 1 || FPressed > 4) return;
    // The last pointer position is tested again on each tick: paging pauses while the pointer is
    // off the part and stops once the thumb has come under it.
    if (HitTest(FLastX, FLastY) == FPressed) Step(FPressed);
}

void TScrollBarModel::MouseRelease() {
    FPressed = 0;
    FPressedShown = false;
    Repaint();
}
