// The record's words on disk and the helpers every record reader shares.
#include "uRecordWords.h"

#include "core/TMessages.h"
#include "core/TRecord.h"
#include "core/uRegularFile.h"

#include <bit>

namespace {
// Moves 32-bit words between memory and files in little-endian order and hands a filled buffer
// over to a record. A reader takes its buffer from ScratchOf, fills it and calls CommitWords once
// the whole input has been accepted, so a failed read leaves the record alone. ReadWords and
// WriteWords pass words through unchanged on a little-endian host and convert them byte by byte on
// others. The small helpers at the end give the importers and exporters one form for warnings and
// failed saves.
uint32_t GetLE32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void PutLE32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}
} // namespace

std::FILE* OpenForReading(const std::string& path, int64_t& size) {
    return OpenRegularFile(path, size);
}

bool ReadExactly(std::FILE* f, void* data, std::size_t size) {
    // A size of 0 succeeds without a call to fread; a file that ends early counts as a failure,
    // not as a short read.
    return size == 0 || std::fread(data, 1, size, f) == size;
}

bool ReadWords(std::FILE* f, uint32_t* words, int32_t count) {
    if (!ReadExactly(f, words, static_cast<std::size_t>(count) * 4) || std::ferror(f)) return false;
    if constexpr (std::endian::native != std::endian::little) {
        // The conversion works in place: a word is put together from its own four bytes before it
        // is overwritten.
        for (int32_t i = 0; i < count; ++i)
            words[i] = GetLE32(reinterpret_cast<const uint8_t*>(words + i));
    }
    return true;
}

bool WriteWords(TAtomicFile& file, const uint32_t* words, int32_t count) {
    const auto bytes = static_cast<std::size_t>(count) * 4;
    if constexpr (std::endian::native == std::endian::little) {
        return file.Write(words, bytes);
    } else {
        uint8_t block[4096];
        // i runs on over the blocks while n restarts, so 2500 words go out as 1024, 1024 and 452;
        // 1024 words fill the 4096 bytes exactly.
        for (int32_t i = 0; i < count;) {
            int32_t n = 0;
            for (; n < 1024 && i < count; ++n, ++i)
                PutLE32(block + 4 * n, words[i]);
            if (!file.Write(block, static_cast<std::size_t>(n) * 4)) return false;
        }
        return true;
    }
}

TDataHold::TItems& ScratchOf(TFileRequest& context, TDataHold::TItems& own) {
    // The result refers to the context's pointer or to own, so own has to live as long as the
    // scratch is used.
    TDataHold::TItems& scratch = context.Scratch ? *context.Scratch : own;
    if (!scratch) scratch = TDataHold::NewItems();
    return scratch;
}

void CommitWords(TRecord& record, TDataHold::TItems& scratch, int32_t count, bool runLength) {
    TDataHold& store = record.Store();
    // The swap comes before Load, because count and runLength describe the new words. Afterwards
    // scratch is empty, and ScratchOf makes a new one for the next read.
    store.SwapItems(scratch);
    scratch.reset(); // the words of the record before go now, so the program holds one record
    store.Load(count, runLength);
}

void Warn(const TFileRequest& context, const std::string& text) {
    if (context.Messages) context.Messages->Warning(FileWarningCaption, text);
}

std::string TooLargeWarning() {
    return "File too large, only " + std::to_string(TDataHold::Capacity) + " samples will be loaded.";
}

TFileResult SaveFailed(const TAtomicFile& file) {
    return TFileResult::Failed(FileCannotOpen, file.Error());
}
