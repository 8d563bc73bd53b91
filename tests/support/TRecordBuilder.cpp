// TRecordBuilder: appending runs of values as plain samples or run-length items.
#include "TRecordBuilder.h"

#include "core/TDataHold.h"

#include <algorithm>
#include <stdexcept>

TRecordBuilder& TRecordBuilder::Hold(uint32_t value, int64_t count) {
    FLast = value;
    FSamples += count;
    if (!FRunLength) {
        FItems.insert(FItems.end(), static_cast<std::size_t>(count), value);
        return *this;
    }
    // A run-length item holds the value in its low 16 bits and the run minus one above. Holding 5
    // for 70000 samples gives 0xFFFF0005 (65536 samples), then 0x116F0005 (4464). A count of zero
    // adds no item.
    while (count > 0) {
        const int64_t run = std::min<int64_t>(count, 65536);
        FItems.push_back((value & 0xFFFFu) | (static_cast<uint32_t>(run - 1) << 16));
        count -= run;
    }
    return *this;
}

TRecordBuilder& TRecordBuilder::Samples(std::initializer_list<uint32_t> values) {
    for (const uint32_t v : values)
        Hold(v, 1);
    return *this;
}

// Starts from FLast, so the other channels keep their levels: with FLast 5, channel 1 high holds
// 7.
TRecordBuilder& TRecordBuilder::Level(int channel, bool level, int64_t count) {
    const uint32_t bit = 1u << channel;
    return Hold(level ? (FLast | bit) : (FLast & ~bit), count);
}

TRecordBuilder& TRecordBuilder::Clock(int channel, int64_t halfPeriod, int cycles) {
    for (int i = 0; i < cycles; ++i) {
        Level(channel, false, halfPeriod);
        Level(channel, true, halfPeriod);
    }
    return *this;
}

void TRecordBuilder::LoadInto(TDataHold& store) const {
    // Checked before the copy, so a record that is too large throws with the store untouched.
    if (FItems.size() > static_cast<std::size_t>(TDataHold::Capacity))
        throw std::length_error("record larger than the store");
    std::copy(FItems.begin(), FItems.end(), store.Items());
    store.Load(static_cast<int32_t>(FItems.size()), FRunLength);
}
