// Opening a session (1,048,576 words, three decodings) against opening its .alg and decoding by hand; run
// with --benchmark_repetitions=10 on a busy machine.
#include "core/TChannelModel.h"
#include "core/TRecord.h"
#include "decoders/TDecSetup.h"
#include "device/emulator/TSignalSource.h"
#include "files/uDataFile.h"
#include "session/uSessionFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

namespace {
// Times two ways of reaching the same decoded record: reading a session file and running the
// decoders it carries, or loading a data file and running the same decoder setups built in code.
// Both benchmarks go through Timed, which has WriteFiles produce the input files first and leaves
// the mean time per iteration in Seconds. After the benchmarks have run, main divides the two
// entries and deletes the folder.
const std::string Folder = std::filesystem::temp_directory_path() / "qubrix-bench-session";
// AlgPath and SessionPath are built from Folder during static initialisation, which follows the
// order of definition within a source file, so Folder has to stay above them.
const std::string AlgPath = Folder + "/demo.alg";
const std::string SessionPath = Folder + "/demo.qbs";

// The demo device's traffic over a full record at 100 MHz, with I2C, SPI and RS-232 decodings on it.
std::vector<TDecSetup> Setups() {
    using S = TDemoSource;
    std::vector<TDecSetup> setups(3);
    setups[0].Kind = TDecKind::I2C;
    setups[0].Values = Decoder(TDecKind::I2C).Defaults();
    setups[0].Values.Channels = {S::SDA, S::SCL};
    setups[1].Kind = TDecKind::SPI;
    setups[1].Values = Decoder(TDecKind::SPI).Defaults();
    setups[1].Values.Channels = {S::MOSI, S::MISO, S::SCLK, S::CS};
    setups[2].Kind = TDecKind::RS232;
    setups[2].Values = Decoder(TDecKind::RS232).Defaults();
    setups[2].Values.Channels = {S::TXD};
    // Replaces the default text in slot 0, so the decoder runs at the rate the demo source sends
    // with.
    setups[2].Values.Texts[0] = S::Baudrate;
    return setups;
}

void WriteFiles() {
    // Every Timed call comes through here, and Google Benchmark may call a benchmark function
    // several times; the flag keeps the files to one writing per process.
    static bool done = false;
    if (done) return;
    done = true;
    std::filesystem::create_directories(Folder);
    TRecord record;
    const TDemoSource demo;
    for (int32_t i = 0; i < TDataHold::Capacity; ++i)
        record.Store().Items()[i] = demo.Word(i);
    record.Store().Load(TDataHold::Capacity, false);
    record.SetTriggerPosition(4096);
    TFileRequest request{.Record = record};
    if (!SaveDataFile(AlgPath, request).Ok()) std::abort();
    TSession session;
    // The session stores the same setups the by-hand benchmark uses, so both sides decode equal
    // work.
    session.Decoders = Setups();
    const TChannelModel channels;
    if (!SaveSession(SessionPath, record, &channels, session).Ok()) std::abort();
}

// Per iteration, by benchmark: the least of the repetitions, the one a loaded machine disturbs least.
std::map<std::string, double> Seconds;

// Runs each setup over the record and returns the total number of items. A decoder error aborts
// the program, since a decoding that stopped early would pass for a fast one.
std::size_t Decode(TRecord& record, const std::vector<TDecSetup>& setups) {
    std::size_t items = 0;
    for (const TDecSetup& s : setups) {
        const TDecSetupRun run =
            RunDecSetup(record.Store(), s, record.SampleRate(), record.TriggerPosition());
        if (!run.Error.empty()) std::abort();
        items += run.Items.Size();
    }
    return items;
}

// Calls open once per iteration on a single record that is reused throughout, so each open has to
// replace what the previous one left. Writing the files happens before the clock starts.
template <class F> void Timed(benchmark::State& state, const char* name, F open) {
    WriteFiles();
    TRecord record;
    std::size_t items = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        items = open(record);
        benchmark::DoNotOptimize(items);
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    const double each = took.count() / double(state.iterations());
    const auto it = Seconds.find(name);
    // The first call stores its mean, later ones only lower it: means of 12, 10 and 11 ms leave 10
    // ms.
    Seconds[name] = it == Seconds.end() ? each : std::min(it->second, each);
    state.counters["items"] = double(items);
}

void BM_OpenAlgAndDecodeByHand(benchmark::State& state) {
    const auto setups = Setups();
    Timed(state, "alg", [&](TRecord& record) {
        TFileRequest request{.Record = record};
        if (!LoadDataFile(AlgPath, request).Ok()) std::abort();
        return Decode(record, setups);
    });
}
BENCHMARK(BM_OpenAlgAndDecodeByHand)->Unit(benchmark::kMillisecond);

void BM_OpenSession(benchmark::State& state) {
    Timed(state, "session", [&](TRecord& record) {
        TSessionRead read;
        if (!ReadSession(SessionPath, read).Ok()) std::abort();
        std::vector<std::string> warnings;
        ApplySessionRecord(read, record, warnings);
        TChannelModel channels;
        // The layout is optional in a session and is dereferenced only when present; applying it
        // counts towards the measured time.
        if (read.Session.Layout) ApplyLayout(channels, *read.Session.Layout);
        return Decode(record, read.Session.Decoders);
    });
}
BENCHMARK(BM_OpenSession)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A benchmark filter can leave out either side; the count checks keep operator[] from
    // inserting a zero that would then be divided by.
    if (Seconds.count("alg") && Seconds.count("session"))
        std::printf("session / (alg + decoders by hand): %.3f (goal: at most 1.5)\n",
                    Seconds["session"] / Seconds["alg"]);
    std::filesystem::remove_all(Folder);
    return 0;
}
