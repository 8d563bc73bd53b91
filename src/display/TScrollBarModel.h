// TScrollBarModel: the 64-bit scroll bar's parameters, thumb geometry, hit test and mouse stepping.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

enum TOSBKind { osbVertical, osbHorizontal };

struct TOSBRect {
    int Left = 0;
    int Top = 0;
    int Right = 0; // exclusive
    int Bottom = 0;
    [[nodiscard]] bool Contains(int x, int y) const {
        return x >= Left && x < Right && y >= Top && y < Bottom;
    }
    bool operator==(const TOSBRect&) const = default;
};

class TScrollBarModel {
public:
    static constexpr int MarkCount = 3;

    // Raised when Position changes through the control or a setter.
    std::function<void()> OnChange;
    // The control must be drawn again (thumb moved, marks, enabled state, pressed part).
    std::function<void()> OnRepaint;

    // Clamps and stores; returns true when anything changed. notify = false changes Position
    // without raising OnChange (the view model couples the bar that way).
    bool SetParams(int64_t pageSize, int64_t max, int64_t min, int64_t position, bool notify = true);
    void SetPosition(int64_t v) { SetParams(FPageSize, FMax, FMin, v); }
    void SetPageSize(int64_t v) { SetParams(v, FMax, FMin, FPosition); }
    void SetMin(int64_t v) { SetParams(FPageSize, FMax, v, FPosition); }
    void SetMax(int64_t v) { SetParams(FPageSize, v, FMin, FPosition); }

    [[nodiscard]] int64_t Min() const { return FMin; }
    [[nodiscard]] int64_t Max() const { return FMax; }
    [[nodiscard]] int64_t PageSize() const { return FPageSize; }
    [[nodiscard]] int64_t Position() const { return FPosition; }
    int64_t SmallChange = 1;
    int64_t LargeChange = 4;

    void SetCursorPosition(int index, int64_t position);
    void SetCursorColor(int index, uint32_t color);
    [[nodiscard]] int64_t CursorPosition(int index) const {
        return FMarks.at(static_cast<std::size_t>(index)).Position;
    }
    [[nodiscard]] uint32_t CursorColor(int index) const {
        return FMarks.at(static_cast<std::size_t>(index)).Color;
    }

    void SetKind(TOSBKind kind);
    [[nodiscard]] TOSBKind Kind() const { return FKind; }
    void SetEnabled(bool enabled);
    [[nodiscard]] bool Enabled() const { return FEnabled; }
    void SetSize(int width, int height) {
        FWidth = width;
        FHeight = height;
    }
    int ButtonSize = 16;
    // The shortest thumb drawn, in pixels; a bar over very many lines would otherwise show a sliver.
    int MinThumb = 6;

    // Geometry, recomputed on every call from the current size and parameters.
    [[nodiscard]] float Scale() const;
    [[nodiscard]] int ThumbLength() const;
    [[nodiscard]] TOSBRect ThumbRect() const;
    [[nodiscard]] TOSBRect FirstButtonRect() const;  // left or top button rectangle
    [[nodiscard]] TOSBRect SecondButtonRect() const; // right or bottom button rectangle
    // Pixel along the bar of mark i, or -1 when the mark lies outside Min..Max.
    [[nodiscard]] int MarkPixel(int index) const;
    // 0 none, 1/2 the arrows, 3/4 the track either side of the thumb, 5 the thumb.
    [[nodiscard]] int HitTest(int x, int y) const;

    // Mouse, left button only. Press returns true when the repeat timer must run.
    bool MousePress(int x, int y);
    void MouseMove(int x, int y);
    void TimerTick();
    void MouseRelease();
    // The pressed arrow is drawn pressed only while the pointer stays over it.
    [[nodiscard]] bool PartDrawnPressed(int part) const { return FPressed == part && FPressedShown; }

private:
    struct TMark {
        int64_t Position = 0;
        uint32_t Color = 0;
    };
    void Repaint() const {
        if (OnRepaint) OnRepaint();
    }
    void Step(int part);
    [[nodiscard]] int Along(int x, int y) const { return FKind == osbHorizontal ? x : y; }
    [[nodiscard]] int Length() const { return FKind == osbHorizontal ? FWidth : FHeight; }
    [[nodiscard]] TOSBRect AlongRect(int start, int end) const; // [start, end) along, 1..thickness-1 across

    int64_t FMin = 1;
    int64_t FMax = 100;
    int64_t FPageSize = 10;
    int64_t FPosition = 50;
    std::array<TMark, MarkCount> FMarks{};
    TOSBKind FKind = osbHorizontal;
    bool FEnabled = true;
    int FWidth = 100;
    int FHeight = 16;
    int FPressed = 0;
    bool FPressedShown = false;
    int FGrabOffset = 0;
    int FLastX = 0;
    int FLastY = 0;
};
