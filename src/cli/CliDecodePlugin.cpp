// qubrix-cli decode sigrok:...: a stack of the plugin's decoders over a record, lines as sigrok-cli prints
// them.
#include "core/uCsv.h"
#include "uCli.h"

#include "TCliArgs.h"
#include "TStreamMessages.h"
#include "core/TDataHold.h"
#include "core/TDecoderPlugin.h"
#include "core/TRecord.h"
#include "core/uUtils.h"
#include "files/uFileUtils.h"
#include "uCliValues.h"

#include <map>
#include <ostream>
#include <set>
#include <span>

namespace {
// Cuts at each separator and keeps empty pieces: "a,,b" gives "a", "" and "b". Empty text gives
// one empty string, so the result has at least one element and callers may read [0] without a
// test.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
        const auto at = text.find(separator, from);
        parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) return parts;
        from = at + 1;
    }
}

// "i2c:scl=9:sda=10,eeprom24xx" into the stack, channels by our numbers 1..32; "" or the usage error.
std::string ReadStack(const std::string& stackText, TDecoderPlugin& plugin,
                      std::vector<TPluginStackEntry>& stack) {
    // The text runs from the bottom of the stack upwards: each later decoder is checked against
    // the one added just before it.
    for (const std::string& part : Split(stackText, ',')) {
        const std::vector<std::string> fields = Split(part, ':');
        std::string why;
        const TPluginDecoder* d = plugin.Find(fields[0], &why);
        if (!d) return why;
        TPluginStackEntry e{d->Id, {}};
        std::set<std::string> given;
        for (std::size_t i = 1; i < fields.size(); ++i) {
            // Only the first '=' splits, so a value may itself hold '='. An empty key ("=9") is
            // refused here, while an empty value ("scl=") passes on to the checks of its channel
            // or option.
            const auto eq = fields[i].find('=');
            if (eq == std::string::npos || eq == 0)
                return "'" + fields[i] + "' is no setting of " + d->Id + " (KEY=VALUE)";
            const std::string key = fields[i].substr(0, eq), value = fields[i].substr(eq + 1);
            // insert() reports false for a key already present, so "scl=9:scl=10" is an error
            // instead of one setting quietly winning. The same set serves the test for required
            // channels below.
            if (!given.insert(key).second) return key + " of " + d->Id + " is given twice";
            // Channels are looked up before options, so a key that names both is read as the
            // channel.
            if (d->Channel(key)) {
                const auto n = Within(ParseDecimal, 1, 32)(value);
                if (!n) return "channel " + key + " of " + d->Id + " takes a channel 1..32";
                // The command line counts channels from 1 and the stack entry from 0: "scl=9" is
                // stored as scl with the text "8".
                e.Settings.emplace_back(key, std::to_string(*n - 1));
            } else if (const TPluginOption* o = d->Option(key)) {
                // An empty Values list means the option has no fixed choices. Otherwise the value
                // must equal one of them character for character, and the message lists them
                // joined by '|'.
                if (!o->Values.empty() &&
                    std::find(o->Values.begin(), o->Values.end(), value) == o->Values.end()) {
                    std::string values;
                    for (const auto& v : o->Values)
                        values += (values.empty() ? "" : "|") + v;
                    return "option " + key + " of " + d->Id + " takes " + values;
                }
                // Parsing only tests the value here; the text itself goes into the entry as typed.
                // Options that are neither Int nor Float get no test of form.
                if (o->Type == TPluginOptionType::Int && !ParseDecimal(value))
                    return "option " + key + " of " + d->Id + " takes a whole number";
                if (o->Type == TPluginOptionType::Float && !ParseCReal(value))
                    return "option " + key + " of " + d->Id + " takes a number";
                e.Settings.emplace_back(key, value);
            } else {
                return d->Id + " has no channel or option '" + key + "'";
            }
        }
        // This can run only after all fields of the decoder are read, since channels may come in
        // any order. Optional channels left out are simply absent from the settings.
        for (const auto& c : d->Channels)
            if (c.Required && !given.contains(c.Id))
                return d->Id + " needs its channel " + c.Id + " (" + c.Id + "=N)";
        // Only direct neighbours are compared; the first decoder has nothing below it and skips
        // the test. The one below was found by a lookup in an earlier turn, so its pointer is used
        // without a null check.
        if (!stack.empty()) {
            const TPluginDecoder* below = plugin.Find(stack.back().Id);
            if (!d->TakesOutputOf(*below)) return d->Id + " cannot be stacked on " + below->Id;
        }
        // An entry joins the stack only once it has passed every check. After an error the stack
        // still holds the decoders before the bad one, so the caller must not run it.
        stack.push_back(std::move(e));
    }
    return {};
}

// What -A shows: per decoder id, its classes (empty set: every class); decoders not named show nothing.
// Without -A every decoder of the stack shows every class.
struct TShown {
    // True until ReadShown parses a filter; while it is true, Classes is not consulted.
    bool All = true;
    // Keyed by decoder id, not by instance, so a decoder stacked twice has one filter for both.
    // The numbers are indices into the decoder's Classes list.
    std::map<std::string, std::set<int>> Classes;

    // With "-A i2c=data-read" the map holds only i2c with one class number: that class shows,
    // other i2c classes do not, and eeprom24xx, missing from the map, shows nothing.
    [[nodiscard]] bool Shows(const std::string& decoder, int cls) const {
        if (All) return true;
        const auto it = Classes.find(decoder);
        return it != Classes.end() && (it->second.empty() || it->second.contains(cls));
    }
};

// -A as sigrok-cli takes it: "i2c=data-read:data-write,eeprom24xx", names of classes or rows.
std::string ReadShown(const std::string& text, TDecoderPlugin& plugin,
                      const std::vector<TPluginStackEntry>& stack, TShown& shown) {
    // Cleared before parsing, so from here on only the decoders named in the text can show.
    shown.All = false;
    for (const std::string& part : Split(text, ',')) {
        const auto eq = part.find('=');
        // Without '=' the position is npos, and substr(0, npos) takes the whole part as the id.
        const std::string id = part.substr(0, eq);
        // Being known to the plugin is not enough: a filter for a decoder outside the stack could
        // match nothing, so it is reported as an error.
        const bool inStack =
            std::any_of(stack.begin(), stack.end(), [&](const auto& e) { return e.Id == id; });
        const TPluginDecoder* d = plugin.Find(id);
        if (!d || !inStack) return "-A names " + id + ", which is not in the stack";
        // operator[] creates the entry even if no class follows, and an empty set means every
        // class, so a bare id is finished at this point. Repeating an id adds to the same set:
        // "i2c,i2c=data-read" ends up showing data-read only.
        std::set<int>& classes = shown.Classes[id];
        if (eq == std::string::npos) continue;
        for (const std::string& name : Split(part.substr(eq + 1), ':')) {
            // A class of that name first, as sigrok-cli looks; else a row's classes.
            bool found = false;
            for (std::size_t c = 0; c < d->Classes.size() && !found; ++c)
                if (d->Classes[c].Id == name) {
                    // The position in Classes is the class number, the same number an annotation
                    // carries in its Class field.
                    classes.insert(int(c));
                    found = true;
                }
            for (std::size_t r = 0; r < d->Rows.size() && !found; ++r)
                if (d->Rows[r].Id == name) {
                    // A row stands for several classes, so all its numbers go in. They add to
                    // those already chosen by other names of this part.
                    classes.insert(d->Rows[r].Classes.begin(), d->Rows[r].Classes.end());
                    found = true;
                }
            if (!found) return "annotation '" + name + "' not found for decoder " + id;
        }
    }
    return {};
}

// The record of a .alg, .vcd or .bin with its own rate; "" or the reason.
std::string LoadRecord(const std::string& path, TRecord& record, bool runLength, double& rate,
                       std::ostream& err) {
    // The extension alone chooses the reader; the content plays no part in the choice.
    const std::string ext = CliExtension(path);
    if (ext == "alg") {
        TStreamMessages messages(err);
        TFileUtils files(record, messages);
        // The rate is set only after a successful load; on failure the caller gets the reason and
        // its rate is untouched.
        if (const TFileResult r = files.LoadData(path); !r.Ok()) return CliLoadReason(r, path);
        rate = record.SampleRate();
        return {};
    }
    // The .bin import is given no place to store a rate, so for it the caller's starting value
    // stays in force. The vcd and sigrok imports receive a pointer to it.
    std::string reason;
    if (ext == "vcd")
        reason = CliImportVcd(path, record, &rate);
    else if (ext == "sr")
        reason = CliImportSigrok(path, record, &rate, nullptr, &err);
    else if (ext == "bin")
        reason = CliImportBin(path, record, nullptr, &err, runLength);
    else
        return "unknown file type (expected .bin, .alg, .vcd or .sr)";
    // The item count is looked at only when the import gave no reason, so a real failure is not
    // replaced by "empty file". A .alg has already returned above and does not reach this test.
    if (reason.empty() && record.Store().ItemCount() == 0) return "empty file";
    return reason;
}
} // namespace

// Checks run from cheap to costly: options first, then the plugin, the stack and the filter, then
// the file, and last the decoding. A typing mistake is therefore reported before a record is
// loaded. The caller must pass at least one argument, the decoder text, because args[0] is read
// without a test.
int CliDecodePlugin(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const std::string& decoders = args[0];
    // The decoder text is left out of the span, so the one operand allowed here is the FILE.
    TCliArgs a(std::span<const std::string>(args).subspan(1),
               {.Values = {"--rate", "-A", "--format"},
                .Flags = {CliRunLengthFlag},
                .OptionPrefix = "-",
                .MaxOperands = 1,
                .EmptyOperandIsNone = true,
                .UnknownOption =
                    [](const std::string& o) { return "option " + o + " does not apply to sigrok decoders"; },
                .MissingValue = [](const std::string& o) { return "option " + o + " needs a value"; },
                .ExtraOperand = [](const std::string&) { return std::string("decode takes one FILE"); }});
    if (!a.Error().empty()) return CliUsageError(err, a.Error());
    if (a.Operands().empty() || a.Operands()[0].empty()) return CliUsageError(err, "decode needs a FILE");
    // Without --rate the result is the default 0.0, which would fail the rate check, so that check
    // applies only when the option was given. An empty result means the text did not parse.
    const auto rate = a.Get("--rate", 0.0, ParseCReal);
    if (!rate || (a.Has("--rate") && !IsValidSampleRate(*rate)))
        return CliUsageError(err, "--rate takes a positive number of samples per second");
    const std::string format = a.Text("--format", "text");
    if (format != "text" && format != "csv") return CliUsageError(err, "--format takes text or csv");

    TDecoderPlugin& plugin = TDecoderPlugin::Instance();
    // This has to come before ReadStack and ReadShown, which look decoders up in the plugin.
    if (!plugin.Available()) {
        err << "qubrix-cli: " << plugin.Problem() << "\n";
        return CliDecoderFailure;
    }
    TPluginRun run;
    // Everything after the first colon is the stack: "sigrok:i2c:scl=9" leaves "i2c:scl=9". With
    // no colon, npos + 1 wraps to 0 and the whole text is taken.
    if (const std::string e = ReadStack(decoders.substr(decoders.find(':') + 1), plugin, run.Stack);
        !e.empty())
        return CliUsageError(err, e);
    TShown shown;
    if (a.Has("-A"))
        if (const std::string e = ReadShown(a.Text("-A"), plugin, run.Stack, shown); !e.empty())
            return CliUsageError(err, e);

    const std::string& path = a.Operands()[0];
    TRecord record;
    // A starting value that a .bin keeps, as its import reports no rate; the other types overwrite
    // it.
    double fileRate = DefaultSampleRate;
    if (const std::string reason = LoadRecord(path, record, a.Has(CliRunLengthFlag), fileRate, err);
        !reason.empty())
        return CliFileFailure(err, path, reason);
    // A rate of zero or less means the file brought none. That is an error only without --rate,
    // which takes precedence over the file's rate just below.
    if (!a.Has("--rate") && fileRate <= 0)
        return CliFileFailure(err, path, "the session has no sample rate; give it with --rate");
    run.SampleRate = a.Has("--rate") ? *rate : fileRate;

    // The instance names sigrok-cli gives: the decoder's id and its count in the stack ("i2c-1").
    std::vector<std::string> names;
    // Counts each id from the bottom of the stack: i2c, i2c, eeprom24xx become "i2c-1", "i2c-2"
    // and "eeprom24xx-1". The names keep the order of the stack, so a level can index them.
    std::map<std::string, int> seen;
    for (const auto& e : run.Stack)
        names.push_back(e.Id + "-" + std::to_string(++seen[e.Id]));
    const bool csv = format == "csv";
    std::string text;
    if (csv) text = "start,end,decoder,class,text\n";
    // The callback holds references to locals of this function (text, names, shown, csv). That
    // holds up because they are declared before the run and outlive it.
    run.Annotate = [&](const TPluginAnnotation& an) {
        // The test for empty Texts protects the reads of Texts[0] below; only that first wording
        // is printed, in both formats.
        if (!shown.Shows(an.DecoderId, an.Class) || an.Texts.empty()) return;
        // Level is the decoder's position in the stack and must be below its size, as the index is
        // not checked.
        const std::string& name = names[std::size_t(an.Level)];
        if (csv) {
            const TPluginDecoder* d = plugin.Find(an.DecoderId);
            text += std::to_string(an.Start) + "," + std::to_string(an.End) + "," + name + ",";
            // A class number outside the decoder's list leaves the column blank; the comma after
            // it is still written, so the row keeps its five columns.
            if (d && an.Class >= 0 && std::size_t(an.Class) < d->Classes.size())
                text += d->Classes[std::size_t(an.Class)].Id;
            text += ',';
            // Only the annotation text passes through CsvField, since it is free text that may
            // contain commas or quotes.
            text += CsvField(an.Texts[0]);
        } else {
            text += name + ": " + an.Texts[0];
        }
        text += '\n';
        // Long records print as they go.
        if (text.size() > (1u << 16)) {
            out.write(text.data(), std::streamsize(text.size()));
            text.clear();
        }
    };
    TPluginRunEnd end{};
    const std::string failure = plugin.Run(record.Store(), run, end);
    // The rest of the buffer goes out before the result is examined, so annotations found ahead of
    // a failure are still printed.
    out.write(text.data(), std::streamsize(text.size()));
    if (end != TPluginRunEnd::Done) {
        err << "qubrix-cli: " << failure << "\n";
        return CliDecoderFailure;
    }
    return CliOk;
}
