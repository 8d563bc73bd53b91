// UniqueChannelNames: channel names that tools picking channels by name can tell apart.
#pragma once

#include <span>
#include <string>
#include <vector>

struct TChannelName {
    int Channel = 0; // 0-based
    std::string Name;
};

// The names in the same order; a name that several channels share gets the channel's 1-based number and a
// blank in front ("9 channel"), until no two names are equal.
std::vector<std::string> UniqueChannelNames(std::span<const TChannelName> channels);
