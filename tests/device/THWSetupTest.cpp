// Tests of the texts and checks behind the hardware setup and the port values window.
#include "device/THWSetup.h"

#include <gtest/gtest.h>

// The value goes in as hertz and comes out as megahertz without trailing zeros: 12500000 gives
// 12.5. The second argument only replaces the decimal point. Zero and negative values still get a
// text, though the parser below refuses them as input.
TEST(HWSetupTexts, FrequencyTextIsShortestMegahertz) {
    EXPECT_EQ(THWSetup::FrequencyText(100000000.0, '.'), "100");
    EXPECT_EQ(THWSetup::FrequencyText(12500000.0, '.'), "12.5");
    EXPECT_EQ(THWSetup::FrequencyText(12500000.0, ','), "12,5");
    EXPECT_EQ(THWSetup::FrequencyText(0.0, '.'), "0");
    EXPECT_EQ(THWSetup::FrequencyText(-40000000.0, '.'), "-40");
}

TEST(HWSetupTexts, FrequencyTextIsNormalisedThenParsed) {
    struct Case {
        const char* typed;
        char dp;
        const char* normalised;
        double hz; // < -1e300 for "not a number"
    };
    // A finite marker below the -1e300 limit tested in the loop, so no expected frequency can be
    // mistaken for it.
    const double bad = -1e308;
    // Either separator becomes the wanted one, and nothing else in the text changes. The value
    // must then be a finite number above zero. 1e305 parses as a number, but 1e305 MHz is 1e311
    // Hz, past the range of a double, so it is refused.
    const Case cases[] = {
        {"12,5", '.', "12.5", 12500000.0},
        {"12.5", '.', "12.5", 12500000.0},
        {"12.5", ',', "12,5", 12500000.0},
        {"12,5", ',', "12,5", 12500000.0},
        {"abc", '.', "abc", bad},
        {"", '.', "", bad},
        {" 40 ", '.', " 40 ", 40000000.0},
        {"0", '.', "0", bad},
        {"-3", '.', "-3", bad},
        {"1,2,3", '.', "1.2.3", bad},
        {"1e2", '.', "1e2", 100000000.0},
        {"nan", '.', "nan", bad},
        {"inf", '.', "inf", bad},
        {"-inf", '.', "-inf", bad},
        {"1e305", '.', "1e305", bad},
        {"0,000001", '.', "0.000001", 1.0},
    };
    for (const Case& c : cases) {
        const std::string n = THWSetup::NormalizeFrequencyText(c.typed, c.dp);
        EXPECT_EQ(n, c.normalised) << c.typed;
        const auto hz = THWSetup::FrequencyOfText(n, c.dp);
        if (c.hz < -1e300)
            EXPECT_FALSE(hz.has_value()) << c.typed;
        else
            EXPECT_DOUBLE_EQ(hz.value_or(-1), c.hz) << c.typed;
    }
}

// An empty result means no error. A subversion of -1 wins over a bad frequency, except when the
// third argument is true: then the subversion is ignored and only the frequency counts.
TEST(HWSetupTexts, SubversionErrorReplacesFrequencyAndIsSkippedInSAMode) {
    EXPECT_EQ(THWSetup::ValidationError(true, 0, false), "");
    EXPECT_EQ(THWSetup::ValidationError(false, 3, false), "frequency");
    EXPECT_EQ(THWSetup::ValidationError(true, -1, false), "subversion");
    EXPECT_EQ(THWSetup::ValidationError(false, -1, false), "subversion");
    EXPECT_EQ(THWSetup::ValidationError(true, -1, true), "");
    EXPECT_EQ(THWSetup::ValidationError(false, -1, true), "frequency");
}

TEST(HWSetupTexts, LptAddressesAndChoices) {
    EXPECT_EQ(THWSetup::LptChoice(0x378), 0);
    EXPECT_EQ(THWSetup::LptChoice(0x278), 1);
    EXPECT_EQ(THWSetup::LptChoice(0x3BC), 2);
    EXPECT_EQ(THWSetup::LptChoice(0x1020), 3);
    // 700 is 0x2BC, none of the four listed addresses, so it maps to LptOther.
    EXPECT_EQ(THWSetup::LptChoice(700), THWSetup::LptOther);
    // A listed choice ignores the second argument: choice 1 is 0x278, which is 632. Only LptOther
    // returns it.
    EXPECT_EQ(THWSetup::LptAddress(1, 700), 632);
    EXPECT_EQ(THWSetup::LptAddress(THWSetup::LptOther, 700), 700);
}

TEST(HWSetupTexts, PortTextsInBothModes) {
    using A = std::array<std::string, 5>;
    // The hexadecimal text is followed by the bytes in binary, lowest first: 0x78 gives 01111000.
    EXPECT_EQ(THWSetup::PortTexts(false, 0x12345678),
              (A{"12345678", "01111000", "01010110", "00110100", "00010010"}));
    EXPECT_EQ(THWSetup::PortTexts(true, 0xABCD),
              (A{"    ABCD", "11001101", "10101011", "--------", "--------"}));
    // With the flag set only the low 16 bits count, so 0xFFFF is dropped. Four blanks keep the
    // text eight characters wide.
    EXPECT_EQ(THWSetup::PortTexts(true, 0xFFFF0001),
              (A{"    0001", "00000001", "00000000", "--------", "--------"}));
    EXPECT_EQ(THWSetup::PortTexts(false, 0), (A{"00000000", "00000000", "00000000", "00000000", "00000000"}));
    EXPECT_EQ(THWSetup::NotDetectedTexts(), (A{"--------", "--------", "--------", "--------", "--------"}));
}
