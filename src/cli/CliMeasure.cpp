// qubrix-cli measure: a channel's or a group's figures between two samples, as the Measurements dock shows
// them.
#include "uCli.h"

#include "TCliArgs.h"
#include "core/TRecord.h"
#include "core/uUtils.h"
#include "files/uLayoutFile.h"
#include "find/TChannelMeasure.h"
#include "uCliValues.h"

#include <algorithm>
#include <ostream>

// Measures one channel or one group of a record over a span given relative to the trigger, and
// prints the figures as text or CSV. The options are parsed before any file is read; checks that
// depend on the record or on its groups follow the load. The record supplies what the options
// leave open: sample rate, trigger position and groups. The clamped span then goes to
// TChannelMeasure, and its figures are formatted into one string that is written at the end.
int CliMeasure(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    TCliArgs a(
        args,
        {.Values = {"--channel", "--group", "--layout", "--rate", "--trigger", "--from", "--to", "--format"},
         .Flags = {CliRunLengthFlag},
         .OptionPrefix = "--",
         .MaxOperands = 1,
         .UnknownOption = [](const std::string& o) { return "measure: unknown option " + o; },
         .MissingValue = [](const std::string& o) { return "option " + o + " needs a value"; },
         .ExtraOperand = [](const std::string&) { return std::string("measure takes one FILE"); }});
    if (!a.Error().empty()) return CliUsageError(err, a.Error());
    if (a.Operands().empty() || a.Operands()[0].empty()) return CliUsageError(err, "measure needs a FILE");
    // The two sides are equal when both options are given or when neither is, so this one test
    // demands exactly one of them.
    if (a.Has("--channel") == a.Has("--group"))
        return CliUsageError(err, "measure takes --channel N or --group NAME");
    TCliSpanOptions span;
    if (std::string e = CliSpanOptions(a, span); !e.empty()) return CliUsageError(err, e);
    const std::string& format = span.Format;
    // With --group the option is absent, so the fallback 1 passes this check and is not used
    // later.
    const auto channel = a.Get("--channel", int64_t(1), Within(ParseDecimal, 1, 32));
    if (!channel) return CliUsageError(err, "--channel takes a channel of 1..32");

    TLayout layout;
    bool haveLayout = false;
    if (a.Has("--layout")) {
        const std::string path = a.Text("--layout");
        if (const TFileResult r = ReadLayout(path, layout); !r.Ok())
            return CliFileFailure(err, path,
                                  r.Code == FileBadContent ? "not a valid Qubrix layout file"
                                                           : CliLoadReason(r, path));
        haveLayout = true;
    }
    const std::string& path = a.Operands()[0];
    TRecord record;
    TLayout dumpRows;
    if (const std::string reason = CliLoadRecord(path, record, a.Has(CliRunLengthFlag), &dumpRows, err);
        !reason.empty())
        return CliFileFailure(err, path, reason);
    // The groups that came with the record serve only when no --layout was given; a layout file
    // replaces them as a whole.
    if (!haveLayout) layout = std::move(dumpRows);
    TDataHold& store = record.Store();
    const double sampleRate = span.Rate.value_or(record.SampleRate());
    if (!IsValidSampleRate(sampleRate)) return CliUsageError(err, path + " has no sample rate: give --rate");
    const int64_t triggerAt = span.Trigger.value_or(record.TriggerPosition());
    // From and To count from the trigger, the store from 0: with the trigger at 1000, -200 becomes
    // 800, while -1500 becomes -500 and is clamped to 0.
    const int64_t first = std::clamp<int64_t>(span.From + triggerAt, 0, store.LastPosition());
    const int64_t last = std::clamp<int64_t>(span.To + triggerAt, 0, store.LastPosition());

    TChannelMeasure measure(store);
    std::vector<TFigureRow> rows;
    std::string heading;
    if (a.Has("--channel")) {
        // The 1..32 check above cannot know the record's mode, so this narrower limit has to wait
        // until the record is loaded.
        if (store.RunLengthMode() && *channel > 16)
            return CliUsageError(err,
                                 "channel " + std::to_string(*channel) + ": the record has channels 1..16");
        rows = FigureRows(measure.Channel(int(*channel - 1), first, last), sampleRate);
        heading = "channel " + std::to_string(*channel);
    } else {
        const std::string name = a.Text("--group");
        const auto g = std::find_if(layout.Groups.begin(), layout.Groups.end(),
                                    [&](const TGroupList& e) { return e.Name == name; });
        if (g == layout.Groups.end()) return CliUsageError(err, "no group named '" + name + "'");
        rows = FigureRows(measure.Group(g->Mask(), first, last));
        heading = "group " + name;
    }
    // The heading is built from the clamped ends, so it names the span really measured: in the
    // example above, -1500 shows as -1000.
    const std::string text =
        format == "csv"
            ? FiguresCsv(rows)
            : FiguresText(heading + " " + RangeHeading(first - triggerAt, last - triggerAt, sampleRate),
                          rows);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return CliOk;
}
