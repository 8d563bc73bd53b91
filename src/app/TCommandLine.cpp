// TCommandLine: parsing the desktop program's arguments and its help text.
#include "TCommandLine.h"

#include "TDemoRun.h"
#include "core/QubrixVersion.h"

namespace {
// Turns the argument list into one TCommandLine value and supplies the help and version texts,
// printing nothing itself. Parse walks the arguments once, left to right, and the first help,
// version or wrong argument decides the result. Errors are returned through a fresh value, so a
// file or demo flag read earlier doesn't survive them.
TCommandLine Refused(std::string error) {
    TCommandLine r;
    r.Action = TCommandLine::TAction::Error;
    r.Error = std::move(error);
    return r;
}
} // namespace

TCommandLine TCommandLine::Parse(const std::vector<std::string>& args) {
    TCommandLine r;
    bool options = true;
    for (const std::string& a : args) {
        // Only the first "--" is consumed; a second one is taken as a file name.
        if (options && a == "--") {
            options = false;
        } else if (options && (a == "--help" || a == "-h")) {
            r.Action = TAction::Help;
            return r; // asked for help: the rest of the line is not checked
        } else if (options && a == "--version") {
            r.Action = TAction::Version;
            return r;
        } else if (options && a == TDemoRun::Option) {
            // A lone "-" fails the size test and falls through to be a file name.
            r.Demo = true;
        } else if (options && a.size() > 1 && a[0] == '-') {
            return Refused("unknown option '" + a + "'");
        } else if (!r.File.empty()) {
            return Refused("only one file can be opened: '" + r.File + "' and '" + a + "'");
        } else if (a.empty()) {
            // An empty File means that none has been given yet, so an empty name can't be
            // accepted: a second file would go unnoticed.
            return Refused("the file name is empty");
        } else {
            r.File = a;
        }
    }
    return r;
}

std::string TCommandLine::HelpText() {
    return "Usage: qubrix [--demo] [FILE]\n"
           "       qubrix --help | --version\n"
           "\n"
           "Client of the Qubrix 32-channel logic analyzer.\n"
           "\n"
           "FILE is opened at start by its kind: a data file (.alg), a layout (.aly) applied to the\n"
           "record, a value change dump (.vcd), a sigrok session (.sr) or raw binary words (.bin).\n"
           "\n"
           "Options:\n"
           "  --demo     capture from the built-in demo device for this run only\n"
           "  --help     print this help and exit\n"
           "  --version  print the version and exit\n"
           "\n"
           "Exit codes: 0 success, 2 wrong arguments.\n";
}

std::string TCommandLine::VersionText() {
    return std::string("qubrix ") + QubrixVersion + "\n";
}
