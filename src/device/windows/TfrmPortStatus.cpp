// TfrmPortStatus: layout, timer and texts of the port values window.
#include "TfrmPortStatus.h"

#include "device/TAnalyzer.h"
#include "device/THWSetup.h"
#include "qtsupport/uQtText.h"

#include <QFont>
#include <QGridLayout>
#include <QHideEvent>
#include <QLabel>
#include <QShowEvent>
#include <QTimer>

// Shows the analyzer's input levels as one whole value above four byte columns, refreshed by a
// timer that runs only while the window counts as shown. The constructor builds the labels and
// leaves the timer stopped; showEvent reads once and starts it, hideEvent stops it. Each tick
// picks its texts by the analyzer's state and writes them by position into FValues, so the order
// in which the constructor fills that array must match the order of the texts.
TfrmPortStatus::TfrmPortStatus(TAnalyzer& analyzer, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), FAnalyzer(analyzer), FTimer(new QTimer(this)) {
    setObjectName("frmPortStatus");
    setWindowTitle("Port");
    FTimer->setObjectName("Timer1");
    FTimer->setInterval(Interval);
    connect(FTimer, &QTimer::timeout, this, &TfrmPortStatus::Timer1Timer);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Port status:", this), 0, 0);
    auto* whole = new QLabel("FFFFFFFF", this);
    whole->setObjectName("lbPortValue");
    QFont big = whole->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setFamily("Monospace");
    big.setStyleHint(QFont::TypeWriter);
    whole->setFont(big);
    grid->addWidget(whole, 0, 1, 1, 3);
    FValues[0] = whole;
    QFont mono = font();
    mono.setFamily("Monospace");
    mono.setStyleHint(QFont::TypeWriter);
    const char* heads[4] = {"D (7:0)", "D (15:8)", "D (23:16)", "D (31:24)"};
    // Most significant byte on the left, as the hexadecimal word reads.
    for (int b = 0; b < 4; ++b) {
        // Byte 0 lands in column 3 and byte 3 in column 0, while FValues keeps byte b at index b +
        // 1 because index 0 holds the whole word.
        const int column = 3 - b;
        auto* head = new QLabel(heads[b], this);
        head->setAlignment(Qt::AlignCenter);
        auto* value = new QLabel("00000000", this);
        value->setObjectName(QString("lbPortValue%1").arg(b));
        value->setFont(mono);
        value->setAlignment(Qt::AlignCenter);
        grid->addWidget(head, 1, column);
        grid->addWidget(value, 2, column);
        FValues[static_cast<std::size_t>(b + 1)] = value;
    }
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmPortStatus::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A spontaneous event comes from the window system, for instance on restoring a minimized
    // window; the callback and the timer then stay as they are.
    if (event->spontaneous()) return;
    if (FOnShownChanged) FOnShownChanged(true);
    // Reads at once, so the labels do not keep old texts until the first timeout.
    Timer1Timer();
    FTimer->start();
}

void TfrmPortStatus::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (event->spontaneous()) return;
    if (FOnShownChanged) FOnShownChanged(false);
    FTimer->stop();
}

void TfrmPortStatus::Timer1Timer() {
    std::array<std::string, 5> texts;
    if (FAnalyzer.State == NotDetected)
        texts = THWSetup::NotDetectedTexts();
    else if (FAnalyzer.State == Ready)
        texts = THWSetup::PortTexts(FAnalyzer.SAMode, FAnalyzer.ReadPortValues());
    else
        return; // a capture runs or is read back: the device is left alone
    for (std::size_t i = 0; i < texts.size(); ++i)
        FValues[i]->setText(ToQt(texts[i]));
}
