// Tests of the find bar's session: stepping from a position and the count text.
#include "find/TFindSession.h"

#include "TRecordBuilder.h"
#include "core/TDataHold.h"
#include "find/uFindParse.h"

#include <gtest/gtest.h>

// Searches a clock's rising edges once, then steps through the stored matches from given positions
// and checks the index and the count text after each step.
TEST(FindSession, StepsFromAPositionAndCounts) {
    TDataHold store;
    TRecordBuilder(false).Clock(0, 10, 5).LoadInto(store); // rising edges at 10, 30, 50, 70, 90
    TFindQuery q;
    q.Channel = "1";
    q.Edge = "rising";
    TFindCondition c;
    ASSERT_EQ(ParseFindQuery(q, TFindTarget{}, c), "");
    TFindSession s;
    EXPECT_EQ(s.CountText(), "no match");
    s.SearchSamples(store, c, 1e6, 0, 99);
    EXPECT_EQ(s.CountText(), "5 matches");
    // The order of the rows matters: a step that finds nothing returns -1 but keeps the former
    // match in the text, hence "1 of 5" from 90 onwards. Steps are strict, so 10 forwards goes to
    // 30.
    struct Case {
        int64_t From;
        bool Forward;
        int Index;
        const char* Count;
    } steps[] = {{0, true, 0, "1 of 5"},    {10, true, 1, "2 of 5"},  {30, false, 0, "1 of 5"},
                 {10, false, -1, "1 of 5"}, {90, true, -1, "1 of 5"}, {95, false, 4, "5 of 5"}};
    for (const auto& st : steps) {
        EXPECT_EQ(s.Step(st.From, st.Forward), st.Index) << st.From;
        EXPECT_EQ(s.CountText(), st.Count) << st.From;
    }
    // Only 30 and 50 lie in 20..60, and a new search drops the current match.
    s.SearchSamples(store, c, 1e6, 20, 60);
    EXPECT_EQ(s.CountText(), "2 matches");
    EXPECT_EQ(s.Current(), -1);
}
