// UniqueChannelNames: numbers in front of shared names.
#include "uChannelNames.h"

#include <unordered_map>

std::vector<std::string> UniqueChannelNames(std::span<const TChannelName> channels) {
    std::vector<std::string> names;
    names.reserve(channels.size());
    for (const auto& c : channels)
        names.push_back(c.Name);
    std::vector<bool> numbered(channels.size(), false);
    // A numbered name starts with a number of its own, so two never meet; a plain name that meets one is
    // numbered in the next round.
    for (bool again = true; again;) {
        again = false;
        std::unordered_map<std::string, int> uses;
        for (const auto& n : names)
            ++uses[n];
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (numbered[i] || uses[names[i]] < 2) continue;
            names[i] = std::to_string(channels[i].Channel + 1) + " " + channels[i].Name;
            numbered[i] = true;
            again = true;
        }
    }
    return names;
}
