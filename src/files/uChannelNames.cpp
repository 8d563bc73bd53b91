// UniqueChannelNames: numbers in front of shared names.
#include "uChannelNames.h"

#include <cstdint>
#include <unordered_map>

// Makes channel names distinct and converts text between Latin-1 and UTF-8. Naming goes in rounds:
// each counts the current names and numbers the shared ones, until a round changes nothing. A name
// is numbered at most once, so the rounds come to an end.
std::vector<std::string> UniqueChannelNames(std::span<const TChannelName> channels) {
    std::vector<std::string> names;
    names.reserve(channels.size());
    for (const auto& c : channels)
        names.push_back(c.Name);
    std::vector<bool> numbered(channels.size(), false);
    // A numbered name starts with a number of its own, so two never meet; a plain name that meets one is
    // numbered in the next round.
    for (bool again = true; again;) {
        again = false;
        std::unordered_map<std::string, int> uses;
        for (const auto& n : names)
            ++uses[n];
        for (std::size_t i = 0; i < names.size(); ++i) {
            // The counts stay as they were at the round's start, so all sharers are numbered
            // together: "channel" on channels 0 and 8 becomes "1 channel" and "9 channel".
            if (numbered[i] || uses[names[i]] < 2) continue;
            names[i] = std::to_string(channels[i].Channel + 1) + " " + channels[i].Name;
            numbered[i] = true;
            again = true;
        }
    }
    return names;
}

std::string Latin1ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            // 0xE9 becomes 0xC3 0xA9: the top two bits go into the first byte, the low six into
            // the second.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string Utf8ToLatin1(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The leading bits give the sequence length; 0 marks a byte that cannot start one.
        int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) return std::string(text);
        // Keeps the lead byte's payload: for 0xC3 the mask is 0x1F, leaving 3, and a following
        // 0xA9 makes it 0xE9.
        uint32_t code = length == 1 ? c : c & (0x7Fu >> length);
        for (int k = 1; k < length; ++k) {
            const auto f = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((f >> 6) != 2) return std::string(text);
            code = (code << 6) | (f & 0x3Fu);
        }
        // Overlong forms are no valid UTF-8.
        if ((length == 2 && code < 0x80) || (length == 3 && code < 0x800) || (length == 4 && code < 0x10000))
            return std::string(text);
        out += code < 0x100 ? static_cast<char>(code) : '?';
        i += static_cast<std::size_t>(length);
    }
    return out;
}
