// Trigger record: defaults, the four channel conditions and the memory split of a size code.
#include "core/TriggerSettings.h"

#include <gtest/gtest.h>

namespace {

// Checks the trigger record without a dialog: its defaults, how SetCondition spreads a condition
// over ValueMask and EdgeMask, and how many items a size code gives before and after the trigger.
TEST(TriggerSettings, DefaultsOfAFreshRun) {
    const TriggerSettings t;
    EXPECT_EQ(t.TriggerLength, 1);
    EXPECT_EQ(t.TriggerEvents, 1);
    EXPECT_EQ(t.SizeCode, 0);
    EXPECT_EQ(t.EnableMask, 0u);
    EXPECT_FALSE(t.ExternalEnabled);
    EXPECT_EQ(t.ExternalHigh, 1);
    EXPECT_FALSE(t.InvertInternal);
}

TEST(TriggerSettings, ConditionsMapToValueAndEdgeBits) {
    const struct {
        TTriggerCondition c;
        bool value, edge;
    } cases[] = {{TTriggerCondition::High, true, false},
                 {TTriggerCondition::Low, false, false},
                 {TTriggerCondition::Rising, true, true},
                 {TTriggerCondition::Falling, false, true}};
    for (const auto& c : cases) {
        TriggerSettings t;
        // Value bit 5 starts clear and edge bit 4 set, so a missing write for high or rising
        // shows, as does damage to the neighbouring channel.
        t.ValueMask = 0xFFFF & ~(1u << 5);
        t.EdgeMask = 1u << 4;
        t.SetCondition(5, c.c);
        EXPECT_EQ(bool(t.ValueMask & (1u << 5)), c.value);
        EXPECT_EQ(bool(t.EdgeMask & (1u << 5)), c.edge);
        EXPECT_EQ(t.Condition(5), c.c);
        EXPECT_EQ(t.EdgeMask & (1u << 4), 1u << 4); // other channels keep theirs
        EXPECT_EQ(t.EnableMask, 0u);                // a condition does not enable the channel
    }
    TriggerSettings t;
    // Channel indexes end at 15; calls with 16 must leave both masks at zero.
    t.SetCondition(16, TTriggerCondition::High); // channel 17 cannot trigger
    t.SetEnabled(16, true);
    EXPECT_EQ(t.ValueMask, 0u);
    EXPECT_EQ(t.EnableMask, 0u);
}

TEST(TriggerSettings, SizeCodes) {
    // Codes 0 to 14 give (code + 1) * 8192 items before the trigger, so 14 gives 122880; from 16
    // on, (code - 15) * 8192 follow it, so 31 gives 131072.
    EXPECT_EQ(PreTriggerItems(0), 8192);
    EXPECT_EQ(PreTriggerItems(14), 122880);
    EXPECT_EQ(PreTriggerItems(16), 0);
    EXPECT_EQ(PostTriggerItems(16), 8192);
    EXPECT_EQ(PostTriggerItems(31), 131072);
    EXPECT_EQ(PostTriggerItems(3), 0);
}

} // namespace
