// The decoders' CSV: one row per item with its sample, time, text, first and last sample and kind.
#pragma once

#include "TDecItems.h"

#include <cstddef>
#include <string>
#include <vector>

// "sample,time,text,first,last,kind" and a line end.
void DecAppendCsvHeader(std::string& out);
// The row of item and a line end: the sample and the time in seconds from the trigger (empty for a line
// without them), the text quoted as RFC 4180 has it, in UTF-8 with unprintable bytes as ".", the first and
// last sample of the span and the kind's word.
void DecAppendCsvRow(std::string& out, const TDecItems& items, const TDecItem& item);
// The header and the rows of the items at indexes, in their order.
[[nodiscard]] std::string DecCsv(const TDecItems& items, const std::vector<std::size_t>& indexes);
