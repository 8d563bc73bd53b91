// About box animation: frame order over one cycle and the restart on activation.
#include "app/TAboutAnimation.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> Ticks(TAboutAnimation& a, int n) {
    std::vector<int> frames;
    for (int i = 0; i < n; ++i)
        frames.push_back(a.Tick());
    return frames;
}

TEST(TAboutAnimation, OneCycle) {
    TAboutAnimation a;
    a.Restart();
    std::vector<int> expected(7, 0);
    for (int f = 1; f <= 15; ++f)
        expected.push_back(f);
    expected.insert(expected.end(), 31, 0);
    expected.push_back(1); // the next cycle
    EXPECT_EQ(Ticks(a, static_cast<int>(expected.size())), expected);
}

TEST(TAboutAnimation, RestartBeginsAgainAtTheFirstPicture) {
    TAboutAnimation a;
    a.Restart();
    (void)Ticks(a, 12);
    a.Restart();
    EXPECT_EQ(a.Counter(), -6);
    EXPECT_EQ(Ticks(a, 8), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 1}));
}

} // namespace
