// TUsbTransport: command queueing and flushing, opening by description, initialisation, synchronisation
// and the bridge's batched read-back.
#include "TUsbTransport.h"

#include "McuHostBus.h"
#include "TDeviceError.h"
#include "core/uINIfile.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace {
// The USB bridge keys, read at creation and written back at destruction.
constexpr const char* Section = "HW";
constexpr const char* KeyAutoDetect = "USB_AUTODETECT";
constexpr const char* KeyDescription = "USB_DESCRIPTION";

const char* const StatusTexts[] = {
    "",
    " - Invalid Handle...",
    " - Device Not Found....",
    " - Device Not Opened...",
    " - General IO Error...",
    " - Insufficient Resources...",
    " - Invalid Parameter ...",
    " - Invalid baud rate ...",
    " Device not opened for erase  ...",
    " Device not opened for write ...",
    " - Failed to write ...",
    " - EEPROM read Failed ...",
    " - EEPROM write failed ...",
    " - EEPROM erase failed ...",
    " - EEPROM not present ...",
    " - EEPROM not programmed ...",
    " - invalid Arguments ...",
    " - other error  ...",
};
constexpr std::size_t DescriptionLimit = 49; // the description buffer holds 49 characters and a zero
constexpr int32_t SkipBatch = 4096;
constexpr int32_t ReadBatch = 1536;
// The reads of one word: its four bytes, then the status while the mark is looked for.
constexpr uint8_t WordReads[] = {Reg::Control, Reg::Control, Reg::Control, Reg::Control, Reg::Status};
} // namespace

TUsbTransport::TUsbTransport() {
    AutoDetect = Settings().ReadBool(Section, KeyAutoDetect, true);
    Description = Settings().ReadString(Section, KeyDescription, DefaultDescription);
}

TUsbTransport::~TUsbTransport() {
    Settings().WriteBool(Section, KeyAutoDetect, AutoDetect);
    Settings().WriteString(Section, KeyDescription, Description);
}

std::string TUsbTransport::StatusText(int status) {
    if (status < 0 || status > 17) return {};
    return StatusTexts[status];
}

void TUsbTransport::Check(int status, const char* name) {
    if (status == FtStatus::Ok) return;
    // Above the table the message stays empty.
    if (status < 0 || status > 17) throw TDeviceError("");
    throw TDeviceError(std::string(name) + StatusTexts[status]);
}

void TUsbTransport::Append(uint8_t b) {
    // The read-back's batches fit with room to spare; a caller that overfills is a fault, not a wrap.
    if (TxLength >= BufferSize) throw TDeviceError("FT_Write" + StatusText(FtStatus::InsufficientResources));
    TxBuffer[TxLength++] = b;
}

void TUsbTransport::Send() {
    uint32_t written = 0;
    const int status = FApi->Write(TxBuffer, static_cast<uint32_t>(TxLength), written);
    // What was not taken stays queued, in its order: the sent head goes, the tail moves to the front.
    if (written > static_cast<uint32_t>(TxLength)) written = static_cast<uint32_t>(TxLength);
    TxLength -= static_cast<int32_t>(written);
    if (written > 0 && TxLength > 0)
        std::memmove(TxBuffer, TxBuffer + written, static_cast<size_t>(TxLength));
    Check(status, "FT_Write");
}

int32_t TUsbTransport::QueueRead(uint8_t r, bool flush) {
    if (LastAccess == 1) {
        Append(Mcu::ReadShort);
        Append(r);
    } else {
        Append(Mcu::ReadLong);
        Append(Mcu::ReadPage);
        Append(r);
    }
    ++PendingReads;
    LastAccess = 1;
    return flush ? FlushReads() : 0;
}

int32_t TUsbTransport::QueueReads(std::span<const uint8_t> regs, int32_t times, bool flush) {
    const std::size_t reads = regs.size() * static_cast<std::size_t>(std::max(times, 0));
    if (reads == 0) return 0;
    // The first read may need the long form; the flush adds its one byte.
    const std::size_t bytes = reads * Mcu::ReadShortSize + 2;
    if (regs.size() > 8 || bytes > static_cast<std::size_t>(BufferSize - TxLength)) {
        // Too much for the queue: one by one, up to the read that overfills it.
        int32_t c = 0;
        for (int32_t t = 0; t < times; ++t)
            for (std::size_t i = 0; i < regs.size(); ++i)
                c = QueueRead(regs[i], flush && t == times - 1 && i == regs.size() - 1);
        return c;
    }
    QueueRead(regs[0], false);
    // From here on every read is a short one: the bytes of one round, then the round copied.
    uint8_t round[2 * 8];
    for (std::size_t i = 0; i < regs.size(); ++i) {
        round[2 * i] = Mcu::ReadShort;
        round[2 * i + 1] = regs[i];
    }
    const std::size_t size = 2 * regs.size();
    uint8_t* at = TxBuffer + TxLength;
    std::memcpy(at, round + 2, size - 2);
    at += size - 2;
    for (int32_t t = 1; t < times; ++t, at += size)
        std::memcpy(at, round, size);
    TxLength = static_cast<int32_t>(at - TxBuffer);
    PendingReads += static_cast<int32_t>(reads - 1);
    return flush ? FlushReads() : 0;
}

int32_t TUsbTransport::FlushReads() {
    Append(Mcu::SendImmediate);
    Send();
    uint32_t got = 0;
    const uint32_t want = static_cast<uint32_t>(PendingReads < BufferSize ? PendingReads : BufferSize);
    PendingReads = 0;
    Check(FApi->Read(RxBuffer, want, got), "FT_Read");
    // Answers that come after the time-out would stand in front of the next read's: the stream is set
    // straight again before anything else is read.
    if (got < want && !Synchronize()) throw TDeviceError(ShortReadText);
    return static_cast<int32_t>(got);
}

void TUsbTransport::QueueWrite(uint8_t r, uint8_t v, bool flush) {
    if (LastAccess == 2) {
        Append(Mcu::WriteShort);
        Append(r);
        Append(v);
    } else {
        Append(Mcu::WriteLong);
        Append(Mcu::WritePage);
        Append(r);
        Append(v);
    }
    LastAccess = 2;
    if (flush) Send();
}

uint8_t TUsbTransport::ReadRegister(uint8_t r) {
    // A single register read that got no answer has no value to give.
    if (QueueRead(r, true) < 1) throw TDeviceError(ShortReadText);
    return RxBuffer[0];
}

void TUsbTransport::WriteRegister(uint8_t r, uint8_t v) {
    QueueWrite(r, v, true);
}

uint32_t TUsbTransport::ReadPortValues(uint8_t command) {
    QueueWrite(Reg::Control, command, false);
    for (int i = 0; i < 3; ++i)
        QueueRead(Reg::Control, false);
    if (QueueRead(Reg::Control, true) < 4) throw TDeviceError(ShortReadText);
    return WordAt(RxBuffer);
}

int32_t TUsbTransport::ReadBack(uint8_t sizeCode, bool saMode, uint32_t* buffer, const TProgress& progress) {
    int32_t k = 0;
    int drop = saMode ? 2 : 4;
    bool seen = false;
    int32_t stored = 0;
    if (SkippedWords(sizeCode) > 0) {
        const int32_t total = SkippedWords(sizeCode) - 7;
        for (int32_t sent = 0; sent < total;) {
            const int32_t batch = std::min(SkipBatch, total - sent);
            for (int32_t i = 0; i < batch; ++i)
                QueueWrite(Reg::Control, Reg::CmdAdvance, i == batch - 1);
            sent += batch;
            k += batch;
        }
    }
    WriteRegister(Reg::SizeCode, Reg::ReadBackUsb);
    const uint8_t s = ReadRegister(Reg::Status);
    if (s & Reg::StMark) {
        drop = 0;
        k = StepPastMark(k, saMode);
    }
    WriteRegister(Reg::Control, Reg::CmdReadMode);
    while (k < LastWord) {
        // Until the mark has been passed each word's status travels with it.
        const int32_t w = drop > 0 ? 5 : 4;
        const int32_t n = std::min(ReadBatch, LastWord - k);
        const int32_t c = QueueReads(std::span(WordReads).first(static_cast<std::size_t>(w)), n, true);
        // A short batch ends the read-back with what it kept; the device is left as it is.
        if (c != w * n) return stored ? stored : 1;
        for (int32_t m = 0; m < n; ++m) {
            ++k;
            const uint8_t* b = RxBuffer + m * w;
            if (drop > 0 && (seen || (b[4] & Reg::StMark))) {
                --drop;
                seen = true;
            } else if (drop == 0) {
                buffer[stored++] = WordAt(b);
            }
        }
        progress(k);
    }
    const int32_t count = stored ? stored : 1;
    EndReadBack();
    progress(DeviceMemoryWords);
    return count;
}

void TUsbTransport::Open() {
    const std::string d = AutoDetect ? std::string(DefaultDescription) : Description;
    if (d.empty()) throw TDeviceError("No USB device selected.");
    if (!OpenByDescription(d)) {
        // The box text stays; the reason, when one is known, follows on a line of its own.
        const std::string why = FApi->Unavailable();
        throw TDeviceError(why.empty() ? "USB device opening failed." : "USB device opening failed.\n" + why);
    }
    if (!InitUsb()) throw TDeviceError("USB initialisation failed.");
}

void TUsbTransport::Close() {
    if (DeviceOpen) {
        DeviceOpen = false;
        Check(FApi->Close(), "FT_Close");
    }
    DeviceOpen = false;
}

bool TUsbTransport::OpenByDescription(const std::string& d) {
    DeviceOpen = false;
    uint32_t count = 0;
    Check(FApi->DeviceCount(count), "GetFTDeviceCount");
    const std::string wanted = d.substr(0, DescriptionLimit);
    bool found = false;
    for (uint32_t i = 0; i < count && !found; ++i) {
        std::string desc;
        if (FApi->DescriptionByIndex(i, desc) != FtStatus::Ok) continue;
        found = desc.substr(0, DescriptionLimit) == wanted;
    }
    if (!found) return false;
    if (FApi->OpenByDescription(wanted) != FtStatus::Ok) return false;
    uint32_t queued = 0;
    Check(FApi->GetQueueStatus(queued), "FT_GetQueueStatus");
    DeviceOpen = true;
    return true;
}

bool TUsbTransport::InitUsb() {
    FApi->SetLatencyTimer(Mcu::LatencyMs);
    FApi->SetBitMode(Mcu::BitModeMask, Mcu::BitModeReset);
    FApi->SetBitMode(Mcu::BitModeMask, Mcu::BitModeMcu);
    Check(FApi->SetTimeouts(1000, 1000), "FT_SetTimeouts");
    return Synchronize();
}

bool TUsbTransport::Synchronize() {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(SyncTimeoutMs);
    // Reads that a failed transfer left counted would shift every later answer by their number.
    PendingReads = 0;
    uint32_t queued = 0;
    Check(FApi->GetQueueStatus(queued), "FT_GetQueueStatus");
    uint32_t got = 0;
    if (queued) Check(FApi->Read(RxBuffer, queued < BufferSize ? queued : BufferSize, got), "FT_Read");
    // The chip answers an invalid command with Mcu::BadCommand and the command; the wait is bounded.
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        TxLength = 0;
        Append(Mcu::SyncFirst);
        Send();
        Check(FApi->GetQueueStatus(queued), "FT_GetQueueStatus");
        if (!queued) std::this_thread::yield();
    } while (!queued && Clock::now() < deadline);
    if (!queued) return false;
    Check(FApi->Read(RxBuffer, queued < BufferSize ? queued : BufferSize, got), "FT_Read");
    TxLength = 0;
    Append(Mcu::SyncSecond);
    Send();
    do {
        Check(FApi->GetQueueStatus(queued), "FT_GetQueueStatus");
        if (!queued) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (!queued && Clock::now() < deadline);
    if (!queued) return false;
    Check(FApi->Read(RxBuffer, queued < BufferSize ? queued : BufferSize, got), "FT_Read");
    for (uint32_t i = 0; i + 1 < got; ++i)
        if (RxBuffer[i] == Mcu::BadCommand && RxBuffer[i + 1] == Mcu::SyncSecond) return true;
    return false;
}

std::vector<std::string> TUsbTransport::ChannelADescriptions() {
    std::vector<std::string> list;
    uint32_t count = 0;
    Check(FApi->DeviceCount(count), "GetFTDeviceCount");
    for (uint32_t i = 0; i < count; ++i) {
        std::string desc;
        if (FApi->DescriptionByIndex(i, desc) != FtStatus::Ok) continue;
        desc = desc.substr(0, DescriptionLimit);
        if (desc.size() > 2 && desc.compare(desc.size() - 2, 2, " A") == 0) list.push_back(desc);
    }
    return list;
}
