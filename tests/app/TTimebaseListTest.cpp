// Timebase entries from the sample rates, selection after a rebuild and the step buttons.
#include "app/TTimebaseList.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Fills 32 rates: the first 19 are 100 MHz divided by the table's steps, so index 2 is 100e6 / 5 =
// 20 MHz, and the remaining 13 are all 50 MHz.
std::array<double, 32> DefaultRates() {
    constexpr std::array<int, 19> divisors{1,     2,      5,      10,     20,     50,    100,
                                           200,   500,    1000,   2000,   5000,   10000, 20000,
                                           50000, 100000, 200000, 500000, 1000000};
    std::array<double, 32> rates{};
    for (std::size_t i = 0; i < rates.size(); ++i)
        rates[i] = 100e6 / (i < 19 ? divisors[i] : 2);
    return rates;
}

TEST(TTimebaseList, DefaultEntries) {
    const auto rates = DefaultRates();
    // Entry i is the period of rate i: 20 MHz at index 2 gives 50.00ns. The twentieth entry is
    // fixed text, so the 50 MHz at index 19 and later must not show up.
    const std::vector<std::string> expected{"10.00ns",  "20.00ns", "50.00ns",  "100.00ns", "200.00ns",
                                            "500.00ns", "1.00us",  "2.00us",   "5.00us",   "10.00us",
                                            "20.00us",  "50.00us", "100.00us", "200.00us", "500.00us",
                                            "1.00ms",   "2.00ms",  "5.00ms",   "10.00ms",  "EXT. CLK"};
    EXPECT_EQ(TTimebaseList::Entries(false, 100e6, rates.data()), expected);
}

TEST(TTimebaseList, SaModeHasOnePeriodAndZeroRatesGiveZeroPeriods) {
    const std::array<double, 32> zero{};
    // The rate table is all zero here, so 10.00ns can only come from the 100 MHz argument.
    EXPECT_EQ(TTimebaseList::Entries(true, 100e6, zero.data()), std::vector<std::string>{"10.00ns"});
    const auto entries = TTimebaseList::Entries(false, 0, zero.data());
    ASSERT_EQ(entries.size(), 20u);
    EXPECT_EQ(entries[0], TTimebaseList::PeriodText(0));
    EXPECT_EQ(entries[0].back(), 's');
    EXPECT_EQ(TTimebaseList::Entries(true, 0, zero.data())[0], TTimebaseList::PeriodText(0));
}

TEST(TTimebaseList, SelectionAfterRebuild) {
    EXPECT_EQ(TTimebaseList::SelectionAfterRebuild(false, 7, 20), 7);
    EXPECT_EQ(TTimebaseList::SelectionAfterRebuild(false, 19, 20), 19);
    // With 20 entries the last index is 19, so 20 no longer fits and the selection is dropped, not
    // clamped.
    EXPECT_EQ(TTimebaseList::SelectionAfterRebuild(false, 20, 20), -1);
    EXPECT_EQ(TTimebaseList::SelectionAfterRebuild(false, -1, 20), -1);
    EXPECT_EQ(TTimebaseList::SelectionAfterRebuild(true, 7, 1), 0);
}

TEST(TTimebaseList, StepsStopAtBothEnds) {
    struct Case {
        int selected, delta, expected;
    };
    // Without a selection (-1) a step leaves it at -1 instead of picking the first entry.
    for (const Case c : {Case{0, -1, 0}, Case{0, 1, 1}, Case{19, 1, 19}, Case{19, -1, 18}, Case{-1, 1, -1}}) {
        EXPECT_EQ(TTimebaseList::Step(c.selected, 20, c.delta), c.expected) << c.selected << " " << c.delta;
    }
    EXPECT_EQ(TTimebaseList::Step(0, 1, 1), 0); // SA mode's single entry
}

TEST(TTimebaseList, CaptureIndexIsAlwaysAnEntry) {
    EXPECT_EQ(TTimebaseList::CaptureIndex(5, 20), 5);
    // Unlike SelectionAfterRebuild, an index outside the list moves to the nearest entry: -1
    // becomes 0, and 25 of 20 becomes 19.
    EXPECT_EQ(TTimebaseList::CaptureIndex(-1, 20), 0);
    EXPECT_EQ(TTimebaseList::CaptureIndex(25, 20), 19);
    EXPECT_EQ(TTimebaseList::CaptureIndex(3, 1), 0);
}

} // namespace
