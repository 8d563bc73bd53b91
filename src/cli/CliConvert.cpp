// qubrix-cli convert: a record from one of .alg and .bin into .alg, .bin (with its INI description) or .vcd.
#include "uCli.h"

#include "TChannelModel.h"
#include "TDataHold.h"
#include "TDisplayList.h"
#include "TRecordView.h"
#include "TStreamMessages.h"
#include "uFileUtils.h"
#include "uLayoutFile.h"
#include "uUtils.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <ostream>

namespace {

std::optional<double> ParseRate(const std::string& text) {
    double v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v) ||
        v <= 0)
        return std::nullopt;
    return v;
}

std::optional<int64_t> ParsePosition(const std::string& text) {
    int64_t v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() || v < 0)
        return std::nullopt;
    return v;
}

} // namespace

int CliConvert(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> files;
    std::optional<std::string> layoutPath, iniPath, rateText, triggerText;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::optional<std::string>* option = a == "--layout"    ? &layoutPath
                                             : a == "--ini"     ? &iniPath
                                             : a == "--rate"    ? &rateText
                                             : a == "--trigger" ? &triggerText
                                                                : nullptr;
        if (option) {
            if (i + 1 >= args.size()) return CliUsageError(err, a + " needs a value");
            *option = args[++i];
        } else if (a.size() > 1 && a[0] == '-') {
            return CliUsageError(err, "unknown option '" + a + "'");
        } else {
            files.push_back(a);
        }
    }
    if (files.size() != 2) return CliUsageError(err, "convert takes an input and an output FILE");
    const std::string& in = files[0];
    const std::string& outPath = files[1];
    const std::string inExt = CliExtension(in);
    const std::string outExt = CliExtension(outPath);
    if (inExt != "alg" && inExt != "bin") return CliUsageError(err, "the input must be a .alg or .bin file");
    if (outExt != "alg" && outExt != "bin" && outExt != "vcd")
        return CliUsageError(err, "the output must be a .alg, .bin or .vcd file");
    if ((rateText || triggerText) && inExt != "bin")
        return CliUsageError(err, "--rate and --trigger apply to a .bin input only");
    if (iniPath && outExt != "bin") return CliUsageError(err, "--ini applies to a .bin output only");
    double rate = 100000000.0;
    int64_t trigger = 0;
    if (rateText) {
        const auto r = ParseRate(*rateText);
        if (!r) return CliUsageError(err, "invalid sample rate '" + *rateText + "'");
        rate = *r;
    }
    if (triggerText) {
        const auto t = ParsePosition(*triggerText);
        if (!t) return CliUsageError(err, "invalid trigger position '" + *triggerText + "'");
        trigger = *t;
    }

    TChannelModel model; // the defaults unless a layout is given
    if (layoutPath) {
        const int r = LoadLayout(model, *layoutPath);
        if (r == -2) return CliFileFailure(err, *layoutPath, "not a valid Qubrix layout file");
        if (r < 0) return CliFileFailure(err, *layoutPath, "cannot be opened");
    }
    TDisplayList list;
    BuildDisplayList(list, model);

    static TDataHold store; // 4 MiB: one per process, like the program's
    TStreamMessages messages(err);
    TFileUtils fileUtils(store, messages);
    TRecordView view(store, rate);
    TriggerSettings triggerSettings;
    fileUtils.SetContext(
        {&view, [&view](double r) { view.SetSampleRate(r); }, &triggerSettings, &list, DefaultSampleRates()});

    const int loaded = inExt == "alg" ? fileUtils.LoadData(in) : fileUtils.ImportBin(in);
    if (loaded < 0) return CliFileFailure(err, in, FileResultText(loaded));
    if (inExt == "bin") view.MoveCursor(2, trigger);

    int saved = 0;
    if (outExt == "vcd")
        saved = fileUtils.ExportVcd(outPath);
    else
        saved = fileUtils.SaveData(outPath, outExt == "bin");
    if (saved < 0) return CliFileFailure(err, outPath, "cannot be written");
    if (iniPath && fileUtils.SaveBinDescription(*iniPath) < 0)
        return CliFileFailure(err, *iniPath, "cannot be written");

    out << "wrote " << outPath << ": " << store.ItemCount() << " items, " << FormatSI(4, view.SampleRate())
        << "Hz, trigger at " << view.CursorSample(2) << "\n";
    if (iniPath) out << "wrote " << *iniPath << "\n";
    return CliOk;
}
