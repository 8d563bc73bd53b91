// The record's words on disk: little-endian reads and writes, the scratch room and the take-over.
#pragma once

#include "TFileRequest.h"
#include "TFileResult.h"
#include "core/TAtomicFile.h"
#include "core/TDataHold.h"

#include <cstdint>
#include <cstdio>
#include <string>

class TRecord;

constexpr const char* FileWarningCaption = "Warning";

// Opens a file for reading and gives its size; a folder, FIFO or device is refused like a missing file,
// without waiting for a writer.
std::FILE* OpenForReading(const std::string& path, int64_t& size);
bool ReadExactly(std::FILE* f, void* data, std::size_t size);
// Reads count little-endian words; false on a read error.
bool ReadWords(std::FILE* f, uint32_t* words, int32_t count);
// The words of a record go to disk as little-endian 32-bit values.
bool WriteWords(TAtomicFile& file, const uint32_t* words, int32_t count);
// The context's scratch room, else own filled with a new one.
TDataHold::TItems& ScratchOf(TFileRequest& context, TDataHold::TItems& own);
// The words read take the store's place whole; what lies past count is no part of the record.
void CommitWords(TRecord& record, TDataHold::TItems& scratch, int32_t count, bool runLength);
void Warn(const TFileRequest& context, const std::string& text);
std::string TooLargeWarning();
// The result of a failed save, with the system's reason.
TFileResult SaveFailed(const TAtomicFile& file);
