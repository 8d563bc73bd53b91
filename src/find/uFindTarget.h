// uFindTarget: what a search condition is checked against, taken from the rows a view shows.
#pragma once

#include "TFindQuery.h"

struct TDisplayList;

// The record's channels (16 in run-length mode) and the groups among rows.
[[nodiscard]] TFindTarget FindTargetOf(const TDisplayList& rows, bool runLength, double sampleRate);
