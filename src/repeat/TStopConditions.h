// TStopConditions: what ends a repeated capture - a decoder result, a decoder fault, a find condition, a
// number of records or a time - checked once and then tried on each record.
#pragma once

#include "find/TFindCondition.h"
#include "find/TFindQuery.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

class TDataHold;
class TDecoderRows;

// The conditions as the user gave them; empty fields take no part.
struct TStopSetup {
    std::string Text;    // a decoder result holding this text
    std::string Regex;   // a decoder result matching this regular expression
    std::string Bytes;   // successive data bytes of a decoder, "12 C5"
    bool Fault = false;  // a decoder's fault item: framing, parity, a missing acknowledge
    TFindQuery Find;     // a find condition over the samples (or a decoder's items)
    int64_t Records = 0; // after so many records (0: no limit)
    double Seconds = 0;  // after so many seconds (0: no limit)

    [[nodiscard]] bool HasFind() const;
    // Any condition that looks into a record.
    [[nodiscard]] bool HasContent() const {
        return !Text.empty() || !Regex.empty() || !Bytes.empty() || Fault || HasFind();
    }
};

enum class TStopReason : uint8_t { Match, Fault, Find, Records, Seconds };

// What ended the run, and where in the record when it was the record's content.
struct TStopHit {
    TStopReason Reason = TStopReason::Match;
    std::string Text;      // what matched ("0x12", "NACK"), or "" for a count or a time
    int64_t Position = -1; // record position of the match, -1 for a count or a time
    int Row = -1;          // the decoder row that matched, -1 for the samples
};

class TStopConditions {
public:
    // Checks setup against the record's channels and groups; "" or the reason it is refused ("Invalid
    // regular expression"), and then the conditions stay as they were.
    std::string Compile(const TStopSetup& setup, const TFindTarget& target);
    [[nodiscard]] const TStopSetup& Setup() const { return FSetup; }

    // The first condition the record's content meets: its decoder rows first, then the samples.
    [[nodiscard]] std::optional<TStopHit> CheckRecord(TDataHold& store, double sampleRate,
                                                      const TDecoderRows& rows) const;
    // The count or the time reached after records records in seconds.
    [[nodiscard]] std::optional<TStopHit> CheckCount(int64_t records, double seconds) const;

private:
    TStopSetup FSetup;
    std::optional<TFindCondition> FResult; // Text, Regex or Bytes
    std::optional<TFindCondition> FFind;
};

// "matched 0x12 at 1234", "fault NACK at 1234", "found ... at 1234", "100 records", "10 s".
[[nodiscard]] std::string StopHitText(const TStopHit& hit);

// A find condition written as fields, "edge=rising channel=9" (the names of find's options); "" or the
// reason it is refused.
std::string ParseFindFields(const std::string& text, TFindQuery& query);
// The fields of query as ParseFindFields reads them.
[[nodiscard]] std::string FindFieldsText(const TFindQuery& query);

// The fields of a find condition by the names of find's options, in the order find lists them.
struct TFindQueryField {
    const char* Name;
    std::string TFindQuery::*Member;
};
[[nodiscard]] std::span<const TFindQueryField> FindQueryFields();
