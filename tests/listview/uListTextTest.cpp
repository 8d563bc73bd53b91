// Text view texts: value column widths by radix, and the position and time prefixes.
#include "listview/uListText.h"
#include "TListFakes.h"

#include <gtest/gtest.h>

namespace {

TEST(ListColumnWidth, ByRadixAndWidth) {
    const struct {
        int width;
        int radix;
        int expected;
    } cases[] = {
        {1, 2, 1}, {8, 2, 4}, {16, 2, 6},  {32, 2, 11}, {4, 2, 3}, {10, 2, 5}, // decimal
        {1, 0, 2}, {8, 0, 9}, {32, 0, 33},                                     // binary
        {1, 1, 2}, {3, 1, 2}, {4, 1, 3},   {32, 1, 12},                        // octal
        {1, 3, 2}, {4, 3, 2}, {5, 3, 3},   {32, 3, 9},                         // hexadecimal
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ListColumnWidth(GroupRow("g", 0, c.width, c.radix)), c.expected)
            << "width " << c.width << " radix " << c.radix;
    }
    EXPECT_EQ(ListColumnWidth(ChannelRow("c", 31)), 1);
}

TEST(ListPrefix, TriggerDistanceAtOneHundredMegahertz) {
    // Position 98 with the trigger at 100.
    EXPECT_EQ(TriggerPrefix(98 - 100, 100000000.0), "        -2 (  -20.000ns)  ");
    EXPECT_EQ(TriggerPrefix(0, 100000000.0), "         0 (     0.000s)  ");
    // Wider numbers push the line on instead of being cut.
    EXPECT_EQ(TriggerPrefix(-12345678901, 1.0), "-12345678901 (  -12.346Gs)  ");
}

TEST(ListPrefix, RelativeDistance) {
    EXPECT_EQ(RelativePrefix(5, 100000000.0), "+         5 (+   50.000ns) ");
    EXPECT_EQ(RelativePrefix(0, 100000000.0), "+         0 (+     0.000s) ");
}

TEST(ListPrefix, UnknownRateShowsZeroTime) {
    EXPECT_EQ(TriggerPrefix(7, 0.0), "         7 (     0.000s)  ");
}

} // namespace
