// Searches and measurements: edge, level and value searches over plain and run-length records, a text
// search over decoder items, and the figures the Measurements dock recomputes after a cursor drag.
#include "core/TDataHold.h"
#include "core/TDecItems.h"
#include "find/TChannelMeasure.h"
#include "find/TItemFinder.h"
#include "find/TMeasureSheet.h"
#include "find/TSampleFinder.h"
#include "find/uFindParse.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {
TDataHold& Store() {
    static TDataHold store;
    return store;
}

// Plain: channels 1..8 count every 64 samples, channel 9 a clock of 100 samples, channel 10 rises once
// at the end.
void FillPlain() {
    auto& d = Store();
    for (int32_t i = 0; i < TDataHold::Capacity; ++i)
        d.Items()[i] = (uint32_t(i / 64) & 0xFFu) | ((i / 50) & 1u) << 8 |
                       (i >= TDataHold::Capacity - 10 ? 1u << 9 : 0u);
    d.Load(TDataHold::Capacity, false);
}

// Run-length: 1,048,576 items of 65,536 samples (2^36 samples); channel 1 toggles at every item,
// channel 3 rises in the last block only.
void FillRunLength() {
    auto& d = Store();
    for (int32_t i = 0; i < TDataHold::Capacity; ++i)
        d.Items()[i] = 0xFFFF0000u | (uint32_t(i) & 1u) | (i >= TDataHold::Capacity - 10 ? 4u : 0u);
    d.Load(TDataHold::Capacity, true);
}

TFindCondition Condition(const TFindQuery& q, int channels) {
    TFindTarget t;
    t.Channels = channels;
    t.Groups = {{"CNT", 3, {0, 1, 2, 3, 4, 5, 6, 7}}};
    TFindCondition c;
    if (!ParseFindQuery(q, t, c).empty()) std::abort();
    return c;
}

void Search(benchmark::State& state, const TFindCondition& c, std::size_t limit) {
    auto& d = Store();
    std::size_t found = 0;
    for (auto _ : state) {
        TSampleFinder f(d, c, 100e6);
        found = f.FindAll(0, d.LastPosition(), limit).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["matches"] = double(found);
}

TFindQuery Edge(const char* channel, const char* edge) {
    TFindQuery q;
    q.Channel = channel;
    q.Edge = edge;
    return q;
}

// The next rising edge of a channel that changes only at the end of the record.
void BM_FindEdgePlainWholeRecord(benchmark::State& state) {
    FillPlain();
    Search(state, Condition(Edge("10", "rising"), 32), 1);
}

// Every rising edge of a busy clock (10,486 of them).
void BM_FindEveryEdgePlain(benchmark::State& state) {
    FillPlain();
    Search(state, Condition(Edge("9", "rising"), 32), SIZE_MAX);
}

void BM_FindLevelPlain(benchmark::State& state) {
    FillPlain();
    TFindQuery q;
    q.Channel = "10";
    q.Level = "high";
    Search(state, Condition(q, 32), 1);
}

// Every place the counter takes a value 3? (64 of them: a change of the last digit is no new match).
void BM_FindValuePlain(benchmark::State& state) {
    FillPlain();
    TFindQuery q;
    q.Group = "CNT";
    q.Value = "3?";
    Search(state, Condition(q, 32), SIZE_MAX);
}

// The rising edge at the end of 2^36 samples, past 16,383 quiet blocks of the index.
void BM_FindEdgeRunLength(benchmark::State& state) {
    FillRunLength();
    Search(state, Condition(Edge("3", "rising"), 16), SIZE_MAX);
}

void BM_FindLevelRunLength(benchmark::State& state) {
    FillRunLength();
    TFindQuery q;
    q.Channel = "3";
    q.Level = "high";
    Search(state, Condition(q, 16), 1);
}

void BM_FindValueRunLength(benchmark::State& state) {
    FillRunLength();
    TFindQuery q;
    q.Pattern = "3=1 2=0";
    Search(state, Condition(q, 16), SIZE_MAX);
}

void BM_FindTextInItems(benchmark::State& state) {
    TDecItems items;
    for (int i = 0; i < 100000; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "0x%02X '%c'", i & 0xFF, 'A' + i % 26);
        items.Add(int64_t(i) * 100, 0, i % 10 ? TDecItemKind::Data : TDecItemKind::Address,
                  int64_t(i) * 100 - 90, i % 10 ? std::string_view(text) : std::string_view("Write to 0xA0"));
    }
    TFindQuery q;
    q.Text = "write to 0xa0";
    const TFindCondition c = Condition(q, 32);
    std::size_t found = 0;
    for (auto _ : state) {
        TItemFinder f(items, c, 0);
        found = f.FindAll(INT64_MIN, INT64_MAX).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["matches"] = double(found);
}

// What the dock computes after a drag: a busy clock's figures between cursors over the whole record.
void BM_MeasureChannelPlain(benchmark::State& state) {
    FillPlain();
    auto& d = Store();
    for (auto _ : state) {
        TChannelMeasure m(d);
        benchmark::DoNotOptimize(m.Channel(8, 1000, d.LastPosition() - 1000));
    }
}
// The dock with several rows chosen: the eight counting channels, the clock and their group.
void BM_MeasureSheetPlain(benchmark::State& state) {
    FillPlain();
    auto& d = Store();
    std::vector<TDisplayItem> rows(10);
    for (int c = 0; c < 9; ++c) {
        rows[std::size_t(c)].Name = "D" + std::to_string(c);
        rows[std::size_t(c)].Channels[0] = uint8_t(c);
    }
    rows[9].Name = "CNT";
    rows[9].IsGroup = true;
    rows[9].Mask = 0xFF;
    for (auto _ : state) {
        TMeasureSheet sheet(d);
        sheet.Compute(rows, 1000, d.LastPosition() - 1000, 1e8, 0);
        benchmark::DoNotOptimize(sheet.Csv());
    }
    state.counters["rows"] = double(rows.size());
}
} // namespace

BENCHMARK(BM_FindEdgePlainWholeRecord)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindEveryEdgePlain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindLevelPlain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindValuePlain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindEdgeRunLength)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindLevelRunLength)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindValueRunLength)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindTextInItems)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MeasureChannelPlain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MeasureSheetPlain)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
