// TListBar: what the Text view needs of its vertical scroll bar, whichever control draws it.
#pragma once

#include <cstdint>
#include <functional>

class QWidget;
class TListScrollRange;

class TListBar {
public:
    virtual ~TListBar() = default;
    [[nodiscard]] virtual QWidget* Widget() = 0;
    // Shows range, page, position, enabled state and marks, without raising OnMoved.
    virtual void Show(const TListScrollRange& range) = 0;
    virtual void SetMarkColor(int mark, uint32_t color) = 0; // 0x00BBGGRR

    // The user moved the bar to this position.
    std::function<void(int64_t position)> OnMoved;
};
