// qubrix-cli capture --repeat and --until-...: records, stop conditions, files per record, faults.
#include "TCliRun.h"
#include "TTempDir.h"
#include "cli/uCli.h"
#include "device/TTransportFactory.h"
#include "device/emulator/TDemoDevice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

// Checks repeated captures: how many records are taken, what stops them, which files remain and
// what a fault leaves behind. Repeat puts "capture --instant" in front of the options and runs the
// command, and Summaries picks the line of each finished record out of the error text, so its
// length tells how many there were. The expected record numbers rest on the emulator varying its
// data the same way in every run.
TCliRun Repeat(std::vector<std::string> args) {
    args.insert(args.begin(), {"capture", "--instant"});
    return RunCapturing(RunCli, args);
}

// The lines of err that start with "record ".
std::vector<std::string> Summaries(const std::string& err) {
    // Only a match at position 0 counts, so a message that mentions a record further along its
    // line is not taken for a summary. Empty text gives an empty list.
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("record ", 0) == 0) lines.push_back(line);
    return lines;
}

const std::vector<std::string> I2c = {"--decoder", "i2c", "--scl", "9", "--sda", "10"};

TEST(CliRepeat, RepeatWritesANumberedFilePerRecord) {
    TTempDir dir;
    // The record number, counted from 1, replaces %03d and is padded to three digits: rec-001.alg.
    const TCliRun r = Repeat({"--repeat", "3", "-o", dir.File("rec-%03d.alg")});
    ASSERT_EQ(r.Code, CliOk) << r.Err;
    const auto lines = Summaries(r.Err);
    ASSERT_EQ(lines.size(), 3u) << r.Err;
    EXPECT_EQ(lines[2], "record 3: 1048568 words");
    for (const char* name : {"rec-001.alg", "rec-002.alg", "rec-003.alg"})
        EXPECT_TRUE(std::filesystem::exists(dir.File(name))) << name;
    // The demo varies from the second record on.
    EXPECT_NE(TTempDir::ReadAll(dir.File("rec-001.alg")), TTempDir::ReadAll(dir.File("rec-002.alg")));
    EXPECT_NE(r.Out.find("captured 1048568 words"), std::string::npos);
}

TEST(CliRepeat, UntilTheDemoDevicesPlantedFaultsAndTexts) {
    // The last word of Args is not an option but names the decoder; the loop strips it and adds
    // that decoder's options. Records is the number of the record that meets the condition, and
    // Last is text from its summary line.
    struct Case {
        std::vector<std::string> Args;
        std::size_t Records;
        const char* Last;
    };
    const Case cases[] = {
        {{"--until-fault", "i2c"}, 5, "fault Error, no acknowledge at"},
        {{"--until-bytes", "12 C5", "i2c"}, 1, "matched"},
        {{"--until-text", "0x34", "rs232"}, 4, "matched 0x34"},
        {{"--until-fault", "rs232"}, 7, "fault stop bit 1 error at"},
        {{"--until-find", "text=0x33", "rs232"}, 3, "found 0x33"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args(c.Args.begin(), c.Args.end() - 1);
        if (c.Args.back() == "i2c")
            args.insert(args.end(), I2c.begin(), I2c.end());
        else
            args.insert(args.end(), {"--decoder", "rs232", "--channel", "15", "--baud", "1000000"});
        // A limit well above the 7 records of the longest case, so that a condition that is never
        // met ends the run instead of letting it go on.
        args.insert(args.end(), {"--repeat", "20"});
        const TCliRun r = Repeat(args);
        EXPECT_EQ(r.Code, CliOk) << c.Args[0] << r.Err;
        const auto lines = Summaries(r.Err);
        // Must be an ASSERT: lines.back() on an empty list is undefined.
        ASSERT_EQ(lines.size(), c.Records) << c.Args[0] << r.Err;
        EXPECT_NE(lines.back().find(c.Last), std::string::npos) << lines.back();
    }
}

TEST(CliRepeat, KeepMatchWritesOnlyTheRecordThatMatched) {
    TTempDir dir;
    // No --repeat here: the condition alone ends the run, at record 5 as in the table above.
    std::vector<std::string> args = {"--until-fault", "--keep-match", "-o", dir.File("m-%d.alg")};
    args.insert(args.end(), I2c.begin(), I2c.end());
    ASSERT_EQ(Repeat(args).Code, CliOk);
    EXPECT_TRUE(std::filesystem::exists(dir.File("m-5.alg")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("m-4.alg")));
    // No record matched within the limit: no file, exit 6.
    args = {"--until-fault", "--keep-match", "--repeat", "3", "-o", dir.File("none.alg")};
    args.insert(args.end(), I2c.begin(), I2c.end());
    const TCliRun r = Repeat(args);
    EXPECT_EQ(r.Code, CliNoMatch);
    EXPECT_FALSE(std::filesystem::exists(dir.File("none.alg")));
    // The match found by a decode of the kept file, as anyone would check it.
    const TCliRun decoded =
        RunCapturing(RunCli, {"decode", "i2c", dir.File("m-5.alg"), "--scl", "9", "--sda", "10"});
    EXPECT_NE(decoded.Out.find("Error, no acknowledge"), std::string::npos);
}

// Two kinds of refusal: a condition whose content is unusable exits with CliFileError, while
// options that are wrong or do not fit together exit with CliUsage.
TEST(CliRepeat, ConditionsThatCannotBeUsedAreRefusedBeforeTheFirstCapture) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--until-regex", "0x1["},
                                                 {"--until-find", "edge=rising channel=40"},
                                                 {"--until-find", "colour=red"},
                                                 {"--until-text", "a", "--until-bytes", "12"}}) {
        std::vector<std::string> all = args;
        all.insert(all.end(), I2c.begin(), I2c.end());
        const TCliRun r = Repeat(all);
        EXPECT_EQ(r.Code, CliFileError) << args[1] << r.Err;
        // The text printed at the start of a capture is missing, which shows that the condition
        // was checked first.
        EXPECT_EQ(r.Out.find("Capturing..."), std::string::npos) << args[1];
    }
    // These run without the I2c options, so --until-text has no decoder to search; --keep-match
    // has no condition to match. A file name may hold one number, not two, and no %s.
    const std::vector<std::vector<std::string>> usage = {
        {"--repeat", "0"},    {"--until-text", "x"},   {"--keep-match", "--repeat", "2"},
        {"-o", "rec-%s.alg"}, {"-o", "rec-%d-%d.alg"}, {"--decoder", "can"}};
    for (const auto& args : usage)
        EXPECT_EQ(Repeat(args).Code, CliUsage) << args[0] << " " << args[1];
}

TEST(CliRepeat, ADeviceFaultKeepsTheLastGoodRecord) {
    TTempDir dir;
    TTransportFactory transports;
    TDeviceModel& model = transports.Demo().Model;
    // The model's own hook is copied before it is replaced, since it makes the demo data. The
    // wrapper calls the copy; calling model.OnRun there would call itself without end.
    const auto demo = model.OnRun;
    // The device goes away at the run command of the third record.
    model.OnRun = [&model, demo](int64_t run) {
        demo(run);
        // Runs count from 0, so 2 is the third record.
        if (run == 2) model.Vanished = true;
    };
    std::ostringstream out, err;
    const int code =
        CliCaptureOn(transports, {"--instant", "--repeat", "5", "-o", dir.File("keep.alg")}, out, err);
    EXPECT_EQ(code, CliDeviceFailure);
    EXPECT_NE(err.str().find("record 3 failed; record 2 is kept"), std::string::npos) << err.str();
    EXPECT_EQ(Summaries(err.str()).size(), 2u) << err.str();
    // The file holds the second record, as a plain capture of the second record gives it.
    TTempDir again;
    // A fresh run gives the same second record, and the numbered name keeps it in a file of its
    // own to compare with.
    ASSERT_EQ(Repeat({"--repeat", "2", "-o", again.File("r%d.alg")}).Code, CliOk);
    EXPECT_EQ(TTempDir::ReadAll(dir.File("keep.alg")), TTempDir::ReadAll(again.File("r2.alg")));
}

} // namespace
