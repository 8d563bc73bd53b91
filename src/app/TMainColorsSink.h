// TMainColorsSink: the colours dialog's way into the Wave view, the scroll bars and the status bar.
#pragma once

#include "TColorsSink.h"

class TfrmMain;
class TfrmWave;

class TMainColorsSink final : public TColorsSink {
public:
    TMainColorsSink(TfrmMain& main, TfrmWave& wave) : FMain(main), FWave(wave) {}

    [[nodiscard]] TViewColors CurrentColors() const override;
    void ApplyViewColors(const TViewColors& colors) override;
    void ChannelColorsChanged() override;
    void ColorsApplied() override;

private:
    TfrmMain& FMain;
    TfrmWave& FWave;
};
