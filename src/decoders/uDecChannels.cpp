// The channel lists of the decoder dialogs: which channels they offer and how an entry maps back.
#include "uDecChannels.h"

#include "core/TChannelModel.h"

// Group membership replaces only the enabled state; an unavailable channel is left out even when
// it belongs to a group.
bool DecChannelListed(const TChannelModel& model, int channel) {
    const TChannel& c = model.Channel(channel);
    return c.Available && (c.Enabled || model.GroupOfChannel(channel) >= 0);
}

std::vector<int> DecListedChannels(const TChannelModel& model) {
    std::vector<int> list;
    for (int i = 0; i < TChannelModel::ChannelCount; ++i)
        if (DecChannelListed(model, i)) list.push_back(i);
    return list;
}

// Walks the same list as DecChannelOfIndex counts through, so entry k names the channel that index
// k maps back to.
std::vector<std::string> DecChannelEntries(const TChannelModel& model) {
    std::vector<std::string> entries;
    for (const int i : DecListedChannels(model))
        entries.push_back(model.ChannelLabel(i));
    return entries;
}

// Counts listed channels only: with 2, 5 and 7 listed, index 1 gives 5 and index 3 gives -1.
int DecChannelOfIndex(const TChannelModel& model, int index) {
    if (index < 0) return -1;
    int count = 0;
    for (int i = 0; i < TChannelModel::ChannelCount; ++i) {
        if (!DecChannelListed(model, i)) continue;
        if (count == index) return i;
        ++count;
    }
    return -1;
}

// The inverse of DecChannelOfIndex: the index is the number of listed channels below this one. The
// range is checked before the model is asked.
int DecIndexOfChannel(const TChannelModel& model, int channel) {
    if (channel < 0 || channel >= TChannelModel::ChannelCount || !DecChannelListed(model, channel)) return -1;
    int index = 0;
    for (int i = 0; i < channel; ++i)
        if (DecChannelListed(model, i)) ++index;
    return index;
}

// Numbers count from 1 here: channels 9 and 8 give "10/9".
std::string DecChannelNames(const std::vector<int>& channels) {
    std::string text;
    for (const int c : channels) {
        if (!text.empty()) text += '/';
        text += std::to_string(c + 1);
    }
    return text;
}
