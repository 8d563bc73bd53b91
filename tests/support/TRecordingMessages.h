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
        return Next(Answers, DefaultAnswer);
    }
    TSaveAnswer AskSave(const std::string& caption, const std::string& text) override {
        SaveQuestions.push_back({TMessageKind::Warning, caption, text});
        return Next(SaveAnswers, DefaultSaveAnswer);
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
    std::vector<TEntry> SaveQuestions;
    std::deque<TSaveAnswer> SaveAnswers; // answers to the next Save/Discard/Cancel questions
    TSaveAnswer DefaultSaveAnswer = TSaveAnswer::Discard;
    int Beeps = 0;

private:
    template <class T> static T Next(std::deque<T>& answers, T otherwise) {
        if (answers.empty()) return otherwise;
        const T a = answers.front();
        answers.pop_front();
        return a;
    }
};
