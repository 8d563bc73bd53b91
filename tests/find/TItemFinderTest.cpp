// Tests of the searches in decoded items: plain text, expressions and byte sequences.
#include "find/TItemFinder.h"

#include "core/TDecItems.h"
#include "find/uFindParse.h"

#include <gtest/gtest.h>

namespace {
// Builds a small list of decoded bus items that the text, expression and byte searches run on.
// Data and address items carry the sample where their span starts besides their own, and the
// helper below parses a query and searches with an offset of 1000, so expected positions are 1000
// above those listed here.
TDecItems I2cLike() {
    TDecItems items;
    items.Add(-100, 0, "start of decoding");
    items.Add(0, 0, TDecItemKind::Start, 0, "Start bit");
    items.Add(20, 0, TDecItemKind::Address, 2, "Write to 0xA0");
    items.Add(22, 0, TDecItemKind::Acknowledge, 21, "ACK");
    items.Add(40, 0, TDecItemKind::Data, 23, "0x12 '.'");
    items.Add(42, 0, TDecItemKind::Acknowledge, 41, "ACK");
    items.Add(60, 0, TDecItemKind::Data, 43, "0xC5 '\xC5'");
    items.Add(80, 0, TDecItemKind::Data, 61, "0x12 '.'");
    items.AddText("end of decoding");
    return items;
}

std::vector<TFindMatch> Find(const TDecItems& items, TFindQuery q, int64_t from = INT64_MIN,
                             int64_t to = INT64_MAX) {
    TFindCondition c;
    EXPECT_EQ(ParseFindQuery(q, TFindTarget{}, c), "");
    TItemFinder f(items, c, 1000);
    return f.FindAll(from, to);
}
} // namespace

TEST(TItemFinder, TextRegexAndBytes) {
    const TDecItems items = I2cLike();
    TFindQuery text;
    // Written in lower case to show that plain text matches whatever the case.
    text.Text = "write to 0xa0";
    auto m = Find(items, text);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].First, 1002); // the span's start, shifted by the row's offset
    EXPECT_EQ(m[0].Last, 1020);
    EXPECT_EQ(m[0].At, 1020); // listed at the item's own sample, as its result line
    EXPECT_EQ(m[0].Text, "Write to 0xA0");
    text.Text = "ACK";
    EXPECT_EQ(Find(items, text).size(), 2u);
    text.Text = "decoding"; // the lines of the decoding's start and end are no findings
    EXPECT_TRUE(Find(items, text).empty());

    TFindQuery regex;
    regex.Regex = "^0x(12|C5)";
    // The anchor leaves out the address item, whose number is not at the start of its text.
    EXPECT_EQ(Find(items, regex).size(), 3u);
    // The range holds just the span 43..60 of the 0xC5 item; its neighbours end at 1040 and start
    // at 1061.
    EXPECT_EQ(Find(items, regex, 1043, 1060).size(), 1u);

    TFindQuery bytes;
    // The acknowledge between the two data items does not break the sequence, and the match runs
    // from the first item's start to the last one's sample.
    bytes.Bytes = "12 C5";
    m = Find(items, bytes);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].First, 1023);
    EXPECT_EQ(m[0].Last, 1060);
    EXPECT_EQ(m[0].Text, "0x12 0xC5");
    bytes.Bytes = "0x12";
    EXPECT_EQ(Find(items, bytes).size(), 2u);
    // Only one 0x12 follows the 0xC5, so the third byte finds no item.
    bytes.Bytes = "C5 12 12";
    EXPECT_TRUE(Find(items, bytes).empty());
}

TEST(TItemFinder, ItemByteTakesTheFirstHexNumber) {
    EXPECT_EQ(TItemFinder::ItemByte("0x3F 'x'"), 0x3F);
    EXPECT_EQ(TItemFinder::ItemByte("0x7/0x12"), 0x7);
    EXPECT_FALSE(TItemFinder::ItemByte("'x'").has_value());
    // Three digits are no byte; the number is refused rather than cut to 0x12.
    EXPECT_FALSE(TItemFinder::ItemByte("0x123").has_value());
}
