// Protocol decoders: samples and edges per second over a full record with traffic and a counter beside it.
#include "core/TDataHold.h"
#include "core/TDecoderRows.h"
#include "decoders/TDec232.h"
#include "decoders/TDecFreq.h"
#include "decoders/TDecI2C.h"
#include "decoders/TDecPWM.h"
#include "decoders/TDecParallel.h"
#include "decoders/TDecSPI.h"

#include <benchmark/benchmark.h>
#include <functional>
#include <vector>

namespace {
constexpr int32_t N = TDataHold::Capacity;

TDataHold& Store() {
    static TDataHold store;
    return store;
}

// Appends levels of the decoded lines (bits 0..7) until the record is full.
class TTraffic {
public:
    explicit TTraffic(uint32_t idle) : FValue(idle) {}
    bool Full() const { return FLevels.size() >= std::size_t(N); }
    void Hold(int64_t n) {
        for (int64_t i = 0; i < n && !Full(); ++i)
            FLevels.push_back(FValue);
    }
    void Set(int bit, bool level, int64_t n) {
        FValue = level ? FValue | (1u << bit) : FValue & ~(1u << bit);
        Hold(n);
    }
    // Loads the levels with a counter on channels 9..32, which the decoders must not look at.
    void Load() {
        Hold(N);
        for (int32_t i = 0; i < N; ++i)
            Store().Items()[i] = FLevels[std::size_t(i)] | (uint32_t(i) << 8);
        Store().Load(N, false);
    }

private:
    uint32_t FValue;
    std::vector<uint32_t> FLevels;
};

// Changes of the given lines over the record.
int64_t Edges(uint32_t mask) {
    int64_t n = 0;
    for (int32_t i = 1; i < N; ++i)
        n += ((Store().Items()[i] ^ Store().Items()[i - 1]) & mask) != 0;
    return n;
}

void Run(benchmark::State& state, uint32_t mask, const std::function<std::size_t()>& decode) {
    const int64_t edges = Edges(mask);
    std::size_t lines = 0;
    for (auto _ : state) {
        lines = decode();
        benchmark::DoNotOptimize(lines);
    }
    state.SetItemsProcessed(state.iterations() * N);
    state.counters["edges/s"] =
        benchmark::Counter(double(edges), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["edges"] = double(edges);
    state.counters["lines"] = double(lines);
}

// Write frames of an address and three bytes, 20 samples per bit, until the record is full.
void I2CTraffic() {
    TTraffic t(3);
    const int64_t q = 10;
    auto bit = [&](bool l) { t.Set(0, l, q), t.Set(1, true, 2 * q), t.Set(1, false, q); };
    while (!t.Full()) {
        t.Set(0, true, 0), t.Set(1, true, 20), t.Set(0, false, q), t.Set(1, false, q);
        for (unsigned byte : {0xA0u, 0x41u, 0x42u, 0x43u}) {
            for (int i = 7; i >= 0; --i)
                bit((byte >> i) & 1);
            bit(false);
        }
        t.Set(0, false, q), t.Set(1, true, q), t.Set(0, true, q);
    }
    t.Load();
}

void BM_I2C(benchmark::State& state) {
    I2CTraffic();
    Run(state, 3, [] { return TDecI2C::Decode(Store(), {}, {.SDA = 0, .SCL = 1}).size(); });
}
BENCHMARK(BM_I2C)->Unit(benchmark::kMillisecond);

// The same traffic made into a decoder row with every level (conditions, addresses, acknowledges) in its
// lanes, sorted for drawing: what a decoding costs the Wave view, against BM_I2C.
void BM_I2CRow(benchmark::State& state) {
    I2CTraffic();
    Run(state, 3, [] {
        TDecoderRows rows;
        TDecoderRow row;
        row.Key = "I2C";
        row.Items = TDecI2C::DecodeItems(Store(), {}, {.SDA = 0, .SCL = 1});
        rows.Put(std::move(row));
        return rows[0].Order.size();
    });
}
BENCHMARK(BM_I2CRow)->Unit(benchmark::kMillisecond);

void BM_SPI(benchmark::State& state) {
    TTraffic t(8);
    const int64_t h = 5;
    while (!t.Full()) {
        t.Set(3, false, h);
        for (unsigned byte : {0x41u, 0x5Au, 0xC3u, 0x0Fu}) {
            for (int i = 7; i >= 0; --i) {
                t.Set(0, (byte >> i) & 1, 0), t.Set(1, !((byte >> i) & 1), h), t.Set(2, true, h),
                    t.Set(2, false, h);
            }
        }
        t.Set(3, true, 4 * h);
    }
    t.Load();
    Run(state, 12,
        [] { return TDecSPI::Decode(Store(), {}, {.MOSI = 0, .MISO = 1, .SCK = 2, .SS = 3}).size(); });
}
BENCHMARK(BM_SPI)->Unit(benchmark::kMillisecond);

void BM_RS232(benchmark::State& state) {
    TTraffic t(1);
    const int64_t bit = 87; // 115200 baud at 10 MHz, near enough
    unsigned c = 0;
    while (!t.Full()) {
        const unsigned v = 'A' + (c++ % 26);
        t.Set(0, false, bit);
        for (int i = 0; i < 8; ++i)
            t.Set(0, (v >> i) & 1, bit);
        t.Set(0, true, bit * (c % 8 == 0 ? 30 : 2));
    }
    t.Load();
    TDecContext context;
    context.SampleRate = 10e6;
    Run(state, 1, [&] {
        return TDec232::Decode(Store(), context, {.Channel = 0, .Baudrate = "115200", .BurstDiv = true})
            .size();
    });
}
BENCHMARK(BM_RS232)->Unit(benchmark::kMillisecond);

void BM_PWM(benchmark::State& state) {
    TTraffic t(0);
    unsigned k = 0;
    while (!t.Full()) {
        const int64_t high = (k % 10 == 9) ? 50 : ((k * 7) & 4) ? 75 : 25;
        ++k;
        t.Set(0, true, high), t.Set(0, false, 100 - high);
    }
    t.Load();
    Run(state, 1, [] { return TDecPWM::Decode(Store(), {}, {.Channel = 0}).size(); });
}
BENCHMARK(BM_PWM)->Unit(benchmark::kMillisecond);

void BM_Freq(benchmark::State& state) {
    TTraffic t(0);
    while (!t.Full())
        t.Set(0, true, 10), t.Set(0, false, 10);
    t.Load();
    Run(state, 1, [] { return TDecFreq::Decode(Store(), {}, {.Channel = 0}).size(); });
}
BENCHMARK(BM_Freq)->Unit(benchmark::kMillisecond);

// A byte bus on channels 1..8 latched by a strobe on channel 9 every 16 samples, in a plain record.
void BM_ParallelClocked(benchmark::State& state) {
    for (int32_t i = 0; i < N; ++i)
        Store().Items()[i] = (uint32_t(i / 16) & 0xFF) | (i % 16 >= 8 ? 1u << 8 : 0u) | uint32_t(i) << 12;
    Store().Load(N, false);
    TDecParallelOptions o;
    o.Clock = "9";
    Run(state, 1u << 8, [&] { return TDecParallel::DecodeItems(Store(), {}, o).Size(); });
}
BENCHMARK(BM_ParallelClocked)->Unit(benchmark::kMillisecond);

// The same record decoded on a quiet line: what the search alone costs beside the counter.
void BM_I2CQuietLines(benchmark::State& state) {
    TTraffic t(3);
    t.Load();
    Run(state, 3, [] { return TDecI2C::Decode(Store(), {}, {.SDA = 0, .SCL = 1}).size(); });
}
BENCHMARK(BM_I2CQuietLines)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
