// The results list's jump to a line's sample and its text file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TViewNavigator;

// The sample number at the start of a result line ("-" and digits), or nothing.
[[nodiscard]] std::optional<int64_t> DecLineSample(const std::string& line);
// Moves user cursor (0 or 1) to the line's sample (counted from trigger, the record's trigger position)
// and centres the view when it is off screen; false when the line leads nowhere.
bool DecJumpToLine(const std::string& line, int cursor, int64_t trigger, TViewNavigator& view);
// Writes the lines, each ended by CR LF, atomically; "" on success, else the system's reason.
[[nodiscard]] std::string DecSaveLines(const std::string& path, const std::vector<std::string>& lines);
// Writes text as it is, atomically; "" on success, else the system's reason.
[[nodiscard]] std::string DecSaveText(const std::string& path, const std::string& text);
