// TViewNavigator: what other windows need of the Wave view's cursors and position.
#pragma once

#include <cstdint>

// Cursor indexes: 0 and 1 the user cursors, 2 the trigger cursor, 3 and 4 the cross cursor's
// vertical and horizontal lines.
class TViewNavigator {
public:
    virtual ~TViewNavigator() = default;
    [[nodiscard]] virtual int64_t CursorSample(int cursor) const = 0;
    [[nodiscard]] virtual bool CursorVisible(int cursor) const = 0; // its sample lies in the shown part
    [[nodiscard]] virtual int ActiveCursor() const = 0;             // 0 or 1
    virtual void MoveCursor(int cursor, int64_t sample) = 0;
    virtual void CenterOn(int64_t sample) = 0;
    virtual void SetView(int64_t position, double zoom) = 0;
};
