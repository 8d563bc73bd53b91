// TRecord: taking over a capture and telling the observers of a new record.
#include "TRecord.h"

#include <algorithm>

void TRecord::SetTriggerPosition(int64_t position) {
    FTriggerPosition = std::clamp<int64_t>(position, 0, FStore.LastPosition());
}

void TRecord::TakeOver(const TCapturedWords& capture) {
    const int32_t count = std::clamp<int32_t>(capture.Count, 1, TDataHold::Capacity);
    if (capture.Handover && *capture.Handover) {
        FStore.SwapItems(*capture.Handover);
        capture.Handover->reset(); // the words of the record before go now
    } else if (capture.Words) {
        std::copy_n(capture.Words, count, FStore.Items());
    }
    FSampleRate = capture.SampleRate;
    FTrigger = capture.Trigger;
    FStore.Load(count, capture.RunLength);
    SetTriggerPosition(FStore.PositionOfItem(capture.TriggerItem));
    Replaced(TRecordChange::Captured);
}

void TRecord::Replaced(TRecordChange change) {
    FDecodings.Clear();
    FMarkers.Clear();
    // An observer may stop observing while it is told.
    const std::vector<TRecordObserver*> observers = FObservers;
    for (TRecordObserver* o : observers)
        if (std::find(FObservers.begin(), FObservers.end(), o) != FObservers.end()) o->RecordReplaced(change);
}

void TRecord::AddObserver(TRecordObserver* observer) {
    if (observer && std::find(FObservers.begin(), FObservers.end(), observer) == FObservers.end())
        FObservers.push_back(observer);
}

void TRecord::RemoveObserver(TRecordObserver* observer) {
    FObservers.erase(std::remove(FObservers.begin(), FObservers.end(), observer), FObservers.end());
}
