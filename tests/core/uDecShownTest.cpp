// The decoders' 8-bit texts as the screen and qubrix-cli show them.
#include "core/uDecShown.h"

#include <gtest/gtest.h>

namespace {
using namespace std::string_view_literals;

TEST(uDecShown, Utf8KeepsASCIIDotsTheUnprintableAndEncodesLatin1) {
    // A hex escape takes every hex digit that follows, so some literals are split before letters
    // such as a or c. The sv suffix keeps the embedded NUL inside the text.
    const struct {
        const char* Name;
        std::string_view Text, Shown;
    } cases[] = {
        {"empty", "", ""},
        {"ASCII, controls included", "a\tB\0~"sv, "a\tB\0~"sv},
        {"DEL and C1 at both ends",
         "\x7F"
         "ab\x80\x9F"
         "cd\x9F",
         ".ab..cd."},
        {"Latin-1 beside ASCII", "\xA0x\xE9\xFF", "\xC2\xA0x\xC3\xA9\xC3\xBF"},
        {"one Latin-1 byte", "\xC0", "\xC3\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string out = ">";
        // 0xE9 becomes two bytes: its top two bits give 0xC3, its low six 0xA9.
        DecAppendShownUtf8(out, c.Text);
        EXPECT_EQ(out, ">" + std::string(c.Shown));
    }
}

} // namespace
