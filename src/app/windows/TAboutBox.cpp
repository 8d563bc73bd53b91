// TAboutBox: layout, the 70 ms picture animation while the box is active, and the web link.
#include "TAboutBox.h"

#include "core/QubrixVersion.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

// Builds the about box and runs its picture animation. The frames are drawn once, during
// construction, and afterwards only swapped in the image label. Window activation, seen in event,
// fills in the version line, restarts the animation at frame 0 and starts the timer; each timeout
// then shows the frame that FAnimation returns. Deactivating or hiding the box stops the timer, so
// no ticks arrive while it is in the background.
TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent), FFrames(DrawFrames()) {
    setObjectName("AboutBox");
    setWindowTitle("About");
    setModal(true);

    auto* panel = new QFrame(this);
    panel->setObjectName("Panel1");
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);

    FImage = new QLabel(panel);
    FImage->setObjectName("ProgramIcon");
    FImage->setFixedSize(64, 64);
    FImage->setScaledContents(true); // the 32 x 32 pictures are stretched to 64 x 64

    auto* product = new QLabel(QubrixTitle, panel);
    product->setObjectName("ProductName");
    QFont big = product->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    product->setFont(big);

    // A placeholder text; FormActivate replaces it each time the box becomes active.
    FVersion = new QLabel("Version <SW_VER> (<FW_VER>)", panel);
    FVersion->setObjectName("Version");

    auto* copyright =
        new QLabel(QString("Client of the %1 32-channel logic analyzer").arg(QubrixTitle), panel);
    copyright->setObjectName("Copyright");
    copyright->setWordWrap(true);

    auto* link = new QLabel(QString("<a href=\"%1\">The %2 project</a>").arg(WebPage, QubrixTitle), panel);
    link->setObjectName("lbLink");
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // With external links on, QLabel would open the page itself and not emit linkActivated, so
    // OpenUrl would be bypassed.
    link->setOpenExternalLinks(false);
    OpenUrl = [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); };
    connect(link, &QLabel::linkActivated, this, [this](const QString& url) {
        // OpenUrl is looked up at the click, so a function assigned after construction takes
        // effect; calling an empty one would throw.
        if (OpenUrl) OpenUrl(url);
    });

    auto* comments =
        new QLabel("This program is free software under the GNU General Public License; it comes "
                   "with ABSOLUTELY NO WARRANTY. See Help > License.",
                   panel);
    comments->setObjectName("Comments");
    comments->setWordWrap(true);

    auto* texts = new QVBoxLayout;
    texts->addWidget(product);
    texts->addWidget(FVersion);
    texts->addWidget(copyright);
    texts->addWidget(link);
    texts->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(FImage, 0, Qt::AlignTop);
    top->addSpacing(8);
    top->addLayout(texts, 1);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->addLayout(top);
    panelLayout->addWidget(comments);

    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("OKButton");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    setFixedWidth(380);

    FTimer = new QTimer(this);
    FTimer->setObjectName("Timer1");
    FTimer->setInterval(TAboutAnimation::IntervalMs);
    connect(FTimer, &QTimer::timeout, this, &TAboutBox::TimerTick);
    // Gives the label a picture and FShown a valid index before the first activation. The timer
    // stays off until then.
    ShowFrame(0);
}

std::array<QPixmap, TAboutAnimation::Frames> TAboutBox::DrawFrames() {
    // A square wave running through the picture under a trigger cursor; one step of 2 pixels per frame.
    std::array<QPixmap, TAboutAnimation::Frames> frames;
    for (int f = 0; f < TAboutAnimation::Frames; ++f) {
        QPixmap pm(32, 32);
        // A new pixmap has undefined contents; the fill also keeps the corners outside the rounded
        // square transparent.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRoundedRect(QRectF(0, 0, 32, 32), 4, 4);
        p.setPen(QPen(QColor(0x55, 0xB9, 0x33), 1.5));
        for (int row = 0; row < 2; ++row) {
            // Length of one level in pixels, so a full cycle is 32 pixels in the upper row and 16
            // in the lower. Sixteen frames of 2 pixels shift the waves by 32, a whole number of
            // cycles in both rows, so the last frame leads back to the first without a jump.
            const int period = row == 0 ? 16 : 8;
            const qreal hi = row == 0 ? 5 : 19, lo = row == 0 ? 13 : 27;
            QPolygonF wave;
            // Starts left of the picture and runs past its right edge, so the wave has no visible
            // ends. In the lower row at frame 5 the start is -16 - 10 = -26.
            for (int x = -period * 2 - (2 * f) % (2 * period); x < 34; x += period) {
                // x + 2 * f is an exact multiple of period, so the division is exact for negative
                // values too. At frame 5 in the lower row, x = -26 gives -16 / 8 = -2, high, and x
                // = -18 gives -1, low.
                const bool high = ((x + 2 * f) / period) % 2 == 0;
                wave << QPointF(x, high ? hi : lo) << QPointF(x + period, high ? hi : lo);
                // Adds the vertical edge to the level of the next half cycle.
                wave << QPointF(x + period, high ? lo : hi);
            }
            p.drawPolyline(wave);
        }
        p.setPen(QPen(QColor(255, 0, 0), 1));
        p.drawLine(QPointF(20.5, 2), QPointF(20.5, 30));
        // Painting must end before the pixmap is copied into the array.
        p.end();
        frames[static_cast<std::size_t>(f)] = pm;
    }
    return frames;
}

bool TAboutBox::Animating() const {
    return FTimer->isActive();
}

// The index is not checked: frame must lie between 0 and Frames - 1.
void TAboutBox::ShowFrame(int frame) {
    FShown = frame;
    FImage->setPixmap(FFrames[static_cast<std::size_t>(frame)]);
}

void TAboutBox::FormActivate() {
    FVersion->setText(QString("Version %1 (FW1.7, 2.2)").arg(QubrixVersion));
    // The counter and the picture go back together, so the next tick continues from the frame on
    // show.
    FAnimation.Restart();
    ShowFrame(0);
    FTimer->start();
}

void TAboutBox::FormDeactivate() {
    FTimer->stop();
}

void TAboutBox::TimerTick() {
    ShowFrame(FAnimation.Tick());
}

bool TAboutBox::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) FormActivate();
    // Hide is handled as well, so closing the box stops the timer whether or not a deactivation
    // comes first.
    if (e->type() == QEvent::WindowDeactivate || e->type() == QEvent::Hide) FormDeactivate();
    // The event is passed on in every case, so the dialog's own handling still takes place.
    return QDialog::event(e);
}
