// Decoder rows on the recording canvas: boxes with the longest text that fits, narrow items merged into bars,
// the item under a pixel, and the rows under the channel rows of a rendered and printed view.
#include "display/TDecoderRowRenderer.h"

#include "ViewModelFixture.h"

namespace {

// A record of 1000 samples shown whole: one sample per pixel, so samples are pixels.
class DecoderRowTest : public TViewFixture {
protected:
    static constexpr int Left = 5, Top = 30, Bottom = 47, Width = 1000;
    TDecoderRowRenderer R;
    TRecordingCanvas Canvas;

    void SetUp() override {
        TViewFixture::SetUp();
        Record(1000);
        View.ResetView(0, 100);
        ASSERT_FLOAT_EQ(View.Viewport().SamplesPerPixel(), 1.0f);
    }
    static TDecoderRow Row(const std::vector<std::tuple<int64_t, int64_t, TDecItemKind>>& spans) {
        TDecoderRow row;
        row.Key = "k";
        for (const auto& [first, last, kind] : spans)
            row.Items.Add(last, 0, kind, first, "Write to 0xA0", "W A0", "W");
        TDecoderRows rows;
        rows.Put(std::move(row));
        return rows[0];
    }
    std::vector<std::string> Draw(const TDecoderRow& row) {
        Canvas.Calls.clear();
        R.Draw(Canvas, row, View.Viewport(), Left, Top, Bottom, Width);
        return Canvas.Calls;
    }
    std::string Rect(int x, int width, TDecItemKind kind, bool fill = false) const {
        const auto k = static_cast<std::size_t>(kind);
        const int y = fill ? Top + 1 : Top, h = fill ? Bottom - Top - 1 : Bottom - Top + 1;
        return "rect " + std::to_string(Left + x) + "," + std::to_string(y) + " " + std::to_string(width) +
               "x" + std::to_string(h) + " " +
               std::to_string(fill ? R.Palette.Fill[k] : R.Palette.Outline[k]);
    }
};

TEST_F(DecoderRowTest, BoxShowsTheLongestTextThatFits) {
    struct Case {
        int Span;         // pixels from the first to the last sample
        const char* Text; // "" for none
    };
    // Six pixels a character; the text needs three pixels of room beside it.
    for (const Case c : {Case{81, "Write to 0xA0"}, Case{80, "W A0"}, Case{27, "W A0"}, Case{26, "W"},
                         Case{9, "W"}, Case{8, ""}, Case{5, ""}}) {
        const auto calls = Draw(Row({{100, 100 + c.Span, TDecItemKind::Address}}));
        SCOPED_TRACE(c.Span);
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls[0], Rect(100, c.Span + 1, TDecItemKind::Address));
        EXPECT_EQ(calls[1], Rect(101, c.Span - 1, TDecItemKind::Address, true));
        const auto texts = Canvas.Only("text");
        if (*c.Text)
            EXPECT_EQ(texts, (std::vector<std::string>{"text 107,33 " + std::string(c.Text)}));
        else
            EXPECT_TRUE(texts.empty());
    }
    // A box that runs on out of the view keeps its text on the visible part, and its outline open there.
    const auto calls = Draw(Row({{-500, 40, TDecItemKind::Data}}));
    EXPECT_EQ(calls[0], Rect(0, 41, TDecItemKind::Data));
    EXPECT_EQ(calls[1], Rect(0, 40, TDecItemKind::Data, true));
    EXPECT_EQ(Canvas.Only("text"), (std::vector<std::string>{"text 7,33 W A0"}));
}

TEST_F(DecoderRowTest, NarrowItemsMergeIntoBarsAndFaultsColourTheirBar) {
    using K = TDecItemKind;
    // Three items two pixels apart make one bar; the error at 106 colours it. The one at 120 stands
    // alone; the wide box ends the bar before it, and the narrow items after it start a new one.
    const auto calls = Draw(Row({{100, 101, K::Data},
                                 {103, 104, K::Data},
                                 {106, 106, K::Error},
                                 {120, 121, K::Data},
                                 {130, 160, K::Data},
                                 {161, 162, K::Data},
                                 {163, 164, K::Data}}));
    EXPECT_EQ(calls, (std::vector<std::string>{Rect(100, 7, K::Error), Rect(120, 2, K::Data),
                                               Rect(130, 31, K::Data), Rect(131, 29, K::Data, true),
                                               "font " + std::to_string(R.Palette.Text), "text 137,33 W A0",
                                               Rect(161, 4, K::Data), Rect(106, 1, K::Error)}));
    // A fault inside a box is drawn over it, not hidden under it.
    const auto inside = Draw(Row({{230, 230, K::Error}, {200, 260, K::Data}}));
    EXPECT_EQ(inside.back(), Rect(230, 1, K::Error));
    EXPECT_EQ(inside.front(), Rect(230, 1, K::Error));
    // At four samples a pixel the box is narrow too: the three items make one bar.
    Record(4000);
    View.ResetView(0, 100);
    ASSERT_FLOAT_EQ(View.Viewport().SamplesPerPixel(), 4.0f);
    const auto out = Draw(Row({{100, 101, K::Data}, {108, 124, K::Data}, {126, 127, K::Data}}));
    EXPECT_EQ(out, (std::vector<std::string>{Rect(25, 7, K::Data)}));
}

TEST_F(DecoderRowTest, ItemUnderAPixelAndTheHighlight) {
    using K = TDecItemKind;
    TDecoderRow row =
        Row({{100, 101, K::Data}, {104, 105, K::Data}, {200, 300, K::Data}, {250, 250, K::Error}});
    struct Case {
        int X;
        int Item;
    };
    for (const Case c : {Case{100, 0}, Case{102, 0}, Case{104, 1}, Case{108, 1}, Case{109, -1}, Case{220, 2},
                         Case{250, 3}, Case{299, 2}, Case{600, -1}})
        EXPECT_EQ(TDecoderRowRenderer::ItemAt(row, View.Viewport(), c.X, Width), c.Item) << c.X;
    // The highlighted item gets a frame two pixels wide around it, over the row's full height and more.
    row.Highlight = 1;
    Draw(row);
    const auto lines = Canvas.Only("line");
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "line 107,28 107,49");
    EXPECT_EQ(lines[1], "line 112,28 112,49");
}

TEST_F(DecoderRowTest, RowsStandUnderTheChannelRowsOnScreenAndInPrint) {
    OneChannelRow(1);
    TDecoderRow row = Row({{100, 300, TDecItemKind::Address}});
    row.Name = "I2C 10/9";
    View.Renderer().DecoderRows().Put(row);
    TRecordingCanvas c;
    View.Renderer().Render(c, 0, 0, 1010, 200);
    // Three rows share the height now (channel, decoder, scale): 190 / 3 pitch is capped at 22.
    const int rh = View.Renderer().RowHeight();
    ASSERT_EQ(rh, 22);
    // The decoder row takes more of the free height below the channel row, with the channel rows' gap.
    const int pitch = View.Renderer().GridRowHeight(1);
    EXPECT_EQ(pitch, rh * 3 / 2);
    const int high = 3 + rh, low = high + pitch - (rh - rh * 8 / 10);
    const auto k = static_cast<std::size_t>(TDecItemKind::Address);
    const std::string box = "rect 105," + std::to_string(high) + " 201x" + std::to_string(low - high + 1) +
                            " " + std::to_string(View.Renderer().DecoderRowRenderer().Palette.Outline[k]);
    EXPECT_NE(std::find(c.Calls.begin(), c.Calls.end(), box), c.Calls.end());
    EXPECT_EQ(View.Renderer().DecoderRowAt(high + 2), 0);
    EXPECT_EQ(View.Renderer().DecoderRowAt(5), -1);
    EXPECT_EQ(View.Renderer().DecoderItemAt(0, 5 + 150, high + 2, 1010), 0);
    c.Calls.clear();
    View.Renderer().DrawNames(c, 0, 0, 120, 200);
    EXPECT_EQ(c.Only("text").back(), "text 5," + std::to_string((high + low) / 2 - 11 / 2) + " I2C 10/9");
}

} // namespace

namespace {
// A line hidden behind two row items, one per lane, and a row item of the lower lane alone.
TDecoderRow LaneRow() {
    TDecoderRow row;
    row.Key = "k";
    row.Items.Add(300, 0, TDecItemKind::Data, 100, "MISO:MOSI  0x0A   : 0x41 A", "0A:41", "41");
    row.Items.HideLast();
    row.Items.AddRowItem(300, 0, TDecItemKind::Data, 100, 0, 0, "0x41 A", "41");
    row.Items.AddRowItem(300, 0, TDecItemKind::Data, 100, 0, 1, "0x0A", "0A");
    row.Items.AddRowItem(400, 0, TDecItemKind::Acknowledge, 350, 0, 1, "ACK", "A");
    row.Items.SetLanes({"MOSI", "MISO"});
    TDecoderRows rows;
    rows.Put(std::move(row));
    return rows[0];
}
} // namespace

TEST_F(DecoderRowTest, LanesStandOneAboveTheOtherAndARowTooLowForThemShowsItsLines) {
    const TDecoderRow row = LaneRow();
    EXPECT_EQ(row.Lanes, (std::vector<std::string>{"MOSI", "MISO"}));
    // Tall enough for two lines of text: lanes from 30 and from 50, each with its items, the hidden line
    // nowhere.
    Canvas.Calls.clear();
    R.Draw(Canvas, row, View.Viewport(), Left, 30, 69, Width);
    EXPECT_EQ(Canvas.Only("text"),
              (std::vector<std::string>{"text 107,34 0x41 A", "text 107,54 0x0A", "text 357,54 ACK"}));
    const int lower = TDecoderRowRenderer::LaneTop(1, 2, 30, 69);
    EXPECT_EQ(TDecoderRowRenderer::LaneAt(lower - 1, 2, 30, 69), 0);
    EXPECT_EQ(TDecoderRowRenderer::LaneAt(lower, 2, 30, 69), 1);
    EXPECT_EQ(TDecoderRowRenderer::ItemAt(row, View.Viewport(), 200, Width, 0), 1);
    EXPECT_EQ(TDecoderRowRenderer::ItemAt(row, View.Viewport(), 200, Width, 1), 2);
    EXPECT_EQ(TDecoderRowRenderer::ItemAt(row, View.Viewport(), 370, Width, 0), -1);
    // Too low for two: the line in one lane, as a row without lanes draws it.
    ASSERT_TRUE(TDecoderRowRenderer::Collapsed(row, Top, Bottom, Canvas.FontHeight()));
    Draw(row);
    EXPECT_EQ(Canvas.Only("text"), (std::vector<std::string>{"text 107,33 MISO:MOSI  0x0A   : 0x41 A"}));
    EXPECT_EQ(TDecoderRowRenderer::ItemAt(row, View.Viewport(), 200, Width, -1), 0);
}
