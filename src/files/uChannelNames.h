// UniqueChannelNames: channel names that tools picking channels by name can tell apart.
#pragma once

#include <span>
#include <string>
#include <vector>

class TChannelModel;

// The descriptions of the given channels (0-based) as names: a description that several of them share
// gets the channel number (1-based) and a blank in front ("9 channel"); an empty one is the number alone.
std::vector<std::string> UniqueChannelNames(const TChannelModel& model, std::span<const int> channels);
