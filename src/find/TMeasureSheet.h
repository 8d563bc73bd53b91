// TMeasureSheet: the figures of several chosen rows between two samples, as the Measurements dock shows them.
#pragma once

#include "TChannelMeasure.h"
#include "core/TDisplayList.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class TDataHold;

// One row's figures: a channel's edges, pulses, periods and duty, or a group's changes and values.
struct TMeasureSection {
    std::string Name;
    bool IsGroup = false;
    std::vector<TFigureRow> Rows;
};

class TMeasureSheet {
public:
    explicit TMeasureSheet(TDataHold& store) : FStore(store) {}

    // The figures of rows over from..to (either order, both included, clamped to the record); the
    // heading counts from trigger.
    void Compute(std::span<const TDisplayItem> rows, int64_t from, int64_t to, double rate, int64_t trigger);

    [[nodiscard]] const std::vector<TMeasureSection>& Sections() const { return FSections; }
    // "from S to S: N samples (T), resolution R (one sample)", from the trigger.
    [[nodiscard]] const std::string& Heading() const { return FHeading; }
    // Every section as measure prints a row ("NAME from ...", the aligned table), a blank line between.
    [[nodiscard]] std::string Text() const;
    // One table with the row's name first: row,quantity,count,min,mean,max.
    [[nodiscard]] std::string Csv() const;

private:
    TDataHold& FStore;
    std::vector<TMeasureSection> FSections;
    std::string FHeading;
};
