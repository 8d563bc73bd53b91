// Fuzz target: the VCD reader, fed in two pieces so that words cut between reads are tried too.
#include "core/TDataHold.h"
#include "files/TVcdReader.h"

#include <cstdlib>
#include <memory>

// Feeds the input to a fresh reader in two pieces, then checks the limits of an accepted result or
// the wording of a refusal.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const std::unique_ptr<uint32_t[]> items(new uint32_t[TDataHold::Capacity]);
    TVcdReader reader(items.get(), TDataHold::Capacity);
    const auto* text = reinterpret_cast<const char*>(data);
    // The remainder lies in 0..size, so either piece may be empty; with 10 bytes and a first byte
    // of 25 the cut is 25 % 11 = 3.
    const std::size_t cut = size ? data[0] % (size + 1) : 0;
    reader.Feed(text, cut);
    reader.Feed(text + cut, size - cut);
    TVcdResult r;
    if (reader.Finish(r)) {
        if (r.Count < 0 || r.Count > TDataHold::Capacity || r.Channels > 32 || r.Channels > r.SignalBits)
            std::abort();
        if (r.RunLength && r.Channels > 16) std::abort();
        for (const auto& g : r.Layout.Groups)
            for (const auto& m : g.Members)
                if (m.Channel < 0 || m.Channel >= r.Channels) std::abort();
    } else if (reader.Error().rfind("line ", 0) != 0) {
        // A refusal must begin with the line it concerns.
        std::abort();
    }
    return 0;
}
