// TChannelMeasure: the walk over a channel's changes that yields its figures, and their texts.
#include "TChannelMeasure.h"

#include "core/TDataHold.h"
#include "core/uUtils.h"

#include <algorithm>
#include <unordered_set>

// Measures a logic channel by hopping from change to change through the store's cursor, and turns
// the figures into text. Channel and Group walk a range forward and PulseAt looks both ways from
// one position; all three first call ValueAt, which also places the shared cursor that SeekChange
// moves on from. Widths gather in TWidthStats as samples, and only FigureRows applies the rate.
// FiguresText and FiguresCsv then lay out the finished rows.
void TWidthStats::Add(int64_t w) {
    // The first width sets both bounds, as the initial 0 would otherwise stay the minimum for
    // good.
    Min = Count ? std::min(Min, w) : w;
    Max = Count ? std::max(Max, w) : w;
    Sum += double(w);
    ++Count;
}

TChannelFigures TChannelMeasure::Channel(int channel, int64_t from, int64_t to) {
    TChannelFigures f;
    f.Channel = channel;
    from = std::max<int64_t>(from, 0);
    to = std::min(to, FStore.LastPosition());
    if (from > to) std::swap(from, to);
    f.From = from;
    f.To = to;
    const uint32_t bit = 1u << channel;
    bool high = FStore.ValueAt(from) & bit;
    // -1 means no such edge yet. With rises at 10 and 20 and a fall at 14, High gets 4, Low 6,
    // Period 10 and CycleHigh 4, a duty of 0.4.
    int64_t lastEdge = -1, lastRise = -1, highInCycle = 0;
    while (FStore.SeekChange(bit, true, to)) {
        const int64_t p = FStore.CursorPosition();
        high = !high;
        // The level has just been flipped, so a change to high ends a low pulse and the reverse.
        // The first edge adds nothing, since its pulse began at an unknown place before the range.
        if (lastEdge >= 0) (high ? f.Low : f.High).Add(p - lastEdge);
        if (high) {
            ++f.Rising;
            if (lastRise >= 0) {
                f.Period.Add(p - lastRise);
                // The high part counts only once the next rise completes its cycle, so a last,
                // unfinished cycle enters neither Period nor CycleHigh and the duty stays
                // consistent.
                f.CycleHigh += highInCycle;
            }
            lastRise = p;
            highInCycle = 0;
        } else {
            ++f.Falling;
            if (lastRise >= 0) highInCycle = p - lastRise;
        }
        lastEdge = p;
    }
    return f;
}

TGroupFigures TChannelMeasure::Group(uint32_t mask, int64_t from, int64_t to) {
    TGroupFigures f;
    from = std::max<int64_t>(from, 0);
    to = std::min(to, FStore.LastPosition());
    if (from > to) std::swap(from, to);
    f.From = from;
    f.To = to;
    std::unordered_set<uint32_t> seen;
    // The starting value counts too, so a range without changes still has one distinct value.
    seen.insert(FStore.ValueAt(from) & mask);
    while (FStore.SeekChange(mask, true, to)) {
        ++f.Changes;
        seen.insert(FStore.CurrentValue() & mask);
    }
    f.Distinct = static_cast<int64_t>(seen.size());
    return f;
}

TPulseAt TChannelMeasure::PulseAt(int channel, int64_t position) {
    TPulseAt r;
    const uint32_t bit = 1u << channel;
    const int64_t last = FStore.LastPosition();
    position = std::clamp<int64_t>(position, 0, last);
    r.High = FStore.ValueAt(position) & bit;
    // Backward the cursor stops on the last sample of the other level.
    const bool startEdge = FStore.SeekChange(bit, false, 0);
    r.First = startEdge ? FStore.CursorPosition() + 1 : 0;
    // The backward search moved the cursor; it is put back so that the forward search starts at
    // position again.
    FStore.ValueAt(position);
    const bool endEdge = FStore.SeekChange(bit, true, last);
    r.Last = endEdge ? FStore.CursorPosition() - 1 : last;
    r.Bounded = startEdge && endEdge;
    if (r.Bounded) {
        // The cycle is this pulse and the next one, which has to end inside the record too.
        if (FStore.SeekChange(bit, true, last)) {
            // The cursor stood on this pulse's end edge, so this is the end edge of the following
            // pulse.
            const int64_t next = FStore.CursorPosition();
            r.HasCycle = true;
            r.Period = next - r.First;
            // For a low pulse the high part is the pulse after it: low 14..19 and the next fall at
            // 25 give a period of 11 and a high part of 25 - 20 = 5.
            const int64_t high = r.High ? r.Width() : next - (r.Last + 1);
            r.Duty = double(high) / double(r.Period);
        }
    }
    return r;
}

namespace {
std::string Seconds(double samples, double rate) {
    return FormatSI(2, samples / rate) + "s";
}
std::string Hertz(double samples, double rate) {
    return samples > 0 ? FormatSI(2, rate / samples) + "Hz" : "";
}
std::string Count(int64_t n) {
    return std::to_string(n);
}

TFigureRow Widths(const std::string& name, const TWidthStats& s, double rate) {
    if (!s.Count) return {name, "0", "", "", ""};
    return {name, Count(s.Count), Seconds(double(s.Min), rate), Seconds(s.Mean(), rate),
            Seconds(double(s.Max), rate)};
}
} // namespace

std::vector<TFigureRow> FigureRows(const TChannelFigures& f, double rate) {
    std::vector<TFigureRow> rows;
    rows.push_back({"rising edges", Count(f.Rising), "", "", ""});
    rows.push_back({"falling edges", Count(f.Falling), "", "", ""});
    rows.push_back(Widths("high pulses", f.High, rate));
    rows.push_back(Widths("low pulses", f.Low, rate));
    rows.push_back(Widths("period", f.Period, rate));
    // Frequency inverts the period, so the longest period gives the minimum. The mean is the rate
    // over the mean period, not the mean of the frequencies: periods of 8 and 12 samples at 1 MHz
    // give 100 kHz.
    if (f.Period.Count)
        rows.push_back({"frequency", Count(f.Period.Count), Hertz(double(f.Period.Max), rate),
                        Hertz(f.Period.Mean(), rate), Hertz(double(f.Period.Min), rate)});
    else
        rows.push_back({"frequency", "0", "", "", ""});
    // Duty is negative without a complete period, which leaves the cell empty.
    const double duty = f.Duty();
    rows.push_back({"duty", Count(f.Period.Count), "", duty < 0 ? "" : FixedText(duty * 100, 2) + "%", ""});
    return rows;
}

std::vector<TFigureRow> FigureRows(const TGroupFigures& f) {
    return {{"value changes", Count(f.Changes), "", "", ""},
            {"distinct values", Count(f.Distinct), "", "", ""}};
}

std::string RangeHeading(int64_t from, int64_t to, double rate) {
    // Both ends are included: 0 to 99 is 100 samples.
    const int64_t n = to - from + 1;
    return "from " + std::to_string(from) + " to " + std::to_string(to) + ": " + std::to_string(n) +
           " samples (" + Seconds(double(n), rate) + "), resolution " + Seconds(1, rate) + " (one sample)";
}

std::string FiguresText(const std::string& heading, const std::vector<TFigureRow>& rows) {
    // The starting widths are the lengths of the header words below and have to follow them, or
    // the padding subtraction in line would wrap around.
    std::size_t w[5] = {8, 5, 3, 4, 3};
    for (const auto& r : rows) {
        const std::string* cells[] = {&r.Quantity, &r.Count, &r.Min, &r.Mean, &r.Max};
        for (int k = 0; k < 5; ++k)
            w[k] = std::max(w[k], cells[k]->size());
    }
    auto line = [&](const std::string* cells[5]) {
        std::string s = cells[0]->substr() + std::string(w[0] - cells[0]->size(), ' ');
        for (int k = 1; k < 5; ++k)
            s += "  " + std::string(w[k] - cells[k]->size(), ' ') + *cells[k];
        // Empty cells at the end of a row leave only padding, which is cut.
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return s + "\n";
    };
    const std::string head[] = {"quantity", "count", "min", "mean", "max"};
    const std::string* h[] = {&head[0], &head[1], &head[2], &head[3], &head[4]};
    std::string out = heading + "\n" + line(h);
    for (const auto& r : rows) {
        const std::string* cells[] = {&r.Quantity, &r.Count, &r.Min, &r.Mean, &r.Max};
        out += line(cells);
    }
    return out;
}

std::string FiguresCsv(const std::vector<TFigureRow>& rows) {
    std::string out = "quantity,count,min,mean,max\n";
    for (const auto& r : rows)
        out += r.Quantity + "," + r.Count + "," + r.Min + "," + r.Mean + "," + r.Max + "\n";
    return out;
}
