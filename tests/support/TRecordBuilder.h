// TRecordBuilder: builds sample records for tests, plain or run-length, and loads them into a store.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

class TDataHold;

class TRecordBuilder {
public:
    explicit TRecordBuilder(bool runLength = false) : FRunLength(runLength) {}

    // Plain: count samples of value. Run-length: items of up to 65536 samples each.
    TRecordBuilder& Hold(uint32_t value, int64_t count = 1);
    TRecordBuilder& Samples(std::initializer_list<uint32_t> values);
    // Sets bit (channel 0..31) to level from the current end on, for count samples.
    TRecordBuilder& Level(int channel, bool level, int64_t count);
    // A square wave on channel: halfPeriod samples low, halfPeriod high, cycles times.
    TRecordBuilder& Clock(int channel, int64_t halfPeriod, int cycles);

    [[nodiscard]] const std::vector<uint32_t>& Items() const { return FItems; }
    [[nodiscard]] int64_t SampleCount() const { return FSamples; }
    [[nodiscard]] uint32_t LastValue() const { return FLast; }
    // Copies the items into the store and loads them.
    void LoadInto(TDataHold& store) const;

private:
    bool FRunLength;
    std::vector<uint32_t> FItems;
    int64_t FSamples = 0;
    uint32_t FLast = 0;
};
