// The demo device's signals decode cleanly with every decoder, as a new user will try them.
#include "CheckedLines.h"
#include "core/TChannelModel.h"
#include "core/TDataHold.h"
#include "decoders/TDec232.h"
#include "decoders/TDecI2C.h"
#include "decoders/TDecPWM.h"
#include "decoders/TDecParallel.h"
#include "decoders/TDecSPI.h"
#include "decoders/uDecUtils.h"
#include "device/emulator/TDemoChannels.h"
#include "device/emulator/TDeviceModel.h"
#include "device/emulator/TSignalSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Fills a store with 400000 demo words for each test, which is 4 ms at 100 MHz. Bit n of a word is
// channel n, counted from zero, and the decoder options below use the same numbers.
class DemoSignals : public ::testing::Test {
protected:
    void SetUp() override {
        const TDemoSource demo;
        for (int32_t t = 0; t < Samples; ++t)
            Store.Items()[t] = demo.Word(t);
        Store.Load(Samples, false);
    }
    static std::string Joined(const std::vector<std::string>& lines) {
        std::string all;
        for (const auto& l : lines)
            all += l + "\n";
        return all;
    }
    static constexpr int32_t Samples = 400000;
    TDataHold Store;
    TDecContext Context; // 100 MHz, all data
};

TEST_F(DemoSignals, I2CWriteFrames) {
    TDecI2COptions o;
    o.SCL = 8;
    o.SDA = 9;
    const auto text = Joined(CheckedLines(TDecI2C::DecodeItems(Store, Context, o)));
    // The text that must appear backs up the one that must not: with no output at all, the search
    // for "Error" alone would pass.
    EXPECT_NE(text.find("Write to 0xA0"), std::string::npos) << text;
    EXPECT_EQ(text.find("Error"), std::string::npos) << text;
}

TEST_F(DemoSignals, SpiFramesWithoutErrors) {
    TDecSPIOptions o;
    o.SCK = 10;
    o.MOSI = 11;
    o.MISO = 12;
    o.SS = 13;
    const auto text = Joined(CheckedLines(TDecSPI::DecodeItems(Store, Context, o)));
    // 0x21 is "!" in ASCII and 0xDE is its bitwise complement, so swapped data channels would not
    // give this line.
    EXPECT_NE(text.find("MISO:MOSI  0x21 ! : 0xDE"), std::string::npos) << text;
    EXPECT_NE(text.find("---"), std::string::npos);
    EXPECT_EQ(text.find("Error"), std::string::npos) << text;
}

TEST_F(DemoSignals, UartText) {
    TDec232Options o;
    o.Channel = 14;
    // One bit lasts 100 samples here: 100 MHz divided by 1000000 baud.
    o.Baudrate = "1000000";
    const auto text = Joined(CheckedLines(TDec232::DecodeItems(Store, Context, o)));
    EXPECT_NE(text.find("0x51   Q"), std::string::npos) << text;
    // The search is case-sensitive, and the RS-232 decoder writes "error" in small letters, as in
    // "stop bit 1 error".
    EXPECT_EQ(text.find("error"), std::string::npos) << text;
}

TEST_F(DemoSignals, PwmText) {
    TDecPWMOptions o;
    o.Channel = 15;
    std::string word;
    for (const auto& line : CheckedLines(TDecPWM::DecodeItems(Store, Context, o))) {
        EXPECT_EQ(line.find("Error"), std::string::npos) << line;
        // x is the position of the bracket in a line such as ") 0x51 Q": the hex digits are at x +
        // 4 and x + 5, the character at x + 7. The length test skips lines that end before it.
        const auto x = line.find(") 0x");
        if (x != std::string::npos && line.size() > x + 7) word += line[x + 7];
    }
    EXPECT_EQ(word.substr(0, 6), "Qubrix");
}

// The names the demo device gives its channels lead the decoders to the right signals.
TEST_F(DemoSignals, NamedChannelsCarryTheirSignals) {
    TChannelModel model;
    ASSERT_TRUE(TDemoChannels::Untouched(model));
    TDemoChannels::Apply(model);
    EXPECT_FALSE(TDemoChannels::Untouched(model));
    // Gives the first channel with that description. A lambda that returns a value cannot use
    // ASSERT, so an unknown name is recorded with ADD_FAILURE and yields -1.
    const auto named = [&](const std::string& name) {
        for (int i = 0; i < TChannelModel::ChannelCount; ++i)
            if (model.Channel(i).Description == name) return i;
        ADD_FAILURE() << name;
        return -1;
    };
    TDecI2COptions i2c;
    i2c.SCL = named("SCL");
    i2c.SDA = named("SDA");
    EXPECT_NE(Joined(CheckedLines(TDecI2C::DecodeItems(Store, Context, i2c))).find("Write to 0xA0"),
              std::string::npos);
    TDecSPIOptions spi;
    spi.SCK = named("SCLK");
    spi.MOSI = named("MOSI");
    spi.MISO = named("MISO");
    spi.SS = named("/CS");
    EXPECT_NE(
        Joined(CheckedLines(TDecSPI::DecodeItems(Store, Context, spi))).find("MISO:MOSI  0x21 ! : 0xDE"),
        std::string::npos);
    TDec232Options uart;
    uart.Channel = named("TXD");
    uart.Baudrate = "1000000";
    EXPECT_NE(Joined(CheckedLines(TDec232::DecodeItems(Store, Context, uart))).find("0x51   Q"),
              std::string::npos);
    TDecPWMOptions pwm;
    pwm.Channel = named("PWM");
    EXPECT_NE(Joined(CheckedLines(TDecPWM::DecodeItems(Store, Context, pwm))).find(") 0x51"),
              std::string::npos);

    // The counter group: its members, least significant first, read the sample number / 64.
    const int g = model.FindGroup(TDemoChannels::CounterGroup);
    ASSERT_GE(g, 0);
    EXPECT_EQ(model.Group(g).Radix, 3);
    const auto& members = model.Group(g).Members;
    ASSERT_EQ(members.size(), 8u);
    // The second sample lies inside a step: 323 / 64 is 5. The third, 10688, gives 0xA7. All stay
    // below 16384, where eight bits would wrap to 0.
    for (const int64_t t : {0, 64 * 5 + 3, 64 * 0xA7}) {
        const uint32_t word = Store.ValueAt(t);
        uint32_t value = 0;
        // The position in the member list sets the weight of a bit, not its channel number.
        for (std::size_t bit = 0; bit < members.size(); ++bit)
            value |= ((word >> members[bit].Channel) & 1u) << bit;
        EXPECT_EQ(value, uint32_t(t / 64)) << t;
    }
    EXPECT_EQ(model.Channel(members.front().Channel).Description, "CNT0");
    EXPECT_EQ(model.Channel(members.back().Channel).Description, "CNT7");
}

TEST_F(DemoSignals, CounterBusLatchedOnItsStrobe) {
    TChannelModel model;
    TDemoChannels::Apply(model);
    TDecParallelOptions o;
    int radix = -1;
    // Fills radix as well, through the pointer, so the decoder takes over the setting of the
    // group.
    o.Channels = TDecParallel::GroupChannels(model, TDemoChannels::CounterGroup, &radix);
    o.Radix = radix;
    // The clock is given as text and counts channels from one, hence the + 1.
    o.Clock = std::to_string(TDemoSource::Strobe + 1);
    const TDecItems items = TDecParallel::DecodeItems(Store, Context, o);
    (void)CheckedLines(items);
    // One value per step of 64 samples, each one more than the one before.
    ASSERT_EQ(items.Size(), 2u + Samples / 64);
    for (std::size_t i = 1; i + 1 < items.Size(); ++i)
        EXPECT_EQ(items.Text(items[i], 2), std::string(DecHex(uint32_t(i - 1) & 0xFF, 2)).substr(2)) << i;
}

// The demo captured by the emulated device at slower timebases: the same traffic at a lower resolution
// still decodes to the same text.
TEST(DemoSignalsCaptured, SameTextAtSlowerTimebases) {
    struct Case {
        uint8_t timebase;
        double rate;
    };
    // At 1000000 baud these rates leave 100, 20 and 10 samples per bit.
    for (const Case c : {Case{0, 100e6}, Case{2, 20e6}, Case{3, 10e6}}) {
        const TDemoSource demo;
        TDeviceModel m(&demo);
        m.Write(0, 0x40);
        m.Write(3, c.timebase);
        m.Write(0, 0x80);
        // The memory is copied only after register 3 reads 0xC0.
        while (m.Read(3) != 0xC0) {
        }
        static TDataHold store;
        const int32_t count = 1048000;
        std::copy_n(m.Memory(), count, store.Items());
        store.Load(count, false);
        TDecContext context;
        // Has to match the timebase of the case, because the decoder needs the rate to turn the
        // baudrate into a bit length in samples.
        context.SampleRate = c.rate;
        TDecI2COptions i2c;
        i2c.SCL = 8;
        i2c.SDA = 9;
        const auto i2cText = [&] {
            std::string all;
            for (const auto& l : CheckedLines(TDecI2C::DecodeItems(store, context, i2c)))
                all += l + "\n";
            return all;
        }();
        EXPECT_NE(i2cText.find("Write to 0xA0"), std::string::npos) << c.rate;
        EXPECT_EQ(i2cText.find("Error"), std::string::npos) << c.rate;
        TDec232Options uart;
        uart.Channel = 14;
        uart.Baudrate = "1000000";
        std::string text;
        // A data line ends in its character, so the last characters spell the text. Lines of other
        // kinds add a stray letter, which is why the result is searched and not compared whole.
        for (const auto& l : CheckedLines(TDec232::DecodeItems(store, context, uart)))
            if (l.find("error") == std::string::npos && l.size() > 0) text += l.back();
        EXPECT_NE(text.find("Qubrix demo"), std::string::npos) << c.rate << ": " << text.substr(0, 80);
        TDecPWMOptions pwm;
        pwm.Channel = 15;
        std::string word;
        for (const auto& line : CheckedLines(TDecPWM::DecodeItems(store, context, pwm))) {
            const auto x = line.find(") 0x");
            if (x != std::string::npos && line.size() > x + 7) word += line[x + 7];
        }
        EXPECT_NE(word.find("Qubrix"), std::string::npos) << c.rate << ": " << word;
    }
}

} // namespace

namespace {
std::string JoinedLines(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines)
        all += l + "\n";
    return all;
}

// The demo's words of record run, as the device samples them at 100 MHz.
void FillRecord(TDataHold& store, int64_t run, int32_t samples) {
    TDemoSource demo;
    // Must come before the calls of Word, since the run number decides what they return.
    demo.SetRecord(run);
    for (int32_t t = 0; t < samples; ++t)
        store.Items()[t] = demo.Word(t);
    store.Load(samples, false);
}

// Decodes the first 4 ms of one record, either the RS-232 channel or the I2C pair, with the
// channel numbers and baudrate that TDemoSource itself declares.
std::string DecodedRecord(int64_t run, bool uart) {
    TDataHold store;
    FillRecord(store, run, 400000);
    TDecContext context;
    if (uart) {
        TDec232Options o;
        o.Channel = TDemoSource::TXD;
        o.Baudrate = TDemoSource::Baudrate;
        return JoinedLines(CheckedLines(TDec232::DecodeItems(store, context, o)));
    }
    TDecI2COptions o;
    o.SCL = TDemoSource::SCL;
    o.SDA = TDemoSource::SDA;
    return JoinedLines(CheckedLines(TDecI2C::DecodeItems(store, context, o)));
}
} // namespace

TEST(DemoRecords, FirstRecordIsTheDemoOfOldAndLaterOnesVaryTheSameWayEachTime) {
    TDataHold first, plain, second, again;
    FillRecord(first, 0, 70000);
    {
        const TDemoSource untouched;
        // ASSERT stops at the first differing sample instead of reporting up to 70000 of them.
        for (int32_t t = 0; t < 70000; ++t)
            ASSERT_EQ(first.Items()[t], untouched.Word(t)) << t;
    }
    FillRecord(second, 1, 70000);
    // Built by a separate TDemoSource, so equality with second shows that the variation repeats
    // for the same run number.
    FillRecord(again, 1, 70000);
    EXPECT_TRUE(std::equal(second.Items(), second.Items() + 70000, again.Items()));
    EXPECT_NE(second.Items()[0] & 0xFF, first.Items()[0] & 0xFF) << "the counter starts elsewhere";
}

TEST(DemoRecords, UartTextNackAndFramingErrorByRecord) {
    struct Case {
        int64_t Run;
        bool Nack, Framing;
        const char* Text;
    };
    // The pattern shows in run + 1. The digit looked for is its last one: 1 gives "2", 6 gives
    // "7", 34 gives the 5 of 35. Runs 4 and 34 lack an acknowledge, with 5 and 35 divisible by 5;
    // runs 6 and 34 have the framing error, with 7 and 35 divisible by 7. Run 0 has a "d" instead
    // of a digit.
    for (const Case c : {Case{0, false, false, "0x64   d"}, Case{1, false, false, "0x32   2"},
                         Case{4, true, false, "0x35   5"}, Case{6, false, true, "0x37   7"},
                         Case{34, true, true, "0x35   5"}}) {
        const std::string i2c = DecodedRecord(c.Run, false);
        // Compares presence with the flag, so a record without the fault fails too if the text
        // turns up.
        EXPECT_EQ(i2c.find("no acknowledge") != std::string::npos, c.Nack) << c.Run << i2c;
        const std::string uart = DecodedRecord(c.Run, true);
        EXPECT_NE(uart.find(c.Text), std::string::npos) << c.Run << uart;
        EXPECT_EQ(uart.find("stop bit 1 error") != std::string::npos, c.Framing) << c.Run << uart;
    }
}
