// Text view line model: columns, header, lines in both views, cursor lines, scroll range and commands.
#include "listview/TListModel.h"
#include "TListFakes.h"
#include "TRecordBuilder.h"
#include "TTempDir.h"
#include "core/TDataHold.h"
#include "core/TRecord.h"
#include "core/uINIfile.h"
#include "listview/uListText.h"

#include <gtest/gtest.h>

namespace {

using TKey = TListModel::TListKey;
using TRole = TListModel::TLineRole;

class ListModel : public ::testing::Test {
protected:
    ListModel() {
        Model.SetDisplayList(&List);
        Model.SetNavigator(&Nav);
    }
    // Lines of the record and heights in lines.
    void Show(bool stateView, int visible, int headerLines = 2) {
        if (Model.StateView() != stateView) Model.ToggleStateView();
        Model.RefreshList(visible * TListModel::LineHeight, headerLines * TListModel::HeaderLineHeight);
    }
    // Line k of the state view of ChangesRecord lies at position Changes[k].
    void LoadChanges() {
        TRecordBuilder b;
        uint32_t v = 0;
        for (std::size_t k = 0; k < Changes.size(); ++k) {
            const int64_t next = k + 1 < Changes.size() ? Changes[k + 1] : Changes[k] + 4;
            b.Hold(v, next - Changes[k]);
            v ^= 1;
        }
        b.LoadInto(Store);
    }
    [[nodiscard]] std::string Prefix(int line) const {
        return Model.Lines().at(static_cast<std::size_t>(line)).substr(0, 26);
    }

    TRecord Rec;
    TDataHold& Store = Rec.Store();
    TDisplayList List = MakeList({ChannelRow("CLK", 0)});
    TFakeNavigator Nav;
    TListModel Model{Rec};
    std::vector<int64_t> Changes = {0, 3, 8, 10, 17, 18, 30, 31, 40, 52};
};

TEST_F(ListModel, ColumnsMaskAndStarts) {
    List = MakeList(
        {ChannelRow("a", 4), GroupRow("dec", 8, 8, 2), GroupRow("hex", 16, 12, 3), ChannelRow("b", 31)});
    Show(false, 10);
    EXPECT_EQ(Model.ChannelMask(), 0x8FFFFF10u);
    const int widths[] = {1, 4, 4, 1};
    const int starts[] = {27, 31, 38, 45};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Model.ColumnWidth(i), widths[i]) << i;
        EXPECT_EQ(Model.ColumnStart(i), starts[i]) << i;
    }
}

TEST_F(ListModel, HeaderSpreadsRowsOverItsLinesAndCutsLongNames) {
    List = MakeList(
        {ChannelRow("Alpha-long-name", 0), ChannelRow("B", 1), ChannelRow("C", 2), ChannelRow("D", 3)});
    Show(false, 10, 2);
    ASSERT_EQ(Model.HeaderLines(), 2);
    ASSERT_EQ(Model.Names().size(), 2u);
    // Rows 1 and 3 (of 1..4) share the first line; the long name stops one blank before row 3.
    EXPECT_EQ(Model.Names()[0], std::string(27, ' ') + "|Alpha- |C");
    EXPECT_EQ(Model.Names()[1], std::string(31, ' ') + "|B" + std::string(6, ' ') + "|D");

    Show(false, 10, 9); // more room than rows: one line per row
    EXPECT_EQ(Model.HeaderLines(), 4);
    EXPECT_EQ(Model.Names()[0], std::string(27, ' ') + "|Alpha-long-name");
    Model.RefreshList(10 * TListModel::LineHeight, 15); // less than one header line
    EXPECT_EQ(Model.HeaderLines(), 0);
    EXPECT_TRUE(Model.Names().empty());
}

TEST_F(ListModel, EmptyDisplayListGivesOnlyPositionsAndTimes) {
    List = TDisplayList{};
    TRecordBuilder().Samples({1, 2, 3, 4}).LoadInto(Store);
    Show(false, 3, 2);
    EXPECT_EQ(Model.HeaderLines(), 0);
    EXPECT_EQ(Model.ChannelMask(), 0u);
    ASSERT_EQ(Model.Lines().size(), 3u);
    EXPECT_EQ(Model.Lines()[1], TriggerPrefix(1, 100000000.0));
    // Nothing shown changes, so the state view has the one line at position 0.
    Show(true, 3, 2);
    ASSERT_EQ(Model.Lines().size(), 1u);
    EXPECT_EQ(Model.Scroll().Max(), 1);
}

TEST_F(ListModel, SampleLineOfPosition98WithTheTriggerAt100) {
    List = MakeList({ChannelRow("CLK", 0), GroupRow("BUS", 1, 8, 2)});
    TRecordBuilder b;
    for (uint32_t i = 0; i < 200; ++i)
        b.Hold(i == 98 ? 0x2A1u : 0u);
    b.LoadInto(Store);
    Rec.SetTriggerPosition(100);
    Show(false, 5);
    Model.ScrollBarMoved(98);
    ASSERT_FALSE(Model.Lines().empty());
    // Bits 1..8 of 0x2A1 are 0x50 = 80, padded to the column of 4.
    EXPECT_EQ(Model.Lines()[0], "        -2 (  -20.000ns)  1     80   ");
    EXPECT_EQ(Prefix(2), "         0 (     0.000s)  ");
}

TEST_F(ListModel, RecordWithoutChangesHasOneStateLine) {
    TRecordBuilder().Hold(0x6, 500).LoadInto(Store);
    Show(true, 10);
    EXPECT_EQ(Model.Scroll().Max(), 1);
    EXPECT_FALSE(Model.Scroll().Enabled);
    ASSERT_EQ(Model.Lines().size(), 1u);
    EXPECT_EQ(Prefix(0), TriggerPrefix(0, 100000000.0));
    EXPECT_EQ(Model.StateLineOfPosition(Store.LastPosition()), 0);
    EXPECT_TRUE(Model.KeyDown(TKey::End));
    EXPECT_EQ(Model.ScrollPosition(), 0);
    EXPECT_EQ(Model.Lines().size(), 1u);
}

TEST_F(ListModel, StateLinesAndScrollRange) {
    LoadChanges();
    Rec.SetTriggerPosition(10);
    Show(true, 4);
    EXPECT_EQ(Model.Scroll().Max(), 10); // the number of lines
    EXPECT_EQ(Model.Scroll().PageSize(), 3);
    EXPECT_EQ(Model.Scroll().LargeChange, 3);
    EXPECT_TRUE(Model.Scroll().Enabled);
    for (std::size_t k = 0; k < Changes.size(); ++k) {
        EXPECT_EQ(Model.PositionOfStateLine(static_cast<int64_t>(k)), Changes[k]);
        EXPECT_EQ(Model.StateLineOfPosition(Changes[k]), static_cast<int64_t>(k));
        EXPECT_EQ(Model.StateLineOfPosition(Changes[k] - 1), static_cast<int64_t>(k) - (k > 0 ? 1 : 0));
    }
    EXPECT_EQ(Model.PositionOfStateLine(99), Store.LastPosition());
    ASSERT_EQ(Model.Lines().size(), 4u);
    EXPECT_EQ(Prefix(0), TriggerPrefix(-10, 100000000.0));
    EXPECT_EQ(Prefix(3), TriggerPrefix(0, 100000000.0));

    Show(false, 4);
    EXPECT_EQ(Model.Scroll().Max(), Store.LastPosition());
}

TEST_F(ListModel, RelativeTimesAcrossAPageBoundary) {
    LoadChanges();
    Show(true, 3);
    Model.ToggleRelativeTimes();
    ASSERT_EQ(Model.Lines().size(), 3u);
    EXPECT_EQ(Prefix(0), RelativePrefix(0, 100000000.0).substr(0, 26)); // the record's first line
    EXPECT_EQ(Prefix(1), RelativePrefix(3, 100000000.0).substr(0, 26));
    EXPECT_EQ(Prefix(2), RelativePrefix(5, 100000000.0).substr(0, 26));
    Model.SetSelected(2);
    ASSERT_TRUE(Model.KeyDown(TKey::PageDown));
    EXPECT_EQ(Model.ScrollPosition(), 3);
    // The page starts at line 3 (position 10), measured from line 2 (position 8).
    EXPECT_EQ(Prefix(0), RelativePrefix(2, 100000000.0).substr(0, 26));
    EXPECT_EQ(Prefix(1), RelativePrefix(7, 100000000.0).substr(0, 26));
    // Relative times count only in the state view.
    Model.ToggleStateView();
    EXPECT_TRUE(Model.RelativeTimes());
    EXPECT_EQ(Model.Lines()[0].substr(0, 26), TriggerPrefix(Model.ScrollPosition(), 100000000.0));
}

TEST_F(ListModel, LastReachableLineInTheSampleView) {
    TRecordBuilder().Hold(0, 20).LoadInto(Store); // LastPosition 19
    Show(false, 5);
    ASSERT_TRUE(Model.KeyDown(TKey::End));
    EXPECT_EQ(Model.ScrollPosition(), 14);
    EXPECT_EQ(Model.Selected(), 4);
    int steps = 0;
    while (Model.KeyDown(TKey::Down))
        ++steps;
    EXPECT_EQ(steps, 2); // to 15 (full), then 16 (four lines), then the list is no longer full
    EXPECT_EQ(Model.ScrollPosition(), 16);
    ASSERT_EQ(Model.Lines().size(), 4u);
    EXPECT_EQ(Model.Lines().back().substr(0, 26), TriggerPrefix(19, 100000000.0));
    Model.Wheel(-120);
    EXPECT_EQ(Model.ScrollPosition(), 16);
}

TEST_F(ListModel, LastReachableLineInTheStateView) {
    LoadChanges();
    Show(true, 4);
    ASSERT_TRUE(Model.KeyDown(TKey::End));
    EXPECT_EQ(Model.ScrollPosition(), 6);
    while (Model.KeyDown(TKey::Down)) {
    }
    ASSERT_FALSE(Model.Lines().empty());
    EXPECT_EQ(Model.Lines().back().substr(0, 26), TriggerPrefix(Changes.back(), 100000000.0));
    EXPECT_LE(Model.ScrollPosition(), 9);
    // A bar only one line high can reach the line count itself: no line is made up there.
    Show(true, 1);
    Model.ScrollBarMoved(10);
    EXPECT_TRUE(Model.Lines().empty());
    EXPECT_TRUE(Model.KeyDown(TKey::End));
    EXPECT_EQ(Model.ScrollPosition(), 9);
    ASSERT_EQ(Model.Lines().size(), 1u);
    EXPECT_EQ(Prefix(0), TriggerPrefix(Changes.back(), 100000000.0));
}

TEST_F(ListModel, CursorLinesInTheStateView) {
    LoadChanges();
    Show(true, 4);
    EXPECT_TRUE(Model.MarkCursorLine(0, 9)); // inside line 2 (position 8)
    EXPECT_EQ(Model.CursorLine(0), 2);
    EXPECT_EQ(Model.Scroll().Marks[0], 2);
    Model.MarkCursorLine(1, Store.LastPosition());
    EXPECT_EQ(Model.CursorLine(1), 9); // the last state line
    EXPECT_TRUE(Model.MarkCursorLine(2, 8));
    EXPECT_FALSE(Model.MarkCursorLine(1, 52)); // line 9 to line 9, both off screen
    EXPECT_TRUE(Model.MarkCursorLine(1, 3));   // to line 1, shown
    EXPECT_TRUE(Model.MarkCursorLine(1, 52));  // from line 1, shown
    Model.MarkCursorLine(1, 0);
    Model.SetSelected(0);
    // The trigger cursor wins over cursor 1, cursor 1 over cursor 2 and the cursors over the selection.
    EXPECT_EQ(Model.LineRole(0), TRole::Cursor2);
    EXPECT_EQ(Model.LineRole(1), TRole::Normal);
    EXPECT_EQ(Model.LineRole(2), TRole::Trigger);
    Model.MarkCursorLine(1, 8);
    EXPECT_EQ(Model.LineRole(0), TRole::Selected);
    EXPECT_EQ(Model.LineRole(2), TRole::Trigger);
    Model.MarkCursorLine(2, 0);
    EXPECT_EQ(Model.LineRole(2), TRole::Cursor1);

    Model.ToggleStateView(); // the sample view marks positions
    Nav.Cursors = {9, 52, 0, 0, 0};
    Model.ToggleStateView();
    Model.ToggleStateView();
    EXPECT_EQ(Model.CursorLine(0), 9);
    EXPECT_EQ(Model.Scroll().Marks[1], 52);
}

TEST_F(ListModel, CursorLinesFollowANewRecord) {
    LoadChanges();
    Nav.Cursors[0] = 17;
    Show(true, 4);
    EXPECT_EQ(Model.CursorLine(0), 4);
    // The view model marks the cursors before the record's refresh; the refresh puts them right.
    TRecordBuilder().Hold(0, 10).Hold(1, 10).LoadInto(Store);
    Model.RefreshList();
    EXPECT_EQ(Model.CursorLine(0), 1);
}

TEST_F(ListModel, KeyConditions) {
    TRecordBuilder().Hold(0, 100).LoadInto(Store);
    Show(false, 4);
    // Page Up and Up: only with the first line selected and room above.
    Model.SetSelected(0);
    EXPECT_FALSE(Model.KeyDown(TKey::PageUp));
    EXPECT_FALSE(Model.KeyDown(TKey::Up));
    Model.ScrollBarMoved(10);
    EXPECT_EQ(Model.Selected(), -1); // a new page has no selection
    EXPECT_FALSE(Model.KeyDown(TKey::PageUp));
    Model.SetSelected(1);
    EXPECT_FALSE(Model.KeyDown(TKey::Up));
    Model.SetSelected(0);
    EXPECT_TRUE(Model.KeyDown(TKey::PageUp));
    EXPECT_EQ(Model.ScrollPosition(), 6);
    EXPECT_EQ(Model.Selected(), 0);
    EXPECT_TRUE(Model.KeyDown(TKey::Up));
    EXPECT_EQ(Model.ScrollPosition(), 5);
    EXPECT_TRUE(Model.KeyDown(TKey::PageUp));
    EXPECT_EQ(Model.ScrollPosition(), 1);
    EXPECT_TRUE(Model.KeyDown(TKey::PageUp));
    EXPECT_EQ(Model.ScrollPosition(), 0);

    // Page Down and Down: only with a full list, its last line selected and room below.
    Model.SetSelected(2);
    EXPECT_FALSE(Model.KeyDown(TKey::PageDown));
    Model.SetSelected(3);
    EXPECT_TRUE(Model.KeyDown(TKey::PageDown));
    EXPECT_EQ(Model.ScrollPosition(), 4);
    EXPECT_EQ(Model.Selected(), 3);
    EXPECT_TRUE(Model.KeyDown(TKey::Down));
    EXPECT_EQ(Model.ScrollPosition(), 5);
    Model.ScrollBarMoved(91);
    Model.SetSelected(3);
    EXPECT_TRUE(Model.KeyDown(TKey::PageDown)); // below max - visible: stops at the last full page
    EXPECT_EQ(Model.ScrollPosition(), 95);
    Model.SetSelected(3);
    EXPECT_TRUE(Model.KeyDown(TKey::Down));
    EXPECT_EQ(Model.ScrollPosition(), 96);
    Model.SetSelected(3);
    EXPECT_TRUE(Model.KeyDown(TKey::PageDown)); // past max - visible it stays instead of turning back
    EXPECT_EQ(Model.ScrollPosition(), 96);
    Model.SetSelected(3);
    EXPECT_TRUE(Model.KeyDown(TKey::Down)); // the bar's last position: three lines
    EXPECT_EQ(Model.ScrollPosition(), 97);
    EXPECT_EQ(Model.Lines().size(), 3u);

    // Home and End always act.
    EXPECT_TRUE(Model.KeyDown(TKey::Home));
    EXPECT_EQ(Model.ScrollPosition(), 0);
    EXPECT_EQ(Model.Selected(), 0);
    EXPECT_TRUE(Model.KeyDown(TKey::End));
    EXPECT_EQ(Model.ScrollPosition(), 95);
    EXPECT_EQ(Model.Selected(), 3);
}

TEST_F(ListModel, WheelStepsOneLine) {
    TRecordBuilder().Hold(0, 100).LoadInto(Store);
    Show(false, 4);
    Model.Wheel(120);
    EXPECT_EQ(Model.ScrollPosition(), 0);
    Model.Wheel(-120);
    Model.Wheel(60); // 60 div 120 is 0: a step down
    EXPECT_EQ(Model.ScrollPosition(), 2);
    Model.Wheel(240);
    EXPECT_EQ(Model.ScrollPosition(), 1);
}

TEST_F(ListModel, ViewCursorPutsItsLineAThirdDown) {
    LoadChanges();
    Nav.Cursors = {40, 3, 0, 0, 0};
    Rec.SetTriggerPosition(18);
    Show(true, 6);
    Model.ViewCursor(0);
    EXPECT_EQ(Model.ScrollPosition(), 8 - 2);
    Model.ViewCursor(1);
    EXPECT_EQ(Model.ScrollPosition(), 0);
    Model.ViewCursor(2);
    EXPECT_EQ(Model.ScrollPosition(), 3);
    Show(false, 6);
    Model.ViewCursor(0);
    EXPECT_EQ(Model.ScrollPosition(), 38);
}

TEST_F(ListModel, PlaceCursorAndDoubleClickUseTheSelectedOrFirstLine) {
    LoadChanges();
    Show(true, 4);
    Model.ScrollBarMoved(2);
    Model.PlaceCursor(0); // nothing selected: the first line, state line 2
    Model.SetSelected(3);
    Model.PlaceCursor(1);
    Model.DoubleClickLine();
    Show(false, 4);
    Model.ScrollBarMoved(7);
    Model.SetSelected(1);
    Model.DoubleClickLine();
    EXPECT_EQ(Nav.Calls, (std::vector<std::string>{"MoveCursor 0 8", "MoveCursor 1 18", "CenterOn 18",
                                                   "MoveCursor 3 18", "CenterOn 8", "MoveCursor 3 8"}));
}

TEST_F(ListModel, SettingsAtCreationAndDestruction) {
    TTempDir dir;
    TSettingsFile settings(dir.File("q.ini"));
    Model.ReadSettings(settings);
    EXPECT_TRUE(Model.StateView());
    EXPECT_FALSE(Model.RelativeTimes());
    settings.WriteBool("GUI", "LV_STATEVIEW", false);
    settings.WriteBool("GUI", "LV_RELTIMES", true);
    Model.ReadSettings(settings);
    EXPECT_FALSE(Model.StateView());
    EXPECT_TRUE(Model.RelativeTimes());
    Model.ToggleStateView();
    Model.ToggleRelativeTimes();
    Model.WriteSettings(settings);
    TSettingsFile again(dir.File("q.ini"));
    EXPECT_TRUE(again.ReadBool("GUI", "LV_STATEVIEW", false));
    EXPECT_FALSE(again.ReadBool("GUI", "LV_RELTIMES", true));
}

} // namespace
