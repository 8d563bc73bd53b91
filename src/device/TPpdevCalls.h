// TPpdevCalls: the system calls the ppdev back end makes, one seam so a fake kernel can stand in for them.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <sys/types.h>

class TPpdevCalls {
public:
    virtual ~TPpdevCalls() = default;
    // Each returns what the system call returns, with errno set on failure.
    virtual int Open(const std::string& path, int flags);
    virtual int Close(int fd);
    virtual int Ioctl(int fd, unsigned long request, void* arg);
    virtual ssize_t Read(int fd, void* buffer, size_t size);
    virtual ssize_t Write(int fd, const void* buffer, size_t size);
    // Runs call once, interrupting a system call in it that still sleeps after ms; then the result is -1
    // with errno ETIMEDOUT. An earlier signal gives EINTR as usual.
    virtual int Bounded(int ms, const std::function<int()>& call);
};
