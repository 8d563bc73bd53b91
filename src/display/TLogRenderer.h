// TLogRenderer: draws the waveforms, the time scale and the row names onto any canvas and origin.
#pragma once

#include "TCanvas.h"
#include "TDecoderRowRenderer.h"
#include "core/TDecoderRows.h"
#include "core/TDisplayList.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TSettingsFile;
class TViewModel;

class TLogRenderer {
public:
    explicit TLogRenderer(TViewModel& view) : FView(view) {}

    uint32_t BackgroundColor = 0;
    uint32_t GroupColor = 0x33B955;
    uint32_t ScaleColor = 0xFFFFFF;
    uint32_t GridColor = 0x444444;
    // Scale labels in sample numbers ("Sample number") instead of time.
    bool SampleUnits = false;
    // The general setup's "Show Grid".
    bool ShowGrid = true;
    // Draw every row by the per-row walk over the store's changes (the reference the fast path
    // must match call for call).
    bool UseReferenceWalk = false;

    void ReadSettings(const TSettingsFile& settings);
    void WriteSettings(TSettingsFile& settings) const;
    // False when all four equal the current colours (nothing to draw again).
    bool SetColors(uint32_t background, uint32_t group, uint32_t grid, uint32_t scale);

    [[nodiscard]] TDisplayList& List() { return FList; }
    [[nodiscard]] const TDisplayList& List() const { return FList; }
    // The decoder rows (the record's decodings), drawn under the display list's rows.
    [[nodiscard]] TDecoderRows& DecoderRows();
    [[nodiscard]] const TDecoderRows& DecoderRows() const;
    [[nodiscard]] const TDecoderRowRenderer& DecoderRowRenderer() const { return FDecoderRenderer; }
    // The decoder row under y in the control, or -1.
    [[nodiscard]] int DecoderRowAt(int y) const;
    // The item of decoder row r under x, y in the control, or -1.
    [[nodiscard]] int DecoderItemAt(int r, int x, int y, int width) const;
    [[nodiscard]] int RowHeight() const { return FRowHeight; }
    // The middle of lane of decoder row r, in the control.
    [[nodiscard]] int DecoderLaneMiddle(int r, int lane) const;
    // The height of row k of the names and values grids: a channel row's pitch, or a decoder row's.
    [[nodiscard]] int GridRowHeight(int k) const;
    // Row under y in the control ((y - 3) div RowHeight, at least 0); may be >= the row count.
    [[nodiscard]] int RowAt(int y) const;

    void Render(TCanvas& canvas, int x0, int y0, int width, int height);
    void DrawScale(TCanvas& canvas, int x0, int y0, int width, int height);
    void DrawNames(TCanvas& canvas, int x0, int y0, int width, int height);
    // The record's markers as flags with their names on the time scale.
    void DrawMarkers(TCanvas& canvas, int x0, int y0, int width, int height);

    uint32_t MarkerColor = 0x00A5FF; // orange
    // The find bar's matches, as ticks in the strip above the rows.
    std::vector<int64_t> FindTicks;
    void DrawFindTicks(TCanvas& canvas, int x0, int y0, int width);
    // "Measure at pointer": the pulse under the pointer on the row under it, bracketed with its figures.
    bool MeasureAtPointer = false;
    void DrawPointerMeasure(TCanvas& canvas, int x0, int y0, int width);
    // The figures last drawn there ("" when none).
    [[nodiscard]] const std::string& PointerMeasureText() const { return FPointerText; }
    // The interval between the two user cursors and its inverse, drawn between them.
    void DrawCursorInterval(TCanvas& canvas, int x0, int y0, int width, int height);

private:
    // A tick of the time scale: its pixel and its distance from the trigger in samples.
    struct TScaleTick {
        int X = 0;
        int64_t Value = 0;
    };
    struct TScaleLabel {
        int Left = 0;
        std::string Text;
    };
    // The labels of the ticks that fit side by side, and their texts.
    static std::vector<TScaleLabel> ScaleLabels(TCanvas& canvas, const std::vector<TScaleTick>& ticks,
                                                int64_t step, int width,
                                                const std::function<std::string(int64_t)>& text);
    struct TRowGeometry {
        int High = 0;
        int Low = 0;
        int Middle = 0;
    };
    // One step of the walk: a change (found) or the end of the view, at raw pixel m, then value next.
    struct TWalkState {
        int F = -1;
        uint32_t Value = 0;
    };
    void ComputeRowHeight(TCanvas& canvas, int height);
    [[nodiscard]] TRowGeometry Row(int k, int y0) const;
    [[nodiscard]] TRowGeometry DecoderRow(int r, int y0) const;
    // Row k's grid line (when shown) and its pen; returns the row's geometry.
    TRowGeometry BeginRow(TCanvas& canvas, int k, int x0, int y0, int width) const;
    void DrawRowReference(TCanvas& canvas, int k, int x0, int y0, int width);
    void DrawRowsFast(TCanvas& canvas, int x0, int y0, int width);
    // Feeds one event of the walk; returns false when the walk ends.
    [[gnu::always_inline]] inline bool WalkEvent(TCanvas& canvas, int k, const TRowGeometry& g, int x0,
                                                 int width, TWalkState& s, bool found, int32_t m,
                                                 uint32_t next);
    [[gnu::always_inline]] inline void ChannelSegment(TCanvas& canvas, const TRowGeometry& g, int x0, int f,
                                                      int m, uint32_t v, bool found);
    void DrawDecoderRows(TCanvas& canvas, int x0, int y0, int width);
    void GroupSegment(TCanvas& canvas, int k, const TRowGeometry& g, int x0, int f, int m, uint32_t v,
                      bool found);

    TViewModel& FView;
    std::string FPointerText;
    TDisplayList FList;
    TDecoderRowRenderer FDecoderRenderer;
    int FRowHeight = 1;
    // The decoder rows' tops in the control, and the end of the last one.
    std::vector<int> FDecoderTops;
    int FFontHeight = 0; // the drawing's, for the lanes' hit test
    // Per-pixel summary of the view for the fast path: OR of the changed bits and the last word.
    std::vector<uint32_t> FChanged;
    std::vector<uint32_t> FLast;
    std::vector<uint8_t> FHasSamples;
};
