// TFakePpdevCalls: a fake of the ppdev system calls, answering as the kernel does for one parallel port.
#pragma once

#include "device/TPpdevCalls.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/time.h>
#include <vector>

// The kernel's ways, as far as the back end meets them:
// - PPCLAIM sleeps while another program holds the port; only a signal ends the sleep (EINTR).
// - An EPP read or write that moves no byte is retried for as long as the file blocks, until a
//   signal comes; a non-blocking file gets EAGAIN at once.
// Where the kernel would sleep for ever the fake records Hung and returns as a signal would.
class TFakePpdevCalls : public TPpdevCalls {
public:
    static constexpr int Fd = 7;

    int Open(const std::string& path, int flags) override {
        Opened.push_back(path);
        Flags = flags;
        ++OpenFds;
        return Fd;
    }
    int Close(int) override {
        --OpenFds;
        Claimed = false;
        return 0;
    }
    int Ioctl(int, unsigned long request, void* arg) override {
        switch (request) {
        case PPCLAIM:
            if (HeldElsewhere) return Sleep();
            Claimed = true;
            return 0;
        case PPRELEASE:
            Claimed = false;
            return 0;
        case PPSETTIME:
            TimeoutUs = static_cast<timeval*>(arg)->tv_usec + static_cast<timeval*>(arg)->tv_sec * 1000000L;
            return 0;
        case PPSETMODE:
            Mode = *static_cast<int*>(arg);
            return 0;
        case PPRSTATUS:
        case PPRDATA:
        case PPRCONTROL:
            *static_cast<unsigned char*>(arg) = 0x78;
            return 0;
        default:
            return 0;
        }
    }
    ssize_t Read(int, void* buffer, size_t) override {
        if (!DeviceAnswers) return Unanswered();
        *static_cast<unsigned char*>(buffer) = Value;
        return 1;
    }
    ssize_t Write(int, const void*, size_t) override {
        if (!DeviceAnswers) return Unanswered();
        return 1;
    }
    int Bounded(int ms, const std::function<int()>& call) override {
        Bound = ms;
        const int r = call();
        const int e = errno;
        Bound = 0;
        errno = (r < 0 && e == EINTR) ? ETIMEDOUT : e;
        return r;
    }

    // The port, the peripheral and another program.
    bool HeldElsewhere = false;
    bool DeviceAnswers = true;
    unsigned char Value = 0x17;
    // What the back end did.
    std::vector<std::string> Opened;
    int Flags = 0, OpenFds = 0, Mode = -1;
    long TimeoutUs = -1;
    bool Claimed = false;
    int WaitedMs = 0;  // time spent in a bounded sleep
    bool Hung = false; // the real kernel would never have returned

private:
    int Sleep() {
        if (Bound > 0)
            WaitedMs += Bound;
        else
            Hung = true;
        errno = EINTR;
        return -1;
    }
    ssize_t Unanswered() {
        if (!(Flags & O_NONBLOCK)) Hung = true;
        errno = (Flags & O_NONBLOCK) ? EAGAIN : EINTR;
        return -1;
    }
    int Bound = 0;
};
