// Text view state listing: the parallel decoder's values as lines, cursor lines, scrolling, and the way back.
#include "TListFakes.h"
#include "TRecordBuilder.h"
#include "core/TDataHold.h"
#include "core/TRecord.h"
#include "decoders/TDecParallel.h"
#include "decoders/TDecoderInfo.h"
#include "listview/TListModel.h"
#include "listview/uListText.h"

#include <gtest/gtest.h>

namespace {

using TKey = TListModel::TListKey;
using TRole = TListModel::TLineRole;
using Lines = std::vector<std::string>;

// A 4-bit bus on channels 1..4 latched on the rising edges of channel 5 at positions 4, 12, 18 and 25
// (values 3, A, F, 0); the bus also changes between edges, which the listing must not show.
class StateListing : public ::testing::Test {
protected:
    StateListing() {
        TRecordBuilder b;
        b.Hold(0x3, 4).Hold(0x3 | Clk, 4).Hold(0x5, 2).Hold(0xA, 2).Hold(0xA | Clk, 4).Hold(0xF, 2);
        b.Hold(0xF | Clk, 2).Hold(0x7 | Clk, 3).Hold(0x0, 2).Hold(0x0 | Clk, 5);
        b.LoadInto(Rec.Store());
        Rec.SetTriggerPosition(10);
        Model.SetDisplayList(&List);
        Model.SetNavigator(&Nav);
    }
    void Decode(const char* channels = "1-4") {
        TDecParallelOptions o;
        o.Channels = channels;
        o.Clock = "5";
        TDecContext context;
        context.TriggerSample = Rec.TriggerPosition();
        TDecoderRow row;
        row.Key = Decoder(TDecKind::Parallel).Section;
        row.Name = std::string("Parallel ") + channels;
        row.Items = TDecParallel::DecodeItems(Rec.Store(), context, o);
        row.Offset = Rec.TriggerPosition();
        Rec.Decodings().Put(std::move(row));
    }
    void Show(int visible) {
        Model.RefreshList(visible * TListModel::LineHeight, 2 * TListModel::HeaderLineHeight);
    }
    [[nodiscard]] std::string Line(int64_t d, const std::string& value) const {
        return TriggerPrefix(d, Rec.SampleRate()) + value;
    }

    static constexpr uint32_t Clk = 1u << 4;
    TRecord Rec;
    TDisplayList List = MakeList({ChannelRow("CLK", 4), GroupRow("BUS", 0, 4, 3)});
    TFakeNavigator Nav;
    TListModel Model{Rec};
};

TEST_F(StateListing, OneLinePerClockEdgeWithSampleTimeAndValue) {
    Model.ToggleStateView(); // the sample view: the listing is its own mode beside both
    Show(10);
    const Lines before = Model.Lines(), namesBefore = Model.Names();
    EXPECT_FALSE(Model.CanListStates());
    Model.ToggleStateListing(); // nothing decoded: nothing changes
    EXPECT_FALSE(Model.StateListing());
    EXPECT_EQ(Model.Lines(), before);

    Decode();
    ASSERT_TRUE(Model.CanListStates());
    Model.ToggleStateListing();
    ASSERT_TRUE(Model.StateListing());
    EXPECT_EQ(Model.Lines(), (Lines{Line(-6, "0x3"), Line(2, "0xA"), Line(8, "0xF"), Line(15, "0x0")}));
    EXPECT_EQ(Model.Names(), Lines{std::string(TListModel::FirstColumnStart, ' ') + "|Parallel 1-4"});
    EXPECT_EQ(Model.Scroll().Max(), 4);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(Model.LinePosition(k), (std::array<int64_t, 4>{4, 12, 18, 25}[std::size_t(k)])) << k;

    Model.ToggleRelativeTimes();
    EXPECT_EQ(Model.Lines().at(0), RelativePrefix(0, Rec.SampleRate()) + "0x3");
    EXPECT_EQ(Model.Lines().at(2), RelativePrefix(6, Rec.SampleRate()) + "0xF");
    Model.ToggleRelativeTimes();

    // The row's decoding gone: the record's lines come back as they were.
    Rec.Decodings().Clear();
    Show(10);
    EXPECT_FALSE(Model.StateListing());
    EXPECT_EQ(Model.Lines(), before);
    EXPECT_EQ(Model.Names(), namesBefore);
}

TEST_F(StateListing, CursorLinesScrollingAndANewDecoding) {
    Decode();
    Nav.Cursors = {13, 3, 0, 0, 0}; // cursor 1 between edges, cursor 2 before the first
    Model.ToggleStateListing();
    Show(2);
    EXPECT_EQ(Model.CursorLine(0), 1);
    EXPECT_EQ(Model.CursorLine(1), 0);
    EXPECT_EQ(Model.CursorLine(2), 0); // the trigger at 10 follows the edge at 4
    EXPECT_EQ(Model.LineRole(0), TRole::Trigger);
    EXPECT_EQ(Model.LineRole(1), TRole::Cursor1);
    EXPECT_TRUE(Model.MarkCursorLine(0, 25));
    EXPECT_EQ(Model.CursorLine(0), 3);

    EXPECT_TRUE(Model.KeyDown(TKey::End));
    EXPECT_EQ(Model.Lines(), (Lines{Line(8, "0xF"), Line(15, "0x0")}));
    EXPECT_EQ(Model.LineRole(1), TRole::Cursor1);
    Model.Wheel(-120); // as in the state view, the last line can come to the top, no further
    Model.Wheel(-120);
    EXPECT_EQ(Model.Lines(), Lines{Line(15, "0x0")});
    Model.Wheel(120);
    EXPECT_EQ(Model.ScrollPosition(), 2);
    Model.SetSelected(0);
    EXPECT_TRUE(Model.KeyDown(TKey::Up));
    EXPECT_EQ(Model.Lines().at(0), Line(2, "0xA"));
    Model.DoubleClickLine();
    EXPECT_EQ(Nav.Calls.back(), "MoveCursor 3 12");
    Model.ViewCursor(2);
    EXPECT_EQ(Model.ScrollPosition(), 0);

    // A new decoding replaces the row; the listing shows its values, not the ones copied before.
    Decode("1-2");
    Show(4);
    EXPECT_EQ(Model.Lines(), (Lines{Line(-6, "0x3"), Line(2, "0x2"), Line(8, "0x3"), Line(15, "0x0")}));
    Model.ToggleStateListing();
    EXPECT_FALSE(Model.StateListing());
    EXPECT_EQ(Model.Scroll().Max(), 10); // the state view's lines of CLK and BUS again
    EXPECT_EQ(Model.Lines().at(1), TriggerPrefix(-6, Rec.SampleRate()) + "1   3h   ");
}

} // namespace
