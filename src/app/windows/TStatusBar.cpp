// TStatusBar: panel geometry, bevels, the owner's drawing of each panel and the progress bar.
#include "TStatusBar.h"

#include <QFontMetrics>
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
    // A longer text may move the panels after it.
    update();
}

QString TStatusBar::Text(int panel) const {
    return panel >= 0 && panel < PanelCount ? FTexts[static_cast<std::size_t>(panel)] : QString();
}

int TStatusBar::TextNeed(int panel) const {
    QFont f = font();
    // The user cursors' panels are bold while their cursor is the active one.
    f.setBold(panel == 2 || panel == 3);
    return QFontMetrics(f).horizontalAdvance(FTexts[static_cast<std::size_t>(panel)]) + Frame + Spare;
}

std::array<int, TStatusBar::PanelCount> TStatusBar::ShownWidths() const {
    std::array<int, PanelCount> w = FWidths;
    // A text never stands cut in its panel, whatever was fitted before it came.
    for (int i = 0; i < PanelCount - 1; ++i)
        w[std::size_t(i)] = std::max(w[std::size_t(i)], TextNeed(i));
    int excess = -width();
    for (const int x : w)
        excess += x;
    // Too wide for the window: the panels give up their room for longer texts than they show, the
    // device's first, then the device's text is elided; the numbers of the cursors' panels stay whole and
    // the progress panel keeps its width.
    const auto shrink = [&](int i, int least) {
        const int by = std::clamp(w[std::size_t(i)] - least, 0, std::max(excess, 0));
        w[std::size_t(i)] -= by;
        excess -= by;
    };
    shrink(0, TextNeed(0));
    for (int i = 4; i >= 1; --i)
        shrink(i, TextNeed(i));
    shrink(0, MinimumDevicePanel);
    return w;
}

QRect TStatusBar::PanelRect(int panel) const {
    const auto w = ShownWidths();
    int x = 0;
    for (int i = 0; i < panel; ++i)
        x += w[static_cast<std::size_t>(i)];
    const int last = PanelCount - 1;
    const int pw = panel == last ? std::max(w.back(), width() - x) : w[std::size_t(panel)];
    return {x, 0, pw, height()};
}

void TStatusBar::FitPanels(const std::array<QStringList, PanelCount>& widest) {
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
        } else if (i == 0 && OnDrawPanel && TextNeed(0) > PanelRect(0).width()) {
            // The device's state in a narrow window: its start, and an ellipsis.
            const QString whole = FTexts[0];
            FTexts[0] = fontMetrics().elidedText(whole, Qt::ElideRight, inner.width() - 2);
            OnDrawPanel(p, i, inner);
            FTexts[0] = whole;
        } else if (OnDrawPanel) {
            OnDrawPanel(p, i, inner);
        } else {
            p.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, FTexts[static_cast<std::size_t>(i)]);
        }
        p.restore();
    }
}
