// TFileUtils: the native data file, the BIN export and import with its INI description, the VCD export and
// import.
#pragma once

#include "TDataHold.h"
#include "TRecord.h"
#include "TriggerSettings.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <string>

class TDataHold;
class TMessages;
struct TDisplayList;
struct TLayout;

// Result codes of the file operations; after a failure errno holds the system's reason.
enum TFileResult : int {
    FileOk = 0,
    FileCannotOpen = -1, // also every save failure
    FileBadSize = -2,
    FileBadMagic = -3,
    FileReadError = -4,
    FileBadContent = -5, // the text of the file is not what its kind holds
};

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
// Returns 0, -2, -3 or -4; sample rate and trigger position of a legacy file are derived from rates.
int ReadDataFileHeader(std::FILE* f, int64_t fileSize, TDataFileHeader& header, std::span<const double> rates,
                       const std::function<void()>& onLegacy = {});
// The same for the file at path, without the legacy warning; -1 when it is no regular file that can be read.
int ReadDataFileHeader(const std::string& path, TDataFileHeader& header, std::span<const double> rates);
// Text of a negative result code, for tools that report it.
std::string FileResultText(int code);

class TFileUtils {
public:
    TFileUtils(TRecord& record, TMessages& messages);
    TFileUtils(const TFileUtils&) = delete;
    TFileUtils& operator=(const TFileUtils&) = delete;
    ~TFileUtils();

    // The device's sample rates by timebase, for legacy files; empty: the default table.
    std::span<const double> SampleRates;

    int SaveData(const std::string& path, bool rawOnly);
    int LoadData(const std::string& path);
    // list: the rows named in the description and in the dump (none: no rows).
    int SaveBinDescription(const std::string& path, const TDisplayList* list);
    int ImportBin(const std::string& path);
    int ExportVcd(const std::string& path, const TDisplayList* list);
    // Reads a value change dump; on success the record, its rate and the trigger at 0 are taken over and
    // layout receives the dump's channels and groups for the caller to apply. -5: ImportError says why.
    int ImportVcd(const std::string& path, TLayout& layout);

    // The VCD export writes groups as vectors; false: each channel as a bit of its own, with unique names.
    bool VcdGroupsAsVectors = true;
    // "line <n>: <reason>" of the last VCD import that failed with -5.
    std::string ImportError;

    // Full path of the last file saved, loaded or imported.
    std::string FileName;
    // The "$date" text of the VCD header; the local date and time when not set.
    std::function<std::string()> DateText;

private:
    // Reads count words into the scratch buffer; false on a read error.
    bool ReadWords(std::FILE* f, int32_t count);
    void CommitWords(int32_t count, bool runLength);

    TRecord& FRecord;
    TDataHold& FStore;
    TMessages& FMessages;
    TDataHold::TItems FScratch; // a whole record, so a failed read leaves the store as it was
};

// The "$timescale" of a sample rate: i (the power of ten), the text such as "10 ns" and the period in its
// units.
struct TVcdTimescale {
    int Exponent = 0;
    std::string Text;
    double Period = 1;
};
TVcdTimescale VcdTimescale(double sampleRate);
