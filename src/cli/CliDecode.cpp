// qubrix-cli decode: runs a protocol decoder over a raw record and prints the results window's lines.
#include "uCli.h"

#include "TDataHold.h"
#include "TDec232.h"
#include "TDecFreq.h"
#include "TDecI2C.h"
#include "TDecPWM.h"
#include "TDecSPI.h"
#include "TRecordView.h"
#include "TStreamMessages.h"
#include "uFileUtils.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <sys/stat.h>

namespace {
std::string ReadBin(const std::string& path, TDataHold& store) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return std::strerror(errno);
    if (!S_ISREG(st.st_mode)) return "not a regular file";
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::strerror(errno);
    const int64_t words = static_cast<int64_t>(st.st_size) / 4;
    const int32_t count = static_cast<int32_t>(std::min<int64_t>(words, TDataHold::Capacity));
    const std::size_t want = static_cast<std::size_t>(count) * 4;
    const std::size_t got = want ? std::fread(store.Items(), 1, want, f) : 0;
    const bool failed = got != want || std::ferror(f);
    std::fclose(f);
    if (failed) return "read error";
    if (count == 0) return "empty file";
    store.Load(count, false);
    return {};
}

bool ParseInt(const std::string& text, int64_t& value) {
    const char* b = text.data();
    const char* e = b + text.size();
    const auto r = std::from_chars(b, e, value, 10);
    return b != e && r.ec == std::errc() && r.ptr == e;
}

// A channel number 1..32 as the lists show them; anything else is no valid selection (-1).
int Channel(const std::string& text) {
    int64_t n = 0;
    return ParseInt(text, n) && n >= 1 && n <= 32 ? int(n - 1) : -1;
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
    static const std::set<std::string> common{"--rate", "--trigger", "--range", "--cursor1", "--cursor2"};
    auto with = [&](std::set<std::string> values, std::set<std::string> flags) {
        values.insert(common.begin(), common.end());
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
} // namespace

int CliDecode(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() < 2)
        return CliUsageError(err, "decode takes a decoder (i2c, spi, rs232, pwm, freq) and a FILE");
    const std::string& kind = args[0];
    const auto found = DecoderOptions().find(kind);
    if (found == DecoderOptions().end()) return CliUsageError(err, "unknown decoder '" + kind + "'");
    const TDecoderOptions& allowed = found->second;

    std::string path;
    std::map<std::string, std::string> values;
    std::set<std::string> flags;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.rfind("--", 0) != 0) {
            if (!path.empty()) return CliUsageError(err, "decode takes one FILE");
            path = a;
        } else if (allowed.Values.count(a)) {
            if (i + 1 >= args.size()) return CliUsageError(err, "option " + a + " needs a value");
            values[a] = args[++i];
        } else if (allowed.Flags.count(a)) {
            flags.insert(a);
        } else {
            return CliUsageError(err, "option " + a + " does not apply to " + kind);
        }
    }
    if (path.empty()) return CliUsageError(err, "decode needs a FILE");
    auto value = [&](const char* name, const char* def) {
        const auto v = values.find(name);
        return v == values.end() ? std::string(def) : v->second;
    };
    auto number = [&](const char* name, int64_t def, int64_t& result) {
        const auto v = values.find(name);
        if (v == values.end()) {
            result = def;
            return true;
        }
        return ParseInt(v->second, result);
    };

    TDecContext context;
    int64_t trigger = 0, cursor1 = 0, cursor2 = 0;
    if (!number("--trigger", 0, trigger)) return CliUsageError(err, "--trigger takes a sample number");
    if (!number("--cursor1", 0, cursor1) || !number("--cursor2", 0, cursor2))
        return CliUsageError(err, "--cursor1 and --cursor2 take sample numbers");
    const std::string rate = value("--rate", "100000000");
    char* end = nullptr;
    context.SampleRate = std::strtod(rate.c_str(), &end);
    if (rate.empty() || *end || !(context.SampleRate > 0) || context.SampleRate > 1e12)
        return CliUsageError(err, "--rate takes a positive number of samples per second");
    const std::string range = value("--range", "all");
    if (range != "all" && range != "cursors") return CliUsageError(err, "--range takes all or cursors");
    context.TriggerSample = trigger;
    context.Cursor1 = cursor1;
    context.Cursor2 = cursor2;
    context.FullRange = range == "all";
    const bool msbFirst = !flags.count("--lsb-first");
    if (flags.count("--lsb-first") && flags.count("--msb-first"))
        return CliUsageError(err, "--lsb-first and --msb-first exclude each other");
    const bool invertOne = flags.count("--invert") || flags.count("--invert-channel");

    // The settings are checked before the file is read, as the dialog checks them before decoding.
    std::string invalid;
    std::function<std::vector<std::string>(TDataHold&, const TDecContext&)> decode;
    if (kind == "i2c") {
        TDecI2COptions o{.SDA = Channel(value("--sda", "1")),
                         .SCL = Channel(value("--scl", "2")),
                         .InvertSDA = flags.count("--invert-sda") > 0,
                         .InvertSCL = flags.count("--invert-scl") > 0};
        o.Conflict = Conflict({o.SDA, o.SCL});
        invalid = TDecI2C::Validate(o);
        decode = [=](TDataHold& s, const TDecContext& c) { return TDecI2C::Decode(s, c, o); };
    } else if (kind == "spi") {
        TDecSPIOptions o{.MOSI = Channel(value("--mosi", "1")),
                         .MISO = Channel(value("--miso", "2")),
                         .SCK = Channel(value("--sck", "3")),
                         .SS = Channel(value("--ss", "4"))};
        o.InvertMOSI = flags.count("--invert-mosi");
        o.InvertMISO = flags.count("--invert-miso");
        o.InvertSCK = flags.count("--invert-sck");
        o.InvertSS = flags.count("--invert-ss");
        o.IgnoreSS = flags.count("--ignore-ss");
        int64_t mode = 0;
        o.Mode = number("--mode", 0, mode) && mode >= 0 && mode <= 3 ? int(mode) : -1;
        o.BitOrder = msbFirst ? 1 : 0;
        // As in the dialog, the SS box takes part in the conflict check also when it is ignored.
        o.Conflict = Conflict({o.MOSI, o.MISO, o.SCK, o.SS});
        invalid = TDecSPI::Validate(o);
        decode = [=](TDataHold& s, const TDecContext& c) { return TDecSPI::Decode(s, c, o); };
    } else if (kind == "rs232") {
        TDec232Options o{.Channel = Channel(value("--channel", "1")),
                         .Invert = invertOne,
                         .Baudrate = value("--baud", "9600")};
        static const std::map<std::string, int> parities{
            {"none", 0}, {"odd", 1}, {"even", 2}, {"mark", 3}, {"space", 4}};
        const auto p = parities.find(value("--parity", "none"));
        o.Parity = p == parities.end() ? -1 : p->second;
        int64_t stop = 1, data = 8;
        o.StopBits = number("--stop", 1, stop) && (stop == 1 || stop == 2) ? int(stop - 1) : -1;
        o.DataBits = number("--data", 8, data) && data >= 5 && data <= 9 ? int(data - 5) : -1;
        o.BurstDiv = flags.count("--bursts");
        invalid = TDec232::Validate(o);
        decode = [=](TDataHold& s, const TDecContext& c) { return TDec232::Decode(s, c, o); };
    } else if (kind == "pwm") {
        TDecPWMOptions o{
            .Channel = Channel(value("--channel", "1")), .Invert = invertOne, .BitOrder = msbFirst ? 1 : 0};
        int64_t hi = 60, lo = 40;
        // The dialog's spin boxes keep 41 <= upper <= 100, 0 <= lower <= 59 and lower < upper.
        if (!number("--hi", 60, hi) || hi < 41 || hi > 100) return CliUsageError(err, "--hi takes 41..100");
        if (!number("--lo", 40, lo) || lo < 0 || lo > 59) return CliUsageError(err, "--lo takes 0..59");
        if (lo >= hi) return CliUsageError(err, "--lo must be below --hi");
        o.ThresholdHi = int(hi);
        o.ThresholdLo = int(lo);
        o.SwapLog = flags.count("--swap");
        invalid = TDecPWM::Validate(o);
        decode = [=](TDataHold& s, const TDecContext& c) { return TDecPWM::Decode(s, c, o); };
    } else {
        TDecFreqOptions o{.Channel = Channel(value("--channel", "1"))};
        invalid = TDecFreq::Validate(o);
        decode = [=](TDataHold& s, const TDecContext& c) { return TDecFreq::Decode(s, c, o); };
    }
    if (!invalid.empty()) {
        err << "Invalid " << invalid << "\n";
        return CliUsage;
    }

    const std::string ext = CliExtension(path);
    if (ext != "bin" && ext != "alg")
        return CliFileFailure(err, path, "unknown file type (expected .bin or .alg)");
    static TDataHold store; // 4 MiB: one per process, like the program's
    if (ext == "alg") {
        // A data file brings its own sample rate and trigger position; the options still override them.
        TStreamMessages messages(err);
        TFileUtils files(store, messages);
        TRecordView view(store);
        files.SetContext(
            {&view, [&view](double r) { view.SetSampleRate(r); }, nullptr, nullptr, DefaultSampleRates()});
        if (const int r = files.LoadData(path); r != FileOk)
            return CliFileFailure(err, path, FileResultText(r));
        if (!values.count("--rate") && view.SampleRate() > 0) context.SampleRate = view.SampleRate();
        if (!values.count("--trigger")) context.TriggerSample = view.CursorSample(2);
    } else if (const auto reason = ReadBin(path, store); !reason.empty()) {
        return CliFileFailure(err, path, reason);
    }
    for (const auto& line : decode(store, context))
        out << line << "\n";
    return CliOk;
}
