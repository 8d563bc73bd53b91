// TQtMessages: message boxes and the beep through Qt.
#pragma once

#include "core/TMessages.h"

// Shows modal message boxes over one parent widget, each call blocking until the user answers;
// without a parent they are top-level windows of their own.
class QWidget;

class TQtMessages final : public TMessages {
public:
    explicit TQtMessages(QWidget* parent = nullptr) : FParent(parent) {}
    void Show(TMessageKind kind, const std::string& caption, const std::string& text) override;
    bool Ask(const std::string& caption, const std::string& text) override;
    TSaveAnswer AskSave(const std::string& caption, const std::string& text) override;
    void Beep() override;

private:
    QWidget* FParent;
};
