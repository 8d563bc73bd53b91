// TMainColorsSink: the colours dialog's way into the Wave view, the scroll bars and the status bar.
#pragma once

#include "TColorsSink.h"

class TfrmList;
class TfrmMain;
class TfrmWave;

class TMainColorsSink final : public TColorsSink {
public:
    // list: the Text view, whose lines and scroll-bar marks show the cursor colours too (may be null).
    TMainColorsSink(TfrmMain& main, TfrmWave& wave, TfrmList* list) : FMain(main), FWave(wave), FList(list) {}

    [[nodiscard]] TViewColors CurrentColors() const override;
    void ApplyViewColors(const TViewColors& colors) override;
    void ChannelColorsChanged() override;
    void ColorsApplied() override;

private:
    TfrmMain& FMain;
    TfrmWave& FWave;
    TfrmList* FList;
};
