// The --downsample option of info, convert and decode: every Nth step of a dump's time grid.
#include "uCli.h"

#include "TCliArgs.h"
#include "uCliValues.h"

#include <climits>

std::optional<uint32_t> CliDownsample(TCliArgs& a, bool dump, const std::string& file, std::string& usage) {
    if (a.Has("--downsample") && !dump) {
        usage = "--downsample applies to a .vcd " + file + " only";
        return std::nullopt;
    }
    const auto n = a.Get("--downsample", int64_t(1), Within(ParseDecimal, 1, INT32_MAX));
    if (!n) {
        usage = "--downsample takes a whole number from 1 to " + std::to_string(INT32_MAX);
        return std::nullopt;
    }
    return static_cast<uint32_t>(*n);
}
