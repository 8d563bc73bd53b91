// I2C decoder: transfers, errors, the repeated start and the validation order.
#include "decoders/TDecI2C.h"
#include "CheckedLines.h"

#include "TDecSignals.h"
#include "core/TDataHold.h"

#include <gtest/gtest.h>

namespace {
using Lines = std::vector<std::string>;

// Timing of TI2CSignal with a quarter bit of 10 samples after Idle(10).Start(): the start edge is at
// 10, the first clock rises at 40 and every clock 40 samples later, so a byte's acknowledge clock
// rises 320 samples after its first clock.
class I2CDecode : public ::testing::Test {
protected:
    TDataHold Store;
    TRecordBuilder B;
    TI2CSignal S{B, 0, 1};
    TDecI2COptions O{.SDA = 0, .SCL = 1};

    Lines Decode(const TDecContext& c = {}) {
        B.LoadInto(Store);
        return CheckedLines(TDecI2C::DecodeItems(Store, c, O));
    }
};

TEST_F(I2CDecode, WriteTransferGivesAddressAndDataLines) {
    S.Idle(10).Start().Byte(0xA0).Byte(0x41).Stop().Idle(10);
    EXPECT_EQ(Decode(), (Lines{"0 (0.00s) start of decoding", "360 (3.60us) Write to 0xA0",
                               "720 (7.20us) 0x41 A", "789 (7.89us) end of decoding"}));
}

TEST_F(I2CDecode, ReadAddressAndControlByteHaveTheirTexts) {
    S.Idle(10).Start().Byte(0xA1).Byte(0x0A, false).Stop().Idle(10);
    EXPECT_EQ(Decode(), (Lines{"0 (0.00s) start of decoding", "360 (3.60us) Read from 0xA0",
                               "720 (7.20us) Error, no acknowledge", "720 (7.20us) 0x0A ",
                               "789 (7.89us) end of decoding"}));
}

TEST_F(I2CDecode, WriteRepeatedStartReadIsNoError) {
    S.Idle(10).Start().Byte(0xA0).Byte(0x10).RepeatedStart().Byte(0xA1).Byte(0x55, false).Stop().Idle(10);
    // The repeated start: after the second ack (720) SDA rises at 750, SCL at 760, SDA falls at 770.
    EXPECT_EQ(Decode(), (Lines{"0 (0.00s) start of decoding", "360 (3.60us) Write to 0xA0",
                               "720 (7.20us) 0x10 ", "770 (7.70us) Repeated start bit",
                               "1120 (11.20us) Read from 0xA0", "1480 (14.80us) Error, no acknowledge",
                               "1480 (14.80us) 0x55 U", "1549 (15.49us) end of decoding"}));
}

TEST_F(I2CDecode, AddressNackReportsErrorBeforeTheAddressLine) {
    S.Idle(10).Start().Byte(0x90, false).Stop().Idle(10);
    EXPECT_EQ(Decode(), (Lines{"0 (0.00s) start of decoding", "360 (3.60us) Error, no acknowledge",
                               "360 (3.60us) Write to 0x90", "429 (4.29us) end of decoding"}));
}

TEST_F(I2CDecode, StartAfterHalfAByteIsAnError) {
    S.Idle(10).Start().Byte(0xA0);
    for (int i = 0; i < 3; ++i)
        S.Bit(true);
    S.RepeatedStart().Byte(0xA1).Stop().Idle(10);
    // Three bits and the clock of the repeated start: four clocks, so this is no repeated start.
    const Lines l = Decode();
    ASSERT_GE(l.size(), 3u);
    EXPECT_EQ(l[2], "530 (5.30us) Error, start bit after incomplete transfer");
    EXPECT_EQ(l[3], "880 (8.80us) Read from 0xA0");
}

TEST_F(I2CDecode, StartAfterALoneClockBeforeTheAddressIsAnError) {
    S.Idle(10).Start().RepeatedStart().Byte(0xA0).Stop().Idle(10);
    // The start at 10, one clock at 40, the start at 50 while the address is still expected.
    const Lines l = Decode();
    ASSERT_GE(l.size(), 2u);
    EXPECT_EQ(l[1], "50 (500.00ns) Error, start bit after incomplete transfer");
}

TEST_F(I2CDecode, StopErrors) {
    // A stop right after the start: the address is still expected.
    S.Idle(10).Start().Stop().Idle(10);
    EXPECT_EQ(Decode(),
              (Lines{"0 (0.00s) start of decoding", "50 (500.00ns) Error, stop bit after incomplete transfer",
                     "69 (690.00ns) end of decoding"}));
}

TEST_F(I2CDecode, StopInTheMiddleOfAByteIsAnError) {
    S.Idle(10).Start().Byte(0xA0).Bit(true).Bit(false).Stop().Idle(10);
    const Lines l = Decode();
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[2], "490 (4.90us) Error, stop bit after incomplete transfer");
}

TEST_F(I2CDecode, RecordEndingInsideATransfer) {
    S.Idle(10).Start().Byte(0xA0).Bit(true);
    EXPECT_EQ(Decode(), (Lines{"0 (0.00s) start of decoding", "360 (3.60us) Write to 0xA0",
                               "429 (4.29us) last byte not fully decoded.", "429 (4.29us) end of decoding"}));
}

TEST_F(I2CDecode, ClocksWhileIdleAndSimultaneousFallsAreIgnored) {
    B.Hold(3, 10).Hold(1, 10).Hold(3, 10); // clock pulses with SDA high: idle
    B.Hold(0, 10).Hold(3, 10);             // both lines fall together: no start
    S.Idle(10);
    EXPECT_EQ(Decode(), (Lines{"0 (0.00s) start of decoding", "59 (590.00ns) end of decoding"}));
}

TEST_F(I2CDecode, InvertedLinesAndTriggerOffset) {
    S.Idle(10).Start().Byte(0xA0).Stop().Idle(10);
    B.LoadInto(Store);
    for (int32_t i = 0; i < Store.ItemCount(); ++i)
        Store.Items()[i] ^= 3u;
    O.InvertSDA = O.InvertSCL = true;
    TDecContext c;
    c.TriggerSample = 400;
    EXPECT_EQ(CheckedLines(TDecI2C::DecodeItems(Store, c, O)),
              (Lines{"-400 (-4.00us) start of decoding", "-40 (-400.00ns) Write to 0xA0",
                     "29 (290.00ns) end of decoding"}));
}

TEST_F(I2CDecode, RunLengthRecordDecodesTheSame) {
    TRecordBuilder rl(true);
    TI2CSignal s(rl, 0, 1);
    s.Idle(10).Start().Byte(0xA0).Byte(0x41).Stop().Idle(10);
    rl.LoadInto(Store);
    EXPECT_EQ(CheckedLines(TDecI2C::DecodeItems(Store, {}, O)),
              (Lines{"0 (0.00s) start of decoding", "360 (3.60us) Write to 0xA0", "720 (7.20us) 0x41 A",
                     "789 (7.89us) end of decoding"}));
}

TEST(I2CValidate, LastFailingCheckIsNamedAndConflictWins) {
    struct Case {
        TDecI2COptions O;
        const char* Text;
    };
    const Case cases[] = {
        {{.SDA = 0, .SCL = 1}, ""},
        {{.SDA = -1, .SCL = 1}, "SDA channel"},
        {{.SDA = -1, .SCL = -1}, "SCL channel"},
        {{.SDA = 0, .SCL = 0, .Conflict = true}, "channel selection"},
        {{.SDA = -1, .SCL = -1, .Conflict = true}, "channel selection"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TDecI2C::Validate(c.O), c.Text);
}
} // namespace
