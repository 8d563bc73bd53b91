// The sigrok session export: a record as a session file (a zip of version, metadata and logic data).
#pragma once

#include "TFileRequest.h"
#include "TFileResult.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TChannelModel;
class TDataHold;
struct TDisplayList;

// A run-length record is expanded to its samples; longer ones are refused.
constexpr int64_t MaxSessionSamples = int64_t(1) << 26;
// Session readers take the logic data in parts of this size.
constexpr std::size_t SessionChunkBytes = 4u << 20;

// The channels (0-based, ascending) a session holds: those the rows show (group members included);
// with no row shown, every channel that carries data (16 in run-length mode, else 32).
std::vector<int> SessionChannels(const TDisplayList& list, bool runLength);

// What an export needs of the program.
struct TSessionSource {
    const TDataHold* Store = nullptr;
    double SampleRate = 0;
    const TChannelModel* Channels = nullptr; // descriptions for the channel names
    const TDisplayList* DisplayList = nullptr;
};

// The metadata text of a session; names are 8-bit texts and are written as UTF-8.
std::string SessionMetadata(uint64_t sampleRate, int unitSize, const std::vector<std::string>& names);

// Writes the session through a temporary file. -1 with the system's reason, or with a reason of its own
// when the record cannot be a session (too long, no usable rate).
TFileResult ExportSigrokSession(const std::string& path, const TSessionSource& source);
// The same for the context's record, rows and channel descriptions.
TFileResult ExportSigrokSession(const std::string& path, const TFileRequest& context);
