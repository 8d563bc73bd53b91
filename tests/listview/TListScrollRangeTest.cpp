// Scroll values of the Text view: the same clamping as its scroll bar.
#include "listview/TListScrollRange.h"

#include <gtest/gtest.h>

namespace {

TEST(TListScrollRange, ClampsLikeTheBar) {
    const struct {
        int64_t page, max, min, position;
        int64_t wantPage, wantMax, wantPosition;
    } cases[] = {
        {10, -5, 0, 3, 1, 0, 0},        // Max below Min is raised to Min; the page is cut to the range
        {500, 100, 0, 50, 101, 100, 0}, // a page larger than the whole range
        {20, 100, 0, 100, 20, 100, 81}, // page >= 2: at most Max - page + 1
        {1, 100, 0, 150, 1, 100, 100},  // page 0 or 1: up to Max
        {0, 100, 0, -7, 0, 100, 0},
    };
    for (const auto& c : cases) {
        TListScrollRange r;
        r.SetParams(c.page, c.max, c.min, c.position);
        EXPECT_EQ(r.PageSize(), c.wantPage) << c.page << " " << c.max;
        EXPECT_EQ(r.Max(), c.wantMax) << c.page << " " << c.max;
        EXPECT_EQ(r.Position(), c.wantPosition) << c.page << " " << c.max;
    }
}

TEST(TListScrollRange, ReportsOnlyARealMove) {
    TListScrollRange r;
    r.SetParams(0, 100, 0, 60);
    EXPECT_FALSE(r.SetPosition(60));
    EXPECT_TRUE(r.SetPageSize(50)); // the position must come back to 51
    EXPECT_EQ(r.Position(), 51);
    EXPECT_FALSE(r.SetMax(200));
}

} // namespace
