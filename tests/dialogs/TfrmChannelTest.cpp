// Tests of the channel setup and group-name dialogs, driven through their controls offscreen.
#include "dialogs/windows/TfrmChannel.h"
#include "TRecordingMessages.h"
#include "TTempDir.h"
#include "core/uINIfile.h"
#include "dialogs/windows/TfrmGroup.h"

#include "TRecordingNameColumn.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {
// Drives the channel setup dialog and its group-name dialog through their named child widgets,
// then checks the widgets, the channel model and the recorded messages. The constructor attaches
// the recording column listener, shows the dialog and lets pending events run before a test body
// starts. A test that needs the name dialog first queues a reply with Answer and then clicks,
// since the results are read right after the click. The reply also notes the caption, name and
// focus it found in the seen fields, which hold the latest reply.
class ChannelDialog : public ::testing::Test {
protected:
    ChannelDialog() : dialog(messages, &names) {
        dialog.Model().SetNameColumnListener(&column);
        dialog.show();
        QCoreApplication::processEvents();
    }

    // Matches both the object name and the widget class T. A wrong name or class records a failure
    // but does not stop the test, so the caller still gets null and must not rely on the pointer
    // then.
    template <class T> T* Find(const QString& name) {
        auto* w = dialog.findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    void Click(const QString& button) { Find<QPushButton>(button)->click(); }
    // Answers the next group-name dialog with the text (OK) or cancels it.
    void Answer(const QString& text, bool ok = true) {
        // A zero timer fires once an event loop runs, here the one that serves the name dialog
        // inside the click. It must therefore be queued before the click. The text and ok are
        // captured by value because Answer has long returned by then.
        QTimer::singleShot(0, [this, text, ok] {
            seenCaption = names.windowTitle();
            seenName = names.findChild<QLineEdit*>("edName")->text();
            // focusWidget gives the child that holds the focus within this window, so the check
            // does not depend on the window being active on the desktop.
            seenFocus = names.focusWidget() == names.findChild<QLineEdit*>("edName");
            names.findChild<QLineEdit*>("edName")->setText(text);
            names.findChild<QPushButton*>(ok ? "btnOK" : "btnCancel")->click();
        });
    }
    void NewGroup(const QString& name) {
        Answer(name);
        Click("btnNew");
    }
    void ClickGroup(int row) {
        auto* list = Find<QListWidget>("lbGroups");
        // Item rectangles are in viewport coordinates, so the click goes to the viewport and not
        // to the list around it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }
    void ChooseGroup(int channel, int choice) {
        auto* box = Find<QComboBox>(QString("cbGroup%1").arg(channel + 1));
        box->setCurrentIndex(choice);
        // setCurrentIndex does not emit activated, which Qt keeps for choices by the user, so the
        // signal is sent by hand.
        emit box->activated(choice);
    }
    QStringList Members() {
        QStringList l;
        auto* list = Find<QListWidget>("lbMembers");
        for (int i = 0; i < list->count(); ++i)
            l << list->item(i)->text();
        return l;
    }
    QString Caption() { return Find<QGroupBox>("gbGroup")->title(); }
    TChannelModel& Model() { return dialog.Model(); }

    // The messages and the name dialog are handed to the dialog's constructor, so they stand
    // before it: members are built in this order and destroyed in reverse.
    TRecordingMessages messages;
    TfrmGroup names;
    TRecordingNameColumn column;
    TfrmChannel dialog;
    QString seenCaption, seenName;
    bool seenFocus = false;
};
} // namespace

TEST_F(ChannelDialog, GroupNamesMustBeNonEmptyAndUniqueIgnoringCase) {
    NewGroup("Bus");
    EXPECT_EQ(seenCaption, "New group");
    EXPECT_EQ(seenName, "");
    EXPECT_TRUE(seenFocus);
    ASSERT_EQ(Model().GroupCount(), 1);
    EXPECT_EQ(Find<QListWidget>("lbGroups")->count(), 1);
    EXPECT_EQ(Model().ShownGroup(), -1); // a new group is neither selected nor shown
    EXPECT_EQ(Caption(), " Group: ");

    // Each refused name gives one message and leaves the count at 1. The name dialog is answered
    // once per attempt, so a refusal must not ask again by itself.
    NewGroup("bus");
    NewGroup("");
    ASSERT_EQ(messages.Shown.size(), 2u);
    EXPECT_EQ(messages.Shown[0].Kind, TMessageKind::Error);
    EXPECT_EQ(messages.Shown[0].Caption, "Error");
    EXPECT_EQ(messages.Shown[0].Text,
              "Cannot create two groups with the same name. Please type new name of a group.");
    EXPECT_EQ(messages.Shown[1].Text, "Cannot create group without name. Please type some name.");
    EXPECT_EQ(Model().GroupCount(), 1);

    NewGroup("Data");
    ClickGroup(0);
    Answer("BUS"); // its own name in other letter case is allowed
    Click("btnRename");
    EXPECT_EQ(seenCaption, "Rename group");
    EXPECT_EQ(seenName, "Bus");
    EXPECT_EQ(Model().Group(0).Name, "BUS");
    EXPECT_EQ(Caption(), " Group: BUS ");
    EXPECT_EQ(Find<QComboBox>("cbGroup1")->itemText(1), "BUS");

    Answer("data");
    Click("btnRename");
    Answer("");
    Click("btnRename");
    // The recorder is not cleared in between: two refusals from creating and two from renaming
    // make 4.
    ASSERT_EQ(messages.Shown.size(), 4u);
    EXPECT_EQ(
        messages.Shown[2].Text,
        "Cannot rename group, the name you typed is already in use.Please type another name of the group.");
    EXPECT_EQ(messages.Shown[3].Text, "Cannot rename group name to empty. Please type some name.");
    EXPECT_EQ(Model().Group(0).Name, "BUS");

    Answer("Other", false); // Cancel changes nothing
    Click("btnRename");
    EXPECT_EQ(Model().Group(0).Name, "BUS");
}

TEST_F(ChannelDialog, DoubleClickOnAGroupOpensRename) {
    NewGroup("Bus");
    NewGroup("Data");
    // Two clicks at one place through the dialog's window, as the window system delivers them.
    auto* list = Find<QListWidget>("lbGroups");
    const QPoint at = list->visualItemRect(list->item(1)).center();
    QWindow* window = dialog.windowHandle();
    ASSERT_NE(window, nullptr);
    // The event enters through the window, so the point in the list's viewport has to be converted
    // to dialog coordinates.
    const QPoint inWindow = list->viewport()->mapTo(&dialog, at);
    Answer("Bits");
    QTest::mouseDClick(window, Qt::LeftButton, {}, inWindow);
    QCoreApplication::processEvents();
    EXPECT_EQ(seenCaption.toStdString(), "Rename group");
    EXPECT_EQ(seenName.toStdString(), "Data");
    EXPECT_EQ(Model().Group(1).Name, "Bits");
    EXPECT_EQ(list->item(1)->text().toStdString(), "Bits");
    EXPECT_EQ(Caption().toStdString(), " Group: Bits "); // the double-clicked group is the shown one
}

TEST_F(ChannelDialog, ActionsWithoutGroupsBeepAndWithoutSelectionTakeTheFirst) {
    // No reply is queued here, so btnRename must beep without opening the name dialog, which
    // nobody would answer.
    for (const char* b : {"btnRename", "btnRemove", "btnGroupUp", "btnGroupTop", "btnMemberUp"})
        Click(b);
    EXPECT_EQ(messages.Beeps, 5);
    EXPECT_TRUE(messages.Shown.empty());

    NewGroup("A");
    NewGroup("B");
    // Makes the recorder answer No to the coming question, so the group must survive.
    messages.DefaultAnswer = false;
    Click("btnRemove"); // no selection: the first group is asked for
    ASSERT_EQ(messages.Questions.size(), 1u);
    EXPECT_EQ(messages.Questions[0].Caption, "Remove group");
    EXPECT_EQ(messages.Questions[0].Text, "Do you wish to remove the group \"A\"?");
    EXPECT_EQ(Model().GroupCount(), 2); // answered No
}

TEST_F(ChannelDialog, RemovingTheShownGroupShowsTheNextOrNone) {
    NewGroup("A");
    NewGroup("B");
    ChooseGroup(0, 1);
    ChooseGroup(1, 2);
    ClickGroup(0);
    EXPECT_EQ(Caption(), " Group: A ");
    Click("btnRemove");
    EXPECT_EQ(Model().GroupCount(), 1);
    EXPECT_EQ(Caption(), " Group: B ");
    EXPECT_EQ(Members(), QStringList{"2. channel"});
    EXPECT_EQ(Find<QComboBox>("cbGroup1")->currentText(), "<none>");
    EXPECT_EQ(Find<QComboBox>("cbGroup1")->count(), 2);

    ClickGroup(0);
    Click("btnRemove");
    EXPECT_EQ(Model().GroupCount(), 0);
    EXPECT_EQ(Caption(), " Group: ");
    EXPECT_TRUE(Members().isEmpty());
    EXPECT_EQ(Find<QListWidget>("lbGroups")->count(), 0);
}

TEST_F(ChannelDialog, GroupMovesKeepTheSelectionAndBeepAtTheEnds) {
    NewGroup("A");
    NewGroup("B");
    NewGroup("C");
    ClickGroup(0);
    Click("btnGroupUp");
    EXPECT_EQ(messages.Beeps, 1);
    // Moving up from the first row beeps, but moving to the top when already there is silent, so
    // the count stays at 1.
    Click("btnGroupTop");
    EXPECT_EQ(messages.Beeps, 1);
    // A, B, C becomes B, C, A. Down then beeps at the end, and Up gives B, A, C, with the
    // selection following A each time.
    Click("btnGroupBottom");
    EXPECT_EQ(Model().Group(2).Name, "A");
    EXPECT_EQ(Find<QListWidget>("lbGroups")->currentRow(), 2);
    Click("btnGroupDown");
    EXPECT_EQ(messages.Beeps, 2);
    Click("btnGroupUp");
    EXPECT_EQ(Model().Group(1).Name, "A");
    EXPECT_EQ(Find<QListWidget>("lbGroups")->item(0)->text(), "B");
    // The choice lists keep the order of creation.
    EXPECT_EQ(Find<QComboBox>("cbGroup5")->itemText(1), "A");
}

TEST_F(ChannelDialog, MemberMovesArePendingUntilOk) {
    NewGroup("Bus");
    for (int c : {0, 1, 2})
        ChooseGroup(c, 1);
    EXPECT_EQ(Caption(), " Group: Bus "); // the first group is shown once it has members
    EXPECT_EQ(Members(), (QStringList{"1. channel", "2. channel", "3. channel"}));

    auto* members = Find<QListWidget>("lbMembers");
    members->setCurrentRow(0);
    Click("btnMemberUp");
    EXPECT_EQ(messages.Beeps, 1);
    Click("btnMemberTop");
    EXPECT_EQ(messages.Beeps, 1);
    EXPECT_EQ(Members(), (QStringList{"1. channel", "2. channel", "3. channel"}));
    Click("btnMemberBottom");
    EXPECT_EQ(Members(), (QStringList{"2. channel", "3. channel", "1. channel"}));
    EXPECT_EQ(members->currentRow(), 2);
    EXPECT_EQ(Model().Group(0).Members.front().Channel, 0); // not yet in the model

    // A new member drops the pending order and comes last.
    ChooseGroup(4, 1);
    EXPECT_EQ(Members(), (QStringList{"1. channel", "2. channel", "3. channel", "5. channel"}));

    // Row 3 is channel 5, so the pending order becomes 5, 1, 2, 3. It has to outlast the rename
    // below and reaches the model with OK, where channels count from 0: members 4, 0 and so on.
    members->setCurrentRow(3);
    Click("btnMemberTop");
    Find<QComboBox>("cbBase")->setCurrentIndex(0);
    Answer("Bus2");
    Click("btnRename"); // selection was set by the click on the group list
    Click("btnOK");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const auto& g = Model().Group(0);
    EXPECT_EQ(g.Name, "Bus2");
    ASSERT_EQ(g.Members.size(), 4u);
    EXPECT_EQ(g.Members[0].Channel, 4);
    EXPECT_EQ(g.Members[1].Channel, 0);
    EXPECT_EQ(g.Radix, 0);
    // OK tells the name column once for all the changes together.
    EXPECT_EQ(column.Calls, 1);
    EXPECT_EQ(column.Rows.front(), "Bus2");
}

TEST_F(ChannelDialog, CloseBoxKeepsStoredChangesWithoutApplying) {
    auto* desc = Find<QLineEdit>("edDescription3");
    desc->setFocus();
    // The typed x is appended to the default text "channel" and goes into the model without OK.
    // The field edDescription3 belongs to channel index 2.
    QTest::keyClicks(desc, "x");
    Find<QCheckBox>("cbEnabled20")->click();
    dialog.close();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Model().Channel(2).Description, "channelx");
    EXPECT_TRUE(Model().Channel(19).Enabled);
    EXPECT_EQ(column.Calls, 0);
}

TEST_F(ChannelDialog, ColourButtonAndUnavailableRows) {
    // Colours keep red in the lowest byte, so 0x0000FF is shown as QColor(255, 0, 0). The picker
    // must be offered the channel's present colour.
    dialog.SetColorPicker([](uint32_t initial) -> std::optional<uint32_t> {
        EXPECT_EQ(initial, 3389781u);
        return 0x0000FFu;
    });
    Click("btnColor4");
    EXPECT_EQ(Model().Channel(3).Color, 0x0000FFu);
    EXPECT_EQ(Find<QLineEdit>("edDescription4")->palette().color(QPalette::Text), QColor(255, 0, 0));
    // An empty result means that the choice was cancelled, and the channel keeps its colour.
    dialog.SetColorPicker([](uint32_t) { return std::optional<uint32_t>(); });
    Click("btnColor4");
    EXPECT_EQ(Model().Channel(3).Color, 0x0000FFu);

    dialog.hide();
    // With a limit of 16, row 16 is the last one usable and every control of row 17 is disabled.
    // The limit is set while the dialog is hidden, and the rows are checked after it is shown
    // again.
    Model().LimitChannels(16, false);
    dialog.show();
    EXPECT_TRUE(Find<QLineEdit>("edDescription16")->isEnabled());
    for (const char* prefix : {"edDescription", "cbEnabled", "btnColor", "cbGroup"})
        EXPECT_FALSE(Find<QWidget>(QString("%1%2").arg(prefix).arg(17))->isEnabled()) << prefix;
}

TEST(ChannelDialogSettings, SignalColourIsReadAtCreationAndWrittenAtTheEnd) {
    TTempDir dir;
    const std::string path = dir.File("qubrix.ini");
    TTempDir::WriteAll(path, "[GUI]\r\nSIGNAL_COLOR=255\r\n");
    // The settings have to be open before the dialog is created, because its constructor reads the
    // colour. They stay open past the inner block, because the dialog's destructor writes it back.
    OpenSettingsFile(path);
    {
        TRecordingMessages messages;
        TfrmChannel dialog(messages);
        EXPECT_EQ(dialog.Model().Channel(7).Color, 255u);
        EXPECT_EQ(dialog.Model().DefaultColor(), 255u);
        dialog.Model().SetDefaultColor(0x123456);
        EXPECT_EQ(Settings().ReadInteger("GUI", "SIGNAL_COLOR", 0), 255); // nothing written in between
    }
    EXPECT_EQ(Settings().ReadInteger("GUI", "SIGNAL_COLOR", 0), 0x123456);
    CloseSettingsFile();
}
