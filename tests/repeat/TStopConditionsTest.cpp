// TStopConditions: which condition a record meets, where, and which conditions are refused.
#include "repeat/TStopConditions.h"
#include "RepeatFixtures.h"

#include <gtest/gtest.h>

namespace {

// Compiles stop conditions from a setup and checks them against the fixture record, its decoder
// row and plain counts. Compile() returns an empty string or the reason for a refusal; after it,
// CheckRecord() looks for content and CheckCount() compares the record count and the elapsed
// seconds. FindSetup() makes the setup for an edge or pulse search from its text form.
TStopSetup FindSetup(const std::string& fields) {
    TStopSetup s;
    EXPECT_EQ(ParseFindFields(fields, s.Find), "") << fields;
    return s;
}

TEST(TStopConditions, ContentConditionsMatchWhereTheRecordHoldsThem) {
    struct Case {
        const char* Name;
        TStopSetup Setup;
        bool Nack;
        // No value means that the record must not match; Position and Text are then not looked at.
        std::optional<TStopReason> Reason;
        int64_t Position;
        std::string Text;
    };
    TStopSetup text, regex, bytes, missing, fault;
    text.Text = "0xC5";
    regex.Regex = "0x1[0-9]";
    bytes.Bytes = "12 C5";
    missing.Text = "0x99";
    fault.Fault = true;
    // Decoder hits are placed at the row's offset plus the item's start: 100 + 7 = 107 for 0xC5,
    // 100 + 8 = 108 for the NACK. The byte sequence 12 C5 is reported at its first byte, 105. The
    // pulse is high from 10 to 20, so its width of 10 fits 5 to 20 but misses a minimum of 11.
    const Case cases[] = {
        {"text", text, false, TStopReason::Match, 107, "0xC5"},
        {"regex", regex, false, TStopReason::Match, 105, ""},
        {"bytes", bytes, false, TStopReason::Match, 105, ""},
        {"text not there", missing, true, std::nullopt, 0, ""},
        {"fault", fault, true, TStopReason::Fault, 108, "Error, no acknowledge"},
        {"no fault", fault, false, std::nullopt, 0, ""},
        {"rising edge", FindSetup("edge=rising channel=1"), false, TStopReason::Find, 10, ""},
        {"high pulse", FindSetup("pulse=high channel=1 min=5 max=20"), false, TStopReason::Find, 10, ""},
        {"pulse too short", FindSetup("pulse=high channel=1 min=11"), false, std::nullopt, 0, ""},
    };
    for (const Case& c : cases) {
        TRecord record;
        FillRecord(record, c.Nack);
        TStopConditions conditions;
        ASSERT_EQ(conditions.Compile(c.Setup, TFindTarget{}), "") << c.Name;
        const auto hit = conditions.CheckRecord(record.Store(), 100e6, record.Decodings());
        ASSERT_EQ(hit.has_value(), c.Reason.has_value()) << c.Name;
        if (!hit) continue;
        EXPECT_EQ(hit->Reason, *c.Reason) << c.Name;
        EXPECT_EQ(hit->Position, c.Position) << c.Name;
        if (!c.Text.empty()) {
            EXPECT_NE(hit->Text.find(c.Text), std::string::npos) << c.Name << hit->Text;
        }
    }
}

TEST(TStopConditions, RefusedConditionsKeepTheOnesBefore) {
    TStopConditions conditions;
    TStopSetup good;
    good.Text = "0x12";
    ASSERT_EQ(conditions.Compile(good, TFindTarget{}), "");
    TStopSetup badRegex, two, badChannel;
    badRegex.Regex = "0x1[";
    two.Text = "a";
    two.Bytes = "12";
    // FindSetup() accepts channel 40 as text; it is Compile() that refuses it.
    badChannel = FindSetup("edge=rising channel=40");
    for (const TStopSetup* bad : {&badRegex, &two, &badChannel}) {
        EXPECT_NE(conditions.Compile(*bad, TFindTarget{}), "");
        // A refused setup must leave the earlier one in force, so the text is checked after each
        // attempt.
        EXPECT_EQ(conditions.Setup().Text, "0x12");
    }
    TFindQuery q;
    EXPECT_NE(ParseFindFields("edge", q), "");
    EXPECT_NE(ParseFindFields("colour=red", q), "");
    EXPECT_NE(ParseFindFields("", q), "");
}

TEST(TStopConditions, CountAndTimeLimits) {
    TStopConditions conditions;
    TStopSetup s;
    s.Records = 3;
    s.Seconds = 2.5;
    ASSERT_EQ(conditions.Compile(s, TFindTarget{}), "");
    // Both values are below their limits; the next two checks reach one limit each, and equality
    // is enough.
    EXPECT_FALSE(conditions.CheckCount(2, 1.0));
    EXPECT_EQ(conditions.CheckCount(3, 1.0)->Reason, TStopReason::Records);
    EXPECT_EQ(conditions.CheckCount(1, 2.5)->Reason, TStopReason::Seconds);
    EXPECT_FALSE(s.HasContent());
}

} // namespace
