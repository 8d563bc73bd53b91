// TToolPictures: drawn tool bar pictures (open, save, print, zoom, cursors, timebase, start and stop).
#include "TToolPictures.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <array>

namespace {
// Supplies the tool bar's icons by index, either from the desktop's icon theme or painted here.
// Picture asks ThemeName for a name, takes the theme's icon if there is one and otherwise calls
// Drawn, which paints on a transparent pixmap through Draw; the small helpers paint shapes that
// several indexes share. Finished icons stay in a static array until the application object goes.
constexpr int Size = 32; // drawn at 32 x 32, scaled down by the tool bar

const QColor CursorBlue(0, 0, 255), TriggerRed(220, 0, 0), Trace(40, 160, 60), Ink(40, 40, 40);

// With both flags false the lens stays empty. The horizontal bar belongs to both signs, so plus
// alone gives a complete plus sign.
void Magnifier(QPainter& p, bool plus, bool minus) {
    p.setPen(QPen(Ink, 3));
    p.setBrush(QColor(220, 235, 255));
    p.drawEllipse(QRectF(4, 4, 18, 18));
    p.setPen(QPen(Ink, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(20, 20), QPointF(28, 28));
    p.setPen(QPen(Ink, 2.5));
    if (plus || minus) p.drawLine(QPointF(8, 13), QPointF(18, 13));
    if (plus) p.drawLine(QPointF(13, 8), QPointF(13, 18));
}

// The trace is painted first so that the cursor's line lies over it.
void CursorLine(QPainter& p, const QColor& colour, const QString& label) {
    p.setPen(QPen(Trace, 2));
    p.drawPolyline(QPolygonF(
        {QPointF(2, 26), QPointF(9, 26), QPointF(9, 14), QPointF(22, 14), QPointF(22, 26), QPointF(30, 26)}));
    p.setPen(QPen(colour, 3));
    p.drawLine(QPointF(16, 2), QPointF(16, 30));
    QFont f = p.font();
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(QRectF(18, 0, 14, 13), Qt::AlignLeft | Qt::AlignTop, label);
}

// y is the middle of the shaft, and the head reaches 8 above and below it. A right arrow at y 22
// runs from x 6 to its tip at 26, with the head starting at 26 - 8 = 18; dir mirrors this for a
// left arrow, whose head starts at 6 + 8 = 14.
void Arrow(QPainter& p, bool right, qreal y, const QColor& colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    const qreal x0 = right ? 6 : 26, x1 = right ? 26 : 6;
    const qreal dir = right ? 1 : -1;
    QPainterPath path;
    path.moveTo(x0, y - 3);
    path.lineTo(x1 - dir * 8, y - 3);
    path.lineTo(x1 - dir * 8, y - 8);
    path.lineTo(x1, y);
    path.lineTo(x1 - dir * 8, y + 8);
    path.lineTo(x1 - dir * 8, y + 3);
    path.lineTo(x0, y + 3);
    path.closeSubpath();
    p.drawPath(path);
}

// period must be above 0, or the loop does not end. A period of 9 puts edges at x 2, 11, 20 and
// 29, a period of 4 at 2, 6, 10 and so on up to 30.
void Pulses(QPainter& p, int period) {
    p.setPen(QPen(Trace, 2));
    QPolygonF wave;
    bool high = false;
    for (int x = 2; x <= 30; x += period) {
        // The vertical edge comes first, from the old level to the new one; high is flipped before
        // the level line is added, so that line continues at the height where the edge ended.
        wave << QPointF(x, high ? 4 : 12) << QPointF(x, high ? 12 : 4);
        high = !high;
        // The last level is cut at 30 to stay inside the picture: from 29 with period 9 it ends at
        // 30, not 38.
        wave << QPointF(std::min(x + period, 30), high ? 4 : 12);
    }
    p.drawPolyline(wave);
}

// The cases leave their pen and brush set in the painter. Drawn makes a new painter for each
// picture, so nothing carries over to the next one. Indexes 6, 7 and 16 to 18 have no case and get
// the plain trace.
void Draw(QPainter& p, int index) {
    switch (index) {
    case 0: // open: a folder
        p.setPen(QPen(QColor(150, 110, 20), 2));
        p.setBrush(QColor(240, 200, 80));
        p.drawPolygon(QPolygonF({QPointF(3, 8), QPointF(12, 8), QPointF(15, 11), QPointF(28, 11),
                                 QPointF(28, 27), QPointF(3, 27)}));
        p.setBrush(QColor(255, 225, 120));
        p.drawPolygon(QPolygonF({QPointF(6, 15), QPointF(31, 15), QPointF(28, 27), QPointF(3, 27)}));
        break;
    case 1: // save: a disk
        p.setPen(QPen(Ink, 2));
        p.setBrush(QColor(60, 90, 170));
        p.drawRect(QRectF(4, 4, 24, 24));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 4, 14, 9));
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(8, 18, 16, 10));
        break;
    case 2: // print: a printer with a page
        p.setPen(QPen(Ink, 2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 3, 14, 10));
        p.setBrush(QColor(170, 170, 170));
        p.drawRoundedRect(QRectF(3, 12, 26, 12), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 20, 14, 9));
        p.setPen(QPen(Trace, 2));
        p.drawLine(QPointF(11, 24), QPointF(21, 24));
        break;
    case 3:
        Magnifier(p, false, true);
        break;
    case 4:
        Magnifier(p, false, false);
        break;
    case 5:
        Magnifier(p, true, false);
        break;
    case 8:
        CursorLine(p, CursorBlue, "1");
        break;
    case 9:
        CursorLine(p, CursorBlue, "2");
        break;
    case 10:
        CursorLine(p, TriggerRed, "T");
        break;
    case 11: // increase time: longer periods
        Pulses(p, 9);
        Arrow(p, true, 22, Ink);
        break;
    case 12: // decrease time: shorter periods
        Pulses(p, 4);
        Arrow(p, false, 22, Ink);
        break;
    case 13: // view between cursors
        p.setPen(QPen(CursorBlue, 3));
        p.drawLine(QPointF(4, 3), QPointF(4, 29));
        p.drawLine(QPointF(28, 3), QPointF(28, 29));
        p.setPen(QPen(Ink, 2));
        p.drawLine(QPointF(8, 16), QPointF(24, 16));
        p.drawPolyline(QPolygonF({QPointF(12, 11), QPointF(7, 16), QPointF(12, 21)}));
        p.drawPolyline(QPolygonF({QPointF(20, 11), QPointF(25, 16), QPointF(20, 21)}));
        break;
    case 14: // start
        p.setPen(QPen(QColor(20, 110, 30), 2));
        p.setBrush(QColor(40, 190, 60));
        p.drawPolygon(QPolygonF({QPointF(8, 4), QPointF(27, 16), QPointF(8, 28)}));
        break;
    case 15: // stop
        p.setPen(QPen(QColor(130, 0, 0), 2));
        p.setBrush(QColor(220, 30, 30));
        p.drawRoundedRect(QRectF(6, 6, 20, 20), 3, 3);
        break;
    case 19:   // cursor to the previous change
    case 20: { // cursor to the next change
        // The trace's edge and the cursor's line share one x, 24 for the next change and 8 for the
        // previous, so the cursor stands on the edge the arrow points to.
        const bool next = index == 20;
        p.setPen(QPen(Trace, 2));
        p.drawPolyline(QPolygonF(
            {QPointF(2, 28), QPointF(next ? 24 : 8, 28), QPointF(next ? 24 : 8, 20), QPointF(30, 20)}));
        p.setPen(QPen(CursorBlue, 2));
        p.drawLine(QPointF(next ? 24 : 8, 2), QPointF(next ? 24 : 8, 17));
        Arrow(p, next, 9, Ink);
        break;
    }
    case 21: // repeat: start with a loop around it
        p.setPen(QPen(QColor(20, 110, 30), 2));
        p.setBrush(QColor(40, 190, 60));
        p.drawPolygon(QPolygonF({QPointF(11, 9), QPointF(23, 16), QPointF(11, 23)}));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Ink, 2));
        // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock. The
        // arc starts at 30 degrees and spans 300, which leaves a gap of 60 degrees on the right;
        // the arrowhead sits at its upper end.
        p.drawArc(QRectF(3, 3, 26, 26), 30 * 16, 300 * 16);
        p.drawPolyline(QPolygonF({QPointF(25, 2), QPointF(27, 8), QPointF(21, 9)}));
        break;
    case 22:   // the record before
    case 23: { // the record after
        const bool next = index == 23;
        p.setPen(QPen(Trace, 2));
        // The record's frame stands at the arrow's tail, so the tip points out of it: for the next
        // record the frame ends at x 18 and the tip is at 26.
        p.drawRect(QRectF(next ? 4 : 14, 6, 14, 20));
        Arrow(p, next, 16, Ink);
        break;
    }
    default: // a spare picture: a plain trace
        Pulses(p, 7);
        break;
    }
}
} // namespace

// An empty name sends Picture straight to the own drawing.
const char* TToolPictures::ThemeName(int index) {
    switch (index) {
    case 0:
        return "document-open";
    case 1:
        return "document-save";
    case 2:
        return "document-print";
    case 3:
        return "zoom-out";
    case 5:
        return "zoom-in";
    case 14:
        return "media-playback-start";
    case 15:
        return "media-playback-stop";
    case 21:
        return "media-playlist-repeat";
    case 22:
        return "go-previous";
    case 23:
        return "go-next";
    default:
        return "";
    }
}

QIcon TToolPictures::Drawn(int index) {
    if (index < 0 || index >= Count) return {};
    QPixmap pixmap(Size, Size);
    // A new pixmap has undefined contents, so it is cleared before anything is painted on it.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    Draw(p, index);
    // The painter has to let go of the pixmap before the icon takes it.
    p.end();
    return QIcon(pixmap);
}

QIcon TToolPictures::Picture(int index) {
    if (index < 0 || index >= Count) return {};
    // Each picture is made once and handed out again: the toolkit caches the pixmaps of every icon it
    // was given, so a new icon per state change would grow the cache with every capture.
    static std::array<QIcon, Count> made;
    // The clean-up routine sets this back, so a later application object in the same process gets
    // a routine of its own.
    static bool cleanupHooked = false;
    if (!cleanupHooked) {
        cleanupHooked = true;
        qAddPostRoutine([] { // the pixmaps go before the application does
            made.fill(QIcon());
            cleanupHooked = false;
        });
    }
    // The range check above keeps this index inside the array. The choice between theme and own
    // drawing is made at the first request for an index and then kept.
    QIcon& icon = made[static_cast<std::size_t>(index)];
    if (icon.isNull()) {
        const char* theme = ThemeName(index);
        icon = *theme && QIcon::hasThemeIcon(theme) ? QIcon::fromTheme(theme) : Drawn(index);
    }
    return icon;
}
