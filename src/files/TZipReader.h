// TZipReader: a zip file opened through libzip, its parts found by name and read in bounded blocks.
#pragma once

#include "TFileResult.h"
#include "TLibZip.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

class TZipReader {
public:
    // A part's take: the next bytes; false stops the read early.
    using TTake = std::function<bool(const uint8_t* data, std::size_t size)>;

    explicit TZipReader(const TLibZip& zip) : FZ(zip) {}
    ~TZipReader();
    TZipReader(const TZipReader&) = delete;
    TZipReader& operator=(const TZipReader&) = delete;

    // FileOk; -1 with the system's reason; -4 on a read error; -5 with notZip when it is no zip archive.
    TFileResult Open(const std::string& path, const std::string& notZip);

    // The part's index, or -1.
    [[nodiscard]] int64_t Locate(const char* name) const;
    [[nodiscard]] int64_t Entries() const;
    // nullptr when the entry has no name.
    [[nodiscard]] const char* Name(int64_t index) const;
    // The size the part declares, 0 when it cannot be read.
    [[nodiscard]] uint64_t PartSize(int64_t index) const;
    // Reads a part of at most limit bytes through take; "" or why not ("<name>: truncated, ..."). A part
    // that declares far more bytes than its packed size is refused before anything is inflated.
    [[nodiscard]] std::string Read(int64_t index, const std::string& name, uint64_t limit,
                                   const TTake& take) const;
    // As Read, straight into the pieces one after the other, without a copy between; their sizes must add up
    // to the part's size.
    [[nodiscard]] std::string ReadInto(int64_t index, const std::string& name, uint64_t limit,
                                       std::span<const std::span<uint8_t>> pieces) const;
    // The whole part by name; "" or why not (missing: missing).
    [[nodiscard]] std::string ReadText(const char* name, uint64_t limit, const std::string& missing,
                                       std::string& text) const;

private:
    // The part's figures after the size and ratio checks; "" or why not.
    std::string StatPart(int64_t index, const std::string& name, uint64_t limit, zip_stat_t& st) const;
    // Opens the part for a whole read, which libzip inflates and checks; "" or why not.
    std::string OpenPart(int64_t index, const std::string& name, zip_file_t*& f) const;
    // The read's end: libzip checks the CRC there, and a part holds no more than it says.
    std::string FinishPart(zip_file_t* f, const std::string& name, uint64_t size) const;
    // A stored part read in two ranges, which libzip leaves unchecked, and its CRC checked here, at several
    // times libzip's speed; "" or why not.
    std::string ReadStored(int64_t index, const std::string& name, uint64_t size, uint32_t crc,
                           std::span<const std::span<uint8_t>> pieces) const;

    const TLibZip& FZ;
    zip_t* FZip = nullptr;
};
