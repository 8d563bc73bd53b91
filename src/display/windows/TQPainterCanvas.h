// TQPainterCanvas: TCanvas on a QPainter (an off-screen QImage, a widget or a QPrinter page).
#pragma once

#include "display/TCanvas.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLine>
#include <QPainter>
#include <QPoint>

#include <vector>

class TQPainterCanvas : public TCanvas {
public:
    // The painter must stay active while the canvas is used; lines are batched and drawn on flush,
    // on a colour change, before text and when the canvas is destroyed.
    explicit TQPainterCanvas(QPainter& painter);
    ~TQPainterCanvas() override;
    TQPainterCanvas(const TQPainterCanvas&) = delete;
    TQPainterCanvas& operator=(const TQPainterCanvas&) = delete;

    void SetPenColor(uint32_t color) override;
    void SetFontColor(uint32_t color) override;
    void FillRect(int x, int y, int width, int height, uint32_t color) override;
    void Line(int x1, int y1, int x2, int y2) override;
    void Polyline(std::span<const TCanvasPoint> points) override;
    void TextOut(int x, int y, const std::string& text) override;
    [[nodiscard]] TTextSize TextExtent(const std::string& text) override;
    [[nodiscard]] int FontHeight() override;
    void Flush();

private:
    // Axis-parallel lines straight into the image's pixels when the painter draws unclipped and
    // shifted by whole pixels at most onto a 32-bit QImage; QPainter's line rasteriser is far slower
    // for them.
    void DirectLine(const QLine& l, uint32_t pixel);

    QPainter& FPainter;
    QImage* FImage = nullptr;
    QPoint FShift; // the painter's shift, for the lines drawn directly
    QColor FPen;
    QColor FFont;
    std::vector<QLine> FLines;
};
