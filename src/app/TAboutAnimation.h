// TAboutAnimation: the frame counter of the about box's picture.
#pragma once

class TAboutAnimation {
public:
    static constexpr int Frames = 16;
    static constexpr int IntervalMs = 70;

    // On activation: the first picture stands for seven ticks before the others follow.
    void Restart() { FCounter = -6; }
    // One timer tick: the picture to show now.
    int Tick() {
        const int frame = FCounter > 0 ? FCounter : 0;
        if (++FCounter > Frames - 1) FCounter = -30;
        return frame;
    }
    [[nodiscard]] int Counter() const { return FCounter; }

private:
    int FCounter = -6;
};
