// Fuzz target: a session file as File > Open Session reads it, through libzip, then put into a record.
#include "FuzzSupport.h"
#include "core/TRecord.h"
#include "session/uSessionFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static TRecord record;
    const std::string path = FuzzInputFile(data, size, ".qbs");
    TSessionRead read;
    const TFileResult r = ReadSession(path, read);
    if (r.Ok()) {
        if (read.Count < 0 || read.Count > TDataHold::Capacity) std::abort();
        for (const TDecSetup& s : read.Session.Decoders)
            if (Decoder(s.Kind).Validate == nullptr) std::abort();
        std::vector<std::string> warnings;
        ApplySessionRecord(read, record, warnings);
        record.Store().ValueAt(record.Store().LastPosition());
        for (const TDecSetup& s : read.Session.Decoders)
            (void)RunDecSetup(record.Store(), s, record.SampleRate(), record.TriggerPosition());
    } else if (r.Code == FileBadContent && r.Reason.empty()) {
        std::abort(); // a refused session says why
    }
    unlink(path.c_str());
    return 0;
}
