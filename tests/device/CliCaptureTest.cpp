// qubrix-cli capture against the emulator: texts, the BIN file, usage and device failures.
#include "TTempDir.h"
#include "uCli.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {
struct TRun {
    int Code;
    std::string Out, Err;
};

TRun Capture(std::vector<std::string> args) {
    std::ostringstream out, err;
    args.insert(args.begin(), "capture");
    const int code = RunCli(args, out, err);
    return {code, out.str(), err.str()};
}

TEST(CliCapture, CounterCaptureOverEachTransportWritesTheBinFile) {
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
        ASSERT_EQ(data.size(), 1048568u * 4);
        const auto word = [&](size_t i) {
            return static_cast<uint32_t>(static_cast<uint8_t>(data[4 * i])) |
                   static_cast<uint32_t>(static_cast<uint8_t>(data[4 * i + 1])) << 8 |
                   static_cast<uint32_t>(static_cast<uint8_t>(data[4 * i + 2])) << 16 |
                   static_cast<uint32_t>(static_cast<uint8_t>(data[4 * i + 3])) << 24;
        };
        EXPECT_EQ(word(1), word(0) + 1) << "little-endian words";
        EXPECT_EQ(word(1048567), word(0) + 1048567);
    }
}

TEST(CliCapture, SaFirmwareAndTriggerOptions) {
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
    EXPECT_NE(r.Out.find("trigger at item 8192, rate 5000000 Hz"), std::string::npos) << r.Out;
}

TEST(CliCapture, TriggerThatNeverComesIsStoppedAfterTheTimeout) {
    // An edge cannot hold for two samples: the capture is stopped and its memory still read back.
    const TRun r = Capture({"--trigger", "1=r", "--length", "2", "--timeout", "1"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_NE(r.Out.find("Capturing...\nno trigger within 1 s: stopping\nReading...\n"), std::string::npos)
        << r.Out;
    EXPECT_NE(r.Out.find("captured 1048568 words"), std::string::npos);
}

TEST(CliCapture, UsageErrors) {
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
    };
    for (const auto& args : bad) {
        const TRun r = Capture(args);
        EXPECT_EQ(r.Code, CliUsage) << args[0];
        EXPECT_NE(r.Err.find("qubrix-cli: "), std::string::npos);
    }
}

TEST(CliCapture, MissingHardwareExitsThree) {
    const TRun lpt = Capture({"--interface", "lpt", "--port", "0x1234"});
    EXPECT_EQ(lpt.Code, 3);
    EXPECT_EQ(lpt.Err, "qubrix-cli: Parallel port 0x1234 not found.\n");
    const TRun usb = Capture({"--interface", "usb", "--description", "Nothing Here A"});
    EXPECT_EQ(usb.Code, 3);
    EXPECT_NE(usb.Err.find("qubrix-cli: "), std::string::npos);
}
} // namespace
