// qubrix-cli capture against the emulator: texts, the BIN file, usage and device failures.
#include "TCliRun.h"
#include "TTempDir.h"
#include "cli/uCli.h"
#include "device/TTransportFactory.h"
#include "device/emulator/TDemoDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {
using TRun = TCliRun;

// Runs the capture command of qubrix-cli and pins down its exit codes, its texts and the bytes it
// writes. Most tests go through Cli or Capture, which hand the words of a command line to RunCli
// and return its code, output and error text. The tests that need a faulty device call
// CliCaptureOn instead, with a TTransportFactory of their own whose demo model is changed before
// the run. Expected word counts and trigger positions come from the emulator, so a change there
// shows up here too.
TRun Cli(const std::vector<std::string>& args) {
    return RunCapturing(RunCli, args);
}

// A capture on the emulator in its instant mode, unless another interface is chosen.
TRun Capture(std::vector<std::string> args) {
    // The emulator option is left out when the caller names an interface. Both inserts go to the
    // front, so {"--timebase", "4"} becomes capture --instant --timebase 4, and whatever the
    // caller put last stays last.
    if (std::find(args.begin(), args.end(), "--interface") == args.end())
        args.insert(args.begin(), "--instant");
    args.insert(args.begin(), "capture");
    return Cli(args);
}

TEST(CliCapture, CounterCaptureOverEachTransportWritesTheBinFile) {
    // The whole output is compared, so the three transports must agree in every line, including
    // the progress steps of 262144 words.
    for (const std::string transport : {"epp", "ps2", "usb"}) {
        TTempDir dir;
        const std::string bin = dir.File("out.bin");
        const TRun r =
            Capture({"--transport", transport, "--source", "counter", "--size-code", "3", "-o", bin});
        ASSERT_EQ(r.Code, 0) << transport << r.Err;
        EXPECT_EQ(r.Out, "FW 1.7(TA) Ready ...\n"
                         "Capturing...\n"
                         "Reading...\n"
                         "read 262144 of 1048576 words\n"
                         "read 524288 of 1048576 words\n"
                         "read 786432 of 1048576 words\n"
                         "read 1048576 of 1048576 words\n"
                         "FW 1.7(TA) Ready ...\n"
                         "counter check passed\n"
                         "captured 1048568 words, trigger at item 32768, rate 100000000 Hz\n")
            << transport;
        const std::string data = TTempDir::ReadAll(bin);
        // Eight words fewer than the 1048576 read are kept, four bytes each: 4194272 bytes. The
        // word lookups below rely on this size, hence the ASSERT.
        ASSERT_EQ(data.size(), 1048568u * 4);
        // Each char goes through uint8_t first: where char is signed, a byte of 0xFF would
        // otherwise widen to 0xFFFFFFFF and overwrite the higher bytes of the word.
        const auto word = [&](size_t i) {
            return static_cast<uint32_t>(static_cast<uint8_t>(data[4 * i])) |
                   static_cast<uint32_t>(static_cast<uint8_t>(data[4 * i + 1])) << 8 |
                   static_cast<uint32_t>(static_cast<uint8_t>(data[4 * i + 2])) << 16 |
                   static_cast<uint32_t>(static_cast<uint8_t>(data[4 * i + 3])) << 24;
        };
        EXPECT_EQ(word(1), word(0) + 1) << "little-endian words";
        // The index of the last word is also the distance counted since the first, so a word
        // dropped on the way would make the difference larger. The sum is unsigned and may wrap.
        EXPECT_EQ(word(1048567), word(0) + 1048567);
    }
}

TEST(CliCapture, SaFirmwareAndTriggerOptions) {
    // Size code 31 is accepted with this firmware, while 15 without it is among the usage errors
    // below.
    const TRun r = Capture({"--transport", "usb", "--firmware", "sa", "--trigger", "16=r", "--events", "2",
                            "--size-code", "31", "--source", "counter"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_NE(r.Out.find("FW 2.3(SA) Ready ...\n"), std::string::npos);
    EXPECT_NE(r.Out.find("counter check passed\n"), std::string::npos);
    EXPECT_NE(r.Out.find("captured 1048570 words, trigger at item 0, rate 100000000 Hz\n"),
              std::string::npos);
}

TEST(CliCapture, DemoWithExternalTriggerAndSlowTimebase) {
    const TRun r = Capture({"--external", "h", "--timebase", "4", "--falling-edge"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    // Without a size code the trigger sits at item 8192; size code 3 in the first test puts it at
    // 32768. Timebase 4 samples at a twentieth of the 100 MHz seen there.
    EXPECT_NE(r.Out.find("trigger at item 8192, rate 5000000 Hz"), std::string::npos) << r.Out;
}

TEST(CliCapture, CounterCheckFollowsTheSamplePeriod) {
    // The first element spells out its type because the element type of the list is deduced from
    // it; the bare braces after it convert to that type. Timebase 19 is the last one accepted: 20
    // is a usage error.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--timebase", "5"},
                                                 {"--timebase", "5", "--falling-edge"},
                                                 {"--timebase", "19"}}) {
        auto all = args;
        all.insert(all.end(), {"--source", "counter"});
        const TRun r = Capture(all);
        EXPECT_EQ(r.Code, 0) << args.back() << r.Err;
        EXPECT_NE(r.Out.find("counter check passed\n"), std::string::npos) << args.back() << r.Out;
    }
}

TEST(CliCapture, TriggerThatNeverComesIsStoppedAndSaysSo) {
    // An edge cannot hold for two samples: the capture is stopped and its memory still read back.
    const TRun r = Capture({"--trigger", "1=r", "--length", "2", "--timeout", "1"});
    // The exit code is its own, neither success nor device failure, although the memory was read
    // back in full.
    EXPECT_EQ(r.Code, CliNoTrigger) << r.Err;
    EXPECT_NE(r.Out.find("Capturing...\nno trigger within 1 s: stopping\nReading...\n"), std::string::npos)
        << r.Out;
    EXPECT_NE(r.Out.find("captured 1048568 words, stopped before its trigger, rate 100000000 Hz\n"),
              std::string::npos)
        << r.Out;
    // A record stopped early must not name a trigger position as well.
    EXPECT_EQ(r.Out.find("trigger at item"), std::string::npos);
}

TEST(CliCapture, SaRecordGoesToANativeFileOrToRawRunLengthWords) {
    TTempDir dir;
    const std::string alg = dir.File("sa.alg"), bin = dir.File("sa.bin");
    // Both captures start from these options, so their records can be compared; only the file name
    // differs, and its ending selects the format.
    const std::vector<std::string> sa = {"--firmware",  "sa", "--source",  "counter",
                                         "--size-code", "2",  "--trigger", "3=h"};
    auto args = sa;
    args.insert(args.end(), {"-o", alg});
    const TRun native = Capture(args);
    ASSERT_EQ(native.Code, 0) << native.Err;
    // The remark about run-length items belongs to the raw file alone; a native file is written
    // without a word on the error stream.
    EXPECT_EQ(native.Err, "");
    const TRun algInfo = Cli({"info", alg});
    ASSERT_EQ(algInfo.Code, 0) << algInfo.Err;
    EXPECT_NE(algInfo.Out.find("run-length"), std::string::npos) << algInfo.Out;
    EXPECT_NE(algInfo.Out.find("sample rate: 100.0000MHz\n"), std::string::npos) << algInfo.Out;
    EXPECT_NE(algInfo.Out.find("size code: 2\n"), std::string::npos) << algInfo.Out;
    // Channels count from 1, so the trigger on channel 3 sets bit 2: 1 << 2 = 0x00000004.
    EXPECT_NE(algInfo.Out.find("enable mask: 0x00000004\n"), std::string::npos) << algInfo.Out;

    args = sa;
    args.insert(args.end(), {"-o", bin});
    const TRun raw = Capture(args);
    ASSERT_EQ(raw.Code, 0) << raw.Err;
    EXPECT_NE(raw.Err.find("run-length items"), std::string::npos) << raw.Err;
    EXPECT_NE(raw.Err.find("--run-length"), std::string::npos) << raw.Err;
    // Read as run-length items the raw words give the same record as the native file.
    const TRun asItems = Cli({"info", bin, "--run-length"});
    ASSERT_EQ(asItems.Code, 0) << asItems.Err;
    // Keeps the text from the last "items:" line on, leaving out the lines before it, where the
    // two files may differ. With no such line rfind gives npos and substr throws, so the two
    // ASSERTs below come before the first use.
    const auto record = [](const std::string& text) { return text.substr(text.rfind("\nitems:")); };
    ASSERT_NE(algInfo.Out.rfind("\nitems:"), std::string::npos) << algInfo.Out;
    ASSERT_NE(asItems.Out.rfind("\nitems:"), std::string::npos) << asItems.Out;
    EXPECT_EQ(record(asItems.Out), record(algInfo.Out));
    const TRun plain = Cli({"info", bin});
    EXPECT_NE(record(plain.Out), record(algInfo.Out)) << "read as plain samples the counts become channels";
    const TRun converted = Cli({"convert", bin, dir.File("back.alg"), "--run-length"});
    ASSERT_EQ(converted.Code, 0) << converted.Err;
    // --run-length is accepted for the raw file only; with a native file it is a usage error.
    EXPECT_EQ(Cli({"info", alg, "--run-length"}).Code, CliUsage);
}

// In real time: a poll every 250 ms, so the trigger at 0.82 s (timebase 12, 100 us a sample) is seen
// before the stop after one second, and a capture stopped after its trigger succeeds.
TEST(CliCapture, RealTimeStopAfterTheTrigger) {
    // Cli is called directly because Capture would add --instant. At 100 us a sample the full
    // memory would take about 105 s, so the limit of one second always ends this capture.
    const TRun r = Cli({"capture", "--timebase", "12", "--timeout", "1"});
    EXPECT_EQ(r.Code, CliOk) << r.Err;
    EXPECT_NE(r.Out.find("Capturing...\ncapture not complete within 1 s: stopping\nReading...\n"),
              std::string::npos)
        << r.Out;
    EXPECT_NE(r.Out.find("captured 1048568 words, trigger at item 8192, rate 10000 Hz\n"), std::string::npos)
        << r.Out;
}

// Faults of the demo device as the command line meets them.
TEST(CliCapture, DeviceFaultsExitThree) {
    {
        // Each block builds its own factory, so a fault set in one does not reach the next. The
        // model must be changed before CliCaptureOn runs.
        TTransportFactory transports;
        transports.Demo().Model.MissedRuns = 1;
        std::ostringstream out, err;
        EXPECT_EQ(CliCaptureOn(transports, {"--instant"}, out, err), CliDeviceFailure);
        EXPECT_EQ(err.str(), "qubrix-cli: the device went idle without handing over its memory\n");
    }
    // A device slow to act on the stop is polled with the stop and eight more times, then given up.
    for (const int reads : {9, 10}) {
        TTransportFactory transports;
        transports.Demo().Model.StopReads = reads;
        std::ostringstream out, err;
        const int code = CliCaptureOn(
            transports, {"--instant", "--trigger", "1=r", "--length", "2", "--timeout", "1"}, out, err);
        // The poll with the stop and eight more make nine, so a device that needs nine reads still
        // ends in time, and one that needs ten is given up.
        if (reads == 9) {
            EXPECT_EQ(code, CliNoTrigger) << err.str();
        } else {
            EXPECT_EQ(code, CliDeviceFailure);
            EXPECT_EQ(err.str(), "qubrix-cli: the device does not end the capture\n");
        }
    }
    {
        TTransportFactory transports;
        std::ostringstream out, err;
        // Two reads synchronise the open, two more find the device; the sixth is the status of the first
        // poll of the capture.
        transports.Demo().Ftdi.LateByte(6);
        EXPECT_EQ(CliCaptureOn(transports, {"--instant", "--transport", "usb"}, out, err), CliDeviceFailure);
        EXPECT_EQ(err.str(), std::string("qubrix-cli: ") + TUsbTransport::ShortReadText + "\n") << out.str();
    }
}

TEST(CliCapture, UsageErrors) {
    // Several entries lie just past a limit, such as channel 17 or timebase 20. The lone "-o"
    // lacks its value because Capture inserts in front of it and it stays the last word.
    const std::vector<std::vector<std::string>> bad = {
        {"--transport", "spi"},
        {"--trigger", "17=r"},
        {"--trigger", "3=x"},
        {"--size-code", "15"},
        {"--events", "0"},
        {"--timebase", "20"},
        {"--external", "z"},
        {"--bogus"},
        {"-o"},
        {"--firmware", "sa", "--timebase", "3"},
        {"-o", "c.vcd"}, // raw words under a name that promises a dump
    };
    for (const auto& args : bad) {
        const TRun r = Capture(args);
        EXPECT_EQ(r.Code, CliUsage) << args[0];
        EXPECT_NE(r.Err.find("qubrix-cli: "), std::string::npos);
    }
}

TEST(CliCapture, MissingHardwareExitsThree) {
    // Naming an interface keeps --instant out, so these two runs look for real hardware.
    const TRun lpt = Capture({"--interface", "lpt", "--port", "0x1234"});
    EXPECT_EQ(lpt.Code, 3);
    EXPECT_EQ(lpt.Err, "qubrix-cli: Parallel port 0x1234 not found.\n");
    const TRun usb = Capture({"--interface", "usb", "--description", "Nothing Here A"});
    EXPECT_EQ(usb.Code, 3);
    EXPECT_NE(usb.Err.find("qubrix-cli: "), std::string::npos);
}
} // namespace
