// TFtdiApi: the D2XX-style calls the USB transport makes, with D2XX status numbers (0 = success).
#pragma once

#include <cstdint>
#include <string>

namespace FtStatus {
constexpr int Ok = 0, InvalidHandle = 1, DeviceNotFound = 2, DeviceNotOpened = 3, IoError = 4,
              InsufficientResources = 5, InvalidParameter = 6, InvalidArgs = 16, OtherError = 17;
}

class TFtdiApi {
public:
    virtual ~TFtdiApi() = default;
    virtual int DeviceCount(uint32_t& count) = 0;                          // FT_ListDevices, number only
    virtual int DescriptionByIndex(uint32_t index, std::string& desc) = 0; // FT_ListDevices, by index
    virtual int OpenByDescription(const std::string& desc) = 0;            // FT_OpenEx
    virtual int SetLatencyTimer(uint8_t ms) = 0;
    virtual int SetBitMode(uint8_t mask, uint8_t mode) = 0;
    virtual int SetTimeouts(uint32_t readMs, uint32_t writeMs) = 0;
    virtual int GetQueueStatus(uint32_t& bytes) = 0;
    virtual int Write(const uint8_t* data, uint32_t size, uint32_t& written) = 0;
    // Returns fewer than size bytes when the read time-out passes.
    virtual int Read(uint8_t* data, uint32_t size, uint32_t& got) = 0;
    virtual int Close() = 0;
    // Why the last listing or open found no device it could use, in words for the user; "" when the
    // library knows of no reason beyond the status.
    [[nodiscard]] virtual std::string Unavailable() const { return {}; }
};
