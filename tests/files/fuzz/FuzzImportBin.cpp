// Fuzz target: the raw BIN import.
#include "FuzzSupport.h"
#include "core/TDataHold.h"
#include "core/TRecord.h"
#include "files/uFileUtils.h"

// Writes the input to a file, imports it as raw words and aborts when an accepted import holds any
// other number of items than the input has whole four-byte words.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static TRecord record;
    static TDataHold& store = record.Store();
    static TNullMessages messages;
    static TFileUtils files(record, messages);
    const std::string path = FuzzInputFile(data, size, ".bin");
    if (files.ImportBin(path).Code == 0) {
        // Up to three trailing bytes make no item: an accepted 10-byte file must give 2.
        if (store.ItemCount() != static_cast<int32_t>(size / 4)) std::abort();
        store.ValueAt(store.LastPosition());
    }
    unlink(path.c_str());
    return 0;
}
