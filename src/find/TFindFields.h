// TFindFields: the find bar's fields as the user left them, to be put back later.
#pragma once

#include <string>

struct TFindFields {
    bool Open = false;    // the bar is shown
    std::string What;     // the "Find" entry's text ("Value", "Rising edge", ...)
    std::string Row;      // the row's name
    std::string Value;    // value, pattern or text
    std::string Min, Max; // pulse widths
    bool Between = false; // "Between cursors"
};
