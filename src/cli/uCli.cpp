// qubrix-cli: argument dispatch, --help and --version, and the helpers every command shares.
#include "uCli.h"

#include "core/TDataHold.h"
#include "core/TRecord.h"
#include "core/uDecShown.h"
#include "core/uTimebase.h"
#include "core/uUtils.h"

#include "TCliArgs.h"
#include "TStreamMessages.h"
#include "core/QubrixVersion.h"
#include "files/uFileFormats.h"
#include "files/uFileUtils.h"
#include "files/uLayoutFile.h"
#include "uCliValues.h"

#include <cerrno>
#include <cstring>
#include <ostream>
#include <sys/stat.h>

namespace {
// Every subcommand, in the order --help lists them.
const TCliCommand Commands[] = {
    {"info", "FILE [--run-length] [--downsample N]",
     "describe a record file (.bin, .alg, .vcd, .sr) or a session (.qbs: its record, rows, decoders and "
     "markers)",
     CliInfo},
    {"decode", CliDecodeSynopsis().c_str(),
     "decode a record with a protocol decoder; prints the results window's lines. decode --session FILE.qbs "
     "[--format text|csv] runs the session's decoders, each after a line \"decoder: NAME\" (csv: NAME in a "
     "first column \"decoder\"; exit 5: one of them cannot run)",
     CliDecode},
    {"decoders", "[sigrok:ID]",
     "list the decoders: Qubrix's own and, with the plugin qubrix-sigrok, sigrok's; one of sigrok's in full",
     CliDecoders},
    {"convert",
     "IN OUT [--layout FILE.aly] [--run-length] [--rate HZ] [--trigger POS] [--ini FILE.ini] [--no-vectors] "
     "[--downsample N]",
     "convert a record (.alg, .bin, .vcd, a sigrok session .sr or the record of a session .qbs) into .alg, "
     ".bin, .vcd or a sigrok session "
     "(.sr), or a .vcd on standard output for OUT - (--no-vectors: every channel a bit of its own; "
     "--downsample: every Nth step of a dump's time grid)",
     CliConvert},
    {"render",
     "FILE.alg|FILE.bin|FILE.sr|FILE.qbs -o OUT.png|OUT.svg [--width W] [--from S --to S] [--layout "
     "FILE.aly]",
     "draw a record as the Wave view shows it, into a PNG or SVG picture", CliRender},
    {"find", CliFindSynopsis().c_str(),
     "print where a condition holds in a record: one line per match (exit 0: matches, 1: none, 2: bad input)",
     CliFind},
    {"measure",
     "FILE --channel N|--group NAME [--from S --to S] [--layout FILE.aly] [--run-length] [--rate HZ] "
     "[--trigger POS] [--format text|csv]",
     "print a channel's edges, pulses, period, frequency and duty (a group's value changes and distinct "
     "values) between two samples counted from the trigger (default: the whole record)",
     CliMeasure},
    {"layout", "FILE.aly", "print the groups and channels of a layout file", CliLayout},
    {"capture",
     "[--interface lpt|usb|emulator] [--transport epp|ps2|usb] [--firmware ta|sa] [--source demo|counter] "
     "[--timebase N] [--falling-edge] [--trigger CH=l|h|f|r]... [--external h|l] [--size-code N] [--events "
     "N] "
     "[--length N] [--invert] [--port ADDR] [--direct-io] [--description TEXT] [--timeout S] [--instant] "
     "[-o OUT.alg|OUT.bin|rec-%03d.alg] [--repeat N] [--decoder NAME [DECODER OPTIONS]] [--until-text TEXT] "
     "[--until-regex RE] [--until-bytes \"12 C5\"] [--until-fault] [--until-find \"FIELD=VALUE ...\"] "
     "[--seconds S] [--keep-match]",
     "capture one record from the analyzer or its emulator, or (--repeat, --until-...) one after the other "
     "until a condition holds, a summary line per record on stderr (exit 2: a condition that cannot be used, "
     "3: device failure, 4: no trigger, 6: no record matched)",
     CliCapture},
};

// Builds each command's synopsis word by word into lines of at most 96 characters and puts its
// summary below, unwrapped. The commands come out in the order of the table that RunCli searches,
// so a new table entry shows up here by itself.
void PrintHelp(std::ostream& out) {
    out << "Usage: qubrix-cli COMMAND [ARGUMENTS]\n"
           "       qubrix-cli --help | --version\n\n"
           "Headless tool of the Qubrix logic analyzer client.\n\n"
           "Commands:\n";
    for (const auto& c : Commands) {
        // Long synopses wrap at word boundaries; the summary follows on a line of its own.
        std::string line = std::string("  ") + c.Name;
        std::string word;
        // A word is only placed when a space follows it, so the added space at the end is what
        // brings out the last word.
        const std::string synopsis = std::string(c.Synopsis) + " ";
        for (const char ch : synopsis) {
            if (ch != ' ') {
                word += ch;
                continue;
            }
            // Two spaces in a row would otherwise add an empty word and a stray blank.
            if (word.empty()) continue;
            // The 1 is the space before the word. With 90 characters in the line, a word of 5
            // makes 96 and still fits, while one of 6 makes 97 and starts a new line. A word too
            // long for any line is not split.
            if (line.size() + 1 + word.size() > 96) {
                out << line << "\n";
                // The indent already ends in blanks, so the word is joined to it without the space
                // that the other branch adds.
                line = "      ";
            } else {
                line += ' ';
            }
            line += word;
            word.clear();
        }
        out << line << "\n      " << c.Summary << "\n";
    }
    // This text repeats the values of TCliExit by hand, so a code added or changed there has to be
    // changed here as well.
    out << "\nExit codes: 0 success, 1 wrong usage, 2 a file that cannot be read or written,\n"
           "3 a device that fails, does not answer or hands over no record (capture),\n"
           "4 a capture stopped before its trigger came,\n"
           "5 the sigrok decoders are not installed or a sigrok decoder failed,\n"
           "6 no repeated capture met its stop conditions (capture).\n";
}
} // namespace

// Handing back the exit code lets a command report and leave in one statement, as in "return
// CliUsageError(...)". The other failure helpers work the same way.
int CliUsageError(std::ostream& err, const std::string& message) {
    err << "qubrix-cli: " << message << "\n"
        << "Try 'qubrix-cli --help' for more information.\n";
    return CliUsage;
}

int CliFileFailure(std::ostream& err, const std::string& file, const std::string& reason) {
    err << "qubrix-cli: " << file << ": " << reason << "\n";
    return CliFileError;
}

// The error is an errno value. With 0 there is no system reason to name, and the message ends
// after "cannot be written" instead of adding the text for error 0.
int CliSaveFailure(std::ostream& err, const std::string& file, int error) {
    return CliFileFailure(err, file,
                          error ? std::string("cannot be written: ") + std::strerror(error)
                                : std::string("cannot be written"));
}

int CliSaveFailure(std::ostream& err, const std::string& file, const TFileResult& result) {
    // A reason given by the save itself is more exact than the system's error, so it wins; the
    // number is used only when that reason is empty.
    if (!result.Reason.empty()) return CliFileFailure(err, file, result.Reason);
    return CliSaveFailure(err, file, result.Error);
}

// Looks at the path again after the failure to find out why it did not open. The order matters: a
// path that stat cannot reach gives the system's error, then something other than a regular file
// is named as such, and only then does the error kept in the result count.
std::string CliLoadReason(const TFileResult& result, const std::string& path) {
    const int error = result.Error;
    // Any other failure happened after the open, so the state of the path would explain nothing
    // and the result's own text is enough.
    if (result.Code != FileCannotOpen) return result.Text();
    std::string reason;
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        reason = std::strerror(errno);
    else if (!S_ISREG(st.st_mode))
        reason = "not a regular file";
    else if (error)
        reason = std::strerror(error);
    // When none of the checks found a cause, the text stands alone, without a colon that leads
    // nowhere.
    return reason.empty() ? result.Text() : result.Text() + ": " + reason;
}

int CliLoadLayout(TChannelModel& model, const std::string& path, std::ostream& err) {
    const TFileResult r = LoadLayout(model, path);
    // Damaged content gets its own wording, with the detail added if the loader gave one. The
    // remaining failures, such as a file that does not open, go through CliLoadReason below.
    if (r.Code == FileBadContent)
        return CliFileFailure(err, path,
                              "not a valid Qubrix layout file" + (r.Reason.empty() ? "" : ": " + r.Reason));
    if (!r.Ok()) return CliFileFailure(err, path, CliLoadReason(r, path));
    return CliOk;
}

namespace {
// "" for a regular file (its facts in st), else the reason the imports give for it.
std::string NoRegularFile(const std::string& path, struct stat& st) {
    if (stat(path.c_str(), &st) != 0) return FileResultText(FileCannotOpen) + ": " + std::strerror(errno);
    // stat follows symbolic links, so a link to a regular file passes, while a folder, pipe or
    // device is turned away before a reader gets to it.
    if (!S_ISREG(st.st_mode)) return FileResultText(FileCannotOpen) + ": not a regular file";
    return {};
}
} // namespace

std::string CliImportBin(const std::string& path, TRecord& record, int64_t* fileWords, std::ostream* warnings,
                         bool runLength) {
    struct stat st {};
    if (std::string why = NoRegularFile(path, st); !why.empty()) return why;
    // A stream without a buffer drops whatever is written to it. The reader can thus be given a
    // message object in every case, even when the caller wants no warnings.
    std::ostream quiet(nullptr); // info says in its own words what is not loaded
    TStreamMessages messages(warnings ? *warnings : quiet);
    TFileRequest context{
        .Record = record, .Messages = &messages, .Options = {.RunLength = runLength, .MapFile = true}};
    if (const TFileResult r = FileFormat(TFileFormatId::Bin).Reader(path, context); !r.Ok())
        return r.ReadFailure();
    // The size comes from the stat made before the import, and a word has 4 bytes. The division
    // drops an incomplete word at the end: 10 bytes count as 2 words. On a failed import the
    // caller's value is left alone.
    if (fileWords) *fileWords = static_cast<int64_t>(st.st_size) / 4;
    return {};
}

std::string CliImportVcd(const std::string& path, TRecord& record, double* rate, TLayout* layout,
                         std::ostream* warnings, uint32_t downsample) {
    struct stat st {};
    if (std::string why = NoRegularFile(path, st); !why.empty()) return why;
    std::ostream quiet(nullptr);
    TStreamMessages messages(warnings ? *warnings : quiet);
    // A step the device cannot have keeps the record's rate; the tool still says the dump's own.
    record.SetSampleRate(0);
    // The reader fills local values that are handed over only after it succeeds, so a failed
    // import leaves the caller's rate and layout untouched. The record itself has no such
    // protection: its rate is already reset here.
    TLayout read;
    double own = 0;
    TFileRequest context{.Record = record,
                         .Messages = &messages,
                         .Layout = &read,
                         .ReadRate = &own,
                         .Options = {.Downsample = downsample}};
    if (const TFileResult r = FileFormat(TFileFormatId::Vcd).Reader(path, context); !r.Ok())
        return r.ReadFailure();
    if (rate) *rate = own;
    if (layout) *layout = std::move(read);
    return {};
}

std::string CliImportSigrok(const std::string& path, TRecord& record, double* rate, TLayout* layout,
                            std::ostream* warnings) {
    struct stat st {};
    if (std::string why = NoRegularFile(path, st); !why.empty()) return why;
    std::ostream quiet(nullptr);
    TStreamMessages messages(warnings ? *warnings : quiet);
    // A session without a rate keeps the rate so far: 0 here, as none was read.
    record.SetSampleRate(0);
    // Always given to the reader, whether or not the caller asked for a layout, and moved out only
    // on success.
    TLayout read;
    TFileRequest context{.Record = record, .Messages = &messages, .Layout = &read};
    if (const TFileResult r = FileFormat(TFileFormatId::Sigrok).Reader(path, context); !r.Ok())
        return r.ReadFailure();
    // Unlike the dump import, which gets the rate through ReadRate, this one takes it from the
    // record after the load.
    if (rate) *rate = record.SampleRate();
    if (layout) *layout = std::move(read);
    return {};
}

// Checks all the options before it stores the rate, trigger and span, so a usage error leaves
// those four as they were. Format is the exception, as it is stored first.
std::string CliSpanOptions(TCliArgs& a, TCliSpanOptions& o) {
    o.Format = a.Text("--format", "text");
    if (o.Format != "text" && o.Format != "csv") return "--format takes text or csv";
    // The default only gives the check below a valid number when the option is missing; it is not
    // stored as if the user had asked for it.
    const auto rate = a.Get("--rate", DefaultSampleRate, ParseCReal);
    if (!rate || !IsValidSampleRate(*rate)) return "--rate takes a positive number of samples per second";
    const auto trigger = a.Get("--trigger", int64_t(0), ParseDecimal);
    if (!trigger) return "--trigger takes a sample number";
    // The span already in the options serves as the default, so a missing end stays as wide as the
    // caller set it.
    const auto from = a.Get("--from", o.From, ParseDecimal);
    const auto to = a.Get("--to", o.To, ParseDecimal);
    if (!from || !to) return "--from and --to take sample numbers";
    // Equal ends pass: --from 5 --to 5 is a span of one position.
    if (*from > *to) return "--from lies after --to";
    // Rate and Trigger are set only when given. Left empty, they tell the caller to keep what the
    // file says, which a stored default would override.
    if (a.Has("--rate")) o.Rate = *rate;
    if (a.Has("--trigger")) o.Trigger = *trigger;
    o.From = *from;
    o.To = *to;
    return {};
}

void CliAppendUtf8(std::string& out, std::string_view text) {
    DecAppendShownUtf8(out, text);
}

// The last dot counts, and only if it comes after the last slash: "a.d/file" has no extension,
// "x.tar.gz" gives "gz" and "dir/REC.ALG" gives "alg". A name ending in a dot gives an empty one
// too.
std::string CliExtension(const std::string& path) {
    const auto slash = path.rfind('/');
    const auto dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot + 1);
    // Only A to Z are changed, by their fixed distance of 32 in ASCII, so the result does not
    // depend on the locale.
    for (auto& c : ext)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    return ext;
}

// The first argument alone decides: a general option is answered here, and otherwise the command
// of exactly that name gets the remaining arguments and its return value becomes the exit code.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) return CliUsageError(err, "no command given");
    const std::string& first = args[0];
    if (first == "--help" || first == "-h" || first == "help") {
        PrintHelp(out);
        return CliOk;
    }
    if (first == "--version") {
        out << "qubrix-cli " << QubrixVersion << "\n";
        return CliOk;
    }
    for (const auto& c : Commands) {
        if (first != c.Name) continue;
        const std::vector<std::string> rest(args.begin() + 1, args.end());
        // Help is recognized only directly after the command name. Further back, "--help" goes to
        // the command like any other argument.
        if (!rest.empty() && (rest[0] == "--help" || rest[0] == "-h")) {
            out << "Usage: qubrix-cli " << c.Name << " " << c.Synopsis << "\n" << c.Summary << "\n";
            return CliOk;
        }
        return c.Run(rest, out, err);
    }
    return CliUsageError(err, "unknown command '" + first + "'");
}

// The extension, not the content, picks the loader. The three imports leave their outcome in
// reason and share the checks at the end, while .alg returns from its own case.
std::string CliLoadRecord(const std::string& path, TRecord& record, bool runLength, TLayout* layout,
                          std::ostream& warnings) {
    const TFileFormat* const format = RecordFormatFor(CliExtension(path), true);
    std::string reason;
    // An extension without a format gives a null pointer. Image stands in for it because it has no
    // case here, so both end in the default branch with the unknown type message.
    switch (format ? format->Id : TFileFormatId::Image) {
    case TFileFormatId::Data: {
        TStreamMessages messages(warnings);
        TFileUtils files(record, messages);
        // LoadData hands back a plain result, so its text is made here; the imports below already
        // return finished reasons.
        if (const TFileResult r = files.LoadData(path); !r.Ok()) return CliLoadReason(r, path);
        return {};
    }
    case TFileFormatId::Vcd:
        reason = CliImportVcd(path, record, nullptr, layout, &warnings);
        break;
    case TFileFormatId::Sigrok:
        // A session without a rate leaves the record's at 0, which asks for --rate.
        reason = CliImportSigrok(path, record, nullptr, layout, &warnings);
        break;
    case TFileFormatId::Bin:
        reason = CliImportBin(path, record, nullptr, &warnings, runLength);
        break;
    default:
        return "unknown file type (expected .bin, .alg, .vcd or .sr)";
    }
    if (!reason.empty()) return reason;
    // An import can succeed and still bring no items. That is reported as a failure, so after a
    // dump, session or .bin was accepted the caller has at least one item to work on.
    if (record.Store().ItemCount() == 0) return "empty file";
    return {};
}
