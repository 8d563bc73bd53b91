// TRecordView: a view without a window (sample rate and cursors over a store), for the CLI and tests.
#pragma once

#include "TViewNavigator.h"
#include "uTimebase.h"

#include <array>

class TDataHold;

class TRecordView final : public TViewNavigator {
public:
    explicit TRecordView(const TDataHold& store, double sampleRate = DefaultSampleRate)
        : FStore(store), FSampleRate(sampleRate) {}

    [[nodiscard]] double SampleRate() const override { return FSampleRate; }
    void SetSampleRate(double rate) { FSampleRate = rate; }
    [[nodiscard]] int64_t CursorSample(int cursor) const override;
    [[nodiscard]] bool CursorVisible(int cursor) const override;
    [[nodiscard]] int ActiveCursor() const override { return 0; }
    // Clamps the sample to the record, as the Wave view does.
    void MoveCursor(int cursor, int64_t sample) override;
    void CenterOn(int64_t sample) override { FPosition = sample; }
    void SetView(int64_t position, double zoom) override {
        FPosition = position;
        FZoom = zoom;
    }
    [[nodiscard]] int64_t Position() const { return FPosition; }
    [[nodiscard]] double Zoom() const { return FZoom; }

private:
    const TDataHold& FStore;
    double FSampleRate;
    std::array<int64_t, 5> FCursors{};
    int64_t FPosition = 0;
    double FZoom = 100;
};
