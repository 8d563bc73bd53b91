// TMainColorsSink: the colours dialog's way into the Wave view, the scroll bars and the status bar.
#pragma once

#include "dialogs/TColorsSink.h"

class TStatusSink;
class TfrmList;
class TfrmWave;

class TMainColorsSink final : public TColorsSink {
public:
    // list: the Text view, whose lines and scroll-bar marks show the cursor colours too (may be null).
    TMainColorsSink(TStatusSink& status, TfrmWave& wave, TfrmList* list)
        : FStatus(status), FWave(wave), FList(list) {}

    [[nodiscard]] TViewColors CurrentColors() const override;
    void ApplyViewColors(const TViewColors& colors) override;
    void ChannelColorsChanged() override;
    void ColorsApplied() override;

private:
    TStatusSink& FStatus;
    TfrmWave& FWave;
    TfrmList* FList;
};
