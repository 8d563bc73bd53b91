// UniqueChannelNames: shared names numbered, distinct names kept.
#include "files/uChannelNames.h"

#include <gtest/gtest.h>

namespace {

struct TNamesCase {
    const char* What;
    std::vector<TChannelName> In;
    std::vector<std::string> Out;
};

TEST(TChannelNames, SharedNamesGetTheirChannelNumber) {
    const TNamesCase cases[] = {
        {"distinct", {{0, "SDA"}, {1, "SCL"}}, {"SDA", "SCL"}},
        {"shared", {{8, "channel"}, {9, "channel"}, {2, "CLK"}}, {"9 channel", "10 channel", "CLK"}},
        // a plain name that equals a numbered one is numbered too
        {"meets a numbered name",
         {{8, "channel"}, {9, "channel"}, {3, "9 channel"}},
         {"9 channel", "10 channel", "4 9 channel"}},
        {"case counts", {{0, "a"}, {1, "A"}}, {"a", "A"}},
        {"empty", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(UniqueChannelNames(c.In), c.Out);
    }
}

} // namespace
