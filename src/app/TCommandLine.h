// TCommandLine: the desktop program's arguments: --help, --version, --demo and one file to open.
#pragma once

#include <string>
#include <vector>

struct TCommandLine {
    enum class TAction {
        Start,   // the window, with File opened when there is one
        Help,    // print HelpText, end with 0
        Version, // print VersionText, end with 0
        Error,   // print Error and the usage, end with UsageExit
    };
    static constexpr int UsageExit = 2;

    TAction Action = TAction::Start;
    bool Demo = false;
    std::string File;
    std::string Error;

    // args without the program's name; "--" ends the options, so a file may start with a dash.
    [[nodiscard]] static TCommandLine Parse(const std::vector<std::string>& args);
    [[nodiscard]] static std::string HelpText();
    [[nodiscard]] static std::string VersionText();
};
