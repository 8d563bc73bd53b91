// TRepeatRun: counting the records of a repeated capture and deciding when it ends.
#include "TRepeatRun.h"

// Start opens a run and clears what the last one left; after each record RecordDone either asks
// for a re-arm or closes the run with a reason. Failed and StoppedBetween close it without a new
// record. Once FRunning is false these three change nothing, so the first reason to end stays
// until the next Start.
void TRepeatRun::Start(bool repeat, double now) {
    FRunning = true;
    FRepeat = repeat;
    FStopRequested = false;
    FRecords = 0;
    FStarted = now;
    FEnd = TRepeatEnd::None;
    FHit.reset();
}

TRepeatStep TRepeatRun::RecordDone(const std::optional<TStopHit>& contentHit,
                                   const TStopConditions& conditions, double now) {
    TRepeatStep step;
    if (!FRunning) return step;
    ++FRecords;
    // The record's content first: a record that matches is the one the user waits for.
    std::optional<TStopHit> hit = contentHit;
    // With a limit of 3 records, the third call sees FRecords at 3 and stops; a single capture
    // skips these limits.
    if (!hit && FRepeat) hit = conditions.CheckCount(FRecords, now - FStarted);
    // A hit outranks a pending stop request: FEnd becomes Stopped, not User.
    if (hit) {
        FEnd = TRepeatEnd::Stopped;
        FHit = hit;
    } else if (!FRepeat) {
        FEnd = TRepeatEnd::None;
    } else if (FStopRequested) {
        FEnd = TRepeatEnd::User;
    } else {
        step.Rearm = true;
        return step;
    }
    FRunning = false;
    step.End = FEnd;
    step.Hit = FHit;
    return step;
}

void TRepeatRun::Failed() {
    if (!FRunning) return;
    FRunning = false;
    FEnd = TRepeatEnd::Fault;
}

void TRepeatRun::StoppedBetween() {
    if (!FRunning) return;
    FRunning = false;
    FEnd = TRepeatEnd::User;
}

std::string TRepeatRun::StatusText() const {
    std::string s = "record " + std::to_string(FRecords);
    switch (FEnd) {
    case TRepeatEnd::None:
        break;
    case TRepeatEnd::Stopped:
        if (FHit) s += ": " + StopHitText(*FHit);
        break;
    case TRepeatEnd::User:
        s += ": stopped";
        break;
    case TRepeatEnd::Fault:
        s += ": device fault";
        break;
    }
    return s;
}
