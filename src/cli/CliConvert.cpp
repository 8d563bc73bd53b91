// qubrix-cli convert: a record from one of .alg, .bin and .vcd into .alg, .bin (with its INI description),
// .vcd or a sigrok session (.sr).
#include "uCli.h"

#include "TCliArgs.h"
#include "TStreamMessages.h"
#include "core/TChannelModel.h"
#include "core/TDisplayList.h"
#include "core/TFileRollback.h"
#include "core/TRecord.h"
#include "core/uUtils.h"
#include "files/uFileFormats.h"
#include "files/uLayoutFile.h"
#include "session/uSessionFile.h"
#include "uCliValues.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <unistd.h>

namespace {
// A dump for standard output goes through a temporary file, so that the stream gets it whole or not at all.
struct TStreamTemp {
    // An empty path means no file was created: CliConvert tests for that before writing, and the
    // destructor then has nothing to remove.
    std::string Path;
    TStreamTemp() {
        // mkstemp replaces the six X characters in place, so the name has to be a writable string
        // and not a literal.
        std::string name = (std::filesystem::temp_directory_path() / "qubrix-cli-XXXXXX").string();
        const int fd = mkstemp(name.data());
        // Path stays empty here, and CliConvert reports the errno that mkstemp left behind.
        if (fd < 0) return;
        // Only the name is needed, because the writer is handed a path. The empty file stays on
        // disk, which keeps the name taken until the dump is written to it.
        close(fd);
        Path = name;
    }
    ~TStreamTemp() {
        if (!Path.empty()) std::remove(Path.c_str());
    }
    // A copy would hold the same path, and the first of the two to go would delete the file under
    // the other.
    TStreamTemp(const TStreamTemp&) = delete;
    TStreamTemp& operator=(const TStreamTemp&) = delete;
};
} // namespace

// Options and their combinations are checked before any file is opened, so a usage error leaves
// the disk untouched. After that the order is layout, input, overrides from the command line,
// display list, output; each step uses what the one before it left in the shared request.
int CliConvert(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    TCliArgs a(args, {.Values = {"--layout", "--ini", "--rate", "--trigger", "--downsample"},
                      .Flags = {CliRunLengthFlag, "--no-vectors"},
                      .OptionPrefix = "-",
                      .UnknownOption = [](const std::string& o) { return "unknown option " + o; },
                      .MissingValue = [](const std::string& o) { return o + " needs a value"; }});
    if (!a.Error().empty()) return CliUsageError(err, a.Error());
    const std::vector<std::string>& files = a.Operands();
    if (files.size() != 2) return CliUsageError(err, "convert takes an input and an output FILE");
    const std::string& in = files[0];
    // "-": a value change dump on standard output, the status on the error stream.
    const bool toStream = files[1] == "-";
    const std::string& outPath = files[1];
    // A session is read as a record with its layout; it is no format of the table, which lists the
    // formats a record alone can be written to.
    static const TFileFormat SessionInput{TFileFormatId::Session,
                                          "Qubrix session",
                                          {SessionExtension, nullptr},
                                          true,
                                          LoadSessionRecord,
                                          nullptr,
                                          OptionNone,
                                          {},
                                          {}};
    const bool qubrixSession = CliExtension(in) == SessionExtension;
    const TFileFormat* const input = qubrixSession ? &SessionInput : RecordFormatFor(CliExtension(in), true);
    // A dash has no extension to look up, so the format is fixed to a value change dump. The
    // option checks below then treat it like a .vcd output: --no-vectors is judged by that
    // format's options and --ini is refused.
    const TFileFormat* const output =
        toStream ? &FileFormat(TFileFormatId::Vcd) : RecordFormatFor(CliExtension(outPath), false);
    if (!input)
        return CliUsageError(err, "the input must be a " + ExtensionChoice(RecordFormats(true)) + " file");
    if (!output)
        return CliUsageError(err, "the output must be a " + ExtensionChoice(RecordFormats(false)) + " file");
    // These two flags and qubrixSession tell the inputs apart: "session" means a sigrok session
    // only. A Qubrix session therefore fails the --rate check below, as .alg and .vcd do.
    const bool rawInput = input->Id == TFileFormatId::Bin;
    const bool session = input->Id == TFileFormatId::Sigrok;
    if (a.Has("--rate") && !rawInput && !session)
        return CliUsageError(err, "--rate and --trigger apply to a .bin input only");
    // This is stricter than the check on --rate: a sigrok input may have its rate overridden, but
    // not its trigger position.
    if (a.Has("--trigger") && !rawInput)
        return CliUsageError(err, "--rate and --trigger apply to a .bin input only");
    const bool runLength = a.Has(CliRunLengthFlag);
    // The test asks the format for the capability instead of comparing its Id, so a format that
    // gains the option bit is accepted here without a change.
    if (runLength && !(input->Options & OptionRunLength))
        return CliUsageError(err, "--run-length applies to a .bin input only");
    std::string usage;
    // An empty result means the option was refused, and the text for the user is then in usage.
    const auto downsample = CliDownsample(a, input->Id == TFileFormatId::Vcd, "input", usage);
    if (!downsample) return CliUsageError(err, usage);
    if (a.Has("--ini") && output->Id != TFileFormatId::Bin)
        return CliUsageError(err, "--ini applies to a .bin output only");
    if (a.Has("--no-vectors") && !(output->Options & OptionGroupsAsVectors))
        return CliUsageError(err, "--no-vectors applies to a .vcd output only");
    // Text that is no number and a number outside the valid rates both give nullopt, so one
    // message below covers both.
    const auto positiveRate = [](const std::string& text) {
        const auto v = ParseReal(text);
        return v && IsValidSampleRate(*v) ? v : std::nullopt;
    };
    const auto rate = a.Get("--rate", DefaultSampleRate, positiveRate);
    if (!rate)
        return CliUsageError(err, "invalid sample rate '" + a.Text("--rate") + "' (1 to 10000000000 Hz)");
    // The lower bound refuses negative positions, so "-1" ends in the usage error while "0"
    // passes.
    const auto trigger = a.Get("--trigger", int64_t(0), Within(ParseDecimal, 0, INT64_MAX));
    if (!trigger) return CliUsageError(err, "invalid trigger position '" + a.Text("--trigger") + "'");
    const std::optional<std::string> layoutPath =
        a.Has("--layout") ? std::optional(a.Text("--layout")) : std::nullopt;
    const std::optional<std::string> iniPath = a.Has("--ini") ? std::optional(a.Text("--ini")) : std::nullopt;

    TChannelModel model; // the defaults unless a layout is given
    // The layout is loaded before the input, so a bad one ends the command before a possibly large
    // record is read.
    if (layoutPath)
        if (const int r = CliLoadLayout(model, *layoutPath, err); r != CliOk) return r;
    TDisplayList list;

    TRecord record;
    TDataHold& store = record.Store();
    // This comes before the reader runs, so that a reader with a rate of its own can replace it.
    // For the same reason a --rate meant for a sigrok session has to be set a second time after
    // loading.
    record.SetSampleRate(*rate);
    TStreamMessages messages(err);
    TLayout dumped;
    // One request serves the reader and both writers. It points at the locals above, so they must
    // outlive it, and changes made to the model and the list after loading are seen by the writers
    // without touching the request again.
    TFileRequest context{.Record = record,
                         .Messages = &messages,
                         .List = &list,
                         .Channels = &model,
                         .Layout = &dumped,
                         .Options = {.GroupsAsVectors = !a.Has("--no-vectors"),
                                     .RunLength = runLength,
                                     .Downsample = *downsample}};

    // A reason given by the reader itself comes first; CliLoadReason supplies the words when it
    // left none.
    if (const TFileResult loaded = input->Reader(in, context); !loaded.Ok())
        return CliFileFailure(err, in, loaded.Reason.empty() ? CliLoadReason(loaded, in) : loaded.Reason);
    if (rawInput) record.SetTriggerPosition(*trigger);
    // A session brings its rate; --rate still overrides it.
    if (session && a.Has("--rate")) record.SetSampleRate(*rate);
    // A dump or session names its channels; a layout given as well has the last word.
    if ((input->Id == TFileFormatId::Vcd || session || qubrixSession) && !layoutPath)
        ApplyLayout(model, dumped);
    // The list is built from the final model, so it has to follow both ways of setting the layout
    // and come before any writer runs.
    BuildDisplayList(list, model);

    if (toStream) {
        const TStreamTemp temp;
        if (temp.Path.empty()) return CliSaveFailure(err, "-", errno);
        if (const TFileResult saved = output->Writer(temp.Path, context); !saved.Ok())
            return CliSaveFailure(err, "-", saved);
        // The dump is opened for reading only once the writer has succeeded, so a failed save puts
        // nothing on standard output.
        std::ifstream dump(temp.Path, std::ios::binary);
        out << dump.rdbuf();
        out.flush();
        // The flush before this test brings out write errors that buffering would hide, such as a
        // closed pipe. Either stream failing counts as an input/output error.
        if (!dump || !out) return CliSaveFailure(err, "-", EIO);
        err << "wrote -: " << store.ItemCount() << " items, " << FormatSI(4, record.SampleRate())
            << "Hz, trigger at " << record.TriggerPosition() << "\n";
        return CliOk;
    }
    // The record and its description are written both or neither.
    TFileRollback rollback;
    // Both targets are registered before the first write, so that a failure on the second file can
    // still undo the first.
    if (!rollback.Keep(outPath)) return CliSaveFailure(err, outPath, errno);
    if (iniPath && !rollback.Keep(*iniPath)) return CliSaveFailure(err, *iniPath, errno);
    if (const TFileResult saved = output->Writer(outPath, context); !saved.Ok()) {
        rollback.Restore();
        return CliSaveFailure(err, outPath, saved);
    }
    // Only a .bin output gets this far with --ini. The description is written from the same
    // request as the data, so the two agree on the record.
    if (iniPath)
        if (const TFileResult saved = FileFormat(TFileFormatId::BinDescription).Writer(*iniPath, context);
            !saved.Ok()) {
            // By now the data file has been written successfully, yet it is rolled back too, since
            // a record without the requested description counts as a failure.
            rollback.Restore();
            return CliSaveFailure(err, *iniPath, saved);
        }
    // This must stay after the last write that can fail: it ends the rollback's duty, and the new
    // files stand.
    rollback.Done();

    out << "wrote " << outPath << ": " << store.ItemCount() << " items, " << FormatSI(4, record.SampleRate())
        << "Hz, trigger at " << record.TriggerPosition() << "\n";
    if (iniPath) out << "wrote " << *iniPath << "\n";
    return CliOk;
}
