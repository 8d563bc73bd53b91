// TStatusBar: panel geometry, bevels, the owner's drawing of each panel and the progress bar.
#include "TStatusBar.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionProgressBar>

TStatusBar::TStatusBar(QWidget* parent) : QStatusBar(parent) {
    setObjectName("StatusBar1");
    setSizeGripEnabled(false);
    FTexts = {"HW Not Detected", "Trig.:", "L:", "R:", "dT:", ""};
}

QSize TStatusBar::sizeHint() const {
    return {QStatusBar::sizeHint().width(), fontMetrics().height() + 8};
}

void TStatusBar::SetText(int panel, const QString& text) {
    if (panel < 0 || panel >= PanelCount || FTexts[static_cast<std::size_t>(panel)] == text) return;
    FTexts[static_cast<std::size_t>(panel)] = text;
    update(PanelRect(panel));
}

QString TStatusBar::Text(int panel) const {
    return panel >= 0 && panel < PanelCount ? FTexts[static_cast<std::size_t>(panel)] : QString();
}

QRect TStatusBar::PanelRect(int panel) const {
    int x = 0;
    for (int i = 0; i < panel; ++i)
        x += FWidths[static_cast<std::size_t>(i)];
    const int w =
        panel == PanelCount - 1 ? std::max(FWidths.back(), width() - x) : FWidths[std::size_t(panel)];
    return {x, 0, w, height()};
}

void TStatusBar::FitPanels(const std::array<QStringList, PanelCount>& widest) {
    // The text stands 2 pixels into the inner rectangle, which lies inside a bevel and a gap on each side.
    constexpr int Frame = 7;
    constexpr int Spare = 4;
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics plain(font()), boldMetrics(bold);
    for (std::size_t i = 0; i < widest.size(); ++i) {
        if (widest[i].isEmpty()) continue;
        // The user cursors' panels are bold while their cursor is the active one.
        const QFontMetrics& metrics = i == 2 || i == 3 ? boldMetrics : plain;
        int w = 0;
        for (const QString& text : widest[i])
            w = std::max(w, metrics.horizontalAdvance(text));
        FWidths[i] = std::max(Widths[i], w + Frame + Spare);
    }
    update();
}

void TStatusBar::SetProgress(qint64 done, qint64 total) {
    const int percent = total > 0 ? static_cast<int>(std::clamp<qint64>(done * 100 / total, 0, 100)) : -1;
    if (percent == FProgressPercent) return;
    FProgressPercent = percent;
    update(PanelRect(PanelCount - 1));
}

void TStatusBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    for (int i = 0; i < PanelCount; ++i) {
        const QRect outer = PanelRect(i).adjusted(1, 1, -2, -2);
        const QRect inner = outer.adjusted(1, 1, -1, -1);
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(outer.topLeft(), outer.topRight());
        p.drawLine(outer.topLeft(), outer.bottomLeft());
        p.setPen(palette().color(QPalette::Light));
        p.drawLine(outer.bottomLeft(), outer.bottomRight());
        p.drawLine(outer.topRight(), outer.bottomRight());
        p.save();
        p.setClipRect(inner);
        if (i == PanelCount - 1 && FProgressPercent >= 0) {
            QStyleOptionProgressBar bar;
            bar.initFrom(this);
            bar.rect = inner;
            bar.minimum = 0;
            bar.maximum = 100;
            bar.progress = FProgressPercent;
            bar.textVisible = true;
            bar.text = QString("%1%").arg(FProgressPercent);
            bar.state |= QStyle::State_Horizontal;
            style()->drawControl(QStyle::CE_ProgressBar, &bar, &p, this);
        } else if (OnDrawPanel) {
            OnDrawPanel(p, i, inner);
        } else {
            p.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, FTexts[static_cast<std::size_t>(i)]);
        }
        p.restore();
    }
}
