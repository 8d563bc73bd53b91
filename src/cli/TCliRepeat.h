// TCliRepeat: qubrix-cli capture's repeat options - how many records, the decoder that runs on each, the
// stop conditions, and which records are written where.
#pragma once

#include "decoders/TDecSetup.h"
#include "repeat/TRepeatRun.h"
#include "repeat/TStopConditions.h"

#include <optional>
#include <set>
#include <string>

class TCliArgs;
class TRecord;

class TCliRepeat {
public:
    // The option names the repeat adds to capture's, with a decoder's own when --decoder names one.
    static void AddSyntax(const std::vector<std::string>& args, std::set<std::string>& values,
                          std::set<std::string>& flags);

    // Reads the options; "" or the usage error. A stop condition that does not compile gives its reason
    // in ConditionError instead, so that it can be refused with its own exit code.
    std::string Parse(TCliArgs& args);
    [[nodiscard]] const std::string& ConditionError() const { return FConditionError; }
    // Checks the conditions against a record of channels (32, 16 in SA mode); "" or the reason.
    std::string Compile(int channels, double sampleRate);

    // Without any repeat option the capture runs once, as it always did.
    [[nodiscard]] bool Active() const { return FActive; }
    [[nodiscard]] int64_t Limit() const { return FLimit; }
    [[nodiscard]] bool KeepMatch() const { return FKeepMatch; }

    // -o with one "%d" (flags 0 and a width allowed, "%%" a percent sign): a file per record.
    [[nodiscard]] static bool IsPattern(const std::string& output);
    // The file name of record number; "" when the pattern is not one this takes.
    [[nodiscard]] static std::string FileName(const std::string& pattern, int64_t number);

    // Decodes record (its row replaces the one before) and tries the conditions; the summary line of the
    // record for stderr follows in summary.
    std::optional<TStopHit> Check(TRecord& record, int64_t number, std::string& summary);

    TRepeatRun Run;
    TStopConditions Conditions;

private:
    bool FActive = false;
    int64_t FLimit = 1;
    bool FKeepMatch = false;
    std::optional<TDecSetup> FDecoder;
    TStopSetup FSetup;
    std::string FConditionError;
};
