// TRepeatRun: the decisions of a repeated capture - count the records, re-arm or end, and why it ended.
#pragma once

#include "TStopConditions.h"

#include <cstdint>
#include <optional>
#include <string>

enum class TRepeatEnd : uint8_t {
    None,    // running, or never started
    Stopped, // the stop conditions met (see Hit)
    User,    // Stop! ended the run after its record
    Fault,   // the device failed; the last good record stays
};

// What to do once a record has been taken over and decoded.
struct TRepeatStep {
    bool Rearm = false;
    TRepeatEnd End = TRepeatEnd::None;
    std::optional<TStopHit> Hit;
};

class TRepeatRun {
public:
    // repeat false: one capture, checked against the conditions all the same. now: seconds of a steady
    // clock.
    void Start(bool repeat, double now);
    [[nodiscard]] bool Running() const { return FRunning; }
    [[nodiscard]] bool Repeating() const { return FRunning && FRepeat; }
    // Records taken over since Start.
    [[nodiscard]] int64_t Records() const { return FRecords; }
    [[nodiscard]] TRepeatEnd End() const { return FEnd; }
    [[nodiscard]] const std::optional<TStopHit>& Hit() const { return FHit; }

    // Stop!: the run ends after the record that is being captured.
    void RequestStop() { FStopRequested = true; }
    [[nodiscard]] bool StopRequested() const { return FStopRequested; }

    // A record was taken over; contentHit: what the conditions found in it.
    TRepeatStep RecordDone(const std::optional<TStopHit>& contentHit, const TStopConditions& conditions,
                           double now);
    // The device failed: the run ends, the record before stays.
    void Failed();
    // Stop! came between two records: the run ends with the record it has.
    void StoppedBetween();

    // "record 17"; at the end the reason follows ("record 17: matched 0x12 at 1234").
    [[nodiscard]] std::string StatusText() const;

private:
    bool FRunning = false;
    bool FRepeat = false;
    bool FStopRequested = false;
    int64_t FRecords = 0;
    double FStarted = 0;
    TRepeatEnd FEnd = TRepeatEnd::None;
    std::optional<TStopHit> FHit;
};
