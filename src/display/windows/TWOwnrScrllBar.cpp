// TWOwnrScrllBar: painting and mouse plumbing around TScrollBarModel.
#include "TWOwnrScrllBar.h"
#include "qtsupport/uQtColor.h"

#include "TQPainterCanvas.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>

// Passes size, enabled state and mouse events to FModel and paints what it reports: button and
// thumb rectangles, pressed parts and mark pixels. FModel answers through two hooks, one emitting
// Change, the other bringing the widget's enabled state in line and scheduling a paint. A press
// may start FTimer, whose ticks go to FModel until the release.
TWOwnrScrllBar::TWOwnrScrllBar(QWidget* parent, TOSBKind kind) : QWidget(parent), FTimer(new QTimer(this)) {
    FModel.SetKind(kind);
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    FModel.ButtonSize = extent;
    if (kind == osbHorizontal)
        resize(100, extent);
    else
        resize(extent, 100);
    // Qt holds back the resize event of a widget not yet shown, so the model gets its first size
    // here.
    FModel.SetSize(width(), height());
    FModel.OnChange = [this] { emit Change(); };
    FModel.OnRepaint = [this] {
        // setEnabled leads to changeEvent, which hands the state back to the model; the comparison
        // stops this from going round again.
        if (isEnabled() != FModel.Enabled()) setEnabled(FModel.Enabled());
        update();
    };
    FTimer->setInterval(50);
    connect(FTimer, &QTimer::timeout, this, [this] { FModel.TimerTick(); });
}

void TWOwnrScrllBar::SetKind(TOSBKind kind) {
    FModel.SetKind(kind);
}

void TWOwnrScrllBar::SetButtonSize(int v) {
    FModel.ButtonSize = v;
    // ButtonSize is assigned directly, without a setter that could ask for the repaint.
    update();
}

void TWOwnrScrllBar::SetThumbRole(QPalette::ColorRole role) {
    FThumbRole = role;
    update();
}

void TWOwnrScrllBar::resizeEvent(QResizeEvent* event) {
    FModel.SetSize(width(), height());
    QWidget::resizeEvent(event);
}

void TWOwnrScrllBar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) FModel.SetEnabled(isEnabled());
    QWidget::changeEvent(event);
}

namespace {
QRect ToQRect(const TOSBRect& r) {
    // Right and Bottom lie one past the last pixel: Left 0 and Right 16 make a width of 16, whose
    // last column is 15.
    return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}
} // namespace

void TWOwnrScrllBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Window));
    const bool horizontal = FModel.Kind() == osbHorizontal;
    const QRect first = ToQRect(FModel.FirstButtonRect());
    const QRect second = ToQRect(FModel.SecondButtonRect());
    const QRect thumb = ToQRect(FModel.ThumbRect());
    auto drawButton = [&](const QRect& r, bool pressed, QStyle::PrimitiveElement arrow) {
        QStyleOption opt;
        opt.initFrom(this);
        opt.rect = r;
        if (!FModel.Enabled()) opt.state &= ~QStyle::State_Enabled;
        if (pressed)
            opt.state |= QStyle::State_Sunken;
        else
            opt.state |= QStyle::State_Raised;
        p.fillRect(r, pal.color(QPalette::Button));
        // Light upper and left edges with dark lower and right ones look raised; swapping the
        // colours makes the button look pressed.
        p.setPen(pressed ? pal.color(QPalette::Dark) : pal.color(QPalette::Light));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(pressed ? pal.color(QPalette::Light) : pal.color(QPalette::Dark));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        style()->drawPrimitive(arrow, &opt, &p, this);
    };
    // The model's part numbers swap with the direction: the left button is 1 and the right 2, but
    // the upper is 2 and the lower 1.
    drawButton(first, FModel.PartDrawnPressed(horizontal ? 1 : 2),
               horizontal ? QStyle::PE_IndicatorArrowLeft : QStyle::PE_IndicatorArrowUp);
    drawButton(second, FModel.PartDrawnPressed(horizontal ? 2 : 1),
               horizontal ? QStyle::PE_IndicatorArrowRight : QStyle::PE_IndicatorArrowDown);
    if (FModel.Enabled()) {
        p.fillRect(thumb, pal.color(FThumbRole));
        p.setPen(pal.color(QPalette::Light));
        p.drawLine(thumb.topLeft(), thumb.topRight());
        p.drawLine(thumb.topLeft(), thumb.bottomLeft());
        p.setPen(pal.color(QPalette::Shadow));
        p.drawLine(thumb.bottomLeft(), thumb.bottomRight());
        p.drawLine(thumb.topRight(), thumb.bottomRight());
    }
    for (int i = 0; i < TScrollBarModel::MarkCount; ++i) {
        const int px = FModel.MarkPixel(i);
        // A negative pixel means the mark is not drawn. Marks come after the thumb and so stay
        // visible on top of it.
        if (px < 0) continue;
        p.setPen(ToQColor(FModel.CursorColor(i)));
        // One pixel is left free at each end for the frame: at height 17 the mark runs from 1 to
        // 15.
        if (horizontal)
            p.drawLine(px, 1, px, height() - 2);
        else
            p.drawLine(1, px, width() - 2, px);
    }
    // The sunken frame around the whole bar.
    p.setPen(pal.color(QPalette::Dark));
    p.drawLine(0, 0, width() - 1, 0);
    p.drawLine(0, 0, 0, height() - 1);
    p.setPen(pal.color(QPalette::Light));
    p.drawLine(0, height() - 1, width() - 1, height() - 1);
    p.drawLine(width() - 1, 0, width() - 1, height() - 1);
}

void TWOwnrScrllBar::mousePressEvent(QMouseEvent* event) {
    const QPoint pt = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        if (FPopup) FPopup->popup(event->globalPosition().toPoint());
        // A right click never reaches the model's press logic, with or without a menu.
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    // The model's answer decides whether the press repeats; the timer then ticks every 50 ms.
    if (FModel.MousePress(pt.x(), pt.y())) FTimer->start();
}

void TWOwnrScrllBar::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pt = event->position().toPoint();
    FModel.MouseMove(pt.x(), pt.y());
}

void TWOwnrScrllBar::mouseReleaseEvent(QMouseEvent*) {
    // Stopping a timer that was never started, as after a right click, does nothing.
    FTimer->stop();
    FModel.MouseRelease();
}
