// Tests of qubrix-cli decoders and decode sigrok:... where the sigrok plugin is not installed.
#include "cli/uCli.h"

#include "TCliRun.h"
#include "TTempDir.h"
#include "decoders/TDecoderInfo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::HasSubstr;

// Runs the command line in process and checks that the built-in decoders are still listed when the
// plugin is absent, while a sigrok decode fails with its own exit code and names the package to
// install.
TEST(CliDecoders, WithoutThePluginOursAreListedAndSigrokSaysHowToGetIt) {
    const TCliRun all = RunCapturing(RunCli, {"decoders"});
    EXPECT_EQ(all.Code, CliOk);
    std::string ours = "Qubrix decoders:\n";
    // Built from the decoder table, so a new decoder needs no change here; the StartsWith check
    // below pins the first two entries literally.
    for (const auto& d : Decoders())
        ours += std::string("  ") + d.CliName + "  " + d.DialogCaption + "\n";
    EXPECT_EQ(all.Out.substr(0, all.Out.find("sigrok")), ours);
    EXPECT_THAT(ours, testing::StartsWith("Qubrix decoders:\n  i2c  I2C Decoder\n  spi  SPI Decoder\n"));
    EXPECT_THAT(all.Out, HasSubstr("sigrok decoders: The sigrok decoders need the package qubrix-sigrok"));

    TTempDir dir;
    // A readable input file, so that the missing plugin is what makes the decode fail.
    TTempDir::WriteAll(dir.File("r.bin"), std::string(64, '\0'));
    const TCliRun decode = RunCapturing(RunCli, {"decode", "sigrok:i2c:scl=1:sda=2", dir.File("r.bin")});
    EXPECT_EQ(decode.Code, CliDecoderFailure);
    EXPECT_THAT(decode.Err, HasSubstr("qubrix-sigrok"));
    EXPECT_EQ(decode.Out, "");
    EXPECT_EQ(RunCapturing(RunCli, {"decoders", "i2c", "spi"}).Code, CliUsage);
}
