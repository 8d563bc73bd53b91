// TQtMessages: QMessageBox with the kind's icon and one OK button, Yes and No, or Save, Discard and Cancel.
#include "TQtMessages.h"

#include <QApplication>
#include <QMessageBox>

namespace {
// Texts are 8-bit strings; Latin-1 keeps every byte a character.
QString ToQt(const std::string& s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}
} // namespace

void TQtMessages::Show(TMessageKind kind, const std::string& caption, const std::string& text) {
    const auto icon = kind == TMessageKind::Error     ? QMessageBox::Critical
                      : kind == TMessageKind::Warning ? QMessageBox::Warning
                                                      : QMessageBox::Information;
    QMessageBox box(icon, ToQt(caption), ToQt(text), QMessageBox::Ok, FParent);
    box.exec();
}

bool TQtMessages::Ask(const std::string& caption, const std::string& text) {
    QMessageBox box(QMessageBox::Question, ToQt(caption), ToQt(text), QMessageBox::Yes | QMessageBox::No,
                    FParent);
    return box.exec() == QMessageBox::Yes;
}

TSaveAnswer TQtMessages::AskSave(const std::string& caption, const std::string& text) {
    QMessageBox box(QMessageBox::Warning, ToQt(caption), ToQt(text),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, FParent);
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save:
        return TSaveAnswer::Save;
    case QMessageBox::Discard:
        return TSaveAnswer::Discard;
    default: // Cancel, Escape or the window's close button
        return TSaveAnswer::Cancel;
    }
}

void TQtMessages::Beep() {
    QApplication::beep();
}
