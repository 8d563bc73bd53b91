// Fuzz target: the native data file reader, both layouts.
#include "FuzzSupport.h"
#include "core/TDataHold.h"
#include "core/TRecord.h"
#include "files/uFileUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static TRecord record;
    static TDataHold& store = record.Store();
    static TNullMessages messages;
    static TFileUtils files(record, messages);
    const std::string path = FuzzInputFile(data, size, ".alg");
    if (files.LoadData(path).Code == 0) {
        // The loaded record must be readable end to end.
        store.ValueAt(store.LastPosition());
        store.SeekChange(0xFFFFFFFFu, true, store.LastPosition());
    }
    unlink(path.c_str());
    return 0;
}
