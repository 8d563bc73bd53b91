// TSigrokReader: a sigrok session's metadata and logic data checked and turned into record words.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// What the metadata's [device 1] says.
struct TSessionMetadata {
    std::string CaptureFile;             // the logic parts' base name ("logic-1")
    int UnitSize = 0;                    // bytes per sample, 1 to 8
    int TotalProbes = 0;                 // logic probes
    int TotalAnalog = 0;                 // analog channels, which are skipped
    uint64_t SampleRate = 0;             // 0: none given
    uint32_t Mask = 0;                   // the probes kept, probe N as bit N-1
    int LeftOut = 0;                     // probes past channel 32
    std::array<std::string, 32> Names{}; // 8-bit texts, by channel
};

struct TSigrokResult {
    int32_t Count = 0;      // items in the record
    bool RunLength = false; // a session longer than the record, its changes as run-length items
    bool Truncated = false; // only the first samples fit
    int64_t Samples = 0;    // samples read
};

class TSigrokReader {
public:
    // Plain samples go to items (capacity words); run-length items to a room of the reader's own.
    TSigrokReader(uint32_t* items, int32_t capacity);
    ~TSigrokReader();
    TSigrokReader(const TSigrokReader&) = delete;
    TSigrokReader& operator=(const TSigrokReader&) = delete;

    // Parses the metadata; false with Error() ("metadata: ...").
    bool ReadMetadata(std::string_view text);
    [[nodiscard]] const TSessionMetadata& Metadata() const { return FMeta; }
    // Takes the next bytes of the logic data; samples may be cut between calls.
    void Feed(const uint8_t* data, std::size_t size);
    // Nothing more fits the record: the rest of the data need not be read.
    [[nodiscard]] bool Full() const { return FFull; }
    // false with Error() when the data ends inside a sample. Run-length items are copied to items.
    bool Finish(TSigrokResult& result);
    [[nodiscard]] const std::string& Error() const { return FError; }

private:
    void Sample(uint32_t value);
    bool StartRunLength(); // the plain samples so far as run-length items; false when they do not fit

    uint32_t* FItems;
    int32_t FCapacity;
    TSessionMetadata FMeta;
    std::string FError;
    int64_t FSamples = 0;
    bool FFull = false;
    bool FCanRunLength = false; // every kept channel lies in the run-length items' 16 bits
    bool FRunLength = false;
    bool FTruncated = false;
    std::unique_ptr<uint32_t[]> FRuns; // run-length items, once the plain room is full
    int32_t FRunCount = 0;
    std::array<uint8_t, 8> FPartial{}; // a sample cut between two feeds
    int FPartialSize = 0;
};
