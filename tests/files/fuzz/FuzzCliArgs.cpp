// Fuzz target: the command-line tool's argument handling, the input split at NUL bytes into arguments,
// for the commands that only read and check their arguments before any file is touched.
#include "cli/TCliArgs.h"
#include "cli/uCli.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size && args.size() < 64; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back() += static_cast<char>(data[i]);
    }
    // The splitter alone, with every kind of option.
    TCliArgs a(args, {.Values = {"--v", "-o"},
                      .Flags = {"--f"},
                      .Aliases = {{"-v", "--v"}},
                      .OptionPrefix = "-",
                      .MaxOperands = 2,
                      .EmptyOperandIsNone = true,
                      .UnknownOption = [](const std::string& o) { return "unknown " + o; },
                      .ExtraOperand = [](const std::string& o) { return "extra " + o; }});
    (void)a.Text("--v");
    (void)a.Every<int>(
        "--v", [](const std::string& t) { return t.size() < 3 ? std::optional<int>(1) : std::nullopt; },
        "bad");
    // Whole commands on files that do not exist: every argument list ends in a code of the table.
    static const char* const Commands[] = {"info", "convert", "layout", "decode", "--help", "--version"};
    args.insert(args.begin(), Commands[size % 6]);
    for (auto& s : args)
        if (s.find("/") != std::string::npos) s = "x"; // no paths outside the current folder
    std::ostringstream out, err;
    const int code = RunCli(args, out, err);
    if (code < CliOk || code > CliDecoderFailure) std::abort();
    if (code != 0 && err.str().rfind("qubrix-cli: ", 0) != 0) std::abort();
    return 0;
}
