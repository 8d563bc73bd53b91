// Display list: row order, masks and bit order, and the value text of a row.
#include "core/TDisplayList.h"
#include "TRecordBuilder.h"
#include "core/TChannelModel.h"
#include "core/TDataHold.h"

#include <gtest/gtest.h>

namespace {

TEST(TDisplayList, DefaultModelShowsChannelsOneToSixteen) {
    // The 77 given to the constructor comes back as the colour of the sixteenth row, so channel
    // rows take their colour from the model.
    TChannelModel m(77);
    TDisplayList list;
    BuildDisplayList(list, m);
    ASSERT_EQ(list.Count, 16);
    EXPECT_EQ(list.Rows[0].Name, "channel");
    EXPECT_EQ(list.Rows[15].Mask, 1u << 15);
    EXPECT_EQ(list.Rows[15].Color, 77u);
    EXPECT_EQ(list.Rows[16].Width, 0); // rows past the count stay empty
}

// A group with members gets one row ahead of the single channels; a group without members gets
// none.
TEST(TDisplayList, GroupsFirstThenUngroupedChannels) {
    TChannelModel m;
    const int empty = m.NewGroup("EMPTY");
    const int bus = m.NewGroup("BUS");
    for (int c : {3, 4, 5})
        m.SetChannelGroup(c, bus);
    m.SetGroupRadix(bus, 3);
    TDisplayList list;
    // A stale value planted past the new count: the rebuild has to clear it, which the check on
    // the same row below sees.
    list.Rows[20].ValueMode = 2;
    BuildDisplayList(list, m);
    (void)empty;
    // The default sixteen channels less the three members leave 13, plus the BUS row; EMPTY adds
    // nothing.
    ASSERT_EQ(list.Count, 14);
    const auto& g = list.Rows[0];
    EXPECT_TRUE(g.IsGroup);
    EXPECT_EQ(g.Name, "BUS");
    EXPECT_EQ(g.Color, GroupRowColor);
    EXPECT_EQ(g.Width, 3);
    // Bits 3, 4 and 5: 8 + 16 + 32 = 0x38.
    EXPECT_EQ(g.Mask, 0x38u);
    EXPECT_EQ(g.Channels[0], 3);
    EXPECT_EQ(list.Rows[1].Channels[0], 0);
    EXPECT_EQ(list.Rows[3].Channels[0], 2);
    EXPECT_EQ(list.Rows[4].Channels[0], 6); // indexes 3..5 are inside the group
    EXPECT_EQ(list.Rows[20].ValueMode, 0);

    // Member channels 3, 4, 5 and a sample of 0x10: v = 2.
    EXPECT_EQ(ValueText(list, 0x10, 0), "2h");
    // ValueText is given only the list, so each radix change is followed by a rebuild before the
    // text is read.
    m.SetGroupRadix(bus, 0);
    BuildDisplayList(list, m);
    // Binary text is padded to the group's width: 2 in three channels reads 010.
    EXPECT_EQ(ValueText(list, 0x10, 0), "010b");
    m.SetGroupRadix(bus, 1);
    BuildDisplayList(list, m);
    EXPECT_EQ(ValueText(list, 0x38, 0), "7o");
    m.SetGroupRadix(bus, 2);
    BuildDisplayList(list, m);
    EXPECT_EQ(ValueText(list, 0x38, 0), "7");
    // A radix outside the four tested above gives an empty text, not a fallback format.
    m.SetGroupRadix(bus, 9);
    BuildDisplayList(list, m);
    EXPECT_EQ(ValueText(list, 0x38, 0), "");
    EXPECT_EQ(ValueText(list, 0x1, 1), "1");
    EXPECT_EQ(ValueText(list, 0x2, 1), "0");
}

// Bit order follows the order of joining, not the channel number: channel 6 joined first and is
// worth 1, channel 2 is worth 2.
TEST(TDisplayList, FirstMemberIsTheLeastSignificantBit) {
    TChannelModel m;
    const int g = m.NewGroup("G");
    m.SetChannelGroup(6, g);
    m.SetChannelGroup(2, g);
    TDisplayList list;
    BuildDisplayList(list, m);
    EXPECT_EQ(RowValue(list.Rows[0], 1u << 6), 1u);
    EXPECT_EQ(RowValue(list.Rows[0], 1u << 2), 2u);
}

TEST(TDisplayList, EmptySetupGivesNoRows) {
    TChannelModel m;
    for (int c = 0; c < 32; ++c)
        m.SetEnabled(c, false);
    TDisplayList list;
    BuildDisplayList(list, m);
    EXPECT_EQ(list.Count, 0);
}

TEST(TDisplayList, AfterSixteenChannelReportHighChannelsAreNotShownAlone) {
    TChannelModel m;
    for (int c = 0; c < 32; ++c)
        m.SetEnabled(c, true);
    m.LimitChannels(16, false);
    TDisplayList list;
    BuildDisplayList(list, m);
    EXPECT_EQ(list.Count, 16);
}

TEST(TDisplayList, ValueTextAtMovesTheReadCursor) {
    TChannelModel m;
    TDisplayList list;
    BuildDisplayList(list, m);
    TDataHold d;
    TRecordBuilder().Samples({0, 1, 0, 1, 1}).LoadInto(d);
    EXPECT_EQ(ValueTextAt(list, d, 0, 3), "1");
    EXPECT_EQ(d.CursorPosition(), 3);
    // Position 99 is clamped to the last of the five samples, position 4, where channel 0 is high.
    EXPECT_EQ(ValueTextAt(list, d, 0, 99), "1");
    EXPECT_EQ(d.CursorPosition(), 4);
}

} // namespace
