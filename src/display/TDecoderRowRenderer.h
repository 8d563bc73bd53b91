// TDecoderRowRenderer: draws a decoder row's items as boxes and bars onto a TCanvas, and finds the item under
// a pixel.
#pragma once

#include "TCanvas.h"
#include "core/TDecoderRows.h"

#include <array>
#include <cstdint>

class TViewport;

// The row's colours, made from the colour setup's swatches so that they fit the user's colours.
struct TDecRowPalette {
    uint32_t Background = 0;
    uint32_t Text = 0xFFFFFF;
    uint32_t Highlight = 0xFFFFFF;
    std::array<uint32_t, DecItemKindCount> Outline{}; // per kind
    std::array<uint32_t, DecItemKindCount> Fill{};

    static TDecRowPalette From(uint32_t background, uint32_t group, uint32_t scale, uint32_t grid,
                               uint32_t trigger, uint32_t cross, uint32_t cursor2);
};

class TDecoderRowRenderer {
public:
    // Items whose box would be narrower join their neighbours in a filled bar.
    static constexpr int MinBoxWidth = 5;
    // Narrow items this close to a bar join it.
    static constexpr int MergeGap = 2;

    TDecRowPalette Palette =
        TDecRowPalette::From(0, 0x33B955, 0xFFFFFF, 0x444444, 0x0000FF, 0xFFFF00, 0xFF0000);

    // Draws row between top and bottom; left is the canvas x of pixel 0 of the view, which is width pixels
    // wide.
    void Draw(TCanvas& canvas, const TDecoderRow& row, const TViewport& view, int left, int top, int bottom,
              int width) const;
    // True when the row's lanes would be too low for a line of text: it then draws its lines in one lane,
    // as lane -1.
    [[nodiscard]] static bool Collapsed(const TDecoderRow& row, int top, int bottom, int fontHeight);
    // The item drawn at view pixel x in lane (boxes, and within a bar the nearest item), or -1.
    [[nodiscard]] static int ItemAt(const TDecoderRow& row, const TViewport& view, int x, int width,
                                    int lane = 0);
    // The top of lane of lanes in a row from top to bottom, and the lane at y.
    [[nodiscard]] static int LaneTop(int lane, int lanes, int top, int bottom);
    [[nodiscard]] static int LaneAt(int y, int lanes, int top, int bottom);

private:
    void DrawLane(TCanvas& canvas, const TDecoderRow& row, int lane, const TViewport& view, int left, int top,
                  int bottom, int width) const;
    void DrawBox(TCanvas& canvas, const TDecoderRow& row, const TDecItem& item, int x1, int x2, int left,
                 int top, int bottom, int width) const;
};
