// Shared pieces of the data-file tests: a record fixture with a fake view, and byte builders.
#pragma once

#include "TRecordingMessages.h"
#include "TTempDir.h"
#include "core/TDataHold.h"
#include "core/TDisplayList.h"
#include "core/TRecord.h"
#include "core/TriggerSettings.h"
#include "files/uFileUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Little-endian byte strings, built independently of the code under test.
inline std::string LE(uint64_t v, int bytes) {
    std::string s;
    // Shifting puts the lowest byte first whatever the host's byte order: LE(0x1234, 2) gives 34
    // 12 in hex. Higher bytes are dropped, and bytes must not exceed 8, since a shift by 64 is
    // undefined.
    for (int i = 0; i < bytes; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}
inline std::string LEDouble(double d) {
    uint64_t v;
    // Copies the bit pattern; a plain conversion to uint64_t would turn 0.5 into 0.
    std::memcpy(&v, &d, 8);
    return LE(v, 8);
}
inline std::string Words(const std::vector<uint32_t>& words) {
    std::string s;
    for (uint32_t w : words)
        s += LE(w, 4);
    return s;
}

struct TCurrentHeader {
    int32_t Count = 0;
    uint8_t RunLength = 0;
    double Rate = 1e8;
    int64_t Trigger = 0;
    uint8_t SizeCode = 0, Events = 1, Length = 1;
    uint32_t Enable = 0, Value = 0, Edge = 0;
    uint8_t ExtEnabled = 0;
    int32_t ExtHigh = 1;
    uint8_t Invert = 0;

    [[nodiscard]] std::string Bytes() const {
        // Joined field by field, so struct padding never gets in: 50 bytes whatever the values.
        // The explicit 8 keeps the zero at the end of the magic, and a Count of -1 gives four FF
        // bytes.
        return std::string("QUBRIX0\0", 8) + LE(uint32_t(Count), 4) + char(RunLength) + LEDouble(Rate) +
               LE(uint64_t(Trigger), 8) + char(SizeCode) + char(Events) + char(Length) + LE(Enable, 4) +
               LE(Value, 4) + LE(Edge, 4) + char(ExtEnabled) + LE(uint32_t(ExtHigh), 4) + char(Invert);
    }
};

struct TLegacyHeader {
    int32_t Count = 0;
    uint8_t Timebase = 0, SizeCode = 0, Events = 1, Length = 1;
    uint32_t Enable = 0, Value = 0;
    uint8_t ExtEnabled = 0;
    int32_t ExtHigh = 1;
    uint8_t Invert = 0;

    [[nodiscard]] std::string Bytes() const {
        // Always 38 bytes: eight filler bytes follow Count, and no run-length flag, trigger
        // position or edge mask is written.
        return std::string("KORVEF0\0", 8) + LE(uint32_t(Count), 4) + std::string(8, 'x') + char(Timebase) +
               char(SizeCode) + char(Events) + char(Length) + LE(Enable, 4) + LE(Value, 4) +
               char(ExtEnabled) + LE(uint32_t(ExtHigh), 4) + char(Invert);
    }
};

// Tests that run sigrok-cli skip where it is not installed.
inline bool HaveSigrokCli() {
    return std::system("command -v sigrok-cli >/dev/null 2>&1") == 0;
}

// One record with its trigger setup and the rows the exports name.
class TFilesFixture : public ::testing::Test {
protected:
    TFilesFixture() : Files(Rec, Messages) {
        // A fixed text, so the date does not vary between runs.
        Files.DateText = [] { return std::string("21.12.2026 08:00:00"); };
    }

    // Loads plain words as the current record.
    void Record(const std::vector<uint32_t>& words, bool runLength = false) {
        // Load gets only the count and the mode, so the items go into the store's buffer first;
        // words must fit there.
        std::copy(words.begin(), words.end(), Store.Items());
        Store.Load(static_cast<int32_t>(words.size()), runLength);
    }
    [[nodiscard]] std::vector<uint32_t> StoredWords() const {
        return {Store.Items(), Store.Items() + Store.ItemCount()};
    }

    // Members are built in declaration order: Rec must precede the references into it, and Rec and
    // Messages must precede Files.
    TRecord Rec;
    TDataHold& Store = Rec.Store();
    TriggerSettings& Trigger = Rec.Trigger();
    TRecordingMessages Messages;
    TFileUtils Files;
    TDisplayList List;
    TTempDir Dir;
};
