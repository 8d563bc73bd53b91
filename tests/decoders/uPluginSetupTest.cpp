// uPluginSetup: channels preselected by our names, option values checked, program options told apart.
#include "decoders/uPluginSetup.h"

#include <gtest/gtest.h>

namespace {
// Only clk is required. The order clk, miso, mosi, cs fixes what each position in the channel
// lists of the tests stands for, and the options are likewise addressed by position.
TPluginDecoder Spi() {
    TPluginDecoder d;
    d.Id = "spi";
    d.Channels = {{"clk", "CLK", "Clock", true},
                  {"miso", "MISO", "Master in", false},
                  {"mosi", "MOSI", "Master out", false},
                  {"cs", "CS#", "Chip select", false}};
    d.Options = {
        {"cs_polarity", TPluginOptionType::Text, "CS# polarity", "active-low", {"active-low", "active-high"}},
        {"wordsize", TPluginOptionType::Int, "Word size", "8", {}},
        {"ratio", TPluginOptionType::Float, "Ratio", "0.5", {}}};
    return d;
}
} // namespace

// The result has one entry per decoder channel: the index of our channel, or -1 for none. In the
// first case miso gets 2 because "MISO" is our third name.
TEST(uPluginSetup, ChannelsArePreselectedByNameOnceEach) {
    const TPluginDecoder spi = Spi();
    struct Case {
        std::vector<std::string> Ours;
        std::vector<int> Preset; // clk, miso, mosi, cs
    } cases[] = {
        {{"SCLK", "MOSI", "MISO", "/CS"}, {0, 2, 1, 3}}, // our usual names
        {{"clk", "CLK", "cs#", "x"}, {0, -1, -1, 2}},    // a name taken once, case and marks aside
        {{"channel", "channel", "channel", "channel"}, {-1, -1, -1, -1}},
        {{"", "SDA", "MOSI2", "SS"}, {-1, -1, -1, 3}}, // no near misses
    };
    for (const Case& c : cases)
        EXPECT_EQ(PresetPluginChannels(spi, c.Ours), c.Preset) << c.Ours[0] << "," << c.Ours[1];
    // The trailing D of the usual serial names is accepted as well; rx finds "RXD" at index 1 and
    // tx "TXD" at index 0.
    TPluginDecoder uart;
    uart.Id = "uart";
    uart.Channels = {{"rx", "RX", "", false}, {"tx", "TX", "", false}};
    EXPECT_EQ(PresetPluginChannels(uart, {"TXD", "RXD"}), (std::vector<int>{1, 0}));
}

// An empty result means the value is accepted. The message names the option and the decoder by id
// and, for a closed list, gives the choices. Whole numbers may be negative, but spaces and empty
// text are refused.
TEST(uPluginSetup, OptionValuesAreCheckedInTheirTypes) {
    const TPluginDecoder spi = Spi();
    struct Case {
        int Option;
        const char* Value;
        const char* Error;
    } cases[] = {
        {0, "active-high", ""},
        {0, "high", "option cs_polarity of spi takes active-low|active-high"},
        {1, "16", ""},
        {1, "-3", ""},
        {1, "1.5", "option wordsize of spi takes a whole number"},
        {1, "", "option wordsize of spi takes a whole number"},
        {1, " 8", "option wordsize of spi takes a whole number"},
        {2, "2.5e-1", ""},
        {2, "x", "option ratio of spi takes a number"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckPluginOption(spi, spi.Options[std::size_t(c.Option)], c.Value), c.Error) << c.Value;
}

// The option itself can be enough: "objdump" has no slash and the ELF file's value is empty, yet
// both count. For a plain text option such as label, the value decides.
TEST(uPluginSetup, OptionsThatNameAProgramOrAPathAreToldApart) {
    struct Case {
        TPluginOption Option;
        const char* Value;
        bool Names;
    } cases[] = {
        {{"objdump", TPluginOptionType::Text, "objdump path", "arm-none-eabi-objdump", {}}, "objdump", true},
        {{"elffile", TPluginOptionType::Text, ".elf path", "", {}}, "", true},
        {{"format", TPluginOptionType::Text, "Data format", "hex", {"hex", "ascii"}}, "hex", false},
        {{"label", TPluginOptionType::Text, "Label", "", {}}, "bus", false},
        {{"label", TPluginOptionType::Text, "Label", "", {}}, "../../bin/sh", true}, // any value with a slash
        {{"baudrate", TPluginOptionType::Int, "Baud rate", "115200", {}}, "9600", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PluginOptionNamesProgram(c.Option, c.Value), c.Names) << c.Option.Id << "=" << c.Value;
}

TEST(uPluginSetup, StackEntryNeedsTheRequiredChannelsAndLeavesDefaultsToTheDecoder) {
    const TPluginDecoder spi = Spi();
    TPluginStackEntry entry;
    // The required channel is unset, so no entry is built; the message uses the channel's name
    // CLK, not its id clk.
    EXPECT_EQ(BuildPluginStackEntry(spi, {"spi", {-1, 2, 3, -1}, {}}, entry), "spi needs its channel CLK");
    // Optional miso is unset and so left out. "active-low" and "0.5" equal the defaults and are
    // left out too, which leaves only wordsize 16 among the options.
    EXPECT_EQ(BuildPluginStackEntry(spi, {"spi", {0, -1, 31, 4}, {"active-low", "16", "0.5"}}, entry), "");
    EXPECT_EQ(entry.Id, "spi");
    // Channels come before options, as zero-based numbers in text form. The exact match also shows
    // that the refused call before left nothing behind in the entry.
    EXPECT_EQ(entry.Settings, (std::vector<std::pair<std::string, std::string>>{
                                  {"clk", "0"}, {"mosi", "31"}, {"cs", "4"}, {"wordsize", "16"}}));
    // The highest channel is 31, so 32 counts as not set. The channel list may also be shorter
    // than the decoder's.
    EXPECT_EQ(BuildPluginStackEntry(spi, {"spi", {32}, {}}, entry), "spi needs its channel CLK");
    // Clk is set this time, so the option check is reached and its message is returned unchanged.
    EXPECT_EQ(BuildPluginStackEntry(spi, {"spi", {0}, {"active-low", "wide"}}, entry),
              "option wordsize of spi takes a whole number");
}
