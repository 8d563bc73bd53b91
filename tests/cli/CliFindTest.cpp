// qubrix-cli find and measure: output lines, --count, CSV, exit codes and the messages for bad input.
#include "TCliRun.h"
#include "TTempDir.h"
#include "cli/uCli.h"

#include <gtest/gtest.h>

namespace {
// CNT (channels 1..4, hexadecimal) counts 0 1 2 3 4 3; clk (channel 5) pulses high twice, then stays high.
const char* const Dump = "$timescale 10ns $end\n$scope module top $end\n$var wire 4 ! CNT [3:0] $end\n"
                         "$var wire 1 \" clk $end\n$upscope $end\n$enddefinitions $end\n"
                         "#0\nb0 !\n0\"\n#10\nb1 !\n1\"\n#20\nb10 !\n0\"\n#30\nb11 !\n1\"\n#40\nb100 !\n0\"\n"
                         "#50\nb11 !\n#60\n1\"\n#100\n";

// Runs find and measure in process on a small dump written anew for each test, then compares exit
// code, output and error text. Run() slips the dump's path in behind the command name, so the
// tests list only the options; tests of other files call RunCapturing directly. The dump's times
// are multiples of 10 at a 10 ns timescale, which makes one sample 100 ns and puts time #30 at
// sample 3.
class CliFind : public ::testing::Test {
protected:
    TTempDir Dir;
    // Uses Dir in its initialiser, so it must stay declared after it.
    std::string File = Dir.File("t.vcd");
    void SetUp() override { TTempDir::WriteAll(File, Dump); }
    TCliRun Run(std::vector<std::string> args) {
        // Needs at least the command name in args; the path becomes the second argument.
        args.insert(args.begin() + 1, File);
        return RunCapturing(RunCli, args);
    }
};
} // namespace

TEST_F(CliFind, LinesCountAndCsv) {
    auto r = Run({"find", "--group", "CNT", "--value", "3"});
    EXPECT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(r.Out, "3 (300.00ns) CNT = 3h\n5 (500.00ns) CNT = 3h\n");
    // Several values form a sequence over successive samples: 3, 4, 3 at samples 3 to 5 is one
    // match, reported at its first sample.
    r = Run({"find", "--group", "CNT", "--value", "3 4 3"});
    EXPECT_EQ(r.Out, "3 (300.00ns) CNT = 3h 4h 3h\n");
    // The limit is inclusive: both pulses last exactly 100 ns. The high level from sample 6 on has
    // no falling edge and is not listed.
    r = Run({"find", "--channel", "5", "--pulse", "high", "--max", "100ns", "--format", "csv"});
    EXPECT_EQ(r.Out, "sample,time,first,last,text\n1,1e-07,1,1,high pulse 100.00ns (1 sample) on channel 5\n"
                     "3,3e-07,3,3,high pulse 100.00ns (1 sample) on channel 5\n");
    r = Run({"find", "--channel", "5", "--edge", "rising", "--count"});
    EXPECT_EQ(r.Code, 0);
    EXPECT_EQ(r.Out, "3\n");
    // Rising edges lie at samples 1, 3 and 6; the range leaves only the middle one.
    r = Run({"find", "--channel", "5", "--edge", "rising", "--from", "2", "--to", "5"});
    EXPECT_EQ(r.Out, "3 (300.00ns) rising edge on channel 5\n");
}

TEST_F(CliFind, NoMatchExitsOneAndBadInputTwo) {
    // CNT never reaches F. Finding nothing is exit code 1 with both streams empty, which sets it
    // apart from the 2 of bad input.
    auto r = Run({"find", "--group", "CNT", "--value", "F"});
    EXPECT_EQ(r.Code, 1);
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(r.Err, "");
    r = Run({"find", "--group", "CNT", "--value", "F", "--count"});
    EXPECT_EQ(r.Code, 1);
    EXPECT_EQ(r.Out, "0\n");
    // Each entry is a command line and a part of the message it must give. For example, '1x0' has
    // three hexadecimal digits, while the four channels of CNT hold just one.
    const struct {
        std::vector<std::string> Args;
        const char* Message;
    } bad[] = {
        {{"find"}, "no condition given"},
        {{"find", "--group", "CNT", "--value", ""}, "empty value"},
        {{"find", "--group", "CNT", "--value", "1x0"}, "value '1x0' is wider than the group"},
        {{"find", "--group", "CNT", "--value", "G"}, "'G' is no hexadecimal value"},
        {{"find", "--channel", "5", "--pulse", "high", "--min", "1us", "--max", "1ns"},
         "the minimum width 1us is above the maximum 1ns"},
        {{"find", "--channel", "33", "--edge", "rising"}, "channel 33: the record has channels 1..32"},
        {{"find", "--decoder", "i2c", "--regex", "a("}, "does not compile"},
        {{"find", "--decoder", "nope", "--text", "a"}, "unknown decoder 'nope'"},
        {{"find", "--text", "a"}, "give --decoder"},
        {{"find", "--channel", "5", "--edge", "up"}, "edge 'up': take rising, falling or any"},
        {{"find", "--frob"}, "find: unknown option --frob"},
    };
    for (const auto& b : bad) {
        r = Run(b.Args);
        EXPECT_EQ(r.Code, 2) << b.Message;
        EXPECT_NE(r.Err.find(b.Message), std::string::npos) << r.Err;
        EXPECT_EQ(r.Out, "");
    }
    // Bypasses Run(), which would insert the existing dump.
    r = RunCapturing(RunCli, {"find", Dir.File("missing.vcd"), "--channel", "1", "--edge", "any"});
    EXPECT_EQ(r.Code, 2);
}

TEST_F(CliFind, MeasureChannelAndGroup) {
    // Edges rise at samples 1, 3 and 6 and fall at 2 and 4, giving periods of 200 and 300 ns. The
    // mean frequency is the inverse of the mean period, 1 / 250 ns = 4 MHz, and the duty is total
    // high time over total period, 200 / 500 = 40%. The low level at sample 0 has no beginning
    // inside the record and is not counted as a pulse.
    auto r = Run({"measure", "--channel", "5", "--format", "csv"});
    EXPECT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(r.Out, "quantity,count,min,mean,max\nrising edges,3,,,\nfalling edges,2,,,\n"
                     "high pulses,2,100.00ns,100.00ns,100.00ns\nlow pulses,2,100.00ns,150.00ns,200.00ns\n"
                     "period,2,200.00ns,250.00ns,300.00ns\nfrequency,2,3.33MHz,4.00MHz,5.00MHz\n"
                     "duty,2,,40.00%,\n");
    r = Run({"measure", "--group", "CNT"});
    EXPECT_EQ(r.Code, 0) << r.Err;
    EXPECT_NE(r.Out.find("resolution 100.00ns (one sample)"), std::string::npos) << r.Out;
    // The values 0 to 4; the 3 occurs twice but counts once.
    EXPECT_NE(r.Out.find("distinct values      5"), std::string::npos) << r.Out;
    // A missing selection gives 1 here, whereas find without a condition gives 2.
    r = Run({"measure"});
    EXPECT_EQ(r.Code, 1);
    EXPECT_NE(r.Err.find("measure takes --channel N or --group NAME"), std::string::npos);
}

// A sigrok session of the same record gives the same lines and figures; one without a rate asks for it.
TEST_F(CliFind, SigrokSessionsAreSearchedAndMeasuredAsTheDump) {
    const std::string session = Dir.File("t.sr");
    auto r = RunCapturing(RunCli, {"convert", File, session});
    ASSERT_EQ(r.Code, 0) << r.Err;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"find", "--channel", "5", "--edge", "rising"},
          std::vector<std::string>{"find", "--channel", "5", "--pulse", "high", "--format", "csv"},
          std::vector<std::string>{"measure", "--channel", "5"}}) {
        // The dump's own result serves as the expectation, so the two formats are held to each
        // other without repeating figures.
        const TCliRun dump = Run(args);
        std::vector<std::string> onSession = args;
        onSession.insert(onSession.begin() + 1, session);
        r = RunCapturing(RunCli, onSession);
        EXPECT_EQ(r.Code, dump.Code) << r.Err;
        EXPECT_EQ(r.Out, dump.Out) << args[0];
    }
    // The file does not exist either, yet the message is about its type: the extension is judged
    // first.
    r = RunCapturing(RunCli, {"find", Dir.File("x.txt"), "--channel", "1", "--edge", "any"});
    EXPECT_EQ(r.Code, 2);
    EXPECT_NE(r.Err.find("unknown file type (expected .bin, .alg, .vcd or .sr)"), std::string::npos) << r.Err;
    // The name passes as a session, so here it is the content that has to be refused.
    TTempDir::WriteAll(Dir.File("bad.sr"), "not a zip");
    r = RunCapturing(RunCli, {"measure", Dir.File("bad.sr"), "--channel", "1"});
    EXPECT_EQ(r.Code, 2);
    EXPECT_EQ(r.Out, "");
}
