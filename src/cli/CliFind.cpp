// qubrix-cli find: where a condition holds in a record or in a decoder's findings, one line per match.
#include "core/uCsv.h"
#include "uCli.h"

#include "TCliArgs.h"
#include "core/TRecord.h"
#include "core/uUtils.h"
#include "decoders/TDecoderInfo.h"
#include "files/uLayoutFile.h"
#include "find/TItemFinder.h"
#include "find/TSampleFinder.h"
#include "find/uFindParse.h"
#include "uCliValues.h"

#include <charconv>
#include <ostream>

namespace {
// Bad input of any kind exits 2 here, as grep has it: 1 says "no match".
constexpr int FindNoMatch = 1;
constexpr int FindBadInput = 2;

// CliUsageError prints the message, but its own return value is dropped so that find exits with 2.
int BadInput(std::ostream& err, const std::string& message) {
    CliUsageError(err, message);
    return FindBadInput;
}

// This list serves twice: its names join the options the parser accepts, and each is later refused
// when given an empty value. A new condition option belongs here to get both. Each name must start
// with "--", because the message cuts off two characters.
const char* const ConditionValues[] = {"--channel", "--edge",  "--level", "--pulse",    "--min",
                                       "--max",     "--group", "--value", "--relation", "--pattern",
                                       "--text",    "--regex", "--bytes"};

// The field quoted as every CSV of the tool quotes it, then in UTF-8.
std::string CsvText(const std::string& text) {
    std::string out;
    CliAppendUtf8(out, CsvField(text));
    return out;
}
} // namespace

// The decoder's own options join those of find only when --decoder names it, so they are looked for first.
int CliFind(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::set<std::string> values{"--layout", "--rate",   "--trigger", "--from",
                                 "--to",     "--format", "--decoder"};
    std::set<std::string> flags{CliRunLengthFlag, "--count"};
    values.insert(std::begin(ConditionValues), std::end(ConditionValues));
    // Stays null both when --decoder is absent and when its name is unknown; the two cases are
    // told apart after parsing.
    const TDecoderInfo* decoder = nullptr;
    // Looks through the raw arguments because the parser needs the full option list before it can
    // start. Stopping one short keeps args[i + 1] in range, and with several --decoder options the
    // last one counts.
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--decoder") decoder = DecoderOfCliName(args[i + 1]);
    if (decoder) CliDecoderSyntax(*decoder, values, flags);

    TCliArgs a(args, {.Values = values,
                      .Flags = flags,
                      .Aliases = decoder ? CliDecoderAliases() : std::map<std::string, std::string>{},
                      .OptionPrefix = "--",
                      .MaxOperands = 1,
                      .UnknownOption = [](const std::string& o) { return "find: unknown option " + o; },
                      .MissingValue = [](const std::string& o) { return "option " + o + " needs a value"; },
                      .ExtraOperand = [](const std::string&) { return std::string("find takes one FILE"); }});
    if (!a.Error().empty()) return BadInput(err, a.Error());
    if (a.Operands().empty() || a.Operands()[0].empty()) return BadInput(err, "find needs a FILE");
    // An unknown name is reported only here. Options meant for that decoder were not added to the
    // list, so one of them can cause an unknown-option error first.
    if (a.Has("--decoder") && !decoder)
        return BadInput(err, "unknown decoder '" + a.Text("--decoder") + "' (" + DecoderCliNames(", ") + ")");
    TCliSpanOptions span;
    if (std::string e = CliSpanOptions(a, span); !e.empty()) return BadInput(err, e);
    const std::string& format = span.Format;

    TDecValues decValues;
    // The decoder and the three search options must come together. The run further down uses the
    // decoder pointer without a null test, so a search of findings without a decoder has to be
    // turned away here.
    if (decoder) {
        if (!a.Has("--text") && !a.Has("--regex") && !a.Has("--bytes"))
            return BadInput(err, "--decoder needs --text, --regex or --bytes");
        if (std::string e = CliDecoderValues(*decoder, a, decValues); !e.empty()) return BadInput(err, e);
    } else if (a.Has("--text") || a.Has("--regex") || a.Has("--bytes")) {
        return BadInput(err, "--text, --regex and --bytes search a decoder's findings: give --decoder");
    }

    // The query carries the options as raw text; ParseFindQuery interprets them later, once the
    // record and its groups are known.
    TFindQuery q;
    q.Channel = a.Text("--channel");
    q.Edge = a.Text("--edge");
    q.Level = a.Text("--level");
    q.Pulse = a.Text("--pulse");
    q.Min = a.Text("--min");
    q.Max = a.Text("--max");
    q.Group = a.Text("--group");
    q.Value = a.Text("--value");
    q.Relation = a.Text("--relation");
    q.Pattern = a.Text("--pattern");
    q.Text = a.Text("--text");
    q.Regex = a.Text("--regex");
    q.Bytes = a.Text("--bytes");
    // In the query an empty text looks like an option that was not given, so "--edge ''" must be
    // caught here. Skipping the two dashes turns "--edge" into "empty edge".
    for (const char* o : ConditionValues)
        if (a.Has(o) && a.Text(o).empty()) return BadInput(err, std::string("empty ") + (o + 2));

    TLayout layout;
    bool haveLayout = false;
    if (a.Has("--layout")) {
        const std::string path = a.Text("--layout");
        // CliFileFailure prints the reason, but the exit code is set separately, since find
        // reports an unreadable file as 2.
        if (const TFileResult r = ReadLayout(path, layout); !r.Ok()) {
            CliFileFailure(err, path,
                           r.Code == FileBadContent ? "not a valid Qubrix layout file"
                                                    : CliLoadReason(r, path));
            return FindBadInput;
        }
        haveLayout = true;
    }
    const std::string& path = a.Operands()[0];
    TRecord record;
    TLayout dumpRows;
    if (const std::string reason = CliLoadRecord(path, record, a.Has(CliRunLengthFlag), &dumpRows, err);
        !reason.empty()) {
        CliFileFailure(err, path, reason);
        return FindBadInput;
    }
    // Groups from --layout replace the rows that came with the record; the two are not merged.
    if (!haveLayout) layout = std::move(dumpRows);
    TDataHold& store = record.Store();
    // --rate wins over the record's rate. The check must wait until after loading, because the
    // record may be the only source of a rate.
    const double sampleRate = span.Rate.value_or(record.SampleRate());
    if (!IsValidSampleRate(sampleRate)) return BadInput(err, path + " has no sample rate: give --rate");
    const int64_t triggerAt = span.Trigger.value_or(record.TriggerPosition());

    TFindTarget target;
    // Run-length records have 16 channels instead of 32, which narrows what the condition may
    // refer to.
    target.Channels = store.RunLengthMode() ? 16 : 32;
    target.SampleRate = sampleRate;
    // Groups are copied with their name and radix. Members with a negative channel are left out,
    // and the order of the others is kept.
    for (const auto& g : layout.Groups) {
        TFindGroup fg{g.Name, g.Radix, {}};
        for (const auto& m : g.Members)
            if (m.Channel >= 0) fg.Channels.push_back(m.Channel);
        target.Groups.push_back(std::move(fg));
    }
    TFindCondition condition;
    // Parsing needs the target filled in first: its rate, channel count and groups are what the
    // query's texts are read against.
    if (const std::string e = ParseFindQuery(q, target, condition); !e.empty()) return BadInput(err, e);

    // --from and --to count from the trigger, while the finders take positions from the start of
    // the record. With the trigger at 1000, a From of -50 becomes 950, and one of -2000 would be
    // -1000 and is raised to 0. The end is held to the last position.
    const int64_t first = std::max<int64_t>(0, span.From + triggerAt);
    const int64_t last = std::min(store.LastPosition(), span.To + triggerAt);
    std::vector<TFindMatch> matches;
    if (condition.OnItems()) {
        // The window is not passed to the decoder: it gets the whole record, and the limits apply
        // only to the matches picked from its findings.
        TDecContext context{.SampleRate = sampleRate, .TriggerSample = triggerAt, .FullRange = true};
        const TDecItems items = decoder->Run(store, context, decValues);
        matches = TItemFinder(items, condition, triggerAt).FindAll(first, last);
    } else {
        matches = TSampleFinder(store, condition, sampleRate).FindAll(first, last);
    }

    std::string text;
    // The count replaces the whole output, so with --format csv no header is printed either. The
    // exit code still tells whether anything matched.
    if (a.Has("--count")) {
        text = std::to_string(matches.size()) + "\n";
    } else {
        if (format == "csv") text = "sample,time,first,last,text\n";
        char buf[32];
        for (const auto& m : matches) {
            // Positions before the trigger come out negative: a match at 950 with the trigger at
            // 1000 is sample -50, which at 1 MHz is -0.00005 s.
            const int64_t sample = m.At - triggerAt;
            const double time = double(sample) / sampleRate;
            if (format == "csv") {
                text += std::to_string(sample) + ",";
                // to_chars ignores the locale, so the decimal mark stays a point and cannot split
                // the CSV column. It writes no terminating zero, so the returned end pointer marks
                // how much to append.
                text.append(buf,
                            std::to_chars(buf, buf + sizeof buf, time, std::chars_format::general, 12).ptr);
                text += "," + std::to_string(m.First - triggerAt) + "," + std::to_string(m.Last - triggerAt) +
                        "," + CsvText(m.Text) + "\n";
            } else {
                text += std::to_string(sample) + " (" + FormatSI(2, time) + "s) ";
                CliAppendUtf8(text, m.Text);
                text += "\n";
            }
        }
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // No match is a result of its own with code 1, distinct from 2 for bad input, so scripts can
    // branch on it.
    return matches.empty() ? FindNoMatch : CliOk;
}

// The text is built on the first call and kept for the life of the program, so the returned
// reference stays valid.
const std::string& CliFindSynopsis() {
    static const std::string synopsis =
        "FILE.bin|FILE.alg|FILE.vcd|FILE.sr CONDITION [--layout FILE.aly] [--run-length] [--rate HZ] "
        "[--trigger POS] "
        "[--from S --to S] [--count] [--format text|csv]. CONDITION is one of: --channel N --edge "
        "rising|falling|any; --channel N --level high|low; --channel N --pulse high|low [--min W] [--max W] "
        "(W: 5us, 200ns, 1.5ms or a number of samples); --group NAME --value V [--relation =|!=|<|>] (V in "
        "the "
        "group's radix, ? or x a don't-care digit: 3?, 1x0x; several values: a sequence); --pattern "
        "'9=1 10=0 11=r' (each channel 0, 1 or x, at most one edge r, f or e); --decoder NAME [its options, "
        "as "
        "for decode] --text TEXT|--regex EXPR|--bytes '12 C5'. Groups come from --layout or a .vcd's rows; "
        "channels are numbered 1..32 (1..16 in a run-length record); --from and --to count from the trigger "
        "as the lines do. A line is the match's sample (a decoder's: its line's sample) and time from the "
        "trigger and what matched; --count "
        "prints the number of matches; --format csv prints the header sample,time,first,last,text (first and "
        "last: the span of the match)";
    return synopsis;
}
