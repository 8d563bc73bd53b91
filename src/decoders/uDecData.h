// TDecData: the decoder state that the stepping functions read and move through the sample store.
#pragma once

#include <cstdint>

class TDataHold;

struct TDecData {
    TDecData(TDataHold& store, double sampleRate, int64_t triggerSample)
        : Store(&store), SampleRate(sampleRate), TriggerSample(triggerSample) {}

    TDataHold* Store;
    double SampleRate;     // samples per second
    int64_t TriggerSample; // position of the trigger cursor

    uint32_t DecInvert = 0; // bit n set: channel n is read inverted
    uint32_t DecValue = 0;  // sample at the current position, exclusive-or DecInvert
    int64_t DecSample = 0;  // current position relative to the trigger
    double DecTime = 0;     // DecSample x DecPeriod
    double DecPeriod = 0;   // 1 / SampleRate
    int64_t DecEnd = 0;     // absolute position at which edge searches stop
    bool RowItems = true;   // false: the row items are left out (TDecContext::RowItems)
};
