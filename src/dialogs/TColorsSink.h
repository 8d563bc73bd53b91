// TColorsSink: what the colours dialog needs of the Wave view's view model (wired up by the main window).
#pragma once

#include <cstdint>

// The view colours the dialog edits, 0x00BBGGRR.
struct TViewColors {
    uint32_t Cursor1 = 16711680;
    uint32_t Cursor2 = 16711680;
    uint32_t Trigger = 255;
    uint32_t Cross = 16776960;
    uint32_t Groups = 3389781;
    uint32_t Background = 0;
    uint32_t Scale = 16777215;
    uint32_t Grid = 4473924;
    bool operator==(const TViewColors&) const = default;
};

class TColorsSink {
public:
    virtual ~TColorsSink() = default;
    // The current colours; the cross cursor's is that of its vertical line.
    [[nodiscard]] virtual TViewColors CurrentColors() const = 0;
    // Cursors 1, 2 and the trigger cursor with their scroll-bar marks, both cross cursor lines, the
    // renderer's background, group, grid and scale colours (SetColors) and the columns' background.
    virtual void ApplyViewColors(const TViewColors& colors) = 0;
    // Every channel took a new colour and the channel setup was applied: rebuild the display list, redraw.
    virtual void ChannelColorsChanged() = 0;
    // Last step: place and draw the cursors again, repaint the name and value columns and the status bar.
    virtual void ColorsApplied() = 0;
};
