// qubrix-cli decode: the same lines as the decoders, the "Invalid" texts on stderr, usage errors.
#include "TDataHold.h"
#include "TDecSignals.h"
#include "TRecordView.h"
#include "TRecordingMessages.h"
#include "TTempDir.h"
#include "uCli.h"
#include "uFileUtils.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {
struct TRun {
    int Code;
    std::string Out, Err;
};

TRun Cli(std::vector<std::string> args) {
    std::ostringstream out, err;
    args.insert(args.begin(), "decode");
    const int code = RunCli(args, out, err);
    return {code, out.str(), err.str()};
}

class CliDecode : public ::testing::Test {
protected:
    TTempDir Dir;
    std::string Write(const TRecordBuilder& b, const std::string& name = "rec.bin") {
        const std::string path = Dir.File(name);
        std::ofstream f(path, std::ios::binary);
        for (const uint32_t w : b.Items())
            for (int k = 0; k < 4; ++k)
                f.put(char((w >> (8 * k)) & 0xFF));
        return path;
    }
};

TEST_F(CliDecode, I2CLinesWithChannelsTriggerAndRate) {
    TRecordBuilder b;
    TI2CSignal s(b, 4, 6);
    s.Idle(10).Start().Byte(0xA0).Byte(0x41).Stop().Idle(10);
    const auto r = Cli({"i2c", Write(b), "--sda", "5", "--scl", "7", "--trigger", "10", "--rate", "1e6"});
    EXPECT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(r.Out, "-10 (-10.00us) start of decoding\n350 (350.00us) Write to 0xA0\n710 (710.00us) 0x41 A\n"
                     "779 (779.00us) end of decoding\n");
}

TEST_F(CliDecode, DataFileBringsItsRateAndTrigger) {
    TRecordBuilder b;
    TI2CSignal s(b, 0, 1);
    s.Idle(10).Start().Byte(0xA0).Stop().Idle(10);
    static TDataHold store;
    b.LoadInto(store);
    TRecordingMessages messages;
    TFileUtils files(store, messages);
    TRecordView view(store, 1e6);
    view.MoveCursor(2, 10);
    files.SetContext({&view, {}, nullptr, nullptr, DefaultSampleRates()});
    const std::string alg = Dir.File("rec.alg");
    ASSERT_EQ(files.SaveData(alg, false), FileOk);
    const auto fromAlg = Cli({"i2c", alg});
    const auto fromBin = Cli({"i2c", Write(b), "--rate", "1000000", "--trigger", "10"});
    EXPECT_EQ(fromAlg.Code, 0) << fromAlg.Err;
    EXPECT_EQ(fromAlg.Out, fromBin.Out);
    EXPECT_EQ(fromAlg.Out.substr(0, 33), "-10 (-10.00us) start of decoding\n");
    EXPECT_EQ(Cli({"i2c", alg, "--trigger", "0"}).Out.substr(0, 27), "0 (0.00s) start of decoding");
}

TEST_F(CliDecode, BetweenCursorsAndOtherDecoders) {
    TRecordBuilder b;
    b.Hold(0, 5).Clock(2, 10, 6);
    const std::string path = Write(b);
    const auto all = Cli({"freq", path, "--channel", "3"});
    EXPECT_NE(all.Out.find("Periods: 5\n"), std::string::npos) << all.Err;
    const auto part =
        Cli({"freq", path, "--channel", "3", "--range", "cursors", "--cursor1", "60", "--cursor2", "14"});
    EXPECT_NE(part.Out.find("Periods: 2\n"), std::string::npos) << part.Err;

    TRecordBuilder u;
    TUartSignal(u, 0, 100).Idle(50).Char('Q', 7, 2, 2).Idle(300);
    const auto uart = Cli({"rs232", Write(u, "u.bin"), "--baud", "10000", "--rate", "1000000", "--data", "7",
                           "--parity", "even", "--stop", "2"});
    EXPECT_EQ(uart.Out,
              "0 (0.00s) start of decoding\n1100 (1.10ms) 0x51   Q\n1449 (1.45ms) end of decoding\n");
}

TEST_F(CliDecode, InvalidTextsOnStderrWithExitOne) {
    TRecordBuilder b;
    b.Hold(0, 10);
    const std::string path = Write(b);
    const struct {
        std::vector<std::string> Args;
        const char* Err;
    } cases[] = {
        {{"i2c", path, "--sda", "1", "--scl", "1"}, "qubrix-cli: Invalid channel selection\n"},
        {{"i2c", path, "--sda", "0", "--scl", "33"}, "qubrix-cli: Invalid SCL channel\n"},
        {{"spi", path, "--ss", "3"}, "qubrix-cli: Invalid channel selection\n"},
        {{"spi", path, "--ss", "x", "--mode", "4"}, "qubrix-cli: Invalid SPI mode\n"},
        {{"spi", path, "--ss", "x", "--ignore-ss"}, ""},
        {{"rs232", path, "--baud", "-9600"}, "qubrix-cli: Invalid baudrate\n"},
        {{"rs232", path, "--parity", "weird"}, "qubrix-cli: Invalid parity setting\n"},
        {{"rs232", path, "--data", "10", "--stop", "3"}, "qubrix-cli: Invalid number of stop bits\n"},
        {{"rs232", path, "--channel", "99"}, "qubrix-cli: Invalid channel to decode\n"},
        {{"pwm", path, "--channel", "0"}, "qubrix-cli: Invalid channel\n"},
        {{"freq", path, "--channel", "40"}, "qubrix-cli: Invalid channel\n"},
    };
    for (const auto& c : cases) {
        const auto r = Cli(c.Args);
        EXPECT_EQ(r.Err, c.Err) << c.Args[0] << " " << c.Args.back();
        EXPECT_EQ(r.Code, *c.Err ? 1 : 0);
    }
}

TEST_F(CliDecode, UsageAndFileErrors) {
    TRecordBuilder b;
    b.Hold(0, 10);
    const std::string path = Write(b);
    EXPECT_EQ(Cli({"i2c"}).Code, CliUsage);
    EXPECT_EQ(Cli({"can", path}).Code, CliUsage);
    EXPECT_EQ(Cli({"i2c", path, "--mosi", "1"}).Code, CliUsage);
    EXPECT_EQ(Cli({"i2c", path, "--sda"}).Code, CliUsage);
    EXPECT_EQ(Cli({"pwm", path, "--hi", "40"}).Code, CliUsage);
    EXPECT_EQ(Cli({"pwm", path, "--hi", "50", "--lo", "50"}).Code, CliUsage);
    EXPECT_EQ(Cli({"i2c", path, "--rate", "0"}).Code, CliUsage);
    EXPECT_EQ(Cli({"i2c", path, "--range", "some"}).Code, CliUsage);
    EXPECT_EQ(Cli({"i2c", Dir.File("missing.bin")}).Code, CliFileError);
    EXPECT_EQ(Cli({"i2c", Dir.File("x.txt")}).Code, CliFileError);
    const auto help = Cli({"--help"});
    EXPECT_EQ(help.Code, 0);
    EXPECT_NE(help.Out.find("--parity none|odd|even|mark|space"), std::string::npos);
}
} // namespace
