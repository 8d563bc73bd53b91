// PWM decoder: ones, zeros, preambles, the end of a burst, partial data and swapped logic.
#include "decoders/TDecPWM.h"
#include "CheckedLines.h"

#include "TDecSignals.h"
#include "core/TDataHold.h"

#include <gtest/gtest.h>

namespace {
using Lines = std::vector<std::string>;

// Periods of 100 samples on channel 6 after 50 low samples: rising edges at 50 + 100k.
struct PwmFixture {
    TDataHold Store;
    TRecordBuilder B;
    TPwmSignal S{B, 5};
    TDecPWMOptions O{.Channel = 5};
    Lines Decode() {
        B.LoadInto(Store);
        return CheckedLines(TDecPWM::DecodeItems(Store, {}, O));
    }
};

TEST(PWMDecode, EightOnesWithTheLastJudgedAtTheBurstEnd) {
    PwmFixture f;
    f.S.Low(50).Bits({1, 1, 1, 1, 1, 1, 1, 1}).Low(1000);
    EXPECT_EQ(f.Decode(), (Lines{"0 (0.00s) start of decoding", "1849 (18.49us) 0xFF \xFF ",
                                 "1849 (18.49us) end of decoding"}));
}

TEST(PWMDecode, BitOrdersAndSwappedLogic) {
    struct Case {
        int Order;
        bool Swap;
        const char* Line;
    };
    // 0 1 0 0 0 0 0 1, the last bit at the burst end.
    const Case cases[] = {
        {1, false, "1849 (18.49us) 0x41 A "},
        {0, false, "1849 (18.49us) 0x82 \x82 "},
        {1, true, "1849 (18.49us) 0xBE \xBE "},
    };
    for (const auto& c : cases) {
        PwmFixture f;
        f.O.BitOrder = c.Order;
        f.O.SwapLog = c.Swap;
        f.S.Low(50).Bits({0, 1, 0, 0, 0, 0, 0, 1}).Low(1000);
        EXPECT_EQ(f.Decode()[1], c.Line);
    }
}

TEST(PWMDecode, FullBytesAtRisingEdges) {
    PwmFixture f;
    f.S.Low(50).Bits({0, 1, 0, 0, 0, 0, 1, 0, 0}).Low(1000);
    // Byte 0x42 is complete at the rising edge that closes its eighth period (850); the ninth is a 0
    // judged at the end, flushed as partial data.
    EXPECT_EQ(f.Decode(),
              (Lines{"0 (0.00s) start of decoding", "850 (8.50us) 0x42 B ",
                     "1949 (19.49us) (partial data - 1 bits) 0x00   ", "1949 (19.49us) end of decoding"}));
}

TEST(PWMDecode, PreambleAfterBitsIsAnErrorAndFlushes) {
    PwmFixture f;
    f.S.Low(50).Bits({1, 0, 1}).Period(50).Bits({1}).Period(50).Bits({0}).Low(1000);
    EXPECT_EQ(
        f.Decode(),
        (Lines{"0 (0.00s) start of decoding", "450 (4.50us) Error, unexpected preamble",
               "450 (4.50us) (partial data - 3 bits) 0x05   ", "650 (6.50us) Error, unexpected preamble",
               "650 (6.50us) (partial data - 1 bits) 0x01   ",
               "1749 (17.49us) (partial data - 1 bits) 0x00   ", "1749 (17.49us) end of decoding"}));
}

TEST(PWMDecode, EndAfterAFullPeriodFlushesZeroBits) {
    PwmFixture f;
    f.S.Low(50).Bits({1, 1, 1, 1, 1, 1, 1, 1, 1});
    // The ninth period ends with the record: a 1 at the end is not taken, the flush still comes.
    EXPECT_EQ(f.Decode(),
              (Lines{"0 (0.00s) start of decoding", "850 (8.50us) 0xFF \xFF ",
                     "949 (9.49us) (partial data - 0 bits) 0x00   ", "949 (9.49us) end of decoding"}));
}

TEST(PWMDecode, PreambleWithoutBitsAddsNothing) {
    PwmFixture f;
    f.S.Low(50).Period(50).Period(50).Bits({1}).Low(1000);
    EXPECT_EQ(f.Decode(),
              (Lines{"0 (0.00s) start of decoding", "1349 (13.49us) (partial data - 1 bits) 0x01   ",
                     "1349 (13.49us) end of decoding"}));
}

TEST(PWMDecode, LineHighToTheEndIsABurstEndWithBitZero) {
    PwmFixture f;
    f.S.Low(50).Bits({1, 1});
    f.B.Level(5, true, 500);
    EXPECT_EQ(f.Decode(),
              (Lines{"0 (0.00s) start of decoding", "749 (7.49us) (partial data - 3 bits) 0x06   ",
                     "749 (7.49us) end of decoding"}));
}

TEST(PWMDecode, NoRisingEdgeGivesNoDataLine) {
    PwmFixture f;
    f.S.Low(500);
    EXPECT_EQ(f.Decode(), (Lines{"0 (0.00s) start of decoding", "499 (4.99us) end of decoding"}));
}

TEST(PWMDecode, RisingEdgeAtTheRangeEndIsNotDividedBy) {
    PwmFixture f;
    f.S.Low(50).Bits({1, 0});
    f.B.Level(5, true, 1); // the last sample rises: the period closed at the end has length 0
    EXPECT_EQ(f.Decode(),
              (Lines{"0 (0.00s) start of decoding", "250 (2.50us) (partial data - 2 bits) 0x02   ",
                     "250 (2.50us) end of decoding"}));
}

TEST(PWMValidate, Texts) {
    EXPECT_EQ(TDecPWM::Validate({.Channel = 0}), "");
    EXPECT_EQ(TDecPWM::Validate({.Channel = -1}), "channel");
    EXPECT_EQ(TDecPWM::Validate({.Channel = -1, .BitOrder = 5}), "bit order");
}
} // namespace
