// qubrix-cli decode: runs a protocol decoder over a raw record and prints the results window's lines.
#include "uCli.h"

#include "TCliArgs.h"
#include "TStreamMessages.h"
#include "core/TChannelModel.h"
#include "core/TDataHold.h"
#include "core/TRecord.h"
#include "core/uDecCsv.h"
#include "core/uUtils.h"
#include "decoders/TDecoderInfo.h"
#include "files/uFileUtils.h"
#include "uCliValues.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <map>
#include <ostream>
#include <set>
#include <span>
#include <sys/stat.h>

namespace {
// A channel number 1..32 as the lists show them; anything else is no valid selection (-1).
int Channel(const std::string& text) {
    // The shift makes the number an index from 0: "1" gives 0 and "32" gives 31, while "0", "33"
    // and plain words give -1.
    const auto n = Within(ParseDecimal, 1, 32)(text);
    return n ? int(*n - 1) : -1;
}

// Adds the decoder rows' own items to the CSV; the lines stay as they are.
constexpr const char* RowItemsFlag = "--row-items";

// These options take a value with every decoder. The --row-items flag is left out of OptionsOf and
// added by CliDecode alone, so callers of CliDecoderSyntax do not get it.
const std::set<std::string> CommonValues{"--rate",    "--trigger", "--range",     "--cursor1",
                                         "--cursor2", "--format",  "--downsample"};

// Options a decoder takes, from its table entry: those with a value, and flags.
struct TDecoderOptions {
    std::set<std::string> Values, Flags;
};

// The result feeds the argument parser, which has to know for each option whether the next
// argument belongs to it. An option filed in the wrong set would swallow the FILE or leave its
// value behind as an operand.
TDecoderOptions OptionsOf(const TDecoderInfo& d) {
    TDecoderOptions o{CommonValues, {CliRunLengthFlag}};
    for (const auto& c : d.Channels) {
        o.Values.insert(c.Option);
        // Option names are C strings and an empty one means the line has no such option, so the
        // first character is tested instead of the pointer.
        if (*c.InvertOption) o.Flags.insert(c.InvertOption);
        if (*c.InvertAlias) o.Flags.insert(c.InvertAlias);
    }
    // A layout is of use only to decoders with a Resolve step; with the others the option is
    // rejected as not applying.
    if (d.Resolve) o.Values.insert("--layout");
    for (const auto& p : d.Options) {
        // A Flag is registered under its own name. A Flags entry is a choice made by separate
        // switches, so its words become the flags and its Option is not registered. The remaining
        // forms take a value.
        if (p.Form == TDecOptionForm::Flag)
            o.Flags.insert(p.Option);
        else if (p.Form == TDecOptionForm::Flags)
            o.Flags.insert(p.Words.begin(), p.Words.end());
        else
            o.Values.insert(p.Option);
    }
    return o;
}

// The second names of the invert options, for every decoder alike.
std::map<std::string, std::string> Aliases() {
    // The aliases of all decoders go into one map, from second name to first. ReadValues can then
    // ask for the first name alone and still find either spelling.
    std::map<std::string, std::string> aliases;
    for (const auto& d : Decoders())
        for (const auto& c : d.Channels)
            if (*c.InvertAlias) aliases[c.InvertAlias] = c.InvertOption;
    return aliases;
}

std::string RangeText(const TDecOptionInfo& o) {
    return std::to_string(o.Min) + ".." + std::to_string(o.Max);
}

// "[--sda N] ... [--invert-scl]": the lines, the options, then the lines' invert flags.
std::string DecoderSynopsis(const TDecoderInfo& d) {
    // The text follows the same table entries as OptionsOf, so a new decoder option appears in the
    // help without an edit here. A new option form needs a case in the switch below.
    std::string s;
    // The space goes in front of each part except the first, so the result has none at either end.
    const auto add = [&s](const std::string& part) { s += (s.empty() ? "[" : " [") + part + "]"; };
    for (const auto& c : d.Channels)
        add(std::string(c.Option) + " N");
    for (const auto& o : d.Options) {
        // The words are joined once for the two forms that show them, as in "a|b|c"; for the other
        // forms the string goes unused.
        std::string words;
        for (const char* w : o.Words)
            words += (words.empty() ? "" : "|") + std::string(w);
        switch (o.Form) {
        case TDecOptionForm::Flag:
            add(o.Option);
            break;
        case TDecOptionForm::Flags:
            add(words);
            break;
        case TDecOptionForm::Words:
            add(std::string(o.Option) + " " + words);
            break;
        case TDecOptionForm::Range:
            add(std::string(o.Option) + " " + RangeText(o));
            break;
        case TDecOptionForm::Numbers:
        case TDecOptionForm::Text:
            add(std::string(o.Option) + " " + o.Value);
            break;
        }
    }
    for (const auto& c : d.Channels)
        if (*c.InvertOption) add(std::string(c.InvertOption) + (*c.InvertAlias ? "|" : "") + c.InvertAlias);
    if (d.Resolve) add("--layout FILE.aly");
    return s;
}

// The decoders' settings from the command line; "" or the usage error.
std::string ReadValues(const TDecoderInfo& d, TCliArgs& a, TDecValues& v) {
    // Starting from the defaults matters for a Flags option: when none of its switches is given,
    // the loop below leaves its value alone. The channel, option and text arrays run parallel to
    // the decoder's table, so one index serves both sides.
    v = d.Defaults();
    for (std::size_t i = 0; i < d.Channels.size(); ++i) {
        const TDecChannelInfo& c = d.Channels[i];
        // The table counts channels from 0, so the default is raised by one to pass through the
        // same parser as user input: a default of 2 becomes the text "3" and comes back as 2.
        v.Channels[i] = Channel(a.Text(c.Option, std::to_string(c.Default + 1)));
        // The name is tested first, so a line that cannot be inverted is false without a lookup of
        // an empty option name.
        v.Inverted[i] = *c.InvertOption && a.Has(c.InvertOption);
    }
    // As in the dialog, a line that is left out takes part in the conflict check all the same.
    std::set<int> seen;
    // Channels that failed to parse are -1 and skipped, so two of them do not count as sharing a
    // line. A real duplicate only sets the mark; no error is returned for it here.
    for (const int c : v.Channels)
        if (c >= 0 && !seen.insert(c).second) v.Conflict = true;
    // Flags that exclude each other are wrong whatever else is given.
    for (const auto& o : d.Options)
        if (o.Form == TDecOptionForm::Flags)
            for (std::size_t i = 0; i < o.Words.size(); ++i)
                for (std::size_t j = i + 1; j < o.Words.size(); ++j)
                    if (a.Has(o.Words[i]) && a.Has(o.Words[j]))
                        return std::string(o.Words[i]) + " and " + o.Words[j] + " exclude each other";
    // Two kinds of bad input are kept apart. A Range error returns its message at once, while an
    // unknown word or a number out of bounds is stored as -1, for the decoder's Validate to judge.
    for (std::size_t i = 0; i < d.Options.size(); ++i) {
        const TDecOptionInfo& o = d.Options[i];
        int& value = v.Options[i];
        switch (o.Form) {
        case TDecOptionForm::Flag:
            value = a.Has(o.Option) ? 1 : 0;
            break;
        case TDecOptionForm::Flags:
            // The stored value is the position of the switch in Words. The check above has already
            // refused two of them together, so at most one matches.
            for (std::size_t w = 0; w < o.Words.size(); ++w)
                if (a.Has(o.Words[w])) value = int(w);
            break;
        case TDecOptionForm::Words: {
            // The default is an index into Words. Turning it into its word lets a missing option
            // go through the same search as a given one and come back as that index.
            const std::string word = a.Text(o.Option, o.Words[std::size_t(o.Default)]);
            const auto it = std::find(o.Words.begin(), o.Words.end(), word);
            value = it == o.Words.end() ? -1 : int(it - o.Words.begin());
            break;
        }
        case TDecOptionForm::Numbers: {
            // The value is an offset from Min, and so is the default. With Min 5 and Max 9 the
            // text "7" is stored as 2, and a default of 1 is looked up as 6 and stored as 1.
            const auto n = a.Get(o.Option, int64_t(o.Min + o.Default), ParseDecimal);
            value = n && *n >= o.Min && *n <= o.Max ? int(*n - o.Min) : -1;
            break;
        }
        case TDecOptionForm::Range: {
            // Unlike the Numbers form, this one keeps the number itself: with the bounds 5 and 9,
            // "7" is stored as 7.
            const auto n = a.Get(o.Option, int64_t(o.Default), Within(ParseDecimal, o.Min, o.Max));
            if (!n) return std::string(o.Option) + " takes " + RangeText(o);
            value = int(*n);
            break;
        }
        case TDecOptionForm::Text:
            // Text goes to its own array at the same index; the numeric slot keeps what Defaults
            // gave it.
            v.Texts[i] = a.Text(o.Option, o.DefaultText);
            break;
        }
    }
    // This needs a pass of its own, because the limit may be an option that stands later in the
    // table. A negative Below means there is no limit, and equal values are refused as well: 8
    // against 8 is an error, 7 against 8 is not.
    for (std::size_t i = 0; i < d.Options.size(); ++i)
        if (const int below = d.Options[i].Below; below >= 0 && v.Options[i] >= v.Options[std::size_t(below)])
            return std::string(d.Options[i].Option) + " must be below " +
                   d.Options[std::size_t(below)].Option;
    return {};
}

// A sum can overflow only when both numbers have the same sign, so the sign of the second one
// tells which end was passed. INT64_MAX plus 1 stays INT64_MAX instead of wrapping to a negative
// position.
int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? INT64_MAX : INT64_MIN;
}

// The lines as the results window shows them, or one CSV row each after a header row; rowItems adds the
// items the decoder rows draw besides the lines (start conditions, acknowledges, bits) to the CSV.
std::string OutputText(const TDecItems& items, bool csv, bool rowItems = false) {
    std::string out, line;
    // This is a guess at the size, about 48 bytes a line, that saves regrowing the string on long
    // results; longer lines still fit.
    out.reserve(items.Size() * 48 + 64);
    if (csv) DecAppendCsvHeader(out);
    for (std::size_t i = 0; i < items.Size(); ++i) {
        // Items that are only drawn in a row need both CSV and the flag; plain text leaves them
        // out whatever the flag says.
        if (items[i].RowOnly && !(csv && rowItems)) continue;
        if (csv) {
            DecAppendCsvRow(out, items, items[i]);
            continue;
        }
        // One buffer is reused for all lines. Each is formatted there first because it has to go
        // through CliAppendUtf8 before it joins the output.
        line.clear();
        items.AppendLine(line, items[i]);
        CliAppendUtf8(out, line);
        out += '\n';
    }
    return out;
}
} // namespace

// The first argument decides the path: plugin stacks and sessions are handed on at once, and a
// named decoder is handled here. Settings are then read, resolved and validated before the record
// is loaded, and the positions are adjusted last, since they depend on the record's length and
// trigger.
int CliDecode(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    if (!args.empty() && args[0].rfind("sigrok:", 0) == 0) return CliDecodePlugin(args, out, err);
    // A session names its decoders itself: decode [--format F] --session FILE.qbs.
    if (!args.empty() && !DecoderOfCliName(args[0]) &&
        std::find(args.begin(), args.end(), "--session") != args.end())
        return CliDecodeSession(args, out, err);
    if (args.size() < 2) {
        return CliUsageError(err, "decode takes a decoder (" + DecoderCliNames(", ") + ") and a FILE");
    }
    const std::string& kind = args[0];
    const TDecoderInfo* decoder = DecoderOfCliName(kind);
    if (!decoder) return CliUsageError(err, "unknown decoder '" + kind + "'");
    // The parser is built for the chosen decoder, so an option that belongs to another one is
    // reported as not applying instead of being ignored.
    TDecoderOptions allowed = OptionsOf(*decoder);
    allowed.Flags.insert(RowItemsFlag);

    // The span starts behind the decoder's name, which leaves FILE as the single operand.
    TCliArgs a(
        std::span<const std::string>(args).subspan(1),
        {.Values = allowed.Values,
         .Flags = allowed.Flags,
         .Aliases = Aliases(),
         .OptionPrefix = "--",
         .MaxOperands = 1,
         .EmptyOperandIsNone = true,
         .UnknownOption = [&](const std::string& o) { return "option " + o + " does not apply to " + kind; },
         .MissingValue = [](const std::string& o) { return "option " + o + " needs a value"; },
         .ExtraOperand = [](const std::string&) { return std::string("decode takes one FILE"); }});
    if (!a.Error().empty()) return CliUsageError(err, a.Error());
    if (a.Operands().empty() || a.Operands()[0].empty()) return CliUsageError(err, "decode needs a FILE");
    const std::string& path = a.Operands()[0];
    auto value = [&](const char* name, const char* def) { return a.Text(name, def); };
    auto number = [&](const char* name, int64_t def) { return a.Get(name, def, ParseDecimal); };

    TDecContext context;
    const auto trigger = number("--trigger", 0);
    if (!trigger) return CliUsageError(err, "--trigger takes a sample number");
    const auto cursor1 = number("--cursor1", 0), cursor2 = number("--cursor2", 0);
    if (!cursor1 || !cursor2) return CliUsageError(err, "--cursor1 and --cursor2 take sample numbers");
    // The range is tested apart from the parsing, but both failures end in the same message.
    const auto rate = a.Get("--rate", DefaultSampleRate, ParseCReal);
    if (!rate || !IsValidSampleRate(*rate))
        return CliUsageError(err, "--rate takes 1 to 10000000000 samples per second");
    context.SampleRate = *rate;
    const std::string range = value("--range", "all");
    if (range != "all" && range != "cursors") return CliUsageError(err, "--range takes all or cursors");
    const std::string format = value("--format", "text");
    if (format != "text" && format != "csv") return CliUsageError(err, "--format takes text or csv");
    if (a.Has(RowItemsFlag) && format != "csv") return CliUsageError(err, "--row-items needs --format csv");
    context.TriggerSample = *trigger;
    context.Cursor1 = *cursor1;
    context.Cursor2 = *cursor2;
    // The cursors are stored whether or not they are used; this flag says whether the whole record
    // is meant or the part they mark.
    context.FullRange = range == "all";
    context.RowItems = format == "csv" && a.Has(RowItemsFlag); // else nothing shows them

    // The settings are checked before the file is read, as the dialog checks them before decoding.
    TDecValues values;
    // An empty string means success here, and so it does for Validate and the import functions
    // below.
    if (const std::string usage = ReadValues(*decoder, a, values); !usage.empty())
        return CliUsageError(err, usage);
    if (decoder->Resolve) {
        // Groups come from the record's layout: the one given, or the one the program opens beside a .alg.
        TChannelModel model;
        // A layout beside the record is looked for only when --layout is absent. An empty value
        // given on purpose stops the search too and leaves the default model.
        std::string layout = a.Text("--layout", "");
        const std::size_t dot = path.find_last_of('.');
        struct stat st {};
        // The file must exist before its name is taken over: "run.alg" picks up "run.aly" if that
        // is there, and otherwise the defaults apply without an error.
        if (!a.Has("--layout") && CliExtension(path) == "alg" && dot != std::string::npos &&
            stat((path.substr(0, dot) + ".aly").c_str(), &st) == 0)
            layout = path.substr(0, dot) + ".aly";
        if (!layout.empty())
            if (const int r = CliLoadLayout(model, layout, err); r != CliOk) return r;
        // Resolving comes before Validate, so that the check sees the settings with the layout's
        // groups already applied.
        decoder->Resolve(values, model);
    }
    const std::string invalid = decoder->Validate(values);
    if (!invalid.empty()) {
        err << "qubrix-cli: Invalid " << invalid << "\n";
        return CliUsage;
    }

    const std::string ext = CliExtension(path);
    std::string usage;
    // The second argument says whether the file is a value change dump, and "file" is the noun for
    // the message.
    const auto downsample = CliDownsample(a, ext == "vcd", "file", usage);
    if (!downsample) return CliUsageError(err, usage);
    if (ext != "bin" && ext != "alg" && ext != "vcd" && ext != "sr")
        return CliFileFailure(err, path, "unknown file type (expected .bin, .alg, .vcd or .sr)");
    TRecord record;
    TDataHold& store = record.Store();
    if (ext == "alg") {
        // A data file brings its own sample rate and trigger position; the options still override them.
        TStreamMessages messages(err);
        // The loader fills the record with the samples and also with the file's rate and trigger,
        // which are copied from there into the context below.
        TFileUtils files(record, messages);
        if (const TFileResult r = files.LoadData(path); !r.Ok())
            return CliFileFailure(err, path, CliLoadReason(r, path));
        if (!a.Has("--rate")) context.SampleRate = record.SampleRate();
        if (!a.Has("--trigger")) context.TriggerSample = record.TriggerPosition();
    } else if (ext == "vcd") {
        // A dump brings its own sample rate; --rate still overrides it.
        double rate = 0;
        if (const auto reason = CliImportVcd(path, record, &rate, nullptr, nullptr, *downsample);
            !reason.empty())
            return CliFileFailure(err, path, reason);
        // The local rate hides the parsed option of the same name. When --rate was given, the
        // context has held its value since the options were read, so nothing is to be done.
        if (!a.Has("--rate")) context.SampleRate = rate;
        if (store.ItemCount() == 0) return CliFileFailure(err, path, "empty file");
    } else if (ext == "sr") {
        // A session brings its own sample rate; --rate still overrides it, and gives the one it lacks.
        double rate = 0;
        if (const auto reason = CliImportSigrok(path, record, &rate, nullptr, &err); !reason.empty())
            return CliFileFailure(err, path, reason);
        if (!a.Has("--rate")) {
            // The rate starts at 0 and stays there if the session names none. With --rate given,
            // this test is skipped and such a session can still be decoded.
            if (rate <= 0)
                return CliFileFailure(err, path, "the session has no sample rate; give it with --rate");
            context.SampleRate = rate;
        }
        if (store.ItemCount() == 0) return CliFileFailure(err, path, "empty file");
    } else if (const auto reason = CliImportBin(path, record, nullptr, &err, a.Has(CliRunLengthFlag));
               !reason.empty()) {
        // Only .bin can arrive here, since the other extensions have their own branches and
        // unknown ones were refused above. It brings no rate or trigger, so the context keeps
        // those of the command line.
        return CliFileFailure(err, path, reason);
    } else if (store.ItemCount() == 0) {
        return CliFileFailure(err, path, "empty file");
    }
    // A trigger past the end is the last sample, as convert has it.
    context.TriggerSample = std::clamp<int64_t>(context.TriggerSample, 0, store.LastPosition());
    // The cursors are given as the result lines count, from the trigger.
    context.Cursor1 = SaturatingAdd(context.Cursor1, context.TriggerSample);
    // The trigger has to be final before this sum. With a trigger at 1000, a cursor given as 20
    // becomes sample 1020; a huge cursor stops at the end of the number range.
    context.Cursor2 = SaturatingAdd(context.Cursor2, context.TriggerSample);
    const std::string text =
        OutputText(decoder->Run(store, context, values), format == "csv", a.Has(RowItemsFlag));
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return CliOk;
}

// This formats one decoder's results so that several can follow each other. In CSV the caller asks
// for the header with the first block only, and every row gets the decoder's name in front.
std::string CliDecodedText(const TDecItems& items, bool csv, const std::string& name, bool header) {
    if (!csv) {
        std::string out = "decoder: ";
        CliAppendUtf8(out, name);
        return out + "\n" + OutputText(items, false);
    }
    std::string prefix; // a row name holds no separator ("I2C 10/9")
    CliAppendUtf8(prefix, name);
    prefix += ',';
    const std::string rows = OutputText(items, true);
    std::string out = header ? "decoder," : "";
    // OutputText always puts a header first, so the position behind its newline is where the rows
    // begin, whether or not the header is kept.
    std::size_t at = rows.find('\n') + 1;
    if (header) out += rows.substr(0, at);
    while (at < rows.size()) {
        const std::size_t end = rows.find('\n', at);
        // The length includes the row's own newline, so the pieces can be joined without adding
        // one.
        out += prefix + rows.substr(at, end + 1 - at);
        at = end + 1;
    }
    return out;
}

const std::string& CliDecodeSynopsis() {
    // The text is put together on the first call and kept, so the returned reference stays valid
    // for the rest of the program.
    static const std::string synopsis = [] {
        const std::string names = DecoderCliNames("|");
        std::string lines, defaults;
        // The list is held in a variable because the last entry is recognised by its address,
        // which needs one and the same list throughout the loop.
        const auto all = Decoders();
        for (const auto& d : all) {
            lines +=
                " " + std::string(d.CliName) + ": " + DecoderSynopsis(d) + (&d == &all.back() ? "." : ";");
            if (*d.CliDefaults) defaults += " " + std::string(d.CliName) + " " + d.CliDefaults + ",";
        }
        // The names, decoder options and decoder defaults come from the table, but the rest is
        // written by hand. A change to the common options, the default rate or the CSV columns has
        // to be repeated here.
        return names +
               " FILE.bin|FILE.alg|FILE.vcd|FILE.sr [--run-length] [--downsample N] [--rate HZ] [--trigger "
               "POS] "
               "[--range "
               "all|cursors "
               "--cursor1 N --cursor2 N] [--format text|csv [--row-items]]" +
               lines +
               " Channels are numbered 1..32; --cursor1 and --cursor2 count from the trigger, as the result "
               "lines do; the rate lies from 1 to 10000000000; defaults: rate 100000000 and trigger 0 (an "
               ".alg: its own; a .vcd or .sr: its rate), range all," +
               defaults +
               " format text. sigrok:ID[:CHANNEL=N|:OPTION=VALUE]...[,ID...] FILE [--rate HZ] [-A CLASSES] "
               "[--format text|csv] runs a stack of the plugin's decoders (see qubrix-cli decoders) and "
               "prints "
               "its annotations as sigrok-cli does; -A as sigrok-cli takes it (ID[=CLASS|ROW[:...]][,...]); "
               "its "
               "csv has the columns start,end,decoder,class,text. --format csv prints the header "
               "sample,time,text,first,last,kind and one row per line: the "
               "sample and the time in seconds from the trigger (empty for a line without them) and the text "
               "after them, quoted as RFC 4180 has it, then the first and the last sample of what the line "
               "reports "
               "and its kind; --row-items adds a row for each item the decoder row draws besides the lines "
               "(start and stop conditions, acknowledges, bits), in the order they were found";
    }();
    return synopsis;
}

void CliDecoderSyntax(const TDecoderInfo& decoder, std::set<std::string>& values,
                      std::set<std::string>& flags) {
    // The names are added to what the sets already hold, so a caller can collect the options of
    // several decoders before building one parser.
    const TDecoderOptions o = OptionsOf(decoder);
    values.insert(o.Values.begin(), o.Values.end());
    flags.insert(o.Flags.begin(), o.Flags.end());
}

std::map<std::string, std::string> CliDecoderAliases() {
    return Aliases();
}

// The steps are those of CliDecode, except that Resolve is not called and a failed check comes
// back as text instead of being printed. The parser passed in must have been built with this
// decoder's options.
std::string CliDecoderValues(const TDecoderInfo& decoder, TCliArgs& args, TDecValues& values) {
    if (std::string usage = ReadValues(decoder, args, values); !usage.empty()) return usage;
    if (const std::string invalid = decoder.Validate(values); !invalid.empty()) return "Invalid " + invalid;
    return {};
}
