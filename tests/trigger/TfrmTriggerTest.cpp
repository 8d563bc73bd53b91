// Tests of the trigger dialog, driven through its controls offscreen.
#include "trigger/windows/TfrmTrigger.h"
#include "core/TChannelModel.h"
#include "trigger/windows/TfrmChannelList.h"

#include "TRecordingNameColumn.h"
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {
// Drives a real dialog over a fresh channel model for each test. A test first puts its state into
// the model or the record behind Trigger(), calls Open() so that the controls show it, works the
// controls by object name, and closes with Ok() or reject() before reading record and model back.
// Rows and columns are 0-based here while object names count from 1; row 16 is the external input.
class TriggerDialog : public ::testing::Test {
protected:
    TriggerDialog() : dialog(model, &list) { model.SetNameColumnListener(&column); }

    // EXPECT is used because ASSERT cannot return from a function with a result; a wrong object
    // name is reported by that name before the caller uses the null.
    template <class T> T* Find(const QString& name) {
        auto* w = dialog.findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    QCheckBox* Enabled(int row) {
        return Find<QCheckBox>(row == 16 ? "cbEnabledExt" : QString("cbEnabled%1").arg(row + 1));
    }
    // Columns 0 to 3 are high, low, rising and falling, so Condition(2, 3) finds btnCond3_4 and
    // Condition(16, 0) finds btnCondExt_1.
    QAbstractButton* Condition(int row, int column) {
        return Find<QAbstractButton>(QString("btnCond%1_%2")
                                         .arg(row == 16 ? QString("Ext") : QString::number(row + 1))
                                         .arg(column + 1));
    }
    // Pending events are handled here so that the controls are settled before a test reads or
    // clicks them.
    void Open() {
        dialog.show();
        QCoreApplication::processEvents();
    }
    void Ok() { Find<QPushButton>("btnOK")->click(); }
    // A group of the given 0-based channels, in member order.
    void Group(const std::string& name, std::initializer_list<int> channels, int32_t radix = 3) {
        const int g = model.NewGroup(name);
        // The order of these calls sets the bit order of the group value: the first channel
        // becomes the least significant bit.
        for (int c : channels)
            model.SetChannelGroup(c, g);
        // Radix 3 is shown as hexadecimal; 0 reads "101" as five.
        model.SetGroupRadix(g, radix);
    }

    // The dialog is built on model and list, so it must stay declared after them: members are
    // constructed in this order and destroyed in reverse.
    TChannelModel model;
    TRecordingNameColumn column;
    TfrmChannelList list;
    TfrmTrigger dialog;
};
} // namespace

TEST_F(TriggerDialog, FirstOpeningShowsTheRecordDefaults) {
    Open();
    EXPECT_EQ(dialog.windowTitle(), "Trigger Setup");
    for (int r = 0; r < 17; ++r) {
        EXPECT_FALSE(Enabled(r)->isChecked()) << r;
        EXPECT_TRUE(Enabled(r)->isEnabled()) << r;
        for (int c = 0; c < 4; ++c)
            EXPECT_FALSE(Condition(r, c)->isEnabled()) << r << c;
    }
    // Masks of zero stand for the low level; the external input defaults to high.
    EXPECT_TRUE(Condition(0, 1)->isChecked());
    EXPECT_TRUE(Condition(16, 0)->isChecked());
    auto* size = Find<QComboBox>("cbTriggerSize");
    // Fifteen splits of 128K (codes 0 to 14) and sixteen entries without a pre-trigger part (codes
    // 16 to 31) make 31; code 15 has no entry.
    EXPECT_EQ(size->count(), 31);
    EXPECT_EQ(size->currentText(), "8K / 120K");
    EXPECT_EQ(size->itemText(14), "120K / 8K");
    EXPECT_EQ(size->itemText(15), "0K / 8K");
    EXPECT_EQ(size->itemText(30), "0K / 128K");
    EXPECT_EQ(Find<QSpinBox>("seTriggerLength")->value(), 1);
    EXPECT_EQ(Find<QSpinBox>("seTriggerDelay")->value(), 1);
    EXPECT_FALSE(Find<QCheckBox>("cbInvIntTrig")->isChecked());
    // isHidden() looks at the label's own flag, so the result does not depend on whether its
    // parents are on screen.
    EXPECT_TRUE(Find<QLabel>("lbLengthHint")->isHidden());
    EXPECT_EQ(Find<QTabWidget>("pcTrigger")->currentIndex(), 0);
    EXPECT_EQ(Find<QLineEdit>("edName1")->text(), "channel");

    // Accepting an untouched dialog must give back a record equal to a default one, which shows
    // that filling the controls and reading them loses nothing.
    Ok();
    EXPECT_EQ(dialog.Trigger(), TriggerSettings{});
}

TEST_F(TriggerDialog, SizeCodesAboveFifteenRoundTrip) {
    struct Case {
        int index;
        uint8_t code;
        const char* text;
    };
    // Up to index 14 the code equals the index; from 15 on it is one higher, so index 30 stores
    // code 31.
    for (const Case c : {Case{15, 16, "0K / 8K"}, Case{30, 31, "0K / 128K"}, Case{14, 14, "120K / 8K"}}) {
        Open();
        Find<QComboBox>("cbTriggerSize")->setCurrentIndex(c.index);
        Ok();
        EXPECT_EQ(dialog.Trigger().SizeCode, c.code);
        Open();
        EXPECT_EQ(Find<QComboBox>("cbTriggerSize")->currentText(), c.text);
        dialog.reject();
    }
    // Here the code goes straight into the record, which tests the way from code to list entry
    // without a prior selection.
    dialog.Trigger().SizeCode = 31;
    Open();
    EXPECT_EQ(Find<QComboBox>("cbTriggerSize")->currentText(), "0K / 128K");
}

TEST_F(TriggerDialog, EdgeOnTickedChannelFixesTheLength) {
    Open();
    auto* length = Find<QSpinBox>("seTriggerLength");
    length->setValue(7);
    Condition(2, 3)->click(); // falling edge on a channel whose box is clear: disabled button, no effect
    EXPECT_TRUE(length->isEnabled());
    Enabled(2)->click();
    ASSERT_TRUE(Condition(2, 3)->isEnabled());
    // Ticking alone leaves the length free, because the row still has its default low level; only
    // an edge on a ticked row fixes it.
    EXPECT_TRUE(length->isEnabled());
    Condition(2, 3)->click();
    EXPECT_FALSE(length->isEnabled());
    EXPECT_FALSE(Find<QLabel>("lbTriggerLength")->isEnabled());
    // The 7 entered above is replaced by 1, not merely greyed.
    EXPECT_EQ(length->value(), 1);
    EXPECT_FALSE(Find<QLabel>("lbLengthHint")->isHidden());
    Enabled(2)->click(); // clearing the box lifts the rule
    EXPECT_TRUE(length->isEnabled());
    EXPECT_TRUE(Find<QLabel>("lbLengthHint")->isHidden());
}

TEST_F(TriggerDialog, EdgeStoredOnClearedBoxGivesTheRuleWhenTicked) {
    // SetCondition leaves the enable bit clear, so the record holds an edge that is not in force
    // and a length of 9 may stand beside it.
    dialog.Trigger().SetCondition(4, TTriggerCondition::Falling);
    dialog.Trigger().TriggerLength = 9;
    Open();
    EXPECT_TRUE(Condition(4, 3)->isChecked());
    EXPECT_TRUE(Find<QSpinBox>("seTriggerLength")->isEnabled());
    EXPECT_EQ(Find<QSpinBox>("seTriggerLength")->value(), 9);
    Enabled(4)->click();
    EXPECT_FALSE(Find<QSpinBox>("seTriggerLength")->isEnabled());
    EXPECT_EQ(Find<QSpinBox>("seTriggerLength")->value(), 1);
    // The forced length is what gets stored: the record's 9 becomes 1.
    Ok();
    EXPECT_EQ(dialog.Trigger().TriggerLength, 1);
}

TEST_F(TriggerDialog, ExternalRowGreysChannelRowsButKeepsTheirMasks) {
    Open();
    Enabled(0)->click();
    Condition(0, 0)->click(); // high
    Enabled(1)->click();
    Condition(1, 2)->click(); // rising
    Enabled(16)->click();
    // Rows 1 and 2 are ticked, yet they are greyed like the others: the external input overrides
    // the tick for access but does not clear it.
    for (int r = 0; r < 16; ++r) {
        EXPECT_FALSE(Enabled(r)->isEnabled()) << r;
        for (int c = 0; c < 4; ++c)
            EXPECT_FALSE(Condition(r, c)->isEnabled()) << r;
    }
    EXPECT_TRUE(Enabled(0)->isChecked());
    EXPECT_TRUE(Condition(16, 0)->isEnabled());
    EXPECT_TRUE(Condition(16, 1)->isEnabled());
    // The external input knows only levels, so its two edge buttons stay disabled even when the
    // row is ticked.
    EXPECT_FALSE(Condition(16, 2)->isEnabled());
    EXPECT_FALSE(Condition(16, 3)->isEnabled());
    Condition(16, 1)->click(); // low level
    Ok();
    const auto& t = dialog.Trigger();
    EXPECT_TRUE(t.ExternalEnabled);
    EXPECT_EQ(t.ExternalHigh, 0);
    EXPECT_EQ(t.EnableMask, 0x3u);
    // High sets only the value bit and rising sets value and edge, so channels 1 and 2 give value
    // bits 0x3 and edge bits 0x2.
    EXPECT_EQ(t.ValueMask & 0x3u, 0x3u);
    EXPECT_EQ(t.EdgeMask & 0x3u, 0x2u);

    Open(); // reopened: still greyed, still ticked
    EXPECT_FALSE(Enabled(0)->isEnabled());
    EXPECT_TRUE(Enabled(0)->isChecked());
    EXPECT_TRUE(Condition(16, 1)->isChecked());
    // Giving up the external input frees every box again, but condition buttons only on ticked
    // rows.
    Enabled(16)->click();
    EXPECT_TRUE(Enabled(0)->isEnabled());
    EXPECT_TRUE(Condition(0, 0)->isEnabled());
    EXPECT_FALSE(Condition(2, 0)->isEnabled()); // row 3 is not ticked
}

TEST_F(TriggerDialog, HexGroupOfThreeTwentyFiveShowsValueAndViewLines) {
    // Member order, not channel number, decides the bits: channel 3 is bit 0, channel 20 bit 1 and
    // channel 5 bit 2.
    Group("Bus", {2, 19, 4});
    auto& t = dialog.Trigger();
    t.SetEnabled(2, true);
    t.SetCondition(2, TTriggerCondition::High);
    t.SetEnabled(4, true);
    t.SetCondition(4, TTriggerCondition::Rising);
    Open();
    auto* value = Find<QLineEdit>("edGroupValue0");
    // High on bit 0 gives 1 and rising on bit 2 gives 4, together 5; a rising edge counts as a set
    // bit, and channel 20, which cannot trigger, adds nothing.
    EXPECT_EQ(value->text(), "5");
    EXPECT_EQ(Find<QLabel>("lbGroupBase0")->text(), "hexadecimal");
    EXPECT_EQ(Find<QLabel>("lbGroupName0")->text(), "Bus");

    QStringList lines;
    QString caption;
    // The click on btnView0 runs the list's event loop before it returns, so the code that reads
    // and closes the list must be queued beforehand.
    QTimer::singleShot(0, [&] {
        caption = list.windowTitle();
        for (int i = 0; i < list.List()->count(); ++i)
            lines << list.List()->item(i)->text();
        list.findChild<QPushButton*>("btnOK")->click();
    });
    Find<QPushButton>("btnView0")->click();
    EXPECT_EQ(caption, "Group \"Bus\" - channels");
    EXPECT_EQ(lines,
              (QStringList{"3. channel (LSB)", "20. channel (unavailable for trigger)", "5. channel (MSB)"}));

    // Clearing channel 5 greys the value and drops its bit; its line then says so.
    Enabled(4)->click();
    // Without channel 5's bit the value falls from 5 to 1.
    EXPECT_EQ(value->text(), "1");
    EXPECT_EQ(dialog.Setup().ChannelListLines(0, model)[2], "5. channel (MSB) (triggering disabled)");
}

TEST_F(TriggerDialog, TypedGroupValueSetsTheMembersOnEnter) {
    Group("Pair", {0, 1});
    Open();
    auto* value = Find<QLineEdit>("edGroupValue0");
    value->setFocus();
    // The group has two members, so only the low two bits of 0xFF count: both channels go high and
    // the text is rewritten as 3.
    value->setText("FF");
    QTest::keyClick(value, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible()); // Enter does not close the dialog
    for (int r : {0, 1}) {
        EXPECT_TRUE(Enabled(r)->isChecked()) << r;
        EXPECT_TRUE(Condition(r, 0)->isChecked()) << r;
    }
    EXPECT_EQ(value->text(), "3");

    // Text that is no hex number counts as 0, which sets both members to the low level.
    value->setText("zz");
    QTest::keyClick(value, Qt::Key_Enter);
    for (int r : {0, 1})
        EXPECT_TRUE(Condition(r, 1)->isChecked()) << r;
    EXPECT_EQ(value->text(), "0");

    value->setText("1"); // left without Enter: the typed text is dropped
    Find<QLineEdit>("edName1")->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(value->text(), "0");

    // Reopened while a group edit holds the focus: the rows are rebuilt safely.
    dialog.activateWindow();
    // Some platforms never activate the window, so focus is required only where activation
    // succeeded.
    const bool active = QTest::qWaitForWindowActive(&dialog, 1000);
    value->setFocus();
    EXPECT_TRUE(!active || value->hasFocus());
    dialog.reject();
    Open();
    EXPECT_EQ(Find<QLineEdit>("edGroupValue0")->text(), "0");
}

TEST_F(TriggerDialog, GroupValueParsesInEachRadix) {
    struct Case {
        int32_t radix;
        const char* typed;
        const char* shown;
        uint32_t high; // channels set to high, bit per member
    };
    // Values are cut to the three members: -1 has all bits set and shows 7, while hex e is binary
    // 1110 and keeps 110, which is 6. The unreadable "x5" becomes 0.
    const Case cases[] = {
        {0, "101", "101", 0x5}, {1, "6", "6", 0x6},  {2, "5", "5", 0x5},
        {2, "-1", "7", 0x7},    {2, "x5", "0", 0x0}, {3, "e", "6", 0x6},
    };
    Group("Three", {0, 1, 2});
    for (const Case& c : cases) {
        model.SetGroupRadix(0, c.radix);
        Open();
        auto* value = Find<QLineEdit>("edGroupValue0");
        value->setText(c.typed);
        QTest::keyClick(value, Qt::Key_Return);
        EXPECT_EQ(value->text(), c.shown) << c.radix << " " << c.typed;
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(Condition(k, 0)->isChecked(), ((c.high >> k) & 1u) != 0)
                << c.radix << " " << c.typed << " " << k;
        dialog.reject();
    }
}

TEST_F(TriggerDialog, GroupsPageListsOnlyGroupsWithTriggerChannels) {
    // Channels 17 and 21 lie beyond the sixteen that can trigger, so this group gets no row and
    // Mixed takes row 0 although it is the model's second group.
    Group("High", {16, 20});
    Group("Mixed", {31, 7});
    Open();
    EXPECT_EQ(dialog.Setup().GroupRowCount(), 1);
    EXPECT_EQ(Find<QLabel>("lbGroupName0")->text(), "Mixed");
    // findChild is called directly because Find would report the expected null as a failure.
    EXPECT_EQ(dialog.findChild<QLineEdit*>("edGroupValue1"), nullptr);
    // Channel 8's ">>" leads to the Mixed row; channel 1 is in no group and has none.
    EXPECT_TRUE(Find<QPushButton>("btnGroup8")->isVisibleTo(&dialog));
    EXPECT_FALSE(Find<QPushButton>("btnGroup1")->isVisibleTo(&dialog));
    Find<QPushButton>("btnGroup8")->click();
    EXPECT_EQ(Find<QTabWidget>("pcTrigger")->currentWidget()->objectName(), "tsGroups");
}

TEST_F(TriggerDialog, OkCopiesNamesAndAppliesCancelKeepsEverything) {
    Open();
    Find<QLineEdit>("edName2")->setText("clock");
    Enabled(5)->click();
    Find<QCheckBox>("cbInvIntTrig")->setChecked(true);
    Find<QSpinBox>("seTriggerDelay")->setValue(12);
    // Cancel must drop the edited name as well as the trigger settings, and must not notify the
    // name column.
    dialog.reject();
    EXPECT_EQ(model.Channel(1).Description, "channel");
    EXPECT_EQ(dialog.Trigger(), TriggerSettings{});
    EXPECT_EQ(column.Calls, 0);

    Open();
    // Reopening loads the controls from the record again, so the tick dropped by the cancel is
    // gone.
    EXPECT_FALSE(Enabled(5)->isChecked());
    Find<QLineEdit>("edName2")->setText("clock");
    Enabled(5)->click();
    Find<QCheckBox>("cbInvIntTrig")->setChecked(true);
    Find<QSpinBox>("seTriggerDelay")->setValue(12);
    Ok();
    EXPECT_EQ(model.Channel(1).Description, "clock");
    EXPECT_EQ(column.Calls, 1);
    // A fatal check, since Rows[1] below needs at least two rows.
    ASSERT_GE(column.Rows.size(), 2u);
    EXPECT_EQ(column.Rows[1], "2. clock");
    EXPECT_EQ(dialog.Trigger().EnableMask, 1u << 5);
    EXPECT_TRUE(dialog.Trigger().InvertInternal);
    // The delay control is stored in TriggerEvents.
    EXPECT_EQ(dialog.Trigger().TriggerEvents, 12);
}
