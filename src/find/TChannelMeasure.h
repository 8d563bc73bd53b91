// TChannelMeasure: edges, pulses, periods and duty of a channel over a range, and the pulse at a position.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TDataHold;

// Count, smallest, mean and largest of a width in samples (all 0 without any).
struct TWidthStats {
    int64_t Count = 0;
    int64_t Min = 0, Max = 0;
    double Sum = 0;
    void Add(int64_t w);
    [[nodiscard]] double Mean() const { return Count ? Sum / double(Count) : 0; }
};

struct TChannelFigures {
    int Channel = 0;
    int64_t From = 0, To = 0;
    int64_t Rising = 0, Falling = 0;
    TWidthStats High, Low; // complete pulses only: both edges within the range
    TWidthStats Period;    // rising edge to rising edge
    int64_t CycleHigh = 0; // high samples within the complete periods
    // Duty of the complete periods, 0..1; negative without a period.
    [[nodiscard]] double Duty() const { return Period.Sum > 0 ? double(CycleHigh) / Period.Sum : -1; }
};

struct TGroupFigures {
    int64_t From = 0, To = 0;
    int64_t Changes = 0;
    int64_t Distinct = 0;
};

// The pulse that holds a position and its cycle; a side that reaches the record's end is open.
struct TPulseAt {
    bool High = false;
    int64_t First = 0, Last = 0; // the pulse's first and last sample
    bool Bounded = false;        // both edges lie in the record: the width is a pulse's
    // The cycle: this pulse and the next one of the other level, when both are bounded.
    bool HasCycle = false;
    int64_t Period = 0;
    double Duty = 0; // high part of the cycle, 0..1
    [[nodiscard]] int64_t Width() const { return Last - First + 1; }
};

class TChannelMeasure {
public:
    explicit TChannelMeasure(TDataHold& store) : FStore(store) {}

    // Figures of channel (0-based) over from..to, both included; exact in either store mode, as only
    // the channel's changes are visited.
    [[nodiscard]] TChannelFigures Channel(int channel, int64_t from, int64_t to);
    // Value changes and distinct values of the channels in mask over from..to.
    [[nodiscard]] TGroupFigures Group(uint32_t mask, int64_t from, int64_t to);
    // The pulse of channel at position.
    [[nodiscard]] TPulseAt PulseAt(int channel, int64_t position);

private:
    TDataHold& FStore;
};

// The figures as rows of text: quantity, count, min, mean, max, with units at the given rate.
struct TFigureRow {
    std::string Quantity, Count, Min, Mean, Max;
};
[[nodiscard]] std::vector<TFigureRow> FigureRows(const TChannelFigures& f, double rate);
[[nodiscard]] std::vector<TFigureRow> FigureRows(const TGroupFigures& f);
// The rows as aligned text, a heading line first; or as CSV with a header row.
[[nodiscard]] std::string FiguresText(const std::string& heading, const std::vector<TFigureRow>& rows);
[[nodiscard]] std::string FiguresCsv(const std::vector<TFigureRow>& rows);
// "from S to S: N samples (T), resolution R (one sample)"
[[nodiscard]] std::string RangeHeading(int64_t from, int64_t to, double rate);
