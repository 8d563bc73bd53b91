// The native data file: both header layouts as tables of fields, the load that commits only a whole file and
// the save through a temporary file.
#include "uDataFile.h"

#include "core/TDataHold.h"
#include "core/TMessages.h"
#include "core/TRecord.h"
#include "core/uTimebase.h"
#include "core/uUtils.h"
#include "uRecordWords.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <type_traits>

// Reads and writes files made of a small header followed by 32-bit words. Two constant layouts say
// where each header member sits, and one visitor walks layout and header struct together, so the
// reader, the writer and the compile-time check share a single list of fields. A load checks the
// header, reads the words into a scratch buffer and touches the record only after both succeeded.
// A save builds the header bytes from the record, writes them and the words, and commits last.
// Loading accepts either layout; saving writes the current one.
const char DataMagic[8] = {'Q', 'U', 'B', 'R', 'I', 'X', '0', '\0'};
const char LegacyMagic[8] = {'K', 'O', 'R', 'V', 'E', 'F', '0', '\0'};
const char LegacyWarning[] =
    "Importing file from previous version.\nThis version will be no longer supported.";

namespace {

// Where a header field sits in one layout; Size 0: the layout does not store it.
struct THeaderField {
    // Counted from the first byte of the file, magic included, so no stored field starts below 8.
    int Offset = 0;
    int Size = 0;
};

// One layout of the data file header, field by field; reading and writing both go through it.
struct THeaderLayout {
    const char* Magic = nullptr;
    int Size = 0;
    // A layout that leaves one of these out keeps Size 0 for it: reading then leaves the header
    // member at its default, and writing puts no byte for it.
    THeaderField Count{}, RunLength{}, SampleRate{}, TriggerPosition{}, TimebaseIndex{}, SizeCode{},
        TriggerEvents{}, TriggerLength{}, EnableMask{}, ValueMask{}, EdgeMask{}, ExternalEnabled{},
        ExternalHigh{}, InvertInternal{};
};

// The fields follow each other without gaps: SampleRate takes bytes 13 to 20, TriggerPosition
// starts at 21, and the last field, one byte at 49, ends at DataHeaderSize.
constexpr THeaderLayout CurrentLayout{.Magic = DataMagic,
                                      .Size = DataHeaderSize,
                                      .Count = {8, 4},
                                      .RunLength = {12, 1},
                                      .SampleRate = {13, 8},
                                      .TriggerPosition = {21, 8},
                                      .SizeCode = {29, 1},
                                      .TriggerEvents = {30, 1},
                                      .TriggerLength = {31, 1},
                                      .EnableMask = {32, 4},
                                      .ValueMask = {36, 4},
                                      .EdgeMask = {40, 4},
                                      .ExternalEnabled = {44, 1},
                                      .ExternalHigh = {45, 4},
                                      .InvertInternal = {49, 1}};

// Bytes 12..19 of the legacy layout are not read; rate and trigger position follow from the timebase.
constexpr THeaderLayout LegacyLayout{.Magic = LegacyMagic,
                                     .Size = LegacyHeaderSize,
                                     .Count = {8, 4},
                                     .TimebaseIndex = {20, 1},
                                     .SizeCode = {21, 1},
                                     .TriggerEvents = {22, 1},
                                     .TriggerLength = {23, 1},
                                     .EnableMask = {24, 4},
                                     .ValueMask = {28, 4},
                                     .ExternalEnabled = {32, 1},
                                     .ExternalHigh = {33, 4},
                                     .InvertInternal = {37, 1}};

// Visits each field of a header with its place in the layout.
template <class Header, class Visit>
constexpr void ForEachField(const THeaderLayout& l, Header& h, Visit&& visit) {
    // Each layout entry must stand beside its own member, as this list drives both directions. A
    // member added to the header needs a line here, or it is neither read nor written. Header is a
    // template parameter so that a const header serves for writing and a mutable one for reading.
    visit(l.Count, h.Count);
    visit(l.RunLength, h.RunLength);
    visit(l.SampleRate, h.SampleRate);
    visit(l.TriggerPosition, h.TriggerPosition);
    visit(l.TimebaseIndex, h.TimebaseIndex);
    visit(l.SizeCode, h.Trigger.SizeCode);
    visit(l.TriggerEvents, h.Trigger.TriggerEvents);
    visit(l.TriggerLength, h.Trigger.TriggerLength);
    visit(l.EnableMask, h.Trigger.EnableMask);
    visit(l.ValueMask, h.Trigger.ValueMask);
    visit(l.EdgeMask, h.Trigger.EdgeMask);
    visit(l.ExternalEnabled, h.Trigger.ExternalEnabled);
    visit(l.ExternalHigh, h.Trigger.ExternalHigh);
    visit(l.InvertInternal, h.Trigger.InvertInternal);
}

// A stored field is as wide as its member and lies after the magic, inside the header.
constexpr bool FieldsFit(const THeaderLayout& l) {
    TDataFileHeader h;
    bool fit = true;
    ForEachField(l, h, [&](THeaderField f, const auto& member) {
        // SampleRate in the current layout, for example: 8 bytes like a double, offset 13 past the
        // magic, and 13 + 8 = 21 within the 50 of the header.
        fit = fit && (f.Size == 0 || (f.Size == static_cast<int>(sizeof member) && f.Offset >= 8 &&
                                      f.Offset + f.Size <= l.Size));
    });
    return fit;
}
// A wrong width or an offset outside the header stops the build instead of producing files that
// read back differently.
static_assert(FieldsFit(CurrentLayout) && FieldsFit(LegacyLayout));

// Gives the value as a bit pattern whose low bytes WriteFields stores. Integers pass through their
// own unsigned type, so the upper bits are zero and not copies of the sign: an int32_t of -1
// becomes 0xFFFFFFFF. Double and bool need their own branches because make_unsigned does not
// accept them.
template <class T> uint64_t ToBits(T v) {
    if constexpr (std::is_same_v<T, double>)
        return std::bit_cast<uint64_t>(v);
    else if constexpr (std::is_same_v<T, bool>)
        return v ? 1 : 0;
    else
        return static_cast<std::make_unsigned_t<T>>(v);
}

// The inverse of ToBits. Narrowing through the unsigned type of the same width brings the sign
// back, 0xFFFFFFFF giving -1 for an int32_t. A bool takes any nonzero byte as true, so a stored 2
// would be saved again as 1.
template <class T> T FromBits(uint64_t bits) {
    if constexpr (std::is_same_v<T, double>)
        return std::bit_cast<double>(bits);
    else if constexpr (std::is_same_v<T, bool>)
        return bits != 0;
    else
        return static_cast<T>(static_cast<std::make_unsigned_t<T>>(bits));
}

// Assembles each field lowest byte first, which makes the result independent of the host's byte
// order and of alignment. Count bytes 10 27 00 00 (hex) give 0x2710, that is 10000. The buffer
// must hold the whole header of the layout.
void ReadFields(const THeaderLayout& l, const uint8_t* bytes, TDataFileHeader& h) {
    ForEachField(l, h, [&](THeaderField f, auto& member) {
        uint64_t bits = 0;
        for (int i = 0; i < f.Size; ++i)
            bits |= uint64_t(bytes[f.Offset + i]) << (8 * i);
        // Without the size test, a field the layout lacks would be set to zero instead of keeping
        // its default.
        if (f.Size) member = FromBits<std::remove_reference_t<decltype(member)>>(bits);
    });
}

// Mirrors ReadFields. A field of Size 0 runs no turn of the loop, and bytes no field covers, the
// magic among them, stay as the caller left them.
void WriteFields(const THeaderLayout& l, const TDataFileHeader& h, uint8_t* bytes) {
    ForEachField(l, h, [&](THeaderField f, const auto& member) {
        const uint64_t bits = ToBits(member);
        for (int i = 0; i < f.Size; ++i)
            bytes[f.Offset + i] = static_cast<uint8_t>(bits >> (8 * i));
    });
}

} // namespace

std::span<const double> DefaultSampleRates() {
    // Static storage keeps the returned span valid after the call, for the rest of the run.
    static constexpr std::array<double, TimebaseCodes> rates = SampleRateTable(DefaultSampleRate);
    return rates;
}

// Reads in two steps, because the header's length is known only from its magic: 8 bytes, then 42
// more for the current layout or 30 for the legacy one. The stream must stand at the start of the
// file; on success it stands at the first word, where LoadDataFile goes on reading.
TFileResult ReadDataFileHeader(std::FILE* f, int64_t fileSize, TDataFileHeader& header,
                               std::span<const double> rates, const std::function<void()>& onLegacy) {
    uint8_t h[DataHeaderSize]{};
    if (fileSize < 8) return FileBadSize;
    if (!ReadExactly(f, h, 8)) return TFileResult::Failed(FileReadError, errno);
    const bool legacy = std::memcmp(h, LegacyMagic, 8) == 0;
    if (!legacy && std::memcmp(h, DataMagic, 8) != 0) return FileBadMagic;
    if (legacy && onLegacy) onLegacy(); // shown before any further check
    const THeaderLayout& layout = legacy ? LegacyLayout : CurrentLayout;
    // Tested before the read, so a file cut inside its header reports a bad size and not a read
    // error.
    if (fileSize < layout.Size) return FileBadSize;
    if (!ReadExactly(f, h + 8, static_cast<std::size_t>(layout.Size - 8)))
        return TFileResult::Failed(FileReadError, errno);
    // Filled apart from the caller's header, which stays untouched on every failure.
    TDataFileHeader r;
    ReadFields(layout, h, r);
    r.Legacy = legacy;
    r.HeaderSize = layout.Size;
    if (legacy) {
        // Also makes sure that the fallback to rates[0] below has an entry to take.
        if (rates.empty()) rates = DefaultSampleRates();
        // An index outside the table (a damaged file) takes the first timebase.
        r.SampleRate = r.TimebaseIndex < rates.size() ? rates[r.TimebaseIndex] : rates[0];
        // Derived from the stored size code, not from the timebase index.
        r.TriggerPosition = PreTriggerItems(r.Trigger.SizeCode);
    }
    // A negative count never matches; the product cannot overflow in 64 bits.
    if (r.Count < 0 || fileSize != r.HeaderSize + int64_t(4) * r.Count) return FileBadSize;
    // The size had to match exactly: a Count of 1000 means 4050 bytes in the current layout and
    // 4038 in the legacy one, so surplus bytes are refused just as missing ones are.
    header = r;
    return FileOk;
}

TFileResult ReadDataFileHeader(const std::string& path, TDataFileHeader& header,
                               std::span<const double> rates) {
    int64_t size = 0;
    std::FILE* f = OpenForReading(path, size);
    if (!f) return TFileResult::Failed(FileCannotOpen, errno);
    const TFileResult r = ReadDataFileHeader(f, size, header, rates);
    std::fclose(f);
    return r;
}

TFileResult LoadDataFile(const std::string& path, TFileRequest& context) {
    int64_t size = 0;
    std::FILE* f = OpenForReading(path, size);
    if (!f) return TFileResult::Failed(FileCannotOpen, errno);
    TDataFileHeader h;
    TFileResult r =
        ReadDataFileHeader(f, size, h, context.SampleRates, [&] { Warn(context, LegacyWarning); });
    // A file may hold more words than a record has room for; the surplus is not loaded, though the
    // size check used the full count. After a failed header read h.Count is still 0.
    const int32_t count = std::min(h.Count, TDataHold::Capacity);
    TDataHold::TItems own;
    TDataHold::TItems& scratch = ScratchOf(context, own);
    // errno is taken here, before fclose can change it.
    if (r.Ok() && !ReadWords(f, scratch.get(), count)) r = TFileResult::Failed(FileReadError, errno);
    std::fclose(f);
    if (!r.Ok()) return r;

    TRecord& record = context.Record;
    // Starts from the record's present settings and lets TakeStoredFields update them, instead of
    // putting the header's whole struct in their place.
    TriggerSettings trigger = record.Trigger();
    trigger.TakeStoredFields(h.Trigger);
    record.SetTrigger(trigger);
    // A rate the device cannot have (not a number, an infinity, out of range) would break every time on
    // screen and in the exports: the samples are loaded, the rate shown so far stays.
    if (!IsValidSampleRate(h.SampleRate))
        Warn(context, "The sample rate stored in the file is not valid; the current sample rate is kept.");
    else
        record.SetSampleRate(h.SampleRate);
    // Takes the capped count, not h.Count. The legacy layout has no run-length field, so
    // h.RunLength is still false for such a file.
    CommitWords(record, scratch, count, h.RunLength);
    record.SetTriggerPosition(h.TriggerPosition);
    // Comes last, when words, trigger settings and trigger position are those of the new file.
    record.Replaced(TRecordChange::Opened);
    return FileOk;
}

std::array<uint8_t, DataHeaderSize> DataFileHeaderBytes(const TRecord& record) {
    const TDataHold& store = record.Store();
    TDataFileHeader header;
    header.Count = store.ItemCount();
    header.RunLength = store.RunLengthMode();
    header.SampleRate = record.SampleRate();
    header.TriggerPosition = record.TriggerPosition();
    header.Trigger = record.Trigger();
    std::array<uint8_t, DataHeaderSize> h{};
    // The magic is not in the field list, so it is copied on its own.
    std::memcpy(h.data(), CurrentLayout.Magic, 8);
    WriteFields(CurrentLayout, header, h.data());
    return h;
}

TFileResult SaveDataFile(const std::string& path, const TFileRequest& context) {
    const TRecord& record = context.Record;
    const TDataHold& store = record.Store();
    TAtomicFile file;
    if (!file.Open(path)) return SaveFailed(file);
    const auto h = DataFileHeaderBytes(record);
    // The chain stops at the first failure, so Commit is reached only after header and words were
    // written. Both take their count from store.ItemCount(), which the exact size test on loading
    // depends on.
    if (!file.Write(h.data(), h.size()) || !WriteWords(file, store.Items(), store.ItemCount()) ||
        !file.Commit())
        return SaveFailed(file);
    return FileOk;
}
