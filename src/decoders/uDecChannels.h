// The channel lists of the decoder dialogs: which channels they offer and how an entry maps back.
#pragma once

#include <string>
#include <vector>

class TChannelModel;

// A channel (0..31) is listed when it is available and enabled or a member of a group.
[[nodiscard]] bool DecChannelListed(const TChannelModel& model, int channel);
// The listed channels in channel order.
[[nodiscard]] std::vector<int> DecListedChannels(const TChannelModel& model);
// The entry texts: "<n>. <description>".
[[nodiscard]] std::vector<std::string> DecChannelEntries(const TChannelModel& model);
// The channel 0..31 of list entry index, or -1 when there is none.
[[nodiscard]] int DecChannelOfIndex(const TChannelModel& model, int index);
// The list entry index of channel (0..31), or -1 when the channel is not listed.
[[nodiscard]] int DecIndexOfChannel(const TChannelModel& model, int channel);
