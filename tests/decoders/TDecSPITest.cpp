// SPI decoder: the four modes in both bit orders, frames, incomplete bytes, SCK level, Ignore SS.
#include "decoders/TDecSPI.h"
#include "CheckedLines.h"

#include "TDecSignals.h"
#include "core/TDataHold.h"

#include <gtest/gtest.h>

namespace {
using Lines = std::vector<std::string>;

// Channels: MOSI 1, MISO 2, SCK 3, SS 4. With 5 samples per clock phase after Idle(10).Select() a
// bit's leading clock edge is at 20 + 15k and its trailing edge at 25 + 15k.
struct SPIFixture {
    TDataHold Store;
    TRecordBuilder B;
    // Mode and bit order keep their defaults here. Tests that set neither draw a mode 0, MSB first
    // signal and so depend on those defaults matching it.
    TDecSPIOptions O{.MOSI = 0, .MISO = 1, .SCK = 2, .SS = 3};
    // The signal keeps a reference to B, so a test can mix its calls with direct B.Level() calls
    // on one timeline.
    TSPISignal Signal(int mode, bool msb) { return TSPISignal(B, 0, 1, 2, 3, mode, msb); }
    // Loads the record into the store first, so the waveform must be complete before this call.
    Lines Decode() {
        B.LoadInto(Store);
        return CheckedLines(TDecSPI::DecodeItems(Store, {}, O));
    }
};

// The byte line stands at the edge that reads the eighth bit. Modes 0 and 2 read on the leading
// edge, 20 + 15 * 7 = 125, and modes 1 and 3 on the trailing one, 25 + 15 * 7 = 130. The signal
// holds its data over both edges, so the value is the same in all modes.
TEST(SPIDecode, FourModesAndBothBitOrders) {
    struct Case {
        int Mode;
        int Order;
        const char* ByteLine;
    };
    const Case cases[] = {
        {0, 1, "125 (1.25us) MISO:MOSI  0x0A   : 0x41 A"}, {0, 0, "125 (1.25us) MISO:MOSI  0x0A   : 0x41 A"},
        {1, 1, "130 (1.30us) MISO:MOSI  0x0A   : 0x41 A"}, {1, 0, "130 (1.30us) MISO:MOSI  0x0A   : 0x41 A"},
        {2, 1, "125 (1.25us) MISO:MOSI  0x0A   : 0x41 A"}, {2, 0, "125 (1.25us) MISO:MOSI  0x0A   : 0x41 A"},
        {3, 1, "130 (1.30us) MISO:MOSI  0x0A   : 0x41 A"}, {3, 0, "130 (1.30us) MISO:MOSI  0x0A   : 0x41 A"},
    };
    for (const auto& c : cases) {
        SPIFixture f;
        f.O.Mode = c.Mode;
        f.O.BitOrder = c.Order;
        // Bit order 1 is MSB first. Generator and decoder get the same order here, so both orders
        // must give the same byte.
        f.Signal(c.Mode, c.Order == 1).Idle(10).Select().Byte(0x41, 0x0A).Deselect().Idle(10);
        EXPECT_EQ(f.Decode(), (Lines{"0 (0.00s) start of decoding", c.ByteLine, "135 (1.35us) ---",
                                     "149 (1.49us) end of decoding"}))
            << "mode " << c.Mode << " order " << c.Order;
    }
}

// The signal sends 0x82, 1000 0010, MSB first while the decoder reads LSB first, which gives 0100
// 0001, or 0x41.
TEST(SPIDecode, WrongBitOrderReadsTheMirroredByte) {
    SPIFixture f;
    f.O.BitOrder = 0;
    f.Signal(0, true).Idle(10).Select().Byte(0x82, 0x00).Deselect().Idle(10);
    EXPECT_EQ(f.Decode()[1], "125 (1.25us) MISO:MOSI  0x00   : 0x41 A");
}

// 0xFF before 0x01 would show bits left over from the first byte. The second byte ends with clock
// 15, at 20 + 15 * 15 = 245. Its 0x01 has no printable character and shows as a space, while 0xFF
// is passed on as a raw byte.
TEST(SPIDecode, SeveralBytesInAFrameAreIndependent) {
    for (const int order : {0, 1}) {
        SPIFixture f;
        f.O.BitOrder = order;
        f.Signal(0, order == 1).Idle(10).Select().Byte(0xFF, 0x31).Byte(0x01, 0x7E).Deselect().Idle(10);
        EXPECT_EQ(f.Decode(),
                  (Lines{"0 (0.00s) start of decoding", "125 (1.25us) MISO:MOSI  0x31 1 : 0xFF \xFF",
                         "245 (2.45us) MISO:MOSI  0x7E ~ : 0x01  ", "255 (2.55us) ---",
                         "269 (2.69us) end of decoding"}));
    }
}

// The ninth clock starts a second byte that never fills. It is reported twice: as an error when SS
// rises at 15 + 9 * 15 = 150, and again at the end of the record.
TEST(SPIDecode, NineClocksInAFrame) {
    SPIFixture f;
    f.Signal(0, true).Idle(10).Select().Byte(0x41, 0x41).Clock(true, true).Deselect().Idle(10);
    EXPECT_EQ(f.Decode(),
              (Lines{"0 (0.00s) start of decoding", "125 (1.25us) MISO:MOSI  0x41 A : 0x41 A",
                     "150 (1.50us) Error, transmission not fully completed", "150 (1.50us) ---",
                     "164 (1.64us) last byte not fully decoded.", "164 (1.64us) end of decoding"}));
}

TEST(SPIDecode, SlaveSelectWithSckAtTheWrongLevel) {
    SPIFixture f;
    auto s = f.Signal(0, true);
    f.B.Level(3, true, 0).Level(2, true, 10); // SCK high while SS falls in mode 0
    // SS falls at sample 10 and SCK goes low after 5 more samples, just before the byte. The bits
    // therefore lie where Idle(10).Select() would put them, and the byte still ends at 125. The
    // wrong level is reported but does not stop the decoding.
    f.B.Level(3, false, 5).Level(2, false, 0);
    s.Byte(0x41, 0x00).Deselect().Idle(10);
    const Lines l = f.Decode();
    ASSERT_EQ(l.size(), 5u);
    EXPECT_EQ(l[1], "10 (100.00ns) Error, incorrect SCK level");
    EXPECT_EQ(l[2], "125 (1.25us) MISO:MOSI  0x00   : 0x41 A");
}

// The first eight clocks run while SS is high and leave no line and no stray bits. The selected
// byte starts at 135, so its last leading edge is at 140 + 15 * 7 = 245.
TEST(SPIDecode, ClocksBeforeTheFirstSelectAreIgnored) {
    SPIFixture f;
    f.Signal(0, true).Idle(10).Byte(0x55, 0x55).Select().Byte(0x41, 0x00).Deselect().Idle(10);
    const Lines l = f.Decode();
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[1], "245 (2.45us) MISO:MOSI  0x00   : 0x41 A");
}

TEST(SPIDecode, AFrameUnderWayAtTheFirstSampleIsDecoded) {
    SPIFixture f;
    auto s = f.Signal(0, true);
    // SS is low from sample 0, so there is no falling edge to find; the level alone has to open
    // the frame. Without an idle lead the first byte ends at 5 + 15 * 7 = 110.
    f.B.Level(3, false, 0);
    s.Byte(0x41, 0x0A).Byte(0x42, 0x0B).Deselect().Idle(5).Select().Byte(0x43, 0x0C).Deselect();
    EXPECT_EQ(f.Decode(), (Lines{"0 (0.00s) start of decoding", "110 (1.10us) MISO:MOSI  0x0A   : 0x41 A",
                                 "230 (2.30us) MISO:MOSI  0x0B   : 0x42 B", "240 (2.40us) ---",
                                 "365 (3.65us) MISO:MOSI  0x0C   : 0x43 C", "375 (3.75us) ---",
                                 "379 (3.79us) end of decoding"}));
}

TEST(SPIDecode, IgnoreSlaveSelectCollectsFromTheStartAndStillEndsFrames) {
    SPIFixture f;
    f.O.IgnoreSS = true;
    auto s = f.Signal(0, true);
    f.B.Level(3, false, 0);
    // Idle(0) adds no samples, so its high SS never reaches the record and the line is low from
    // sample 0. Only the rise at 135 ends the frame.
    s.Idle(0).Select();
    f.B.Level(3, false, 10);
    s.Byte(0x41, 0x00).Deselect().Idle(5).Select().Byte(0x42, 0x00).Deselect();
    const Lines l = f.Decode();
    EXPECT_EQ(l, (Lines{"0 (0.00s) start of decoding", "125 (1.25us) MISO:MOSI  0x00   : 0x41 A",
                        "135 (1.35us) ---", "260 (2.60us) MISO:MOSI  0x00   : 0x42 B", "270 (2.70us) ---",
                        "274 (2.74us) end of decoding"}));
}

// The signal still drives SS, but with no channel set for it the rise at 135 gives no "---" line.
TEST(SPIDecode, IgnoredSlaveSelectWithoutAChannelWatchesNoLine) {
    SPIFixture f;
    f.O.IgnoreSS = true;
    f.O.SS = -1;
    f.Signal(0, true).Idle(10).Select().Byte(0x41, 0x00).Deselect().Idle(10);
    EXPECT_EQ(f.Decode(), (Lines{"0 (0.00s) start of decoding", "125 (1.25us) MISO:MOSI  0x00   : 0x41 A",
                                 "149 (1.49us) end of decoding"}));
}

// When several settings are wrong, the text of the last failed check wins, not the first: MOSI and
// MISO both missing give "MISO channel". The checks rank MOSI, MISO, SCK, SS, mode, bit order, and
// a conflict overrides them all.
TEST(SPIValidate, OrderOfTheTexts) {
    // Starts from valid options and applies one change, so just the settings named in a case are
    // wrong.
    auto with = [](auto change) {
        TDecSPIOptions o{.MOSI = 0, .MISO = 1, .SCK = 2, .SS = 3};
        change(o);
        return TDecSPI::Validate(o);
    };
    EXPECT_EQ(with([](auto&) {}), "");
    EXPECT_EQ(with([](auto& o) { o.MOSI = -1; }), "MOSI channel");
    EXPECT_EQ(with([](auto& o) { o.MOSI = o.MISO = -1; }), "MISO channel");
    EXPECT_EQ(with([](auto& o) { o.MISO = o.SCK = -1; }), "SCK channel");
    EXPECT_EQ(with([](auto& o) { o.SCK = o.SS = -1; }), "SS channel");
    // Ignoring SS lifts the need for its channel; in the next case it is still needed, but the
    // wrong mode hides it.
    EXPECT_EQ(with([](auto& o) { o.SS = -1, o.IgnoreSS = true; }), "");
    EXPECT_EQ(with([](auto& o) { o.SS = -1, o.Mode = -1; }), "SPI mode");
    EXPECT_EQ(with([](auto& o) { o.Mode = -1, o.BitOrder = 2; }), "bit order");
    EXPECT_EQ(with([](auto& o) { o.MOSI = -1, o.BitOrder = 2, o.Conflict = true; }), "channel selection");
}
} // namespace
