// TMarkedListBar: the Text view's scroll bar as the cursor-marked 64-bit bar of the Wave view.
#pragma once

#include "listview/TListBar.h"

class TWOwnrScrllBar;

class TMarkedListBar final : public TListBar {
public:
    explicit TMarkedListBar(QWidget* parent);
    [[nodiscard]] QWidget* Widget() override;
    void Show(const TListScrollRange& range) override;
    void SetMarkColor(int mark, uint32_t color) override;

private:
    TWOwnrScrllBar* FBar;
    bool FShowing = false;
};
