// Waveform rendering: a whole view of a record whose 32 channels toggle at every sample, against
// one sequential pass over the store, onto a canvas that draws nothing and onto a QImage; and a
// run-length record of nearly 2^36 samples with bursts of traffic on its 16 channels.
#include "core/TChannelModel.h"
#include "core/TDataHold.h"
#include "core/TRecord.h"
#include "display/TCanvas.h"
#include "display/TDecoderRowRenderer.h"
#include "display/TViewModel.h"
#include "display/windows/TQPainterCanvas.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <random>

namespace {
constexpr int Width = 1000;
constexpr int Height = 723; // panel height; the picture is 23 pixels lower

// The plain record: 1,048,576 samples, all 32 channels toggling at every one.
void FillToggling(TDataHold& store) {
    for (int32_t i = 0; i < TDataHold::Capacity; ++i)
        store.Items()[i] = (i & 1) ? 0xFFFFFFFFu : 0u;
    store.Load(TDataHold::Capacity, false);
}

// The run-length record: 1,048,576 items; every 1,024th item begins a burst of 128 items (a clock
// on channel 1, data on channels 2..8, slower lines on 9..16) with repeat counts of 16,384 ..
// 65,535; between bursts the lines idle in runs of 65,536 samples, as a long quiet stretch is stored.
void FillRunLengthTraffic(TDataHold& store) {
    std::mt19937 rng(16);
    uint32_t v = 0;
    for (int32_t i = 0; i < TDataHold::Capacity; ++i) {
        uint32_t repeat = 0xFFFF;
        if (i % 1024 < 128) {
            v = (v ^ 1u) & 0xFFFFu;
            v = (v & ~0xFEu) | (rng() & 0xFEu);
            if (rng() % 4 == 0) v ^= 0x100u << (rng() % 8);
            repeat = 16384 + rng() % 49152;
        }
        store.Items()[i] = (repeat << 16) | v;
    }
    store.Load(TDataHold::Capacity, true);
}

struct TFixture {
    TRecord Rec;
    TDataHold& Store = Rec.Store();
    TChannelModel Channels;
    TViewModel View{Rec, Width, Height};
    // channels: how many are shown, from channel 1 on.
    TFixture(void (*fill)(TDataHold&), int channels) {
        fill(Store);
        for (int c = 0; c < TChannelModel::ChannelCount; ++c)
            Channels.SetEnabled(c, c < channels);
        View.SetChannelModel(&Channels);
        View.ResetView(0, 100);
    }
    // Zoom 100 shows the whole record; other zooms centre the view on the record's middle.
    void Show(int zoom, bool reference) {
        View.Renderer().UseReferenceWalk = reference;
        View.SetView(0, 100);
        if (zoom != 100) {
            View.SetZoom(zoom);
            View.CenterOn(Store.LastPosition() / 2);
        }
    }
};

TFixture& Fixture() {
    static TFixture f(FillToggling, TChannelModel::ChannelCount);
    return f;
}

TFixture& RunLengthFixture() {
    static TFixture f(FillRunLengthTraffic, 16);
    return f;
}

void BM_SequentialRead4MiB(benchmark::State& state) {
    auto& f = Fixture();
    const uint32_t* items = f.Store.Items();
    for (auto _ : state) {
        uint64_t sum = 0;
        for (int32_t i = 0; i < TDataHold::Capacity; ++i)
            sum += items[i];
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * TDataHold::Capacity * 4);
}

void RenderNull(benchmark::State& state, bool reference) {
    auto& f = Fixture();
    f.Show(static_cast<int>(state.range(0)), reference);
    TNullCanvas canvas;
    for (auto _ : state)
        f.View.Renderer().Render(canvas, 0, 0, Width, f.View.Viewport().DisplayHeight());
}

void BM_RenderFullNullCanvas(benchmark::State& state) {
    RenderNull(state, false);
}
void BM_RenderFullNullCanvasReferenceWalk(benchmark::State& state) {
    RenderNull(state, true);
}

void BM_RenderFullImage(benchmark::State& state) {
    auto& f = Fixture();
    f.Show(static_cast<int>(state.range(0)), false);
    QImage image(Width, f.View.Viewport().DisplayHeight(), QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        TQPainterCanvas canvas(painter);
        f.View.Renderer().Render(canvas, 0, 0, Width, f.View.Viewport().DisplayHeight());
    }
}

// Arguments: zoom, and 1 to paint into a QImage instead of the canvas that draws nothing.
void BM_RenderFullRunLength(benchmark::State& state) {
    auto& f = RunLengthFixture();
    f.Show(static_cast<int>(state.range(0)), false);
    const int h = f.View.Viewport().DisplayHeight();
    QImage image(Width, h, QImage::Format_RGB32);
    for (auto _ : state) {
        if (state.range(1) != 0) {
            QPainter painter(&image);
            TQPainterCanvas canvas(painter);
            f.View.Renderer().Render(canvas, 0, 0, Width, h);
        } else {
            TNullCanvas canvas;
            f.View.Renderer().Render(canvas, 0, 0, Width, h);
        }
    }
    state.counters["samples"] = static_cast<double>(f.Store.LastPosition() + 1);
}

void BM_RenderFullRunLengthReferenceWalk(benchmark::State& state) {
    auto& f = RunLengthFixture();
    f.Show(static_cast<int>(state.range(0)), true);
    TNullCanvas canvas;
    for (auto _ : state)
        f.View.Renderer().Render(canvas, 0, 0, Width, f.View.Viewport().DisplayHeight());
}

// 100,000 bus items over the record: bytes of eight samples two apart, an address every sixteenth, an
// error every thousandth; the row alone against BM_RenderFullImage of the same view.
const TDecoderRow& HundredThousandItems() {
    static const TDecoderRow row = [] {
        TDecoderRow r;
        r.Key = "bench";
        r.Name = "I2C 10/9";
        for (int64_t i = 0; i < 100000; ++i) {
            const int64_t first = i * 10, last = first + 8;
            if (i % 1000 == 999)
                r.Items.Add(last, 0, TDecItemKind::Error, last, "Error, no acknowledge", "NAK", "N");
            else if (i % 16 == 0)
                r.Items.Add(last, 0, TDecItemKind::Address, first, "Write to 0xA0", "W A0", "W");
            else
                r.Items.Add(last, 0, TDecItemKind::Data, first, "0x41 A", "41");
        }
        TDecoderRows rows;
        rows.Put(std::move(r));
        return rows[0];
    }();
    return row;
}

// The same items in two lanes, as a decoder row with every level draws them: the bytes above, every
// other one's acknowledge below.
const TDecoderRow& HundredThousandItemsInLanes() {
    static const TDecoderRow row = [] {
        TDecoderRow r;
        r.Key = "bench";
        r.Name = "I2C 10/9";
        for (int64_t i = 0; i < 100000; i += 2) {
            const int64_t first = i * 10, last = first + 8;
            r.Items.Add(last, 0, TDecItemKind::Data, first, "0x41 A", "41");
            r.Items.AddRowItem(last + 10, 0, TDecItemKind::Acknowledge, last + 2, r.Items.LineCount() - 1, 1,
                               "ACK", "A", "A");
        }
        r.Items.SetLanes({"Bytes", "Bits"});
        TDecoderRows rows;
        rows.Put(std::move(r));
        return rows[0];
    }();
    return row;
}

void BM_RenderDecoderRow(benchmark::State& state) {
    auto& f = Fixture();
    f.Show(static_cast<int>(state.range(0)), false);
    const TDecoderRow& row = state.range(1) ? HundredThousandItemsInLanes() : HundredThousandItems();
    QImage image(Width, f.View.Viewport().DisplayHeight(), QImage::Format_RGB32);
    QPainter painter(&image);
    TQPainterCanvas canvas(painter);
    TDecoderRowRenderer renderer;
    for (auto _ : state)
        renderer.Draw(canvas, row, f.View.Viewport(), 5, 600, 617, Width - 10);
}
} // namespace

BENCHMARK(BM_RenderDecoderRow)
    ->Args({100, 0})
    ->Args({1600, 0})
    ->Args({25600, 0})
    ->Args({100, 1})
    ->Args({1600, 1})
    ->Args({25600, 1})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderFullImage)->Arg(25600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SequentialRead4MiB)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderFullNullCanvas)->Arg(100)->Arg(1600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderFullImage)->Arg(100)->Arg(1600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderFullNullCanvasReferenceWalk)
    ->Arg(100)
    ->Arg(1600)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3);
BENCHMARK(BM_RenderFullRunLength)
    ->Args({100, 0})
    ->Args({100, 1})
    ->Args({1600, 0})
    ->Args({1600, 1})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderFullRunLengthReferenceWalk)->Arg(100)->Arg(1600)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // fonts for the QImage canvas
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
