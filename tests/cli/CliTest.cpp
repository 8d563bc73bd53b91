// qubrix-cli: usage, exit codes and the output of info for raw files.
#include "TCliRun.h"
#include "TTempDir.h"
#include "cli/uCli.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

using TRun = TCliRun;

// Passes argument lists to RunCli through RunCapturing and checks the exit code, the output and
// the error text that come back. Three codes are told apart: 0 for success, 1 for a wrong command
// line and 2 for a file that cannot be read. The tests of info first write their input into a
// temporary directory of their own, with Words building the raw content.
TRun RunTool(const std::vector<std::string>& args) {
    return RunCapturing(RunCli, args);
}

// Packs each word least significant byte first whatever the host's byte order, so 0x80000001
// becomes the bytes 01 00 00 80.
std::string Words(std::initializer_list<uint32_t> words) {
    std::string s;
    for (uint32_t w : words)
        for (int b = 0; b < 4; ++b)
            s += char((w >> (8 * b)) & 0xFF);
    return s;
}

TEST(Cli, HelpVersionAndUsageErrors) {
    const auto help = RunTool({"--help"});
    EXPECT_EQ(help.Code, 0);
    EXPECT_NE(help.Out.find("info FILE"), std::string::npos);
    EXPECT_EQ(RunTool({"--version"}).Out, "qubrix-cli 1024d 0.6.6\n");
    const struct {
        std::vector<std::string> args;
        const char* message;
    } bad[] = {{{}, "no command given"},
               {{"frobnicate"}, "unknown command 'frobnicate'"},
               {{"info"}, "exactly one"}};
    for (const auto& b : bad) {
        const auto r = RunTool(b.args);
        EXPECT_EQ(r.Code, 1);
        EXPECT_NE(r.Err.find(b.message), std::string::npos) << r.Err;
        EXPECT_TRUE(r.Out.empty());
    }
}

TEST(Cli, InfoOfARawFile) {
    TTempDir dir;
    const auto path = dir.File("rec.BIN");
    TTempDir::WriteAll(path, Words({0x1, 0x3, 0x80000001, 0x1}) + "xy"); // two trailing bytes are ignored
    const auto r = RunTool({"info", path});
    EXPECT_EQ(r.Code, 0) << r.Err;
    // Neighbouring words differ by 0x2, 0x80000002 and 0x80000000, that is in bits 1 and 31;
    // channels count from 1, hence 2 and 32. Bit 0 is set in all four words, so channel 1 is not
    // listed.
    EXPECT_EQ(r.Out, "file: " + path +
                         "\nformat: raw binary\nitems: 4\nrun-length: no\nlast position: 3\n"
                         "first word: 0x00000001\nlast word: 0x00000001\nchanging channels: 2 32\n");
}

TEST(Cli, InfoOfAnEmptyAndAConstantFile) {
    TTempDir dir;
    TTempDir::WriteAll(dir.File("e.bin"), "");
    auto r = RunTool({"info", dir.File("e.bin")});
    EXPECT_EQ(r.Code, 0);
    EXPECT_NE(r.Out.find("items: 0\nrun-length: no\nlast position: 0\nfirst word: -\nlast word: -\nchanging "
                         "channels: none\n"),
              std::string::npos);
    TTempDir::WriteAll(dir.File("c.bin"), Words({7, 7, 7}));
    r = RunTool({"info", dir.File("c.bin")});
    EXPECT_NE(r.Out.find("last position: 2\n"), std::string::npos);
    EXPECT_NE(r.Out.find("changing channels: none\n"), std::string::npos);
}

TEST(Cli, InfoOfAFileThatCannotBeRead) {
    TTempDir dir;
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {{dir.File("missing.bin"), "No such file or directory"},
                 {dir.Path() + "/", "unknown file type"},
                 {dir.File("notes.txt"), "unknown file type"}};
    // This file exists when info runs, so its refusal comes from the name; missing.bin is never
    // created.
    TTempDir::WriteAll(dir.File("notes.txt"), "hello");
    for (const auto& c : cases) {
        const auto r = RunTool({"info", c.path});
        EXPECT_EQ(r.Code, 2);
        EXPECT_NE(r.Err.find(c.path), std::string::npos);
        EXPECT_NE(r.Err.find(c.reason), std::string::npos) << r.Err;
    }
    // The name ends in .bin so that the type check passes and the check for a regular file is
    // reached.
    std::filesystem::create_directory(dir.File("d.bin"));
    const auto r = RunTool({"info", dir.File("d.bin")});
    EXPECT_EQ(r.Code, 2);
    EXPECT_NE(r.Err.find("not a regular file"), std::string::npos);
}

} // namespace
