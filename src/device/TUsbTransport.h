// TUsbTransport: the USB transport over an FT2232 in MCU host bus mode, logic of the "USB setup" dialog.
#pragma once

#include "TFtdiApi.h"
#include "TTransport.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class TUsbTransport : public TTransport {
public:
    static constexpr int BufferSize = 65536;
    static constexpr const char* DefaultDescription = "Qubrix USB Interface A";
    // A read whose answers did not all come within the read time-out.
    static constexpr const char* ShortReadText = "FT_Read - Read time-out ...";

    // Reads USB_AUTODETECT and USB_DESCRIPTION; the back end comes from SetApi.
    TUsbTransport();
    ~TUsbTransport() override; // writes both keys
    TUsbTransport(const TUsbTransport&) = delete;
    TUsbTransport& operator=(const TUsbTransport&) = delete;

    void SetApi(TFtdiApi* api) { FApi = api; } // not owned
    [[nodiscard]] TFtdiApi* Api() const { return FApi; }

    void Open() override;
    void Close() override;
    // One register access, sent at once; the byte read is also in RxBuffer[0]. A read without its answer
    // throws.
    uint8_t ReadRegister(uint8_t r) override;
    void WriteRegister(uint8_t r, uint8_t v) override;
    uint32_t ReadPortValues(uint8_t command) override;
    int32_t ReadBack(uint8_t sizeCode, bool saMode, uint32_t* buffer, const TProgress& progress) override;

    // Queues a read of r; with flush sends the queue and returns the bytes that arrived for all pending
    // reads. When fewer arrive the answer stream is synchronised again (throws when that fails).
    int32_t QueueRead(uint8_t r, bool flush);
    // times over, a read of each register of regs in turn, as QueueRead one by one; the last one takes
    // flush.
    int32_t QueueReads(std::span<const uint8_t> regs, int32_t times, bool flush);
    void QueueWrite(uint8_t r, uint8_t v, bool flush);

    bool OpenByDescription(const std::string& d);
    bool Synchronize();
    // Channel-A descriptions of the attached devices for the drop-down list; throws on a count failure.
    std::vector<std::string> ChannelADescriptions();

    // The message of a non-zero status; "" above 17.
    static std::string StatusText(int status);
    // Throws TDeviceError(name + text) for a non-zero status.
    static void Check(int status, const char* name);

    bool AutoDetect = true;
    std::string Description = DefaultDescription;
    bool DeviceOpen = false;
    uint8_t TxBuffer[BufferSize] = {};
    int32_t TxLength = 0;
    uint8_t RxBuffer[BufferSize] = {};
    int32_t PendingReads = 0;
    uint8_t LastAccess = 0;
    int32_t SyncTimeoutMs = 1000; // whole synchronisation wait

private:
    bool InitUsb();
    void Append(uint8_t b);
    void Send();
    // Sends the queue with Mcu::SendImmediate and reads the answers of the pending reads.
    int32_t FlushReads();

    TFtdiApi* FApi = nullptr;
};
