// TMessages: the modal message boxes and the beep, as logic classes see them.
#pragma once

#include <string>

enum class TMessageKind { Error, Warning, Information };
// The answers of the question before data that is in no file is replaced.
enum class TSaveAnswer { Save, Discard, Cancel };

class TMessages {
public:
    virtual ~TMessages() = default;
    // A modal box with one OK button.
    virtual void Show(TMessageKind kind, const std::string& caption, const std::string& text) = 0;
    // A modal question with Yes and No; true for Yes.
    virtual bool Ask(const std::string& caption, const std::string& text) = 0;
    // A modal question with Save, Discard and Cancel. Where nobody can answer it: Cancel, so nothing is
    // lost.
    virtual TSaveAnswer AskSave(const std::string& /*caption*/, const std::string& /*text*/) {
        return TSaveAnswer::Cancel;
    }
    virtual void Beep() = 0;

    void Error(const std::string& caption, const std::string& text) {
        Show(TMessageKind::Error, caption, text);
    }
    void Warning(const std::string& caption, const std::string& text) {
        Show(TMessageKind::Warning, caption, text);
    }
    void Information(const std::string& caption, const std::string& text) {
        Show(TMessageKind::Information, caption, text);
    }
};
