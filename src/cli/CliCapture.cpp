// qubrix-cli capture: one whole capture through the real controller and transport, headless.
#include "uCli.h"

#include "TAnalyzer.h"
#include "TAtomicFile.h"
#include "TDemoDevice.h"
#include "TTransportFactory.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <thread>

namespace {
constexpr int CliDeviceFailure = 3; // a transport failure or a device that does not answer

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
    int Port = TLptTransport::DefaultBase;
    double TimeoutSeconds = 10;
    TriggerSettings Trigger;
};

bool ParseInt(const std::string& text, int lo, int hi, int& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 0);
    if (*end != '\0' || v < lo || v > hi) return false;
    value = static_cast<int>(v);
    return true;
}

// Parses the arguments; returns "" or the usage error.
std::string Parse(const std::vector<std::string>& args, TCaptureOptions& o) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const auto value = [&](std::string& v) -> bool {
            if (i + 1 >= args.size()) return false;
            v = args[++i];
            return true;
        };
        std::string v;
        int n = 0;
        if (a == "--falling-edge")
            o.FallingEdge = true;
        else if (a == "--invert")
            o.Trigger.InvertInternal = true;
        else if (a == "--direct-io")
            o.DirectIO = true;
        else if (a == "--interface") {
            if (!value(o.Interface) ||
                (o.Interface != "lpt" && o.Interface != "usb" && o.Interface != "emulator"))
                return "--interface takes lpt, usb or emulator";
        } else if (a == "--transport") {
            if (!value(o.Transport) || (o.Transport != "epp" && o.Transport != "ps2" && o.Transport != "usb"))
                return "--transport takes epp, ps2 or usb";
        } else if (a == "--firmware") {
            if (!value(o.Firmware) || (o.Firmware != "ta" && o.Firmware != "sa"))
                return "--firmware takes ta or sa";
        } else if (a == "--source") {
            if (!value(o.Source) || (o.Source != "demo" && o.Source != "counter"))
                return "--source takes demo or counter";
        } else if (a == "-o" || a == "--output") {
            if (!value(o.Output) || o.Output.empty()) return "-o takes a file name";
        } else if (a == "--description") {
            if (!value(o.Description)) return "--description takes a text";
        } else if (a == "--port") {
            if (!value(v) || !ParseInt(v, 1, 0xFFFF, o.Port))
                return "--port takes an I/O address (1..0xFFFF)";
        } else if (a == "--timeout") {
            if (!value(v) || !ParseInt(v, 1, 3600, n)) return "--timeout takes seconds (1..3600)";
            o.TimeoutSeconds = n;
        } else if (a == "--timebase") {
            if (!value(v) || !ParseInt(v, 0, 19, o.Timebase))
                return "--timebase takes 0..19 (19: external clock)";
        } else if (a == "--size-code") {
            if (!value(v) || !ParseInt(v, 0, 31, n) || n == 15) return "--size-code takes 0..14 or 16..31";
            o.Trigger.SizeCode = static_cast<uint8_t>(n);
        } else if (a == "--events") {
            if (!value(v) || !ParseInt(v, 1, 15, n)) return "--events takes 1..15";
            o.Trigger.TriggerEvents = static_cast<uint8_t>(n);
        } else if (a == "--length") {
            if (!value(v) || !ParseInt(v, 1, 15, n)) return "--length takes 1..15";
            o.Trigger.TriggerLength = static_cast<uint8_t>(n);
        } else if (a == "--external") {
            if (!value(v) || (v != "h" && v != "l")) return "--external takes h or l";
            o.Trigger.ExternalEnabled = true;
            o.Trigger.ExternalHigh = v == "h" ? 1 : 0;
        } else if (a == "--trigger") {
            // CH=C with channel 1..16 and condition l(ow), h(igh), f(alling), r(ising).
            const auto eq = value(v) ? v.find('=') : std::string::npos;
            int ch = 0;
            if (eq == std::string::npos ||
                !ParseInt(v.substr(0, eq), 1, TriggerSettings::TriggerChannels, ch) || v.size() != eq + 2)
                return "--trigger takes CHANNEL=l|h|f|r with a channel of 1..16";
            const char c = v[eq + 1];
            TTriggerCondition cond;
            if (c == 'l')
                cond = TTriggerCondition::Low;
            else if (c == 'h')
                cond = TTriggerCondition::High;
            else if (c == 'f')
                cond = TTriggerCondition::Falling;
            else if (c == 'r')
                cond = TTriggerCondition::Rising;
            else
                return "--trigger takes CHANNEL=l|h|f|r with a channel of 1..16";
            o.Trigger.SetCondition(ch - 1, cond);
            o.Trigger.SetEnabled(ch - 1, true);
        } else {
            return "capture: unknown option '" + a + "'";
        }
    }
    if (o.Interface == "emulator") {
        if (o.DirectIO) return "--direct-io needs --interface lpt";
    } else if (o.Interface == "lpt") {
        if (o.Transport == "usb") return "--interface lpt takes --transport epp or ps2";
    }
    return {};
}

std::string RateText(double rate) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", rate);
    return buf;
}
} // namespace

int CliCapture(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    TCaptureOptions o;
    if (const auto problem = Parse(args, o); !problem.empty()) return CliUsageError(err, problem);

    // The settings file is never opened: the controller reads defaults and its writes stay in memory.
    TTransportFactory transports;
    auto analyzer = std::make_unique<TAnalyzer>(transports);
    TAnalyzer& a = *analyzer;
    const bool emulated = o.Interface == "emulator";
    a.SetDemoDevice(emulated);
    TCounterSource counter;
    if (emulated) {
        TDeviceModel& model = transports.Demo().Model;
        model.Firmware = o.Firmware == "sa" ? TDeviceModel::FirmwareSA : TDeviceModel::FirmwareTA;
        if (o.Source == "counter") model.SetSource(&counter);
    }
    const bool usb = emulated ? o.Transport == "usb" : o.Interface == "usb";
    a.Connection = usb ? TAnalyzer::ConnectionUsb : TAnalyzer::ConnectionLpt;
    transports.Lpt().EppMode = o.Transport == "epp";
    transports.Lpt().DirectIO = o.DirectIO;
    transports.Lpt().BaseAddress = static_cast<uint16_t>(o.Port);
    transports.Usb().AutoDetect = o.Description.empty();
    transports.Usb().Description = o.Description;
    a.FallingEdge = o.FallingEdge;

    bool failed = false;
    a.OnError = [&](const std::string& message) {
        err << "qubrix-cli: " << message << "\n";
        failed = failed || a.CommFailed;
    };
    std::string shown;
    a.OnStateChange = [&](TAnalyzer& x) {
        const std::string text = x.StateText();
        if (text != shown) out << text << "\n";
        shown = text;
    };
    int quarter = 0;
    a.OnReadProgress = [&](int32_t done, int32_t total) {
        // One line per quarter of the memory, so the output stays the same from run to run.
        while (quarter < 4 && static_cast<int64_t>(done) * 4 >= static_cast<int64_t>(total) * (quarter + 1)) {
            ++quarter;
            out << "read " << static_cast<int64_t>(total) * quarter / 4 << " of " << total << " words\n";
        }
    };

    const auto wait = [&] {
        if (!emulated) std::this_thread::sleep_for(std::chrono::milliseconds(TAnalyzer::PollInterval));
    };
    a.Connect();
    if (a.CommFailed) return CliDeviceFailure;
    a.PollTick();
    if (a.State != Ready) {
        err << "qubrix-cli: no device answers (HW Not Detected)\n";
        return CliDeviceFailure;
    }
    if (a.SAMode && o.Timebase != 0) return CliUsageError(err, "the SA firmware has only timebase 0");
    a.TimebaseIndex = static_cast<uint8_t>(o.Timebase);
    a.SetTriggerSettings(o.Trigger);
    a.StartCapture();
    if (a.State == NotDetected) return CliDeviceFailure;

    // A trigger that never comes is stopped after the time-out; the device then hands over its memory.
    const int ticks = static_cast<int>(o.TimeoutSeconds * 1000 / TAnalyzer::PollInterval);
    bool stopped = false;
    for (int i = 0; a.State != Ready && a.State != NotDetected; ++i) {
        if (i == ticks) {
            out << "no trigger within " << o.TimeoutSeconds << " s: stopping\n";
            a.StopCapture();
            stopped = true;
        } else if (stopped && i > ticks + 8) {
            err << "qubrix-cli: the device does not end the capture\n";
            return CliDeviceFailure;
        }
        wait();
        a.PollTick();
    }
    if (a.CommFailed || a.State == NotDetected) return CliDeviceFailure;

    const int32_t count = a.SampleCount;
    if (emulated && o.Source == "counter") {
        // The inputs carried the sample number: each word (SA: each value) is one more than the one before.
        const uint32_t mask = a.SAMode ? 0xFFFFu : 0xFFFFFFFFu;
        int32_t broken = -1;
        for (int32_t i = 1; i < count && broken < 0; ++i)
            if (((a.SampleBuffer[i - 1] + 1) & mask) != (a.SampleBuffer[i] & mask)) broken = i;
        if (broken >= 0) {
            err << "qubrix-cli: counter check failed at item " << broken << "\n";
            failed = true;
        } else {
            out << "counter check passed\n";
        }
    }
    if (!o.Output.empty()) {
        std::vector<uint8_t> bytes(static_cast<size_t>(count) * 4);
        for (int32_t i = 0; i < count; ++i)
            for (int b = 0; b < 4; ++b)
                bytes[static_cast<size_t>(i) * 4 + b] = static_cast<uint8_t>(a.SampleBuffer[i] >> (8 * b));
        TAtomicFile file;
        if (!file.Open(o.Output) || !file.Write(bytes.data(), bytes.size()) || !file.Commit())
            return CliFileFailure(err, o.Output, "cannot be written");
    }
    const double rate = a.SAMode ? a.SampleRates[0] : a.SampleRates[a.TimebaseIndex];
    out << "captured " << count << " words, trigger at item " << a.TriggerItem() << ", rate "
        << RateText(rate) << " Hz\n";
    return failed ? CliDeviceFailure : CliOk;
}
