// Data-file throughput: native save and load, BIN import, VCD export and import, sigrok session export and
// import of a full record with every channel toggling.
#include "core/TChannelModel.h"
#include "core/TDataHold.h"
#include "core/TDisplayList.h"
#include "core/TMessages.h"
#include "core/TRecord.h"
#include "files/uFileUtils.h"
#include "files/uLayoutFile.h"
#include "files/uSigrokSession.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The benchmarks share one record store, one TFileUtils and one temporary folder, held by the
// TBench that Bench() builds on its first call. Export benchmarks write that record inside the
// timed loop. Import benchmarks first write their input outside the loop, then read it back over
// the same store, so the samples one benchmark leaves are what the next one starts from. The
// sigrok benchmarks fill the store themselves through SessionRecord, and BM_ImportSigrok puts the
// toggling record back when it ends.
class TQuietMessages final : public TMessages {
public:
    void Show(TMessageKind, const std::string&, const std::string&) override {}
    // Answers no at once, so a question from the file code can't hold up a run.
    bool Ask(const std::string&, const std::string&) override { return false; }
    void Beep() override {}
};

// One full record with every bit flipping at every sample, shown as 32 single-channel rows.
struct TBench {
    // Store is a reference into Rec, not a second buffer: what Files loads into Rec shows up in
    // Store.
    TBench() : Store(Rec.Store()), Files(Rec, Messages) {
        for (int32_t i = 0; i < TDataHold::Capacity; ++i)
            Store.Items()[i] = (i & 1) ? 0xFFFFFFFFu : 0u;
        // Declares the words written above as a plain record, one sample per word; the second
        // argument would be true for run-length items.
        Store.Load(TDataHold::Capacity, false);
        TChannelModel model;
        for (int c = 0; c < 32; ++c)
            model.SetEnabled(c, true);
        // The VCD and session exports take this list, so all 32 channels are enabled in the model
        // first.
        BuildDisplayList(List, model);
        Rec.SetTriggerPosition(8192);
        // A fixed text in place of the clock, so the date is the same in every run.
        Files.DateText = [] { return std::string("21.12.2026 08:00:00"); };
        // The process id gives two runs at the same time separate folders.
        Dir = std::filesystem::temp_directory_path() / ("qubrix-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(Dir);
    }
    // Bench() holds a static object, so this runs at normal program exit and takes every file of
    // the run with it.
    ~TBench() { std::filesystem::remove_all(Dir); }
    std::string File(const char* name) const { return (Dir / name).string(); }

    // Members are built in the order declared here: Rec must stay before Store and Files, and
    // Messages before Files, since the constructor hands them on.
    TRecord Rec;
    TDataHold& Store;
    TQuietMessages Messages;
    TFileUtils Files;
    TDisplayList List;
    std::filesystem::path Dir;
};

TBench& Bench() {
    static TBench b;
    return b;
}

void BM_SaveData(benchmark::State& state) {
    auto& b = Bench();
    for (auto _ : state)
        if (b.Files.SaveData(b.File("r.alg"), false).Code != 0) state.SkipWithError("save failed");
    // Four bytes a sample: 4 * 1,048,576 + 50 = 4,194,354 bytes per iteration.
    state.SetBytesProcessed(state.iterations() * (50 + 4 * int64_t(TDataHold::Capacity)));
}

void BM_LoadData(benchmark::State& state) {
    auto& b = Bench();
    // Written once before the loop, so only the loading is timed.
    b.Files.SaveData(b.File("l.alg"), false).Code;
    for (auto _ : state)
        if (b.Files.LoadData(b.File("l.alg")).Code != 0 || b.Store.ItemCount() != TDataHold::Capacity)
            state.SkipWithError("load failed");
    state.SetBytesProcessed(state.iterations() * (50 + 4 * int64_t(TDataHold::Capacity)));
}

void BM_ImportBin(benchmark::State& state) {
    auto& b = Bench();
    // With true, SaveData writes the form that ImportBin reads; BM_SaveData and BM_LoadData pass
    // false for the native one.
    b.Files.SaveData(b.File("i.bin"), true).Code;
    for (auto _ : state)
        if (b.Files.ImportBin(b.File("i.bin")).Code != 0 || b.Store.ItemCount() != TDataHold::Capacity)
            state.SkipWithError("import failed");
    state.SetBytesProcessed(state.iterations() * 4 * int64_t(TDataHold::Capacity));
}

void BM_ExportVcd(benchmark::State& state) {
    auto& b = Bench();
    for (auto _ : state)
        if (b.Files.ExportVcd(b.File("e.vcd"), &b.List).Code != 0) state.SkipWithError("export failed");
    // Each iteration writes the same dump under the same name, so the size of the last one counts
    // for all of them.
    const auto size = static_cast<int64_t>(std::filesystem::file_size(b.File("e.vcd")));
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["file_MB"] = double(size) / 1e6;
}

// Reading back the dump that BM_ExportVcd writes: its goal is at most twice the time of that export.
void BM_ImportVcd(benchmark::State& state) {
    auto& b = Bench();
    if (b.Files.ExportVcd(b.File("v.vcd"), &b.List).Code != 0) state.SkipWithError("export failed");
    const auto size = static_cast<int64_t>(std::filesystem::file_size(b.File("v.vcd")));
    // Copied before the loop, because each import overwrites the store the dump was made from.
    const std::vector<uint32_t> expected(b.Store.Items(), b.Store.Items() + TDataHold::Capacity);
    TLayout layout;
    for (auto _ : state)
        if (b.Files.ImportVcd(b.File("v.vcd"), layout).Code != 0 ||
            b.Store.ItemCount() != TDataHold::Capacity)
            state.SkipWithError("import failed");
    // Compared once after the loop, outside the timing, so it checks the samples of the last
    // import; the loop itself checks just the result code and the item count.
    if (!std::equal(expected.begin(), expected.end(), b.Store.Items())) state.SkipWithError("other samples");
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["file_MB"] = double(size) / 1e6;
}

// A session of the full record, 32 channels: Arg(0) the toggling record, Arg(1) samples that vary as counts
// do.
void SessionRecord(TBench& b, int64_t kind) {
    // For a kind other than 0 the product wraps at 32 bits before the shift: i = 1 gives
    // 2654435761 >> 7 = 20,737,779, and i = 2 gives 1,013,904,226 >> 7 = 7,921,126. The shift
    // leaves the top seven bits 0, so channels 26..32 stay low in that record.
    for (int32_t i = 0; i < TDataHold::Capacity; ++i)
        b.Store.Items()[i] = kind ? uint32_t(i) * 2654435761u >> 7 : (i & 1) ? 0xFFFFFFFFu : 0u;
    b.Store.Load(TDataHold::Capacity, false);
}

void BM_ExportSigrok(benchmark::State& state) {
    auto& b = Bench();
    SessionRecord(b, state.range(0));
    static const TChannelModel model;
    for (auto _ : state)
        if (!ExportSigrokSession(b.File("e.sr"), TSessionSource{&b.Store, 1e8, &model, &b.List}).Ok())
            state.SkipWithError("export failed");
    // Counted in sample bytes, not file bytes, so both kinds of record are rated on the same
    // 4,194,304 bytes; file_MB shows how large the file came out.
    state.SetBytesProcessed(state.iterations() * 4 * int64_t(TDataHold::Capacity));
    state.counters["file_MB"] = double(std::filesystem::file_size(b.File("e.sr"))) / 1e6;
}

// Reading back the session that BM_ExportSigrok writes: its goal is at most 1.5 times the time of that
// export.
void BM_ImportSigrok(benchmark::State& state) {
    auto& b = Bench();
    SessionRecord(b, state.range(0));
    static const TChannelModel model;
    if (!ExportSigrokSession(b.File("i.sr"), TSessionSource{&b.Store, 1e8, &model, &b.List}).Ok())
        state.SkipWithError("export failed");
    // Taken after SessionRecord, so it holds the samples of the kind under test.
    const std::vector<uint32_t> expected(b.Store.Items(), b.Store.Items() + TDataHold::Capacity);
    TLayout layout;
    for (auto _ : state)
        if (!b.Files.ImportSigrok(b.File("i.sr"), layout).Ok() || b.Store.ItemCount() != TDataHold::Capacity)
            state.SkipWithError("import failed");
    if (!std::equal(expected.begin(), expected.end(), b.Store.Items())) state.SkipWithError("other samples");
    state.SetBytesProcessed(state.iterations() * 4 * int64_t(TDataHold::Capacity));
    // BM_FwriteVcdSize takes its size from a dump of whatever the store holds, so a varying record
    // left here would change the yardstick.
    SessionRecord(b, 0); // the other benchmarks' record
}

// The yardstick: the same number of bytes as the dump, in one fwrite; with Arg(1) also synced like a save.
void BM_FwriteVcdSize(benchmark::State& state) {
    auto& b = Bench();
    b.Files.ExportVcd(b.File("y.vcd"), &b.List).Code;
    const auto size = std::filesystem::file_size(b.File("y.vcd"));
    // The fill touches the whole buffer before the loop, so the timed writes don't pay for its
    // first use.
    std::unique_ptr<char[]> data(new char[size]);
    std::fill(data.get(), data.get() + size, 'x');
    for (auto _ : state) {
        // Opening with "wb" cuts the file to nothing, so each iteration writes it in full; opening
        // and closing are timed too.
        std::FILE* f = std::fopen(b.File("f.out").c_str(), "wb");
        if (!f || std::fwrite(data.get(), 1, size, f) != size) state.SkipWithError("fwrite failed");
        if (f && state.range(0)) fsync(fileno(f));
        if (f) std::fclose(f);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}

} // namespace

BENCHMARK(BM_SaveData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportBin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportVcd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportVcd)->Unit(benchmark::kMillisecond);
// Benchmarks run in the order registered. This one leaves its last record in the store, and
// BM_ImportSigrok after it restores the toggling one, so keep users of the shared record out from
// between them.
BENCHMARK(BM_ExportSigrok)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportSigrok)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FwriteVcdSize)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
