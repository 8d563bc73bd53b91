// TAtomicFile: link-following, in-place writes of special files, temporary file and rename, interrupt
// clean-up.
#include "TAtomicFile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Temporary files an interrupt removes. Fixed slots, so the handler touches no allocator and no lock;
// there are never more than a few saves open at once.
constexpr int PendingSlots = 8;
struct TPendingSlot {
    volatile sig_atomic_t Used = 0;
    char Path[PATH_MAX] = {};
};
TPendingSlot Pending[PendingSlots];

extern "C" void RemovePendingAndStop(int sig) {
    for (auto& slot : Pending)
        if (slot.Used) unlink(slot.Path);
    // SA_RESETHAND has restored the default action; it runs as soon as the handler returns.
    raise(sig);
}

// Checked at every save: the program may have changed the actions since the last one.
void InstallSignalHandlers() {
    // A write over the file-size limit then fails with EFBIG, which the save reports.
    struct sigaction old {};
    if (sigaction(SIGXFSZ, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) std::signal(SIGXFSZ, SIG_IGN);
    for (const int sig : {SIGINT, SIGTERM}) {
        // A signal that is ignored (a background job) or handled by the program stays so.
        if (sigaction(sig, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL)
            continue;
        struct sigaction sa {};
        sa.sa_handler = RemovePendingAndStop;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESETHAND;
        sigaction(sig, &sa, nullptr);
    }
}

// Holds SIGINT and SIGTERM back while a temporary file and its registry entry change together.
class TInterruptHold {
public:
    TInterruptHold() {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGINT);
        sigaddset(&set, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &set, &FOld);
    }
    ~TInterruptHold() {
        const int saved = errno;
        pthread_sigmask(SIG_SETMASK, &FOld, nullptr);
        errno = saved;
    }
    TInterruptHold(const TInterruptHold&) = delete;
    TInterruptHold& operator=(const TInterruptHold&) = delete;

private:
    sigset_t FOld;
};

int Register(const std::string& path) {
    if (path.size() >= PATH_MAX) return -1;
    for (int i = 0; i < PendingSlots; ++i) {
        if (Pending[i].Used) continue;
        std::memcpy(Pending[i].Path, path.c_str(), path.size() + 1);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        Pending[i].Used = 1;
        return i;
    }
    return -1;
}

void Unregister(int slot) {
    if (slot >= 0) Pending[slot].Used = 0;
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Links in /proc name an open descriptor (/dev/stdout, /dev/fd/N); their text is no path to replace.
bool IsDescriptorLink(const std::string& link) {
    char* folder = realpath(FolderOf(link).c_str(), nullptr);
    const bool proc = folder && std::strncmp(folder, "/proc/", 6) == 0;
    std::free(folder);
    return proc;
}

// Follows the symbolic links at path to the file they name (which need not exist). False with errno
// set on a loop or an unreadable link; descriptor is set for a link to an open descriptor.
bool FollowLinks(const std::string& path, std::string& target, bool& descriptor) {
    std::string p = path;
    descriptor = false;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            target = p; // a missing file (also the end of a dangling link) is created here
            return true;
        }
        if (IsDescriptorLink(p)) {
            descriptor = true;
            target = path;
            return true;
        }
        char buf[PATH_MAX];
        const ssize_t n = readlink(p.c_str(), buf, sizeof buf);
        if (n < 0) return false;
        if (n == static_cast<ssize_t>(sizeof buf)) {
            errno = ENAMETOOLONG;
            return false;
        }
        const std::string next(buf, static_cast<std::size_t>(n));
        p = n > 0 && next.front() == '/' ? next : FolderOf(p) + "/" + next;
    }
    errno = ELOOP;
    return false;
}

// A short name in the target's folder: the target's own name may already be at the length limit.
int CreateTemporary(const std::string& folder, mode_t mode, std::string& name) {
    static unsigned counter = 0;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    unsigned seed = static_cast<unsigned>(getpid()) * 2654435761u ^ static_cast<unsigned>(now.tv_nsec);
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned v = seed + 40503u * ++counter;
        char suffix[7];
        for (char& c : suffix) {
            c = digits[v % 36];
            v = v / 36 + 0x9E3779B9u * static_cast<unsigned>(attempt + 1);
        }
        name = (folder == "/" ? std::string() : folder) + "/.qubrix-" + std::string(suffix, sizeof suffix);
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

} // namespace

TAtomicFile::~TAtomicFile() {
    Discard();
}

bool TAtomicFile::Fail(int error) {
    if (FError == 0) FError = error ? error : EIO;
    errno = FError;
    return false;
}

bool TAtomicFile::Open(const std::string& path) {
    Discard();
    FError = 0;
    InstallSignalHandlers();
    if (path.empty()) return Fail(ENOENT);
    bool descriptor = false;
    if (!FollowLinks(path, FTarget, descriptor)) return Fail(errno);

    struct stat st {};
    const bool exists = stat(FTarget.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) return Fail(errno);
    if (exists && S_ISDIR(st.st_mode)) return Fail(EISDIR);
    if (descriptor || (exists && !S_ISREG(st.st_mode))) {
        // A FIFO or device is written as a plain write would; replacing it would destroy it.
        FFd = open(FTarget.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
        return FFd >= 0 || Fail(errno);
    }
    // The rename would replace a file the user may not write, as it needs only the folder's permission.
    if (exists && faccessat(AT_FDCWD, FTarget.c_str(), W_OK, AT_EACCESS) != 0) return Fail(errno);

    TInterruptHold hold;
    // A new file gets the mode a plain write gives (0666 less the umask); a replaced one keeps its mode.
    FFd = CreateTemporary(FolderOf(FTarget), exists ? 0600 : 0666, FTemp);
    if (FFd < 0) {
        FTemp.clear();
        return Fail(errno);
    }
    FSlot = Register(FTemp);
    if (exists) {
        // The owner can be kept only with the privilege to give files away; the bits always.
        if (st.st_uid != geteuid() || st.st_gid != getegid()) (void)!fchown(FFd, st.st_uid, st.st_gid);
        if (fchmod(FFd, st.st_mode & 07777) != 0) {
            const int e = errno;
            Discard();
            return Fail(e);
        }
    }
    return true;
}

bool TAtomicFile::Write(const void* data, std::size_t size) {
    if (FFd < 0) return Fail(EBADF);
    if (FError) return Fail(FError);
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(FFd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Fail(errno);
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool TAtomicFile::Commit(bool sync) {
    if (FFd < 0) return Fail(EBADF);
    if (FError) {
        const int e = FError;
        Discard();
        return Fail(e);
    }
    const bool inPlace = FTemp.empty();
    // A FIFO or device cannot be synced; what was written has been handed over.
    if (!inPlace && sync && fsync(FFd) != 0) {
        const int e = errno;
        Discard();
        return Fail(e);
    }
    const int fd = FFd;
    FFd = -1;
    if (close(fd) != 0 && errno != EINTR) {
        const int e = errno;
        Discard();
        return Fail(e);
    }
    if (inPlace) return true;
    TInterruptHold hold;
    if (std::rename(FTemp.c_str(), FTarget.c_str()) != 0) {
        const int e = errno;
        Discard();
        return Fail(e);
    }
    Unregister(FSlot);
    FSlot = -1;
    FTemp.clear();
    return true;
}

void TAtomicFile::Discard() {
    const int saved = errno;
    if (FFd >= 0) {
        close(FFd);
        FFd = -1;
    }
    if (!FTemp.empty()) {
        TInterruptHold hold;
        unlink(FTemp.c_str());
        Unregister(FSlot);
        FSlot = -1;
        FTemp.clear();
    }
    errno = saved;
}

bool WriteFileAtomically(const std::string& path, const void* data, std::size_t size, bool sync) {
    TAtomicFile f;
    return f.Open(path) && f.Write(data, size) && f.Commit(sync);
}
