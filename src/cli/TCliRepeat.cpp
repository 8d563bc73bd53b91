// TCliRepeat: the repeat options of qubrix-cli capture and what it does with each record.
#include "TCliRepeat.h"

#include "TCliArgs.h"
#include "core/TRecord.h"
#include "uCli.h"
#include "uCliValues.h"

#include <cctype>
#include <sstream>

namespace {
// Turns capture's repeat options into a record limit, an optional decoder and stop conditions, and
// applies them to each record. AddSyntax has to widen the option sets before the arguments are
// split, since Parse reads the result of that split. Parse fills FSetup, Compile hands it to
// Conditions with the channel count and sample rate, and Check decodes a record and asks
// Conditions for a hit. FConditionError holds a condition's fault apart from the usage errors that
// Parse returns.
const char* const RepeatValues[] = {"--repeat",     "--until-text", "--until-regex", "--until-bytes",
                                    "--until-find", "--seconds",    "--decoder"};
const char* const RepeatFlags[] = {"--until-fault", "--keep-match"};

} // namespace

void TCliRepeat::AddSyntax(const std::vector<std::string>& args, std::set<std::string>& values,
                           std::set<std::string>& flags) {
    values.insert(std::begin(RepeatValues), std::end(RepeatValues));
    flags.insert(std::begin(RepeatFlags), std::end(RepeatFlags));
    // The raw arguments are scanned because a decoder's own options must be declared before the
    // split can accept them. A --decoder in last place has no name after it and is passed over, as
    // is an unknown name, which Parse reports.
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--decoder")
            if (const TDecoderInfo* d = DecoderOfCliName(args[i + 1])) CliDecoderSyntax(*d, values, flags);
}

std::string TCliRepeat::Parse(TCliArgs& a) {
    for (const char* o : RepeatValues)
        FActive = FActive || a.Has(o);
    for (const char* o : RepeatFlags)
        FActive = FActive || a.Has(o);
    if (!FActive) return {};
    // The fallback 0 marks --repeat as not given; a typed 0 is outside the range and becomes an
    // error.
    FLimit = a.Value<int64_t>("--repeat", 0, Within(ParseCInteger, 1, INT64_MAX / 2),
                              "--repeat takes a number of records (1 or more)");
    FKeepMatch = a.Has("--keep-match");
    FSetup.Text = a.Text("--until-text");
    FSetup.Regex = a.Text("--until-regex");
    FSetup.Bytes = a.Text("--until-bytes");
    FSetup.Fault = a.Has("--until-fault");
    FSetup.Records = FLimit;
    FSetup.Seconds = static_cast<double>(
        a.Value<int64_t>("--seconds", 0, Within(ParseCInteger, 1, 1000000), "--seconds takes 1..1000000"));
    // Value falls back on a bad number, so both getters have run by now and the error is the one
    // earliest on the command line.
    if (!a.Error().empty()) return a.Error();
    if (a.Has("--until-find"))
        if (std::string e = ParseFindFields(a.Text("--until-find"), FSetup.Find); !e.empty())
            FConditionError = "--until-find " + e;
    // True when a condition looks at decoded items; such a condition is refused below unless
    // --decoder is given.
    const bool onItems = !FSetup.Text.empty() || !FSetup.Regex.empty() || !FSetup.Bytes.empty() ||
                         FSetup.Fault || !FSetup.Find.Text.empty() || !FSetup.Find.Regex.empty() ||
                         !FSetup.Find.Bytes.empty();
    if (a.Has("--decoder")) {
        const TDecoderInfo* d = DecoderOfCliName(a.Text("--decoder"));
        if (!d) return "unknown decoder '" + a.Text("--decoder") + "' (" + DecoderCliNames(", ") + ")";
        TDecSetup s;
        s.Kind = d->Kind;
        if (std::string e = CliDecoderValues(*d, a, s.Values); !e.empty()) return e;
        FDecoder = std::move(s);
    } else if (onItems) {
        return "--until-text, --until-regex, --until-bytes and --until-fault look at a decoder's findings: "
               "give --decoder";
    }
    if (FKeepMatch && !FSetup.HasContent()) return "--keep-match needs a condition (--until-...)";
    // With no count, condition or time to end the run, one record is taken; otherwise a limit of 0
    // stays 0.
    if (FLimit == 0 && !FSetup.HasContent() && FSetup.Seconds == 0) FLimit = 1;
    return {};
}

std::string TCliRepeat::Compile(int channels, double sampleRate) {
    // A fault found by Parse, or by an earlier Compile, is returned again without compiling.
    if (!FConditionError.empty()) return FConditionError;
    TFindTarget target;
    target.Channels = channels;
    target.SampleRate = sampleRate;
    FConditionError = Conditions.Compile(FSetup, target);
    return FConditionError;
}

bool TCliRepeat::IsPattern(const std::string& output) {
    return output.find('%') != std::string::npos;
}

// Expands the one %d of the pattern: "cap%03d.bin" with number 7 gives "cap007.bin", and "%3d"
// pads with spaces instead. A number longer than the width is kept whole.
std::string TCliRepeat::FileName(const std::string& pattern, int64_t number) {
    // Formatted here, not by printf: the name comes from the command line.
    std::string out;
    bool used = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            out += pattern[i];
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        const bool zero = j < pattern.size() && pattern[j] == '0';
        if (zero) ++j;
        int width = 0;
        // The bound on width ends the loop after a few digits, so a long run of them cannot
        // overflow the int; a width above 18 is refused below.
        while (j < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[j])) && width < 100)
            width = width * 10 + (pattern[j++] - '0');
        // Refuses a second %d, a pattern that ends inside the field, and any conversion other than
        // d.
        if (used || j >= pattern.size() || pattern[j] != 'd' || width > 18) return {};
        std::string digits = std::to_string(number);
        if (static_cast<int>(digits.size()) < width)
            digits.insert(0, static_cast<std::size_t>(width) - digits.size(), zero ? '0' : ' ');
        out += digits;
        used = true;
        i = j;
    }
    // A pattern with only "%%" is refused too, since without a number each record would get the
    // same name.
    return used ? out : std::string();
}

// Decoding comes before the conditions because CheckRecord reads the rows in record.Decodings(). A
// decoder that fails puts no row there and adds its error to the summary, but the conditions are
// still tried.
std::optional<TStopHit> TCliRepeat::Check(TRecord& record, int64_t number, std::string& summary) {
    std::ostringstream line;
    line << "record " << number << ": " << record.Store().ItemCount() << " words";
    if (FDecoder) {
        const TDecoderInfo& info = Decoder(FDecoder->Kind);
        TDecSetupRun run =
            RunDecSetup(record.Store(), *FDecoder, record.SampleRate(), record.TriggerPosition());
        if (run.Error.empty()) {
            line << ", " << run.Name << " " << run.Items.LineCount() << " items";
            TDecoderRow row;
            row.Key = info.Section;
            row.Name = std::move(run.Name);
            row.Items = std::move(run.Items);
            row.Offset = record.TriggerPosition();
            record.Decodings().Put(std::move(row));
        } else {
            line << ", " << info.Name << ": " << run.Error;
        }
    }
    std::optional<TStopHit> hit =
        Conditions.Setup().HasContent()
            ? Conditions.CheckRecord(record.Store(), record.SampleRate(), record.Decodings())
            : std::nullopt;
    if (hit) line << ", " << StopHitText(*hit);
    summary = line.str();
    return hit;
}
