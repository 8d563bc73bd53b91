// Tests of the condition parser: what each field means and the messages for bad input.
#include "find/uFindParse.h"

#include <gtest/gtest.h>

namespace {
// At 100e6 samples per second one sample lasts 10ns. The three groups differ in radix: 3 is read
// as hexadecimal, 0 as binary and 2 as decimal. CNT has 6 channels, so its upper hexadecimal digit
// has only two usable bits.
TFindTarget Target() {
    TFindTarget t;
    t.SampleRate = 100e6;
    t.Groups = {{"CNT", 3, {0, 1, 2, 3, 4, 5}}, {"BUS", 0, {8, 9, 10, 11}}, {"DEC", 2, {0, 1, 2, 3}}};
    return t;
}

// An empty relation leaves the query at a plain comparison for equality.
TFindQuery Group(const char* name, const char* value, const char* relation = "") {
    TFindQuery q;
    q.Group = name;
    q.Value = value;
    q.Relation = relation;
    return q;
}
} // namespace

TEST(uFindParse, GroupValuesWithDontCares) {
    // Care has a bit set where the value is compared, and Want holds the bits expected there. For
    // "1x0x" the digits 1 and 0 stand at bits 3 and 1, so Care is 0xA and Want 0x8. For "3?" the 3
    // covers bits 4 to 7, but the group ends at bit 5, so Care is 0x30. A lone "?" frees the whole
    // group, not just its low digit.
    struct Case {
        const char* Group;
        const char* Value;
        uint32_t Care, Want;
    } cases[] = {
        {"CNT", "3?", 0x30, 0x30}, {"CNT", "3?h", 0x30, 0x30}, {"CNT", "2A", 0x3F, 0x2A},
        {"BUS", "1x0x", 0xA, 0x8}, {"BUS", "0101b", 0xF, 0x5}, {"DEC", "12", 0xF, 12},
        {"CNT", "?", 0, 0},
    };
    for (const auto& c : cases) {
        TFindCondition out;
        ASSERT_EQ(ParseFindQuery(Group(c.Group, c.Value), Target(), out), "") << c.Value;
        EXPECT_EQ(out.Kind, TFindKind::Value);
        ASSERT_EQ(out.Values.size(), 1u);
        EXPECT_EQ(out.Values[0].Care, c.Care) << c.Value;
        EXPECT_EQ(out.Values[0].Want, c.Want) << c.Value;
    }
    TFindCondition seq;
    // Blanks and commas both separate values, and more than one value turns the kind from Value
    // into Sequence. A don't-care digit may stand inside a sequence.
    ASSERT_EQ(ParseFindQuery(Group("CNT", "01 02, 0?"), Target(), seq), "");
    EXPECT_EQ(seq.Kind, TFindKind::Sequence);
    EXPECT_EQ(seq.Values.size(), 3u);
}

TEST(uFindParse, WidthsInTimeOrSamples) {
    // Up chooses the rounding when a time is no whole number of samples: 15ns at 10ns a sample is
    // 1.5, giving 2 upwards and 1 downwards. A number without a unit, such as "200", is already a
    // count of samples.
    struct Case {
        const char* Text;
        bool Up;
        int64_t Samples;
    } cases[] = {{"5us", true, 500},       {"5us", false, 500}, {"15ns", true, 2},        {"15ns", false, 1},
                 {"1.5 ms", true, 150000}, {"200", true, 200},  {"0.1s", false, 10000000}};
    for (const auto& c : cases) {
        // No width in the table gives -1, so a success that never wrote its result would show.
        int64_t n = -1;
        ASSERT_EQ(ParseWidth(c.Text, 100e6, c.Up, n), "") << c.Text;
        EXPECT_EQ(n, c.Samples) << c.Text;
    }
}

TEST(uFindParse, BadInputIsRefusedWithItsReasonAndTheOldConditionStays) {
    TFindQuery pulse;
    pulse.Channel = "16";
    pulse.Pulse = "high";
    pulse.Min = "5us";
    pulse.Max = "2us";
    TFindQuery wideChannel;
    wideChannel.Channel = "33";
    wideChannel.Edge = "rising";
    TFindQuery rlChannel;
    rlChannel.Channel = "17";
    rlChannel.Edge = "rising";
    TFindQuery regex;
    regex.Regex = "Write (to";
    TFindQuery pattern;
    // An x asks nothing of its channel, so a pattern of x alone has nothing to compare and counts
    // as empty.
    pattern.Pattern = "9=x";
    TFindQuery twoEdges;
    twoEdges.Pattern = "9=r 10=f";
    TFindQuery bytes;
    bytes.Bytes = "12 C5G";
    TFindQuery two;
    two.Channel = "1";
    two.Edge = "rising";
    two.Text = "ACK";
    TFindQuery unit;
    unit.Channel = "1";
    unit.Pulse = "low";
    unit.Max = "5 min";
    TFindTarget runLength = Target();
    // With 16 channels, channel 17 is the first one refused, while the other cases accept up to
    // 32.
    runLength.Channels = 16;
    struct Case {
        TFindQuery Query;
        TFindTarget Target;
        const char* Message;
    } cases[] = {
        {TFindQuery{}, Target(), "no condition given"},
        {Group("CNT", ""), Target(), "empty value"},
        {Group("CNT", "1234"), Target(),
         "value '1234' is wider than the group (2 hexadecimal digits at most)"},
        {Group("CNT", "F0"), Target(), "value 'F0' does not fit the group's 6 bits"},
        {Group("BUS", "102"), Target(), "'102' is no binary value"},
        {Group("CNT", "G"), Target(), "'G' is no hexadecimal value"},
        {Group("DEC", "16"), Target(), "value '16' does not fit the group's 4 bits"},
        {Group("DEC", "1?"), Target(), "decimal value '1?' takes no don't-care digits"},
        {Group("CNT", "3?", ">"), Target(), "a relation < or > takes a value without don't-care digits"},
        {Group("CNT", "1 2", "!="), Target(), "a sequence of values takes no relation"},
        {Group("CNT", "1", "~"), Target(), "relation '~': take =, !=, < or >"},
        {Group("NONE", "1"), Target(), "no group named 'NONE' (groups: CNT, BUS, DEC)"},
        {pulse, Target(), "the minimum width 5us is above the maximum 2us"},
        {wideChannel, Target(), "channel 33: the record has channels 1..32"},
        {rlChannel, runLength, "channel 17: the record has channels 1..16"},
        {pattern, Target(), "empty pattern"},
        {twoEdges, Target(), "a pattern takes at most one edge"},
        {bytes, Target(), "bytes '12 C5G': each byte is one or two hexadecimal digits"},
        {two, Target(),
         "give one condition: a level, an edge, a pulse, a group value, a pattern or a decoded text"},
        {unit, Target(), "width '5 min': the unit is s, ms, us, ns or ps"},
    };
    for (const auto& c : cases) {
        TFindCondition out;
        // A mark that must survive each refusal: the parser may not write part of a bad query into
        // the caller's condition.
        out.Channel = 7;
        EXPECT_EQ(ParseFindQuery(c.Query, c.Target, out), c.Message);
        EXPECT_EQ(out.Channel, 7) << c.Message;
    }
    TFindCondition out;
    const std::string e = ParseFindQuery(regex, Target(), out);
    // The text after the colon comes from the regular expression library and may differ between
    // libraries, so only the start is compared. rfind from position 0 can match nowhere else.
    EXPECT_EQ(e.rfind("the regular expression 'Write (to' does not compile: ", 0), 0u) << e;
    // Numbers the expression compiler would overflow on are refused before it sees them.
    for (const char* big : {"(a)\\66666666666", "a{1,99999999999}", "a{12345678901}"}) {
        // The three cover a back-reference, the upper bound of a repetition and its only bound.
        regex.Regex = big;
        EXPECT_EQ(ParseFindQuery(regex, Target(), out),
                  "the regular expression '" + std::string(big) + "' holds a number too large");
    }
    regex.Regex = "\\\\1234567890123"; // an escaped backslash, then digits to match
    // The check has to take the two backslashes as one pair. Reading the second one together with
    // the digits would make a huge back-reference of them and refuse a valid expression.
    EXPECT_EQ(ParseFindQuery(regex, Target(), out), "");
}

TEST(uFindParse, PatternWithAnEdge) {
    TFindQuery q;
    q.Pattern = "9=1, 10=0 11=x 12=F";
    TFindCondition c;
    ASSERT_EQ(ParseFindQuery(q, Target(), c), "");
    EXPECT_EQ(c.Kind, TFindKind::Pattern);
    // Channels count from 1 in the text and from 0 in the condition, so 9 and 10 become bits 8 and
    // 9. Channel 11 with x stays out of the mask, and so does channel 12, whose edge is held apart
    // as EdgeChannel 11. The capital F is taken like f.
    EXPECT_EQ(c.PatternMask, (1u << 8) | (1u << 9));
    EXPECT_EQ(c.PatternValue, 1u << 8);
    EXPECT_EQ(c.EdgeChannel, 11);
    EXPECT_EQ(c.Edge, TFindEdge::Falling);
}
