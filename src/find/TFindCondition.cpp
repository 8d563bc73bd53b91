// TFindCondition: the sample bits a condition reads and a group's value.
#include "TFindCondition.h"

uint32_t TFindCondition::Mask() const {
    switch (Kind) {
    case TFindKind::Level:
    case TFindKind::Edge:
    case TFindKind::Pulse:
        return Channel >= 0 ? 1u << Channel : 0;
    case TFindKind::Value:
    case TFindKind::Sequence: {
        // An equality reads the cared bits only, so a change of a don't-care bit starts no new match.
        uint32_t care = 0;
        for (const auto& v : Values)
            care |= v.Care;
        if (Relation != TFindRelation::Equal && Relation != TFindRelation::NotEqual) care = 0xFFFFFFFFu;
        uint32_t m = 0;
        for (std::size_t k = 0; k < GroupChannels.size(); ++k)
            if ((care >> k) & 1u) m |= 1u << GroupChannels[k];
        return m;
    }
    case TFindKind::Pattern:
        return PatternMask | (EdgeChannel >= 0 ? 1u << EdgeChannel : 0u);
    default:
        return 0;
    }
}

uint32_t TFindCondition::GroupValue(uint32_t sample) const {
    uint32_t v = 0;
    for (std::size_t k = 0; k < GroupChannels.size(); ++k)
        v |= ((sample >> GroupChannels[k]) & 1u) << k;
    return v;
}
