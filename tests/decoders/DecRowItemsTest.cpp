// The decoder rows' own items: conditions, acknowledges, bits and faults in their lanes, each tied to the
// result line it belongs to, while the lines stay as they are.
#include "CheckedLines.h"
#include "TDecSignals.h"
#include "core/TDataHold.h"
#include "decoders/TDec232.h"
#include "decoders/TDecI2C.h"
#include "decoders/TDecPWM.h"
#include "decoders/TDecSPI.h"

#include <gtest/gtest.h>

namespace {
using Lines = std::vector<std::string>;

// "<lane> <kind> <first>..<last> <text> | <the text of its line>" for every row item; the lane by its name.
Lines RowItems(const TDecItems& items) {
    const Lines lines = CheckedLines(items);
    Lines out;
    for (std::size_t i = 0; i < items.Size(); ++i) {
        const TDecItem& item = items[i];
        if (!item.RowOnly) continue;
        const std::string& line = lines.at(item.Line);
        const std::size_t text = line.find(") ");
        out.push_back(items.Lanes().at(item.Lane) + " " + DecItemKindName(item.Kind) + " " +
                      std::to_string(item.First) + ".." + std::to_string(item.Last) + " " +
                      std::string(items.Text(item)) + " | " +
                      (text == std::string::npos ? line : line.substr(text + 2)));
    }
    return out;
}

// The lines the row leaves out, as its items show them.
Lines HiddenLines(const TDecItems& items) {
    Lines out;
    for (std::size_t i = 0; i < items.Size(); ++i)
        if (items[i].Hidden) out.push_back(std::string(items.Text(items[i])));
    return out;
}

// I2C with a quarter bit of 10 samples: the start edge at 10, clocks rising every 40 samples from 40 and
// falling 20 later; an acknowledge clock 320 samples after a byte's first.
TEST(DecRowItems, I2CConditionsAddressDirectionAndAcknowledges) {
    struct Case {
        const char* Name;
        std::function<void(TI2CSignal&)> Signal;
        Lines Items;
        Lines Hidden;
    };
    const Case cases[] = {
        {"write",
         [](TI2CSignal& s) { s.Idle(10).Start().Byte(0xA0).Byte(0x41).Stop().Idle(10); },
         {"Bits start 10..20 Start | Write to 0xA0", "Bits address 40..319 Address 0x50 | Write to 0xA0",
          "Bits bit 320..359 Write | Write to 0xA0", "Bits acknowledge 360..380 ACK | Write to 0xA0",
          "Bits acknowledge 720..740 ACK | 0x41 A", "Bits stop 760..770 Stop | 0x41 A"},
         {}},
        {"read, not acknowledged",
         [](TI2CSignal& s) { s.Idle(10).Start().Byte(0xA1).Byte(0x0A, false).Stop().Idle(10); },
         {"Bits start 10..20 Start | Read from 0xA0", "Bits address 40..319 Address 0x50 | Read from 0xA0",
          "Bits bit 320..359 Read | Read from 0xA0", "Bits acknowledge 360..380 ACK | Read from 0xA0",
          "Bits not-acknowledge 720..740 NACK | Error, no acknowledge", "Bits stop 760..770 Stop | 0x0A "},
         {"Error, no acknowledge"}},
        {"repeated start",
         [](TI2CSignal& s) { s.Idle(10).Start().Byte(0xA0).RepeatedStart().Byte(0xA1).Stop().Idle(10); },
         {"Bits start 10..20 Start | Write to 0xA0", "Bits address 40..319 Address 0x50 | Write to 0xA0",
          "Bits bit 320..359 Write | Write to 0xA0", "Bits acknowledge 360..380 ACK | Write to 0xA0",
          "Bits start 410..420 Repeated start | Repeated start bit",
          "Bits address 440..719 Address 0x50 | Read from 0xA0", "Bits bit 720..759 Read | Read from 0xA0",
          "Bits acknowledge 760..780 ACK | Read from 0xA0", "Bits stop 800..810 Stop | Read from 0xA0"},
         {"Repeated start bit"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDataHold store;
        TRecordBuilder b;
        TI2CSignal s(b, 0, 1);
        c.Signal(s);
        b.LoadInto(store);
        const TDecItems items = TDecI2C::DecodeItems(store, {}, {.SDA = 0, .SCL = 1});
        EXPECT_EQ(items.Lanes(), (Lines{"Bytes", "Bits"}));
        EXPECT_EQ(RowItems(items), c.Items);
        EXPECT_EQ(HiddenLines(items), c.Hidden);
    }
}

// SPI mode 0 with 5 samples per clock phase: SS falls at 10, bit k is sampled at 20 + 15k.
TEST(DecRowItems, SPIBytesInTwoLanesAndTheFrameInAThird) {
    TDataHold store;
    TRecordBuilder b;
    TSPISignal s(b, 0, 1, 2, 3, 0, true);
    s.Idle(10).Select().Byte(0x41, 0x0A).Byte(0x7F, 0x42).Deselect().Idle(10);
    b.LoadInto(store);
    const TDecItems items = TDecSPI::DecodeItems(store, {}, {.MOSI = 0, .MISO = 1, .SCK = 2, .SS = 3});
    EXPECT_EQ(items.Lanes(), (Lines{"MOSI", "MISO", "CS"}));
    const Lines rows = RowItems(items);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0], "MOSI data 20..125 0x41 A | MISO:MOSI  0x0A   : 0x41 A");
    EXPECT_EQ(rows[1], "MISO data 20..125 0x0A  | MISO:MOSI  0x0A   : 0x41 A");
    EXPECT_EQ(rows[2], "MOSI data 140..245 0x7F \x7F | MISO:MOSI  0x42 B : 0x7F \x7F");
    EXPECT_EQ(rows[3], "MISO data 140..245 0x42 B | MISO:MOSI  0x42 B : 0x7F \x7F");
    EXPECT_EQ(rows[4].substr(0, 17), "CS frame-end 10..");
    // The row draws the two bytes in their lanes, not the line that holds both.
    EXPECT_EQ(HiddenLines(items),
              (Lines{"MISO:MOSI  0x0A   : 0x41 A", "MISO:MOSI  0x42 B : 0x7F \x7F", "---"}));
}

// RS-232 at 100 samples per bit: start bit, data bits, parity and stop, and the faults.
TEST(DecRowItems, RS232BitsParityFramingAndBreak) {
    struct Case {
        const char* Name;
        unsigned Value;
        int Parity;
        bool BadParity;
        bool LowStop;
        Lines Faults; // the row items of a fault, in order
        int Bits;     // row items in the bits lane
    };
    const Case cases[] = {
        {"plain", 'A', 0, false, false, {}, 10},
        {"even parity", 'A', 2, false, false, {}, 11},
        {"bad parity", 'A', 2, true, false, {"Bits error 900..999 Parity error | 0x41   A"}, 11},
        {"framing", 'A', 0, false, true, {"Bits error 900..999 Framing error | 0x41   A"}, 10},
        {"break",
         0,
         0,
         false,
         true,
         {"Bits error 900..999 Framing error | 0x00   ", "Data error 0..999 Break | 0x00   "},
         10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDataHold store;
        TRecordBuilder b;
        TUartSignal s(b, 0, 100);
        s.Idle(100);
        if (c.LowStop) {
            // Start and data bits by hand, then the line stays low through the stop bit.
            b.Level(0, false, 100);
            for (int i = 0; i < 8; ++i)
                b.Level(0, (c.Value >> i) & 1, 100);
            b.Level(0, false, 100);
        } else {
            s.Char(c.Value, 8, c.Parity, 1, c.BadParity);
        }
        s.Idle(300);
        b.LoadInto(store);
        TDecContext context;
        context.SampleRate = 100 * 9600;
        context.TriggerSample = 100;
        const TDecItems items = TDec232::DecodeItems(store, context, {.Channel = 0, .Parity = c.Parity});
        EXPECT_EQ(items.Lanes(), (Lines{"Data", "Bits"}));
        const Lines rows = RowItems(items);
        int bits = 0;
        Lines faults;
        for (const auto& r : rows) {
            bits += r.starts_with("Bits ");
            if (r.find(" error ") != std::string::npos) faults.push_back(r);
        }
        EXPECT_EQ(bits, c.Bits);
        EXPECT_EQ(faults, c.Faults);
        ASSERT_FALSE(rows.empty());
        // Every bit belongs to the character's line, the faults' own lines standing before it.
        EXPECT_EQ(rows[0], std::string("Bits start 0..99 Start bit | ") + (c.Value ? "0x41   A" : "0x00   "));
    }
}

// PWM: each period's bit under the byte it makes.
TEST(DecRowItems, PWMShowsEachBit) {
    TDataHold store;
    TRecordBuilder b;
    TPwmSignal s(b, 5);
    s.Low(50).Bits({0, 1, 0, 0, 0, 0, 0, 1}).Low(1000);
    b.LoadInto(store);
    const TDecItems items = TDecPWM::DecodeItems(store, {}, {.Channel = 5});
    const Lines rows = RowItems(items);
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[0], "Bits bit 50..149 Bit 0 | 0x41 A ");
    EXPECT_EQ(rows[1], "Bits bit 150..249 Bit 1 | 0x41 A ");
    EXPECT_EQ(rows[7].substr(0, 14), "Bits bit 750..");
    EXPECT_EQ(rows[7].substr(rows[7].find(" Bit ")), " Bit 1 | 0x41 A ");
}
// Every field of the result lines' items, row items left out.
Lines LineItems(const TDecItems& items) {
    Lines out;
    for (std::size_t i = 0; i < items.Size(); ++i) {
        const TDecItem& t = items[i];
        if (t.RowOnly) continue;
        out.push_back(std::to_string(t.Sample) + " " + std::to_string(t.Time) + " " +
                      DecItemKindName(t.Kind) + " " + std::to_string(t.First) + ".." +
                      std::to_string(t.Last) + " line " + std::to_string(t.Line) + " lane " +
                      std::to_string(t.Lane) + (t.Hidden ? " hidden " : " ") + std::string(items.Text(t, 0)) +
                      "|" + std::string(items.Text(t, 1)) + "|" + std::string(items.Text(t, 2)));
    }
    return out;
}

// A decoding that leaves the row items out (the command line's text) has the same lines, and no row item.
TEST(DecRowItems, LeftOutTheLinesStayTheSame) {
    struct Case {
        const char* Name;
        std::function<void(TRecordBuilder&)> Signal;
        std::function<TDecItems(TDataHold&, const TDecContext&)> Decode;
    };
    const Case cases[] = {
        {"i2c",
         [](TRecordBuilder& b) {
             TI2CSignal(b, 0, 1)
                 .Idle(10)
                 .Start()
                 .Byte(0xA0)
                 .RepeatedStart()
                 .Byte(0xA1)
                 .Byte(0x0A, false)
                 .Stop()
                 .Idle(10);
         },
         [](TDataHold& s, const TDecContext& c) { return TDecI2C::DecodeItems(s, c, {.SDA = 0, .SCL = 1}); }},
        {"spi",
         [](TRecordBuilder& b) {
             TSPISignal(b, 0, 1, 2, 3, 0, true)
                 .Idle(10)
                 .Select()
                 .Byte(0x41, 0x0A)
                 .Byte(0x7F, 0x42)
                 .Deselect()
                 .Idle(10);
         },
         [](TDataHold& s, const TDecContext& c) {
             return TDecSPI::DecodeItems(s, c, {.MOSI = 0, .MISO = 1, .SCK = 2, .SS = 3});
         }},
        {"rs232 with a bad parity, a break and a stop bit cut short",
         [](TRecordBuilder& b) {
             TUartSignal s(b, 0, 100);
             s.Idle(100).Char('A', 8, 2, 2, true).Idle(100);
             b.Level(0, false, 1200); // a break: low through parity and stop bits
             s.Idle(100);
             s.LastStop = 0.4; // the next start within the second stop bit
             s.Char('B', 8, 2, 2);
             s.LastStop = 1;
             s.Char('C', 8, 2, 2).Idle(300);
         },
         [](TDataHold& s, const TDecContext& c) {
             return TDec232::DecodeItems(s, c, {.Channel = 0, .Parity = 2, .StopBits = 1});
         }},
        {"pwm",
         [](TRecordBuilder& b) {
             TPwmSignal(b, 5).Low(50).Bits({0, 1, 0, 0, 0, 0, 0, 1}).Bits({1, 1}).Low(1000);
         },
         [](TDataHold& s, const TDecContext& c) { return TDecPWM::DecodeItems(s, c, {.Channel = 5}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDataHold store;
        TRecordBuilder b;
        c.Signal(b);
        b.LoadInto(store);
        TDecContext context;
        context.SampleRate = 100 * 9600;
        context.TriggerSample = 50;
        const TDecItems all = c.Decode(store, context);
        context.RowItems = false;
        const TDecItems lines = c.Decode(store, context);
        EXPECT_FALSE(RowItems(all).empty());
        EXPECT_TRUE(RowItems(lines).empty());
        EXPECT_EQ(lines.Size(), lines.LineCount());
        EXPECT_EQ(LineItems(lines), LineItems(all));
        EXPECT_EQ(lines.Lanes(), all.Lanes());
    }
}
} // namespace
