// TAtomicFile: temporary file, buffered writes, rename over the target.
#include "TAtomicFile.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool MakeDirs(const std::string& dir) {
    if (dir.empty()) return true;
    struct stat st {};
    if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    const auto slash = dir.rfind('/');
    if (slash != std::string::npos && slash > 0 && !MakeDirs(dir.substr(0, slash))) return false;
    return mkdir(dir.c_str(), 0755) == 0 || errno == EEXIST;
}
} // namespace

TAtomicFile::~TAtomicFile() {
    Discard();
}

bool TAtomicFile::Open(const std::string& path, bool createDirs) {
    Discard();
    FTarget = path;
    FFailed = false;
    const auto slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash);
    if (createDirs && !MakeDirs(dir)) return false;
    std::string pattern = path + ".XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) return false;
    // Keep the permissions an ordinary new file would get (mkstemp makes it 0600).
    const mode_t mask = umask(0);
    umask(mask);
    struct stat st {};
    fchmod(fd, stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : (0666 & ~mask));
    FFile = fdopen(fd, "wb");
    if (!FFile) {
        close(fd);
        unlink(pattern.c_str());
        return false;
    }
    FTemp = pattern;
    return true;
}

bool TAtomicFile::Write(const void* data, std::size_t size) {
    if (!FFile || FFailed) return false;
    if (size && std::fwrite(data, 1, size, FFile) != size) FFailed = true;
    return !FFailed;
}

bool TAtomicFile::Commit(bool sync) {
    if (!FFile) return false;
    bool ok = !FFailed && std::fflush(FFile) == 0 && (!sync || fsync(fileno(FFile)) == 0);
    ok = (std::fclose(FFile) == 0) && ok;
    FFile = nullptr;
    if (ok) ok = std::rename(FTemp.c_str(), FTarget.c_str()) == 0;
    if (!ok) unlink(FTemp.c_str());
    FTemp.clear();
    return ok;
}

void TAtomicFile::Discard() {
    if (FFile) {
        std::fclose(FFile);
        FFile = nullptr;
    }
    if (!FTemp.empty()) {
        unlink(FTemp.c_str());
        FTemp.clear();
    }
}

bool WriteFileAtomically(const std::string& path, const void* data, std::size_t size, bool createDirs,
                         bool sync) {
    TAtomicFile f;
    return f.Open(path, createDirs) && f.Write(data, size) && f.Commit(sync);
}
