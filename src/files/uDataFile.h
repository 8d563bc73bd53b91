// The native data file (.alg): the current and the legacy header layout, read and written field by field.
#pragma once

#include "TFileRequest.h"
#include "TFileResult.h"
#include "core/TriggerSettings.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <string>

// The header of a native data file, either layout, as stored.
struct TDataFileHeader {
    bool Legacy = false;
    int32_t Count = 0;
    bool RunLength = false;
    double SampleRate = 0;
    int64_t TriggerPosition = 0;
    uint8_t TimebaseIndex = 0; // legacy layout only
    TriggerSettings Trigger;   // all nine fields as the file holds them
    int HeaderSize = 50;
};

constexpr int DataHeaderSize = 50;
constexpr int LegacyHeaderSize = 38;
extern const char DataMagic[8];   // "QUBRIX0" + NUL
extern const char LegacyMagic[8]; // "KORVEF0" + NUL
extern const char LegacyWarning[];
// Sample rates of the analyzer's timebases at its default 100 MHz clock, for legacy files read without a
// device.
std::span<const double> DefaultSampleRates();

// Reads and checks the header of an open data file of fileSize bytes; on a legacy magic onLegacy runs first.
// Codes 0, -2, -3 or -4; sample rate and trigger position of a legacy file are derived from rates.
TFileResult ReadDataFileHeader(std::FILE* f, int64_t fileSize, TDataFileHeader& header,
                               std::span<const double> rates, const std::function<void()>& onLegacy = {});
// The same for the file at path, without the legacy warning; -1 when it is no regular file that can be read.
TFileResult ReadDataFileHeader(const std::string& path, TDataFileHeader& header,
                               std::span<const double> rates);

// Reads a data file of either layout; the record, its rate, trigger position and trigger fields are
// taken over only when the whole file was read.
TFileResult LoadDataFile(const std::string& path, TFileRequest& context);
// The header of the current layout that the record's words follow in a data file.
std::array<uint8_t, DataHeaderSize> DataFileHeaderBytes(const TRecord& record);
// Writes the record in the current layout.
TFileResult SaveDataFile(const std::string& path, const TFileRequest& context);
