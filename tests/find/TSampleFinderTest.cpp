// Tests of the sample searches, each run on a plain and on a run-length record of the same signal.
#include "find/TSampleFinder.h"

#include "TRecordBuilder.h"
#include "core/TDataHold.h"
#include "find/uFindParse.h"

#include <gtest/gtest.h>

namespace {
class TSampleFinderTest : public ::testing::TestWithParam<bool> {
protected:
    TDataHold Store;

    std::vector<TFindMatch> Find(const TFindQuery& q, int64_t from = 0, int64_t to = INT64_MAX,
                                 std::size_t limit = SIZE_MAX) {
        TFindTarget t;
        t.Channels = GetParam() ? 16 : 32;
        t.Groups = {{"CNT", 3, {4, 5, 6, 7}}};
        TFindCondition c;
        const std::string e = ParseFindQuery(q, t, c);
        EXPECT_EQ(e, "");
        TSampleFinder f(Store, c, 100e6);
        return f.FindAll(from, to, limit);
    }
    static std::vector<int64_t> Firsts(const std::vector<TFindMatch>& m) {
        std::vector<int64_t> out;
        for (const auto& x : m)
            out.push_back(x.First);
        return out;
    }
};

TFindQuery Channel(const char* ch, const char* edge, const char* level = "", const char* pulse = "") {
    TFindQuery q;
    q.Channel = ch;
    q.Edge = edge;
    q.Level = level;
    q.Pulse = pulse;
    return q;
}
} // namespace

TEST_P(TSampleFinderTest, EdgesLevelsAndPulses) {
    // Channel 1: low 10, high 5, low 20, high 2, low 3, high to the end (the last pulse never ends).
    TRecordBuilder b(GetParam());
    b.Level(0, false, 10).Level(0, true, 5).Level(0, false, 20).Level(0, true, 2).Level(0, false, 3);
    b.Level(0, true, 100000);
    b.LoadInto(Store);
    EXPECT_EQ(Firsts(Find(Channel("1", "rising"))), (std::vector<int64_t>{10, 35, 40}));
    EXPECT_EQ(Firsts(Find(Channel("1", "falling"))), (std::vector<int64_t>{15, 37}));
    EXPECT_EQ(Firsts(Find(Channel("1", "any"))), (std::vector<int64_t>{10, 15, 35, 37, 40}));
    EXPECT_EQ(Firsts(Find(Channel("1", "rising"), 11, 40)), (std::vector<int64_t>{35, 40}));
    EXPECT_EQ(Firsts(Find(Channel("1", "", "low"))), (std::vector<int64_t>{0, 15, 37}));
    EXPECT_EQ(Firsts(Find(Channel("1", "", "high"), 12)), (std::vector<int64_t>{12, 35, 40}));

    const auto pulses = Find(Channel("1", "", "", "high"));
    ASSERT_EQ(pulses.size(), 2u);
    EXPECT_EQ(pulses[0].First, 10);
    EXPECT_EQ(pulses[0].Last, 14);
    EXPECT_EQ(pulses[0].Text, "high pulse 50.00ns (5 samples) on channel 1");
    EXPECT_EQ(pulses[1].First, 35);
    EXPECT_EQ(pulses[1].Last, 36);

    // Width limits include their ends: 20ns is 2 samples, 50ns 5.
    TFindQuery q = Channel("1", "", "", "high");
    q.Min = "30ns";
    EXPECT_EQ(Firsts(Find(q)), (std::vector<int64_t>{10}));
    q.Min = "";
    q.Max = "20ns";
    EXPECT_EQ(Firsts(Find(q)), (std::vector<int64_t>{35}));
    q.Min = "3";
    q.Max = "4";
    EXPECT_TRUE(Find(q).empty());
    EXPECT_EQ(Firsts(Find(Channel("1", "", "", "low"))), (std::vector<int64_t>{15, 37}));
    // A pulse whose start lies before the range is not a whole pulse of the range.
    EXPECT_EQ(Firsts(Find(Channel("1", "", "", "high"), 11)), (std::vector<int64_t>{35}));
    EXPECT_EQ(Firsts(Find(Channel("1", "any"), 0, INT64_MAX, 2)), (std::vector<int64_t>{10, 15}));
}

TEST_P(TSampleFinderTest, GroupValuesSequencesAndPatterns) {
    TRecordBuilder b(GetParam());
    // CNT is channels 5..8 (bits 4..7); channel 1 toggles inside value 3 without being part of the group.
    const uint32_t values[] = {0, 1, 2, 3, 4, 3, 0xA, 0xB};
    for (const uint32_t v : values)
        b.Hold(v << 4, 10);
    b.Hold((3u << 4) | 1u, 10).Hold(3u << 4, 10).Hold(0, 10);
    b.LoadInto(Store);
    TFindQuery q;
    q.Group = "CNT";
    q.Value = "3";
    const auto threes = Find(q);
    EXPECT_EQ(Firsts(threes), (std::vector<int64_t>{30, 50, 80}));
    EXPECT_EQ(threes[0].Text, "CNT = 3h");
    q.Value = "?";
    EXPECT_EQ(Find(q).size(), 1u); // every value: a match at the start, none after
    q.Relation = ">";
    q.Value = "3";
    EXPECT_EQ(Firsts(Find(q)), (std::vector<int64_t>{40, 60, 70}));
    q.Relation = "!=";
    q.Value = "3";
    EXPECT_EQ(Firsts(Find(q)), (std::vector<int64_t>{0, 10, 20, 40, 60, 70, 100}));
    q.Relation = "";
    q.Value = "3 4 3";
    const auto seq = Find(q);
    ASSERT_EQ(seq.size(), 1u);
    EXPECT_EQ(seq[0].First, 30);
    EXPECT_EQ(seq[0].Last, 50);
    EXPECT_EQ(seq[0].Text, "CNT = 3h 4h 3h");

    // Pattern: channels 5 and 6 high (values 3 and B: from B to 3 the pattern goes on), then with
    // channel 1 rising or falling on it.
    TFindQuery p;
    p.Pattern = "5=1 6=1";
    EXPECT_EQ(Firsts(Find(p)), (std::vector<int64_t>{30, 50, 70}));
    p.Pattern = "5=1 6=1 1=r";
    EXPECT_EQ(Firsts(Find(p)), (std::vector<int64_t>{80}));
    p.Pattern = "5=1 6=1 1=f";
    EXPECT_EQ(Firsts(Find(p)), (std::vector<int64_t>{90}));
}

INSTANTIATE_TEST_SUITE_P(StoreModes, TSampleFinderTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "RunLength" : "Plain"; });

TEST(TSampleFinder, RunLengthRecordOfManyBlocksIsSearchedPastQuietStretches) {
    // 70,000 items of 65,536 samples each (about 2^32 samples); channel 3 rises in item 50,000 only.
    TDataHold store;
    uint32_t* items = store.Items();
    for (int i = 0; i < 70000; ++i)
        items[i] = 0xFFFF0000u | (i == 50000 ? 4u : 0u) | (uint32_t(i) & 1u) << 1;
    store.Load(70000, true);
    TFindQuery q;
    q.Channel = "3";
    q.Edge = "any";
    TFindTarget t;
    t.Channels = 16;
    TFindCondition c;
    ASSERT_EQ(ParseFindQuery(q, t, c), "");
    TSampleFinder f(store, c, 100e6);
    const auto m = f.FindAll(0, INT64_MAX);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].First, 50000ll * 65536);
    EXPECT_EQ(m[1].First, 50001ll * 65536);
}
