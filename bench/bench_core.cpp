// Sample store: change search over a full record and far jumps of the read cursor.
#include "core/TDataHold.h"

#include <benchmark/benchmark.h>

namespace {

TDataHold& Store() {
    static TDataHold store;
    return store;
}

void FillPlain(bool toggling) {
    auto& d = Store();
    for (int32_t i = 0; i < TDataHold::Capacity; ++i)
        d.Items()[i] = toggling ? (i & 1u) : 0u;
    d.Load(TDataHold::Capacity, false);
}

// A change at every sample: one SeekChange call per sample until the end.
void BM_SeekChangePlainEveryChange(benchmark::State& state) {
    FillPlain(true);
    auto& d = Store();
    for (auto _ : state) {
        d.ValueAt(0);
        int64_t found = 0;
        while (d.SeekChange(1, true, d.LastPosition()))
            ++found;
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * TDataHold::Capacity);
}

// No change at all: one SeekChange call walks the whole record.
void BM_SeekChangePlainNoChange(benchmark::State& state) {
    FillPlain(false);
    auto& d = Store();
    for (auto _ : state) {
        d.ValueAt(0);
        benchmark::DoNotOptimize(d.SeekChange(0xFFFFFFFFu, true, d.LastPosition()));
    }
    state.SetItemsProcessed(state.iterations() * TDataHold::Capacity);
}

// Run-length: 1,048,576 items alternating in channel 1, each a run of 1000 samples.
void BM_SeekChangeRunLength(benchmark::State& state) {
    auto& d = Store();
    for (int32_t i = 0; i < TDataHold::Capacity; ++i)
        d.Items()[i] = (i & 1u) | (999u << 16);
    d.Load(TDataHold::Capacity, true);
    for (auto _ : state) {
        d.ValueAt(0);
        int64_t found = 0;
        while (d.SeekChange(1, true, d.LastPosition()))
            ++found;
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * TDataHold::Capacity);
}

// ValueAt jumping between the two ends and the middle of the record.
void BM_ValueAtJumps(benchmark::State& state) {
    const bool runLength = state.range(0) != 0;
    auto& d = Store();
    for (int32_t i = 0; i < TDataHold::Capacity; ++i)
        d.Items()[i] = runLength ? (i & 1u) : i;
    d.Load(TDataHold::Capacity, runLength);
    const int64_t last = d.LastPosition();
    const int64_t targets[] = {last, 0, last / 2, last / 4, 3 * last / 4};
    for (auto _ : state)
        for (const int64_t t : targets)
            benchmark::DoNotOptimize(d.ValueAt(t));
    state.SetItemsProcessed(state.iterations() * 5);
}

} // namespace

BENCHMARK(BM_SeekChangePlainEveryChange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeekChangePlainNoChange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeekChangeRunLength)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValueAtJumps)->Arg(0)->Arg(1)->ArgName("runLength")->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
