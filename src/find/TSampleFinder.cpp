// TSampleFinder: the walk over the changes of the condition's channels and the tests at each change.
#include "TSampleFinder.h"

#include "core/TDataHold.h"
#include "core/uUtils.h"

#include <algorithm>
#include <deque>

namespace {
// Walks the store from one change of the condition's channels to the next and turns each change
// that meets the condition into a match with a range and a text. StateHolds answers the kinds that
// depend on one sample alone, while edges, pulses and sequences need what FindAll carries from
// change to change: the previous sample, the start of a pulse and the last few runs. Describe and
// GroupText word the matches, with channels counted from 1. The walk moves the store's own cursor,
// so nothing else may move that cursor while FindAll runs.
std::string ChannelName(int channel) {
    return "channel " + std::to_string(channel + 1);
}
} // namespace

bool TSampleFinder::StateHolds(uint32_t sample) const {
    const TFindCondition& c = FCondition;
    switch (c.Kind) {
    case TFindKind::Level:
        return ((sample >> c.Channel) & 1u) == (c.High ? 1u : 0u);
    case TFindKind::Pattern:
        // Works only while PatternValue holds no bit outside PatternMask, which ParseFindQuery
        // keeps: mask 5 with value 1 wants channel 1 high and channel 3 low.
        return (sample & c.PatternMask) == c.PatternValue;
    case TFindKind::Value: {
        const uint32_t v = c.GroupValue(sample);
        const TFindValue& want = c.Values[0];
        switch (c.Relation) {
        case TFindRelation::Equal:
            return want.Matches(v);
        case TFindRelation::NotEqual:
            return !want.Matches(v);
        case TFindRelation::Less:
            // The order tests compare with Want alone and ignore Care, so the parser refuses
            // don't-care digits for them.
            return v < want.Want;
        case TFindRelation::Greater:
            return v > want.Want;
        }
        return false;
    }
    default:
        return false;
    }
}

// The radix codes are those of ParseGroupValue, and the letters added here are the ones it strips
// from typed values; decimal has none.
std::string TSampleFinder::GroupText(uint32_t v) const {
    const int width = static_cast<int>(FCondition.GroupChannels.size());
    switch (FCondition.Radix) {
    case 0:
        return BinText(v, width, false) + "b";
    case 1:
        return OctText(v, width) + "o";
    case 2:
        return std::to_string(v);
    default:
        return HexText(v, width) + "h";
    }
}

std::string TSampleFinder::Describe(uint32_t sample) const {
    const TFindCondition& c = FCondition;
    switch (c.Kind) {
    case TFindKind::Level:
        return ChannelName(c.Channel) + (c.High ? " high" : " low");
    case TFindKind::Value:
        return c.GroupName + " = " + GroupText(c.GroupValue(sample));
    case TFindKind::Pattern: {
        std::string s = "pattern";
        for (int ch = 0; ch < 32; ++ch) {
            if ((c.PatternMask >> ch) & 1u)
                s += " " + std::to_string(ch + 1) + "=" + (((sample >> ch) & 1u) ? "1" : "0");
            // The level after the change tells the direction: a 1 on the edge channel means that
            // it has just risen.
            if (ch == c.EdgeChannel)
                s += " " + std::to_string(ch + 1) + (((sample >> ch) & 1u) ? "=r" : "=f");
        }
        return s;
    }
    default:
        return {};
    }
}

std::vector<TFindMatch> TSampleFinder::FindAll(int64_t from, int64_t to, std::size_t limit) {
    std::vector<TFindMatch> out;
    // Reset before the early returns, so that Truncated never speaks of an earlier call.
    FTruncated = false;
    const TFindCondition& c = FCondition;
    if (c.OnItems() || limit == 0) return out;
    from = std::max<int64_t>(from, 0);
    to = std::min(to, FStore.LastPosition());
    if (from > to) return out;
    const uint32_t mask = c.Mask();
    uint32_t previous = FStore.ValueAt(from);
    auto add = [&](int64_t first, int64_t last, std::string text) {
        // The flag is raised by the first match that no longer fits: with limit 2 and exactly two
        // matches the walk runs to the end and Truncated stays false.
        if (out.size() >= limit) {
            FTruncated = true;
            return false;
        }
        out.push_back({first, last, first, std::move(text)});
        return true;
    };
    const bool stateKind = c.Kind == TFindKind::Level || c.Kind == TFindKind::Value ||
                           (c.Kind == TFindKind::Pattern && c.EdgeChannel < 0);
    // A state that already holds at the start of the range is found there.
    if (stateKind && StateHolds(previous) && !add(from, from, Describe(previous))) return out;

    int64_t pulseStart = -1;                       // Pulse: the edge that began the pulse under way
    std::deque<std::pair<int64_t, uint32_t>> runs; // Sequence: the last runs' starts and values
    if (c.Kind == TFindKind::Sequence) runs.emplace_back(from, c.GroupValue(previous));
    // Edge texts are the same for every match: made once, copied for each.
    const std::string risingText = "rising edge on " + ChannelName(c.Channel);
    const std::string fallingText = "falling edge on " + ChannelName(c.Channel);
    const uint32_t edgeBit = c.Kind == TFindKind::Pattern ? (c.EdgeChannel >= 0 ? 1u << c.EdgeChannel : 0u)
                             : c.Channel >= 0             ? 1u << c.Channel
                                                          : 0u;
    while (FStore.SeekChange(mask, true, to)) {
        const int64_t p = FStore.CursorPosition();
        const uint32_t now = FStore.ValueAt(p); // the whole sample: texts show the don't-care bits too
        const bool rose = (now & edgeBit) && !(previous & edgeBit);
        const bool fell = !(now & edgeBit) && (previous & edgeBit);
        bool more = true;
        switch (c.Kind) {
        case TFindKind::Level:
        case TFindKind::Value:
            if (StateHolds(now)) more = add(p, p, Describe(now));
            break;
        case TFindKind::Edge:
            if ((c.Edge != TFindEdge::Falling && rose) || (c.Edge != TFindEdge::Rising && fell))
                more = add(p, p, rose ? risingText : fallingText);
            break;
        case TFindKind::Pulse: {
            // A pulse already under way at from has no known start, so pulseStart is still -1 at
            // its closing edge and the pulse is left out; one still open at to is not added
            // either.
            const bool begins = c.High ? rose : fell;
            if (begins) {
                pulseStart = p;
            } else if ((rose || fell) && pulseStart >= 0) {
                // The closing edge is the first sample after the pulse: a rise at 100 and a fall
                // at 105 give width 5 and the match 100..104. Both limits are inclusive.
                const int64_t width = p - pulseStart;
                if (width >= c.MinWidth && width <= c.MaxWidth)
                    more = add(pulseStart, p - 1,
                               std::string(c.High ? "high" : "low") + " pulse " +
                                   FormatSI(2, double(width) / FRate) + "s (" + std::to_string(width) +
                                   (width == 1 ? " sample) on " : " samples) on ") + ChannelName(c.Channel));
                pulseStart = -1;
            }
            break;
        }
        case TFindKind::Pattern:
            if (StateHolds(now)) {
                if (c.EdgeChannel < 0)
                    more = add(p, p, Describe(now));
                else if ((c.Edge != TFindEdge::Falling && rose) || (c.Edge != TFindEdge::Rising && fell))
                    more = add(p, p, Describe(now));
            }
            break;
        case TFindKind::Sequence: {
            runs.emplace_back(p, c.GroupValue(now));
            // The window slides by one run, so matches can overlap: the sequence 1 2 1 is found
            // twice in the runs 1 2 1 2 1.
            if (runs.size() > c.Values.size()) runs.pop_front();
            if (runs.size() == c.Values.size()) {
                bool all = true;
                for (std::size_t k = 0; all && k < runs.size(); ++k)
                    all = c.Values[k].Matches(runs[k].second);
                if (all) {
                    std::string s = c.GroupName + " =";
                    for (const auto& r : runs)
                        s += " " + GroupText(r.second);
                    more = add(runs.front().first, p, s);
                }
            }
            break;
        }
        default:
            break;
        }
        if (!more) break;
        previous = now;
    }
    return out;
}
