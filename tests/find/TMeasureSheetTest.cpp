// TMeasureSheet: several rows' figures, the range's order and bounds, and the text and CSV of them.
#include "find/TMeasureSheet.h"

#include "core/TDataHold.h"
#include "find/TChannelMeasure.h"

#include <gtest/gtest.h>

TEST(MeasureSheet, RowsInTheirOrderAsTextAndCsv) {
    TDataHold store;
    // Channel 1 toggles every 5 samples; channels 2..3 count every 10.
    for (int i = 0; i < 100; ++i)
        store.Items()[i] = uint32_t((i / 5) & 1) | uint32_t((i / 10) & 3) << 1;
    store.Load(100, false);
    TDisplayItem clk;
    clk.Name = "clk, fast";
    clk.Channels[0] = 0;
    TDisplayItem bus;
    bus.Name = "BUS";
    bus.IsGroup = true;
    bus.Mask = 0b110;
    const TDisplayItem rows[] = {clk, bus};

    TMeasureSheet sheet(store);
    // Reversed and beyond the record: 0..99 from the trigger at 10.
    sheet.Compute(rows, 500, -20, 1e6, 10);
    ASSERT_EQ(sheet.Sections().size(), 2u);
    EXPECT_EQ(sheet.Heading(), RangeHeading(-10, 89, 1e6));
    TChannelMeasure m(store);
    const auto clkRows = FigureRows(m.Channel(0, 0, 99), 1e6);
    const auto busRows = FigureRows(m.Group(0b110, 0, 99));
    EXPECT_EQ(sheet.Text(), FiguresText("clk, fast " + sheet.Heading(), clkRows) + "\n" +
                                FiguresText("BUS " + sheet.Heading(), busRows));
    const std::string csv = sheet.Csv();
    EXPECT_EQ(csv.substr(0, csv.find('\n')), "row,quantity,count,min,mean,max");
    EXPECT_NE(csv.find("\n\"clk, fast\",rising edges,10,,,\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\nBUS,value changes,9,,,\n"), std::string::npos) << csv;
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1 + int(clkRows.size() + busRows.size()));

    sheet.Compute({}, 0, 99, 1e6, 0);
    EXPECT_TRUE(sheet.Sections().empty());
    EXPECT_EQ(sheet.Text(), "");
}
