// TLogDisplay: off-screen rendering through TQPainterCanvas and the mouse of the waveform area.
#include "TLogDisplay.h"

#include "TWavePicture.h"
#include "display/TViewModel.h"
#include "uMouseButton.h"

#include <QMouseEvent>
#include <QPainter>

TLogDisplay::TLogDisplay(TViewModel& model, QWidget* parent) : QWidget(parent), FModel(model) {
    setObjectName("LogDisplay");
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TLogDisplay::RenderPicture() {
    if (FPicture.size() != size()) FPicture = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    {
        QPainter painter(&FPicture);
        TWavePicture::PaintDisplay(painter, FModel, font(), size());
    }
    update();
}

void TLogDisplay::paintEvent(QPaintEvent* event) {
    if (FPicture.size() != size()) RenderPicture();
    QPainter p(this);
    p.drawImage(event->rect(), FPicture, event->rect());
}

void TLogDisplay::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pt = event->position().toPoint();
    FModel.Input().CursorMouseMove(TCursorId::CrossVertical, pt.x(), pt.y());
    // The pulse under the pointer is drawn into the picture, so it is drawn again as the pointer moves.
    if (FModel.Renderer().MeasureAtPointer) RenderPicture();
}

// The cross cursor lies under the pointer, so a click on the picture is a click on it.
void TLogDisplay::mousePressEvent(QMouseEvent* event) {
    const QPoint pt = event->position().toPoint();
    FPressAt = event->button() == Qt::LeftButton ? pt : QPoint(-1, -1);
    FLastPress = pt;
    FModel.Input().CursorMousePress(TCursorId::CrossVertical, ToMouseButton(event->button()), pt.x(), pt.y());
}

void TLogDisplay::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pt = event->position().toPoint();
    FModel.Input().CursorMouseRelease(TCursorId::CrossVertical, pt.x(), pt.y());
    // A click, not the end of a drag of the waveforms, picks the decoder item under it.
    if (event->button() != Qt::LeftButton || FPressAt.x() < 0 || (pt - FPressAt).manhattanLength() > 2)
        return;
    FPressAt = {-1, -1};
    const TLogRenderer& r = FModel.Renderer();
    const int row = r.DecoderRowAt(pt.y());
    const int item = r.DecoderItemAt(row, pt.x(), pt.y(), width());
    if (item >= 0) emit DecoderItemClicked(row, item);
}
