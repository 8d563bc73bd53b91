// TDemoRun: which command lines ask for a run on the demo device.
#include "app/TDemoRun.h"

#include <gtest/gtest.h>

namespace {
TEST(TDemoRun, OnlyTheWholeOptionAnywhereAsksForTheDemo) {
    const struct {
        std::vector<std::string> args;
        bool demo;
    } cases[] = {{{"--demo"}, true},
                 {{"-style", "fusion", "--demo"}, true},
                 {{}, false},
                 {{"--demos"}, false},
                 {{"-demo"}, false}};
    for (const auto& c : cases)
        EXPECT_EQ(TDemoRun::Requested(c.args), c.demo) << c.args.size();
}
} // namespace
