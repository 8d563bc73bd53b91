// qubrix-cli: the headless command-line tool.
#include "uCli.h"

#include "uInputCutShort.h"

#include <iostream>

// A .bin input is mapped, not read: a file cut short by another program while it is mapped ends the
// run with a message and exit code 2 instead of a crash.
int main(int argc, char** argv) {
    CatchInputCutShort();
    const std::vector<std::string> args(argv + 1, argv + argc);
    return RunCli(args, std::cout, std::cerr);
}
