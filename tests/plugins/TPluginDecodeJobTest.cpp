// TPluginDecodeJob: the plugin's run on its own thread, its annotations taken through the queue.
#include "decoders/TPluginDecodeJob.h"

#include "core/TDataHold.h"

#include "TRecordBuilder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {
// Feeds hand-built records to a decode job and checks the annotations it queues, its progress and
// its end state. The tests share one plugin host, built at the first call of Plugin(). Uart()
// describes the run, the job decodes the store on its own thread, and Drain() empties the queue
// until the job has ended. The end state, the message and the final progress are read after that.
TDecoderPlugin& Plugin() {
    static TDecoderPlugin plugin{QUBRIX_TEST_PLUGIN_DIR};
    return plugin;
}

TPluginRun Uart() {
    TPluginRun run;
    run.Stack = {{"uart", {{"rx", "0"}, {"baudrate", "100000"}}}};
    run.SampleRate = 1e6;
    return run;
}

// Takes the queue until the job ends; what it took.
std::vector<TPluginAnnotation> Drain(TPluginDecodeJob& job) {
    std::vector<TPluginAnnotation> all;
    for (;;) {
        // Read before Take(): once this is true, the Take() below gets all that is still queued.
        // The other way round, annotations queued between the two calls would be lost.
        const bool finished = job.Finished();
        for (auto& a : job.Take())
            all.push_back(std::move(a));
        if (finished) return all;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}
} // namespace

TEST(TPluginDecodeJob, TheQueueHoldsWhatADirectRunGives) {
    ASSERT_NE(Plugin().Find("uart"), nullptr) << Plugin().Problem();
    TRecordBuilder b(false);
    for (const char c : std::string("Hi!")) {
        // At 1 MHz and 100000 baud a bit lasts 10 samples. After 40 samples of idle high come a
        // low start bit, eight data bits, lowest first, and a high stop bit: 'H' = 0x48 goes out
        // as 0 0 0 1 0 0 1 0.
        b.Level(0, true, 40).Level(0, false, 10);
        for (int i = 0; i < 8; ++i)
            b.Level(0, (c >> i) & 1, 10);
        b.Level(0, true, 10);
    }
    TDataHold store;
    b.LoadInto(store);
    std::vector<TPluginAnnotation> direct;
    TPluginRun run = Uart();
    run.Annotate = [&](const TPluginAnnotation& a) { direct.push_back(a); };
    TPluginRunEnd end{};
    ASSERT_EQ(Plugin().Run(store, run, end), "");

    TPluginDecodeJob job(Plugin(), store, Uart());
    const std::vector<TPluginAnnotation> queued = Drain(job);
    EXPECT_EQ(job.End(), TPluginRunEnd::Done);
    EXPECT_EQ(job.Done(), job.Total());
    ASSERT_EQ(queued.size(), direct.size());
    ASSERT_FALSE(queued.empty());
    for (std::size_t i = 0; i < queued.size(); ++i) {
        EXPECT_EQ(queued[i].Start, direct[i].Start);
        EXPECT_EQ(queued[i].Texts, direct[i].Texts);
    }
}

// 2^36 samples: the longest run-length record there is; it reports progress and ends at Cancel.
TEST(TPluginDecodeJob, ALongestRunLengthRecordShowsProgressAndCancels) {
    ASSERT_NE(Plugin().Find("uart"), nullptr) << Plugin().Problem();
    TDataHold store;
    std::fill_n(store.Items(), TDataHold::Capacity, 0xFFFF0001u);
    store.Load(TDataHold::Capacity, true);
    ASSERT_EQ(store.SampleCount(), int64_t(1) << 36);
    TPluginDecodeJob job(Plugin(), store, Uart());
    // Testing Finished() as well keeps a job that ends without progress from hanging the loop.
    while (job.Done() == 0 && !job.Finished())
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(job.Total(), int64_t(1) << 36);
    job.Cancel();
    // Waits for the end, so that End() and Done() are final when they are checked.
    Drain(job);
    EXPECT_EQ(job.End(), TPluginRunEnd::Cancelled);
    EXPECT_LT(job.Done(), job.Total());
}

TEST(TPluginDecodeJob, AFailingRunEndsWithItsMessage) {
    TDataHold store;
    TPluginRun run = Uart();
    run.Stack[0].Settings.emplace_back("baudrate_x", "1");
    TPluginDecodeJob job(Plugin(), store, std::move(run));
    Drain(job);
    EXPECT_EQ(job.End(), TPluginRunEnd::Failed);
    EXPECT_EQ(job.Error(), "uart has no channel or option baudrate_x");
}
