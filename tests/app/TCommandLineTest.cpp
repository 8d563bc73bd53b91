// The desktop program's arguments: the parser's table, and the built program asked for help and version.
#include "app/TCommandLine.h"
#include "core/QubrixVersion.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {
using TAction = TCommandLine::TAction;

TEST(TCommandLine, ParsesOptionsAndOneFile) {
    // Each row holds the arguments without the program name and the four fields Parse must return.
    // Arguments are taken from left to right: "run.alg --help" keeps the file read before the help
    // request, while "--version --bogus" stops at the version and never reports the unknown
    // option. After "--" everything is a file name, and a lone "-" is one too.
    const struct {
        std::vector<std::string> Args;
        TAction Action;
        bool Demo;
        std::string File;
        std::string Error;
    } cases[] = {
        {{}, TAction::Start, false, "", ""},
        {{"run.alg"}, TAction::Start, false, "run.alg", ""},
        {{"--demo", "/d/run.aly"}, TAction::Start, true, "/d/run.aly", ""},
        {{"--", "--demo"}, TAction::Start, false, "--demo", ""}, // a file of that name
        {{"-"}, TAction::Start, false, "-", ""},
        {{"run.alg", "--help"}, TAction::Help, false, "run.alg", ""},
        {{"-h"}, TAction::Help, false, "", ""},
        {{"--version", "--bogus"}, TAction::Version, false, "", ""},
        {{"--bogus"}, TAction::Error, false, "", "unknown option '--bogus'"},
        {{"a.alg", "b.alg"}, TAction::Error, false, "", "only one file can be opened: 'a.alg' and 'b.alg'"},
        {{""}, TAction::Error, false, "", "the file name is empty"},
    };
    for (const auto& c : cases) {
        const TCommandLine line = TCommandLine::Parse(c.Args);
        // Only the first argument labels a failure, so rows that begin alike share a label.
        const std::string name = c.Args.empty() ? "(none)" : c.Args.front();
        EXPECT_EQ(line.Action, c.Action) << name;
        EXPECT_EQ(line.Demo, c.Demo) << name;
        EXPECT_EQ(line.File, c.File) << name;
        EXPECT_EQ(line.Error, c.Error) << name;
    }
}

struct TProgramRun {
    // Stays -1 when the program could not be run or did not exit normally, so it cannot pass for
    // an exit code.
    int Code = -1;
    std::string Out;
};

// The built program with the arguments and the environment given first; stderr goes to stdout.
TProgramRun RunProgram(const std::string& environment, const std::string& args) {
    // The environment and the arguments stay unquoted so that the shell splits them into words;
    // the program's path is quoted because it may hold spaces.
    const std::string command = environment + " '" + QUBRIX_PROGRAM + "' " + args + " 2>&1";
    TProgramRun r;
    std::FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buffer{};
    // Reads up to the end of the output before pclose, which closes the pipe and waits. Only the n
    // bytes just read are appended, as the buffer has no terminator.
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), p)) > 0;)
        r.Out.append(buffer.data(), n);
    const int status = pclose(p);
    // pclose returns a wait status, not the exit code, so the code has to be extracted from it.
    r.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(TCommandLine, TheProgramPrintsHelpAndVersionWithoutAWindow) {
    // No display at all: a program that started its window would end in the toolkit's abort.
    const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb";
    const TProgramRun version = RunProgram(noDisplay, "--version");
    EXPECT_EQ(version.Code, 0);
    // The whole output is compared, and it includes stderr, so even a single toolkit warning would
    // fail this.
    EXPECT_EQ(version.Out, std::string("qubrix ") + QubrixVersion + "\n");
    const TProgramRun help = RunProgram(noDisplay, "--help");
    EXPECT_EQ(help.Code, 0);
    EXPECT_EQ(help.Out, TCommandLine::HelpText());
    for (const char* option : {"--demo", "--help", "--version", "FILE"})
        EXPECT_NE(help.Out.find(option), std::string::npos) << option;

    const TProgramRun wrong = RunProgram("env QT_QPA_PLATFORM=offscreen", "--bogus");
    EXPECT_EQ(wrong.Code, TCommandLine::UsageExit);
    // Searched for rather than compared whole, so other text may surround it. The program puts its
    // name before the parser's error text.
    EXPECT_NE(wrong.Out.find("qubrix: unknown option '--bogus'"), std::string::npos) << wrong.Out;
}
} // namespace
