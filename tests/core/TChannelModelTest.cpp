// Channel and group model: group operations, the shown group's pending edits, the name column, limits.
#include "core/TChannelModel.h"
#include "TRecordingNameColumn.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;

// Drives TChannelModel through its group calls and compares member order, group choices and name
// column rows. Channels are numbered from 0 in calls and from 1 in texts. A group has a position,
// which MoveGroup changes, and a choice index, which follows creation and is 0 for no group. Edits
// to the shown group stay pending until ApplyChannelSetup, or ShowGroup for another group, commits
// them; SetChannelGroup discards a pending order.
std::vector<int> MemberChannels(const TGroupList& g) {
    std::vector<int> v;
    for (const auto& m : g.Members)
        v.push_back(m.Channel);
    return v;
}

TEST(TChannelModel, Defaults) {
    TChannelModel m(1234);
    EXPECT_EQ(m.Channel(0).Description, "channel");
    EXPECT_TRUE(m.Channel(15).Enabled);
    EXPECT_FALSE(m.Channel(16).Enabled);
    EXPECT_EQ(m.Channel(31).Color, 1234u);
    EXPECT_EQ(m.AvailableChannelCount(), 32);
    EXPECT_EQ(m.ShownGroup(), -1);
    const auto rows = m.NameColumnRows();
    ASSERT_EQ(rows.size(), 16u);
    EXPECT_EQ(rows[0], "1. channel");
    EXPECT_EQ(rows[15], "16. channel");
}

TEST(TChannelModel, MovingAChannelAppendsItAsMostSignificantBit) {
    TChannelModel m;
    const int a = m.NewGroup("A");
    const int b = m.NewGroup("B");
    m.SetChannelGroup(2, a);
    m.SetChannelGroup(4, b);
    // Channel 2 leaves A and goes behind 4 although its number is lower, since members keep the
    // order in which they joined.
    m.SetChannelGroup(2, b);
    EXPECT_TRUE(m.Group(a).Members.empty());
    EXPECT_THAT(MemberChannels(m.Group(b)), ElementsAre(4, 2));
    EXPECT_EQ(m.Group(b).Members[1].Text, "3. channel");
    EXPECT_EQ(m.ChoiceIndexOfChannel(2), 2);
    // The emptied group vanishes from the rows but keeps its place, name and radix.
    EXPECT_EQ(m.GroupCount(), 2);
    EXPECT_EQ(m.NameColumnRows()[0], "B");
    EXPECT_EQ(m.Group(a).Radix, 3);
}

TEST(TChannelModel, MemberTextIgnoresTheDescription) {
    TChannelModel m;
    m.SetDescription(4, "DATA");
    m.SetChannelGroup(4, m.NewGroup("G"));
    EXPECT_EQ(m.Group(0).Members[0].Text, "5. channel");
    EXPECT_EQ(m.ChannelLabel(4), "5. DATA");
}

TEST(TChannelModel, RemoveGroupReleasesItsChannels) {
    TChannelModel m;
    m.NewGroup("A");
    m.NewGroup("B");
    m.SetChannelGroup(1, 1);
    m.ShowGroup(0);
    m.RemoveGroup(1);
    EXPECT_EQ(m.GroupCount(), 1);
    EXPECT_EQ(m.ChoiceIndexOfChannel(1), 0);
    EXPECT_THAT(m.GroupChoices(), ElementsAre("<none>", "A"));
    EXPECT_EQ(m.ShownGroup(), 0); // a group that was not shown leaves the shown one alone
    m.RemoveGroup(0);
    EXPECT_EQ(m.ShownGroup(), -1);
    EXPECT_TRUE(m.PendingMembers().empty());
}

TEST(TChannelModel, ChoicesKeepCreationOrderWhenGroupsMove) {
    TChannelModel m;
    m.NewGroup("A");
    m.NewGroup("B");
    m.NewGroup("C");
    EXPECT_TRUE(m.MoveGroup(2, TGroupMove::Top));
    EXPECT_EQ(m.Group(0).Name, "C");
    EXPECT_THAT(m.GroupChoices(), ElementsAre("<none>", "A", "B", "C"));
    // The positions are now C, A, B while the choices stay A, B, C, so choice 3 leads to position
    // 0.
    EXPECT_EQ(m.GroupOfChoice(3), 0);
    EXPECT_FALSE(m.MoveGroup(0, TGroupMove::Up));
    EXPECT_FALSE(m.MoveGroup(2, TGroupMove::Down));
    EXPECT_TRUE(m.MoveGroup(0, TGroupMove::Bottom));
    EXPECT_EQ(m.Group(2).Name, "C");
    m.RenameGroup(2, "Z");
    EXPECT_THAT(m.GroupChoices(), ElementsAre("<none>", "A", "B", "Z"));
    // The search ignores case: z finds the group renamed to Z, at position 2 since C went back to
    // the bottom.
    EXPECT_EQ(m.FindGroup("z"), 2);
}

TEST(TChannelModel, PendingOrderAndRadixCommitOnApply) {
    TChannelModel m;
    TRecordingNameColumn names;
    m.SetNameColumnListener(&names);
    const int g = m.NewGroup("BUS");
    for (int c : {0, 1, 2})
        m.SetChannelGroup(c, g);
    EXPECT_EQ(m.ShownGroup(), g); // the first group is shown once channels join it
    EXPECT_TRUE(m.MovePendingMember(2, TGroupMove::Top));
    m.SetPendingRadix(0);
    // The move turns 0, 1, 2 into 2, 0, 1 in the pending list alone; the group keeps its order
    // until the apply below.
    EXPECT_THAT(MemberChannels(m.Group(g)), ElementsAre(0, 1, 2));
    m.ApplyChannelSetup();
    EXPECT_THAT(MemberChannels(m.Group(g)), ElementsAre(2, 0, 1));
    EXPECT_EQ(m.Group(g).Radix, 0);
    // The listener was set before the group was built, so one call in all means that neither
    // SetChannelGroup nor the pending edits notify it.
    EXPECT_EQ(names.Calls, 1);
    // Of the 16 enabled channels three share the BUS row: 16 - 3 + 1 = 14, and channel 4 is the
    // first one outside the group.
    ASSERT_EQ(names.Rows.size(), 14u);
    EXPECT_EQ(names.Rows[0], "BUS");
    EXPECT_EQ(names.Rows[1], "4. channel");
}

TEST(TChannelModel, SettingAGroupDropsThePendingOrder) {
    TChannelModel m;
    const int g = m.NewGroup("BUS");
    m.SetChannelGroup(0, g);
    m.SetChannelGroup(1, g);
    m.MovePendingMember(1, TGroupMove::Top);
    // Without the reset the list would start with 1, 0; joining reloads it from the group, whose
    // own order was never changed.
    m.SetChannelGroup(5, g);
    std::vector<int> pending;
    for (const auto& e : m.PendingMembers())
        pending.push_back(e.Channel);
    EXPECT_THAT(pending, ElementsAre(0, 1, 5));
}

TEST(TChannelModel, ShowingAnotherGroupCommitsThePendingEdits) {
    TChannelModel m;
    m.NewGroup("A");
    m.NewGroup("B");
    m.SetChannelGroup(0, 0);
    m.SetChannelGroup(1, 0);
    m.ShowGroup(0);
    m.MovePendingMember(0, TGroupMove::Bottom);
    m.SetPendingRadix(2);
    m.ShowGroup(1);
    EXPECT_THAT(MemberChannels(m.Group(0)), ElementsAre(1, 0));
    EXPECT_EQ(m.Group(0).Radix, 2);
    // The 3 is B's own radix, the value a new group starts with, not the 2 just committed to A.
    EXPECT_EQ(m.PendingRadix(), 3);
}

TEST(TChannelModel, DisabledChannelInAGroupIsStillShownInIt) {
    TChannelModel m;
    m.SetChannelGroup(20, m.NewGroup("HI")); // channel 21 is disabled by default
    EXPECT_EQ(m.NameColumnRows()[0], "HI");
    EXPECT_EQ(m.NameColumnRows().size(), 17u);
}

TEST(TChannelModel, LimitChannels) {
    TChannelModel m;
    const int g = m.NewGroup("HI");
    m.SetChannelGroup(3, g);
    m.SetChannelGroup(20, g);
    for (int c = 16; c < 32; ++c)
        m.SetEnabled(c, true);
    // All 32 channels are enabled and two of them sit in HI: 32 - 2 + 1 = 31.
    EXPECT_EQ(m.NameColumnRows().size(), 31u);

    // The device report: 17..32 become unavailable, member entries stay, choices show "<none>".
    m.LimitChannels(16, false);
    EXPECT_FALSE(m.Channel(20).Available);
    EXPECT_EQ(m.ChoiceIndexOfChannel(20), 0);
    EXPECT_THAT(MemberChannels(m.Group(g)), ElementsAre(3, 20));
    EXPECT_EQ(m.NameColumnRows().size(), 16u); // "HI" and channels 1..16 except 4
    EXPECT_EQ(m.Channel(20).Description, "channel");

    // Forced (a layout load): the unavailable channels leave their groups.
    m.LimitChannels(16, true);
    EXPECT_THAT(MemberChannels(m.Group(g)), ElementsAre(3));
    m.LimitChannels(32, false);
    EXPECT_TRUE(m.Channel(20).Available);
}

TEST(TChannelModel, ReplaceAllRebuildsChoicesAndShowsTheFirstGroup) {
    TChannelModel m;
    m.NewGroup("OLD");
    std::array<TChannel, 32> channels{};
    channels[6].Description = "CLK";
    TGroupList a("A", -1), b("B", -1);
    a.AddMemberText("7. channel");
    a.AddMemberText("3. channel");
    b.AddMemberText("1. channel");
    m.ReplaceAll({a, b}, channels);
    EXPECT_THAT(m.GroupChoices(), ElementsAre("<none>", "A", "B"));
    EXPECT_EQ(m.ShownGroup(), 0);
    // The channel comes from the number in the member text, 7 giving 6 and 3 giving 2, and the
    // list keeps the order of the AddMemberText calls.
    EXPECT_THAT(MemberChannels(m.Group(0)), ElementsAre(6, 2));
    EXPECT_EQ(m.ChoiceIndexOfChannel(0), 2);
    EXPECT_EQ(m.Channel(6).Description, "CLK");
}

TEST(TGroupList, ChannelOfText) {
    const struct {
        const char* text;
        int channel;
    } cases[] = {{"5. channel", 4}, {"32. x", 31}, {"33. channel", -1}, {"0. channel", -1}, {"abc", -1},
                 {"", -1},          {"1", 0},      {"-1. channel", -1}};
    // The leading number counts from 1 and must lie in 1..32, so 32 gives 31 while 0, 33 and -1
    // give -1. The text behind it does not matter, and a bare 1 is enough.
    for (const auto& c : cases)
        EXPECT_EQ(TGroupList::ChannelOfText(c.text), c.channel) << c.text;
}

} // namespace
