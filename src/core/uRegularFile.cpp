// Opening and reading regular files: open without waiting, then check the type of what was opened.
#include "uRegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::FILE* OpenRegularFile(const std::string& path, int64_t& size, TReadResult* result) {
    const auto fail = [result](TReadResult r, int error) -> std::FILE* {
        if (result) *result = r;
        errno = error;
        return nullptr;
    };
    // O_NONBLOCK keeps the open of a FIFO without a writer from waiting; a regular file ignores it.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return fail(errno == ENOENT || errno == ENOTDIR ? TReadResult::Missing : TReadResult::Failed, errno);
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        const int error = errno;
        close(fd);
        return fail(TReadResult::Failed, error);
    }
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        return fail(TReadResult::NotRegular, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* f = fdopen(fd, "rb");
    if (!f) {
        const int error = errno;
        close(fd);
        return fail(TReadResult::Failed, error);
    }
    size = static_cast<int64_t>(st.st_size);
    if (result) *result = TReadResult::Ok;
    return f;
}

TReadResult ReadRegularFile(const std::string& path, std::string& data) {
    int64_t size = 0;
    TReadResult result = TReadResult::Ok;
    std::FILE* f = OpenRegularFile(path, size, &result);
    if (!f) return result;
    // The size is a hint: the file may grow or shrink while it is read.
    std::string out;
    out.reserve(static_cast<std::size_t>(size));
    char buf[65536];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return TReadResult::Failed;
    data = std::move(out);
    return TReadResult::Ok;
}
