// The session file: the zip's three parts built and read through libzip, each bounded and checked.
#include "uSessionFile.h"

#include "core/TAtomicFile.h"
#include "core/TChannelModel.h"
#include "core/TRecord.h"
#include "core/uUtils.h"
#include "files/TLibZip.h"
#include "files/TZipReader.h"
#include "files/uLayoutFile.h"
#include "files/uRecordWords.h"
#include "files/uZipWrite.h"
#include "uSessionText.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <span>

namespace {
// Saving builds the complete zip in memory before the target file is opened. Reading goes the
// other way in two stages: ReadSession fills and checks a TSessionRead without touching any
// record, then ApplySessionRecord puts it into one; LoadSessionRecord runs both for callers that
// want a plain record reader. A bad text or record part refuses the session, while a bad layout
// part costs a warning and the layout.
constexpr uint64_t MaxRecordBytes = DataHeaderSize + uint64_t(4) * TDataHold::Capacity;

TFileResult Bad(const std::string& reason) {
    return TFileResult::Refused(FileBadContent, reason);
}

// The record part: read straight into the header and the room for the words, then the header checked as a
// data file's.
std::string ReadRecord(const TZipReader& zip, TSessionRead& read) {
    const int64_t index = zip.Locate(SessionRecordPart);
    if (index < 0) return std::string("no ") + SessionRecordPart + " part: not a Qubrix session";
    const uint64_t size = zip.PartSize(index);
    uint8_t header[DataHeaderSize]{};
    // A part smaller than a full header fills just the start; the rest of header stays zero. As
    // head is never above size, the subtraction for rest cannot wrap.
    const std::size_t head = std::size_t(std::min<uint64_t>(size, DataHeaderSize));
    uint8_t* words = reinterpret_cast<uint8_t*>(read.Words.get());
    const std::size_t room = std::size_t(4) * TDataHold::Capacity;
    const std::size_t rest = std::size_t(std::min<uint64_t>(size - head, room));
    // Two targets for one read: the header bytes land in the local buffer and the words directly
    // in their final memory, with no copy of the whole part in between.
    const std::span<uint8_t> pieces[] = {{header, head}, {words, rest}};
    if (std::string e = zip.ReadInto(index, SessionRecordPart, MaxRecordBytes, pieces); !e.empty()) return e;
    // At least one byte, since fmemopen may refuse a length of 0; for an empty part that byte is
    // one of the zeros set above.
    std::FILE* f = fmemopen(header, std::max<std::size_t>(head, 1), "rb");
    if (!f) return std::string(SessionRecordPart) + ": " + std::strerror(errno);
    // The header reader is given the size of the whole part, although the stream holds no more
    // than the header bytes.
    const TFileResult r = ReadDataFileHeader(f, int64_t(size), read.Header, DefaultSampleRates(),
                                             [&] { read.Warnings.push_back(LegacyWarning); });
    std::fclose(f);
    if (!r.Ok()) return std::string(SessionRecordPart) + ": " + r.Text();
    // This bound has to come before the count is used for moving words, which would otherwise run
    // past the room.
    if (read.Header.Count > TDataHold::Capacity)
        return std::string(SessionRecordPart) + ": " + std::to_string(read.Header.Count) +
               " words is more than a record holds";
    read.Count = read.Header.Count;
    // A shorter (legacy) header leaves the first words in the header's room.
    const std::size_t extra = head - std::size_t(read.Header.HeaderSize);
    // With a header 8 bytes shorter than the buffer and 10 words, extra is 8: the 32 bytes already
    // in words move up by 8, then the 8 bytes from the header go in front. The move must come
    // first, or the copy would overwrite words, and it needs memmove because the ranges overlap.
    if (extra > 0) {
        std::memmove(words + extra, words, std::size_t(read.Count) * 4 - extra);
        std::memcpy(words, header + read.Header.HeaderSize, extra);
    }
    // The part stores words with the low byte first. Swapping has to wait until the gap is closed,
    // because before that a word's bytes need not lie at its index.
    if constexpr (std::endian::native != std::endian::little) {
        for (int32_t i = 0; i < read.Count; ++i)
            read.Words[std::size_t(i)] = __builtin_bswap32(read.Words[std::size_t(i)]);
    }
    return {};
}
} // namespace

TFileResult SaveSession(const std::string& path, const TRecord& record, const TChannelModel* channels,
                        const TSession& session) {
    const TLibZip* const z = TLibZip::Get();
    if (!z) return TFileResult::Refused(FileCannotOpen, NoLibZipReason);
    const TDataHold& store = record.Store();
    std::vector<uint8_t> alg;
    const std::string text = SessionText(session);
    const std::string layout = channels ? LayoutBytes(*channels) : std::string();
    std::vector<uint8_t> bytes;
    try {
        const auto h = DataFileHeaderBytes(record);
        const std::size_t wordBytes = std::size_t(store.ItemCount()) * 4;
        alg.resize(h.size() + wordBytes);
        std::memcpy(alg.data(), h.data(), h.size());
        uint8_t* out = alg.data() + h.size();
        // Shifting writes the low byte first on any machine: 0x11223344 becomes 44 33 22 11.
        for (int32_t i = 0; i < store.ItemCount(); ++i) {
            const uint32_t w = store.Items()[i];
            for (int b = 0; b < 4; ++b)
                *out++ = static_cast<uint8_t>(w >> (8 * b));
        }
        // The entries are given pointers into text, alg and layout, so these must stay alive and
        // unchanged until BuildZip has returned.
        std::vector<TZipEntry> entries{{SessionTextPart, text.data(), text.size(), false},
                                       {SessionRecordPart, alg.data(), alg.size(), true}};
        if (channels) entries.push_back({SessionLayoutPart, layout.data(), layout.size(), false});
        if (!BuildZip(*z, entries, bytes)) return TFileResult::Failed(FileCannotOpen, ENOMEM);
    } catch (const std::bad_alloc&) {
        return TFileResult::Failed(FileCannotOpen, ENOMEM);
    }
    TAtomicFile file;
    // Commit runs only when opening and writing have succeeded; the first step that fails leads to
    // SaveFailed.
    if (!file.Open(path) || !file.Write(bytes.data(), bytes.size()) || !file.Commit())
        return SaveFailed(file);
    return FileOk;
}

TFileResult ReadSession(const std::string& path, TSessionRead& read) {
    const TLibZip* const z = TLibZip::Get();
    if (!z) return TFileResult::Refused(FileCannotOpen, NoLibZipReason);
    TZipReader zip(*z);
    if (const TFileResult r = zip.Open(path, "not a zip archive: not a Qubrix session"); !r.Ok()) return r;
    // Everything is gathered in this local and moved to read at the very end, so a refusal at any
    // step leaves the caller's data alone.
    TSessionRead r;
    std::string text;
    if (std::string e =
            zip.ReadText(SessionTextPart, MaxSessionTextBytes,
                         std::string("no ") + SessionTextPart + " part: not a Qubrix session", text);
        !e.empty())
        return Bad(e);
    if (std::string e = ParseSessionText(text, r.Session, r.Warnings); !e.empty())
        return Bad(std::string(SessionTextPart) + ": " + e);
    try {
        // The room must exist before ReadRecord, which writes the words straight into it.
        r.Words = TDataHold::NewItems();
    } catch (const std::bad_alloc&) {
        return TFileResult::Failed(FileCannotOpen, ENOMEM);
    }
    if (std::string e = ReadRecord(zip, r); !e.empty()) return Bad(e);
    // A session without a layout part is complete; Layout then stays empty and no warning is
    // given.
    if (zip.Locate(SessionLayoutPart) >= 0) {
        std::string bytes;
        // No message for an absent part is needed here, as Locate has just found it.
        std::string e = zip.ReadText(SessionLayoutPart, MaxLayoutFileSize, {}, bytes);
        TLayout layout;
        std::string reason;
        if (e.empty() &&
            ParseLayout(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), layout, &reason) != 0)
            e = std::string(SessionLayoutPart) + ": " + (reason.empty() ? "not a layout" : reason);
        if (e.empty())
            r.Session.Layout = std::move(layout);
        else
            r.Warnings.push_back(e + "; the channels stay as they are");
    }
    read = std::move(r);
    return FileOk;
}

void ApplySessionRecord(TSessionRead& read, TRecord& record, std::vector<std::string>& warnings) {
    // Starts from the record's own settings, so whatever TakeStoredFields does not set keeps its
    // current value.
    TriggerSettings trigger = record.Trigger();
    trigger.TakeStoredFields(read.Header.Trigger);
    record.SetTrigger(trigger);
    if (!IsValidSampleRate(read.Header.SampleRate))
        warnings.push_back(
            "The sample rate stored in the session is not valid; the current sample rate is kept.");
    else
        record.SetSampleRate(read.Header.SampleRate);
    CommitWords(record, read.Words, read.Count, read.Header.RunLength);
    record.SetTriggerPosition(read.Header.TriggerPosition);
    // Comes after samples, rate and trigger position are in place, so that whoever follows the
    // change finds the new record complete.
    record.Replaced(TRecordChange::Opened);
    // The markers come after the take-over, which clears the old record's.
    for (const TMarker& m : read.Session.Markers)
        record.Markers().Add(m.Position, m.Name, m.Note);
}

TFileResult LoadSessionRecord(const std::string& path, TFileRequest& context) {
    TSessionRead read;
    if (const TFileResult r = ReadSession(path, read); !r.Ok()) return r;
    // ApplySessionRecord adds its own lines to this copy, so the warnings of both stages reach the
    // context in one go.
    std::vector<std::string> warnings = read.Warnings;
    ApplySessionRecord(read, context.Record, warnings);
    if (context.Layout && read.Session.Layout) *context.Layout = *read.Session.Layout;
    for (const std::string& w : warnings)
        Warn(context, w);
    return FileOk;
}
