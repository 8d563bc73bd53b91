// bench_readback: host time of a full read-back of the device memory through each emulated transport.
#include "device/TAnalyzer.h"
#include "device/TTransportFactory.h"
#include "device/emulator/TDemoDevice.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {
enum TWire { Epp, Ps2, Usb };

// items_per_second is words per second; its inverse is the host's time per word.
void BM_ReadBack(benchmark::State& state, TWire wire) {
    TTransportFactory transports;
    auto analyzer = std::make_unique<TAnalyzer>(transports);
    TAnalyzer& a = *analyzer;
    a.SetDemoDevice(true);
    TCounterSource counter;
    transports.Demo().Model.SetSource(&counter);
    transports.Demo().Model.Instant = true; // the host's time per word, not the capture's own
    a.Connection = wire == Usb ? TAnalyzer::ConnectionUsb : TAnalyzer::ConnectionLpt;
    transports.Lpt().EppMode = wire == Epp;
    transports.Lpt().DirectIO = false;
    transports.Usb().AutoDetect = true;
    a.Connect();
    a.PollTick();
    if (a.State != Ready) {
        state.SkipWithError("emulator not detected");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        a.StartCapture();
        while (a.State != RunningFlagged)
            a.PollTick();
        state.ResumeTiming();
        a.PollTick(); // the whole read-back
        benchmark::DoNotOptimize(a.SampleBuffer()[a.SampleCount - 1]);
    }
    state.SetItemsProcessed(state.iterations() * DeviceMemoryWords);
}
} // namespace

BENCHMARK_CAPTURE(BM_ReadBack, EPP, Epp)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadBack, PS2, Ps2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadBack, USB, Usb)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
