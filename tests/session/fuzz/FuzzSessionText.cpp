// Fuzz target: the session's text part alone, where a script's mistakes land.
#include "session/uSessionText.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    TSession s;
    std::vector<std::string> warnings;
    const std::string error =
        ParseSessionText(std::string_view(reinterpret_cast<const char*>(data), size), s, warnings);
    if (!error.empty() && (!s.Decoders.empty() || !s.Markers.empty())) std::abort(); // refused: unchanged
    if (error.empty()) {
        // What was read is written and read again to the same.
        TSession again;
        std::vector<std::string> none;
        if (!ParseSessionText(SessionText(s), again, none).empty() || !none.empty()) std::abort();
        if (again.Decoders.size() != s.Decoders.size() || again.Markers.size() != s.Markers.size())
            std::abort();
    }
    return 0;
}
