// TDecParallel: sampling a bus on clock edges or changes, with an optional enable line.
#include "TDecParallel.h"

#include "core/TChannelModel.h"
#include "core/TDataHold.h"
#include "core/uUtils.h"
#include "uDecUtils.h"

#include <algorithm>
#include <charconv>

namespace {
// Reads a bus from the record and lists its value at each chosen clock edge, or at each bus change
// when there is no clock, as long as the enable line is at its active level. Channel texts count
// from 1 and become bit positions from 0, and the order of the list sets the order of the bits.
// Validate and DecodeItems parse the same texts with the same functions, so a text that passes the
// one is read alike by the other. Plain records are scanned directly; run-length ones go through
// the general search for changes.
int Number(std::string_view s) {
    int v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v, 10);
    // The number must fill the whole text: "8x" stops early and fails, as do an empty text, "0"
    // and "33".
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || v < 1 || v > 32) return -1;
    return v - 1;
}

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}
} // namespace

// "1,3-5" gives 0, 2, 3, 4. One unreadable part or one repeated channel empties the whole result,
// which is how callers recognise a bad list.
std::vector<int> TDecParallel::ParseChannels(const std::string& text) {
    std::vector<int> bus;
    std::string_view rest(text);
    while (true) {
        const std::size_t comma = rest.find(',');
        const std::string_view part = Trimmed(rest.substr(0, comma));
        const std::size_t dash = part.find('-');
        const int a = Number(Trimmed(part.substr(0, dash)));
        const int b = dash == std::string_view::npos ? a : Number(Trimmed(part.substr(dash + 1)));
        if (a < 0 || b < 0) return {};
        // "8-1" counts down: the bus's bit 0 is channel 8.
        for (int c = a;; c += a <= b ? 1 : -1) {
            if (std::find(bus.begin(), bus.end(), c) != bus.end()) return {};
            bus.push_back(c);
            if (c == b) break;
        }
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return bus;
}

// Keeps two negative answers apart: -1 for no channel, which is allowed, and -2 for a text that
// cannot be read.
int TDecParallel::ParseChannel(const std::string& text) {
    const std::string_view t = Trimmed(text);
    if (t.empty() || t == "none") return -1;
    const int c = Number(t);
    return c < 0 ? -2 : c;
}

// Writes the group in the notation ParseChannels reads, counting from 1 and leaving out members
// without a channel. An unknown group gives an empty text and leaves radix untouched.
std::string TDecParallel::GroupChannels(const TChannelModel& model, const std::string& name, int* radix) {
    const int g = model.FindGroup(name);
    if (g < 0) return {};
    const TGroupList& group = model.Group(g);
    std::string list;
    for (const auto& m : group.Members)
        if (m.Channel >= 0) list += (list.empty() ? "" : ",") + std::to_string(m.Channel + 1);
    if (radix) *radix = group.Radix;
    return list;
}

std::string TDecParallel::Validate(const TDecParallelOptions& o) {
    // Each later check overwrites the one before, so the last problem found is the one reported.
    std::string pending;
    const std::vector<int> bus = ParseChannels(o.Channels);
    const int clock = ParseChannel(o.Clock), enable = ParseChannel(o.Enable);
    if (bus.empty()) pending = o.Group.empty() ? "bus channels" : "bus group";
    if (clock == -2) pending = "clock channel";
    if (o.Edge < 0 || o.Edge > 2) pending = "clock edge";
    if (enable == -2) pending = "enable channel";
    if (o.Active < 0 || o.Active > 1) pending = "active level";
    if (o.Radix < 0 || o.Radix > 3) pending = "radix";
    const auto onBus = [&](int c) { return std::find(bus.begin(), bus.end(), c) != bus.end(); };
    // The tests for >= 0 matter: without them, a clock and an enable that are both unused would
    // count as the same channel.
    if ((clock >= 0 && onBus(clock)) || (enable >= 0 && (onBus(enable) || enable == clock)))
        pending = "channel selection";
    return pending;
}

TDecItems TDecParallel::DecodeItems(TDataHold& store, const TDecContext& context,
                                    const TDecParallelOptions& o) {
    const std::vector<int> bus = ParseChannels(o.Channels);
    const int clock = ParseChannel(o.Clock), enable = ParseChannel(o.Enable);
    uint32_t busMask = 0;
    for (const int c : bus)
        busMask |= DecBit(c);
    // A bus on ascending neighbours is one shift and mask.
    bool contiguous = true;
    // Channels 5-8 become bits 4 to 7, so a shift by 4 and the mask 0xF read them. "8-1" descends
    // and has to be gathered bit by bit.
    for (std::size_t i = 1; i < bus.size(); ++i)
        contiguous = contiguous && bus[i] == bus[0] + int(i);
    const uint32_t clockBit = DecBit(clock), enableBit = DecBit(enable);
    // With no enable bit set, both sides of the later comparison are 0 and every sampling point
    // passes.
    const uint32_t activeLevel = o.Active == 1 ? enableBit : 0u;
    const auto edge = static_cast<TDecClockEdge>(o.Edge);

    TDecData d = DecBegin(store, context, 0);
    TDecItems items;
    DecAdd(items, d, "start of decoding");
    const int width = int(bus.size());
    // Rounds up to whole digits: 9 channels need (9 + 3) / 4 = 3.
    const int hexDigits = (width + 3) / 4;
    int64_t previousSample = d.DecSample;
    auto valueOf = [&](uint32_t v) {
        // A full 32-bit bus needs its own mask, as shifting a 32-bit value by 32 is undefined.
        if (contiguous) return (v >> bus[0]) & (width >= 32 ? ~0u : (1u << width) - 1);
        uint32_t value = 0;
        for (int i = 0; i < width; ++i)
            value |= ((v >> bus[std::size_t(i)]) & 1u) << i;
        return value;
    };
    auto add = [&] {
        const uint32_t value = valueOf(d.DecValue);
        TDecText t;
        switch (o.Radix) {
        case 0:
            t << BinText(value, width, false);
            break;
        case 1:
            t << OctText(value, width);
            break;
        case 2: {
            char buf[12];
            t << std::string_view(buf, std::size_t(std::to_chars(buf, buf + sizeof buf, value).ptr - buf));
            break;
        }
        default:
            t.Hex(value, hexDigits);
            break;
        }
        const std::string_view digits = std::string_view(t).substr(o.Radix == 3 ? 2 : 0);
        TDecText m;
        m << digits;
        // The character where a byte holds a plain printable one.
        if (width <= 8 && value >= 32 && value <= 126) {
            (t << " ").Char(value, "");
            (m << " ").Char(value, "");
        }
        // A value spans the time since the sampling point before, so the row's boxes meet.
        DecAdd(items, d, TDecItemKind::Data, previousSample, t, m, digits);
    };
    bool level = d.DecValue & clockBit;
    // With a clock, bus changes between its edges are skipped; without one, each change on the bus
    // is a sampling point.
    const uint32_t watch = clock >= 0 ? clockBit : busMask;
    // A plain record is scanned word by word here: a bus is often clocked every few samples, where a
    // search call per edge costs more than the scan.
    const uint32_t* words = store.RunLengthMode() ? nullptr : store.Items();
    // This position is an index into the record, while DecSample counts from the trigger.
    int64_t at = store.CursorPosition();
    if (words) {
        // Counting the changes first costs less than growing the items on the way.
        std::size_t changes = 0;
        // The last comparison reads words[DecEnd], so DecEnd must itself be a valid index.
        for (int64_t i = at; i < d.DecEnd; ++i)
            changes += ((words[i] ^ words[i + 1]) & watch) != 0;
        // Edges alternate, so one kind is about half of them; the extra 1 covers an odd count, as
        // 5 changes can hold 3 rising edges.
        if (clock >= 0 && edge != TDecClockEdge::Both) changes = changes / 2 + 1;
        items.Reserve(changes + 1, changes * std::size_t(3 * hexDigits + 8) + 32);
    }
    // Keeps to the convention of DecNextChange: false with d on the change, true at the range end.
    auto next = [&] {
        if (!words) return DecNextChange(d, watch);
        const uint32_t reference = words[at] & watch;
        while (at < d.DecEnd)
            if ((words[++at] & watch) != reference) {
                d.DecValue = words[at] ^ d.DecInvert;
                d.DecSample = at - d.TriggerSample;
                d.DecTime = double(d.DecSample) * d.DecPeriod;
                return false;
            }
        // The scan updates d only when it finds a change; without this step the closing line would
        // carry the sample of the last one.
        DecGoToPosition(d, at);
        return true;
    };
    for (;;) {
        const bool previous = level;
        if (next()) break;
        level = d.DecValue & clockBit;
        if (clock >= 0) {
            const bool rose = !previous && level;
            // Every change seen here is a clock edge, so one that did not rise has fallen. The
            // skipped edge leaves previousSample alone, and the next value spans the whole clock
            // cycle.
            if (edge == TDecClockEdge::Rising ? !rose : edge == TDecClockEdge::Falling ? rose : false)
                continue;
        }
        if ((d.DecValue & enableBit) == activeLevel) add();
        // Moves on even when the enable line blocks the value: with clock edges at 10, 20 and 30
        // and the enable off at 20, the value at 30 begins at 20 and not at 10.
        previousSample = d.DecSample;
    }
    DecAdd(items, d, "end of decoding");
    return items;
}
