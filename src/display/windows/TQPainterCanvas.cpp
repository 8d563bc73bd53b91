// TQPainterCanvas: batches lines per pen colour and draws them with QPainter::drawLines.
#include "TQPainterCanvas.h"
#include "qtsupport/uQtRgb.h"

#include <QFontMetrics>
#include <QPen>

#include <algorithm>
#include <cmath>

// Collects lines of one pen colour in FLines and draws them together in Flush, which runs before a
// colour change, a fill, text and destruction, so things land in the order they were called.
// Horizontal and vertical lines are written straight into the pixels when the constructor found a
// suitable QImage; the rest goes through QPainter.
TQPainterCanvas::TQPainterCanvas(QPainter& painter) : FPainter(painter), FPen(Qt::black), FFont(Qt::black) {
    FPainter.setRenderHint(QPainter::Antialiasing, false);
    FLines.reserve(4096);
    auto* image = dynamic_cast<QImage*>(painter.device());
    const QTransform& t = painter.transform();
    // A whole-pixel shift (a part of a larger picture) keeps the lines on the pixels they would cover.
    const bool shiftOnly =
        t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) && t.dy() == std::floor(t.dy());
    if (image && shiftOnly && !painter.hasClipping() &&
        (image->format() == QImage::Format_RGB32 || image->format() == QImage::Format_ARGB32 ||
         image->format() == QImage::Format_ARGB32_Premultiplied)) {
        // Image and shift are taken once, here: the painter's transformation and clipping must
        // stay as they are while the canvas lives, or direct lines part from painted ones.
        FImage = image;
        FShift = QPoint(static_cast<int>(t.dx()), static_cast<int>(t.dy()));
    }
}

TQPainterCanvas::~TQPainterCanvas() {
    Flush();
}

void TQPainterCanvas::Flush() {
    if (FLines.empty()) return;
    QPen pen(FPen);
    pen.setWidth(0); // cosmetic: one device pixel whatever the transformation
    pen.setCapStyle(Qt::SquareCap);
    FPainter.setPen(pen);
    if (FImage) {
        const uint32_t pixel = FPen.rgba();
        for (const QLine& l : FLines) {
            if (l.x1() == l.x2() || l.y1() == l.y2())
                DirectLine(l, pixel);
            else
                FPainter.drawLine(l);
        }
    } else {
        FPainter.drawLines(FLines.data(), static_cast<int>(FLines.size()));
    }
    // Clearing keeps the vector's capacity, so later batches need no new allocation until they
    // outgrow it.
    FLines.clear();
}

void TQPainterCanvas::DirectLine(const QLine& line, uint32_t pixel) {
    const QLine l = line.translated(FShift);
    const int w = FImage->width();
    const int h = FImage->height();
    auto* bits = reinterpret_cast<uint32_t*>(FImage->bits());
    // Row length in pixels, not bytes, since bits is indexed by 32-bit pixels.
    const qsizetype stride = FImage->bytesPerLine() / 4;
    if (l.y1() == l.y2()) {
        const int y = l.y1();
        if (y < 0 || y >= h) return;
        // Both ends count. At width 100 a line from 120 to -5 gives a = 0 and b = 99, so 100
        // pixels; one from 120 to 130 gives a = 120 and b = 99 and is dropped.
        const int a = std::max(std::min(l.x1(), l.x2()), 0);
        const int b = std::min(std::max(l.x1(), l.x2()), w - 1);
        if (a > b) return;
        std::fill_n(bits + y * stride + a, b - a + 1, pixel);
    } else {
        const int x = l.x1();
        if (x < 0 || x >= w) return;
        const int a = std::max(std::min(l.y1(), l.y2()), 0);
        const int b = std::min(std::max(l.y1(), l.y2()), h - 1);
        for (int y = a; y <= b; ++y)
            bits[y * stride + x] = pixel;
    }
}

void TQPainterCanvas::SetPenColor(uint32_t color) {
    const QColor c = ToQColor(color);
    // An unchanged colour keeps the batch growing.
    if (c == FPen) return;
    Flush();
    FPen = c;
}

void TQPainterCanvas::SetFontColor(uint32_t color) {
    FFont = ToQColor(color);
}

void TQPainterCanvas::FillRect(int x, int y, int width, int height, uint32_t color) {
    Flush();
    if (width <= 0 || height <= 0) return;
    FPainter.fillRect(QRect(x, y, width, height), ToQColor(color));
}

void TQPainterCanvas::Line(int x1, int y1, int x2, int y2) {
    FLines.emplace_back(x1, y1, x2, y2);
}

void TQPainterCanvas::Polyline(std::span<const TCanvasPoint> points) {
    for (std::size_t i = 1; i < points.size(); ++i)
        FLines.emplace_back(points[i - 1].X, points[i - 1].Y, points[i].X, points[i].Y);
}

void TQPainterCanvas::TextOut(int x, int y, const std::string& text) {
    Flush();
    FPainter.setPen(FFont);
    // y is the text's top but drawText wants the baseline: y = 10 with an ascent of 12 draws at
    // 22.
    const QFontMetrics fm(FPainter.font());
    FPainter.drawText(x, y + fm.ascent(), QString::fromLatin1(text.c_str()));
}

TTextSize TQPainterCanvas::TextExtent(const std::string& text) {
    const QFontMetrics fm(FPainter.font());
    return {fm.horizontalAdvance(QString::fromLatin1(text.c_str())), fm.height()};
}

int TQPainterCanvas::FontHeight() {
    return QFontMetrics(FPainter.font()).height();
}
