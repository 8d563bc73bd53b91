// Message boxes: caption, text, icon and buttons as the user sees them.
#include "app/windows/TQtMessages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Answers the next modal message box with a button and reports what it showed.
struct TBoxProbe {
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    // Has to be called before the box is opened, because opening it blocks the caller. The zero
    // timer then fires inside the box's own event loop, where the box is the active modal widget.
    // The lambda writes through this, so the probe must outlive the box.
    void AnswerNext(QMessageBox::StandardButton answer) {
        QTimer::singleShot(0, [this, answer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // The assertion leaves only the lambda, so a missing box fails the test without a null
            // access.
            ASSERT_NE(box, nullptr);
            caption = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttons = box->standardButtons();
            // Comes last because the click ends the box and hands control back to the code that
            // opened it; its values are copied by then.
            box->button(answer)->click();
        });
    }
};

TEST(TQtMessages, ErrorBoxHasOneOkButton) {
    TQtMessages m;
    TBoxProbe probe;
    probe.AnswerNext(QMessageBox::Ok);
    m.Error("File Save Error", "A file save error occured. Please try again.");
    EXPECT_EQ(probe.caption, "File Save Error");
    EXPECT_EQ(probe.text, "A file save error occured. Please try again.");
    EXPECT_EQ(probe.icon, QMessageBox::Critical);
    EXPECT_EQ(probe.buttons, QMessageBox::Ok);
}

TEST(TQtMessages, QuestionAnswersYesOrNo) {
    TQtMessages m;
    TBoxProbe probe;
    probe.AnswerNext(QMessageBox::No);
    EXPECT_FALSE(m.Ask("Remove group", "Do you wish to remove the group \"A\"?"));
    EXPECT_EQ(probe.icon, QMessageBox::Question);
    EXPECT_EQ(probe.buttons, QMessageBox::Yes | QMessageBox::No);
    // Each call answers a single box, so the second question needs its own.
    probe.AnswerNext(QMessageBox::Yes);
    EXPECT_TRUE(m.Ask("Remove group", "x"));
}

TEST(TQtMessages, SaveQuestionAnswersSaveDiscardOrCancel) {
    TQtMessages m;
    TBoxProbe probe;
    for (const auto& [button, answer] : {std::pair{QMessageBox::Save, TSaveAnswer::Save},
                                         std::pair{QMessageBox::Discard, TSaveAnswer::Discard},
                                         std::pair{QMessageBox::Cancel, TSaveAnswer::Cancel}}) {
        probe.AnswerNext(button);
        EXPECT_EQ(m.AskSave("Exit", "The data has not been saved."), answer);
        EXPECT_EQ(probe.caption, "Exit");
        EXPECT_EQ(probe.text, "The data has not been saved.");
        EXPECT_EQ(probe.buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    }
    // Escape keeps everything as it is.
    QTimer::singleShot(0, [] {
        // The key goes to the box itself instead of a button. Qt maps Escape in a message box to
        // its Cancel button, which AskSave must report as Cancel.
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_EQ(m.AskSave("Go!", "x"), TSaveAnswer::Cancel);
}

} // namespace
