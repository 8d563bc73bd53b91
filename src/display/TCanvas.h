// TCanvas: the drawing surface of the waveform renderer, the names column and printing.
#pragma once

#include <cstdint>
#include <span>
#include <string>

struct TCanvasPoint {
    int X = 0;
    int Y = 0;
    bool operator==(const TCanvasPoint&) const = default;
};

struct TTextSize {
    int Width = 0;
    int Height = 0;
};

// Colours are 0x00BBGGRR. Lines and polylines are one pixel wide, in the pen colour, and include
// both end points; text is written with its top left corner at (x, y) in the font colour.
class TCanvas {
public:
    virtual ~TCanvas() = default;
    virtual void SetPenColor(uint32_t color) = 0;
    virtual void SetFontColor(uint32_t color) = 0;
    // A filled rectangle with its outline in the same colour.
    virtual void FillRect(int x, int y, int width, int height, uint32_t color) = 0;
    virtual void Line(int x1, int y1, int x2, int y2) = 0;
    virtual void Polyline(std::span<const TCanvasPoint> points) = 0;
    virtual void TextOut(int x, int y, const std::string& text) = 0;
    [[nodiscard]] virtual TTextSize TextExtent(const std::string& text) = 0;
    // Pixel height of the canvas font.
    [[nodiscard]] virtual int FontHeight() = 0;
};

// Draws nothing; measures text as a fixed-pitch font.
class TNullCanvas : public TCanvas {
public:
    void SetPenColor(uint32_t) override {}
    void SetFontColor(uint32_t) override {}
    void FillRect(int, int, int, int, uint32_t) override {}
    void Line(int, int, int, int) override {}
    void Polyline(std::span<const TCanvasPoint>) override {}
    void TextOut(int, int, const std::string&) override {}
    [[nodiscard]] TTextSize TextExtent(const std::string& text) override {
        return {static_cast<int>(text.size()) * 6, 11};
    }
    [[nodiscard]] int FontHeight() override { return 11; }
};
