// TFileUtils: reading and writing the record files; every save goes through a temporary file.
#include "uFileUtils.h"

#include "TAtomicFile.h"
#include "TBufferedWriter.h"
#include "TDataHold.h"
#include "TDisplayList.h"
#include "TMessages.h"
#include "TVcdReader.h"
#include "TViewNavigator.h"
#include "uChannelNames.h"
#include "uINIfile.h"
#include "uRegularFile.h"
#include "uTimebase.h"
#include "uUtils.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <type_traits>

const char DataMagic[8] = {'Q', 'U', 'B', 'R', 'I', 'X', '0', '\0'};
const char LegacyMagic[8] = {'K', 'O', 'R', 'V', 'E', 'F', '0', '\0'};
const char LegacyWarning[] =
    "Importing file from previous version.\nThis version will be no longer supported.";

namespace {

constexpr const char* WarningCaption = "Warning";

template <class T> T GetLE(const uint8_t* p) {
    using U = std::make_unsigned_t<T>;
    U v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        v = U(v | (U(p[i]) << (8 * i)));
    return static_cast<T>(v);
}

template <class T> void PutLE(uint8_t* p, T value) {
    using U = std::make_unsigned_t<T>;
    const U v = static_cast<U>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Where a header field sits in one layout; Size 0: the layout does not store it.
struct THeaderField {
    int Offset = 0;
    int Size = 0;
};

// One layout of the data file header, field by field; reading and writing both go through it.
struct THeaderLayout {
    const char* Magic = nullptr;
    int Size = 0;
    THeaderField Count{}, RunLength{}, SampleRate{}, TriggerPosition{}, TimebaseIndex{}, SizeCode{},
        TriggerEvents{}, TriggerLength{}, EnableMask{}, ValueMask{}, EdgeMask{}, ExternalEnabled{},
        ExternalHigh{}, InvertInternal{};
};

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
        fit = fit && (f.Size == 0 || (f.Size == static_cast<int>(sizeof member) && f.Offset >= 8 &&
                                      f.Offset + f.Size <= l.Size));
    });
    return fit;
}
static_assert(FieldsFit(CurrentLayout) && FieldsFit(LegacyLayout));

template <class T> uint64_t ToBits(T v) {
    if constexpr (std::is_same_v<T, double>)
        return std::bit_cast<uint64_t>(v);
    else if constexpr (std::is_same_v<T, bool>)
        return v ? 1 : 0;
    else
        return static_cast<std::make_unsigned_t<T>>(v);
}

template <class T> T FromBits(uint64_t bits) {
    if constexpr (std::is_same_v<T, double>)
        return std::bit_cast<double>(bits);
    else if constexpr (std::is_same_v<T, bool>)
        return bits != 0;
    else
        return static_cast<T>(static_cast<std::make_unsigned_t<T>>(bits));
}

void ReadFields(const THeaderLayout& l, const uint8_t* bytes, TDataFileHeader& h) {
    ForEachField(l, h, [&](THeaderField f, auto& member) {
        uint64_t bits = 0;
        for (int i = 0; i < f.Size; ++i)
            bits |= uint64_t(bytes[f.Offset + i]) << (8 * i);
        if (f.Size) member = FromBits<std::remove_reference_t<decltype(member)>>(bits);
    });
}

void WriteFields(const THeaderLayout& l, const TDataFileHeader& h, uint8_t* bytes) {
    ForEachField(l, h, [&](THeaderField f, const auto& member) {
        const uint64_t bits = ToBits(member);
        for (int i = 0; i < f.Size; ++i)
            bytes[f.Offset + i] = static_cast<uint8_t>(bits >> (8 * i));
    });
}

bool ReadExactly(std::FILE* f, void* data, std::size_t size) {
    return size == 0 || std::fread(data, 1, size, f) == size;
}

// The words of a record go to disk as little-endian 32-bit values.
bool WriteWords(TAtomicFile& file, const uint32_t* words, int32_t count) {
    const auto bytes = static_cast<std::size_t>(count) * 4;
    if constexpr (std::endian::native == std::endian::little) {
        return file.Write(words, bytes);
    } else {
        uint8_t block[4096];
        for (int32_t i = 0; i < count;) {
            int32_t n = 0;
            for (; n < 1024 && i < count; ++n, ++i)
                PutLE(block + 4 * n, words[i]);
            if (!file.Write(block, static_cast<std::size_t>(n) * 4)) return false;
        }
        return true;
    }
}

// Opens a file for reading and gives its size; a folder, FIFO or device is refused like a missing file,
// without waiting for a writer.
std::FILE* OpenForReading(const std::string& path, int64_t& size) {
    return OpenRegularFile(path, size);
}

std::string LocalDateText() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[64];
    const std::size_t n = std::strftime(buf, sizeof buf, "%d.%m.%Y %H:%M:%S", &tm);
    return std::string(buf, n);
}

// The result of a failed save, with the system's reason in errno for the caller.
int SaveFailed(const TAtomicFile& file) {
    errno = file.Error();
    return FileCannotOpen;
}

std::string TooLargeWarning() {
    return "File too large, only " + std::to_string(TDataHold::Capacity) + " samples will be loaded.";
}

char* PutDigits(char* p, int64_t v) {
    return std::to_chars(p, p + 24, v).ptr;
}

} // namespace

std::span<const double> DefaultSampleRates() {
    static constexpr std::array<double, TimebaseCodes> rates = SampleRateTable(DefaultSampleRate);
    return rates;
}

int ReadDataFileHeader(std::FILE* f, int64_t fileSize, TDataFileHeader& header, std::span<const double> rates,
                       const std::function<void()>& onLegacy) {
    uint8_t h[DataHeaderSize]{};
    if (fileSize < 8) return FileBadSize;
    if (!ReadExactly(f, h, 8)) return FileReadError;
    const bool legacy = std::memcmp(h, LegacyMagic, 8) == 0;
    if (!legacy && std::memcmp(h, DataMagic, 8) != 0) return FileBadMagic;
    if (legacy && onLegacy) onLegacy(); // shown before any further check
    const THeaderLayout& layout = legacy ? LegacyLayout : CurrentLayout;
    if (fileSize < layout.Size) return FileBadSize;
    if (!ReadExactly(f, h + 8, static_cast<std::size_t>(layout.Size - 8))) return FileReadError;
    TDataFileHeader r;
    ReadFields(layout, h, r);
    r.Legacy = legacy;
    r.HeaderSize = layout.Size;
    if (legacy) {
        if (rates.empty()) rates = DefaultSampleRates();
        // An index outside the table (a damaged file) takes the first timebase.
        r.SampleRate = r.TimebaseIndex < rates.size() ? rates[r.TimebaseIndex] : rates[0];
        r.TriggerPosition = PreTriggerItems(r.Trigger.SizeCode);
    }
    // A negative count never matches; the product cannot overflow in 64 bits.
    if (r.Count < 0 || fileSize != r.HeaderSize + int64_t(4) * r.Count) return FileBadSize;
    header = r;
    return FileOk;
}

int ReadDataFileHeader(const std::string& path, TDataFileHeader& header, std::span<const double> rates) {
    int64_t size = 0;
    std::FILE* f = OpenForReading(path, size);
    if (!f) return FileCannotOpen;
    const int r = ReadDataFileHeader(f, size, header, rates);
    std::fclose(f);
    return r;
}

std::string FileResultText(int code) {
    switch (code) {
    case FileOk:
        return "no error";
    case FileCannotOpen:
        return "cannot be opened";
    case FileBadSize:
        return "the file is too short, or its size does not match its contents";
    case FileBadMagic:
        return "not a Qubrix data file";
    case FileReadError:
        return "read error";
    case FileBadContent:
        return "not a valid file of its kind";
    default:
        return "error " + std::to_string(code);
    }
}

TFileUtils::TFileUtils(TDataHold& store, TMessages& messages)
    : FStore(store), FMessages(messages), FScratch(TDataHold::NewItems()) {}

TFileUtils::~TFileUtils() = default;

bool TFileUtils::ReadWords(std::FILE* f, int32_t count) {
    if (!ReadExactly(f, FScratch.get(), static_cast<std::size_t>(count) * 4) || std::ferror(f)) return false;
    if constexpr (std::endian::native != std::endian::little) {
        for (int32_t i = 0; i < count; ++i)
            FScratch[i] = GetLE<uint32_t>(reinterpret_cast<const uint8_t*>(FScratch.get() + i));
    }
    return true;
}

void TFileUtils::CommitWords(int32_t count, bool runLength) {
    // The words read take the store's place whole; what lies past count is no part of the record.
    FStore.SwapItems(FScratch);
    FStore.Load(count, runLength);
}

int TFileUtils::SaveData(const std::string& path, bool rawOnly) {
    TAtomicFile file;
    if (!file.Open(path)) return SaveFailed(file);
    const int32_t count = FStore.ItemCount();
    if (!rawOnly) {
        TDataFileHeader header;
        header.Count = count;
        header.RunLength = FStore.RunLengthMode();
        header.SampleRate = FContext.View ? FContext.View->SampleRate() : 0.0;
        header.TriggerPosition = FContext.View ? FContext.View->CursorSample(2) : int64_t(0);
        if (FContext.Trigger) header.Trigger = *FContext.Trigger;
        uint8_t h[DataHeaderSize]{};
        std::memcpy(h, CurrentLayout.Magic, 8);
        WriteFields(CurrentLayout, header, h);
        if (!file.Write(h, sizeof h)) return SaveFailed(file);
    }
    if (!WriteWords(file, FStore.Items(), count) || !file.Commit()) return SaveFailed(file);
    FileName = path;
    return FileOk;
}

int TFileUtils::LoadData(const std::string& path) {
    int64_t size = 0;
    std::FILE* f = OpenForReading(path, size);
    if (!f) return FileCannotOpen;
    TDataFileHeader h;
    int r = ReadDataFileHeader(f, size, h, FContext.SampleRates,
                               [this] { FMessages.Warning(WarningCaption, LegacyWarning); });
    const int32_t count = std::min(h.Count, TDataHold::Capacity);
    if (r == FileOk && !ReadWords(f, count)) r = FileReadError;
    std::fclose(f);
    if (r != FileOk) return r;

    FileName = path;
    if (auto* t = FContext.Trigger) {
        t->TriggerLength = h.Trigger.TriggerLength;
        t->TriggerEvents = h.Trigger.TriggerEvents;
        t->SizeCode = h.Trigger.SizeCode;
        t->EnableMask = h.Trigger.EnableMask;
        t->ValueMask = h.Trigger.ValueMask;
        t->EdgeMask = h.Trigger.EdgeMask;
        // The external-trigger fields stay as the trigger setup has them.
    }
    // A rate the device cannot have (not a number, an infinity, out of range) would break every time on
    // screen and in the exports: the samples are loaded, the rate shown so far stays.
    if (!IsValidSampleRate(h.SampleRate))
        FMessages.Warning(
            WarningCaption,
            "The sample rate stored in the file is not valid; the current sample rate is kept.");
    else if (FContext.SetSampleRate)
        FContext.SetSampleRate(h.SampleRate);
    CommitWords(count, h.RunLength);
    if (FContext.View) FContext.View->MoveCursor(2, h.TriggerPosition);
    return FileOk;
}

int TFileUtils::ImportBin(const std::string& path) {
    int64_t size = 0;
    std::FILE* f = OpenForReading(path, size);
    if (!f) return FileCannotOpen;
    int64_t words = size / 4; // 1 to 3 trailing bytes are ignored
    if (words > TDataHold::Capacity) {
        FMessages.Warning(WarningCaption, TooLargeWarning());
        words = TDataHold::Capacity;
    }
    const auto count = static_cast<int32_t>(words);
    const bool ok = ReadWords(f, count);
    std::fclose(f);
    if (!ok) return FileReadError;
    FileName = path;
    CommitWords(count, false);
    if (FContext.View) {
        FContext.View->MoveCursor(2, 0);
        FContext.View->SetView(0, 100);
    }
    return FileOk;
}

int TFileUtils::ImportVcd(const std::string& path, TLayout& layout) {
    int64_t size = 0;
    std::FILE* f = OpenForReading(path, size);
    if (!f) return FileCannotOpen;
    TVcdReader reader(FScratch.get(), TDataHold::Capacity);
    constexpr std::size_t Block = 1 << 20;
    const std::unique_ptr<char[]> buffer(new char[Block]);
    std::size_t n = 0;
    while (reader.Error().empty() && (n = std::fread(buffer.get(), 1, Block, f)) > 0)
        reader.Feed(buffer.get(), n);
    const bool readError = std::ferror(f) != 0;
    std::fclose(f);
    if (readError) return FileReadError;
    TVcdResult r;
    if (!reader.Finish(r)) {
        ImportError = reader.Error();
        return FileBadContent;
    }
    if (r.SignalBits > r.Channels)
        FMessages.Warning(WarningCaption, "The file holds " + std::to_string(r.SignalBits) +
                                              " signal bits, only the first " + std::to_string(r.Channels) +
                                              " will be loaded.");
    if (r.Truncated) FMessages.Warning(WarningCaption, TooLargeWarning());
    if (r.UnknownValues > 0)
        FMessages.Warning(WarningCaption,
                          std::to_string(r.UnknownValues) +
                              (r.UnknownValues == 1 ? " value x or z was" : " values x or z were") +
                              " read as 0.");
    FileName = path;
    // Steps of more than a second give a rate the device cannot have; the rate shown so far stays.
    if (!IsValidSampleRate(r.SampleRate))
        FMessages.Warning(
            WarningCaption,
            "The time step of the file is longer than a second; the current sample rate is kept.");
    else if (FContext.SetSampleRate)
        FContext.SetSampleRate(r.SampleRate);
    CommitWords(r.Count, r.RunLength);
    if (FContext.View) {
        FContext.View->MoveCursor(2, 0);
        FContext.View->SetView(0, 100);
    }
    layout = std::move(r.Layout);
    return FileOk;
}

int TFileUtils::SaveBinDescription(const std::string& path) {
    // The description is merged into an existing file, every other line kept as it is; a file that is not
    // text, or that cannot be read, is refused rather than overwritten.
    struct stat st {};
    const bool exists = stat(path.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return FileCannotOpen;
    }
    // A FIFO or device holds nothing to keep: the description alone is written into it.
    const bool stream = exists && !S_ISREG(st.st_mode);
    TSettingsFile ini(stream ? std::string() : path);
    if (!ini.CanReplace()) {
        if (ini.State() == TSettingsFile::TState::NotText) errno = 0; // no system error: not an INI text
        return FileCannotOpen;
    }
    ini.BeginUpdate(); // one replace of the file for all keys
    const double rate = FContext.View ? FContext.View->SampleRate() : 0.0;
    const int64_t trigger = FContext.View ? FContext.View->CursorSample(2) : 0;
    bool ok = ini.WriteInteger("BASE", "FORMAT", 1);
    ok = ok && ini.WriteInteger("BASE", "TRIGGER", static_cast<int32_t>(static_cast<uint32_t>(trigger)));
    ok = ok && ini.WriteString("BASE", "TIMESTEP", FormatSI(4, rate) + "Hz");
    if (const TDisplayList* list = FContext.DisplayList) {
        for (int r = 0; ok && r < list->Count && r < TDisplayList::MaxRows; ++r) {
            const auto& row = list->Rows[static_cast<std::size_t>(r)];
            if (!row.IsGroup) {
                ok = ini.WriteString("NAMES", std::to_string(row.Channels[0]), row.Name);
                continue;
            }
            for (int k = 0; ok && k < row.Width; ++k)
                ok = ini.WriteString("NAMES", std::to_string(row.Channels[static_cast<std::size_t>(k)]),
                                     row.Name + "." + std::to_string(k));
        }
    }
    const bool saved = ini.EndUpdate();
    if (ok && stream) {
        const std::string text = ini.Content();
        ok = WriteFileAtomically(path, text.data(), text.size(), false);
    }
    return ok && saved ? FileOk : FileCannotOpen;
}

TVcdTimescale VcdTimescale(double sampleRate) {
    double x = 1 / sampleRate;
    int i = 0;
    while (x != std::trunc(x) && i < 15 && x < 10000) {
        x = x * 10;
        ++i;
    }
    static const char* const numbers[3] = {"100", "10", "1"};
    static const char* const units[6] = {"s", "ms", "us", "ns", "ps", "fs"};
    TVcdTimescale t;
    t.Exponent = i;
    t.Text = std::string(numbers[(i + 2) % 3]) + " " + units[(i + 2) / 3];
    t.Period = x;
    return t;
}

int TFileUtils::ExportVcd(const std::string& path) {
    const TVcdTimescale ts = VcdTimescale(FContext.View ? FContext.View->SampleRate() : 0.0);
    const int64_t trigger = FContext.View ? FContext.View->CursorSample(2) : 0;
    TAtomicFile file;
    if (!file.Open(path)) return SaveFailed(file);
    TBufferedWriter w(file);

    struct TRow {
        uint32_t Mask;
        uint8_t Width;
        bool IsGroup;
        char Code[2];
        uint8_t CodeLength;
        std::array<uint8_t, 32> Channels;
    };
    std::vector<TRow> rows;
    // Codes as the rows' letters from "A"; past "~" two characters.
    const auto code = [](TRow& row, std::size_t n) {
        if (n < 62) {
            row.Code[0] = static_cast<char>(65 + n);
            row.CodeLength = 1;
        } else {
            row.Code[0] = static_cast<char>(33 + (n - 62) / 94);
            row.Code[1] = static_cast<char>(33 + (n - 62) % 94);
            row.CodeLength = 2;
        }
    };
    const auto declare = [&w](const TRow& row, const std::string& name) {
        w.Put("$var reg ");
        w.PutInt(row.Width);
        w.Put(' ');
        w.Put(std::string_view(row.Code, row.CodeLength));
        w.Put(' ');
        w.Put(name);
        if (row.IsGroup) {
            w.Put('[');
            w.PutInt(row.Width - 1);
            w.Put(":0]");
        }
        w.Put(" $end\r\n");
    };

    w.Put("$comment Created in Qubrix_win $end\r\n");
    w.Put("$date ");
    w.Put(DateText ? DateText() : LocalDateText());
    w.Put(" $end\r\n$timescale ");
    w.Put(ts.Text);
    w.Put(" $end\r\n$scope module qubrix $end\r\n$var real 1 * sample $end\r\n");
    if (const TDisplayList* list = FContext.DisplayList) {
        std::vector<TChannelName> names;
        for (int r = 0; r < list->Count && r < TDisplayList::MaxRows; ++r) {
            const auto& item = list->Rows[static_cast<std::size_t>(r)];
            if (VcdGroupsAsVectors) {
                TRow& row =
                    rows.emplace_back(TRow{item.Mask, item.Width, item.IsGroup, {}, 0, item.Channels});
                code(row, rows.size() - 1);
                declare(row, item.Name);
                continue;
            }
            // Each channel of a group is its own bit, called as in the BIN description.
            for (int k = 0; k < item.Width; ++k) {
                const uint8_t channel = item.Channels[static_cast<std::size_t>(k)];
                TRow& row = rows.emplace_back(TRow{1u << channel, 1, false, {}, 0, {channel}});
                code(row, rows.size() - 1);
                names.push_back({channel, item.IsGroup ? item.Name + "." + std::to_string(k) : item.Name});
            }
        }
        // A name is one word for the readers of this output; a blank would end it.
        const auto oneWord = [](std::string name) {
            std::replace_if(
                name.begin(), name.end(), [](char c) { return c == ' ' || c == '\t'; }, '_');
            return name;
        };
        for (auto& n : names)
            n.Name = oneWord(n.Name);
        const std::vector<std::string> unique = UniqueChannelNames(names);
        for (std::size_t i = 0; i < unique.size(); ++i)
            declare(rows[i], oneWord(unique[i]));
    }
    w.Put("$upscope $end\r\n$enddefinitions $end\r\n");

    const uint32_t* items = FStore.Items();
    const int32_t count = FStore.ItemCount();
    const bool runLength = FStore.RunLengthMode();
    const uint32_t valueMask = runLength ? 0xFFFFu : 0xFFFFFFFFu;
    // Whole periods give whole times, which print as integers without the double formatter.
    const bool wholePeriod = ts.Period == std::trunc(ts.Period) && ts.Period >= 0 && ts.Period < 1e9;
    const auto periodInt = wholePeriod ? static_cast<int64_t>(ts.Period) : 0;
    const std::size_t MaxSampleBytes = 64 + 40 * rows.size();
    int64_t position = 0;
    uint32_t previous = 0;
    for (int32_t s = 0; s < count; ++s) {
        const uint32_t word = items[s];
        const uint32_t value = word & valueMask;
        if (wholePeriod && position < (int64_t(1) << 53) / (periodInt ? periodInt : 1)) {
            char* const t0 = w.Reserve(32);
            char* p = t0;
            *p++ = '#';
            p = PutDigits(p, position * periodInt);
            *p++ = '\r';
            *p++ = '\n';
            w.Advance(static_cast<std::size_t>(p - t0));
        } else {
            w.Put('#');
            w.PutRounded(static_cast<double>(position) * ts.Period);
            w.Put("\r\n");
        }
        char* const start = w.Reserve(MaxSampleBytes);
        char* p = start;
        *p++ = 'r';
        p = PutDigits(p, position - trigger);
        std::memcpy(p, " *\r\n", 4);
        p += 4;
        const uint32_t changed = s == 0 ? 0xFFFFFFFFu : value ^ previous;
        if (changed) {
            for (const TRow& row : rows) {
                if (!(changed & row.Mask)) continue;
                if (!row.IsGroup) {
                    *p++ = (value & row.Mask) ? '1' : '0';
                } else {
                    uint32_t v = 0;
                    for (int k = 0; k < row.Width; ++k)
                        v |= ((value >> row.Channels[static_cast<std::size_t>(k)]) & 1u) << k;
                    *p++ = 'b';
                    for (int bit = v ? 31 - std::countl_zero(v) : 0; bit >= 0; --bit)
                        *p++ = char('0' + ((v >> bit) & 1u));
                    *p++ = ' ';
                }
                *p++ = row.Code[0];
                if (row.CodeLength > 1) *p++ = row.Code[1];
                *p++ = '\r';
                *p++ = '\n';
            }
        }
        w.Advance(static_cast<std::size_t>(p - start));
        previous = value;
        position += runLength ? int64_t(word >> 16) + 1 : 1;
    }
    // An export is made again at will; the rename alone keeps the previous file whole, and a sync of
    // a dump of some 150 MB would double the time of the export.
    if (!w.Flush() || !file.Commit(false)) return SaveFailed(file);
    return FileOk;
}
