// Printed page layout: the landscape example, a portrait page and degenerate windows.
#include "app/TPrintGeometry.h"

#include <gtest/gtest.h>

namespace {

TEST(TPrintGeometry, LandscapeExample) {
    const auto g = TPrintGeometry::ForPage(6000, 4000, 160, 800);
    EXPECT_EQ(g.Names, (TPrintRect{300, 200, 1080, 3400}));
    EXPECT_EQ(g.Waveform, (TPrintRect{1380, 200, 4320, 3400}));
    EXPECT_EQ(g.Footer, (TPrintRect{300, 3600, 5400, 200})); // below both, as wide as both
}

TEST(TPrintGeometry, PortraitPage) {
    // W = 4200, H = 6000: T = 3600, N = 720.
    const auto g = TPrintGeometry::ForPage(4200, 6000, 160, 800);
    EXPECT_EQ(g.Names, (TPrintRect{210, 300, 720, 2700}));
    EXPECT_EQ(g.Waveform, (TPrintRect{300 + 720, 300, 2880, 2700}));
    EXPECT_EQ(g.Footer, (TPrintRect{210, 3000, 3600, 300})); // below the names, the lower of the two
    // A square page counts as portrait.
    EXPECT_EQ(TPrintGeometry::ForPage(1400, 1400, 0, 100).Waveform, (TPrintRect{100, 100, 1200, 900}));
}

TEST(TPrintGeometry, LargePagesAndAnEmptyWindow) {
    // 20000 x 14000 printer pixels with a wide names column stays exact.
    const auto g = TPrintGeometry::ForPage(20000, 14000, 1500, 2000);
    EXPECT_EQ(g.Names.Width, 13500);
    EXPECT_EQ(g.Waveform.Width, 4500);
    const auto empty = TPrintGeometry::ForPage(6000, 4000, 160, 0);
    EXPECT_EQ(empty.Names.Width, 0);
    EXPECT_EQ(empty.Waveform.Width, 5400);
}

} // namespace
