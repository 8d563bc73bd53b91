// uFindTarget: the groups of the display list as a search condition's target.
#include "uFindTarget.h"

#include "core/TDisplayList.h"

// Takes the group rows among the display list's first Count rows, in their order, with name, radix
// and channels, so that ParseFindQuery can look up a typed group and check its channels.
TFindTarget FindTargetOf(const TDisplayList& list, bool runLength, double sampleRate) {
    TFindTarget target;
    target.Channels = runLength ? 16 : 32;
    target.SampleRate = sampleRate;
    for (int k = 0; k < list.Count; ++k) {
        const auto& row = list.Rows[static_cast<std::size_t>(k)];
        if (!row.IsGroup) continue;
        TFindGroup g{row.Name, row.Radix, {}};
        for (int b = 0; b < row.Width; ++b)
            g.Channels.push_back(row.Channels[static_cast<std::size_t>(b)]);
        target.Groups.push_back(std::move(g));
    }
    return target;
}
