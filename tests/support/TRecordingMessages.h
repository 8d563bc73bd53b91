// TRecordingMessages: collects message boxes and answers questions from a script.
#pragma once

#include "core/TMessages.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

class TRecordingMessages final : public TMessages {
public:
    struct TEntry {
        TMessageKind Kind;
        std::string Caption;
        std::string Text;
    };

    void Show(TMessageKind kind, const std::string& caption, const std::string& text) override {
        Shown.push_back({kind, caption, text});
        if (OnShow) OnShow();
    }
    bool Ask(const std::string& caption, const std::string& text) override {
        Questions.push_back({TMessageKind::Information, caption, text});
        if (Answers.empty()) return DefaultAnswer;
        const bool a = Answers.front();
        Answers.pop_front();
        return a;
    }
    void Beep() override { ++Beeps; }

    [[nodiscard]] std::vector<std::string> Texts() const {
        std::vector<std::string> t;
        for (const auto& e : Shown)
            t.push_back(e.Text);
        return t;
    }

    std::vector<TEntry> Shown;
    // Called as each box is shown (what else is on the screen then).
    std::function<void()> OnShow;
    std::vector<TEntry> Questions;
    std::deque<bool> Answers; // answers to the next questions, then DefaultAnswer
    bool DefaultAnswer = true;
    int Beeps = 0;
};
