// TStreamMessages: one line per box, line breaks of the text flattened.
#include "TStreamMessages.h"

#include <ostream>

namespace {
// The text comes in by value, so the caller's string stays as it was. Each line break character
// becomes one space: "a\r\nb" turns into "a", two spaces and "b".
std::string OneLine(std::string text) {
    for (auto& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}
} // namespace

void TStreamMessages::Show(TMessageKind kind, const std::string& caption, const std::string& text) {
    const char* what = kind == TMessageKind::Error     ? "error: "
                       : kind == TMessageKind::Warning ? "warning: "
                                                       : "";
    FOut << FPrefix << what << (caption.empty() ? "" : caption + ": ") << OneLine(text) << "\n";
}

bool TStreamMessages::Ask(const std::string& caption, const std::string& text) {
    // Going through Show gives the question the same prefix and flattening as a message.
    Show(TMessageKind::Information, caption, text + " (answered No)");
    return false;
}
