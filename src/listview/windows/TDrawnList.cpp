// TDrawnList: painting the rows, the list's own selection keys and the mouse.
#include "TDrawnList.h"

#include <QFont>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

// Draws text rows of one fixed height and turns keys, clicks and the wheel into callbacks for the
// owner. A key goes to OnKey first and moves the selection only when that declines it. Selections
// by the user pass through UserSelect, which reports them by OnSelect, while SetSelected changes
// the row silently, so an owner can copy its own state in without getting an echo. Texts come
// before a selection, because a row is accepted only if it has a text.
TDrawnList::TDrawnList(int rowHeight, bool selectable, QWidget* parent)
    : QWidget(parent), FRowHeight(rowHeight), FSelectable(selectable) {
    QFont font(QStringLiteral("Courier"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(13);
    setFont(font);
    setFocusPolicy(selectable ? Qt::StrongFocus : Qt::NoFocus);
    setAutoFillBackground(false);
    // Qt no longer clears the background with this attribute, so paintEvent must fill the whole
    // widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TDrawnList::SetTexts(const std::vector<std::string>& texts) {
    FTexts = texts;
    // The selection is a row number, not a text: it stays on the same row when the texts change
    // and is dropped only past the new end.
    if (FSelected >= static_cast<int>(FTexts.size())) FSelected = -1;
    update();
}

void TDrawnList::SetSelected(int row) {
    const int r = FSelectable && row >= 0 && row < static_cast<int>(FTexts.size()) ? row : -1;
    if (r == FSelected) return;
    FSelected = r;
    update();
}

int TDrawnList::RowAt(int y) const {
    // Tested before dividing: integer division rounds toward zero, so y = -5 would otherwise land
    // on row 0.
    if (y < 0) return -1;
    const int row = y / FRowHeight;
    return row < static_cast<int>(FTexts.size()) ? row : -1;
}

void TDrawnList::UserSelect(int row) {
    if (!FSelectable || row < 0 || row >= static_cast<int>(FTexts.size())) return;
    SetSelected(row);
    // Reported even when the row was already selected, since SetSelected returns early without
    // telling its caller.
    if (OnSelect) OnSelect(FSelected);
}

void TDrawnList::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette& pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Base));
    p.setFont(font());
    const int ascent = p.fontMetrics().ascent();
    // The extra row covers a partly visible last one: height 100 with rows of 13 gives 7 + 1 = 8,
    // the eighth starting at pixel 91.
    const int rows = std::min<int>(static_cast<int>(FTexts.size()), height() / FRowHeight + 1);
    for (int i = 0; i < rows; ++i) {
        QColor text = pal.color(QPalette::Text);
        QColor back = pal.color(QPalette::Base);
        if (RowColors) RowColors(i, text, back);
        const QRect r(0, i * FRowHeight, width(), FRowHeight);
        if (back != pal.color(QPalette::Base)) p.fillRect(r, back);
        p.setPen(text);
        // Drawn from the top left corner of the row; 8-bit texts.
        p.drawText(QPoint(1, r.top() + ascent), QString::fromLatin1(FTexts[static_cast<std::size_t>(i)]));
    }
}

void TDrawnList::keyPressEvent(QKeyEvent* event) {
    if (OnKey && OnKey(event)) {
        event->accept();
        return;
    }
    const int n = static_cast<int>(FTexts.size());
    // One row less than fit, so a row of the old page stays in view: height 100 with rows of 13
    // moves by 6. A very low list still moves by 1.
    const int page = std::max(height() / FRowHeight - 1, 1);
    int row = FSelected;
    switch (event->key()) {
    case Qt::Key_Up:
        row = row < 0 ? 0 : row - 1;
        break;
    case Qt::Key_Down:
        row = row < 0 ? 0 : row + 1;
        break;
    case Qt::Key_Home:
        row = 0;
        break;
    case Qt::Key_End:
        row = n - 1;
        break;
    case Qt::Key_PageUp:
        row = row < 0 ? 0 : row - page;
        break;
    case Qt::Key_PageDown:
        row = row < 0 ? 0 : row + page;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Steps past either end stop at the first or last row. An empty list is left out because clamp
    // needs an upper bound not below 0.
    if (n > 0) UserSelect(std::clamp(row, 0, n - 1));
    event->accept();
}

void TDrawnList::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) UserSelect(RowAt(event->position().toPoint().y()));
    QWidget::mousePressEvent(event);
}

void TDrawnList::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // The row is selected first, so the double-click handler, which gets no row, can act on the
    // selection.
    UserSelect(RowAt(event->position().toPoint().y()));
    if (OnDoubleClick) OnDoubleClick();
}

void TDrawnList::wheelEvent(QWheelEvent* event) {
    if (OnWheel) OnWheel(event->angleDelta().y());
    event->accept();
}

void TDrawnList::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (OnResized) OnResized();
}
