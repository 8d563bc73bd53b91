// qubrix-cli-render: the drawing helper of qubrix-cli render, kept apart so that only it loads Qt.
#include "uRenderCommand.h"

#include <iostream>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return RenderCommand(args, std::cout, std::cerr);
}
