// Waveform rendering: a whole view of a record whose 32 channels toggle at every sample, against
// one sequential pass over the store, onto a canvas that draws nothing and onto a QImage.
#include "TCanvas.h"
#include "TChannelModel.h"
#include "TDataHold.h"
#include "TDecoderRowRenderer.h"
#include "TQPainterCanvas.h"
#include "TViewModel.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {
constexpr int Width = 1000;
constexpr int Height = 723; // panel height; the picture is 23 pixels lower

struct TFixture {
    TDataHold Store;
    TChannelModel Channels;
    TViewModel View{Store, Width, Height};
    TFixture() {
        for (int32_t i = 0; i < TDataHold::Capacity; ++i)
            Store.Items()[i] = (i & 1) ? 0xFFFFFFFFu : 0u;
        Store.Load(TDataHold::Capacity, false);
        for (int c = 0; c < TChannelModel::ChannelCount; ++c)
            Channels.SetEnabled(c, true);
        View.SetChannelModel(&Channels);
        View.ResetView(0, 0, 100);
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
    static TFixture f;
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

void BM_RenderDecoderRow(benchmark::State& state) {
    auto& f = Fixture();
    f.Show(static_cast<int>(state.range(0)), false);
    const TDecoderRow& row = HundredThousandItems();
    QImage image(Width, f.View.Viewport().DisplayHeight(), QImage::Format_RGB32);
    QPainter painter(&image);
    TQPainterCanvas canvas(painter);
    TDecoderRowRenderer renderer;
    for (auto _ : state)
        renderer.Draw(canvas, row, f.View.Viewport(), 5, 600, 617, Width - 10);
}
} // namespace

BENCHMARK(BM_RenderDecoderRow)->Arg(100)->Arg(1600)->Arg(25600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderFullImage)->Arg(25600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SequentialRead4MiB)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderFullNullCanvas)->Arg(100)->Arg(1600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderFullImage)->Arg(100)->Arg(1600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderFullNullCanvasReferenceWalk)
    ->Arg(100)
    ->Arg(1600)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // fonts for the QImage canvas
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
