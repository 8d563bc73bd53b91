// TLibFtdi: listing, opening by description, bit mode, time-outs and buffered reads on libftdi1.
#include "TLibFtdi.h"

#include "TFtdiCalls.h"

#include "core/uSharedLibrary.h"
#include <chrono>

#include <cstring>
#include <ftdi.h>
#include <libusb.h>
#include <thread>

namespace {
// libftdi1 (and with it libusb and libudev) is opened at the first use of a USB bridge, so that a program
// that never talks to one does not load them at every start. The calls, or nullptr when the library is
// not installed.
const TFtdiCalls* LoadedCalls() {
    static const TFtdiCalls* const calls = []() -> const TFtdiCalls* {
        void* lib = OpenSharedLibrary({"libftdi1.so.2"});
        if (!lib) return nullptr;
        static TFtdiCalls c;
        bool all = true;
#define QUBRIX_FTDI_LOAD(member, function) all = LoadFunction(lib, #function, c.member) && all;
        QUBRIX_FTDI_CALLS(QUBRIX_FTDI_LOAD)
#undef QUBRIX_FTDI_LOAD
        return all ? &c : nullptr;
    }();
    return calls;
}

// A new context, or nullptr when there is no library or no memory.
ftdi_context* NewContext(const TFtdiCalls* c) {
    return c ? c->New() : nullptr;
}

// Calls the device with each device of the listing, stops when f returns true.
template <class F> int ForEachChip(const TFtdiCalls& c, ftdi_context* ctx, F f) {
    ftdi_device_list* list = nullptr;
    const int n = c.FindAll(ctx, &list, TLibFtdi::VendorId, TLibFtdi::ProductId);
    if (n < 0) return n;
    for (ftdi_device_list* d = list; d; d = d->next)
        if (f(d->dev)) break;
    c.ListFree(&list);
    return 0;
}

// The product string needs the device opened; a refused open is the permission problem.
bool AccessRefused(const TFtdiCalls& c, libusb_device* dev) {
    libusb_device_handle* h = nullptr;
    const int r = c.UsbOpen(dev, &h);
    if (r == 0) c.UsbClose(h);
    return r == LIBUSB_ERROR_ACCESS;
}

std::string Product(const TFtdiCalls& c, ftdi_context* ctx, libusb_device* dev) {
    char product[128] = {};
    if (c.GetStrings(ctx, dev, nullptr, 0, product, sizeof product, nullptr, 0) < 0) return {};
    return product;
}
} // namespace

TLibFtdi::TLibFtdi() : FLoad(true) {}

TLibFtdi::TLibFtdi(const TFtdiCalls* calls) : FCallTable(calls) {}

const TFtdiCalls* TLibFtdi::Ftdi() const {
    if (FLoad) {
        FCallTable = LoadedCalls();
        FLoad = false;
    }
    return FCallTable;
}

TLibFtdi::~TLibFtdi() {
    if (FCtx) {
        Ftdi()->Close(FCtx);
        Ftdi()->Free(FCtx);
    }
    if (FList) Ftdi()->Free(FList);
}

int TLibFtdi::MapError(int result) {
    if (result >= 0) return FtStatus::Ok;
    switch (result) {
    case -3:   // no device found
    case -666: // device unavailable (unplugged)
        return FtStatus::DeviceNotFound;
    case -4: // unable to open
    case -5: // unable to claim
        return FtStatus::DeviceNotOpened;
    case -12: // out of memory
        return FtStatus::InsufficientResources;
    default:
        return FtStatus::IoError;
    }
}

int TLibFtdi::MapUsbError(int result) {
    if (result >= 0) return FtStatus::Ok;
    switch (result) {
    case -666:                   // the library's own: no device behind the context
    case LIBUSB_ERROR_NO_DEVICE: // unplugged
    case LIBUSB_ERROR_NOT_FOUND:
        return FtStatus::DeviceNotFound;
    case LIBUSB_ERROR_ACCESS:
    case LIBUSB_ERROR_BUSY:
        return FtStatus::DeviceNotOpened;
    case LIBUSB_ERROR_INVALID_PARAM:
        return FtStatus::InvalidParameter;
    case LIBUSB_ERROR_NO_MEM:
        return FtStatus::InsufficientResources;
    case LIBUSB_ERROR_NOT_SUPPORTED:
    case LIBUSB_ERROR_OTHER:
        return FtStatus::OtherError;
    default: // I/O, time-out, overflow, pipe, interrupted
        return FtStatus::IoError;
    }
}

int TLibFtdi::Scan() {
    if (!Ftdi()) return FtStatus::DeviceNotFound; // without the library no bridge can be reached
    if (!FList && !(FList = NewContext(Ftdi()))) return FtStatus::InsufficientResources;
    FDescriptions.clear();
    FRefused = 0;
    const int r = ForEachChip(*Ftdi(), FList, [this](libusb_device* dev) {
        const std::string p = Product(*Ftdi(), FList, dev);
        if (p.empty() && AccessRefused(*Ftdi(), dev)) ++FRefused;
        // A chip whose strings cannot be read keeps its places, so the indices stay in step.
        FDescriptions.push_back(p.empty() ? std::string() : p + " A");
        FDescriptions.push_back(p.empty() ? std::string() : p + " B");
        return false;
    });
    return MapError(r);
}

std::string TLibFtdi::Unavailable() const {
    if (FRefused == 0) return {};
    return "A USB bridge 0403:6010 is attached, but permission to open it was refused: install "
           "60-qubrix.rules (in packaging/) into /etc/udev/rules.d and join the plugdev group.";
}

int TLibFtdi::DeviceCount(uint32_t& count) {
    const int s = Scan();
    count = static_cast<uint32_t>(FDescriptions.size());
    return s;
}

int TLibFtdi::DescriptionByIndex(uint32_t index, std::string& desc) {
    if (index >= FDescriptions.size() || FDescriptions[index].empty()) return FtStatus::DeviceNotFound;
    desc = FDescriptions[index];
    return FtStatus::Ok;
}

int TLibFtdi::OpenByDescription(const std::string& desc) {
    Close();
    if (desc.size() < 3) return FtStatus::DeviceNotFound;
    const bool channelB = desc.compare(desc.size() - 2, 2, " B") == 0;
    if (!channelB && desc.compare(desc.size() - 2, 2, " A") != 0) return FtStatus::DeviceNotFound;
    const std::string product = desc.substr(0, desc.size() - 2);
    if (!Ftdi()) return FtStatus::DeviceNotFound;
    ftdi_context* ctx = NewContext(Ftdi());
    if (!ctx) return FtStatus::InsufficientResources;
    Ftdi()->SetInterface(ctx, channelB ? INTERFACE_B : INTERFACE_A);
    int result = -3;
    ForEachChip(*Ftdi(), ctx, [&](libusb_device* dev) {
        if (Product(*Ftdi(), ctx, dev) != product) return false;
        result = Ftdi()->OpenDev(ctx, dev);
        return true;
    });
    if (result < 0) {
        Ftdi()->Free(ctx);
        return MapError(result);
    }
    FCtx = ctx;
    FRx.clear();
    return FtStatus::Ok;
}

int TLibFtdi::SetLatencyTimer(uint8_t ms) {
    if (!FCtx) return FtStatus::InvalidHandle;
    return MapError(Ftdi()->SetLatencyTimer(FCtx, ms));
}

int TLibFtdi::SetBitMode(uint8_t mask, uint8_t mode) {
    if (!FCtx) return FtStatus::InvalidHandle;
    return MapError(Ftdi()->SetBitmode(FCtx, mask, mode));
}

int TLibFtdi::SetTimeouts(uint32_t readMs, uint32_t writeMs) {
    if (!FCtx) return FtStatus::InvalidHandle;
    FReadTimeoutMs = readMs;
    FCtx->usb_read_timeout = static_cast<int>(readMs);
    FCtx->usb_write_timeout = static_cast<int>(writeMs);
    return FtStatus::Ok;
}

int TLibFtdi::Gather() {
    uint8_t chunk[4096];
    for (;;) {
        // ftdi_read_data returns at once with what the chip has, 0 when it has nothing.
        const int n = Ftdi()->ReadData(FCtx, chunk, sizeof chunk);
        if (n == LIBUSB_ERROR_TIMEOUT) return FtStatus::Ok; // nothing came: the caller's wait decides
        if (n < 0) return MapUsbError(n);
        if (n == 0) return FtStatus::Ok;
        FRx.insert(FRx.end(), chunk, chunk + n);
        if (n < static_cast<int>(sizeof chunk)) return FtStatus::Ok;
    }
}

int TLibFtdi::GetQueueStatus(uint32_t& bytes) {
    bytes = 0;
    if (!FCtx) return FtStatus::InvalidHandle;
    const int s = Gather();
    bytes = static_cast<uint32_t>(FRx.size());
    return s;
}

int TLibFtdi::Write(const uint8_t* data, uint32_t size, uint32_t& written) {
    written = 0;
    if (!FCtx) return FtStatus::InvalidHandle;
    const int n = Ftdi()->WriteData(FCtx, data, static_cast<int>(size));
    if (n < 0) return MapUsbError(n);
    written = static_cast<uint32_t>(n);
    return FtStatus::Ok;
}

int TLibFtdi::Read(uint8_t* data, uint32_t size, uint32_t& got) {
    got = 0;
    if (!FCtx) return FtStatus::InvalidHandle;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(FReadTimeoutMs);
    while (FRx.size() < size) {
        if (const int s = Gather()) return s;
        if (FRx.size() >= size || Clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const uint32_t n = FRx.size() < size ? static_cast<uint32_t>(FRx.size()) : size;
    for (uint32_t i = 0; i < n; ++i)
        data[i] = FRx[i];
    FRx.erase(FRx.begin(), FRx.begin() + n);
    got = n;
    return FtStatus::Ok;
}

int TLibFtdi::Close() {
    if (!FCtx) return FtStatus::InvalidHandle;
    const int r = Ftdi()->Close(FCtx);
    Ftdi()->Free(FCtx);
    FCtx = nullptr;
    FRx.clear();
    return MapError(r);
}
