// RS-232 decoder: mid-bit sampling from the start edge, few samples per bit, false starts, short stop bits,
// data bits, parities, stop bits, bursts, glitches, record end.
#include "decoders/TDec232.h"
#include "CheckedLines.h"

#include "TDecSignals.h"
#include "core/TDataHold.h"

#include <gtest/gtest.h>

namespace {
using Lines = std::vector<std::string>;

// 9600 baud at 1 MHz (104.1666... samples per bit) unless a test says otherwise.
struct UartFixture {
    explicit UartFixture(double rate = 1e6, int baud = 9600, double senderSpeed = 1)
        : Rate(rate), S{B, 4, rate / baud / senderSpeed}, O{.Channel = 4, .Baudrate = std::to_string(baud)} {}
    double Rate;
    TDataHold Store;
    TRecordBuilder B;
    TUartSignal S;
    TDec232Options O;
    Lines Decode(int32_t cut = -1) {
        B.LoadInto(Store);
        if (cut >= 0) Store.Load(cut, false);
        TDecContext c;
        c.SampleRate = Rate;
        return CheckedLines(TDec232::DecodeItems(Store, c, O));
    }
    // The values of the character lines, in order.
    static std::string Text(const Lines& lines) {
        std::string text;
        for (const auto& l : lines) {
            const std::size_t at = l.find(") 0x");
            if (at != std::string::npos)
                text += static_cast<char>(std::stoi(l.substr(at + 4, 2), nullptr, 16));
        }
        return text;
    }
};

TEST(RS232Decode, SamplesEveryBitFromTheStartEdge) {
    UartFixture f;
    f.S.Idle(100).Char('A').Idle(200);
    // Start edge at 100 (the edge itself half a sample before it), bit k at 100 + 51.58 + 104.17 k: the
    // start bit at 152, the stop bit at 1089.08.
    EXPECT_EQ(f.Decode(), (Lines{"0 (0.00s) start of decoding", "1089 (1.09ms) 0x41   A",
                                 "1341 (1.34ms) end of decoding"}));
}

TEST(RS232Decode, FewSamplesPerBitWithTheSenderOffByTwoPercent) {
    struct Case {
        double Rate;
        int Baud;
    };
    // 3, 5.43 and 8.68 samples per bit.
    const Case cases[] = {{24e6, 8000000}, {5e6, 921600}, {1e6, 115200}};
    const std::string text = "HelloWorld! \x55\xAA\x01\xFE\x80\x7F";
    for (const auto& c : cases)
        for (const double speed : {0.98, 1.02}) {
            UartFixture f(c.Rate, c.Baud, speed);
            f.O.BurstDiv = false;
            f.S.Idle(20).Text(text.c_str()).Idle(40).Text(text.c_str()).Idle(20);
            const Lines l = f.Decode();
            EXPECT_EQ(f.Text(l), text + text) << c.Baud << " speed " << speed;
            EXPECT_EQ(l.size(), 2 * text.size() + 2) << c.Baud << " speed " << speed;
        }
}

TEST(RS232Decode, DataBitsFiveToNine) {
    struct Case {
        int Index;
        unsigned Value;
        const char* Text;
    };
    const Case cases[] = {
        {0, 0x15, "0x15   "},     {1, 0x3F, "0x3F   ?"},  {2, 0x7E, "0x7E   ~"},
        {3, 0xE9, "0xE9   \xE9"}, {4, 0x141, "0x141   "}, {4, 0x041, "0x041   A"},
    };
    for (const auto& c : cases) {
        UartFixture f;
        f.O.DataBits = c.Index;
        f.S.Idle(100).Char(c.Value, c.Index + 5).Idle(300);
        const Lines l = f.Decode();
        ASSERT_EQ(l.size(), 3u) << c.Index;
        EXPECT_EQ(l[1].substr(l[1].find(')') + 2), c.Text);
    }
}

TEST(RS232Decode, Parities) {
    struct Case {
        int Parity;
        bool Bad;
        bool Error;
    };
    const Case cases[] = {
        {1, false, false}, {1, true, true}, {2, false, false}, {2, true, true},
        {3, false, false}, {3, true, true}, {4, false, false}, {4, true, true},
    };
    for (const auto& c : cases) {
        UartFixture f;
        f.O.Parity = c.Parity;
        f.S.Idle(100).Char(0x43, 8, c.Parity, 1, c.Bad).Idle(300);
        const Lines l = f.Decode();
        ASSERT_EQ(l.size(), c.Error ? 4u : 3u) << c.Parity << c.Bad;
        if (c.Error) {
            EXPECT_EQ(l[1], "1089 (1.09ms) parity error");
        }
        EXPECT_EQ(l[l.size() - 2], "1193 (1.19ms) 0x43   C");
    }
    // "None" takes the bit after the data as the stop bit and never reports parity.
    UartFixture f;
    f.S.Idle(100).Char(0x43).Idle(300);
    EXPECT_EQ(f.Decode().size(), 3u);
}

TEST(RS232Decode, TwoStopBitsEachReportTheirError) {
    UartFixture f;
    f.O.StopBits = 1;
    f.S.Idle(100).Char(0x41, 8, 0, 0).Idle(0); // no stop bit at all: the line stays low
    f.B.Level(4, false, 300).Level(4, true, 300);
    EXPECT_EQ(f.Decode(), (Lines{"0 (0.00s) start of decoding", "1089 (1.09ms) stop bit 1 error",
                                 "1193 (1.19ms) stop bit 2 error", "1193 (1.19ms) 0x41   A",
                                 "1637 (1.64ms) end of decoding"}));
}

TEST(RS232Decode, AFalseStartIsReportedAndTheNextFallingEdgeStarts) {
    // A glitch shorter than half a bit (47 of 52 samples), the real character a bit time later.
    UartFixture f;
    f.S.Idle(100);
    f.B.Level(4, false, 47).Level(4, true, 100);
    f.S.Char('A').Idle(200);
    EXPECT_EQ(f.Decode(), (Lines{"0 (0.00s) start of decoding", "152 (152.00us) startbit error",
                                 "1236 (1.24ms) 0x41   A", "1488 (1.49ms) end of decoding"}));

    // A 100 kHz square wave before the data: low in the middle of many a would-be start bit, but it rose
    // before, so no false character comes of it.
    UartFixture g;
    g.S.Idle(100);
    g.B.Clock(4, 5, 60);
    g.S.Idle(300).Text("Hi").Idle(200);
    const Lines l = g.Decode();
    EXPECT_EQ(g.Text(l), "Hi");
    for (std::size_t i = 1; i + 3 < l.size(); ++i)
        EXPECT_TRUE(l[i].ends_with(" startbit error")) << l[i];
}

TEST(RS232Decode, AShortSecondStopBitStartsTheNextCharacter) {
    UartFixture f;
    f.O.StopBits = 1;
    f.S.LastStop = 0.46;
    f.S.Idle(100).Text("AMPEL 64", 2).Idle(600);
    const Lines l = f.Decode();
    EXPECT_EQ(f.Text(l), "AMPEL 64");
    // The short stop bit is reported on its last sample, before the character's line.
    ASSERT_EQ(l.size(), 2 + 8 + 7u);
    EXPECT_EQ(l[1], "1189 (1.19ms) stop bit 2 error");
    EXPECT_EQ(l[2], "1189 (1.19ms) 0x41   A");
    EXPECT_TRUE(l[15].ends_with(" 0x34   4"));
}

TEST(RS232Decode, BurstsAreSeparatedByAnEmptyLine) {
    UartFixture f;
    f.S.Idle(100).Char('a').Char('b').Idle(2300).Char('c').Idle(200);
    const Lines l = f.Decode();
    ASSERT_EQ(l.size(), 6u);
    EXPECT_EQ(l[1].substr(l[1].size() - 1), "a");
    EXPECT_EQ(l[2].substr(l[2].size() - 1), "b");
    EXPECT_EQ(l[3], "");
    EXPECT_EQ(l[4].substr(l[4].size() - 1), "c");

    UartFixture g;
    g.O.BurstDiv = false;
    g.S.Idle(100).Char('a').Char('b').Idle(2300).Char('c').Idle(200);
    EXPECT_EQ(g.Decode().size(), 5u);
}

TEST(RS232Decode, RecordEndingMidCharacter) {
    UartFixture f;
    f.S.Idle(100).Char('A').Idle(100);
    // Cut the record inside the fourth data bit.
    EXPECT_EQ(f.Decode(500),
              (Lines{"0 (0.00s) start of decoding", "464 (464.00us) last byte not fully decoded.",
                     "464 (464.00us) end of decoding"}));
}

TEST(RS232Validate, TextsInTheirOrder) {
    auto with = [](auto change) {
        TDec232Options o{.Channel = 0};
        change(o);
        return TDec232::Validate(o);
    };
    EXPECT_EQ(with([](auto&) {}), "");
    for (const char* bad : {"0", "-9600", "abc", "", "96 00"})
        EXPECT_EQ(with([&](auto& o) { o.Baudrate = bad; }), "baudrate") << bad;
    EXPECT_EQ(with([](auto& o) { o.Baudrate = "x", o.Parity = -1; }), "parity setting");
    EXPECT_EQ(with([](auto& o) { o.Parity = -1, o.DataBits = 5; }), "number of data bits");
    EXPECT_EQ(with([](auto& o) { o.DataBits = -1, o.StopBits = 2; }), "number of stop bits");
    EXPECT_EQ(with([](auto& o) { o.Baudrate = "0", o.StopBits = 2, o.Channel = -1; }), "channel to decode");
    EXPECT_EQ(with([](auto& o) { o.Baudrate = "31250"; }), "");
}
} // namespace
