// CatchInputCutShort: the SIGBUS handler of qubrix-cli and its drawing helper, which map .bin inputs.
#include "uInputCutShort.h"

#include "uCli.h"

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {
extern "C" void InputCutShort(int) {
    static const char text[] = "qubrix-cli: an input file was cut short while it was read\n";
    [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, text, sizeof text - 1);
    _exit(CliFileError);
}
} // namespace

void CatchInputCutShort() {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = InputCutShort;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, nullptr);
}
