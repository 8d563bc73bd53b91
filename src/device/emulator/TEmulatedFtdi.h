// TEmulatedFtdi: an FT2232 whose channel A runs MCU host bus emulation in front of the emulated analyzer.
#pragma once

#include "TDeviceModel.h"
#include "device/McuHostBus.h"
#include "device/TFtdiApi.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The commands of McuHostBus.h. Reads answer at Mcu::ReadPage and writes go to Mcu::WritePage; a read at
// another page answers Mcu::FloatingBus and a write there is lost, so a short command after the wrong
// long one misbehaves. Read answers stay in the chip until Mcu::SendImmediate (the latency timer is not
// modelled); an unknown command byte is answered at once with Mcu::BadCommand and the byte. Commands are
// only decoded in Mcu::BitModeMcu.
class TEmulatedFtdi : public TFtdiApi {
public:
    enum TCall {
        CallCount,
        CallDescription,
        CallOpen,
        CallLatency,
        CallBitMode,
        CallTimeouts,
        CallQueue,
        CallWrite,
        CallRead,
        CallClose,
        CallKinds
    };

    explicit TEmulatedFtdi(TDeviceModel& model);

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

    // Attached interfaces (channel A first); the emulated analyzer sits behind the first one.
    std::vector<std::string> Descriptions{"Qubrix USB Interface A", "Qubrix USB Interface B"};

    // Faults. The k-th Read from now on (1 = the next) returns one byte fewer than asked; 0 = never.
    void ShortRead(int64_t k) { FShortAt = k ? FReads + k : 0; }
    // The k-th Read from now on (1 = the next) times out one byte early: that byte comes after it, in front
    // of the next read's answers; 0 = never.
    void LateByte(int64_t k) { FLateAt = k ? FReads + k : 0; }
    // The n-th call of that kind from now on returns status; n = 0 clears it.
    void FailCall(TCall call, int status, int64_t n = 1);
    // Unplugged: the device list is empty and every call on the handle gives a general I/O error.
    bool Unplugged = false;
    // Attached, but the system refuses to open it: its description cannot be read, and Unavailable says why.
    bool PermissionRefused = false;
    static constexpr const char* RefusedText =
        "A USB bridge 0403:6010 is attached, but permission to open it "
        "was refused.";
    [[nodiscard]] std::string Unavailable() const override { return PermissionRefused ? RefusedText : ""; }
    // The synchronisation answer of Mcu::SyncSecond lacks its Mcu::BadCommand.
    bool BadSyncAnswer = false;

    [[nodiscard]] bool IsOpen() const { return FOpen; }
    [[nodiscard]] uint8_t BitMode() const { return FMode; }
    [[nodiscard]] uint8_t Latency() const { return FLatency; }
    [[nodiscard]] uint32_t ReadTimeout() const { return FReadTimeout; }
    [[nodiscard]] int64_t Writes() const { return FWrites; }
    [[nodiscard]] int64_t Reads() const { return FReads; }
    // Every byte sent, while LogBytes is set.
    bool LogBytes = false;
    std::vector<uint8_t> Sent;

private:
    int Fault(TCall call);
    void Feed(uint8_t b);
    // count reads of reg at the kept page, their answers held.
    void Answer(uint8_t reg, std::size_t count);
    // The held answers become readable.
    void Show() { FShown = FAnswers.size(); }

    TDeviceModel& FModel;
    bool FOpen = false;
    uint8_t FMode = 0, FLatency = 0;
    uint32_t FReadTimeout = 0;
    int64_t FWrites = 0, FReads = 0, FShortAt = 0, FLateAt = 0;
    int64_t FCalls[CallKinds] = {};
    int64_t FFailAt[CallKinds] = {};
    int FFailStatus[CallKinds] = {};
    // The bytes of the command being parsed: at most a long write's, kept in place since every byte of
    // a read-back passes here.
    struct TCommandBytes {
        uint8_t Bytes[Mcu::WriteLongSize] = {};
        std::size_t Count = 0;
        void push_back(uint8_t b) { Bytes[Count++] = b; }
        [[nodiscard]] uint8_t front() const { return Bytes[0]; }
        [[nodiscard]] std::size_t size() const { return Count; }
        void clear() { Count = 0; }
        uint8_t operator[](std::size_t i) const { return Bytes[i]; }
    };
    TCommandBytes FCommand;
    uint8_t FHigh = 0; // the bus address's high byte, kept by the short commands
    // Answers in their order: from FHead to FShown readable by Read, after it waiting for
    // Mcu::SendImmediate. One buffer that keeps its room, since a read-back's bytes all pass here.
    std::vector<uint8_t> FAnswers;
    std::size_t FHead = 0, FShown = 0;
};
