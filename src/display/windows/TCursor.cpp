// TCursor: paints the marker and passes its mouse events to the view model in area coordinates.
#include "TCursor.h"

#include "TWavePicture.h"
#include "display/TViewModel.h"
#include "uMouseButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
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
    QRect line(c.Left - m, c.Top, std::max(c.Width, 1) + 2 * m, std::max(c.Height, 1));
    QRect whole = line;
    const int number = TWavePicture::FlagNumber(FId);
    QRect flag;
    if (number > 0 && !c.Horizontal) {
        flag = TWavePicture::MarkerFlag(c, font(), number);
        whole = whole.united(flag);
    }
    setGeometry(whole);
    // Only the line with its grab margin and the flag take the mouse; the rest of the rectangle is the
    // waveforms'.
    if (flag.isValid()) {
        QRegion mask(line.translated(-whole.topLeft()));
        mask += flag.translated(-whole.topLeft());
        setMask(mask);
    }
    setVisible(c.Visible);
    update();
}

void TCursor::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The marker is drawn in the panel's coordinates, as a picture of the view draws it.
    p.translate(-pos());
    TWavePicture::PaintMarker(p, FModel.Cursors()[FId], FId == FModel.Cursors().Active(),
                              TWavePicture::FlagNumber(FId));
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
