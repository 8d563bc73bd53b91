// qubrix-cli-render: the drawing helper of qubrix-cli render, kept apart so that only it loads Qt.
#include "TPictureFonts.h"
#include "uRenderCommand.h"

#include "cli/uInputCutShort.h"

#include <cstdlib>
#include <iostream>

int main(int argc, char** argv) {
    CatchInputCutShort();     // a .bin input is mapped, as in qubrix-cli
    TPictureFonts::Install(); // before the toolkit reads any font
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int code = RenderCommand(args, std::cout, std::cerr);
    // The file is written and in place: the toolkit's teardown (fonts, plugin, caches) would only cost
    // time, so the program ends here once its messages are out.
    std::cout.flush();
    std::cerr.flush();
    std::_Exit(code);
}
