// The VCD import: the dump read in blocks, checked whole, then its warnings and the take-over.
#include "uVcdImport.h"

#include "TVcdReader.h"
#include "core/TMessages.h"
#include "core/TRecord.h"
#include "core/uUtils.h"
#include "uRecordWords.h"

#include <algorithm>
#include <cerrno>
#include <memory>

namespace {

// The whole dump at downsample into scratch; FileOk, or why it could not be read.
TFileResult ReadDump(const std::string& path, uint32_t* scratch, uint32_t downsample, TVcdResult& r) {
    int64_t size = 0;
    std::FILE* f = OpenForReading(path, size);
    // errno is taken at once, before another call can change it.
    if (!f) return TFileResult::Failed(FileCannotOpen, errno);
    TVcdReader reader(scratch, TDataHold::Capacity, downsample);
    constexpr std::size_t Block = 1 << 20;
    const std::unique_ptr<char[]> buffer(new char[Block]);
    std::size_t n = 0;
    // Reading ends at the end of the file, on a read error, or as soon as the reader has found a
    // fault, which spares the rest of a large file.
    while (reader.Error().empty() && (n = std::fread(buffer.get(), 1, Block, f)) > 0)
        reader.Feed(buffer.get(), n);
    // Both values are saved before fclose, which ends the stream and may change errno.
    const bool readError = std::ferror(f) != 0;
    const int error = errno;
    std::fclose(f);
    // Tested ahead of Finish, because a dump cut short by the disk would otherwise be blamed on
    // its content.
    if (readError) return TFileResult::Failed(FileReadError, error);
    if (!reader.Finish(r)) return TFileResult::Refused(FileBadContent, reader.Error());
    return FileOk;
}

// The downsampling that brings samples within a record, times the one already applied.
uint32_t FittingDownsample(uint64_t samples, uint32_t downsample) {
    const auto capacity = static_cast<uint64_t>(TDataHold::Capacity);
    // The division rounds up, and the factor applies on top of the present one: 2.5 times the
    // capacity at a downsampling of 4 gives 3 * 4 = 12.
    const uint64_t n = (samples + capacity - 1) / capacity * downsample;
    return static_cast<uint32_t>(std::min<uint64_t>(n, UINT32_MAX));
}

} // namespace

TFileResult ImportVcd(const std::string& path, TFileRequest& context) {
    TDataHold::TItems own;
    TDataHold::TItems& scratch = ScratchOf(context, own);
    // An option of 0 means no downsampling, the same as 1.
    uint32_t downsample = context.Options.Downsample ? context.Options.Downsample : 1;
    TVcdResult r;
    if (const TFileResult read = ReadDump(path, scratch.get(), downsample, r); !read.Ok()) return read;
    // Asked before any warning, so that a second reading does not repeat them.
    if (r.Truncated && context.Options.OfferDownsample && context.Messages) {
        const uint32_t n = FittingDownsample(r.Samples, downsample);
        // Asks only when a larger factor would help. The question names the further step: from 4
        // to 12 it says one sample in 3.
        if (n > downsample &&
            context.Messages->Ask(
                "VCD Import",
                "The file holds " + std::to_string(r.Samples) + " samples, more than a record takes (" +
                    std::to_string(TDataHold::Capacity) + ").\nKeep one sample in " +
                    std::to_string(n / downsample) + " to load the whole file? No loads its beginning.")) {
            downsample = n;
            // Cleared so that nothing from the first reading lingers. The second reading fills the
            // same scratch from the start, and if it fails the import ends with the record still
            // unchanged.
            r = TVcdResult{};
            if (const TFileResult read = ReadDump(path, scratch.get(), downsample, r); !read.Ok())
                return read;
        }
    }
    if (!r.SkippedTypes.empty()) {
        std::string types;
        // Joins the names as a sentence would: "a", "a and b", "a, b and c".
        for (std::size_t i = 0; i < r.SkippedTypes.size(); ++i)
            types += (i == 0 ? "" : i + 1 == r.SkippedTypes.size() ? " and " : ", ") + r.SkippedTypes[i];
        Warn(context, "Variables of type " + types + " are not loaded.");
    }
    if (r.Channels == 0) Warn(context, "The file holds no signal that can be loaded.");
    if (r.SignalBits > r.Channels)
        Warn(context, "The file holds " + std::to_string(r.SignalBits) + " signal bits, only the first " +
                          std::to_string(r.Channels) + " will be loaded.");
    // The rate follows from the times of the dump; one named in the file that disagrees is merely
    // reported.
    if (r.NamedRate > 0 && !r.NamedRateKept)
        Warn(context, "The sample rate the file names (" + FormatSI(4, r.NamedRate) +
                          "Hz) does not fit its times; the times are kept.");
    if (r.Truncated) Warn(context, TooLargeWarning());
    if (r.Merged) Warn(context, "Changes closer than the device's shortest period of 100 ps share a sample.");
    if (r.UnknownValues > 0)
        Warn(context, std::to_string(r.UnknownValues) +
                          (r.UnknownValues == 1 ? " value x or z was" : " values x or z were") +
                          " read as 0.");
    TRecord& record = context.Record;
    // The caller gets the rate as read, even when the record does not take it below.
    if (context.ReadRate) *context.ReadRate = r.SampleRate;
    // Steps of more than a second give a rate the device cannot have; the rate shown so far stays.
    if (!IsValidSampleRate(r.SampleRate))
        Warn(context, "The time step of the file is longer than a second; the current sample rate is kept.");
    else
        record.SetSampleRate(r.SampleRate);
    // The dump has been accepted by now, so the record's old words can go. Count and RunLength
    // must come from the reading that filled scratch last.
    CommitWords(record, scratch, r.Count, r.RunLength);
    record.SetTriggerPosition(0);
    if (context.Layout) *context.Layout = std::move(r.Layout);
    // Comes last, after words, rate, trigger and layout are all set, so that the change is
    // announced for a complete record.
    record.Replaced(TRecordChange::Imported);
    return FileOk;
}
