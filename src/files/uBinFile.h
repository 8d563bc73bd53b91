// The BIN file: the record's raw words, exported and imported, and its INI description.
#pragma once

#include "TFileRequest.h"
#include "TFileResult.h"

#include <string>

// Reads raw words (1 to 3 trailing bytes are ignored) as the record, trigger at 0; run-length items with
// the RunLength option.
TFileResult ImportBin(const std::string& path, TFileRequest& context);
// Writes the record's words alone.
TFileResult ExportBin(const std::string& path, const TFileRequest& context);
// Merges the INI description (format, trigger, time step and the rows' channel names) into the file at path.
TFileResult SaveBinDescription(const std::string& path, const TFileRequest& context);
