// qubrix-cli decode: the same lines as the decoders, the "Invalid" texts on stderr, usage errors.
#include "TCliRun.h"
#include "TDecSignals.h"
#include "TRecordingMessages.h"
#include "TTempDir.h"
#include "cli/uCli.h"
#include "core/TChannelModel.h"
#include "core/TDataHold.h"
#include "core/TRecord.h"
#include "decoders/TDec232.h"
#include "files/uFileUtils.h"
#include "files/uLayoutFile.h"

#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <sstream>

namespace {
using TRun = TCliRun;

// The arguments come in by value, so adding the subcommand in front changes only this copy. Tests
// of other subcommands have to call RunCli themselves.
TRun Cli(std::vector<std::string> args) {
    args.insert(args.begin(), "decode");
    return RunCapturing(RunCli, args);
}

// GoogleTest builds a new fixture for each test, so the files of one test are not seen by the
// next.
class CliDecode : public ::testing::Test {
protected:
    TTempDir Dir;
    // Writing the same name again replaces the file, which the loops below use. A test that needs
    // two records at once passes a second name.
    std::string Write(const TRecordBuilder& b, const std::string& name = "rec.bin") {
        const std::string path = Dir.File(name);
        std::ofstream f(path, std::ios::binary);
        // Each sample is one 32-bit word, lowest byte first whatever the byte order of the host:
        // 0x41 becomes the bytes 41 00 00 00. Bit n of the word is channel n + 1 on the command
        // line.
        for (const uint32_t w : b.Items())
            for (int k = 0; k < 4; ++k)
                f.put(char((w >> (8 * k)) & 0xFF));
        // The stream closes when the function returns, so the file is complete before a command
        // opens it.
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

// A .bin file holds only samples, so rate and trigger have to come as options, while the .alg file
// brings both. The two outputs must be equal.
TEST_F(CliDecode, DataFileBringsItsRateAndTrigger) {
    TRecordBuilder b;
    TI2CSignal s(b, 0, 1);
    s.Idle(10).Start().Byte(0xA0).Stop().Idle(10);
    TRecord record;
    b.LoadInto(record.Store());
    record.SetSampleRate(1e6);
    record.SetTriggerPosition(10);
    TRecordingMessages messages;
    TFileUtils files(record, messages);
    const std::string alg = Dir.File("rec.alg");
    ASSERT_EQ(files.SaveData(alg, false).Code, FileOk);
    const auto fromAlg = Cli({"i2c", alg});
    const auto fromBin = Cli({"i2c", Write(b), "--rate", "1000000", "--trigger", "10"});
    EXPECT_EQ(fromAlg.Code, 0) << fromAlg.Err;
    EXPECT_EQ(fromAlg.Out, fromBin.Out);
    EXPECT_EQ(fromAlg.Out.substr(0, 33), "-10 (-10.00us) start of decoding\n");
    // An option given on the command line wins over the value in the file: the count now starts at
    // 0 and not at -10.
    EXPECT_EQ(Cli({"i2c", alg, "--trigger", "0"}).Out.substr(0, 27), "0 (0.00s) start of decoding");
}

TEST_F(CliDecode, BetweenCursorsAndOtherDecoders) {
    TRecordBuilder b;
    b.Hold(0, 5).Clock(2, 10, 6);
    const std::string path = Write(b);
    const auto all = Cli({"freq", path, "--channel", "3"});
    EXPECT_NE(all.Out.find("Periods: 5\n"), std::string::npos) << all.Err;
    // The cursors are given in reverse, 60 before 14, and still bound the range from 14 to 60.
    const auto part =
        Cli({"freq", path, "--channel", "3", "--range", "cursors", "--cursor1", "60", "--cursor2", "14"});
    EXPECT_NE(part.Out.find("Periods: 2\n"), std::string::npos) << part.Err;

    TRecordBuilder u;
    // At 1 MHz and 10000 baud a bit takes 100 samples. The character starts at 50 and has 11 bits:
    // start, seven data, parity and two stop bits. It is reported in the middle of the last stop
    // bit, 50 + 1050 = 1100. The record ends at 50 + 1100 + 300 - 1 = 1449.
    TUartSignal(u, 0, 100).Idle(50).Char('Q', 7, 2, 2).Idle(300);
    const auto uart = Cli({"rs232", Write(u, "u.bin"), "--baud", "10000", "--rate", "1000000", "--data", "7",
                           "--parity", "even", "--stop", "2"});
    EXPECT_EQ(uart.Out,
              "0 (0.00s) start of decoding\n1100 (1.10ms) 0x51   Q\n1449 (1.45ms) end of decoding\n");
}

TEST_F(CliDecode, CursorsCountFromTheTrigger) {
    TRecordBuilder b;
    b.Hold(0, 5).Clock(2, 10, 6);
    // With the trigger at sample 20, a cursor at -6 means sample 14 and one at 40 means sample 60.
    // No rate is given, so the default of 100 MHz applies and six samples are 60 ns.
    const std::string path = Write(b);
    // The same range as absolute cursors 14 and 60, given as the result lines count it.
    const auto r = Cli({"freq", path, "--channel", "3", "--trigger", "20", "--range", "cursors", "--cursor1",
                        "40", "--cursor2", "-6"});
    EXPECT_EQ(r.Out.substr(0, 29), "-6 (-60.00ns) start of measur") << r.Err;
    EXPECT_NE(r.Out.find("Periods: 2\n"), std::string::npos);
    // Far beyond the record on both sides: the whole record, without an overflow.
    const auto wide = Cli({"freq", path, "--channel", "3", "--trigger", "20", "--range", "cursors",
                           "--cursor1", "9223372036854775807", "--cursor2", "-9223372036854775807"});
    EXPECT_NE(wide.Out.find("Periods: 5\n"), std::string::npos) << wide.Out;
}

// Codes from 0x7F to 0x9F print as a dot. From 0xA0 on, a code becomes two bytes: 0xE9 gives 0xC0
// + 3 and 0x80 + 0x29, that is C3 A9.
TEST_F(CliDecode, CharactersAreWrittenAsUtf8) {
    // One UART character per code; the results window keeps the byte, the command line writes UTF-8.
    const struct {
        unsigned Code;
        const char* Text;
    } cases[] = {{0x41, "A"}, {0x7E, "~"},        {0x7F, "."},        {0x85, "."},
                 {0x9F, "."}, {0xA0, "\xC2\xA0"}, {0xE9, "\xC3\xA9"}, {0xFF, "\xC3\xBF"}};
    for (const auto& c : cases) {
        TRecordBuilder u;
        TUartSignal(u, 0, 100).Idle(50).Char(c.Code, 8, 0, 1).Idle(300);
        const auto r = Cli({"rs232", Write(u, "u.bin"), "--baud", "10000", "--rate", "1000000"});
        // The first line is the start of decoding, so the character is on the second. Its stop bit
        // is centred at 50 + 950 = 1000.
        const std::string line = r.Out.substr(r.Out.find('\n') + 1);
        EXPECT_EQ(line.substr(0, line.find('\n')), std::string("1000 (1.00ms) 0x") +
                                                       "0123456789ABCDEF"[c.Code >> 4] +
                                                       "0123456789ABCDEF"[c.Code & 15] + "   " + c.Text)
            << c.Code;
    }
}

// The trigger sits on the first start edge, so the characters begin at 0, 1000 and 2000, and the
// one after the pause at 6000. Each is reported 950 samples later, in the middle of its stop bit.
TEST_F(CliDecode, CsvRowsWithQuoting) {
    TRecordBuilder u;
    TUartSignal uart(u, 0, 100);
    uart.Idle(50)
        .Char(',', 8, 0, 1)
        .Char('"', 8, 0, 1)
        .Char(0xE9, 8, 0, 1)
        .Idle(3000)
        .Char('x', 8, 0, 1)
        .Idle(300);
    const auto r = Cli({"rs232", Write(u, "u.bin"), "--baud", "10000", "--rate", "1000000", "--trigger", "50",
                        "--bursts", "--format", "csv"});
    // A text with a comma is put in quotes, and a quote inside is doubled, hence three quotes at
    // the end of the 0x22 row. The pause shows as a row with nothing but its kind, as --bursts
    // asks for. Time is in plain seconds without a prefix: 950 samples at 1 MHz are 0.00095.
    EXPECT_EQ(r.Code, 0) << r.Err;
    // A character spans its start edge to its last stop bit sample.
    EXPECT_EQ(r.Out, "sample,time,text,first,last,kind\n"
                     "-50,-5e-05,start of decoding,-50,-50,statistics\n"
                     "950,0.00095,\"0x2C   ,\",0,950,data\n"
                     "1950,0.00195,\"0x22   \"\"\",1000,1950,data\n"
                     "2950,0.00295,0xE9   \xC3\xA9,2000,2950,data\n"
                     ",,,,,frame-end\n"
                     "6950,0.00695,0x78   x,6000,6950,data\n"
                     "7299,0.007299,end of decoding,7299,7299,statistics\n");
    // Lines without a sample, and texts that end in a blank.
    TRecordBuilder b;
    b.Hold(0, 5).Clock(2, 10, 6);
    // A total belongs to no sample, so sample, time, first and last stay empty, but their commas
    // remain and the kind is still the sixth column.
    const auto f = Cli({"freq", Write(b), "--channel", "3", "--format", "csv"});
    EXPECT_NE(f.Out.find("\n,,Periods: 5,,,statistics\n"), std::string::npos) << f.Out;
    TRecordBuilder s;
    // MOSI carries 0x0A and MISO 0x41, and the text puts MISO first. No channel options are given,
    // so the decoder's defaults have to match the lines used here. The text is quoted because of
    // the blanks at its end.
    TSPISignal(s, 0, 1, 2, 3, 0, true).Idle(10).Select().Byte(0x0A, 0x41).Deselect().Idle(10);
    const auto spi = Cli({"spi", Write(s), "--format", "csv"});
    EXPECT_NE(spi.Out.find(",\"MISO:MOSI  0x41 A : 0x0A  \",20,125,data\n"), std::string::npos) << spi.Out;
    // The kinds of a bus transfer: a byte spans its first clock to its acknowledge clock.
    TRecordBuilder i;
    // The missing acknowledge gets a row of its own before the address row, both at sample 360.
    // Decoding goes on after it, so the data byte is still reported.
    TI2CSignal(i, 0, 1).Idle(10).Start().Byte(0x90, false).Byte(0x41).Stop().Idle(10);
    const auto i2c = Cli({"i2c", Write(i), "--sda", "1", "--scl", "2", "--format", "csv"});
    EXPECT_EQ(i2c.Out, "sample,time,text,first,last,kind\n"
                       "0,0,start of decoding,0,0,statistics\n"
                       "360,3.6e-06,\"Error, no acknowledge\",360,360,not-acknowledge\n"
                       "360,3.6e-06,Write to 0x90,40,360,address\n"
                       "720,7.2e-06,0x41 A,400,720,data\n"
                       "789,7.89e-06,end of decoding,789,789,statistics\n");
}

// Row items follow the order in which they were found, not the sample: the address bits end at 319
// but come after the line at 360. Address 0x48 is 0x90 without its lowest bit, which is the
// direction and has its own item from 320 to 359.
TEST_F(CliDecode, RowItemsJoinTheCsvOnlyWhenAskedFor) {
    TRecordBuilder i;
    TI2CSignal(i, 0, 1).Idle(10).Start().Byte(0x90, false).Byte(0x41).Stop().Idle(10);
    const auto plain = Cli({"i2c", Write(i), "--sda", "1", "--scl", "2", "--format", "csv"});
    const auto rows = Cli({"i2c", Write(i), "--sda", "1", "--scl", "2", "--format", "csv", "--row-items"});
    EXPECT_EQ(rows.Code, 0) << rows.Err;
    // The lines stay as they are, in their order; the row's own items come between them as found.
    EXPECT_EQ(rows.Out, "sample,time,text,first,last,kind\n"
                        "0,0,start of decoding,0,0,statistics\n"
                        "20,2e-07,Start,10,20,start\n"
                        "360,3.6e-06,\"Error, no acknowledge\",360,360,not-acknowledge\n"
                        "360,3.6e-06,Write to 0x90,40,360,address\n"
                        "319,3.19e-06,Address 0x48,40,319,address\n"
                        "359,3.59e-06,Write,320,359,bit\n"
                        "380,3.8e-06,NACK,360,380,not-acknowledge\n"
                        "720,7.2e-06,0x41 A,400,720,data\n"
                        "740,7.4e-06,ACK,720,740,acknowledge\n"
                        "770,7.7e-06,Stop,760,770,stop\n"
                        "789,7.89e-06,end of decoding,789,789,statistics\n");
    // Keeping only the rows that the plain output also has, in the order they come, must give that
    // output again. A line that was changed, lost or moved would make the two differ.
    std::string linesOnly;
    std::istringstream in(rows.Out);
    for (std::string line; std::getline(in, line);)
        if (plain.Out.find(line + "\n") != std::string::npos) linesOnly += line + "\n";
    EXPECT_EQ(linesOnly, plain.Out);
    // The text output has no row items to add.
    const auto text = Cli({"i2c", Write(i), "--sda", "1", "--scl", "2", "--row-items"});
    EXPECT_EQ(text.Code, CliUsage);
    EXPECT_NE(text.Err.find("--row-items needs --format csv"), std::string::npos) << text.Err;
}

// Three samples more than the store can hold are cut off with a warning on stderr, and the exit
// code stays 0. The convert command has to give the very same text, so it is called through
// RunCli, without the subcommand that Cli adds.
TEST_F(CliDecode, LongBinWarnsAsConvertDoes) {
    TRecordBuilder b;
    b.Hold(0, TDataHold::Capacity + 3);
    const std::string path = Write(b);
    const auto r = Cli({"freq", path});
    EXPECT_EQ(r.Code, 0);
    EXPECT_EQ(r.Err, "qubrix-cli: warning: Warning: File too large, only 1048576 samples will be loaded.\n");
    std::ostringstream out, err;
    RunCli({"convert", path, Dir.File("x.alg")}, out, err);
    EXPECT_EQ(err.str(), r.Err);
}

// 1e-320 is finite and greater than zero, so a plain check of the sign lets it pass, but one
// sample divided by it is already infinite.
TEST_F(CliDecode, TinyRateIsRefusedAndNeverHangsADecoder) {
    TRecordBuilder u;
    TUartSignal(u, 0, 100).Idle(50).Char('Q').Char('x').Idle(300);
    const std::string path = Write(u);
    std::ostringstream out, err;
    EXPECT_EQ(RunCli({"convert", path, Dir.File("x.alg"), "--rate", "1e-320"}, out, err), CliUsage);
    // Handed such a rate anyway, the walk by time stays on its sample and every edge search moves on.
    static TDataHold store;
    u.LoadInto(store);
    // The decoder is called directly because the command line refuses these rates. NaN is in the
    // list because each ordered comparison with it is false, so a test such as rate <= 0 does not
    // catch it.
    for (const double rate : {1e-320, -1e6, std::numeric_limits<double>::quiet_NaN()}) {
        TDecContext c;
        c.SampleRate = rate;
        c.TriggerSample = 30;
        TDec232Options o;
        o.Channel = 0;
        // At most a few lines for each of the record's dozen edges; jumping back would never end.
        EXPECT_LT(TDec232::Decode(store, c, o).size(), 60u) << rate;
    }
}

// Each case prints one text even when several options are out of range, as with SDA 0 and SCL 33,
// where SCL is named. Slave select 3 clashes with a default channel of the SPI decoder.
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
        // An empty text marks a case that has to succeed. Here that is SPI without a select
        // channel, which is accepted once --ignore-ss is given.
        EXPECT_EQ(r.Code, *c.Err ? 1 : 0);
    }
}

// Wrong options are told apart from files that cannot be read by the exit code. An option of
// another decoder, such as --mosi for i2c, counts as a usage error too. The rate may run from 1 to
// 1e10 with both ends included, so 0.5 and 1.1e10 fall just outside.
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
    for (const char* rate : {"0", "nan", "inf", "-1e6", "1e-320", "0.5", "1.1e10"})
        EXPECT_EQ(Cli({"i2c", path, "--rate", rate}).Code, CliUsage) << rate;
    EXPECT_EQ(Cli({"i2c", path, "--rate", "1"}).Code, CliOk);
    EXPECT_EQ(Cli({"i2c", path, "--rate", "1e10"}).Code, CliOk);
    EXPECT_EQ(Cli({"i2c", path, "--format", "xml"}).Code, CliUsage);
    EXPECT_EQ(Cli({"i2c", path, "--range", "some"}).Code, CliUsage);
    EXPECT_EQ(Cli({"i2c", Dir.File("missing.bin")}).Code, CliFileError);
    EXPECT_EQ(Cli({"i2c", Dir.File("x.txt")}).Code, CliFileError);
    // Asking for help is no error: it exits with 0 and the text goes to stdout.
    const auto help = Cli({"--help"});
    EXPECT_EQ(help.Code, 0);
    EXPECT_NE(help.Out.find("--parity none|odd|even|mark|space"), std::string::npos);
}
} // namespace

namespace {
// A byte bus on channels 1..8 counting from 0x41, latched by a strobe on channel 9 that rises mid-step,
// with a select on channel 14 low for the second half of the record.
TRecordBuilder ParallelBus() {
    TRecordBuilder b;
    // Step k covers samples 10k to 10k + 9, and its strobe, bit 8, rises at 10k + 5, when the data
    // has been stable for five samples. Bit 13, the select, is high for the first four steps, so
    // an active-low select leaves only 0x45 to 0x48.
    for (uint32_t k = 0; k < 8; ++k) {
        const uint32_t word = (0x41 + k) | (k < 4 ? 1u << 13 : 0u);
        b.Hold(word, 5).Hold(word | 1u << 8, 5);
    }
    return b;
}

TEST_F(CliDecode, ParallelBusOnAStrobeWithASelect) {
    const std::string path = Write(ParallelBus());
    // The strobe rises at 5, 15 and so on up to 75. Those up to 35 fall while the select is high
    // and give no line, so the first value is 0x45 at 45.
    const auto r = Cli({"parallel", path, "--channels", "1-8", "--clock", "9", "--edge", "rising", "--enable",
                        "14", "--active", "low", "--rate", "1000000"});
    EXPECT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(r.Out, "0 (0.00s) start of decoding\n45 (45.00us) 0x45 E\n55 (55.00us) 0x46 F\n"
                     "65 (65.00us) 0x47 G\n75 (75.00us) 0x48 H\n79 (79.00us) end of decoding\n");
    // The span of a value runs from the strobe before it to its own, here 35 to 45, although the
    // select was still high at 35. Bus channels, edge and select level are left to their defaults.
    const auto csv = Cli({"parallel", path, "--clock", "9", "--enable", "14", "--format", "csv"});
    EXPECT_NE(csv.Out.find("\n45,4.5e-07,0x45 E,35,45,data\n"), std::string::npos) << csv.Out;

    EXPECT_EQ(Cli({"parallel", path, "--channels", "1-40"}).Err, "qubrix-cli: Invalid bus channels\n");
    // Channel 3 is already part of the default bus, so it cannot be the clock as well.
    EXPECT_EQ(Cli({"parallel", path, "--clock", "3"}).Err, "qubrix-cli: Invalid channel selection\n");
    EXPECT_EQ(Cli({"parallel", path, "--edge", "up"}).Err, "qubrix-cli: Invalid clock edge\n");
}

// The group supplies both the channels and the number format: with radix 2 the value 0x41 is
// reported as 65. No select is given, so the first strobe at sample 5 counts, 50 ns at the default
// rate.
TEST_F(CliDecode, ParallelBusFromAGroupOfTheLayout) {
    const std::string path = Write(ParallelBus());
    TChannelModel model;
    const int g = model.NewGroup("DATA");
    model.SetGroupRadix(g, 2);
    for (int c = 0; c < 8; ++c)
        model.SetChannelGroup(c, g);
    // The command reads the group from this file, so the test stops here if it could not be saved.
    ASSERT_TRUE(SaveLayout(model, Dir.File("bus.aly")).Ok());
    const auto r =
        Cli({"parallel", path, "--group", "DATA", "--clock", "9", "--layout", Dir.File("bus.aly")});
    EXPECT_EQ(r.Code, 0) << r.Err;
    EXPECT_NE(r.Out.find("\n5 (50.00ns) 65 A\n"), std::string::npos) << r.Out;
    // Without a layout there is no such group.
    EXPECT_EQ(Cli({"parallel", path, "--group", "DATA"}).Err, "qubrix-cli: Invalid bus group\n");
}
} // namespace
