// The session file (.qbs): a zip of the record (record.alg), the layout (layout.aly) and the text part
// (session.ini), written atomically and read whole and checked before anything is applied.
#pragma once

#include "TSession.h"
#include "core/TDataHold.h"
#include "files/TFileRequest.h"
#include "files/TFileResult.h"
#include "files/uDataFile.h"

#include <cstdint>
#include <string>
#include <vector>

class TChannelModel;
class TRecord;

constexpr const char* SessionExtension = "qbs";
constexpr const char* SessionTextPart = "session.ini";
constexpr const char* SessionRecordPart = "record.alg";
constexpr const char* SessionLayoutPart = "layout.aly";
// The text part is a few lines per decoding and marker.
constexpr uint64_t MaxSessionTextBytes = 16u << 20;

// Writes record, the channels' layout (none: no layout part) and session (its Layout is not used).
// -1 with the system's reason when the file cannot be written; the file at path then stays as it was.
TFileResult SaveSession(const std::string& path, const TRecord& record, const TChannelModel* channels,
                        const TSession& session);

// A session read and checked whole; nothing of it is applied yet.
struct TSessionRead {
    TSession Session;
    TDataFileHeader Header;
    int32_t Count = 0; // the words held
    TDataHold::TItems Words;
    std::vector<std::string> Warnings; // what is left out ("decoder 2: unknown decoder 'xyz'")
};

// Reads the session at path into read. A file that is no session, or whose record or text is damaged,
// is refused: -5 with "<part>: <reason>"; -1 with the system's reason when it cannot be opened.
TFileResult ReadSession(const std::string& path, TSessionRead& read);
// The read record (samples, rate, trigger) and its markers take the record's place; the observers follow as
// for an opened data file. A rate that is not valid keeps the current one, with a line in warnings.
void ApplySessionRecord(TSessionRead& read, TRecord& record, std::vector<std::string>& warnings);
// A session as a record reader: the record and its markers, the layout into the context's, warnings to its
// messages.
TFileResult LoadSessionRecord(const std::string& path, TFileRequest& context);
