// uPluginSetup: the rules of a plugin decoder's setup: channels preselected by name, option values checked,
// options that name a program or a path.
#pragma once

#include "core/TDecoderPlugin.h"

#include <string>
#include <vector>

// For each of the decoder's channels, ours (0..31) whose name is the channel's id or name ("SDA", "/CS" for
// cs, "TXD" for tx), or -1; each of ours is taken once, in the decoder's channel order.
[[nodiscard]] std::vector<int> PresetPluginChannels(const TPluginDecoder& decoder,
                                                    const std::vector<std::string>& ourNames);

// "" when value is one the option takes, else what it takes ("option baudrate of uart takes a whole number").
[[nodiscard]] std::string CheckPluginOption(const TPluginDecoder& decoder, const TPluginOption& option,
                                            const std::string& value);

// The option names a program the decoder runs or a file it opens (arm_itm's objdump, an ELF file), by its
// id or description, or the value is a path: such a value is used only when the user confirmed it.
[[nodiscard]] bool PluginOptionNamesProgram(const TPluginOption& option, const std::string& value);

// The settings of one decoder of a stack as the dialog holds them: our channel per decoder channel (-1:
// none), the option texts in the decoder's option order.
struct TPluginEntrySetup {
    std::string Id;
    std::vector<int> Channels;
    std::vector<std::string> Options;
};

// The stack entry to run, or the reason it cannot run ("i2c needs its channel SCL").
[[nodiscard]] std::string BuildPluginStackEntry(const TPluginDecoder& decoder, const TPluginEntrySetup& setup,
                                                TPluginStackEntry& entry);
