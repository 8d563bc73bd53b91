// TCliRun: one run of a command-line entry point with what it wrote, for the command-line tests.
#pragma once

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

struct TCliRun {
    int Code;
    std::string Out, Err;
};

// Runs entry(args, out, err) and keeps its exit code and both outputs.
inline TCliRun RunCapturing(int (*entry)(const std::vector<std::string>&, std::ostream&, std::ostream&),
                            const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = entry(args, out, err);
    return {code, out.str(), err.str()};
}
