// TEmulatedFtdi: MCU host bus command decoding, answer buffering and fault injection.
#include "TEmulatedFtdi.h"

#include "device/McuHostBus.h"

#include <algorithm>

// Stands in for the USB chip between the host's API calls and the device model. Every API call
// passes Fault first, which counts it and may end it with an injected status; apart from the
// listing calls and the opening itself, they then need an open handle. In MCU mode Write decodes
// command bytes into register accesses on the model, and read answers collect in FAnswers. Read
// and GetQueueStatus see them only once Show has moved FShown past them. FHigh carries the page of
// the last long command over to later short ones.
TEmulatedFtdi::TEmulatedFtdi(TDeviceModel& model) : FModel(model) {}

void TEmulatedFtdi::FailCall(TCall call, int status, int64_t n) {
    // Counted from the calls already made: after 3 calls, n = 2 stores 5, so the fifth fails. A
    // stored 0 means nothing is armed.
    FFailAt[call] = n ? FCalls[call] + n : 0;
    FFailStatus[call] = status;
}

int TEmulatedFtdi::Fault(TCall call) {
    ++FCalls[call];
    // The count only grows, so equality fires once per arming, and it wins over Unplugged.
    if (FFailAt[call] && FCalls[call] == FFailAt[call]) return FFailStatus[call];
    // The two listing calls go through, since they report the missing device in their own way.
    if (Unplugged && call != CallCount && call != CallDescription) return FtStatus::IoError;
    return FtStatus::Ok;
}

int TEmulatedFtdi::DeviceCount(uint32_t& count) {
    if (const int s = Fault(CallCount)) return s;
    count = Unplugged ? 0 : static_cast<uint32_t>(Descriptions.size());
    return FtStatus::Ok;
}

int TEmulatedFtdi::DescriptionByIndex(uint32_t index, std::string& desc) {
    if (const int s = Fault(CallDescription)) return s;
    if (Unplugged || index >= Descriptions.size()) return FtStatus::DeviceNotFound;
    if (PermissionRefused) return FtStatus::DeviceNotOpened; // the strings need the device opened
    desc = Descriptions[index];
    return FtStatus::Ok;
}

int TEmulatedFtdi::OpenByDescription(const std::string& desc) {
    if (const int s = Fault(CallOpen)) return s;
    if (Descriptions.empty() || desc != Descriptions.front()) return FtStatus::DeviceNotFound;
    if (PermissionRefused) return FtStatus::DeviceNotOpened;
    FOpen = true;
    FMode = 0;
    // A command cut off in an earlier session must not swallow the first bytes of this one.
    FCommand.clear();
    FModel.Opened();
    return FtStatus::Ok;
}

int TEmulatedFtdi::SetLatencyTimer(uint8_t ms) {
    if (const int s = Fault(CallLatency)) return s;
    if (!FOpen) return FtStatus::InvalidHandle;
    FLatency = ms;
    return FtStatus::Ok;
}

int TEmulatedFtdi::SetBitMode(uint8_t mask, uint8_t mode) {
    (void)mask;
    if (const int s = Fault(CallBitMode)) return s;
    if (!FOpen) return FtStatus::InvalidHandle;
    FMode = mode;
    FCommand.clear();
    return FtStatus::Ok;
}

int TEmulatedFtdi::SetTimeouts(uint32_t readMs, uint32_t writeMs) {
    (void)writeMs;
    if (const int s = Fault(CallTimeouts)) return s;
    if (!FOpen) return FtStatus::InvalidHandle;
    FReadTimeout = readMs;
    return FtStatus::Ok;
}

int TEmulatedFtdi::GetQueueStatus(uint32_t& bytes) {
    if (const int s = Fault(CallQueue)) return s;
    if (!FOpen) return FtStatus::InvalidHandle;
    // Answers still waiting for Mcu::SendImmediate are not counted.
    bytes = static_cast<uint32_t>(FShown - FHead);
    return FtStatus::Ok;
}

int TEmulatedFtdi::Write(const uint8_t* data, uint32_t size, uint32_t& written) {
    written = 0;
    if (const int s = Fault(CallWrite)) return s;
    if (!FOpen) return FtStatus::InvalidHandle;
    ++FWrites;
    if (LogBytes) Sent.insert(Sent.end(), data, data + size);
    written = size;
    if (FMode != Mcu::BitModeMcu) return FtStatus::Ok;
    for (uint32_t i = 0; i < size;) {
        // Only between commands: inside one, the same byte value may be an operand. Without its
        // register byte in this buffer, the opcode goes to Feed, which keeps it for the next
        // Write.
        if (FCommand.size() == 0 && data[i] == Mcu::ReadShort && i + 1 < size) {
            // A run of short reads of one register, as a read-back sends them: answered in one go.
            const uint8_t reg = data[i + 1];
            uint32_t end = i + 2;
            while (end + 1 < size && data[end] == Mcu::ReadShort && data[end + 1] == reg)
                end += 2;
            // Two bytes per read: a run from i = 4 to end = 10 gives 3 answers.
            Answer(reg, (end - i) / 2);
            i = end;
            continue;
        }
        Feed(data[i++]);
    }
    return FtStatus::Ok;
}

void TEmulatedFtdi::Answer(uint8_t reg, std::size_t count) {
    const std::size_t at = FAnswers.size();
    // Grown before the pointer is taken, as resizing may move the buffer.
    FAnswers.resize(at + count);
    if (FHigh == Mcu::ReadPage)
        FModel.ReadRepeated(reg, FAnswers.data() + at, count);
    else
        std::fill_n(FAnswers.begin() + static_cast<std::ptrdiff_t>(at), count, Mcu::FloatingBus);
}

void TEmulatedFtdi::Feed(uint8_t b) {
    // An incomplete command returns with its bytes kept; a complete one must reach the clear at
    // the end, because FCommand has no bounds check.
    FCommand.push_back(b);
    const uint8_t op = FCommand.front();
    const auto write = [this](uint8_t reg, uint8_t v) {
        if (FHigh == Mcu::WritePage) FModel.Write(reg, v, TDeviceModel::TBus::Usb);
    };
    switch (op) {
    case Mcu::ReadShort:
        if (FCommand.size() < Mcu::ReadShortSize) return;
        Answer(FCommand[1], 1);
        break;
    case Mcu::ReadLong:
        if (FCommand.size() < Mcu::ReadLongSize) return;
        // Set before answering, so this read already uses its own page.
        FHigh = FCommand[1];
        Answer(FCommand[2], 1);
        break;
    case Mcu::WriteShort:
        if (FCommand.size() < Mcu::WriteShortSize) return;
        write(FCommand[1], FCommand[2]);
        break;
    case Mcu::WriteLong:
        if (FCommand.size() < Mcu::WriteLongSize) return;
        FHigh = FCommand[1];
        write(FCommand[2], FCommand[3]);
        break;
    case Mcu::SendImmediate:
        Show();
        break;
    default:
        // The chip's answer to a command it does not know.
        if (!(BadSyncAnswer && op == Mcu::SyncSecond)) FAnswers.push_back(Mcu::BadCommand);
        FAnswers.push_back(op);
        // Releases all answers held so far, not just this one.
        Show();
        break;
    }
    FCommand.clear();
}

int TEmulatedFtdi::Read(uint8_t* data, uint32_t size, uint32_t& got) {
    got = 0;
    if (const int s = Fault(CallRead)) return s;
    if (!FOpen) return FtStatus::InvalidHandle;
    ++FReads;
    // Takes what is readable without waiting, so fewer bytes than asked still return Ok.
    uint32_t n = std::min<uint32_t>(size, static_cast<uint32_t>(FShown - FHead));
    const bool shortRead = FShortAt && FReads == FShortAt && n > 0;
    if (shortRead) --n;
    if (FLateAt && FReads == FLateAt && n > 0) --n; // stays in the queue for whoever reads next
    std::copy_n(FAnswers.begin() + static_cast<std::ptrdiff_t>(FHead), n, data);
    FHead += n;
    // With 4 bytes readable and 4 asked, a short read returns 3 and moves FHead by 4; a late byte
    // returns 3 and moves it by 3.
    if (shortRead) ++FHead; // the missing byte is lost on the way
    if (FHead == FShown) {
        // All that was readable is gone: the held answers move to the front, the room stays.
        FAnswers.erase(FAnswers.begin(), FAnswers.begin() + static_cast<std::ptrdiff_t>(FHead));
        FHead = FShown = 0;
    }
    got = n;
    return FtStatus::Ok;
}

int TEmulatedFtdi::Close() {
    if (const int s = Fault(CallClose)) return s;
    if (!FOpen) return FtStatus::InvalidHandle;
    FOpen = false;
    FAnswers.clear();
    FHead = FShown = 0;
    FCommand.clear();
    return FtStatus::Ok;
}
