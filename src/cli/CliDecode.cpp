// qubrix-cli decode: runs a protocol decoder over a raw record and prints the results window's lines.
#include "uCli.h"

#include "TCliArgs.h"
#include "TDataHold.h"
#include "TDec232.h"
#include "TDecFreq.h"
#include "TDecI2C.h"
#include "TDecPWM.h"
#include "TDecSPI.h"
#include "TRecordView.h"
#include "TStreamMessages.h"
#include "uCliValues.h"
#include "uFileUtils.h"
#include "uUtils.h"

#include <cerrno>
#include <charconv>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <span>

namespace {
// A channel number 1..32 as the lists show them; anything else is no valid selection (-1).
int Channel(const std::string& text) {
    const auto n = Within(ParseDecimal, 1, 32)(text);
    return n ? int(*n - 1) : -1;
}

// Two lines on the same channel; a channel that is not valid is named by its own check instead.
bool Conflict(std::initializer_list<int> channels) {
    std::set<int> seen;
    for (const int c : channels)
        if (c >= 0 && !seen.insert(c).second) return true;
    return false;
}

// Options each decoder takes: those with a value, and flags.
struct TDecoderOptions {
    std::set<std::string> Values, Flags;
};

const std::map<std::string, TDecoderOptions>& DecoderOptions() {
    static const std::set<std::string> common{"--rate",    "--trigger", "--range",
                                              "--cursor1", "--cursor2", "--format"};
    auto with = [&](std::set<std::string> values, std::set<std::string> flags) {
        values.insert(common.begin(), common.end());
        flags.insert(CliRunLengthFlag);
        return TDecoderOptions{std::move(values), std::move(flags)};
    };
    static const std::map<std::string, TDecoderOptions> table{
        {"i2c", with({"--sda", "--scl"}, {"--invert-sda", "--invert-scl"})},
        {"spi", with({"--mosi", "--miso", "--sck", "--ss", "--mode"},
                     {"--lsb-first", "--msb-first", "--ignore-ss", "--invert-mosi", "--invert-miso",
                      "--invert-sck", "--invert-ss"})},
        {"rs232", with({"--channel", "--baud", "--parity", "--stop", "--data"},
                       {"--bursts", "--invert", "--invert-channel"})},
        {"pwm", with({"--channel", "--hi", "--lo"},
                     {"--lsb-first", "--msb-first", "--swap", "--invert", "--invert-channel"})},
        {"freq", with({"--channel"}, {})},
    };
    return table;
}

int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? INT64_MAX : INT64_MIN;
}

// The columns of --format csv, in order; a further column is one more entry.
struct TCsvColumn {
    const char* Name;
    void (*Put)(std::string& out, const TDecItems& items, const TDecItem& item);
};

void PutSample(std::string& out, const TDecItems&, const TDecItem& item) {
    char buf[24];
    if (item.Numbered) out.append(buf, std::to_chars(buf, buf + sizeof buf, item.Sample).ptr);
}

void PutTime(std::string& out, const TDecItems&, const TDecItem& item) {
    // Twelve significant digits resolve a sample of any record and drop the binary noise of the division.
    char buf[32];
    if (item.Numbered)
        out.append(buf, std::to_chars(buf, buf + sizeof buf, item.Time, std::chars_format::general, 12).ptr);
}

// Quoted when it holds a separator, a quote or a line break, or starts or ends with a blank that a reader
// might trim; quotes inside are doubled.
void PutText(std::string& out, const TDecItems& items, const TDecItem& item) {
    const std::string_view text = items.Text(item);
    const bool quote = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                       (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote) {
        CliAppendUtf8(out, text);
        return;
    }
    out += '"';
    for (const char c : text) {
        if (c == '"') out += '"';
        CliAppendUtf8(out, std::string_view(&c, 1));
    }
    out += '"';
}

void PutFirst(std::string& out, const TDecItems&, const TDecItem& item) {
    char buf[24];
    if (item.Numbered) out.append(buf, std::to_chars(buf, buf + sizeof buf, item.First).ptr);
}

void PutLast(std::string& out, const TDecItems&, const TDecItem& item) {
    char buf[24];
    if (item.Numbered) out.append(buf, std::to_chars(buf, buf + sizeof buf, item.Last).ptr);
}

void PutKind(std::string& out, const TDecItems&, const TDecItem& item) {
    out += DecItemKindName(item.Kind);
}

const TCsvColumn CsvColumns[] = {{"sample", PutSample}, {"time", PutTime}, {"text", PutText},
                                 {"first", PutFirst},   {"last", PutLast}, {"kind", PutKind}};

// The lines as the results window shows them, or one CSV row each after a header row.
std::string OutputText(const TDecItems& items, bool csv) {
    std::string out, line;
    out.reserve(items.Size() * 48 + 64);
    if (csv) {
        for (const auto& c : CsvColumns) {
            if (&c != CsvColumns) out += ',';
            out += c.Name;
        }
        out += '\n';
    }
    for (std::size_t i = 0; i < items.Size(); ++i) {
        if (csv) {
            for (const auto& c : CsvColumns) {
                if (&c != CsvColumns) out += ',';
                c.Put(out, items, items[i]);
            }
        } else {
            line.clear();
            items.AppendLine(line, items[i]);
            CliAppendUtf8(out, line);
        }
        out += '\n';
    }
    return out;
}
} // namespace

int CliDecode(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() < 2)
        return CliUsageError(err, "decode takes a decoder (i2c, spi, rs232, pwm, freq) and a FILE");
    const std::string& kind = args[0];
    const auto found = DecoderOptions().find(kind);
    if (found == DecoderOptions().end()) return CliUsageError(err, "unknown decoder '" + kind + "'");
    const TDecoderOptions& allowed = found->second;

    TCliArgs a(
        std::span<const std::string>(args).subspan(1),
        {.Values = allowed.Values,
         .Flags = allowed.Flags,
         .Aliases = {{"--invert-channel", "--invert"}},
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
    const auto rate = a.Get("--rate", DefaultSampleRate, ParseCReal);
    if (!rate || !IsValidSampleRate(*rate))
        return CliUsageError(err, "--rate takes a positive number of samples per second");
    context.SampleRate = *rate;
    const std::string range = value("--range", "all");
    if (range != "all" && range != "cursors") return CliUsageError(err, "--range takes all or cursors");
    const std::string format = value("--format", "text");
    if (format != "text" && format != "csv") return CliUsageError(err, "--format takes text or csv");
    context.TriggerSample = *trigger;
    context.Cursor1 = *cursor1;
    context.Cursor2 = *cursor2;
    context.FullRange = range == "all";
    const bool msbFirst = !a.Has("--lsb-first");
    if (a.Has("--lsb-first") && a.Has("--msb-first"))
        return CliUsageError(err, "--lsb-first and --msb-first exclude each other");
    const bool invertOne = a.Has("--invert");

    // The settings are checked before the file is read, as the dialog checks them before decoding.
    std::string invalid;
    std::function<TDecItems(TDataHold&, const TDecContext&)> decode;
    if (kind == "i2c") {
        TDecI2COptions o{.SDA = Channel(value("--sda", "1")),
                         .SCL = Channel(value("--scl", "2")),
                         .InvertSDA = a.Has("--invert-sda"),
                         .InvertSCL = a.Has("--invert-scl")};
        o.Conflict = Conflict({o.SDA, o.SCL});
        invalid = TDecI2C::Validate(o);
        decode = [=](TDataHold& s, const TDecContext& c) { return TDecI2C::DecodeItems(s, c, o); };
    } else if (kind == "spi") {
        TDecSPIOptions o{.MOSI = Channel(value("--mosi", "1")),
                         .MISO = Channel(value("--miso", "2")),
                         .SCK = Channel(value("--sck", "3")),
                         .SS = Channel(value("--ss", "4"))};
        o.InvertMOSI = a.Has("--invert-mosi");
        o.InvertMISO = a.Has("--invert-miso");
        o.InvertSCK = a.Has("--invert-sck");
        o.InvertSS = a.Has("--invert-ss");
        o.IgnoreSS = a.Has("--ignore-ss");
        const auto mode = number("--mode", 0);
        o.Mode = mode && *mode >= 0 && *mode <= 3 ? int(*mode) : -1;
        o.BitOrder = msbFirst ? 1 : 0;
        // As in the dialog, the SS box takes part in the conflict check also when it is ignored.
        o.Conflict = Conflict({o.MOSI, o.MISO, o.SCK, o.SS});
        invalid = TDecSPI::Validate(o);
        decode = [=](TDataHold& s, const TDecContext& c) { return TDecSPI::DecodeItems(s, c, o); };
    } else if (kind == "rs232") {
        TDec232Options o{.Channel = Channel(value("--channel", "1")),
                         .Invert = invertOne,
                         .Baudrate = value("--baud", "9600")};
        static const std::map<std::string, int> parities{
            {"none", 0}, {"odd", 1}, {"even", 2}, {"mark", 3}, {"space", 4}};
        const auto p = parities.find(value("--parity", "none"));
        o.Parity = p == parities.end() ? -1 : p->second;
        const auto stop = number("--stop", 1), data = number("--data", 8);
        o.StopBits = stop && (*stop == 1 || *stop == 2) ? int(*stop - 1) : -1;
        o.DataBits = data && *data >= 5 && *data <= 9 ? int(*data - 5) : -1;
        o.BurstDiv = a.Has("--bursts");
        invalid = TDec232::Validate(o);
        decode = [=](TDataHold& s, const TDecContext& c) { return TDec232::DecodeItems(s, c, o); };
    } else if (kind == "pwm") {
        TDecPWMOptions o{
            .Channel = Channel(value("--channel", "1")), .Invert = invertOne, .BitOrder = msbFirst ? 1 : 0};
        // The dialog's spin boxes keep 41 <= upper <= 100, 0 <= lower <= 59 and lower < upper.
        const auto hi = a.Get("--hi", int64_t(60), Within(ParseDecimal, 41, 100));
        if (!hi) return CliUsageError(err, "--hi takes 41..100");
        const auto lo = a.Get("--lo", int64_t(40), Within(ParseDecimal, 0, 59));
        if (!lo) return CliUsageError(err, "--lo takes 0..59");
        if (*lo >= *hi) return CliUsageError(err, "--lo must be below --hi");
        o.ThresholdHi = int(*hi);
        o.ThresholdLo = int(*lo);
        o.SwapLog = a.Has("--swap");
        invalid = TDecPWM::Validate(o);
        decode = [=](TDataHold& s, const TDecContext& c) { return TDecPWM::DecodeItems(s, c, o); };
    } else {
        TDecFreqOptions o{.Channel = Channel(value("--channel", "1"))};
        invalid = TDecFreq::Validate(o);
        decode = [=](TDataHold& s, const TDecContext& c) { return TDecFreq::DecodeItems(s, c, o); };
    }
    if (!invalid.empty()) {
        err << "qubrix-cli: Invalid " << invalid << "\n";
        return CliUsage;
    }

    const std::string ext = CliExtension(path);
    if (ext != "bin" && ext != "alg" && ext != "vcd")
        return CliFileFailure(err, path, "unknown file type (expected .bin, .alg or .vcd)");
    static TDataHold store; // 4 MiB: one per process, like the program's
    if (ext == "alg") {
        // A data file brings its own sample rate and trigger position; the options still override them.
        TStreamMessages messages(err);
        TFileUtils files(store, messages);
        TRecordView view(store);
        files.SetContext(
            {&view, [&view](double r) { view.SetSampleRate(r); }, nullptr, nullptr, DefaultSampleRates()});
        errno = 0;
        if (const int r = files.LoadData(path); r != FileOk)
            return CliFileFailure(err, path, CliLoadReason(r, path, errno));
        if (!a.Has("--rate")) context.SampleRate = view.SampleRate();
        if (!a.Has("--trigger")) context.TriggerSample = view.CursorSample(2);
    } else if (ext == "vcd") {
        // A dump brings its own sample rate; --rate still overrides it.
        double rate = 0;
        if (const auto reason = CliImportVcd(path, store, &rate); !reason.empty())
            return CliFileFailure(err, path, reason);
        if (!a.Has("--rate")) context.SampleRate = rate;
        if (store.ItemCount() == 0) return CliFileFailure(err, path, "empty file");
    } else if (const auto reason = CliImportBin(path, store, nullptr, &err, a.Has(CliRunLengthFlag));
               !reason.empty()) {
        return CliFileFailure(err, path, reason);
    } else if (store.ItemCount() == 0) {
        return CliFileFailure(err, path, "empty file");
    }
    // The cursors are given as the result lines count, from the trigger.
    context.Cursor1 = SaturatingAdd(context.Cursor1, context.TriggerSample);
    context.Cursor2 = SaturatingAdd(context.Cursor2, context.TriggerSample);
    const std::string text = OutputText(decode(store, context), format == "csv");
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return CliOk;
}
