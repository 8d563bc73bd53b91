// RenderCommand: the render command itself, run by the drawing helper that qubrix-cli hands it to.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// The arguments after "render"; the exit code of the command.
int RenderCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
