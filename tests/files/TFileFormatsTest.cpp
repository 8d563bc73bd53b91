// The format table: every format with a reader and a writer keeps what it holds, and the lists the tool
// prints come from the table.
#include "FilesTestSupport.h"

#include "core/TChannelModel.h"
#include "files/uFileFormats.h"
#include "files/uLayoutFile.h"

#include <set>

namespace {

// What a format keeps of a record it wrote; the rest comes back as the reader sets it.
struct TKept {
    bool Words;   // the items themselves, run-length flag included
    bool Rate;    // else the rate before the read stays
    bool Trigger; // else the trigger position is 0 after the read
    bool TriggerSetup;
    bool LastLength; // else the last value lasts one sample
};

TKept KeptBy(TFileFormatId id) {
    switch (id) {
    case TFileFormatId::Data:
        return {true, true, true, true, true};
    case TFileFormatId::Bin:
        return {true, false, false, false, true};
    case TFileFormatId::Sigrok: // every sample, at the session's rate
        return {false, true, false, false, true};
    default: // a dump keeps the samples as values in time, not the items; its end time the last length
        return {false, true, false, false, true};
    }
}

class FormatRoundTrip : public TFilesFixture {
protected:
    // Every channel a row of its own, in order, so a dump gives them back as the same channels.
    void AllRows() {
        TChannelModel model;
        for (int c = 0; c < TChannelModel::ChannelCount; ++c)
            model.SetEnabled(c, true);
        BuildDisplayList(List, model);
    }
    std::vector<uint32_t> Values() {
        std::vector<uint32_t> v;
        for (int64_t p = 0; p <= Store.LastPosition(); ++p)
            v.push_back(Store.ValueAt(p) & (Store.RunLengthMode() ? 0xFFFFu : 0xFFFFFFFFu));
        return v;
    }
};

TEST_F(FormatRoundTrip, EveryReadableWrittenFormatKeepsWhatItHolds) {
    AllRows();
    int roundTrips = 0;
    for (const TFileFormat& format : FileFormats()) {
        if (!format.Reader || !format.Writer) continue;
        ++roundTrips;
        for (const bool runLength : {false, true}) {
            SCOPED_TRACE(std::string(format.Name) + (runLength ? ", run-length" : ", plain"));
            // Run-length items: repeat counts 2, 0, 4 give 8 samples.
            const std::vector<uint32_t> words =
                runLength ? std::vector<uint32_t>{0x0002A5A5u, 0x00000001u, 0x0004FF00u}
                          : std::vector<uint32_t>{0x80000001u, 0x12345678u, 0xFFFFFFFFu, 0};
            Record(words, runLength);
            Rec.SetSampleRate(20000000.0);
            Rec.SetTriggerPosition(2);
            Trigger.EnableMask = 0x00F0;
            Trigger.ValueMask = 0x0030;
            const std::vector<uint32_t> values = Values();
            const std::string path = Dir.File(std::string("rec.") + format.DefaultExtension());
            TFileRequest context{.Record = Rec, .Messages = &Messages, .List = &List};
            ASSERT_TRUE(format.Writer(path, context).Ok());

            TRecord back;
            back.SetSampleRate(1000.0);
            back.SetTriggerPosition(77);
            TLayout layout;
            TFileRequest reading{.Record = back, .Messages = &Messages, .Layout = &layout};
            reading.Options.RunLength = runLength;
            const TFileResult r = format.Reader(path, reading);
            ASSERT_TRUE(r.Ok()) << r.Text() << " " << r.Detail();

            const TKept kept = KeptBy(format.Id);
            TDataHold& got = back.Store();
            if (kept.Words) {
                EXPECT_EQ(std::vector<uint32_t>(got.Items(), got.Items() + got.ItemCount()), words);
                EXPECT_EQ(got.RunLengthMode(), runLength);
            }
            std::vector<uint32_t> gotValues;
            for (int64_t p = 0; p <= got.LastPosition(); ++p)
                gotValues.push_back(got.ValueAt(p) & (runLength ? 0xFFFFu : 0xFFFFFFFFu));
            std::vector<uint32_t> expected = values;
            if (!kept.LastLength)
                while (expected.size() > 1 && expected[expected.size() - 2] == expected.back())
                    expected.pop_back();
            EXPECT_EQ(gotValues, expected);
            EXPECT_DOUBLE_EQ(back.SampleRate(), kept.Rate ? 20000000.0 : 1000.0);
            EXPECT_EQ(back.TriggerPosition(), kept.Trigger ? 2 : 0);
            EXPECT_EQ(back.Trigger().EnableMask, kept.TriggerSetup ? 0x00F0u : TriggerSettings().EnableMask);
            EXPECT_EQ(back.Trigger().ValueMask, kept.TriggerSetup ? 0x0030u : TriggerSettings().ValueMask);
        }
    }
    EXPECT_EQ(roundTrips, 4); // data file, BIN, VCD, sigrok session
}

TEST_F(FormatRoundTrip, AFailedReadLeavesTheRecordAsItWas) {
    for (const TFileFormat& format : FileFormats()) {
        if (!format.Reader) continue;
        SCOPED_TRACE(format.Name);
        Record({1, 2, 3});
        Rec.SetSampleRate(5e6);
        TLayout layout;
        TFileRequest context{.Record = Rec, .Messages = &Messages, .Layout = &layout};
        const TFileResult r = format.Reader(Dir.File("missing.x"), context);
        EXPECT_EQ(r.Code, FileCannotOpen);
        EXPECT_EQ(r.Error, ENOENT);
        EXPECT_EQ(r.ReadFailure(), std::strerror(ENOENT));
        EXPECT_EQ(StoredWords(), (std::vector<uint32_t>{1, 2, 3}));
        EXPECT_DOUBLE_EQ(Rec.SampleRate(), 5e6);
    }
}

TEST(FileFormatTable, EachExtensionOnceAndTheListsTheToolPrints) {
    std::set<std::string> extensions;
    for (const TFileFormat& f : FileFormats())
        for (const char* e : f.Extensions) {
            if (e) {
                EXPECT_TRUE(extensions.insert(e).second) << e;
            }
        }
    EXPECT_EQ(ExtensionChoice(RecordFormats(true)), ".alg, .bin, .vcd or .sr");
    EXPECT_EQ(ExtensionChoice(RecordFormats(false)), ".alg, .bin, .vcd or .sr");
    EXPECT_EQ(RecordFormatFor("sr", true)->Id, TFileFormatId::Sigrok);
    EXPECT_EQ(RecordFormatFor("ini", false), nullptr); // a description, not a record
    EXPECT_EQ(RecordFormatFor("vcd", true)->Id, TFileFormatId::Vcd);
}

TEST(FileResults, TextsForToolsAndMessages) {
    EXPECT_EQ(TFileResult::Failed(FileBadMagic).Text(), "not a Qubrix data file");
    EXPECT_EQ(TFileResult::Failed(FileReadError, EIO).ReadFailure(), "read error");
    EXPECT_EQ(TFileResult::Failed(FileCannotOpen).ReadFailure(), "cannot be opened");
    EXPECT_EQ(TFileResult::Failed(FileCannotOpen, EACCES).Detail(), std::strerror(EACCES));
    EXPECT_EQ(TFileResult::Refused(FileBadContent, "line 3: x").ReadFailure(), "line 3: x");
    EXPECT_EQ(TFileResult::Refused(FileCannotOpen, "too long").Detail(), "too long");
    EXPECT_EQ(TFileResult().Detail(), "");
}

} // namespace
