// TChildRun: fork, a pipe back to the test, and waitpid.
#include "TChildRun.h"

#include <csignal>
#include <cstdio>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// write may take fewer bytes than asked, so the loop resumes after those taken; a result of zero
// or less drops the rest.
void WriteAll(int fd, const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = write(fd, p, left);
        if (n <= 0) return;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}
} // namespace

// If pipe fails, both fields stay -1 and the other methods skip their system calls.
TChildRun::TChildRun(const TBody& body) {
    int fds[2];
    if (pipe(fds) != 0) return;
    FPid = fork();
    if (FPid == 0) {
        close(fds[0]);
        const int code = body([&](const std::string& text) { WriteAll(fds[1], text); });
        // _exit skips the exit handlers and stdio buffers inherited from the test process, which
        // would otherwise run or flush twice.
        _exit(code);
    }
    // The parent must drop its write end, or the read loop in Wait would never see end of file.
    close(fds[1]);
    FRead = fds[0];
}

TChildRun::~TChildRun() {
    if (FPid > 0) {
        kill(FPid, SIGKILL);
        waitpid(FPid, nullptr, 0);
    }
    if (FRead >= 0) close(FRead);
}

// Blocks in a single read until the child writes or ends; text taken here is missing from Wait's
// result.
std::string TChildRun::Started() {
    char buf[4096];
    const ssize_t n = FRead >= 0 ? read(FRead, buf, sizeof buf) : -1;
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

void TChildRun::Kill(int signal) {
    if (FPid > 0) kill(FPid, signal);
}

TChildResult TChildRun::Wait() {
    TChildResult r;
    char buf[4096];
    ssize_t n = 0;
    // Drained before waitpid, since a child blocked on a full pipe could not exit.
    while (FRead >= 0 && (n = read(FRead, buf, sizeof buf)) > 0)
        r.Text.append(buf, static_cast<std::size_t>(n));
    int status = 0;
    if (FPid > 0 && waitpid(FPid, &status, 0) == FPid) {
        r.Exited = WIFEXITED(status);
        r.Code = r.Exited ? WEXITSTATUS(status) : -1;
        r.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    // The pid is reaped and may be reused, so Kill and the destructor must not signal it.
    FPid = -1;
    return r;
}

TChildResult TChildRun::Run(const TBody& body, bool unprivileged) {
    TChildRun child([&](const std::function<void(const std::string&)>& say) {
        // Groups and gid go first because after setuid the process may no longer change them.
        if (unprivileged && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            return 125;
        return body(say);
    });
    return child.Wait();
}

std::string TChildRun::ShellOutput(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        std::size_t n = 0;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        pclose(p);
    }
    return out;
}
