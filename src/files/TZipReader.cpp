// TZipReader: opening a zip from a checked regular file and reading its parts with size, ratio and CRC
// checks.
#include "TZipReader.h"

#include "uCrc32.h"
#include "uRecordWords.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>
#include <vector>

namespace {
// Opens a zip archive through libzip and reads its parts, checking size, packing ratio and CRC.
// Open has to succeed first, as the other methods hand its FZip to libzip. Read and ReadInto both
// check the declared figures with StatPart, open the part, loop until the declared size is reached
// and end in FinishPart; ReadInto passes plain stored parts to ReadStored instead. Read errors
// come back as text, an empty string meaning success.
constexpr std::size_t Block = 1 << 20;
// Deflate packs at most about 1032 to 1: a part that declares more than this is no real part.
constexpr zip_uint64_t MaxRatio = 1100;
} // namespace

// FZip stays null when Open was not called or failed. Discard closes the archive without writing
// anything back.
TZipReader::~TZipReader() {
    if (FZip) FZ.Discard(FZip);
}

TFileResult TZipReader::Open(const std::string& path, const std::string& notZip) {
    int64_t size = 0;
    std::FILE* file = OpenForReading(path, size);
    if (!file) return TFileResult::Failed(FileCannotOpen, errno);
    // fclose below closes the stream's own descriptor, so libzip gets a duplicate that outlives
    // it.
    const int fd = dup(fileno(file));
    // Kept at once, since fclose may change errno before the result of dup is reported.
    const int dupError = errno;
    std::fclose(file);
    if (fd < 0) return TFileResult::Failed(FileCannotOpen, dupError);
    int zipError = 0;
    FZip = FZ.FdOpen(fd, 0, &zipError); // takes the descriptor on success
    if (!FZip) {
        // After a failed FdOpen the descriptor still belongs to this method.
        close(fd);
        if (zipError == ZIP_ER_READ) return TFileResult::Failed(FileReadError, EIO);
        return TFileResult::Refused(FileBadContent, notZip);
    }
    return FileOk;
}

int64_t TZipReader::Locate(const char* name) const {
    return FZ.NameLocate(FZip, name, 0);
}

int64_t TZipReader::Entries() const {
    return FZ.GetNumEntries(FZip, 0);
}

const char* TZipReader::Name(int64_t index) const {
    return FZ.GetName(FZip, static_cast<zip_uint64_t>(index), 0);
}

uint64_t TZipReader::PartSize(int64_t index) const {
    zip_stat_t st;
    FZ.StatInit(&st);
    // A field of st has a meaning only when its bit in valid is set, so a part with no known size
    // counts as unreadable.
    if (FZ.StatIndex(FZip, static_cast<zip_uint64_t>(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return 0;
    return st.size;
}

std::string TZipReader::StatPart(int64_t index, const std::string& name, uint64_t limit,
                                 zip_stat_t& st) const {
    FZ.StatInit(&st);
    if (FZ.StatIndex(FZip, static_cast<zip_uint64_t>(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return name + ": cannot be read";
    if (st.size > limit) return name + ": " + std::to_string(st.size) + " bytes is too large";
    // 100 packed bytes may declare up to 100 * 1100 + 4096 = 114096 bytes; the 4096 leaves room
    // for very small parts.
    if ((st.valid & ZIP_STAT_COMP_SIZE) && st.size > st.comp_size * MaxRatio + 4096)
        return name + ": declares " + std::to_string(st.size) + " bytes from " +
               std::to_string(st.comp_size) + " packed ones";
    return {};
}

std::string TZipReader::OpenPart(int64_t index, const std::string& name, zip_file_t*& f) const {
    f = FZ.FopenIndex(FZip, static_cast<zip_uint64_t>(index), 0);
    if (!f) return name + ": cannot be read";
    return {};
}

std::string TZipReader::FinishPart(zip_file_t* f, const std::string& name, uint64_t size) const {
    // One byte is asked for past the declared size: 0 is the proper end, 1 means the part is
    // longer than declared, and a negative result carries libzip's error, a CRC mismatch included.
    uint8_t extra = 0;
    const zip_int64_t n = FZ.Fread(f, &extra, 1);
    std::string error;
    if (n < 0) error = name + ": " + FZ.FileStrerror(f);
    if (n > 0) error = name + ": holds more than its declared " + std::to_string(size) + " bytes";
    // Closed only after the error text was copied, because that text belongs to the open part.
    FZ.Fclose(f);
    return error;
}

// The bytes reach take before the CRC is known, so a caller must drop what it took when an error
// comes back. A stop asked for by take returns an empty string, just like a full read.
std::string TZipReader::Read(int64_t index, const std::string& name, uint64_t limit,
                             const TTake& take) const {
    zip_stat_t st;
    if (std::string e = StatPart(index, name, limit, st); !e.empty()) return e;
    zip_file_t* f = nullptr;
    if (std::string e = OpenPart(index, name, f); !e.empty()) return e;
    const uint64_t size = st.size;
    // At least one byte, at most Block. An empty part skips the loop but still goes through
    // FinishPart.
    std::vector<uint8_t> buffer(
        static_cast<std::size_t>(std::min<zip_uint64_t>(Block, std::max<zip_uint64_t>(size, 1))));
    zip_uint64_t got = 0;
    while (got < size) {
        const zip_uint64_t want = std::min<zip_uint64_t>(buffer.size(), size - got);
        const zip_int64_t n = FZ.Fread(f, buffer.data(), want);
        std::string error;
        if (n < 0) error = name + ": " + FZ.FileStrerror(f);
        // The loop runs only while bytes are due, so an end here comes too early.
        if (n == 0)
            error = name + ": truncated, " + std::to_string(got) + " of " + std::to_string(size) + " bytes";
        // Stopped early: the rest, and so the CRC at the end, is not read.
        const bool stop = error.empty() && !take(buffer.data(), static_cast<std::size_t>(n));
        if (stop || !error.empty()) {
            FZ.Fclose(f);
            return error;
        }
        got += static_cast<zip_uint64_t>(n);
    }
    return FinishPart(f, name, size);
}

// On an error the pieces may already be partly overwritten.
std::string TZipReader::ReadInto(int64_t index, const std::string& name, uint64_t limit,
                                 std::span<const std::span<uint8_t>> pieces) const {
    zip_stat_t st;
    if (std::string e = StatPart(index, name, limit, st); !e.empty()) return e;
    const uint64_t size = st.size;
    uint64_t total = 0;
    for (const auto& p : pieces)
        total += p.size();
    if (total != size)
        return name + ": " + std::to_string(size) + " bytes where " + std::to_string(total) + " are needed";
    // The test below uses four figures, and each must be known; otherwise the part takes the
    // ordinary way through libzip.
    constexpr zip_uint64_t Needed =
        ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD | ZIP_STAT_CRC;
    // ReadStored splits off the last byte, which takes at least 2 bytes: with 1 its first range
    // would be empty.
    if (size >= 2 && (st.valid & Needed) == Needed && st.comp_method == ZIP_CM_STORE &&
        st.encryption_method == ZIP_EM_NONE && st.comp_size == size)
        return ReadStored(index, name, size, st.crc, pieces);
    zip_file_t* f = nullptr;
    if (std::string e = OpenPart(index, name, f); !e.empty()) return e;
    uint64_t got = 0;
    for (const auto& p : pieces)
        for (std::size_t at = 0; at < p.size();) {
            // A read may give less than asked, so the position moves on by what came. Empty pieces
            // never get here.
            const zip_int64_t n = FZ.Fread(f, p.data() + at, p.size() - at);
            if (n <= 0) {
                const std::string error = n < 0 ? name + ": " + FZ.FileStrerror(f)
                                                : name + ": truncated, " + std::to_string(got) + " of " +
                                                      std::to_string(size) + " bytes";
                FZ.Fclose(f);
                return error;
            }
            at += static_cast<std::size_t>(n);
            got += static_cast<uint64_t>(n);
        }
    return FinishPart(f, name, size);
}

// Relies on ReadInto having checked that the pieces add up to size and that size is at least 2.
std::string TZipReader::ReadStored(int64_t index, const std::string& name, uint64_t size, uint32_t crc,
                                   std::span<const std::span<uint8_t>> pieces) const {
    // Blocks small enough that each is checked while it is still in the cache.
    constexpr std::size_t CheckBlock = 256 << 10;
    uint32_t sum = 0;
    uint64_t got = 0;
    // The position in the pieces, like sum and got, carries over from the first range to the
    // second: for 10 bytes the ranges are 0 to 8 and then 9 alone.
    std::size_t piece = 0, at = 0;
    // All but the last byte, then the last byte: no range is the whole part.
    const uint64_t ranges[2][2] = {{0, size - 1}, {size - 1, 1}};
    for (const auto& [start, length] : ranges) {
        zip_source_t* src = FZ.SourceZip(FZip, FZip, static_cast<zip_uint64_t>(index), 0, start,
                                         static_cast<zip_int64_t>(length));
        if (!src) return name + ": cannot be read";
        if (FZ.SourceOpen(src) < 0) {
            const std::string error = name + ": " + FZ.ErrorStrerror(FZ.SourceError(src));
            FZ.SourceFree(src);
            return error;
        }
        std::string error;
        for (uint64_t left = length; left > 0 && error.empty();) {
            // Steps over full and empty pieces. It cannot run past the last one, since left > 0
            // means the pieces still have room.
            while (pieces[piece].size() == at) {
                ++piece;
                at = 0;
            }
            const std::size_t want =
                static_cast<std::size_t>(std::min<uint64_t>({left, pieces[piece].size() - at, CheckBlock}));
            uint8_t* into = pieces[piece].data() + at;
            const zip_int64_t n = FZ.SourceRead(src, into, want);
            if (n < 0) error = name + ": " + FZ.ErrorStrerror(FZ.SourceError(src));
            if (n == 0)
                error =
                    name + ": truncated, " + std::to_string(got) + " of " + std::to_string(size) + " bytes";
            if (n <= 0) break;
            // Crc32 takes the sum so far and continues it, so the blocks give the same value as
            // one pass over the whole part.
            sum = Crc32(sum, into, static_cast<std::size_t>(n));
            at += static_cast<std::size_t>(n);
            got += static_cast<uint64_t>(n);
            left -= static_cast<uint64_t>(n);
        }
        // Reached after a failed read too, so each opened source is closed and freed before the
        // next range or the return.
        FZ.SourceClose(src);
        FZ.SourceFree(src);
        if (!error.empty()) return error;
    }
    // Comparable only now, when both ranges are in the sum.
    if (sum != crc) return name + ": CRC error";
    return {};
}

// Appends to text without clearing it; after an error text may hold the beginning of the part.
std::string TZipReader::ReadText(const char* name, uint64_t limit, const std::string& missing,
                                 std::string& text) const {
    const int64_t index = Locate(name);
    if (index < 0) return missing;
    return Read(index, name, limit, [&](const uint8_t* p, std::size_t n) {
        text.append(reinterpret_cast<const char*>(p), n);
        return true;
    });
}
