// TLibFtdi: the D2XX-style calls on libftdi1, for FT2232 bridges (vendor 0x0403, product 0x6010).
#pragma once

#include "TFtdiApi.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct ftdi_context;
struct TFtdiCalls;

class TLibFtdi : public TFtdiApi {
public:
    static constexpr int VendorId = 0x0403, ProductId = 0x6010;

    // On libftdi1, loaded at the first call that needs it.
    TLibFtdi();
    // On these calls (not owned; nullptr: as without the library).
    explicit TLibFtdi(const TFtdiCalls* calls);
    ~TLibFtdi() override;
    TLibFtdi(const TLibFtdi&) = delete;
    TLibFtdi& operator=(const TLibFtdi&) = delete;

    // Each chip is listed twice, as D2XX does: its product string followed by " A" and by " B".
    int DeviceCount(uint32_t& count) override;
    int DescriptionByIndex(uint32_t index, std::string& desc) override;
    int OpenByDescription(const std::string& desc) override;
    int SetLatencyTimer(uint8_t ms) override;
    int SetBitMode(uint8_t mask, uint8_t mode) override;
    int SetTimeouts(uint32_t readMs, uint32_t writeMs) override;
    int GetQueueStatus(uint32_t& bytes) override;
    int Write(const uint8_t* data, uint32_t size, uint32_t& written) override;
    int Read(uint8_t* data, uint32_t size, uint32_t& got) override;
    int Close() override;
    // Names a bridge that is attached but may not be opened (no udev rule, not in plugdev).
    [[nodiscard]] std::string Unavailable() const override;

    // D2XX status of a libftdi result (0 for results >= 0).
    static int MapError(int result);
    // D2XX status of a transfer's result, which libftdi passes on from libusb (0 for results >= 0).
    static int MapUsbError(int result);

private:
    [[nodiscard]] const TFtdiCalls* Ftdi() const;
    int Scan();   // refreshes the description list
    int Gather(); // moves whatever the chip has sent into the own buffer, without waiting

    ftdi_context* FList = nullptr; // context used for listing
    ftdi_context* FCtx = nullptr;  // context of the open channel
    std::vector<std::string> FDescriptions;
    std::vector<uint8_t> FRx; // bytes received but not yet read
    uint32_t FReadTimeoutMs = 1000;
    int FRefused = 0; // chips of the last listing that the system would not let us open
    mutable bool FLoad = false;
    mutable const TFtdiCalls* FCallTable = nullptr;
};
