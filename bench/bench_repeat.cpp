// bench_repeat: one record of a repeated capture on the instant emulator - capture with read-back,
// take-over, an I2C decode, the stop conditions with the history, the drawing - as a whole and each part
// alone, and the gap between two records on the real-time emulator at 100 MHz; the ratios follow the table.
#include "TRepeatHarness.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

TRepeatHarness& Instant(bool usb = false) {
    static TRepeatHarness epp(true, false), overUsb(true, true);
    return usb ? overUsb : epp;
}

// Argument: 0 over the parallel port (EPP), 1 over the USB bridge.
void BM_RepeatRecord(benchmark::State& state) {
    auto& h = Instant(state.range(0) != 0);
    int64_t n = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(h.Record(++n, false));
    state.SetItemsProcessed(state.iterations()); // records per second
}

void BM_PartCapture(benchmark::State& state) {
    auto& h = Instant(state.range(0) != 0);
    for (auto _ : state)
        h.Capture(false);
}

void BM_PartTakeOver(benchmark::State& state) {
    auto& h = Instant();
    h.Capture(false);
    for (auto _ : state)
        h.TakeOver();
}

void BM_PartDecodeI2C(benchmark::State& state) {
    auto& h = Instant();
    h.Capture(false);
    h.TakeOver();
    for (auto _ : state)
        benchmark::DoNotOptimize(h.Decode());
}

void BM_PartCheckAndHistory(benchmark::State& state) {
    auto& h = Instant();
    h.Capture(false);
    h.TakeOver();
    h.Decode();
    int64_t n = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(h.CheckAndKeep(++n));
}

void BM_PartDraw(benchmark::State& state) {
    auto& h = Instant();
    h.Capture(false);
    h.TakeOver();
    h.Decode();
    for (auto _ : state)
        h.Draw();
}

// Real time at 100 MHz: a record every poll interval plus its read-back.
void BM_RealTimeGap(benchmark::State& state) {
    static TRepeatHarness h(false, false);
    int64_t n = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(h.Record(++n, true));
}

// The read-back alone on the real-time emulator: the capture completes while the poll waits.
void BM_RealTimeReadBack(benchmark::State& state) {
    static TRepeatHarness h(false, false);
    TAnalyzer& a = h.Analyzer();
    for (auto _ : state) {
        state.PauseTiming();
        a.StartCapture();
        // A memory at 100 MHz fills in 10.5 ms of emulated time.
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        state.ResumeTiming();
        a.PollTick();
        if (a.State != TAnalyzerState::Ready) state.SkipWithError("the capture had not ended");
    }
}

// Keeps each benchmark's time per iteration, for the ratios.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                Seconds[r.benchmark_name()] = r.real_accumulated_time / static_cast<double>(r.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> Seconds;
};

} // namespace

BENCHMARK(BM_RepeatRecord)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PartCapture)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PartTakeOver)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PartDecodeI2C)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PartCheckAndHistory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PartDraw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RealTimeGap)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);
BENCHMARK(BM_RealTimeReadBack)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // fonts for the picture
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& s = reporter.Seconds;
    const auto at = [&](const char* name) {
        const auto i = s.find(std::string(name) + "/real_time");
        if (i != s.end()) return i->second;
        const auto j = s.find(std::string(name) + "/iterations:8/real_time");
        return j != s.end() ? j->second : 0.0;
    };
    const double others =
        at("BM_PartTakeOver") + at("BM_PartDecodeI2C") + at("BM_PartCheckAndHistory") + at("BM_PartDraw");
    for (const char* wire : {"0", "1"}) {
        const double whole = at((std::string("BM_RepeatRecord/") + wire).c_str());
        const double parts = at((std::string("BM_PartCapture/") + wire).c_str()) + others;
        if (whole > 0 && parts > 0)
            std::printf("%s: records per second (instant emulator): %.1f (goal >= 10); whole record / sum of "
                        "its parts alone: %.3f (goal <= 1.2)\n",
                        *wire == '0' ? "EPP" : "USB", 1.0 / whole, whole / parts);
    }
    const double gap = at("BM_RealTimeGap"), readBack = at("BM_RealTimeReadBack");
    if (gap > 0 && readBack > 0)
        std::printf("real-time gap / (poll interval + read-back): %.3f (gap %.1f ms, read-back %.1f ms)\n",
                    gap / (TAnalyzer::PollInterval / 1000.0 + readBack), gap * 1000, readBack * 1000);
    benchmark::Shutdown();
    return 0;
}
