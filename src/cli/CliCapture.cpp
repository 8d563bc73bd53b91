// qubrix-cli capture: one whole capture through the real controller and transport, headless.
#include "uCli.h"

#include "TCliArgs.h"
#include "TCliRepeat.h"
#include "TStreamMessages.h"
#include "core/TAtomicFile.h"
#include "core/TRecord.h"
#include "device/TAnalyzer.h"
#include "device/TTransportFactory.h"
#include "device/emulator/TDemoDevice.h"
#include "files/uFileUtils.h"
#include "uCliValues.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <ostream>
#include <thread>
#include <utility>

namespace {

// Turns command line arguments into one capture or a series of them, and ends with an exit code.
// Parse fills these options, then CliCaptureOn sets up the transports and the analyzer, connects,
// and drives each capture by calling PollTick until the state settles. Callbacks on the analyzer
// print progress and set flags that outlive the passing states, and the loop judges the outcome by
// them. The transports are configured before connecting, while checks that depend on the detected
// firmware follow it. Each good capture moves into one TRecord, which is saved per record for a
// numbered name or once at the end.
struct TCaptureOptions {
    std::string Interface = "emulator";
    std::string Transport = "epp";
    std::string Firmware = "ta";
    std::string Source = "demo";
    std::string Output;
    std::string Description;
    int Timebase = 0;
    bool FallingEdge = false;
    bool DirectIO = false;
    bool Instant = false;
    int Port = TLptTransport::DefaultBase;
    double TimeoutSeconds = 10;
    TriggerSettings Trigger;
};

// The arguments are needed here because the accepted options depend on them: TCliRepeat extends
// the lists after looking at what was given.
TCliSyntax CaptureSyntax(const std::vector<std::string>& args) {
    const auto unknown = [](const std::string& a) { return "unknown option " + a; };
    TCliSyntax syntax{.Values = {"--interface", "--transport", "--firmware", "--source", "-o", "--output",
                                 "--description", "--port", "--timeout", "--timebase", "--size-code",
                                 "--events", "--length", "--external", "--trigger"},
                      .Flags = {"--falling-edge", "--invert", "--direct-io", "--instant"},
                      .Aliases = {{"--output", "-o"}},
                      .OptionPrefix = "-",
                      .MaxOperands = 0,
                      .UnknownOption = unknown,
                      .ExtraOperand = [](const std::string& a) { return "unexpected argument " + a; },
                      .CheckEveryOccurrence = true};
    TCliRepeat::AddSyntax(args, syntax.Values, syntax.Flags);
    // The decoder aliases join only when "--decoder" itself is present; without it these names are
    // not mapped.
    for (const auto& [alias, name] : CliDecoderAliases())
        if (std::find(args.begin(), args.end(), "--decoder") != args.end()) syntax.Aliases[alias] = name;
    return syntax;
}

// CH=C with channel 1..16 and condition l(ow), h(igh), f(alling), r(ising).
std::optional<std::pair<int, TTriggerCondition>> ParseTrigger(const std::string& v) {
    const auto eq = v.find('=');
    // Exactly one character must follow the "=": "9=r" has eq 1 and size 3 and passes, while "9="
    // and "9=rr" fail. This also keeps v[eq + 1] within the text.
    if (eq == std::string::npos || v.size() != eq + 2) return std::nullopt;
    const auto ch = Within(ParseCInteger, 1, TriggerSettings::TriggerChannels)(v.substr(0, eq));
    if (!ch) return std::nullopt;
    switch (v[eq + 1]) {
    case 'l':
        return std::pair(int(*ch), TTriggerCondition::Low);
    case 'h':
        return std::pair(int(*ch), TTriggerCondition::High);
    case 'f':
        return std::pair(int(*ch), TTriggerCondition::Falling);
    case 'r':
        return std::pair(int(*ch), TTriggerCondition::Rising);
    default:
        return std::nullopt;
    }
}

// Parses the arguments; returns "" or the usage error of the earliest wrong argument.
std::string Parse(const std::vector<std::string>& args, TCaptureOptions& o, TCliRepeat& repeat) {
    // Wrong values gather in this object and are asked for only after the options below have been
    // read. When a message is returned, o may be partly filled and must not be used.
    TCliArgs a(args, CaptureSyntax(args));
    const auto number = [](int64_t lo, int64_t hi) { return Within(ParseCInteger, lo, hi); };
    o.FallingEdge = a.Has("--falling-edge");
    o.Trigger.InvertInternal = a.Has("--invert");
    o.DirectIO = a.Has("--direct-io");
    o.Instant = a.Has("--instant");
    o.Interface = a.Value("--interface", o.Interface, OneOf({"lpt", "usb", "emulator"}),
                          "--interface takes lpt, usb or emulator");
    o.Transport = a.Value("--transport", o.Transport, OneOf({"epp", "ps2", "usb"}),
                          "--transport takes epp, ps2 or usb");
    o.Firmware = a.Value("--firmware", o.Firmware, OneOf({"ta", "sa"}), "--firmware takes ta or sa");
    o.Source = a.Value("--source", o.Source, OneOf({"demo", "counter"}), "--source takes demo or counter");
    o.Output = a.Value("-o", o.Output, NonEmptyText, "-o takes a file name");
    o.Description = a.Value("--description", o.Description, AnyText, "--description takes a text");
    o.Port = static_cast<int>(
        a.Value<int64_t>("--port", o.Port, number(1, 0xFFFF), "--port takes an I/O address (1..0xFFFF)"));
    o.TimeoutSeconds =
        static_cast<double>(a.Value<int64_t>("--timeout", static_cast<int64_t>(o.TimeoutSeconds),
                                             number(1, 3600), "--timeout takes seconds (1..3600)"));
    o.Timebase = static_cast<int>(a.Value<int64_t>("--timebase", o.Timebase, number(0, 19),
                                                   "--timebase takes 0..19 (19: external clock)"));
    // Two ranges in one check: 14 and 16 pass, 15 parses as a number but is turned down.
    const auto sizeCode = [&](const std::string& text) {
        const auto n = number(0, 31)(text);
        return n && *n != 15 ? n : std::nullopt;
    };
    o.Trigger.SizeCode = static_cast<uint8_t>(
        a.Value<int64_t>("--size-code", o.Trigger.SizeCode, sizeCode, "--size-code takes 0..14 or 16..31"));
    o.Trigger.TriggerEvents = static_cast<uint8_t>(
        a.Value<int64_t>("--events", o.Trigger.TriggerEvents, number(1, 15), "--events takes 1..15"));
    o.Trigger.TriggerLength = static_cast<uint8_t>(
        a.Value<int64_t>("--length", o.Trigger.TriggerLength, number(1, 15), "--length takes 1..15"));
    // Presence alone enables the external trigger; the value only picks the level, so "l" leaves
    // ExternalHigh false.
    if (a.Has("--external")) {
        o.Trigger.ExternalEnabled = true;
        o.Trigger.ExternalHigh =
            a.Value("--external", std::string("h"), OneOf({"h", "l"}), "--external takes h or l") == "h";
    }
    // Channels are 1-based on the command line and 0-based in the settings: "9=r" sets and enables
    // index 8.
    for (const auto& [ch, cond] : a.Every<std::pair<int, TTriggerCondition>>(
             "--trigger", ParseTrigger, "--trigger takes CHANNEL=l|h|f|r with a channel of 1..16")) {
        o.Trigger.SetCondition(ch - 1, cond);
        o.Trigger.SetEnabled(ch - 1, true);
    }
    if (!a.Error().empty()) return a.Error();
    // Runs after the check above, so an error among the capture options is reported before one
    // found by the repeat options.
    if (std::string e = repeat.Parse(a); !e.empty()) return e;
    // The name is tried with record number 1; an empty result means the pattern cannot be filled
    // in.
    if (TCliRepeat::IsPattern(o.Output) && TCliRepeat::FileName(o.Output, 1).empty())
        return "-o takes one %d (as rec-%03d.alg) for the record's number";
    // Only the data file and the raw words are written here; another name would get raw words.
    if (const std::string ext = CliExtension(o.Output); !o.Output.empty() && ext != "alg" && ext != "bin")
        return "-o takes a .alg or .bin file";
    // Checks on combinations come last, since they need values that are already valid one by one.
    // With "--interface usb" the transport option is not consulted for the connection.
    if (o.Interface == "emulator") {
        if (o.DirectIO) return "--direct-io needs --interface lpt";
    } else if (o.Instant) {
        return "--instant needs --interface emulator";
    } else if (o.Interface == "lpt") {
        if (o.Transport == "usb") return "--interface lpt takes --transport epp or ps2";
    }
    return {};
}

// The capture taken over as the program takes it, then saved as its Save does: a native data file, or
// (raw) the words alone, little-endian, as the device gave them.
int SaveRecord(TRecord& record, const TAnalyzer& a, bool raw, const std::string& path, std::ostream& err) {
    TStreamMessages messages(err);
    TFileUtils files(record, messages);
    // A span is only a view, so the analyzer has to outlive this TFileUtils object; both uses end
    // within this call.
    files.SampleRates = std::span<const double>(a.SampleRates);
    if (const TFileResult r = files.SaveData(path, raw); !r.Ok()) return CliSaveFailure(err, path, r);
    return CliOk;
}

std::string RateText(double rate) {
    char buf[40];
    // Fifteen significant digits without trailing zeros: 100000000 stays "100000000", and a third
    // of it prints as 33333333.3333333.
    std::snprintf(buf, sizeof buf, "%.15g", rate);
    return buf;
}
} // namespace

int CliCapture(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    TTransportFactory transports;
    return CliCaptureOn(transports, args, out, err);
}

// Takes the transports from its caller, so the device behind them can be prepared beforehand;
// CliCapture passes a fresh factory.
int CliCaptureOn(TTransportFactory& transports, const std::vector<std::string>& args, std::ostream& out,
                 std::ostream& err) {
    TCaptureOptions o;
    TCliRepeat repeat;
    if (const auto problem = Parse(args, o, repeat); !problem.empty()) return CliUsageError(err, problem);

    // The settings file is never opened: the controller reads defaults and its writes stay in memory.
    auto analyzer = std::make_unique<TAnalyzer>(transports);
    TAnalyzer& a = *analyzer;
    const bool emulated = o.Interface == "emulator";
    a.SetDemoDevice(emulated);
    TCounterSource counter;
    if (emulated) {
        TDeviceModel& model = transports.Demo().Model;
        model.Firmware = o.Firmware == "sa" ? TDeviceModel::FirmwareSA : TDeviceModel::FirmwareTA;
        model.Instant = o.Instant;
        if (o.Source == "counter") model.SetSource(&counter);
    }
    // The emulator can stand behind either connection, so there the transport decides. For real
    // hardware the interface does, and the transport only tells EPP from PS/2 mode.
    const bool usb = emulated ? o.Transport == "usb" : o.Interface == "usb";
    a.Connection = usb ? TAnalyzer::ConnectionUsb : TAnalyzer::ConnectionLpt;
    transports.Lpt().EppMode = o.Transport == "epp";
    transports.Lpt().DirectIO = o.DirectIO;
    transports.Lpt().BaseAddress = static_cast<uint16_t>(o.Port);
    // An empty description means automatic detection; a given one turns it off.
    transports.Usb().AutoDetect = o.Description.empty();
    transports.Usb().Description = o.Description;
    a.FallingEdge = o.FallingEdge;

    // Stays set once an error arrives while CommFailed holds, so a later recovery does not hide it
    // from the exit code. Other errors are printed without changing the result.
    bool failed = false;
    a.OnError = [&](const std::string& message) {
        err << "qubrix-cli: " << message << "\n";
        failed = failed || a.CommFailed;
    };
    std::string shown;
    bool triggerSeen = false, readBack = false;
    // Records the passing states, because once a capture has ended State no longer tells whether
    // it was triggered or read back. The text is printed only when it differs from the last one
    // shown.
    a.OnStateChange = [&](TAnalyzer& x) {
        triggerSeen = triggerSeen || x.State == RunningFlagged;
        readBack = readBack || x.State == ReadingBack;
        const std::string text = x.StateText();
        if (text != shown) out << text << "\n";
        shown = text;
    };
    int quarter = 0;
    // One call can cross several quarters, hence the loop: with total 1000 and done 600 it prints
    // 250 and 500 and leaves quarter at 2. The products are 64-bit because done * 4 could overflow
    // 32 bits.
    a.OnReadProgress = [&](int32_t done, int32_t total) {
        // One line per quarter of the memory, so the output stays the same from run to run.
        while (quarter < 4 && static_cast<int64_t>(done) * 4 >= static_cast<int64_t>(total) * (quarter + 1)) {
            ++quarter;
            out << "read " << static_cast<int64_t>(total) * quarter / 4 << " of " << total << " words\n";
        }
    };

    // Polls are a poll interval apart, as in the program; only the instant emulator needs no pause.
    const auto wait = [&] {
        if (!(emulated && o.Instant))
            std::this_thread::sleep_for(std::chrono::milliseconds(TAnalyzer::PollInterval));
    };
    // Connecting alone is not enough: the first poll has to bring the state to Ready before a
    // device counts as found.
    a.Connect();
    if (a.CommFailed) return CliDeviceFailure;
    a.PollTick();
    if (a.State != Ready) {
        err << "qubrix-cli: no device answers (HW Not Detected)\n";
        return CliDeviceFailure;
    }
    // Checked here and not in Parse, because the firmware mode is known only once the device has
    // answered.
    if (a.SAMode && o.Timebase != 0) return CliUsageError(err, "the SA firmware has only timebase 0");
    // A condition that cannot be used is refused before anything is captured.
    if (repeat.Active() && !repeat.Compile(a.SAMode ? 16 : 32, a.SampleRates[o.Timebase]).empty()) {
        // Compile had to wait for the connection too: it takes the channel count, 16 in SA mode
        // and 32 otherwise, and the rate of the chosen timebase.
        err << "qubrix-cli: " << repeat.ConditionError() << "\n";
        return CliFileError;
    }
    // Set once before the loop; repeated captures run with the same timebase and trigger.
    a.TimebaseIndex = static_cast<uint8_t>(o.Timebase);
    a.SetTriggerSettings(o.Trigger);

    // One capture up to its read-back; -1, or the exit code of its failure.
    bool stopped = false;
    const auto captureOnce = [&]() -> int {
        quarter = 0;
        // Cleared for each capture, so that a trigger or read-back of the previous record cannot
        // vouch for this one.
        triggerSeen = readBack = stopped = false;
        a.StartCapture();
        if (a.State == NotDetected) return CliDeviceFailure;
        // A capture that has not ended is stopped after the time-out; the device then hands over its memory.
        const int ticks = static_cast<int>(o.TimeoutSeconds * 1000 / TAnalyzer::PollInterval);
        // Each round waits once and polls once, so i counts poll intervals. The instant emulator
        // does not pause, and there the time-out is a number of polls and not a span of time.
        for (int i = 0; a.State != Ready && a.State != NotDetected; ++i) {
            // Equality sends the stop just once; later rounds only wait for its effect.
            if (i == ticks) {
                if (triggerSeen)
                    out << "capture not complete within " << o.TimeoutSeconds << " s: stopping\n";
                else
                    out << "no trigger within " << o.TimeoutSeconds << " s: stopping\n";
                a.StopCapture();
                // From here the device gets nine more polls: with ticks at 100 the stop goes out
                // at i = 100 and the capture is given up at i = 109.
                stopped = true;
            } else if (stopped && i > ticks + 8) {
                err << "qubrix-cli: the device does not end the capture\n";
                return CliDeviceFailure;
            }
            wait();
            a.PollTick();
        }
        if (a.CommFailed || a.State == NotDetected) return CliDeviceFailure;
        if (!readBack) {
            // The buffer still holds whatever was there before: no record to hand on.
            err << "qubrix-cli: the device went idle without handing over its memory\n";
            return CliDeviceFailure;
        }
        // Negative so that it cannot be taken for an exit code; the caller treats zero and above
        // as a failure to return.
        return -1;
    };

    // One record is reused for the whole series, and each successful capture replaces its content.
    TRecord record;
    const bool pattern = TCliRepeat::IsPattern(o.Output);
    const bool native = CliExtension(o.Output) == "alg";
    // Saves the current record, raw unless the name ends in "alg". Raw SA words cannot be told
    // from plain samples by the file, so the user is told how to read them.
    const auto save = [&](const std::string& path) {
        if (const int r = SaveRecord(record, a, !native, path, err); r != CliOk) return r;
        if (!native && a.SAMode)
            err << "qubrix-cli: " << path
                << " holds run-length items (value in bits 0..15, repeat count in bits 16..31); "
                   "read it with --run-length\n";
        return int(CliOk);
    };
    const auto started = std::chrono::steady_clock::now();
    // Started even without a repeat; in that case the loop leaves after its first record, before
    // any condition is checked.
    repeat.Run.Start(repeat.Active(), 0);
    std::optional<TStopHit> hit;
    int64_t number = 0;
    for (;;) {
        ++number;
        if (const int r = captureOnce(); r >= 0) {
            // With no earlier record to fall back on, the failure is the whole result.
            if (number == 1 || !repeat.Active()) return r;
            // The records before stay: the last good one is the result.
            repeat.Run.Failed();
            err << "qubrix-cli: record " << number << " failed; record " << number - 1 << " is kept\n";
            // The record still holds the previous capture, because TakeOver runs only after
            // success: if record 4 fails, record 3 is written. A numbered pattern has already
            // saved it. The exit code remains that of the failure.
            if (!o.Output.empty() && !pattern && (!repeat.KeepMatch() || hit))
                if (const int w = save(o.Output); w != CliOk) return w;
            return r;
        }
        record.TakeOver(a.Captured());
        if (!repeat.Active()) break;
        std::string summary;
        // Overwritten for each record, so after the loop it speaks for the last record checked.
        hit = repeat.Check(record, number, summary);
        err << summary << "\n";
        // Measured from before the first capture, so a time limit covers the whole series. The
        // steady clock keeps changes of the system time out of it.
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const TRepeatStep step = repeat.Run.RecordDone(hit, repeat.Conditions, seconds);
        // Comes before the Rearm test so that the last record gets its file too: "rec-%03d.alg"
        // gives rec-007.alg for record 7. When only matches are kept, records without a hit are
        // skipped.
        if (pattern && (!repeat.KeepMatch() || hit))
            if (const int w = save(TCliRepeat::FileName(o.Output, number)); w != CliOk) return w;
        if (!step.Rearm) break;
    }
    // Both flags are reset per capture, so this describes the last one.
    const bool beforeTrigger = stopped && !triggerSeen;

    const int32_t count = a.SampleCount;
    if (emulated && o.Source == "counter") {
        // The inputs carried the step count of the emulated time: each word (SA: each value) is one sample
        // period on from the one before.
        const uint32_t step =
            static_cast<uint32_t>(transports.Demo().Model.SamplePeriodPs() / counter.TickPs());
        // An SA item holds its value in the low 16 bits and a repeat count above, so only the
        // value is compared. The mask also handles wrap-around: with step 10, 0xFFFC is rightly
        // followed by 0x0006.
        const uint32_t mask = a.SAMode ? 0xFFFFu : 0xFFFFFFFFu;
        int32_t broken = -1;
        // Stops at the first break and names the later item of the pair. With fewer than two items
        // nothing is compared and the check passes.
        for (int32_t i = 1; i < count && broken < 0; ++i)
            if (((a.SampleBuffer[i - 1] + step) & mask) != (a.SampleBuffer[i] & mask)) broken = i;
        if (broken >= 0) {
            err << "qubrix-cli: counter check failed at item " << broken << "\n";
            // Only noted here, so the data is still saved and the summary printed before the
            // failure is returned.
            failed = true;
        } else {
            out << "counter check passed\n";
        }
    }
    const double rate = a.Captured().SampleRate;
    // Without a pattern the file is written once, after the loop, and holds the last record. If
    // only matches are kept and none was found, no file is written.
    if (!o.Output.empty() && !pattern && (!repeat.KeepMatch() || hit))
        if (const int r = save(o.Output); r != CliOk) return r;
    out << "captured " << count << " words, ";
    if (beforeTrigger)
        out << "stopped before its trigger";
    else
        out << "trigger at item " << a.TriggerItem();
    out << ", rate " << RateText(rate) << " Hz\n";
    // The order ranks the results: a device or counter failure hides a missing trigger, and that
    // hides a missing match.
    if (failed) return CliDeviceFailure;
    if (beforeTrigger) return CliNoTrigger;
    // Conditions on the records' content that none met: as grep has it, no match.
    if (repeat.Active() && repeat.Conditions.Setup().HasContent() && !hit) return CliNoMatch;
    return CliOk;
}
