// Parallel-bus decoder: clock edges, every change, enable level, channel lists and groups, settings checks.
#include "decoders/TDecParallel.h"
#include "CheckedLines.h"

#include "TRecordBuilder.h"
#include "core/TChannelModel.h"
#include "core/TDataHold.h"

#include <gtest/gtest.h>

namespace {
using Lines = std::vector<std::string>;

// Bus on channels 1..4 counting 0x41.. one step every 10 samples; the clock (channel 9) rises 5 samples
// into each step and falls at its end; the enable (channel 10) is low for the third and fourth steps.
struct BusFixture {
    TDataHold Store;
    TRecordBuilder B;
    BusFixture() {
        // Six steps of 10 samples make a record of 60, so its last sample is 59. The value fills
        // bits 0 to 7, the clock is bit 8 and the enable bit 9, which the channel texts call 1-8,
        // 9 and 10.
        for (uint32_t k = 0; k < 6; ++k) {
            const uint32_t enable = k == 2 || k == 3 ? 0 : 1u << 9;
            const uint32_t bus = 0x41 + k;
            B.Hold(bus | enable, 5).Hold(bus | enable | 1u << 8, 5);
        }
    }
    // Channel texts count from 1, and an empty clock or enable means none. Edge 0 is rising, 1
    // falling and 2 both; radix 3 prints hex with the character, radix 0 binary digits.
    Lines Decode(const char* channels, const char* clock, int edge = 0, const char* enable = "",
                 int active = 0, int radix = 3) {
        TDecParallelOptions o;
        o.Channels = channels;
        o.Clock = clock;
        o.Edge = edge;
        o.Enable = enable;
        o.Active = active;
        o.Radix = radix;
        B.LoadInto(Store);
        return CheckedLines(TDecParallel::DecodeItems(Store, {}, o));
    }
};

TEST(ParallelDecode, SamplesOnTheChosenClockEdge) {
    struct Case {
        int Edge;
        Lines Values;
    };
    // A falling edge shares its sample with the next bus step, so the value read there is already
    // the new one: 0x42 at 10. The last clock pulse stays high to the record end, which leaves
    // five falls against six rises.
    const Case cases[] = {
        {0,
         {"5 (50.00ns) 0x41 A", "15 (150.00ns) 0x42 B", "25 (250.00ns) 0x43 C", "35 (350.00ns) 0x44 D",
          "45 (450.00ns) 0x45 E", "55 (550.00ns) 0x46 F"}},
        {1,
         {"10 (100.00ns) 0x42 B", "20 (200.00ns) 0x43 C", "30 (300.00ns) 0x44 D", "40 (400.00ns) 0x45 E",
          "50 (500.00ns) 0x46 F"}},
    };
    for (const auto& c : cases) {
        BusFixture f;
        Lines l = f.Decode("1-8", "9", c.Edge);
        ASSERT_GE(l.size(), 2u);
        EXPECT_EQ(l.front(), "0 (0.00s) start of decoding");
        EXPECT_EQ(l.back(), "59 (590.00ns) end of decoding");
        EXPECT_EQ(Lines(l.begin() + 1, l.end() - 1), c.Values) << c.Edge;
    }
    BusFixture both;
    // Six rising and five falling edges, plus the start and end lines.
    EXPECT_EQ(both.Decode("1-8", "9", 2).size(), 2 + 11u);
}

TEST(ParallelDecode, EnableKeepsOnlyItsActiveSamples) {
    BusFixture f;
    // The enable is low for samples 20 to 39, so only the rising edges at 25 and 35 pass; active
    // level 1 keeps the other four.
    const Lines low = f.Decode("1-8", "9", 0, "10", 0);
    EXPECT_EQ(low, (Lines{"0 (0.00s) start of decoding", "25 (250.00ns) 0x43 C", "35 (350.00ns) 0x44 D",
                          "59 (590.00ns) end of decoding"}));
    BusFixture g;
    EXPECT_EQ(g.Decode("1-8", "9", 0, "10", 1).size(), 2 + 4u);
}

TEST(ParallelDecode, WithoutAClockEveryChangeOfTheBus) {
    BusFixture f;
    // Channels 2, 1 and 3 from the least significant bit up; the clock and the enable are not on the bus.
    const Lines l = f.Decode("2,1,3", "", 0, "", 0, 0);
    // The value at the record start, 010, gets no line because nothing changed yet. At 10 the bus
    // holds 0x42: channel 2 is high and comes first in the list, so it is the lowest bit and the
    // line reads 001.
    EXPECT_EQ(l, (Lines{"0 (0.00s) start of decoding", "10 (100.00ns) 001", "20 (200.00ns) 011",
                        "30 (300.00ns) 100", "40 (400.00ns) 110", "50 (500.00ns) 101",
                        "59 (590.00ns) end of decoding"}));
}

TEST(ParallelDecode, ChannelListsAndGroups) {
    // Lists count from 1 but the result counts from 0, in the order written, so a range may run
    // downwards. An empty result stands for any bad list, including one that names a channel
    // twice, as 1-3,2 does.
    EXPECT_EQ(TDecParallel::ParseChannels("1-4"), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(TDecParallel::ParseChannels("4-1, 9"), (std::vector<int>{3, 2, 1, 0, 8}));
    for (const char* bad : {"", "0-3", "1-33", "1,1", "1-3,2", "a", "1-", ","})
        EXPECT_TRUE(TDecParallel::ParseChannels(bad).empty()) << bad;
    // The two negative results differ: -1 is a channel deliberately left out, -2 a text that names
    // no valid channel.
    EXPECT_EQ(TDecParallel::ParseChannel("none"), -1);
    EXPECT_EQ(TDecParallel::ParseChannel(" 9 "), 8);
    EXPECT_EQ(TDecParallel::ParseChannel("33"), -2);

    TChannelModel model;
    const int g = model.NewGroup("CNT");
    model.SetGroupRadix(g, 2);
    for (const int c : {4, 5, 7})
        model.SetChannelGroup(c, g);
    // The -1 shows that the call really writes the group's radix. The name is matched without
    // regard to case, and channels 4, 5 and 7 come back as a text counting from 1, ready for
    // ParseChannels.
    int radix = -1;
    EXPECT_EQ(TDecParallel::GroupChannels(model, "cnt", &radix), "5,6,8");
    EXPECT_EQ(radix, 2);
    EXPECT_EQ(TDecParallel::GroupChannels(model, "ADDR"), "");
}

TEST(ParallelValidate, TextsInTheirOrder) {
    // Each case changes a fresh copy of valid settings. Where two settings are bad, the text names
    // the check that comes later, so these pairs pin the order of the checks.
    auto with = [](auto change) {
        TDecParallelOptions o{.Channels = "1-8", .Group = "", .Clock = "9", .Enable = "10"};
        change(o);
        return TDecParallel::Validate(o);
    };
    EXPECT_EQ(with([](auto&) {}), "");
    EXPECT_EQ(with([](auto& o) { o.Channels = "1-40"; }), "bus channels");
    EXPECT_EQ(with([](auto& o) { o.Channels = "", o.Clock = "x"; }), "clock channel");
    EXPECT_EQ(with([](auto& o) { o.Clock = "x", o.Edge = 3; }), "clock edge");
    EXPECT_EQ(with([](auto& o) { o.Edge = 3, o.Enable = "0"; }), "enable channel");
    EXPECT_EQ(with([](auto& o) { o.Enable = "0", o.Active = 2; }), "active level");
    EXPECT_EQ(with([](auto& o) { o.Active = 2, o.Radix = 4; }), "radix");
    EXPECT_EQ(with([](auto& o) { o.Channels = "", o.Group = "CNT"; }), "bus group");
    // Clock 3 lies inside the bus 1-8, and the overlap outranks the bad active level. The next
    // case has the enable on the clock's own channel.
    EXPECT_EQ(with([](auto& o) { o.Clock = "3", o.Active = 2; }), "channel selection");
    EXPECT_EQ(with([](auto& o) { o.Enable = "9"; }), "channel selection");
    EXPECT_EQ(with([](auto& o) { o.Clock = "none", o.Enable = "none"; }), "");
}
} // namespace
