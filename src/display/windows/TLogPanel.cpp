// TLogPanel: child layout of the waveform area and the translation of Qt input for the view model.
#include "TLogPanel.h"

#include "TCursor.h"
#include "TLogDisplay.h"
#include "core/uINIfile.h"
#include "qtsupport/uQtColor.h"

#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QWheelEvent>

namespace {
// The information label's left edge in the panel.
constexpr int InfoLabelLeft = 2;

int ParentHeight(QWidget* parent) {
    return parent && parent->height() > 0 ? parent->height() : 100;
}

// The key codes the view model and its status text use.
int KeyCode(const QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Left:
        return ViewKey::Left;
    case Qt::Key_Right:
        return ViewKey::Right;
    case Qt::Key_Up:
        return ViewKey::Up;
    case Qt::Key_Down:
        return ViewKey::Down;
    case Qt::Key_Home:
        return ViewKey::Home;
    case Qt::Key_End:
        return ViewKey::End;
    case Qt::Key_Comma:
    case Qt::Key_Less:
        return ViewKey::Comma;
    case Qt::Key_Period:
    case Qt::Key_Greater:
        return ViewKey::Period;
    case Qt::Key_Exclam:
        return ViewKey::Key1;
    case Qt::Key_At:
    case Qt::Key_QuoteDbl:
        return ViewKey::Key2;
    default:
        break;
    }
    const int k = e->key();
    if ((k >= Qt::Key_0 && k <= Qt::Key_9) || (k >= Qt::Key_A && k <= Qt::Key_Z)) return k;
    // The desktop's own codes of the keys that have no table entry: a modifier pressed on its own must
    // not read as End or an arrow (Alt is 0x01000023).
    switch (k) {
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    default:
        break;
    }
    if (e->nativeVirtualKey() != 0) return static_cast<int>(e->nativeVirtualKey());
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return 112 + (k - Qt::Key_F1);
    // Other special keys count as no key the view acts on.
    return k < Qt::Key_Escape ? (k & 0xFFFF) : 0;
}
} // namespace

TLogPanel::TLogPanel(TRecord& record, QWidget* parent)
    : QWidget(parent), FModel(record, parent ? parent->width() : 100, ParentHeight(parent)) {
    setObjectName("LogPanel");
    setFocusPolicy(Qt::StrongFocus);
    FModel.SetHost(this);
    FModel.ReadSettings(Settings());
    FWheelScrolls = Settings().ReadBool("SETUP", "MOUSEWHEELSCROLLS", false);
    FDisplay = new TLogDisplay(FModel, this);
    const TViewport& view = FModel.Viewport();
    FDisplay->setGeometry(0, 0, view.PanelWidth(), view.DisplayHeight());
    for (const TCursorId id : {TCursorId::Trigger, TCursorId::CrossVertical, TCursorId::CrossHorizontal,
                               TCursorId::Cursor1, TCursorId::Cursor2}) {
        auto*& marker = FCursors[static_cast<std::size_t>(id)];
        marker = new TCursor(FModel, id, this);
        marker->Sync();
    }
    FInfoLabel = new QLabel("Position: 0.0%", this);
    FInfoLabel->setObjectName("InfoLabel");
    FInfoLabel->setAttribute(Qt::WA_TranslucentBackground);
    FInfoLabel->move(InfoLabelLeft, view.InfoLabelTop());
    FInfoLabel->adjustSize();
    resize(view.PanelWidth(), view.PanelHeight());

    FNoDevice =
        new QLabel("No analyzer found.\nChoose Setup > Hardware to set up its port, or choose the demo "
                   "device there\nto try the program without hardware.",
                   FDisplay);
    FNoDevice->setObjectName("lbNoDevice");
    FNoDevice->setAlignment(Qt::AlignCenter);
    FNoDevice->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette pal = FNoDevice->palette();
    pal.setColor(QPalette::WindowText, ToQColor(FModel.Renderer().ScaleColor));
    // On the picture's background, so the rows behind do not cross the text.
    pal.setColor(QPalette::Window, ToQColor(FModel.Renderer().BackgroundColor));
    FNoDevice->setPalette(pal);
    FNoDevice->setAutoFillBackground(true);
    FNoDevice->setMargin(6);
    FNoDevice->hide();
}

void TLogPanel::ShowNoDeviceHint(bool shown) {
    FNoDevice->setVisible(shown);
    PlaceNoDeviceHint();
}

void TLogPanel::PlaceNoDeviceHint() {
    if (FNoDevice->isHidden()) return;
    // In the middle of the picture, over the empty rows.
    const QSize want = FNoDevice->sizeHint();
    const int w = std::min(want.width(), std::max(FDisplay->width(), 1));
    const int h = std::min(want.height(), std::max(FDisplay->height(), 1));
    FNoDevice->setGeometry((FDisplay->width() - w) / 2, std::max((FDisplay->height() - h) / 3, 0), w, h);
}

TLogPanel::~TLogPanel() {
    FModel.SetHost(nullptr);
    FModel.WriteSettings(Settings());
}

void TLogPanel::AdjustSize() {
    QWidget* p = parentWidget();
    if (!p) return;
    FModel.AdjustSize(p->width(), p->height());
    const TViewport& view = FModel.Viewport();
    setGeometry(0, 0, view.PanelWidth(), std::max(view.PanelHeight(), 0));
    FDisplay->setGeometry(0, 0, view.PanelWidth(), std::max(view.DisplayHeight(), 0));
    FInfoLabel->move(InfoLabelLeft, view.InfoLabelTop());
    // The row pitch follows the height: the name and value grids read it right after this.
    if (FModel.Zoom() > 0) FDisplay->RenderPicture();
    // The mapping changed with the width: markers would otherwise stand at their old pixels.
    if (FModel.Zoom() > 0) FModel.RefreshCursors();
    for (auto* c : FCursors)
        c->Sync();
    PlaceNoDeviceHint();
}

void TLogPanel::RenderDisplay() {
    if (FDisplay) FDisplay->RenderPicture();
}

void TLogPanel::CursorChanged(int index) {
    if (auto* c = FCursors.at(static_cast<std::size_t>(index))) c->Sync();
}

void TLogPanel::SetInfoText(const std::string& text) {
    if (!FInfoLabel) return;
    FInfoLabel->setText(QString::fromLatin1(text.c_str()));
    FInfoLabel->adjustSize();
}

void TLogPanel::TakeFocus() {
    if (hasFocus()) return;
    if (window()) window()->activateWindow();
    setFocus(Qt::MouseFocusReason);
}

void TLogPanel::ShowDisplayPopup() {
    const QPoint at = QCursor::pos();
    const int row = FModel.Renderer().DecoderRowAt(FDisplay->LastPress().y());
    if (row >= 0)
        emit DecoderRowPopupRequested(row, at);
    else
        emit DisplayPopupRequested(at);
}

void TLogPanel::keyPressEvent(QKeyEvent* event) {
    const auto mods = event->modifiers();
    FModel.Input().KeyDown(KeyCode(event), mods.testFlag(Qt::ControlModifier),
                           mods.testFlag(Qt::AltModifier));
    event->accept();
}

void TLogPanel::wheelEvent(QWheelEvent* event) {
    FModel.Input().Wheel(event->angleDelta().y(), FWheelScrolls);
    event->accept();
}
