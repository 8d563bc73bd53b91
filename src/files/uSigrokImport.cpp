// The sigrok session import: version, metadata and the logic parts checked and read in bounded blocks.
#include "uSigrokImport.h"

#include "TLibZip.h"
#include "TSigrokReader.h"
#include "TZipReader.h"
#include "core/TRecord.h"
#include "uLayoutFile.h"
#include "uRecordWords.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {
// Turns a zipped sigrok session into the words of a record. ImportSigrokSession opens the archive,
// checks the version and metadata texts, lets LogicParts put the data entries in order and feeds
// their bytes to one TSigrokReader, which works on the scratch items. The record and the layout
// stay untouched until the reader's Finish has accepted the data; an earlier failure returns its
// reason instead. Then follow the warnings, the sample rate, the take-over of the words, the
// trigger and the layout, with Replaced last.
constexpr zip_uint64_t MaxTextPart = 1 << 20; // version and metadata are a few lines

TFileResult Bad(const std::string& reason) {
    return TFileResult::Refused(FileBadContent, reason);
}

// An empty return means that text was filled; otherwise it is the reason, which the caller wraps
// with Bad.
std::string ReadText(const TZipReader& a, const char* name, std::string& text) {
    return a.ReadText(name, MaxTextPart, std::string("no ") + name + " part: not a sigrok session", text);
}

// The numbers of the parts "<base>-N", sorted; 0 for the single part "<base>".
std::string LogicParts(const TZipReader& a, const std::string& base, std::vector<zip_int64_t>& parts) {
    const zip_int64_t entries = a.Entries();
    std::vector<std::pair<uint64_t, zip_int64_t>> numbered;
    // Entry 0 is a valid index, so -1 stands for "no single part found".
    zip_int64_t single = -1;
    for (zip_int64_t i = 0; i < entries; ++i) {
        const char* n = a.Name(i);
        if (!n) continue;
        const std::string_view name(n);
        if (name == base) single = i;
        // The length test comes first: it keeps name[base.size()] inside the name and leaves at
        // least one character for digits[0] below. With base "logic-1", "logic-1-10" passes on
        // "10", while "logic-1-" and "logic-10-1" are passed over.
        if (name.size() <= base.size() + 1 || name.substr(0, base.size()) != base || name[base.size()] != '-')
            continue;
        const std::string_view digits = name.substr(base.size() + 1);
        uint64_t k = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), k);
        // The rest of the name must be a plain number from 1 up without leading zeros. Entries
        // such as "logic-1-01" or "logic-1-3x" are ignored rather than refused.
        if (ec != std::errc() || end != digits.data() + digits.size() || digits[0] == '0') continue;
        numbered.emplace_back(k, i);
    }
    // Sorting by value puts part 10 after part 9, whatever the order of the entries in the
    // archive.
    std::sort(numbered.begin(), numbered.end());
    // The undivided part counts only when no numbered part exists.
    if (numbered.empty()) {
        if (single < 0) return base + "-1: missing, the session holds no logic data";
        parts.push_back(single);
        return {};
    }
    for (std::size_t k = 0; k < numbered.size(); ++k) {
        // The sorted numbers must run 1, 2, 3 without a gap, as the parts are joined into one
        // stream of samples.
        if (numbered[k].first == k + 1) {
            parts.push_back(numbered[k].second);
            continue;
        }
        const uint64_t expected = k + 1;
        // The first number out of step tells the fault: 1, 2, 2 finds 2 where 3 is expected, so
        // part 2 is there twice; 1, 3 finds 3 where 2 is expected, so part 2 is missing.
        if (numbered[k].first < expected) return base + "-" + std::to_string(expected - 1) + ": twice";
        return base + "-" + std::to_string(expected) + ": missing, though " + base + "-" +
               std::to_string(numbered[k].first) + " is there";
    }
    return {};
}
} // namespace

TFileResult ImportSigrokSession(const std::string& path, TFileRequest& context) {
    const TLibZip* const z = TLibZip::Get();
    if (!z) return TFileResult::Refused(FileCannotOpen, NoLibZipReason);
    TZipReader a(*z);
    if (const TFileResult r = a.Open(path, "not a zip archive: not a sigrok session"); !r.Ok()) return r;

    std::string version;
    if (std::string e = ReadText(a, "version", version); !e.empty()) return Bad(e);
    // The text often ends in a line break, and "2\n" would not compare equal to "2".
    while (!version.empty() && (version.back() == '\n' || version.back() == '\r' || version.back() == ' '))
        version.pop_back();
    if (version != "1" && version != "2") return Bad("version: " + version.substr(0, 16) + " is not 1 or 2");
    std::string metadata;
    if (std::string e = ReadText(a, "metadata", metadata); !e.empty()) return Bad(e);

    TDataHold::TItems own;
    TDataHold::TItems& scratch = ScratchOf(context, own);
    // The reader gets the scratch buffer itself and its capacity, so the buffer must not be
    // swapped away before Finish.
    TSigrokReader reader(scratch.get(), TDataHold::Capacity);
    if (!reader.ReadMetadata(metadata)) return Bad(reader.Error());
    const TSessionMetadata& meta = reader.Metadata();
    std::vector<zip_int64_t> parts;
    if (std::string e = LogicParts(a, meta.CaptureFile, parts); !e.empty()) return Bad(e);
    for (const zip_int64_t index : parts) {
        // Once the record's limit is reached, the parts that follow are not opened.
        if (reader.Full()) break;
        const char* name = a.Name(index);
        // The record's limit bounds what is inflated: reading stops once it is full.
        const std::string e =
            a.Read(index, name ? name : meta.CaptureFile, ~uint64_t(0), [&](const uint8_t* p, std::size_t n) {
                reader.Feed(p, n);
                return !reader.Full();
            });
        if (!e.empty()) return Bad(e);
    }
    TSigrokResult r;
    // The last point where the session can be refused; the warnings below therefore speak of a
    // session that does get loaded.
    if (!reader.Finish(r)) return Bad(meta.CaptureFile + ": " + reader.Error());

    if (meta.LeftOut > 0)
        Warn(context, "The session holds " + std::to_string(meta.TotalProbes) +
                          " logic channels; only the first 32 are loaded, " + std::to_string(meta.LeftOut) +
                          (meta.LeftOut == 1 ? " was" : " were") + " left out.");
    if (meta.TotalAnalog > 0)
        Warn(context, "The session's " + std::to_string(meta.TotalAnalog) +
                          (meta.TotalAnalog == 1 ? " analog channel is" : " analog channels are") +
                          " skipped.");
    if (r.Truncated) Warn(context, TooLargeWarning());
    TRecord& record = context.Record;
    // A rate of 0 means the metadata names none, so the record keeps the one it has.
    if (meta.SampleRate == 0)
        Warn(context, "The session has no sample rate; the current sample rate is kept.");
    else
        record.SetSampleRate(static_cast<double>(meta.SampleRate));
    CommitWords(record, scratch, r.Count, r.RunLength);
    record.SetTriggerPosition(0);
    if (context.Layout) {
        TLayout layout;
        // The layout starts fresh and its group list stays empty. A mask of 5 enables channels 0
        // and 2; the others are switched off and get no name from the session.
        for (int c = 0; c < 32; ++c) {
            TChannel& ch = layout.Channels[static_cast<std::size_t>(c)];
            ch.Enabled = (meta.Mask >> c) & 1u;
            if (ch.Enabled) ch.Description = meta.Names[static_cast<std::size_t>(c)];
        }
        *context.Layout = std::move(layout);
    }
    // Called last, so that whoever reacts to the change finds the new words, rate, trigger and
    // layout in place.
    record.Replaced(TRecordChange::Imported);
    return FileOk;
}
