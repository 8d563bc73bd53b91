// TPluginRowBuilder: a stack's annotations into one decoder row per annotation row with items.
#include "decoders/TPluginRowBuilder.h"

#include <gtest/gtest.h>

namespace {
// Annotations name a class by its position in Classes, and the rows list those positions.
// Reordering the classes would change the meaning of the numbers in the tests.
TPluginDecoder I2c() {
    TPluginDecoder d;
    d.Id = "i2c";
    d.Classes = {{"start", "Start"},
                 {"address-write", "Address write"},
                 {"data-write", "Data write"},
                 {"bit", "Bit"},
                 {"warning", "Warning"}};
    d.Rows = {{"bits", "Bits", {3}}, {"addr-data", "Address/Data", {0, 1, 2}}, {"warnings", "Warnings", {4}}};
    return d;
}

// Class 1 is in no row on purpose, to reach the extra "other" row.
TPluginDecoder Eeprom() {
    TPluginDecoder d;
    d.Id = "eeprom24xx";
    d.Classes = {{"field", "Field"}, {"loose", "Not in a row"}};
    d.Rows = {{"fields", "Fields", {0}}};
    return d;
}

// Every level other than 0 gets the second decoder's id, even level 2, which the two-decoder stack
// does not have.
TPluginAnnotation A(uint64_t start, uint64_t end, int level, int cls, std::vector<std::string> texts) {
    return {start, end, level, level ? "eeprom24xx" : "i2c", cls, std::move(texts)};
}
} // namespace

// Rows follow the stack, then each decoder's own row order, with its "other" row last; rows
// without items are left out.
TEST(TPluginRowBuilder, RowsWithItemsComeInStackAndRowOrderWithTheirTexts) {
    const TPluginDecoder i2c = I2c(), eeprom = Eeprom();
    TPluginRowBuilder b({&i2c, &eeprom}, 1e6, 100);
    EXPECT_EQ(b.KeyPrefix(), "sigrok:i2c,eeprom24xx:");
    // Added later in time than the next two, so the builder has to sort the items itself.
    b.Add(A(300, 310, 0, 2, {"Data write: 12", "DW: 12", "12"}));
    b.Add(A(200, 290, 0, 1, {"Address write: 50", "AW: 50", "AW", "50"}));
    b.Add(A(150, 150, 0, 0, {"Start", "S"})); // a point: the library's end is its start
    b.Add(A(200, 310, 1, 0, {"Word address"}));
    b.Add(A(400, 420, 1, 1, {"Loose"}));
    b.Add(A(500, 510, 2, 0, {"beyond the stack"}));
    b.Add(A(500, 510, 0, 9, {"unknown class"}));
    b.Add(A(500, 510, 0, 2, {})); // nothing to show
    // Of eight annotations two are dropped: the one beyond the stack and the one without texts.
    // The unknown class is kept and lands in the "other" row.
    EXPECT_EQ(b.Count(), 6);

    const std::vector<TDecoderRow> rows = b.Rows();
    ASSERT_EQ(rows.size(), 4u); // no bits, no warnings
    EXPECT_EQ(rows[0].Name, "i2c: Address/Data");
    EXPECT_EQ(rows[0].Key, "sigrok:i2c,eeprom24xx:0:addr-data");
    EXPECT_EQ(rows[1].Name, "i2c"); // the class in no row
    EXPECT_EQ(rows[1].Key, "sigrok:i2c,eeprom24xx:0:other");
    EXPECT_EQ(rows[2].Name, "eeprom24xx: Fields");
    EXPECT_EQ(rows[3].Key, "sigrok:i2c,eeprom24xx:1:other");

    const TDecoderRow& data = rows[0];
    EXPECT_EQ(data.Offset, 100);
    ASSERT_EQ(data.Items.Size(), 3u);
    // By their samples; relative to the trigger; the last sample is the one before the library's end.
    const TDecItem& start = data.Items[0];
    EXPECT_EQ(data.Items.Text(start), "Start");
    // 150 less the trigger at 100. A point keeps its one sample; taking one off its end would put
    // the last sample before the first.
    EXPECT_EQ(start.First, 50);
    EXPECT_EQ(start.Last, 50);
    EXPECT_EQ(start.Kind, TDecItemKind::Start);
    EXPECT_EQ(data.Items.Text(start, 2), "S");
    const TDecItem& address = data.Items[1];
    EXPECT_EQ(address.First, 100);
    // The end 290 is exclusive: 289 less 100 is 189. Time and line text use this last sample, not
    // the first.
    EXPECT_EQ(address.Last, 189);
    EXPECT_DOUBLE_EQ(address.Time, 189e-6);
    EXPECT_EQ(address.Kind, TDecItemKind::Address);
    // Four texts were given, and the shorter levels hold the third and the last; "AW: 50" is not
    // used for them.
    EXPECT_EQ(data.Items.Text(address, 1), "AW");
    EXPECT_EQ(data.Items.Text(address, 2), "50");
    EXPECT_EQ(data.Items[2].Kind, TDecItemKind::Data);
    EXPECT_EQ(data.Items.Lines()[1], "189 (189.00us) Address write: 50");
    EXPECT_EQ(rows[1].Items.Text(rows[1].Items[0]), "unknown class");
}

// The conversion is applied to the row's name and to the item's texts, but not to the decoder id
// before the colon.
TEST(TPluginRowBuilder, TextsPassTheConversion) {
    const TPluginDecoder i2c = I2c();
    TPluginRowBuilder b({&i2c}, 1e6, 0, [](const std::string& s) { return "<" + s + ">"; });
    b.Add(A(0, 10, 0, 4, {"Warning", "W"}));
    const auto rows = b.Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Name, "i2c: <Warnings>");
    EXPECT_EQ(rows[0].Items.Text(rows[0].Items[0]), "<Warning>");
    EXPECT_EQ(rows[0].Items[0].Kind, TDecItemKind::Error);
}
