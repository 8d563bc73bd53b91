// TCursorLineListener: told by the view model whenever cursor 1, cursor 2 or the trigger cursor moves.
#pragma once

#include <cstdint>

class TCursorLineListener {
public:
    virtual ~TCursorLineListener() = default;
    virtual void MarkCursorLine(int cursor, int64_t position) = 0; // cursor 0..2
};
