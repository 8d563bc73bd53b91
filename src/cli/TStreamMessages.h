// TStreamMessages: message boxes as lines on a text stream, for tools without a window.
#pragma once

#include "core/TMessages.h"

#include <iosfwd>

class TStreamMessages final : public TMessages {
public:
    explicit TStreamMessages(std::ostream& out, std::string prefix = "qubrix-cli: ")
        : FOut(out), FPrefix(std::move(prefix)) {}
    void Show(TMessageKind kind, const std::string& caption, const std::string& text) override;
    // Nobody can answer: every question is taken as No.
    bool Ask(const std::string& caption, const std::string& text) override;
    void Beep() override {}

private:
    std::ostream& FOut;
    std::string FPrefix;
};
