// TRecordingCanvas: a canvas that records every call as text, so drawing geometry can be compared exactly.
#pragma once

#include "display/TCanvas.h"

#include <string>
#include <vector>

class TRecordingCanvas : public TCanvas {
public:
    // A fixed-pitch font: every character CharWidth wide, text TextHeight high.
    int CharWidth = 6;
    int TextHeight = 11;

    void SetPenColor(uint32_t color) override { Add("pen " + std::to_string(color)); }
    void SetFontColor(uint32_t color) override { Add("font " + std::to_string(color)); }
    void FillRect(int x, int y, int width, int height, uint32_t color) override {
        Add("rect " + Xy(x, y) + " " + std::to_string(width) + "x" + std::to_string(height) + " " +
            std::to_string(color));
    }
    void Line(int x1, int y1, int x2, int y2) override { Add("line " + Xy(x1, y1) + " " + Xy(x2, y2)); }
    void Polyline(std::span<const TCanvasPoint> points) override {
        std::string s = "poly";
        for (const auto& p : points)
            s += " " + Xy(p.X, p.Y);
        Add(s);
    }
    void TextOut(int x, int y, const std::string& text) override { Add("text " + Xy(x, y) + " " + text); }
    [[nodiscard]] TTextSize TextExtent(const std::string& text) override {
        return {static_cast<int>(text.size()) * CharWidth, TextHeight};
    }
    [[nodiscard]] int FontHeight() override { return TextHeight; }

    // Calls whose text starts with prefix ("line", "poly", "text", ...).
    [[nodiscard]] std::vector<std::string> Only(const std::string& prefix) const {
        std::vector<std::string> r;
        for (const auto& c : Calls)
            if (c.rfind(prefix, 0) == 0) r.push_back(c);
        return r;
    }

    std::vector<std::string> Calls;

private:
    static std::string Xy(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
    void Add(std::string s) { Calls.push_back(std::move(s)); }
};
