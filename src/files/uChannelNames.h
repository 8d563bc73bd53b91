// UniqueChannelNames: channel names that tools picking channels by name can tell apart.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

struct TChannelName {
    int Channel = 0; // 0-based
    std::string Name;
};

// The names in the same order; a name that several channels share gets the channel's 1-based number and a
// blank in front ("9 channel"), until no two names are equal.
std::vector<std::string> UniqueChannelNames(std::span<const TChannelName> channels);

// The program's 8-bit (Latin-1) characters as UTF-8, for the files other tools read.
std::string Latin1ToUtf8(std::string_view text);
// UTF-8 back to the program's characters; a character beyond Latin-1 becomes "?", and a text that is no
// valid UTF-8 is taken as Latin-1 already.
std::string Utf8ToLatin1(std::string_view text);
