// Tests of the sigrok decoder plugin through the core's interface: metadata, runs, failures, cancel.
#include "core/TDecoderPlugin.h"
#include "core/TDataHold.h"

#include "TRecordBuilder.h"
#include "TTempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::HasSubstr;

namespace {
// Loads the sigrok plugin of the build, asks it for decoder descriptions and runs decoder stacks
// over records built in memory. Tests that decode share the one plugin object made here on first
// use; tests of loading and metadata create their own, so they start with nothing loaded. UartByte
// writes a serial byte into a record, UartRun describes a matching run, and its callback gathers
// the results in a TCollected. A run reports twice: by the returned message, which is empty unless
// it failed, and by the end value, which tells done, cancelled and failed apart.
TDecoderPlugin& Plugin() {
    static TDecoderPlugin plugin{QUBRIX_TEST_PLUGIN_DIR};
    return plugin;
}

// One 8N1 byte on channel at ten samples a bit, after idle samples of the line high.
void UartByte(TRecordBuilder& b, int channel, int64_t idle, uint8_t byte) {
    // One call adds idle + 110 samples: 10 for the start bit, 80 for the data, lowest bit first,
    // and 20 high at the end.
    b.Level(channel, true, idle).Level(channel, false, 10);
    for (int i = 0; i < 8; ++i)
        b.Level(channel, (byte >> i) & 1, 10);
    b.Level(channel, true, 20);
}

// All takes every annotation, so an empty All shows that a run delivered nothing.
struct TCollected {
    std::vector<TPluginAnnotation> All;
    std::vector<std::pair<uint64_t, std::string>> Data; // uart's rx-data: start and text
};

// The callback holds a reference to c, which must outlive the run. The default baud rate at 1 MHz
// gives the ten samples a bit that UartByte writes.
TPluginRun UartRun(TCollected& c, const std::string& baud = "100000") {
    TPluginRun run;
    run.Stack = {{"uart", {{"rx", "3"}, {"baudrate", baud}}}};
    run.SampleRate = 1e6;
    run.Annotate = [&c](const TPluginAnnotation& a) {
        c.All.push_back(a);
        // The texts are checked for being empty first, because the first one is read below.
        if (a.Texts.size() > 0 && a.DecoderId == "uart" && a.Class == 0)
            c.Data.emplace_back(a.Start, a.Texts[0]);
    };
    return run;
}
} // namespace

TEST(TDecoderPlugin, MissingOrBrokenPluginIsAClearMessage) {
    TTempDir dir;
    TDecoderPlugin none(dir.Path());
    EXPECT_FALSE(none.Available());
    EXPECT_THAT(none.Problem(), HasSubstr("qubrix-sigrok"));
    EXPECT_TRUE(none.Decoders().empty());
    std::string why;
    EXPECT_EQ(none.Find("i2c", &why), nullptr);
    EXPECT_THAT(why, HasSubstr("qubrix-sigrok"));
    TDataHold store;
    TPluginRunEnd end{};
    // Even an empty run over an empty store must report the missing plugin and set the end value.
    EXPECT_THAT(none.Run(store, {}, end), HasSubstr("qubrix-sigrok"));
    EXPECT_EQ(end, TPluginRunEnd::Failed);

    TTempDir broken;
    // The file has the right name but is no library, so it is found and then refused by the
    // loader: a different message from the one for an empty folder.
    TTempDir::WriteAll(broken.File(TDecoderPlugin::FileName), "not a library");
    TDecoderPlugin bad(broken.Path());
    EXPECT_FALSE(bad.Available());
    EXPECT_THAT(bad.Problem(), HasSubstr("cannot be loaded"));
}

TEST(TDecoderPlugin, OneDecoderLoadsAloneWithItsMetadata) {
    // A fresh object, and Find is called without listing first, so the decoder has to load by
    // itself.
    TDecoderPlugin plugin(QUBRIX_TEST_PLUGIN_DIR);
    ASSERT_TRUE(plugin.Available()) << plugin.Problem();
    const TPluginDecoder* d = plugin.Find("i2c");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Inputs, std::vector<std::string>{"logic"});
    ASSERT_NE(d->Channel("scl"), nullptr);
    EXPECT_TRUE(d->Channel("sda")->Required);
    const TPluginOption* o = d->Option("address_format");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->Default, "shifted");
    EXPECT_EQ(o->Values, (std::vector<std::string>{"shifted", "unshifted"}));
    const auto row =
        std::find_if(d->Rows.begin(), d->Rows.end(), [](const auto& r) { return r.Id == "bits"; });
    ASSERT_NE(row, d->Rows.end());
    ASSERT_EQ(row->Classes.size(), 1u);
    // A row stores indices into the decoder's Classes, not the class names.
    EXPECT_EQ(d->Classes[std::size_t(row->Classes[0])].Id, "bit");

    const TPluginDecoder* uart = plugin.Find("uart");
    ASSERT_NE(uart, nullptr);
    EXPECT_EQ(uart->Option("baudrate")->Type, TPluginOptionType::Int);
    ASSERT_NE(uart->Channel("tx"), nullptr);
    EXPECT_FALSE(uart->Channel("tx")->Required);

    // Names that are not plain decoder ids never reach the library's module import.
    for (const char* id : {"nope", "os", "../uart", "uart.pd", ""}) {
        std::string why;
        EXPECT_EQ(plugin.Find(id, &why), nullptr) << id;
        EXPECT_THAT(why, HasSubstr("unknown sigrok decoder")) << id;
    }
}

TEST(TDecoderPlugin, ListHoldsEveryDecoderOnce) {
    TDecoderPlugin plugin(QUBRIX_TEST_PLUGIN_DIR);
    const auto& all = plugin.Decoders();
    // Guards the loop below, which would check nothing on an empty list.
    ASSERT_GT(all.size(), 50u) << plugin.Problem();
    // Strictly ascending neighbours prove two things at once: the list is sorted and no id appears
    // twice.
    for (std::size_t i = 1; i < all.size(); ++i)
        EXPECT_LT(all[i - 1].Id, all[i].Id);
    EXPECT_NE(plugin.Find("eeprom24xx"), nullptr);
    EXPECT_EQ(plugin.Find("eeprom24xx")->Inputs, std::vector<std::string>{"i2c"});
}

// Plain and run-length records give the same annotations at the same samples, also past the first chunk
// the library is handed (a quiet stretch of millions of samples in the run-length record).
TEST(TDecoderPlugin, RunLengthRecordsAreExpandedChunkByChunk) {
    const int64_t quiet = 5'000'000;
    TRecordBuilder plain(false), runs(true);
    for (TRecordBuilder* b : {&plain, &runs}) {
        UartByte(*b, 3, 50, 'Q');
        UartByte(*b, 3, 30, 'x');
    }
    // Only the run-length record gets the third byte; the plain one would need millions of stored
    // samples for the quiet stretch.
    UartByte(runs, 3, quiet, '!');
    TDataHold plainStore, runStore;
    plain.LoadInto(plainStore);
    runs.LoadInto(runStore);

    TCollected a, b;
    TPluginRunEnd end{};
    std::vector<std::pair<int64_t, int64_t>> progress;
    TPluginRun run = UartRun(b);
    run.Progress = [&](int64_t done, int64_t total) { progress.emplace_back(done, total); };
    ASSERT_EQ(Plugin().Run(plainStore, UartRun(a), end), "");
    EXPECT_EQ(end, TPluginRunEnd::Done);
    ASSERT_EQ(Plugin().Run(runStore, run, end), "");
    EXPECT_EQ(end, TPluginRunEnd::Done);

    ASSERT_EQ(a.Data.size(), 2u);
    EXPECT_EQ(a.Data[0].second, "51");
    EXPECT_EQ(a.Data[1].second, "78");
    ASSERT_EQ(b.Data.size(), 3u);
    // Compares start positions as well as texts, so a shift caused by expanding the runs would
    // show.
    EXPECT_EQ(std::vector(b.Data.begin(), b.Data.begin() + 2), a.Data);
    EXPECT_EQ(b.Data[2].second, "21");
    // The first two bytes take 160 + 140 = 300 samples; after the quiet stretch and the start bit
    // of 10, the third byte's data begins at 5,000,310.
    const uint64_t third = uint64_t(plain.SampleCount() + quiet + 10);
    EXPECT_EQ(b.Data[2].first, third);
    // Progress counts up to the whole record, in more than one step.
    ASSERT_GT(progress.size(), 2u);
    EXPECT_EQ(progress.back(), std::make_pair(runs.SampleCount(), runs.SampleCount()));
}

TEST(TDecoderPlugin, AStackNeedsTheOutputItsUpperDecoderTakes) {
    TRecordBuilder b;
    UartByte(b, 3, 20, 'A');
    TDataHold store;
    b.LoadInto(store);
    TCollected c;
    TPluginRun run = UartRun(c);
    // eeprom24xx takes i2c as input, which uart does not put out. The stack is refused before
    // decoding, so no annotation arrives.
    run.Stack.push_back({"eeprom24xx", {}});
    TPluginRunEnd end{};
    EXPECT_EQ(Plugin().Run(store, run, end), "eeprom24xx cannot be stacked on uart");
    EXPECT_EQ(end, TPluginRunEnd::Failed);
    EXPECT_TRUE(c.All.empty());
}

TEST(TDecoderPlugin, DecoderErrorsEndTheRunWithTheirMessage) {
    TRecordBuilder b;
    UartByte(b, 3, 20, 'A');
    TDataHold store;
    b.LoadInto(store);
    TCollected c;
    TPluginRunEnd end{};
    EXPECT_THAT(Plugin().Run(store, UartRun(c, "0"), end), HasSubstr("ZeroDivisionError"));
    EXPECT_EQ(end, TPluginRunEnd::Failed);
    // The next run works as before.
    EXPECT_EQ(Plugin().Run(store, UartRun(c), end), "");
    EXPECT_EQ(end, TPluginRunEnd::Done);
    // One byte in total: the failed run before added nothing to the same collection.
    ASSERT_EQ(c.Data.size(), 1u);

    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"baudrate", "fast"}, {"nochannel", "1"}, {"rx", "40"}}) {
        TPluginRun run = UartRun(c);
        // Appended to the settings already there, so baudrate and rx are given a second time. Each
        // pass starts from a new run, so the message can only be about its own key.
        run.Stack[0].Settings.emplace_back(key, value);
        EXPECT_THAT(Plugin().Run(store, run, end), HasSubstr(key)) << key;
        EXPECT_EQ(end, TPluginRunEnd::Failed);
    }
}

TEST(TDecoderPlugin, CancelEndsTheRunAtTheNextChunk) {
    TRecordBuilder b(true);
    // The byte comes after 20 million quiet samples, so a run stopped early cannot have reached it
    // and Data must stay empty.
    UartByte(b, 3, 20'000'000, 'A');
    TDataHold store;
    b.LoadInto(store);
    TCollected c;
    std::atomic<bool> cancel = false;
    TPluginRun run = UartRun(c);
    run.Cancel = &cancel;
    int64_t last = 0;
    run.Progress = [&](int64_t done, int64_t) {
        last = done;
        // Cancelling waits until some samples are done, so the run is stopped on its way and not
        // before it starts.
        if (done > 0) cancel = true;
    };
    TPluginRunEnd end{};
    // Cancelling is no error: the message stays empty and only the end value tells it from a
    // finished run.
    EXPECT_EQ(Plugin().Run(store, run, end), "");
    EXPECT_EQ(end, TPluginRunEnd::Cancelled);
    EXPECT_LT(last, b.SampleCount());
    EXPECT_TRUE(c.Data.empty());
}
