// How a decoder's 8-bit text is shown on screen: the C1 control bytes, which have no glyph, as dots.
#pragma once

#include <string>
#include <string_view>

// True for the bytes the screen shows as "." (DEL and the C1 controls, 0x7F to 0x9F).
[[nodiscard]] inline bool DecUnprintable(unsigned char c) {
    return c >= 0x7F && c <= 0x9F;
}

// text with every unprintable byte replaced by ".", as qubrix-cli prints it.
[[nodiscard]] inline std::string DecShownText(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (DecUnprintable(static_cast<unsigned char>(c))) c = '.';
    return s;
}

// Appends text as UTF-8: the 8-bit texts are Latin-1, with the unprintable bytes as ".".
inline void DecAppendShownUtf8(std::string& out, std::string_view text) {
    std::size_t plain = 0; // the start of the run of ASCII bytes, appended as one
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x7F) continue;
        out.append(text.data() + plain, i - plain);
        plain = i + 1;
        if (DecUnprintable(c)) {
            out += '.';
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    out.append(text.data() + plain, text.size() - plain);
}
