// qubrix-cli: the headless command-line tool.
#include "uCli.h"

#include <csignal>
#include <cstring>
#include <iostream>
#include <unistd.h>

namespace {
// A .bin input is mapped, not read: a file cut short by another program while it is mapped ends the
// run with a message and exit code 2 instead of a crash.
extern "C" void InputCutShort(int) {
    static const char text[] = "qubrix-cli: an input file was cut short while it was read\n";
    [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, text, sizeof text - 1);
    _exit(CliFileError);
}
} // namespace

int main(int argc, char** argv) {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = InputCutShort;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, nullptr);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return RunCli(args, std::cout, std::cerr);
}
