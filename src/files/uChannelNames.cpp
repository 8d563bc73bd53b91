// UniqueChannelNames: shared descriptions told apart by their channel numbers.
#include "uChannelNames.h"

#include "TChannelModel.h"

#include <map>

std::vector<std::string> UniqueChannelNames(const TChannelModel& model, std::span<const int> channels) {
    std::map<std::string, int> uses;
    for (const int c : channels)
        ++uses[model.Channel(c).Description];
    std::vector<std::string> names;
    names.reserve(channels.size());
    for (const int c : channels) {
        const std::string& d = model.Channel(c).Description;
        const std::string number = std::to_string(c + 1);
        names.push_back(d.empty() ? number : uses[d] > 1 ? number + " " + d : d);
    }
    return names;
}
