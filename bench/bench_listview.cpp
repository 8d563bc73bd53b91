// Text view: refreshing and paging the state view of a record with a change at every sample.
#include "core/TDataHold.h"
#include "core/TDisplayList.h"
#include "core/TRecord.h"
#include "listview/TListModel.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int VisibleLines = 40;

TRecord& Record() {
    static TRecord record;
    return record;
}
TDataHold& Store() {
    return Record().Store();
}

// Channel 0 alone and a decimal group of channels 0..7, as a user would show a counter.
const TDisplayList& Rows() {
    static const TDisplayList list = [] {
        TDisplayList l;
        auto& clk = l.Rows[l.Count++];
        clk.Name = "CLK";
        clk.Mask = 1;
        clk.Width = 1;
        auto& bus = l.Rows[l.Count++];
        bus.Name = "BUS";
        bus.IsGroup = true;
        bus.Radix = 2;
        bus.Width = 8;
        for (int k = 0; k < 8; ++k) {
            bus.Channels[static_cast<std::size_t>(k)] = static_cast<uint8_t>(k);
            bus.Mask |= 1u << k;
        }
        return l;
    }();
    return list;
}

// 1,048,576 samples counting up: bit 0 changes at every sample.
void LoadEveryChange() {
    auto& d = Store();
    for (int32_t i = 0; i < TDataHold::Capacity; ++i)
        d.Items()[i] = static_cast<uint32_t>(i);
    d.Load(TDataHold::Capacity, false);
}

// 1,048,576 items of 65,536 samples each (2^36 samples), the value changing at every item.
void LoadRunLength() {
    auto& d = Store();
    for (int32_t i = 0; i < TDataHold::Capacity; ++i)
        d.Items()[i] = 0xFFFF0000u | (static_cast<uint32_t>(i) & 0xFFFFu);
    d.Load(TDataHold::Capacity, true);
}

TListModel& StateModel() {
    static TListModel model(Record());
    model.SetDisplayList(&Rows());
    if (!model.StateView()) model.ToggleStateView();
    model.RefreshList(VisibleLines * TListModel::LineHeight, 2 * TListModel::HeaderLineHeight);
    return model;
}

void BM_RefreshListStateView(benchmark::State& state) {
    LoadEveryChange();
    TListModel& model = StateModel();
    for (auto _ : state) {
        // A new record each time, so every refresh counts the lines afresh.
        Store().Load(TDataHold::Capacity, false);
        model.RefreshList();
        benchmark::DoNotOptimize(model.Scroll().Max());
    }
}
BENCHMARK(BM_RefreshListStateView)->Unit(benchmark::kMillisecond);

void FillLinesAt(benchmark::State& state, double where) {
    TListModel& model = StateModel();
    const int64_t last = model.Scroll().Max() - VisibleLines;
    model.ScrollBarMoved(static_cast<int64_t>(static_cast<double>(last) * where));
    for (auto _ : state) {
        model.FillLines();
        benchmark::DoNotOptimize(model.Lines().data());
    }
    if (model.Lines().size() != static_cast<std::size_t>(VisibleLines)) state.SkipWithError("page not full");
}

void BM_FillLinesStateStart(benchmark::State& state) {
    LoadEveryChange();
    FillLinesAt(state, 0.0);
}
BENCHMARK(BM_FillLinesStateStart)->Unit(benchmark::kMicrosecond);

void BM_FillLinesStateMiddle(benchmark::State& state) {
    LoadEveryChange();
    FillLinesAt(state, 0.5);
}
BENCHMARK(BM_FillLinesStateMiddle)->Unit(benchmark::kMicrosecond);

void BM_FillLinesStateEnd(benchmark::State& state) {
    LoadEveryChange();
    FillLinesAt(state, 1.0);
}
BENCHMARK(BM_FillLinesStateEnd)->Unit(benchmark::kMicrosecond);

void BM_FillLinesStateEndRunLength(benchmark::State& state) {
    LoadRunLength();
    FillLinesAt(state, 1.0);
}
BENCHMARK(BM_FillLinesStateEndRunLength)->Unit(benchmark::kMicrosecond);

// The cursor mark the view model asks for on every cursor move, at the record's end.
void BM_MarkCursorLineStateEnd(benchmark::State& state) {
    LoadEveryChange();
    TListModel& model = StateModel();
    const int64_t last = Store().LastPosition();
    for (auto _ : state)
        benchmark::DoNotOptimize(model.MarkCursorLine(0, last));
}
BENCHMARK(BM_MarkCursorLineStateEnd)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
