// TPpdevCalls: the real system calls, and a bounded wait that interrupts a sleeping call with a signal.
#include "TPpdevCalls.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

namespace {
void Wake(int) {}

// The signal that ends a wait: its handler does nothing, and without SA_RESTART the call returns EINTR.
int WakeSignal() {
    static const int sig = [] {
        const int s = SIGRTMIN;
        struct sigaction sa = {};
        sa.sa_handler = Wake;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = 0;
        sigaction(s, &sa, nullptr);
        return s;
    }();
    return sig;
}
} // namespace

int TPpdevCalls::Open(const std::string& path, int flags) {
    return ::open(path.c_str(), flags);
}

int TPpdevCalls::Close(int fd) {
    return ::close(fd);
}

int TPpdevCalls::Ioctl(int fd, unsigned long request, void* arg) {
    return ::ioctl(fd, request, arg);
}

ssize_t TPpdevCalls::Read(int fd, void* buffer, size_t size) {
    return ::read(fd, buffer, size);
}

ssize_t TPpdevCalls::Write(int fd, const void* buffer, size_t size) {
    return ::write(fd, buffer, size);
}

int TPpdevCalls::Bounded(int ms, const std::function<int()>& call) {
    const int sig = WakeSignal();
    const pthread_t caller = pthread_self();
    std::mutex m;
    std::condition_variable cv;
    bool done = false, expired = false;
    std::thread watch([&] {
        std::unique_lock lock(m);
        if (cv.wait_for(lock, std::chrono::milliseconds(ms), [&] { return done; })) return;
        expired = true;
        // Repeated, in case the first signal came just before the call began to sleep.
        while (!done) {
            pthread_kill(caller, sig);
            cv.wait_for(lock, std::chrono::milliseconds(20), [&] { return done; });
        }
    });
    // One call only: a call cut short by another signal is the caller's to repeat, on terms it knows.
    const int r = call();
    int e = errno;
    {
        std::lock_guard lock(m);
        done = true;
    }
    cv.notify_all();
    watch.join();
    if (r < 0 && e == EINTR && expired) e = ETIMEDOUT;
    errno = e;
    return r;
}
