// TDecFreq: the frequency measurement of one channel (frequency, period, duty cycle, pulse widths).
#include "TDecFreq.h"

#include "core/uUtils.h"
#include "uDecUtils.h"

#include <algorithm>

// Measures one channel by walking its level changes once and adding up the low and high widths of
// its full periods. The first edge opens the measurement, whichever way it goes, and every second
// edge after it closes a period, so the sums begin and end on the same kind of edge. Fewer than
// three edges give a short message instead of figures.
std::string TDecFreq::Validate(const TDecFreqOptions& o) {
    return o.Channel < 0 ? "channel" : "";
}

TDecItems TDecFreq::DecodeItems(TDataHold& store, const TDecContext& context, const TDecFreqOptions& o) {
    const uint32_t mask = DecBit(o.Channel);
    TDecData d = DecBegin(store, context, 0);
    TDecItems lines;
    DecAdd(lines, d, "start of measurment");

    // Counted in samples; converted to time only for the texts.
    int64_t edges = 0, firstEdge = 0, lastEdge = 0, previousEdge = 0;
    int64_t lowWidth = 0, highWidth = 0, lowSum = 0, highSum = 0;
    int64_t minLow = 0, maxLow = 0, minHigh = 0, maxHigh = 0;
    while (!DecNextChange(d, mask)) {
        ++edges;
        if (edges == 1) {
            firstEdge = d.DecSample;
        } else {
            const int64_t width = d.DecSample - previousEdge;
            // DecValue holds the level after the change, so a line that is now high has just ended
            // a low stretch.
            if (d.DecValue & mask)
                lowWidth = width;
            else
                highWidth = width;
            if (edges % 2 == 1) {
                lastEdge = d.DecSample;
                lowSum += lowWidth;
                highSum += highWidth;
                // The first period seeds the extremes; started from 0, the minimums would stay at
                // 0.
                if (edges == 3) {
                    minLow = maxLow = lowWidth;
                    minHigh = maxHigh = highWidth;
                } else {
                    minLow = std::min(minLow, lowWidth);
                    maxLow = std::max(maxLow, lowWidth);
                    minHigh = std::min(minHigh, highWidth);
                    maxHigh = std::max(maxHigh, highWidth);
                }
            }
        }
        previousEdge = d.DecSample;
    }
    // Three edges are the least that bound a period. Leaving here also keeps the divisions below
    // away from a zero span.
    if (edges < 3) {
        DecAdd(lines, d, "end of measurement");
        lines.AddText("No full period of signal found.");
        return lines;
    }
    // A trailing half period is dropped: 6 edges give 5 / 2 = 2 periods, and lastEdge is then the
    // fifth edge.
    const int64_t periods = (edges - 1) / 2;
    const double rate = d.SampleRate;
    const double span = double(lastEdge - firstEdge);
    const double total = double(lowSum + highSum);
    const double p = double(periods);
    lines.Add(firstEdge, double(firstEdge) / rate, "first edge");
    lines.Add(lastEdge, double(lastEdge) / rate, "last edge");
    DecAdd(lines, d, "end of measurement");
    // With 10 periods over 1000 samples at 1 MHz this is 10 * 1000000 / 1000 = 10 kHz; the
    // resolution lines then give 10 Hz and 100 ns.
    lines.AddText("Frequency: " + FormatSI(6, p * rate / span) + "Hz");
    lines.AddText("Period: " + FormatSI(6, span / p / rate) + "s");
    lines.AddText("Freq Resolution: " + FormatSI(1, p * rate / total / total) + "Hz");
    lines.AddText("Time Resolution: " + FormatSI(1, (1 / rate) / p) + "s");
    lines.AddText("DC: " + FixedText(100.0 * double(highSum) / total, 3) + "%");
    lines.AddText("Min high width: " + FormatSI(4, double(minHigh) / rate) + "s");
    lines.AddText("Avg high width: " + FormatSI(6, double(highSum) / p / rate) + "s");
    lines.AddText("Max high width: " + FormatSI(4, double(maxHigh) / rate) + "s");
    lines.AddText("Min low width: " + FormatSI(4, double(minLow) / rate) + "s");
    lines.AddText("Avg low width: " + FormatSI(6, double(lowSum) / p / rate) + "s");
    lines.AddText("Max low width: " + FormatSI(4, double(maxLow) / rate) + "s");
    lines.AddText("Periods: " + std::to_string(periods));
    return lines;
}
