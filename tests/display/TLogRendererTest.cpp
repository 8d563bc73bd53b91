// TLogRenderer: exact drawing calls - levels, edges, bus crossings, value texts, grid, scale and
// names - and the fast path against the per-row change walk over a table of records and zooms.
#include "display/TLogRenderer.h"
#include "core/TRecord.h"

#include "TRecordBuilder.h"
#include "TRecordingCanvas.h"
#include "core/TDataHold.h"
#include "core/uUtils.h"
#include "display/TViewModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {
using TCalls = std::vector<std::string>;

// Display 1010 x 200: drawing width 1000; one row is 22 pixels high (twice the 11-pixel font):
// high level 3, low level 20, middle 11; scale base line at 173.
class RendererTest : public ::testing::Test {
protected:
    TRecord Rec;
    TDataHold& Store = Rec.Store();
    TViewModel View{Rec, 1010, 223};
    TRecordingCanvas Canvas;
    int Width = 1010; // of the view and the picture

    void SetUp() override { View.Renderer().ShowGrid = false; }
    TDisplayItem& Channel(int k, int bit, uint32_t color) {
        auto& r = View.DisplayList().Rows[static_cast<std::size_t>(k)];
        r = TDisplayItem{};
        r.Name = "CH" + std::to_string(bit + 1);
        r.Mask = 1u << bit;
        r.Width = 1;
        r.Channels[0] = static_cast<uint8_t>(bit);
        r.Color = color;
        View.DisplayList().Count = static_cast<uint8_t>(std::max<int>(View.DisplayList().Count, k + 1));
        return r;
    }
    TDisplayItem& Group(int k, uint32_t mask, int radix) {
        auto& r = View.DisplayList().Rows[static_cast<std::size_t>(k)];
        r = TDisplayItem{};
        r.Name = "BUS";
        r.IsGroup = true;
        r.Mask = mask;
        r.Radix = radix;
        for (int b = 0; b < 32; ++b)
            if (mask & (1u << b)) r.Channels[r.Width++] = static_cast<uint8_t>(b);
        View.DisplayList().Count = static_cast<uint8_t>(std::max<int>(View.DisplayList().Count, k + 1));
        return r;
    }
    void Show(int64_t position, double zoom) {
        View.ResetView(0, 100);
        View.SetView(position, zoom);
    }
    TCalls Render() {
        Canvas.Calls.clear();
        View.Renderer().Render(Canvas, 0, 0, Width, 200);
        return Canvas.Calls;
    }
    // The calls after the pen of a row's colour (the row's own drawing).
    TCalls RowCalls(uint32_t color) {
        const TCalls all = Render();
        const auto it = std::find(all.begin(), all.end(), "pen " + std::to_string(color));
        EXPECT_NE(it, all.end());
        return it == all.end() ? TCalls{} : TCalls(it + 1, all.end());
    }
};

TEST_F(RendererTest, EmptyListOrNarrowAreaShowsOnlyTheBackground) {
    TRecordBuilder().Hold(0, 1001).LoadInto(Store);
    Show(0, 100);
    EXPECT_EQ(Render(), (TCalls{"rect 0,0 1010x200 0"}));
    Channel(0, 0, 65280);
    Canvas.Calls.clear();
    View.Renderer().Render(Canvas, 3, 4, 10, 50);
    EXPECT_EQ(Canvas.Calls, (TCalls{"rect 3,4 10x50 0"}));
}

TEST_F(RendererTest, ConstantLowChannelIsOneTwoPixelLineWithoutEdge) {
    TRecordBuilder().Hold(0, 1001).LoadInto(Store);
    Channel(0, 0, 65280);
    Show(0, 100);
    EXPECT_EQ(RowCalls(65280), (TCalls{"line 5,20 1005,20", "line 5,19 1005,19"}));
    TRecordBuilder().Hold(1, 1001).LoadInto(Store);
    EXPECT_EQ(RowCalls(65280), (TCalls{"line 5,3 1005,3"}));
}

TEST_F(RendererTest, EdgeIsAFullHeightLineAndNarrowPulsesShowAsOneEdge) {
    TRecordBuilder().Hold(0, 500).Hold(1, 501).LoadInto(Store);
    Channel(0, 0, 65280);
    Show(0, 100);
    EXPECT_EQ(RowCalls(65280),
              (TCalls{"line 505,3 505,20", "line 5,20 505,20", "line 5,19 505,19", "line 505,3 1005,3"}));
    // 2 samples per pixel: a one-sample pulse at 600 and a change exactly at the left border.
    TRecordBuilder().Hold(0, 600).Hold(1, 1).Hold(0, 1400).LoadInto(Store);
    Show(0, 100);
    EXPECT_EQ(RowCalls(65280), (TCalls{"line 305,3 305,20", "line 5,20 305,20", "line 5,19 305,19",
                                       "line 305,20 1005,20", "line 305,19 1005,19"}));
}

TEST_F(RendererTest, ChangeAtTheLeftBorderStartsTheSegmentThere) {
    TRecordBuilder().Hold(0, 100).Hold(1, 1901).LoadInto(Store);
    Group(0, 1, 2);
    Show(100, 400); // first sample shown is the edge
    const TCalls calls = RowCalls(View.Renderer().GroupColor);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0], "poly 7,20 5,11 7,3"); // the opening half at pixel 0
}

TEST_F(RendererTest, BusCrossingWidthFollowsSegmentWidth) {
    // One sample per pixel; changes at 100, 101, 103, 106, 110.
    TRecordBuilder().Hold(0, 100).Hold(1, 1).Hold(2, 2).Hold(3, 3).Hold(4, 4).Hold(5, 891).LoadInto(Store);
    Group(0, 0xF, 3);
    Show(0, 100);
    const TCalls polys = [&] {
        TCalls p;
        for (const auto& c : RowCalls(View.Renderer().GroupColor))
            if (c.rfind("poly", 0) == 0) p.push_back(c);
        return p;
    }();
    ASSERT_GE(polys.size(), 9u);
    EXPECT_EQ(polys[0], "poly 5,20 103,20 105,11 103,3 5,3"); // first segment, no opening
    EXPECT_EQ(polys[1], "poly 105,20 105,11 105,3");          // 1 pixel: t = 0
    EXPECT_EQ(polys[2], "poly 105,20 106,20 106,11 106,3 105,3");
    EXPECT_EQ(polys[3], "poly 107,20 106,11 107,3"); // 2 pixels: t = 1
    EXPECT_EQ(polys[4], "poly 107,20 107,20 108,11 107,3 107,3");
    EXPECT_EQ(polys[5], "poly 109,20 108,11 109,3"); // 3 pixels: t = 1
    EXPECT_EQ(polys[7], "poly 113,20 111,11 113,3"); // 4 pixels: t = 2
    EXPECT_EQ(polys[8], "poly 113,20 113,20 115,11 113,3 113,3");
}

TEST_F(RendererTest, ValueTextOnlyWhereItFits) {
    // Segments of 16 and 17 pixels; after the 2-pixel opening "1h" (12 wide) needs more than 14.
    TRecordBuilder().Hold(0, 100).Hold(1, 16).Hold(2, 17).Hold(0, 868).LoadInto(Store);
    Group(0, 0xF, 3);
    Show(0, 100);
    const TCalls texts = [&] {
        TCalls t;
        for (const auto& c : RowCalls(View.Renderer().GroupColor))
            if (c.rfind("text", 0) == 0) t.push_back(c);
        return t;
    }();
    EXPECT_EQ(texts, (TCalls{"text 7,6 0h", "text 125,6 2h", "text 142,6 0h"}));
    // Rows too short for the text height: nothing written.
    for (int k = 1; k < 14; ++k)
        Channel(k, k + 4, 100 + k);
    Render();
    EXPECT_TRUE(Canvas.Only("text 7,").empty());
}

TEST_F(RendererTest, RowHeightShrinksAndIsCappedAtTwiceTheFont) {
    TRecordBuilder().Hold(0, 1001).LoadInto(Store);
    Channel(0, 0, 1);
    Show(0, 100);
    Render();
    EXPECT_EQ(View.Renderer().RowHeight(), 22);
    for (int k = 0; k < 20; ++k)
        Channel(k, k, 100 + k);
    Canvas.Calls.clear();
    View.Renderer().Render(Canvas, 0, 0, 1010, 100);
    EXPECT_EQ(View.Renderer().RowHeight(), 90 / 21);
}

TEST_F(RendererTest, GridLinesBetweenRowsAndThroughTheTicks) {
    TRecordBuilder().Hold(0, 1001).LoadInto(Store);
    Channel(0, 0, 65280);
    Show(0, 100);
    View.Renderer().ShowGrid = true;
    View.Renderer().GridColor = 4473924;
    const TCalls all = Render();
    const auto row = std::find(all.begin(), all.end(), "pen 65280");
    ASSERT_NE(row, all.end());
    EXPECT_EQ(*(row - 2), "pen 4473924");
    EXPECT_EQ(*(row - 1), "line 5,22 1000,22");
    // Each major tick continues as a grid line up to the top.
    EXPECT_NE(std::find(all.begin(), all.end(), "line 5,170 5,0"), all.end());
}

TEST_F(RendererTest, ScaleLabelsCountFromTheTriggerAndArePulledInAtTheRight) {
    TRecordBuilder().Hold(0, 1001).LoadInto(Store);
    Channel(0, 0, 65280);
    Rec.SetTriggerPosition(300);
    Show(0, 100);
    View.Renderer().SampleUnits = true;
    Render();
    const TCalls texts = Canvas.Only("text");
    ASSERT_EQ(texts.size(), 11u); // -300 .. 700 in steps of 100
    EXPECT_EQ(texts.front(), "text 5,179 -300 ");
    EXPECT_EQ(texts[3], "text 299,179 0 ");
    EXPECT_EQ(texts.back(), "text 981,179 700 ");
    EXPECT_EQ(Canvas.Only("line 5,173 1005,173").size(), 1u);  // base line
    EXPECT_EQ(Canvas.Only("line 305,178 305,170").size(), 1u); // tick at the trigger

    View.Renderer().SampleUnits = false;
    Rec.SetSampleRate(1e6);
    Render();
    EXPECT_EQ(Canvas.Only("text 296,179").front(), "text 296,179 0 s");
    EXPECT_EQ(Canvas.Only("text").front(), "text 5,179 -300 us");
}

// The scale's labels of a rendering: left edge and text, left to right.
struct TLabel {
    int Left;
    std::string Text;
};

TEST_F(RendererTest, ScaleLabelsNeverRunTogetherAndEveryStepKeepsItsTick) {
    struct Case {
        const char* Name;
        int Width;
        int64_t Position;
        double Zoom; // 0: the largest
        bool Samples;
    };
    TRecordBuilder().Hold(0, 1000001).LoadInto(Store);
    Channel(0, 0, 65280);
    Rec.SetTriggerPosition(300000);
    Rec.SetSampleRate(1e8);
    for (const Case& c :
         {Case{"narrow, whole record", 500, 0, 100, false}, Case{"narrow, zoomed", 300, 500000, 3200, false},
          Case{"full detail far from the trigger", 500, 800000, 0, false},
          Case{"full detail in samples", 400, 800000, 0, true},
          Case{"full detail, very narrow", 105, 800000, 0, false}, Case{"wide", 1010, 0, 100, false}}) {
        SCOPED_TRACE(c.Name);
        Width = c.Width;
        View.AdjustSize(c.Width, 223 + TViewport::ScrollBarHeight);
        View.ResetView(0, 100);
        View.SetView(c.Position, c.Zoom > 0 ? c.Zoom : View.Viewport().MaxZoom());
        View.Renderer().SampleUnits = c.Samples;
        Render();
        std::vector<TLabel> labels;
        for (const std::string& t : Canvas.Only("text ")) {
            const std::size_t comma = t.find(',');
            const std::size_t blank = t.find(' ', comma);
            labels.push_back({std::stoi(t.substr(5, comma - 5)), t.substr(blank + 1)});
        }
        // A view a few labels wide still has the one at its left end.
        ASSERT_GE(labels.size(), c.Width > 200 ? 2u : 1u);
        for (std::size_t i = 1; i < labels.size(); ++i) {
            const int end = labels[i - 1].Left + int(labels[i - 1].Text.size()) * Canvas.CharWidth;
            // Two digits apart at least.
            EXPECT_GE(labels[i].Left - end, 2 * Canvas.CharWidth)
                << "\"" << labels[i - 1].Text << "\" and \"" << labels[i].Text << "\"";
        }
        // Inside the picture, with the margins kept.
        EXPECT_GE(labels.front().Left, 5);
        EXPECT_LE(labels.back().Left + int(labels.back().Text.size()) * Canvas.CharWidth, c.Width - 5);
        // One tick per grid step whether labelled or not: the steps are those of the span.
        const int w = c.Width - 10;
        const auto span = RoundHalfEven(w * double(View.Viewport().SamplesPerPixel()));
        const int64_t step = GridStep(span);
        int ticks = 0;
        for (int64_t s = ((View.Position() - 300000) / step) * step;; s += step) {
            const int x = View.Viewport().SampleToPixel(300000 + s);
            if (x > w) break;
            if (x >= 0) ++ticks;
        }
        const int base = 200 - View.Renderer().RowHeight() - 5;
        int drawn = 0;
        for (const std::string& l : Canvas.Only("line "))
            if (l.find("," + std::to_string(base + 5) + " ") != std::string::npos) ++drawn;
        EXPECT_EQ(drawn, ticks);
        EXPECT_LE(labels.size(), std::size_t(ticks));
    }
}

TEST_F(RendererTest, MinorTicksOnlyBelowHalfASamplePerPixel) {
    TRecordBuilder().Hold(0, 1001).LoadInto(Store);
    Channel(0, 0, 65280);
    auto minorTicks = [&] {
        int n = 0;
        for (const auto& c : Render())
            if (c.find(",170 ") != std::string::npos && c.size() > 5 && c.substr(c.size() - 4) == ",173") ++n;
        return n;
    };
    Show(0, 200);
    ASSERT_FLOAT_EQ(View.Viewport().SamplesPerPixel(), 0.5f);
    EXPECT_EQ(minorTicks(), 0);
    Show(0, 400);
    EXPECT_EQ(minorTicks(), 250); // one per sample boundary in view
}

// As the names column shows them: a group by its name, a channel by its own number, not the row's.
TEST_F(RendererTest, NamesAreNumberedAsTheColumnShowsThemInRowColours) {
    TRecordBuilder().Hold(0, 1001).LoadInto(Store);
    Group(0, 3, 3);
    Channel(1, 4, 255).Name = "CLK";
    Channel(2, 15, 255).Name = "D";
    Canvas.Calls.clear();
    View.Renderer().DrawNames(Canvas, 100, 50, 300, 200);
    EXPECT_EQ(Canvas.Calls, (TCalls{"font " + std::to_string(View.Renderer().GroupColor), "text 105,56 BUS",
                                    "font 255", "text 105,78 5. CLK", "font 255", "text 105,100 16. D"}));
}

TEST_F(RendererTest, SecondRenderWhileOneRunsIsIgnored) {
    struct TNested : TRecordingCanvas {
        TLogRenderer* R = nullptr;
        void FillRect(int x, int y, int w, int h, uint32_t c) override {
            TRecordingCanvas::FillRect(x, y, w, h, c);
            if (R) {
                auto* r = R;
                R = nullptr;
                r->Render(*this, 0, 0, 50, 50);
            }
        }
    } nested;
    TRecordBuilder().Hold(0, 1001).LoadInto(Store);
    nested.R = &View.Renderer();
    View.Renderer().Render(nested, 0, 0, 1010, 200);
    EXPECT_EQ(nested.Only("rect").size(), 1u);
}

TEST_F(RendererTest, RunLengthRecordDrawsLikeTheSamePlainRecord) {
    auto fill = [&](bool runLength) {
        TRecordBuilder b(runLength);
        for (int i = 0; i < 300; ++i)
            b.Hold(static_cast<uint32_t>((i * 7) % 5), 1 + (i * 13) % 17);
        b.LoadInto(Store);
    };
    Group(0, 0x7, 2);
    Channel(1, 0, 65280);
    Channel(2, 2, 255);
    View.MoveCursor(2, 100);
    for (const double zoom : {100.0, 300.0, 5000.0}) {
        fill(false);
        Show(777, zoom);
        const TCalls plain = Render();
        fill(true);
        Show(777, zoom);
        EXPECT_EQ(Render(), plain) << zoom;
    }
}

// 128 samples per pixel. The second block of 64 items fills pixel 1 but for its last item, one
// sample long, which begins pixel 2 and is the only change: the edge belongs to pixel 2.
TEST_F(RendererTest, RunLengthBlockEndingPastAPixelBorder) {
    TRecordBuilder b(true);
    for (int i = 0; i < 64 + 62; ++i)
        b.Hold(0, 2);
    b.Hold(0, 4).Hold(1, 1).Hold(1, 128001 - 257);
    b.LoadInto(Store);
    ASSERT_EQ(Store.PositionOfItem(127), 256);
    Channel(0, 0, 65280);
    Show(0, 100);
    ASSERT_FLOAT_EQ(View.Viewport().SamplesPerPixel(), 128.0f);
    const TCalls expected{"line 7,3 7,20", "line 5,20 7,20", "line 5,19 7,19", "line 7,3 1005,3"};
    for (const bool reference : {true, false}) {
        View.Renderer().UseReferenceWalk = reference;
        EXPECT_EQ(RowCalls(65280), expected) << (reference ? "reference" : "fast");
    }
}

// Fast path against the reference walk, call for call.
struct TRecordKind {
    const char* Name;
    int64_t Samples; // items, in a run-length record
    int Seed;
    int ChangeEvery; // mean distance between changes
    bool RunLength = false;
    uint32_t MaxRepeat = 0; // repeat counts 0 .. MaxRepeat
    int BurstEvery = 0;     // when set, the first eighth of every BurstEvery items has short runs
                            // and the only changes
    int ViewWidth = 1010;   // a narrow view crowds more items into each pixel
};

void PrintTo(const TRecordKind& k, std::ostream* os) {
    *os << k.Name;
}

class FastPathTest : public RendererTest, public ::testing::WithParamInterface<TRecordKind> {
protected:
    // Left edges worth a look besides the ends: the borders of the store's index blocks (the item
    // before a block, its first, the sample after it), the last item, and a few at random.
    std::vector<int64_t> Positions(std::mt19937& rng) const {
        const int64_t lp = Store.LastPosition();
        std::vector<int64_t> r{0, lp / 2 + 1, lp / 3, lp};
        if (!Store.RunLengthMode()) return r;
        for (int32_t item : {TDataHold::BlockItems, 5 * TDataHold::BlockItems, Store.ItemCount() - 1})
            if (item < Store.ItemCount()) {
                const int64_t at = Store.PositionOfItem(item);
                r.insert(r.end(), {at - 1, at, at + 1});
            }
        for (int i = 0; i < 2; ++i)
            r.push_back(static_cast<int64_t>(rng() % static_cast<uint64_t>(lp + 1)));
        return r;
    }
};

TEST_P(FastPathTest, SameCallsAsTheChangeWalk) {
    const TRecordKind kind = GetParam();
    std::mt19937 rng(static_cast<uint32_t>(kind.Seed));
    auto* items = Store.Items();
    uint32_t v = 0;
    for (int64_t i = 0; i < kind.Samples; ++i) {
        const bool burst = kind.BurstEvery > 0 && i % kind.BurstEvery < kind.BurstEvery / 8;
        if (kind.BurstEvery > 0
                ? burst
                : kind.ChangeEvery <= 1 || rng() % static_cast<uint32_t>(kind.ChangeEvery) == 0)
            v ^= rng() | (i & 1 ? 1u : 0u);
        items[i] = v;
        if (kind.RunLength) {
            const uint32_t repeat = burst ? rng() % 16 : rng() % (kind.MaxRepeat + 1);
            items[i] = (v & 0xFFFFu) | (repeat << 16);
        }
    }
    Store.Load(static_cast<int32_t>(kind.Samples), kind.RunLength);
    if (kind.ViewWidth != Width) {
        Width = kind.ViewWidth;
        View.AdjustSize(Width, 243);
    }
    Group(0, 0x0000000F, 3);
    // A run-length record keeps 16 channels: the upper half of this group reads as zero there.
    Group(1, kind.RunLength ? 0x00FFFF00 : 0x00FF0000, 0);
    for (int k = 2; k < 12; ++k)
        Channel(k, k + 2, 1000 + k);
    View.MoveCursor(2, Store.LastPosition() / 3);
    for (const double zoom : {100.0, 133.0, 400.0, 1600.0, 12345.0, 1e9}) {
        for (const int64_t pos : Positions(rng)) {
            Show(pos, zoom);
            for (const bool grid : {false, true}) {
                View.Renderer().ShowGrid = grid;
                View.Renderer().UseReferenceWalk = true;
                const TCalls reference = Render();
                View.Renderer().UseReferenceWalk = false;
                const TCalls fast = Render();
                ASSERT_EQ(fast, reference) << kind.Name << " zoom " << zoom << " position " << pos;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Records, FastPathTest,
    ::testing::Values(TRecordKind{"every sample", 5000, 1, 1}, TRecordKind{"dense", 20011, 2, 3},
                      TRecordKind{"sparse", 100003, 3, 2000}, TRecordKind{"bursts", 65536, 4, 40},
                      TRecordKind{"two samples", 2, 5, 1}, TRecordKind{"one sample", 1, 6, 1},
                      TRecordKind{"eleven", 11, 7, 2},
                      // Run-length: item counts, not samples.
                      TRecordKind{"run-length short runs", 5000, 8, 1, true, 3},
                      TRecordKind{"run-length long runs", 8000, 9, 2, true, 65535},
                      TRecordKind{"run-length quiet", 30011, 10, 300, true, 2000},
                      TRecordKind{"run-length bursts", 65536, 11, 1, true, 65535, 1024},
                      TRecordKind{"run-length idle blocks", 8192, 12, 64 * 40, true, 100},
                      // Hundreds of items per pixel: whole index blocks inside one pixel.
                      TRecordKind{"run-length crowded", 200003, 15, 3, true, 30, 0, 210},
                      TRecordKind{"run-length crowded and quiet", 500000, 16, 2000, true, 200},
                      TRecordKind{"run-length three samples", 2, 13, 1, true, 1},
                      TRecordKind{"run-length one item", 1, 14, 1, true, 5}),
    [](const auto& info) {
        std::string n = info.param.Name;
        std::replace(n.begin(), n.end(), ' ', '_');
        std::replace(n.begin(), n.end(), '-', '_');
        return n;
    });

// The run-length summary against the same samples stored one by one, which never touch the
// run-length index: a fault shared by the index's two users would still show here.
TEST_F(RendererTest, RunLengthFastPathDrawsLikeTheExpandedRecord) {
    std::mt19937 rng(21);
    std::vector<uint32_t> runs(3000);
    uint32_t v = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (rng() % 20 == 0) v = rng() & 0xFFFFu;
        runs[i] = v | ((i % 512 < 64 ? rng() % 4 : rng() % 600) << 16);
    }
    auto load = [&](bool runLength) {
        TRecordBuilder b(runLength);
        for (const uint32_t r : runs)
            b.Hold(r & 0xFFFFu, int64_t(r >> 16) + 1);
        b.LoadInto(Store);
    };
    Group(0, 0xFF00, 3);
    for (int k = 1; k < 9; ++k)
        Channel(k, k - 1, 1000 + k);
    for (const double zoom : {100.0, 250.0, 3000.0, 40000.0}) {
        for (const int64_t pos : {int64_t(0), int64_t(123457), int64_t(400000)}) {
            load(false);
            Show(pos, zoom);
            const TCalls plain = Render();
            load(true);
            Show(pos, zoom);
            ASSERT_EQ(Render(), plain) << "zoom " << zoom << " position " << pos;
        }
    }
}
} // namespace
