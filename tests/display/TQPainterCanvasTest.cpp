// TQPainterCanvas: the lines it puts straight into an image's pixels are the ones QPainter would draw.
#include "display/windows/TQPainterCanvas.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {
// Lines of the renderer's kinds: both directions, end points either way round, one pixel long, partly and
// wholly off the image, and a slanted one that the painter draws in either case.
void DrawLines(TQPainterCanvas& canvas) {
    canvas.SetPenColor(0x33B955);
    canvas.Line(0, 0, 20, 0);
    canvas.Line(20, 5, 2, 5);
    canvas.Line(4, 1, 4, 12);
    canvas.Line(9, 12, 9, 2);
    canvas.Line(6, 6, 6, 6);
    canvas.SetPenColor(0x0000FF);
    canvas.Line(-15, 8, 40, 8);
    canvas.Line(11, -9, 11, 30);
    canvas.Line(-5, 3, -1, 3);
    canvas.Line(3, 14, 12, 20);
    canvas.Polyline(std::vector<TCanvasPoint>{{1, 10}, {8, 10}, {8, 15}, {14, 15}});
    canvas.Flush();
}

QImage Drawn(QPoint shift, bool clipped) {
    QImage image(24, 18, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.translate(shift);
    // A clip that covers everything changes no pixel but leaves the lines to the painter.
    if (clipped) p.setClipRect(QRect(-shift, image.size()));
    {
        TQPainterCanvas canvas(p);
        DrawLines(canvas);
    }
    p.end();
    return image;
}
} // namespace

TEST(QPainterCanvas, LinesDrawnDirectlyMatchThePaintersUnderAWholePixelShift) {
    for (const QPoint shift : {QPoint(0, 0), QPoint(7, 3), QPoint(-4, 2), QPoint(30, 0)}) {
        SCOPED_TRACE(testing::Message() << shift.x() << "," << shift.y());
        const QImage direct = Drawn(shift, false);
        const QImage painter = Drawn(shift, true);
        EXPECT_EQ(direct, painter);
    }
    // Not blank: the lines are there to compare.
    EXPECT_NE(Drawn(QPoint(7, 3), false), Drawn(QPoint(0, 0), false));
}
