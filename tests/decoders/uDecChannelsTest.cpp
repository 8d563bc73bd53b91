// Decoder channel lists: which channels are offered and how an entry maps back to its channel.
#include "decoders/uDecChannels.h"

#include "core/TChannelModel.h"

#include <gtest/gtest.h>

namespace {
TEST(DecChannels, EnabledOrGroupedAvailableChannelsInOrder) {
    TChannelModel m;
    for (int i = 0; i < TChannelModel::ChannelCount; ++i)
        m.SetEnabled(i, false);
    m.SetEnabled(2, true);
    m.SetDescription(2, "CLK");
    m.SetEnabled(31, true);
    const int g = m.NewGroup("BUS");
    m.SetChannelGroup(5, g); // disabled but in a group
    m.ApplyChannelSetup();
    EXPECT_EQ(DecChannelEntries(m), (std::vector<std::string>{"3. CLK", "6. channel", "32. channel"}));
    EXPECT_EQ(DecChannelOfIndex(m, 0), 2);
    EXPECT_EQ(DecChannelOfIndex(m, 2), 31);
    EXPECT_EQ(DecChannelOfIndex(m, 3), -1);
    EXPECT_EQ(DecChannelOfIndex(m, -1), -1);
    // And back: a channel's entry, none for a channel that is not listed.
    for (const int index : {0, 1, 2})
        EXPECT_EQ(DecIndexOfChannel(m, DecChannelOfIndex(m, index)), index);
    EXPECT_EQ(DecIndexOfChannel(m, 3), -1);
    EXPECT_EQ(DecIndexOfChannel(m, 32), -1);

    // 16-channel mode: channels 17..32 leave the list.
    m.LimitChannels(16, true);
    EXPECT_EQ(DecListedChannels(m), (std::vector<int>{2, 5}));
    EXPECT_EQ(DecChannelOfIndex(m, 2), -1);
}
} // namespace
