// TFakePpdevCalls: a fake of the ppdev system calls, answering as the kernel does for one parallel port.
#pragma once

#include "device/TPpdevCalls.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <map>
#include <string>
#include <sys/ioctl.h>
#include <sys/time.h>
#include <vector>

// The kernel's ways, as far as the back end meets them:
// - A file registers its device at its first PPCLAIM; PPEXCL before that makes the registration
//   exclusive, which fails (ENXIO) while any other device is registered on the port.
// - PPCLAIM sleeps while another program holds the port; only a signal ends the sleep (EINTR), and the
//   interrupted wait stays queued on that file.
// - Every call but PPCLAIM, PPEXCL and PPSETMODE needs the port claimed, else EINVAL.
// - PPDATADIR turns the data lines: PPRDATA gives the peripheral's byte only while they are inputs;
//   forward, it reads back the host's own latch.
// - An EPP read that moves no byte is retried for as long as the file blocks; a non-blocking file gets
//   EAGAIN. An EPP write that moves no byte returns 0.
// - Closing a file that released the port in a mode other than compatibility claims the port again to
//   negotiate (and can sleep there); closing a claimed file releases it ("user-space forgot").
// Where the kernel would sleep for ever the fake records Hung and returns as a signal would.
class TFakePpdevCalls : public TPpdevCalls {
public:
    int Open(const std::string& path, int flags) override {
        Opened.push_back(path);
        Flags = flags;
        ++OpenFds;
        const int fd = FNextFd++;
        FFiles[fd] = TFile{};
        return fd;
    }
    int Close(int fd) override {
        --OpenFds;
        TFile& f = FFiles[fd];
        if (f.Registered && !f.Claimed && f.Mode != IEEE1284_MODE_COMPAT) {
            ReclaimedOnClose = true;
            if (HeldElsewhere) Hung = true;
        }
        if (f.Claimed) ReleasedOnClose = true;
        if (f.Claimed) Claimed = false;
        FFiles.erase(fd);
        return 0;
    }
    int Ioctl(int fd, unsigned long request, void* arg) override {
        TFile& f = FFiles[fd];
        if (request == FailRequest) {
            errno = FailErrno;
            return -1;
        }
        switch (request) {
        case PPEXCL:
            if (f.Registered) return f.Exclusive ? 0 : Error(EINVAL);
            f.Exclusive = true;
            return 0;
        case PPCLAIM:
            if (f.Claimed) return Error(EINVAL);
            if (f.Waiting) ClaimedTwiceOnFile = true;
            if (!f.Registered) {
                if (f.Exclusive && HeldElsewhere) return Error(ENXIO);
                f.Registered = true;
            }
            if (InterruptClaims > 0) {
                --InterruptClaims;
                f.Waiting = true;
                return Error(EINTR);
            }
            if (HeldElsewhere) {
                f.Waiting = true;
                return Sleep();
            }
            f.Claimed = Claimed = true;
            PortMode = f.Mode;
            return 0;
        case PPSETMODE:
            f.Mode = *static_cast<int*>(arg);
            if (f.Claimed) PortMode = f.Mode;
            return 0;
        default:
            break;
        }
        if (!f.Claimed) return Error(EINVAL);
        switch (request) {
        case PPRELEASE:
            f.Mode = PortMode;
            f.Claimed = Claimed = false;
            return 0;
        case PPSETTIME:
            TimeoutUs = static_cast<timeval*>(arg)->tv_usec + static_cast<timeval*>(arg)->tv_sec * 1000000L;
            return 0;
        case PPDATADIR:
            Reverse = *static_cast<int*>(arg) != 0;
            return 0;
        case PPWDATA:
            Data = *static_cast<unsigned char*>(arg);
            return 0;
        case PPRDATA:
            *static_cast<unsigned char*>(arg) = Reverse ? Value : Data;
            return 0;
        case PPWCONTROL:
            Control = *static_cast<unsigned char*>(arg);
            return 0;
        case PPRCONTROL:
            *static_cast<unsigned char*>(arg) = static_cast<unsigned char>(Control | (Reverse ? 0x20 : 0));
            return 0;
        case PPRSTATUS:
            *static_cast<unsigned char*>(arg) = 0x78;
            return 0;
        default:
            return Error(EINVAL);
        }
    }
    ssize_t Read(int fd, void* buffer, size_t) override {
        if (!FFiles[fd].Claimed) return Error(EINVAL);
        if (!DeviceAnswers) {
            if (!(Flags & O_NONBLOCK)) Hung = true;
            return Error((Flags & O_NONBLOCK) ? EAGAIN : EINTR);
        }
        *static_cast<unsigned char*>(buffer) = Value;
        return 1;
    }
    ssize_t Write(int fd, const void*, size_t) override {
        if (!FFiles[fd].Claimed) return Error(EINVAL);
        return DeviceAnswers ? 1 : 0;
    }
    int Bounded(int ms, const std::function<int()>& call) override {
        Bound = ms;
        FExpired = false;
        const int r = call();
        const int e = errno;
        Bound = 0;
        errno = (r < 0 && e == EINTR && FExpired) ? ETIMEDOUT : e;
        return r;
    }

    // The port, the peripheral and another program.
    bool HeldElsewhere = false; // another program has claimed the port
    bool DeviceAnswers = true;
    unsigned char Value = 0x17;    // what the peripheral drives
    int InterruptClaims = 0;       // so many claims are cut short by a stray signal
    unsigned long FailRequest = 0; // this ioctl fails with FailErrno
    int FailErrno = EIO;
    // What the back end did.
    std::vector<std::string> Opened;
    int Flags = 0, OpenFds = 0;
    int PortMode = IEEE1284_MODE_COMPAT;
    long TimeoutUs = -1;
    bool Claimed = false, Reverse = false;
    unsigned char Data = 0, Control = 0;
    int WaitedMs = 0;                // time spent in a bounded sleep
    bool Hung = false;               // the real kernel would never have returned
    bool ClaimedTwiceOnFile = false; // a claim asked again on a file with a wait still queued
    bool ReclaimedOnClose = false, ReleasedOnClose = false;

private:
    struct TFile {
        bool Exclusive = false, Registered = false, Claimed = false, Waiting = false;
        int Mode = IEEE1284_MODE_COMPAT;
    };
    static int Error(int e) {
        errno = e;
        return -1;
    }
    int Sleep() {
        if (Bound > 0) {
            WaitedMs += Bound;
            FExpired = true;
        } else {
            Hung = true;
        }
        return Error(EINTR);
    }
    int Bound = 0;
    bool FExpired = false;
    int FNextFd = 7;
    std::map<int, TFile> FFiles;
};
