// TZipReader: opening a zip from a checked regular file and reading its parts with size, ratio and CRC
// checks.
#include "TZipReader.h"

#include "uRecordWords.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>
#include <vector>

namespace {
constexpr std::size_t Block = 1 << 20;
// Deflate packs at most about 1032 to 1: a part that declares more than this is no real part.
constexpr zip_uint64_t MaxRatio = 1100;
} // namespace

TZipReader::~TZipReader() {
    if (FZip) FZ.Discard(FZip);
}

TFileResult TZipReader::Open(const std::string& path, const std::string& notZip) {
    int64_t size = 0;
    std::FILE* file = OpenForReading(path, size);
    if (!file) return TFileResult::Failed(FileCannotOpen, errno);
    const int fd = dup(fileno(file));
    const int dupError = errno;
    std::fclose(file);
    if (fd < 0) return TFileResult::Failed(FileCannotOpen, dupError);
    int zipError = 0;
    FZip = FZ.FdOpen(fd, 0, &zipError); // takes the descriptor on success
    if (!FZip) {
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
    if (FZ.StatIndex(FZip, static_cast<zip_uint64_t>(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return 0;
    return st.size;
}

std::string TZipReader::Read(int64_t index, const std::string& name, uint64_t limit,
                             const TTake& take) const {
    zip_stat_t st;
    FZ.StatInit(&st);
    if (FZ.StatIndex(FZip, static_cast<zip_uint64_t>(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return name + ": cannot be read";
    if (st.size > limit) return name + ": " + std::to_string(st.size) + " bytes is too large";
    if ((st.valid & ZIP_STAT_COMP_SIZE) && st.size > st.comp_size * MaxRatio + 4096)
        return name + ": declares " + std::to_string(st.size) + " bytes from " +
               std::to_string(st.comp_size) + " packed ones";
    zip_file_t* f = FZ.FopenIndex(FZip, static_cast<zip_uint64_t>(index), 0);
    if (!f) return name + ": cannot be read";
    std::vector<uint8_t> buffer(
        static_cast<std::size_t>(std::min<zip_uint64_t>(Block, std::max<zip_uint64_t>(st.size, 1))));
    zip_uint64_t got = 0;
    std::string error;
    bool stopped = false;
    while (got < st.size && !stopped) {
        const zip_uint64_t want = std::min<zip_uint64_t>(buffer.size(), st.size - got);
        const zip_int64_t n = FZ.Fread(f, buffer.data(), want);
        if (n < 0) {
            error = name + ": " + FZ.FileStrerror(f);
            break;
        }
        if (n == 0) {
            error =
                name + ": truncated, " + std::to_string(got) + " of " + std::to_string(st.size) + " bytes";
            break;
        }
        got += static_cast<zip_uint64_t>(n);
        stopped = !take(buffer.data(), static_cast<std::size_t>(n));
    }
    // The end is read as well: libzip checks the part's CRC there, and a part holds no more than it says.
    if (error.empty() && !stopped) {
        uint8_t extra = 0;
        const zip_int64_t n = FZ.Fread(f, &extra, 1);
        if (n < 0) error = name + ": " + FZ.FileStrerror(f);
        if (n > 0) error = name + ": holds more than its declared " + std::to_string(st.size) + " bytes";
    }
    FZ.Fclose(f);
    return error;
}

std::string TZipReader::ReadText(const char* name, uint64_t limit, const std::string& missing,
                                 std::string& text) const {
    const int64_t index = Locate(name);
    if (index < 0) return missing;
    return Read(index, name, limit, [&](const uint8_t* p, std::size_t n) {
        text.append(reinterpret_cast<const char*>(p), n);
        return true;
    });
}
