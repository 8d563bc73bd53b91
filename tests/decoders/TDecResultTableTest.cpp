// The results table: its cells, the filter by kind and text, the copy and the CSV of the rows shown.
#include "decoders/TDecResultTable.h"

#include <gtest/gtest.h>

namespace {
using Lines = std::vector<std::string>;

TDecItems Sample() {
    TDecItems items;
    items.Add(0, 0, "start of decoding");
    items.Add(360, 3.6e-6, TDecItemKind::Address, 40, "Write to 0xA0", "W A0", "W");
    items.AddRowItem(380, 3.8e-6, TDecItemKind::Acknowledge, 360, 1, 1, "ACK");
    items.Add(720, 7.2e-6, TDecItemKind::Data, 400, "0x85 \x85");
    items.Add(1080, 1.08e-5, TDecItemKind::Data, 760, "0x41 A, \"quoted\"");
    items.AddText("Periods: 2");
    return items;
}

TEST(DecResultTable, RowsAreTheLinesWithTheirColumnsAndUnprintableBytesAsDots) {
    TDecResultTable t;
    t.SetItems(Sample());
    // Lines keeps the raw byte \x85; only the cell below turns it into a dot.
    EXPECT_EQ(t.Lines(),
              (Lines{"0 (0.00s) start of decoding", "360 (3.60us) Write to 0xA0", "720 (7.20us) 0x85 \x85",
                     "1080 (10.80us) 0x41 A, \"quoted\"", "Periods: 2"}));
    ASSERT_EQ(t.RowCount(), 5);
    Lines row;
    for (int c = 0; c < TDecResultTable::ColumnCount; ++c)
        row.push_back(t.Cell(2, c));
    EXPECT_EQ(row, (Lines{"720", "7.20us", "0x85 .", "data", "400", "720"}));
    // A text item has no position, so its sample cell is empty rather than 0.
    EXPECT_EQ(t.Cell(4, TDecResultTable::Sample), "");
    EXPECT_EQ(t.Cell(4, TDecResultTable::Text), "Periods: 2");
}

TEST(DecResultTable, FilterByKindAndTextKeepsTheLineNumbers) {
    struct Case {
        int Kind;
        const char* Text;
        std::vector<int> Lines;
    };
    // Kind -1 lets all kinds pass and an empty text matches everything; with both set, a line must
    // meet both. The text search ignores case, so 0X also finds the address line's 0xA0.
    const Case cases[] = {
        {-1, "", {0, 1, 2, 3, 4}},
        {int(TDecItemKind::Data), "", {2, 3}},
        {-1, "0X", {1, 2, 3}},
        {int(TDecItemKind::Data), "quoted", {3}},
        {int(TDecItemKind::Acknowledge), "", {}}, // a row item is no line
        {-1, "nowhere", {}},
    };
    TDecResultTable t;
    t.SetItems(Sample());
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Kind) + " " + c.Text);
        t.SetFilter(c.Kind, c.Text);
        std::vector<int> shown;
        for (int r = 0; r < t.RowCount(); ++r)
            shown.push_back(t.LineOfRow(r));
        EXPECT_EQ(shown, c.Lines);
        for (int line = 0; line < 5; ++line) {
            const auto at = std::find(c.Lines.begin(), c.Lines.end(), line);
            EXPECT_EQ(t.RowOfLine(line), at == c.Lines.end() ? -1 : int(at - c.Lines.begin()));
        }
    }
}

TEST(DecResultTable, CsvAndCopyHoldTheRowsShown) {
    TDecResultTable t;
    t.SetItems(Sample());
    // The CSV writes time as plain seconds, and a field with a comma or quotes is quoted with its
    // inner quotes doubled.
    t.SetFilter(int(TDecItemKind::Data), "");
    // The command line's columns and quoting, the byte without a glyph as a dot.
    EXPECT_EQ(t.Csv(), "sample,time,text,first,last,kind\n"
                       "720,7.2e-06,0x85 .,400,720,data\n"
                       "1080,1.08e-05,\"0x41 A, \"\"quoted\"\"\",760,1080,data\n");
    EXPECT_EQ(t.CopyText({1}), "1080 (10.80us) 0x41 A, \"quoted\"\n");
    t.SetFilter(-1, "");
    EXPECT_EQ(t.CopyText({0, 4}), "0 (0.00s) start of decoding\nPeriods: 2\n");
}

TEST(DecResultTable, LinesAloneGiveSampleAndTimeFromTheirText) {
    TDecResultTable t;
    // Without items, the sample and time are read from the front of each line, signs included. A
    // line lacking that form goes whole into the text column, and an empty line still keeps its
    // row.
    t.SetLines({"-25 (-250.00ns) Repeated start bit", "Periods: 5", ""});
    ASSERT_EQ(t.RowCount(), 3);
    EXPECT_EQ(t.Cell(0, TDecResultTable::Sample), "-25");
    EXPECT_EQ(t.Cell(0, TDecResultTable::Time), "-250.00ns");
    EXPECT_EQ(t.Cell(0, TDecResultTable::Text), "Repeated start bit");
    EXPECT_EQ(t.Cell(1, TDecResultTable::Text), "Periods: 5");
    EXPECT_EQ(t.Lines()[2], "");
}
} // namespace
