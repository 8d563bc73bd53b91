// The sigrok session export: channels packed into units, the zip built in memory, then saved atomically.
#include "uSigrokSession.h"

#include "TLibZip.h"
#include "core/TAtomicFile.h"
#include "core/TChannelModel.h"
#include "core/TDataHold.h"
#include "core/TDisplayList.h"
#include "core/TRecord.h"
#include "uChannelNames.h"
#include "uZipWrite.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <memory>
#include <new>

namespace {

// Latin-1 to UTF-8; line breaks would end the metadata entry.
std::string MetadataText(const std::string& text) {
    std::string out;
    for (const char ch : text) {
        // char may be signed; without the cast a byte such as 0xE9 would be negative and pass the
        // test for plain ASCII.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\r' || c == '\n' || c == '\t') {
            out += ' ';
        } else if (c == '\\') {
            out += "\\\\"; // the key file reader takes a backslash as an escape
        } else if (c < 0x80) {
            out += ch;
        } else {
            // Latin-1 codes from 0x80 up take two bytes in UTF-8: 0xE9 becomes 0xC3 (0xC0 | 3) and
            // 0xA9 (0x80 | 0x29).
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    // Leading blanks would be trimmed by the reader.
    if (!out.empty() && out[0] == ' ') out.replace(0, 1, "\\s");
    return out;
}

// The archive: version, metadata and the logic data in parts of SessionChunkBytes.
bool BuildArchive(const TLibZip& z, const std::string& metadata, const std::vector<uint8_t>& logic,
                  std::vector<uint8_t>& bytes) {
    // The length of 1 given below leaves the closing NUL out of the part.
    static const char version[] = "2";
    std::vector<TZipEntry> entries{{"version", version, 1, true},
                                   {"metadata", metadata.data(), metadata.size(), false}};
    std::size_t part = 0;
    // The test for part == 0 gives an empty record one empty part, so the session still has a
    // "logic-1-1". Data of 10 MiB goes out as parts of 4, 4 and 2 MiB, numbered from 1.
    for (std::size_t at = 0; at < logic.size() || part == 0; at += SessionChunkBytes) {
        const std::size_t n = std::min(SessionChunkBytes, logic.size() - at);
        entries.push_back({"logic-1-" + std::to_string(++part), logic.data() + at, n, false});
    }
    return BuildZip(z, entries, bytes);
}

// The descriptions of the channels as names the sigrok tools tell apart; an empty one is the channel's
// number, as a session needs a name for every channel.
std::vector<std::string> SessionNames(const TChannelModel& model, const std::vector<int>& channels) {
    std::vector<TChannelName> named;
    for (const int c : channels) {
        const std::string& d = model.Channel(c).Description;
        // The fallback is the 1-based number, so channel 0 without a description is called "1".
        // Names that collide are told apart by UniqueChannelNames.
        named.push_back({c, d.empty() ? std::to_string(c + 1) : d});
    }
    return UniqueChannelNames(named);
}

int UnitSize(std::size_t channels) {
    // There is no unit of three bytes: 17 channels already take four.
    return channels <= 8 ? 1 : channels <= 16 ? 2 : 4;
}

} // namespace

std::vector<int> SessionChannels(const TDisplayList& list, bool runLength) {
    uint32_t shown = 0;
    // Joining the masks gives a channel once, even when several rows show it.
    for (int r = 0; r < list.Count && r < TDisplayList::MaxRows; ++r)
        shown |= list.Rows[static_cast<std::size_t>(r)].Mask;
    // In run-length mode the upper 16 bits of a word hold the repeat count, not channels. The cut
    // comes before the test for zero, so rows that show nothing but channels above 16 also fall
    // back to the first 16.
    if (runLength) shown &= 0xFFFFu;
    if (!shown) shown = runLength ? 0xFFFFu : 0xFFFFFFFFu;
    std::vector<int> channels;
    for (int c = 0; c < 32; ++c)
        if (shown & (1u << c)) channels.push_back(c);
    return channels;
}

// The order of names is the bit order within a unit: probe1 is bit 0. unitSize must be the size
// the logic data is packed with, and the capture file name must match the part names in
// BuildArchive.
std::string SessionMetadata(uint64_t sampleRate, int unitSize, const std::vector<std::string>& names) {
    std::string m = "[global]\nsigrok version=0.5.2\n\n[device 1]\ncapturefile=logic-1\n";
    m += "total probes=" + std::to_string(names.size()) + "\n";
    m += "samplerate=" + std::to_string(sampleRate) + "\n";
    m += "total analog=0\n";
    for (std::size_t i = 0; i < names.size(); ++i)
        m += "probe" + std::to_string(i + 1) + "=" + MetadataText(names[i]) + "\n";
    m += "unitsize=" + std::to_string(unitSize) + "\n";
    return m;
}

TFileResult ExportSigrokSession(const std::string& path, const TSessionSource& source) {
    // Store must be set; the channel model and the display list may be null and are then replaced
    // by defaults.
    const TDataHold& store = *source.Store;
    const bool runLength = store.RunLengthMode();
    const double rate = std::round(source.SampleRate);
    // The rate is written as a whole number of Hz, so 0.4 rounds to 0 and is refused. The upper
    // bound keeps the later cast to uint64_t within range.
    if (!std::isfinite(rate) || rate < 1 || rate > 1e18) {
        return TFileResult::Refused(FileCannotOpen, "a sample rate of at least 1 Hz is needed");
    }
    const TLibZip* const zip = TLibZip::Get();
    if (!zip) return TFileResult::Refused(FileCannotOpen, NoLibZipReason);
    const int32_t count = store.ItemCount();
    const uint32_t* items = store.Items();
    // Summed in 64 bits, as one run-length word stands for up to 65536 samples: an upper half of 0
    // means one sample, 0xFFFF means 65536.
    int64_t samples = 0;
    for (int32_t i = 0; i < count; ++i)
        samples += runLength ? int64_t(items[i] >> 16) + 1 : 1;
    // Checked before the buffer is sized; at four bytes a unit the limit comes to 256 MiB.
    if (samples > MaxSessionSamples) {
        return TFileResult::Refused(FileCannotOpen, "the record holds " + std::to_string(samples) +
                                                        " samples; a session takes at most " +
                                                        std::to_string(MaxSessionSamples));
    }

    // An empty list makes SessionChannels return all channels that carry data.
    static const TDisplayList noRows;
    const std::vector<int> channels =
        SessionChannels(source.DisplayList ? *source.DisplayList : noRows, runLength);
    static const TChannelModel defaults;
    const std::vector<std::string> names =
        SessionNames(source.Channels ? *source.Channels : defaults, channels);
    const int unit = UnitSize(channels.size());

    std::vector<uint8_t> logic;
    try {
        // The size is known exactly, and running out of memory is reported like a system error
        // instead of leaving the export as an exception.
        logic.resize(static_cast<std::size_t>(samples) * static_cast<std::size_t>(unit));
    } catch (const std::bad_alloc&) {
        return TFileResult::Failed(FileCannotOpen, ENOMEM);
    }
    uint8_t* out = logic.data();
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t word = items[i];
        uint32_t v = 0;
        // The chosen channels are packed together without gaps. With channels 0, 3 and 9, the word
        // 0x208 (bits 3 and 9) becomes 6 (bits 1 and 2) and fits one byte.
        for (std::size_t k = 0; k < channels.size(); ++k)
            v |= ((word >> channels[k]) & 1u) << k;
        const int64_t repeat = runLength ? int64_t(word >> 16) + 1 : 1;
        // The repeat count follows the same rule as the sum above, so out ends exactly at the end
        // of logic. The low byte of a unit goes first.
        for (int64_t r = 0; r < repeat; ++r)
            for (int b = 0; b < unit; ++b)
                *out++ = static_cast<uint8_t>(v >> (8 * b));
    }

    std::vector<uint8_t> bytes;
    if (!BuildArchive(*zip, SessionMetadata(static_cast<uint64_t>(rate), unit, names), logic, bytes))
        return TFileResult::Failed(FileCannotOpen, ENOMEM);
    TAtomicFile file;
    // The steps stop at the first failure, so Commit runs only after the whole archive was
    // written.
    if (!file.Open(path) || !file.Write(bytes.data(), bytes.size()) || !file.Commit())
        return TFileResult::Failed(FileCannotOpen, file.Error());
    return FileOk;
}

// The values fill TSessionSource in the order of its fields, so a change of that order must be
// followed here.
TFileResult ExportSigrokSession(const std::string& path, const TFileRequest& context) {
    return ExportSigrokSession(
        path, {&context.Record.Store(), context.Record.SampleRate(), context.Channels, context.List});
}
