// Tests of qubrix-cli decoders and decode sigrok:... with the plugin of the build.
#include "cli/uCli.h"

#include "TCliRun.h"
#include "TRecordBuilder.h"
#include "TTempDir.h"

#include <cstdlib>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::HasSubstr;
using testing::StartsWith;

namespace {
// The program's plugin is looked for once per process: this program's is the build's.
const bool PluginFolderSet = setenv("QUBRIX_PLUGIN_DIR", QUBRIX_TEST_PLUGIN_DIR, 1) == 0;

// Calls RunCli inside this process, so the folder set above applies to it, and hands back the exit
// code with the captured output and error texts.
TCliRun Cli(const std::vector<std::string>& args) {
    return RunCapturing(RunCli, args);
}

// "Q," on channel 4 as 8N1 at 100 kbaud in a record of 1 MHz.
std::string UartFile(const TTempDir& dir) {
    // Each byte takes 30 idle samples, a start bit of 10, eight data bits of 10 and 20 high
    // samples, 140 in all. The data bits of the first therefore span 40 to 120, those of the
    // second 180 to 260.
    TRecordBuilder b;
    for (const uint8_t byte : {uint8_t('Q'), uint8_t(',')}) {
        b.Level(3, true, 30).Level(3, false, 10);
        // Lowest bit first, as a UART sends it.
        for (int i = 0; i < 8; ++i)
            b.Level(3, (byte >> i) & 1, 10);
        b.Level(3, true, 20);
    }
    const std::string path = dir.File("uart.bin");
    // The file is just the builder's 4-byte items, without a sample rate; the tests that check
    // decoded text pass --rate.
    TTempDir::WriteAll(path,
                       std::string(reinterpret_cast<const char*>(b.Items().data()), b.Items().size() * 4));
    return path;
}
} // namespace

TEST(CliDecodePlugin, ListsOursAndSigroksAndOneInFull) {
    // Without the folder set, the checks below could run against some other plugin.
    ASSERT_TRUE(PluginFolderSet);
    const TCliRun all = Cli({"decoders"});
    EXPECT_EQ(all.Code, CliOk);
    EXPECT_THAT(all.Out, StartsWith("Qubrix decoders:\n  i2c  I2C Decoder\n"));
    EXPECT_THAT(all.Out, HasSubstr("\nsigrok decoders:\n"));
    EXPECT_THAT(all.Out, HasSubstr("\n  sigrok:eeprom24xx  "));
    const TCliRun one = Cli({"decoders", "sigrok:uart"});
    EXPECT_EQ(one.Code, CliOk);
    EXPECT_THAT(one.Out, HasSubstr("\n  option baudrate: Baud rate (default 115200)\n"));
    EXPECT_THAT(one.Out, HasSubstr("\n  channel tx (optional): TX, "));
    EXPECT_EQ(Cli({"decoders", "sigrok:nope"}).Code, CliUsage);
}

TEST(CliDecodePlugin, TextAndCsvLines) {
    TTempDir dir;
    // The builder counts channels from 0 and the command line from 1, so channel 3 of the file is
    // rx=4 here.
    const std::string file = UartFile(dir);
    const TCliRun text = Cli({"decode", "sigrok:uart:rx=4:baudrate=100000:format=ascii", file, "--rate",
                              "1000000", "-A", "uart=rx-data"});
    EXPECT_EQ(text.Code, CliOk) << text.Err;
    EXPECT_EQ(text.Out, "uart-1: Q\nuart-1: ,\n");
    // The -A filter keeps only the received bytes; start and stop bits would otherwise add lines
    // of their own.
    const TCliRun csv = Cli({"decode", "sigrok:uart:rx=4:baudrate=100000:format=ascii", file, "--rate",
                             "1000000", "-A", "uart=rx-data", "--format", "csv"});
    EXPECT_EQ(csv.Code, CliOk) << csv.Err;
    // The comma was chosen as second byte because it is also the CSV separator and so must come
    // out quoted.
    EXPECT_EQ(csv.Out,
              "start,end,decoder,class,text\n40,120,uart-1,rx-data,Q\n180,260,uart-1,rx-data,\",\"\n");
}

TEST(CliDecodePlugin, WrongStacksAreUsageErrorsAndDecoderErrorsExitFive) {
    TTempDir dir;
    const std::string file = UartFile(dir);
    // Each row breaks one rule of the stack or of -A, and its message must name the culprit. The
    // file is valid throughout, so it cannot be the cause.
    const struct {
        std::string Stack, Classes, Message;
    } usage[] = {
        {"sigrok:nope", "", "unknown sigrok decoder 'nope'"},
        {"sigrok:i2c:scl=1", "", "i2c needs its channel sda"},
        {"sigrok:uart:rx=33", "", "channel rx of uart takes a channel 1..32"},
        {"sigrok:uart:rx=4:rx=5", "", "rx of uart is given twice"},
        {"sigrok:uart:rx=4:parity=maybe", "", "option parity of uart takes none|odd|even"},
        {"sigrok:uart:rx=4:baudrate=fast", "", "option baudrate of uart takes a whole number"},
        {"sigrok:uart:rx=4:speed=1", "", "uart has no channel or option 'speed'"},
        {"sigrok:uart:rx=4:oops", "", "'oops' is no setting of uart"},
        {"sigrok:uart:rx=4,eeprom24xx", "", "eeprom24xx cannot be stacked on uart"},
        {"sigrok:uart:rx=4", "uart=nothing", "annotation 'nothing' not found for decoder uart"},
        {"sigrok:uart:rx=4", "i2c", "-A names i2c, which is not in the stack"},
    };
    for (const auto& u : usage) {
        std::vector<std::string> args{"decode", u.Stack, file};
        // An empty Classes means that the option is left out altogether.
        if (!u.Classes.empty()) args.insert(args.end(), {"-A", u.Classes});
        const TCliRun r = Cli(args);
        EXPECT_EQ(r.Code, CliUsage) << u.Stack;
        EXPECT_THAT(r.Err, HasSubstr(u.Message)) << u.Stack;
        // The stack is refused before anything is printed, so a script reading the output never
        // gets half a result.
        EXPECT_EQ(r.Out, "") << u.Stack;
    }
    // Zero is a whole number and passes the option check; the decoder itself then fails on the
    // division, which has its own exit code.
    const TCliRun failed = Cli({"decode", "sigrok:uart:rx=4:baudrate=0", file});
    EXPECT_EQ(failed.Code, CliDecoderFailure);
    EXPECT_THAT(failed.Err, HasSubstr("ZeroDivisionError"));
    // Here the stack is right and only the file is absent.
    const TCliRun missing = Cli({"decode", "sigrok:uart:rx=4", dir.File("none.bin")});
    EXPECT_EQ(missing.Code, CliFileError);
}
