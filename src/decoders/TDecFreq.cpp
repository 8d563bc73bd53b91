// TDecFreq: the frequency measurement of one channel (frequency, period, duty cycle, pulse widths).
#include "TDecFreq.h"

#include "uDecUtils.h"
#include "uUtils.h"

#include <algorithm>

std::string TDecFreq::Validate(const TDecFreqOptions& o) {
    return o.Channel < 0 ? "channel" : "";
}

std::vector<std::string> TDecFreq::Decode(TDataHold& store, const TDecContext& context,
                                          const TDecFreqOptions& o) {
    const uint32_t mask = DecBit(o.Channel);
    TDecData d = DecBegin(store, context, 0);
    std::vector<std::string> lines;
    lines.push_back(DecLine(d, "start of measurment"));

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
            if (d.DecValue & mask)
                lowWidth = width;
            else
                highWidth = width;
            if (edges % 2 == 1) {
                lastEdge = d.DecSample;
                lowSum += lowWidth;
                highSum += highWidth;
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
    if (edges < 3) {
        lines.push_back(DecLine(d, "end of measurement"));
        lines.emplace_back("No full period of signal found.");
        return lines;
    }
    const int64_t periods = (edges - 1) / 2;
    const double rate = d.SampleRate;
    const double span = double(lastEdge - firstEdge);
    const double total = double(lowSum + highSum);
    const double p = double(periods);
    auto at = [&](int64_t sample, const char* text) {
        return std::to_string(sample) + " (" + FormatSI(2, double(sample) / rate) + "s) " + text;
    };
    lines.push_back(at(firstEdge, "first edge"));
    lines.push_back(at(lastEdge, "last edge"));
    lines.push_back(DecLine(d, "end of measurement"));
    lines.push_back("Frequency: " + FormatSI(6, p * rate / span) + "Hz");
    lines.push_back("Period: " + FormatSI(6, span / p / rate) + "s");
    lines.push_back("Freq Resolution: " + FormatSI(1, p * rate / total / total) + "Hz");
    lines.push_back("Time Resolution: " + FormatSI(1, (1 / rate) / p) + "s");
    lines.push_back("DC: " + FixedText(100.0 * double(highSum) / total, 3) + "%");
    lines.push_back("Min high width: " + FormatSI(4, double(minHigh) / rate) + "s");
    lines.push_back("Avg high width: " + FormatSI(6, double(highSum) / p / rate) + "s");
    lines.push_back("Max high width: " + FormatSI(4, double(maxHigh) / rate) + "s");
    lines.push_back("Min low width: " + FormatSI(4, double(minLow) / rate) + "s");
    lines.push_back("Avg low width: " + FormatSI(6, double(lowSum) / p / rate) + "s");
    lines.push_back("Max low width: " + FormatSI(4, double(maxLow) / rate) + "s");
    lines.push_back("Periods: " + std::to_string(periods));
    return lines;
}
