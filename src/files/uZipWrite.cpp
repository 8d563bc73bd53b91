// Building a zip file in memory: each entry over the caller's data, then the archive's bytes read back.
#include "uZipWrite.h"

#include <memory>

namespace {
// Builds a zip archive in memory: an empty buffer source becomes the archive, AddEntry attaches
// the caller's data entry by entry, and closing writes the finished bytes into that buffer, which
// is then read back. The entries are only referenced until the close, so their data has to live
// that long. TZipSource keeps this code's own reference to the buffer and drops it on every return
// path.
struct TZipSourceFree {
    void operator()(zip_source_t* s) const { TLibZip::Get()->SourceFree(s); }
};
using TZipSource = std::unique_ptr<zip_source_t, TZipSourceFree>;

bool AddEntry(const TLibZip& z, zip_t* za, const TZipEntry& e) {
    zip_source_t* s = z.SourceBuffer(za, e.Data, e.Size, 0);
    if (!s) return false;
    const zip_int64_t index = z.FileAdd(za, e.Name.c_str(), s, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // FileAdd takes the source over only on success; after a failure it still belongs to this
        // function.
        z.SourceFree(s);
        return false;
    }
    return !e.Store || z.SetFileCompression(za, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) == 0;
}
} // namespace

bool BuildZip(const TLibZip& z, std::span<const TZipEntry> entries, std::vector<uint8_t>& bytes) {
    zip_error_t error;
    z.ErrorInit(&error);
    TZipSource buffer(z.SourceBufferCreate(nullptr, 0, 0, &error));
    z.ErrorFini(&error);
    if (!buffer) return false;
    zip_t* za = z.OpenFromSource(buffer.get(), ZIP_TRUNCATE, nullptr);
    if (!za) return false;
    z.SourceKeep(buffer.get()); // the archive's close writes into it; it is read afterwards
    for (const TZipEntry& e : entries)
        if (!AddEntry(z, za, e)) {
            z.Discard(za);
            return false;
        }
    if (z.Close(za) != 0) {
        // A failed close leaves the archive open, so it still has to be discarded.
        z.Discard(za);
        return false;
    }
    zip_stat_t st;
    z.StatInit(&st);
    if (z.SourceStat(buffer.get(), &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return false;
    if (z.SourceOpen(buffer.get()) != 0) return false;
    bytes.resize(static_cast<std::size_t>(st.size));
    const zip_int64_t n = z.SourceRead(buffer.get(), bytes.data(), st.size);
    z.SourceClose(buffer.get());
    return n == static_cast<zip_int64_t>(st.size);
}
