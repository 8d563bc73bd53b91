// uCsv: one CSV field, quoted as RFC 4180 has it when its text needs it.
#pragma once

#include <string>
#include <string_view>

// text as it is, or in double quotes (inner quotes doubled) when it holds a comma, quote or line end or
// starts or ends with a space.
[[nodiscard]] std::string CsvField(std::string_view text);
