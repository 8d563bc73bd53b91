// qubrix-cli convert: a record from one of .alg, .bin and .vcd into .alg, .bin (with its INI description),
// .vcd or a sigrok session (.sr).
#include "uCli.h"

#include "TChannelModel.h"
#include "TCliArgs.h"
#include "TDataHold.h"
#include "TDisplayList.h"
#include "TRecordView.h"
#include "TStreamMessages.h"
#include "uCliValues.h"
#include "uFileUtils.h"
#include "uLayoutFile.h"
#include "uSigrokSession.h"
#include "uUtils.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <optional>
#include <ostream>

int CliConvert(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    TCliArgs a(args, {.Values = {"--layout", "--ini", "--rate", "--trigger"},
                      .Flags = {CliRunLengthFlag, "--no-vectors"},
                      .OptionPrefix = "-",
                      .UnknownOption = [](const std::string& o) { return "unknown option '" + o + "'"; },
                      .MissingValue = [](const std::string& o) { return o + " needs a value"; }});
    if (!a.Error().empty()) return CliUsageError(err, a.Error());
    const std::vector<std::string>& files = a.Operands();
    if (files.size() != 2) return CliUsageError(err, "convert takes an input and an output FILE");
    const std::string& in = files[0];
    const std::string& outPath = files[1];
    const std::string inExt = CliExtension(in);
    const std::string outExt = CliExtension(outPath);
    if (inExt != "alg" && inExt != "bin" && inExt != "vcd")
        return CliUsageError(err, "the input must be a .alg, .bin or .vcd file");
    if (outExt != "alg" && outExt != "bin" && outExt != "vcd" && outExt != "sr")
        return CliUsageError(err, "the output must be a .alg, .bin, .vcd or .sr file");
    if ((a.Has("--rate") || a.Has("--trigger")) && inExt != "bin")
        return CliUsageError(err, "--rate and --trigger apply to a .bin input only");
    const bool runLength = a.Has(CliRunLengthFlag);
    if (runLength && inExt != "bin") return CliUsageError(err, "--run-length applies to a .bin input only");
    if (a.Has("--ini") && outExt != "bin") return CliUsageError(err, "--ini applies to a .bin output only");
    if (a.Has("--no-vectors") && outExt != "vcd")
        return CliUsageError(err, "--no-vectors applies to a .vcd output only");
    const auto positiveRate = [](const std::string& text) {
        const auto v = ParseReal(text);
        return v && IsValidSampleRate(*v) ? v : std::nullopt;
    };
    const auto rate = a.Get("--rate", DefaultSampleRate, positiveRate);
    if (!rate) return CliUsageError(err, "invalid sample rate '" + a.Text("--rate") + "'");
    const auto trigger = a.Get("--trigger", int64_t(0), Within(ParseDecimal, 0, INT64_MAX));
    if (!trigger) return CliUsageError(err, "invalid trigger position '" + a.Text("--trigger") + "'");
    const std::optional<std::string> layoutPath =
        a.Has("--layout") ? std::optional(a.Text("--layout")) : std::nullopt;
    const std::optional<std::string> iniPath = a.Has("--ini") ? std::optional(a.Text("--ini")) : std::nullopt;

    TChannelModel model; // the defaults unless a layout is given
    if (layoutPath)
        if (const int r = CliLoadLayout(model, *layoutPath, err); r != CliOk) return r;
    TDisplayList list;

    static TDataHold store; // 4 MiB: one per process, like the program's
    TStreamMessages messages(err);
    TFileUtils fileUtils(store, messages);
    TRecordView view(store, *rate);
    TriggerSettings triggerSettings;
    fileUtils.SetContext(
        {&view, [&view](double r) { view.SetSampleRate(r); }, &triggerSettings, &list, DefaultSampleRates()});

    fileUtils.VcdGroupsAsVectors = !a.Has("--no-vectors");

    errno = 0;
    TLayout dumped;
    const int loaded = inExt == "alg"   ? fileUtils.LoadData(in)
                       : inExt == "bin" ? fileUtils.ImportBin(in)
                                        : fileUtils.ImportVcd(in, dumped);
    if (loaded == FileBadContent) return CliFileFailure(err, in, fileUtils.ImportError);
    if (loaded < 0) return CliFileFailure(err, in, CliLoadReason(loaded, in, errno));
    if (loaded == FileOk && runLength) store.Load(store.ItemCount(), true);
    if (inExt == "bin") view.MoveCursor(2, *trigger);
    // A dump names its channels; a layout given as well has the last word.
    if (inExt == "vcd" && !layoutPath) ApplyLayout(model, dumped);
    BuildDisplayList(list, model);

    int saved = 0;
    if (outExt == "vcd") {
        saved = fileUtils.ExportVcd(outPath);
    } else if (outExt == "sr") {
        std::string reason;
        saved = ExportSigrokSession(outPath, {&store, view.SampleRate(), &model, &list}, reason);
        if (saved < 0 && !reason.empty()) return CliFileFailure(err, outPath, reason);
    } else {
        saved = fileUtils.SaveData(outPath, outExt == "bin");
    }
    if (saved < 0) return CliSaveFailure(err, outPath, errno);
    if (iniPath && fileUtils.SaveBinDescription(*iniPath) < 0) return CliSaveFailure(err, *iniPath, errno);

    out << "wrote " << outPath << ": " << store.ItemCount() << " items, " << FormatSI(4, view.SampleRate())
        << "Hz, trigger at " << view.CursorSample(2) << "\n";
    if (iniPath) out << "wrote " << *iniPath << "\n";
    return CliOk;
}
