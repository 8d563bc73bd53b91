// Fuzz target: the sigrok session import, through libzip, as File > Open reads a .sr.
#include "FuzzSupport.h"
#include "core/TDataHold.h"
#include "core/TRecord.h"
#include "files/uFileUtils.h"
#include "files/uLayoutFile.h"

// Imports the input as a session file into a record kept between runs, then checks that the item
// count, the layout and a refusal's reason fit together.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static TRecord record;
    static TDataHold& store = record.Store();
    static TNullMessages messages;
    static TFileUtils files(record, messages);
    const std::string path = FuzzInputFile(data, size, ".sr");
    TLayout layout;
    const TFileResult r = files.ImportSigrok(path, layout);
    if (r.Ok()) {
        if (store.ItemCount() < 0 || store.ItemCount() > TDataHold::Capacity) std::abort();
        // A run-length record may enable only channels 0 to 15 in its layout.
        if (store.RunLengthMode())
            for (int c = 16; c < 32; ++c)
                if (layout.Channels[static_cast<std::size_t>(c)].Enabled) std::abort();
        // Reached with a count of 0 too, so both calls must cope with an empty record.
        store.ValueAt(store.LastPosition());
    } else if (r.Code == FileBadContent && r.Reason.empty()) {
        std::abort(); // a refused session says why
    }
    unlink(path.c_str());
    return 0;
}
