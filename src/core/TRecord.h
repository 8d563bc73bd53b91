// TRecord: one record: its samples, sample rate, trigger position, the trigger setup it was captured
// with and its decodings; the windows and the command-line tool observe it.
#pragma once

#include "TDataHold.h"
#include "TDecoderRows.h"
#include "TMarkerList.h"
#include "TriggerSettings.h"
#include "uTimebase.h"

#include <cstdint>
#include <vector>

// How a record came to replace the one before; the views place themselves by it.
enum class TRecordChange : uint8_t {
    Captured, // from the device: the view keeps its position and zoom
    Opened,   // a data file: the view starts at the trigger
    Imported, // a BIN or VCD import: trigger at 0, the view at the start
};

class TRecord;

class TRecordObserver {
public:
    virtual ~TRecordObserver() = default;
    // The samples, the rate and the trigger are new; the decodings of the old record are gone.
    virtual void RecordReplaced(TRecordChange change) = 0;
};

// The words of a finished capture, as the device controller hands them over.
struct TCapturedWords {
    const uint32_t* Words = nullptr;
    // When set, the record takes these words in place of a copy and leaves this empty.
    TDataHold::TItems* Handover = nullptr;
    int32_t Count = 0;
    bool RunLength = false;
    double SampleRate = DefaultSampleRate;
    int32_t TriggerItem = 0; // the stored item at the trigger
    TriggerSettings Trigger;
};

class TRecord {
public:
    TRecord() = default;
    TRecord(const TRecord&) = delete;
    TRecord& operator=(const TRecord&) = delete;

    [[nodiscard]] TDataHold& Store() { return FStore; }
    [[nodiscard]] const TDataHold& Store() const { return FStore; }

    // Samples per second.
    [[nodiscard]] double SampleRate() const { return FSampleRate; }
    void SetSampleRate(double rate) { FSampleRate = rate; }
    // The trigger's position, within the record.
    [[nodiscard]] int64_t TriggerPosition() const { return FTriggerPosition; }
    void SetTriggerPosition(int64_t position);
    [[nodiscard]] const TriggerSettings& Trigger() const { return FTrigger; }
    [[nodiscard]] TriggerSettings& Trigger() { return FTrigger; }
    void SetTrigger(const TriggerSettings& trigger) { FTrigger = trigger; }

    // One row per decoder with the items of its last run.
    [[nodiscard]] TDecoderRows& Decodings() { return FDecodings; }
    [[nodiscard]] const TDecoderRows& Decodings() const { return FDecodings; }

    // The named markers; a new record starts without any.
    [[nodiscard]] TMarkerList& Markers() { return FMarkers; }
    [[nodiscard]] const TMarkerList& Markers() const { return FMarkers; }

    // A capture takes the record's place (the program's and the command-line tool's one way).
    void TakeOver(const TCapturedWords& capture);
    // A reader has put new samples, rate and trigger into the record: its decodings and markers go and the
    // observers follow.
    void Replaced(TRecordChange change);

    void AddObserver(TRecordObserver* observer);
    void RemoveObserver(TRecordObserver* observer);

private:
    TDataHold FStore;
    double FSampleRate = DefaultSampleRate;
    int64_t FTriggerPosition = 0;
    TriggerSettings FTrigger;
    TDecoderRows FDecodings;
    TMarkerList FMarkers;
    std::vector<TRecordObserver*> FObservers;
};
