// The VCD export: the record as a value change dump, groups as vectors or every channel a bit of its own.
#include "uVcdExport.h"

#include "core/uUtils.h"

#include "TBufferedWriter.h"
#include "core/TDisplayList.h"
#include "core/TRecord.h"
#include "uChannelNames.h"
#include "uRecordWords.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

// Writes a record as VCD text: a header that declares the signals, then for each stored item a
// time, its sample number and the values that changed. The timescale is fixed first, because the
// header prints it and the times are counted in its period. ExportVcd fills its row table while it
// writes the declarations, and the sample loop walks the same table, so both use the same codes.
// The text runs through a buffered writer into an atomic file, which is committed after the flush.
// PutDigits writes into room already reserved, needs 24 free bytes and returns the end of the
// number.
char* PutDigits(char* p, int64_t v) {
    return std::to_chars(p, p + 24, v).ptr;
}

} // namespace

TVcdTimescale VcdTimescale(double sampleRate) {
    double x = 1 / sampleRate;
    int i = 0;
    // The period is scaled by ten until it is whole, but not past femtoseconds (i = 15) nor once
    // it has reached 10000. A rate of 2 Hz gives 0.5, then 5 at i = 1. A rate of 3 Hz never gets
    // whole and stops near 33333.3 at i = 5.
    while (x != std::trunc(x) && i < 15 && x < 10000) {
        x = x * 10;
        ++i;
    }
    static const char* const numbers[3] = {"100", "10", "1"};
    static const char* const units[6] = {"s", "ms", "us", "ns", "ps", "fs"};
    TVcdTimescale t;
    t.Exponent = i;
    // The shift by 2 makes i = 0 "1 s", i = 1 "100 ms" and i = 15 "1 fs", so i from 0 to 15 stays
    // within both tables.
    t.Text = std::string(numbers[(i + 2) % 3]) + " " + units[(i + 2) / 3];
    t.Period = x;
    return t;
}

TVcdTimescale VcdTimeGrid(double sampleRate, int64_t end) {
    TVcdTimescale t = VcdTimescale(sampleRate);
    if (t.Period == std::trunc(t.Period)) return t;
    static const char* const numbers[3] = {"100", "10", "1"};
    static const char* const units[6] = {"s", "ms", "us", "ns", "ps", "fs"};
    // The largest period for which end periods stay within 2^62. An end of 0 counts as 1, which
    // avoids a division by zero.
    const double limit = std::ldexp(1.0, 62) / static_cast<double>(std::max<int64_t>(end, 1));
    // Goes from the finest scale to coarser ones and takes the first that fits. For 3 Hz and
    // 1000000 samples the limit is about 4.6e12: i = 15 and 14 are too long, i = 13 fits with
    // 3333333333333 units of 100 fs.
    for (int i = 15; i >= t.Exponent; --i) {
        const double period = std::round(std::pow(10.0, i) / sampleRate);
        if (period < 1 || period > limit) continue;
        t.Exponent = i;
        t.Text = std::string(numbers[(i + 2) % 3]) + " " + units[(i + 2) / 3];
        t.Period = period;
        return t;
    }
    // When no whole period fits, the fractional one stays, and ExportVcd then rounds each time by
    // itself.
    return t;
}

std::string VcdName(const std::string& name, int channel) {
    // Converted first: the bytes of a non-ASCII character are all 0x80 or above, so the
    // replacement below cannot break one up. The unsigned compare there keeps them from counting
    // as control characters.
    std::string s = Latin1ToUtf8(name);
    for (char& c : s)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F) c = '_';
    // Must come before the look at s[0], as an empty name has no first character to change.
    if (s.empty()) return std::to_string(channel + 1);
    if (s[0] == '$') s[0] = '_';
    return s;
}

TFileResult ExportVcd(const std::string& path, const TFileRequest& context) {
    const TRecord& record = context.Record;
    const TDataHold& store = record.Store();
    const TDisplayList* const list = context.List;
    // The closing time mark lies one past the last sample, so the grid has to hold that position
    // too.
    const TVcdTimescale ts = VcdTimeGrid(record.SampleRate(), store.LastPosition() + 1);
    const int64_t trigger = record.TriggerPosition();
    TAtomicFile file;
    if (!file.Open(path)) return SaveFailed(file);
    TBufferedWriter w(file);

    // Mask tells quickly whether a row changed, Channels gives the bit order of a vector. Code has
    // no closing NUL, hence CodeLength.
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
        // 0 gives "A" and 61 gives "~"; 62 gives "!!" and 156 gives "\"!". One-character codes
        // start at "A", so none of them meets the "*" of the sample variable.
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
        // A group 8 bits wide gets the range "[7:0]" after its name.
        if (row.IsGroup) {
            w.Put('[');
            w.PutInt(row.Width - 1);
            w.Put(":0]");
        }
        w.Put(" $end\r\n");
    };

    w.Put("$comment Created in Qubrix_win $end\r\n");
    w.Put("$date ");
    w.Put(context.DateText ? context.DateText() : LocalDateText());
    w.Put(" $end\r\n$timescale ");
    w.Put(ts.Text);
    // The real variable with the code "*" carries the sample number counted from the trigger.
    w.Put(" $end\r\n$scope module qubrix $end\r\n$var real 1 * sample $end\r\n");
    if (list) {
        std::vector<TChannelName> names;
        for (int r = 0; r < list->Count && r < TDisplayList::MaxRows; ++r) {
            const auto& item = list->Rows[static_cast<std::size_t>(r)];
            if (context.Options.GroupsAsVectors) {
                // The reference holds only until the next emplace_back may move the rows, so it is
                // used up within this pass.
                TRow& row =
                    rows.emplace_back(TRow{item.Mask, item.Width, item.IsGroup, {}, 0, item.Channels});
                code(row, rows.size() - 1);
                declare(row, VcdName(item.Name, item.Channels[0]));
                continue;
            }
            // Each channel of a group is its own bit, called as in the BIN description.
            for (int k = 0; k < item.Width; ++k) {
                const uint8_t channel = item.Channels[static_cast<std::size_t>(k)];
                TRow& row = rows.emplace_back(TRow{1u << channel, 1, false, {}, 0, {channel}});
                code(row, rows.size() - 1);
                // Names are added in step with rows, so that the same index fits both. Bit 0 of a
                // group "Data" is called "Data.0".
                names.push_back({channel, item.IsGroup ? item.Name + "." + std::to_string(k) : item.Name});
            }
        }
        // A name is one word for the readers of this output; a blank would end it.
        for (auto& n : names)
            n.Name = VcdName(n.Name, n.Channel);
        // Made unique after VcdName, because names such as "A B" and "A_B" become equal only
        // there.
        const std::vector<std::string> unique = UniqueChannelNames(names);
        // The numbers put in front bring a blank of their own.
        for (std::size_t i = 0; i < unique.size(); ++i) {
            std::string name = unique[i];
            std::replace(name.begin(), name.end(), ' ', '_');
            declare(rows[i], name);
        }
    }
    w.Put("$upscope $end\r\n$enddefinitions $end\r\n");

    const uint32_t* items = store.Items();
    const int32_t count = store.ItemCount();
    const bool runLength = store.RunLengthMode();
    // In run-length mode the upper half of a word is the repeat count and must not show up as
    // channel values.
    const uint32_t valueMask = runLength ? 0xFFFFu : 0xFFFFFFFFu;
    // Whole periods give whole times, which print as integers without the double formatter.
    const bool wholePeriod = ts.Period == std::trunc(ts.Period) && ts.Period >= 0 && ts.Period < 9e18;
    const auto periodInt = wholePeriod ? static_cast<int64_t>(ts.Period) : 0;
    // The longest row is a 32-bit vector: "b", 32 digits, a blank, two code characters and the
    // line end make 38 bytes, within the 40 allowed. The 64 cover the sample number line.
    const std::size_t MaxSampleBytes = 64 + 40 * rows.size();
    int64_t position = 0;
    uint32_t previous = 0;
    for (int32_t s = 0; s < count; ++s) {
        const uint32_t word = items[s];
        const uint32_t value = word & valueMask;
        // The bound keeps position * periodInt below 2^62; a period of 0 is replaced by 1 for the
        // division. Later times go through the double formatter.
        if (wholePeriod && position < (int64_t(1) << 62) / (periodInt ? periodInt : 1)) {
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
        // Negative before the trigger: with the trigger at 100 the first item is written as "r-100
        // *".
        p = PutDigits(p, position - trigger);
        std::memcpy(p, " *\r\n", 4);
        p += 4;
        // The first item counts as changed in all bits, so that every row starts with a value.
        const uint32_t changed = s == 0 ? 0xFFFFFFFFu : value ^ previous;
        if (changed) {
            for (const TRow& row : rows) {
                if (!(changed & row.Mask)) continue;
                if (!row.IsGroup) {
                    *p++ = (value & row.Mask) ? '1' : '0';
                } else {
                    // The row's channels become bits 0 and up: channels 4, 5, 6 and the value 0x50
                    // give v = 5, written as "b101". Leading zeros are left out, but v = 0 still
                    // writes one "0", which the test for v in the loop below takes care of.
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
        // The masked value is kept, so a different repeat count alone is no change.
        previous = value;
        // A run-length word covers its repeat count plus one samples; the next time mark skips the
        // whole run.
        position += runLength ? int64_t(word >> 16) + 1 : 1;
    }
    // A time after the last sample ends the dump, so that the last sample keeps its length.
    if (count > 0) {
        w.Put('#');
        // The same test as in the loop, so the closing time is formed the way the times before it
        // are.
        if (wholePeriod && position < (int64_t(1) << 62) / (periodInt ? periodInt : 1))
            w.PutInt(position * periodInt);
        else
            w.PutRounded(static_cast<double>(position) * ts.Period);
        w.Put("\r\n");
    }
    // An export is made again at will; the rename alone keeps the previous file whole, and a sync of
    // a dump of some 150 MB would double the time of the export.
    if (!w.Flush() || !file.Commit(false)) return SaveFailed(file);
    return FileOk;
}
