// TCursor: paints the marker and passes its mouse events to the view model in area coordinates.
#include "TCursor.h"
#include "uQtColor.h"

#include "TQPainterCanvas.h"
#include "TViewModel.h"
#include "uMouseButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

TCursor::TCursor(TViewModel& model, TCursorId id, QWidget* parent) : QWidget(parent), FModel(model), FId(id) {
    setObjectName(QString("Cursor%1").arg(TCursorSet::Index(id)));
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setCursor(TCursorSet::IsUserCursor(id) ? Qt::SizeHorCursor : Qt::ArrowCursor);
    // The cross lies under the pointer and hides on a press: the press goes to the picture below, which
    // keeps the mouse until the release.
    if (id == TCursorId::CrossVertical || id == TCursorId::CrossHorizontal)
        setAttribute(Qt::WA_TransparentForMouseEvents);
}

int TCursor::Margin() const {
    return TCursorSet::IsUserCursor(FId) ? GrabMargin : 0;
}

void TCursor::Sync() {
    const auto& c = FModel.Cursors()[FId];
    const int m = Margin();
    setGeometry(c.Left - m, c.Top, std::max(c.Width, 1) + 2 * m, std::max(c.Height, 1));
    setVisible(c.Visible);
    update();
}

void TCursor::paintEvent(QPaintEvent*) {
    const auto& c = FModel.Cursors()[FId];
    QPainter p(this);
    p.setPen(ToQColor(c.Color));
    if (c.Horizontal) {
        const int y = (height() + 1) / 2 - 1;
        p.drawLine(0, y, width() - 1, y);
    } else {
        const int x = Margin() + (width() - 2 * Margin() + 1) / 2 - 1;
        p.drawLine(x, 0, x, height() - 1);
        if (FId == FModel.Cursors().Active()) p.drawLine(x + 1, 0, x + 1, height() - 1);
    }
}

void TCursor::mousePressEvent(QMouseEvent* event) {
    const QPoint pt = event->position().toPoint() + pos();
    FModel.Input().CursorMousePress(FId, ToMouseButton(event->button()), pt.x(), pt.y());
}

void TCursor::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pt = event->position().toPoint() + pos();
    FModel.Input().CursorMouseMove(FId, pt.x(), pt.y());
}

void TCursor::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pt = event->position().toPoint() + pos();
    FModel.Input().CursorMouseRelease(FId, pt.x(), pt.y());
}
