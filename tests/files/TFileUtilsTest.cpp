// TFileUtils: the native data file (both layouts) and the BIN export, import and INI description.
#include "FilesTestSupport.h"
#include "TimebaseRates.h"

#include "core/uINIfile.h"

#include <csignal>
#include <filesystem>
#include <limits>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using TDataFile = TFilesFixture;

// Compares the saved file byte for byte with an image built by the test's own header helper, so a
// field moved, resized or reordered in the writer shows up here. Nearly every header field gets
// its own nonzero value, which lets a swap of two fields be seen.
TEST_F(TDataFile, SavesTheExactHeaderAndWords) {
    Record({0x11223344, 0xA5A5A5A5, 7});
    Rec.SetSampleRate(20000000.0);
    Rec.SetTriggerPosition(2);
    Trigger = {.TriggerLength = 4,
               .TriggerEvents = 5,
               .SizeCode = 6,
               .EnableMask = 0x8001,
               .ValueMask = 0x0102,
               .EdgeMask = 0x0304,
               .ExternalEnabled = true,
               .ExternalHigh = 0,
               .InvertInternal = true};
    const std::string path = Dir.File("rec.alg");
    ASSERT_EQ(Files.SaveData(path, false).Code, 0);
    TCurrentHeader h{.Count = 3,
                     .RunLength = 0,
                     .Rate = 20000000.0,
                     .Trigger = 2,
                     .SizeCode = 6,
                     .Events = 5,
                     .Length = 4,
                     .Enable = 0x8001,
                     .Value = 0x0102,
                     .Edge = 0x0304,
                     .ExtEnabled = 1,
                     .ExtHigh = 0,
                     .Invert = 1};
    const std::string expected = h.Bytes() + Words({0x11223344, 0xA5A5A5A5, 7});
    // Pins the size of the helper's header as well. Other tests cut and extend files at offset 50,
    // so their cases rest on this number.
    ASSERT_EQ(h.Bytes().size(), 50u);
    EXPECT_EQ(TTempDir::ReadAll(path), expected);
    // A successful save makes its target the current file name; the raw save below moves the name
    // on in the same way.
    EXPECT_EQ(Files.FileName, path);

    // The raw form is the words alone.
    const std::string raw = Dir.File("rec.bin");
    ASSERT_EQ(Files.SaveData(raw, true).Code, 0);
    EXPECT_EQ(TTempDir::ReadAll(raw), Words({0x11223344, 0xA5A5A5A5, 7}));
    EXPECT_EQ(Files.FileName, raw);
}

// Saves a record, overwrites record, rate, trigger and setup with other values, then loads the
// file again. Without the overwriting step, a load that did nothing would pass. Both storage modes
// run on one fixture, so the second pass starts from what the first one left.
TEST_F(TDataFile, RoundTripsPlainAndRunLengthRecords) {
    for (const bool runLength : {false, true}) {
        SCOPED_TRACE(runLength);
        // Run-length items: repeat counts 3, 0, 9 give 15 samples from 3 words.
        const std::vector<uint32_t> words = runLength
                                                ? std::vector<uint32_t>{0x00030001, 0x00000002, 0x00090003}
                                                : std::vector<uint32_t>{1, 2, 3, 4, 5};
        Record(words, runLength);
        Rec.SetSampleRate(1000000.0);
        // Position 3 counts samples. In the run-length pass the record has only 3 words but 15
        // samples (3+1, 0+1 and 9+1), so a load that limited the trigger by words would bring back
        // 2 and fail.
        Rec.SetTriggerPosition(3);
        Trigger = {.TriggerLength = 9,
                   .TriggerEvents = 8,
                   .SizeCode = 17,
                   .EnableMask = 3,
                   .ValueMask = 1,
                   .EdgeMask = 2,
                   .ExternalEnabled = true,
                   .ExternalHigh = 0,
                   .InvertInternal = true};
        const std::string path = Dir.File("rt.alg");
        ASSERT_EQ(Files.SaveData(path, false).Code, 0);
        // The size is the 50-byte header plus 4 bytes for each stored word: 70 bytes for the five
        // plain words and 62 for the three run-length items.
        EXPECT_EQ(std::filesystem::file_size(path), 50u + 4 * words.size());

        // Another record and setup in between; the external fields must survive the load.
        Record({9, 9, 9, 9, 9, 9, 9, 9});
        Rec.SetSampleRate(5.0);
        Rec.SetTriggerPosition(0);
        Trigger = {};
        Trigger.ExternalEnabled = false;
        Trigger.ExternalHigh = 1;
        Trigger.InvertInternal = false;
        // SaveData has already set the name to this same path. Clearing it proves that LoadData
        // sets it too.
        Files.FileName.clear();

        ASSERT_EQ(Files.LoadData(path).Code, 0);
        EXPECT_EQ(StoredWords(), words);
        EXPECT_EQ(Store.RunLengthMode(), runLength);
        EXPECT_EQ(Store.ItemCount(), static_cast<int32_t>(words.size())); // stored words, not samples
        EXPECT_EQ(Rec.SampleRate(), 1000000.0);
        EXPECT_EQ(Rec.TriggerPosition(), 3);
        // The six internal trigger fields come back from the file. The three external ones keep
        // the values set just before the load, although the save wrote true, 0 and true into the
        // header.
        const TriggerSettings expected{.TriggerLength = 9,
                                       .TriggerEvents = 8,
                                       .SizeCode = 17,
                                       .EnableMask = 3,
                                       .ValueMask = 1,
                                       .EdgeMask = 2,
                                       .ExternalEnabled = false,
                                       .ExternalHigh = 1,
                                       .InvertInternal = false};
        EXPECT_EQ(Trigger, expected);
        EXPECT_EQ(Files.FileName, path);
        EXPECT_TRUE(Messages.Shown.empty());
    }
}

// A count of zero is a valid file, not a damaged one: the header stands alone and the load
// succeeds.
TEST_F(TDataFile, EmptyRecordIsFiftyBytesAndLoads) {
    Record({});
    const std::string path = Dir.File("empty.alg");
    ASSERT_EQ(Files.SaveData(path, false).Code, 0);
    EXPECT_EQ(std::filesystem::file_size(path), 50u);
    // Puts three words in the store first, so that the count of 0 below can only come from the
    // load having emptied it.
    Record({1, 2, 3});
    ASSERT_EQ(Files.LoadData(path).Code, 0);
    EXPECT_EQ(Store.ItemCount(), 0);
}

// A stored trigger past the end does not make the file invalid. Here 1000 in a record of 5 words
// is pulled back to the last position, and the load still returns 0.
TEST_F(TDataFile, TriggerBeyondTheRecordGoesToItsLastPosition) {
    const std::string path = Dir.File("t.alg");
    TTempDir::WriteAll(path, TCurrentHeader{.Count = 5, .Trigger = 1000}.Bytes() + Words({1, 2, 3, 4, 5}));
    ASSERT_EQ(Files.LoadData(path).Code, 0);
    EXPECT_EQ(Rec.TriggerPosition(), Store.LastPosition());
}

// A header rate that cannot be used costs only the rate: the words and the trigger are loaded, the
// rate set before stays, and one warning is shown. The list covers values that are not finite,
// zero, negative, a denormal, and one value just outside each end of the range.
TEST_F(TDataFile, RateOutsideTheDeviceRangeKeepsTheCurrentRate) {
    const double nan = std::numeric_limits<double>::quiet_NaN(),
                 inf = std::numeric_limits<double>::infinity();
    for (const double rate : {nan, inf, -inf, 0.0, -1e6, 1e-320, 0.5, 1.1e10}) {
        const std::string path = Dir.File("r.alg");
        TTempDir::WriteAll(path,
                           TCurrentHeader{.Count = 3, .Rate = rate, .Trigger = 1}.Bytes() + Words({7, 8, 9}));
        // Set again in each pass so the check below compares with a known rate, and the messages
        // are cleared so that exactly one warning belongs to this file.
        Rec.SetSampleRate(2e6);
        Messages.Shown.clear();
        ASSERT_EQ(Files.LoadData(path).Code, 0) << rate;
        EXPECT_EQ(Rec.SampleRate(), 2e6) << rate;
        EXPECT_EQ(Store.ItemCount(), 3);
        EXPECT_EQ(Store.Items()[2], 9u);
        EXPECT_EQ(Rec.TriggerPosition(), 1);
        ASSERT_EQ(Messages.Shown.size(), 1u) << rate;
        EXPECT_EQ(Messages.Shown[0].Kind, TMessageKind::Warning);
    }
    // Both ends of the range are inclusive: 1 Hz and 10 GHz are taken over as they stand.
    for (const double rate : {1.0, 10e9}) {
        TTempDir::WriteAll(Dir.File("ok.alg"), TCurrentHeader{.Count = 1, .Rate = rate}.Bytes() + Words({1}));
        ASSERT_EQ(Files.LoadData(Dir.File("ok.alg")).Code, 0);
        EXPECT_EQ(Rec.SampleRate(), rate);
    }
}

// A file with more words than the store holds is cut to the capacity instead of being refused. The
// file itself must be consistent, with as many words as its count says, since a mismatch is an
// error of its own.
TEST_F(TDataFile, OversizedCountLoadsTheStoreCapacity) {
    const int32_t count = TDataHold::Capacity + 1;
    std::string data = TCurrentHeader{.Count = count}.Bytes();
    data.resize(50 + 4 * std::size_t(count), '\0');
    // Fills the last two words, little-endian: 0x11223344 at index Capacity - 1 and 0x55667788 at
    // index Capacity. The first must end up as the last stored item and the second must be
    // dropped, which shows that the cut is made at the end and not one word early.
    std::memcpy(data.data() + 50 + 4 * (count - 2), "\x44\x33\x22\x11\x88\x77\x66\x55", 8);
    const std::string path = Dir.File("big.alg");
    TTempDir::WriteAll(path, data);
    ASSERT_EQ(Files.LoadData(path).Code, 0);
    EXPECT_EQ(Store.ItemCount(), TDataHold::Capacity);
    EXPECT_EQ(Store.Items()[TDataHold::Capacity - 1], 0x11223344u);
}

// Every rejected file leaves the record, the view, the trigger setup and the file name as they were.
TEST_F(TDataFile, DamagedFilesChangeNothing) {
    // The base for the cases below: 50 header bytes and two words, 58 bytes in all. Each damaged
    // variant differs from a valid file in one respect, so its code can be traced to that respect.
    const std::string valid = TCurrentHeader{.Count = 2, .Rate = 7.0, .Trigger = 1}.Bytes() + Words({5, 6});
    const std::string legacy = TLegacyHeader{.Count = 2}.Bytes() + Words({5, 6});
    // Code -2 stands for a size that does not fit the header or its count, and -3 for an unknown
    // magic. Warned marks the legacy cases, where the import message appears even though the size
    // is then refused.
    struct TCase {
        const char* Name;
        std::string Data;
        int Code;
        bool Warned;
    };
    // The size must match exactly in both directions. The count 0x40000000 guards the arithmetic:
    // times 4 it is 2^32, which wraps to 0 in 32 bits and would make a bare 50-byte header look
    // complete. The string literals with a zero byte need an explicit length, because the
    // constructor would otherwise stop at that byte.
    const std::vector<TCase> cases = {
        {"49 bytes", valid.substr(0, 49), -2, false},
        {"header only of a 2-word count", valid.substr(0, 50), -2, false},
        {"trailing byte", valid + "x", -2, false},
        {"one word short", valid.substr(0, 54), -2, false},
        {"negative count", TCurrentHeader{.Count = -1}.Bytes(), -2, false},
        {"count overflowing 32 bits", TCurrentHeader{.Count = 0x40000000}.Bytes(), -2, false},
        {"shorter than a magic", "QUBR", -2, false},
        {"other magic", std::string("QUBRIX1\0", 8) + valid.substr(8), -3, false},
        {"magic without its zero", "QUBRIX0x" + valid.substr(8), -3, false},
        {"legacy 37 bytes", legacy.substr(0, 37), -2, true},
        {"legacy trailing byte", legacy + "x", -2, true},
    };
    // Gives record, rate, trigger, setup and name recognisable values once, before the loop. They
    // are not restored between cases, so a case that changes something also makes the later ones
    // fail.
    Record({1, 2, 3});
    Rec.SetSampleRate(123.0);
    Rec.SetTriggerPosition(1);
    Trigger.EdgeMask = 0x55;
    Files.FileName = "before.alg";
    const TriggerSettings trigger = Trigger;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Messages.Shown.clear();
        const std::string path = Dir.File("bad.alg");
        TTempDir::WriteAll(path, c.Data);
        EXPECT_EQ(Files.LoadData(path).Code, c.Code);
        EXPECT_EQ(StoredWords(), (std::vector<uint32_t>{1, 2, 3}));
        EXPECT_EQ(Rec.SampleRate(), 123.0);
        EXPECT_EQ(Rec.TriggerPosition(), 1);
        EXPECT_EQ(Trigger, trigger);
        EXPECT_EQ(Files.FileName, "before.alg");
        EXPECT_EQ(Messages.Shown.size(), c.Warned ? 1u : 0u);
    }
    // A path that cannot be read as a file gives -1, apart from the codes for bad content.
    EXPECT_EQ(Files.LoadData(Dir.File("missing.alg")).Code, -1);
    EXPECT_EQ(Files.LoadData(Dir.Path()).Code, -1); // a folder is not a file
}

// The legacy header holds no rate and no trigger position; both are derived from codes. The
// timebase is an index into the rate table, and the expected positions follow ((SizeCode + 1) mod
// 16) * 8192: code 3 gives 32768, code 14 gives 122880, codes 15 and 31 give 0.
TEST_F(TDataFile, LegacyFileDerivesRateTriggerAndMode) {
    struct TCase {
        uint8_t SizeCode;
        uint8_t Timebase;
        int64_t Trigger;
        double Rate;
    };
    // A table of the test's own, with 32 entries, handed to Files before the loads. Timebase 18
    // picks 100 from it, while 200 lies past its end and falls back to entry 0, 1e8.
    const double rates[32] = {1e8, 5e7, 2e7, 1e7, 5e6, 2e6, 1e6, 5e5, 2e5, 1e5, 5e4, 2e4, 1e4, 5e3, 2e3, 1e3,
                              500, 200, 100, 5e7, 5e7, 5e7, 5e7, 5e7, 5e7, 5e7, 5e7, 5e7, 5e7, 5e7, 5e7, 5e7};
    Files.SampleRates = rates;
    for (const TCase& c :
         {TCase{3, 2, 32768, 2e7}, TCase{0, 18, 8192, 100}, TCase{14, 0, 122880, 1e8}, TCase{15, 5, 0, 2e6},
          TCase{31, 6, 0, 1e6}, TCase{3, 200, 32768, 1e8}}) { // an index outside the table takes entry 0
        SCOPED_TRACE(int(c.SizeCode));
        Messages.Shown.clear();
        // Starting values that differ from what is checked later: the load must clear the edge
        // mask, for which the legacy header has no field, and must leave ExternalHigh at 1
        // although the file says 0.
        Trigger.EdgeMask = 0xFFFF;
        Trigger.ExternalHigh = 1;
        // Long enough for the largest derived trigger, 122880, to lie inside the record. In a
        // shorter one the limit to the last position would hide the derived value.
        std::vector<uint32_t> words(200000, 0);
        words[0] = 0x00FF00FF;
        const TLegacyHeader h{.Count = 200000,
                              .Timebase = c.Timebase,
                              .SizeCode = c.SizeCode,
                              .Events = 6,
                              .Length = 7,
                              .Enable = 0x11,
                              .Value = 0x22,
                              .ExtEnabled = 1,
                              .ExtHigh = 0,
                              .Invert = 1};
        // The legacy header is 12 bytes shorter than the current one. The 37-byte case among the
        // damaged files depends on this size.
        ASSERT_EQ(h.Bytes().size(), 38u);
        const std::string path = Dir.File("old.alg");
        TTempDir::WriteAll(path, h.Bytes() + Words(words));
        ASSERT_EQ(Files.LoadData(path).Code, 0);
        ASSERT_EQ(Messages.Shown.size(), 1u);
        EXPECT_EQ(Messages.Shown[0].Kind, TMessageKind::Warning);
        EXPECT_EQ(Messages.Shown[0].Text,
                  "Importing file from previous version.\nThis version will be no longer supported.");
        EXPECT_EQ(Rec.TriggerPosition(), c.Trigger);
        EXPECT_EQ(Rec.SampleRate(), c.Rate);
        EXPECT_FALSE(Store.RunLengthMode());
        EXPECT_EQ(Store.ItemCount(), 200000);
        EXPECT_EQ(Store.Items()[0], 0x00FF00FFu);
        EXPECT_EQ(Trigger.EdgeMask, 0u);
        EXPECT_EQ(Trigger.SizeCode, c.SizeCode);
        EXPECT_EQ(Trigger.TriggerEvents, 6);
        EXPECT_EQ(Trigger.TriggerLength, 7);
        EXPECT_EQ(Trigger.EnableMask, 0x11u);
        EXPECT_EQ(Trigger.ValueMask, 0x22u);
        EXPECT_EQ(Trigger.ExternalHigh, 1); // not applied
    }
}

// Saving over a file and failing half-way (the file size limit) keeps the previous file whole.
// The rates a legacy file's timebase index takes when the caller has no table of its own.
TEST(DefaultSampleRates, EveryTimebaseCodeHasTheDeviceRate) {
    const auto rates = DefaultSampleRates();
    // Stops the test on a wrong size, so the loop never indexes past the end of the table.
    ASSERT_EQ(rates.size(), 32u);
    for (int code = 0; code < 32; ++code)
        EXPECT_EQ(rates[static_cast<std::size_t>(code)], RateAt100MHz(code)) << "code " << code;
}

// Makes writes fail part of the way through by lowering the process's file size limit, then checks
// that the old content, the current file name and the folder are untouched. A save that truncated
// its target before writing would lose the old content here.
TEST_F(TDataFile, FailedSavesKeepThePreviousFile) {
    const std::string path = Dir.File("keep.alg");
    TTempDir::WriteAll(path, "previous content");
    // The words alone take 400,000 bytes, far over the 4096-byte limit set below, so both SaveData
    // calls must run into it.
    std::vector<uint32_t> words(100000, 0xABCD);
    Record(words);
    Files.FileName = "old";

    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Going over the limit raises SIGXFSZ, whose default action ends the process. When it is
    // ignored, the write fails with an error that the save can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
    // without privileges.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The codes are kept in variables and checked after the limit and the handler are restored, so
    // the checks and the test output do not run under the small limit.
    const int data = Files.SaveData(path, false).Code;
    const int raw = Files.SaveData(path, true).Code;
    const int vcd = Files.ExportVcd(path, &List).Code;
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(data, -1);
    EXPECT_EQ(raw, -1);
    EXPECT_EQ(vcd, -1);
    EXPECT_EQ(TTempDir::ReadAll(path), "previous content");
    EXPECT_EQ(Files.FileName, "old");
    EXPECT_EQ(std::filesystem::directory_iterator(Dir.Path())->path().filename(), "keep.alg"); // no leftovers
    EXPECT_EQ(Files.SaveData(Dir.File("no/such/folder.alg"), false).Code, -1);
}

using TBinFiles = TFilesFixture;

// The raw form has no header, so an import can restore only the words. What it cannot know is
// either reset, such as run-length mode and trigger position, or left alone, such as the rate and
// the trigger setup.
TEST_F(TBinFiles, ExportAndImportRoundTrip) {
    const std::vector<uint32_t> words = {0xDEADBEEF, 1, 0x80000000, 42};
    Record(words);
    const std::string path = Dir.File("x.bin");
    ASSERT_EQ(Files.SaveData(path, true).Code, 0);
    EXPECT_EQ(std::filesystem::file_size(path), 16u);
    // A longer run-length record in between, so that the word count, the mode and the trigger must
    // all change back on import.
    Record({7, 7, 7, 7, 7, 7, 7, 7}, true);
    Rec.SetSampleRate(250.0);
    Rec.SetTriggerPosition(3);
    Trigger.SizeCode = 9;
    ASSERT_EQ(Files.ImportBin(path).Code, 0);
    EXPECT_EQ(StoredWords(), words);
    EXPECT_FALSE(Store.RunLengthMode());
    EXPECT_EQ(Rec.TriggerPosition(), 0);
    EXPECT_EQ(Rec.SampleRate(), 250.0); // the import keeps the rate
    EXPECT_EQ(Trigger.SizeCode, 9);
    EXPECT_EQ(Files.FileName, path);
}

TEST_F(TBinFiles, ImportCountsWholeWordsAndLimitsToTheStore) {
    struct TCase {
        std::size_t Bytes;
        int32_t Count;
        bool Warned;
    };
    // Bytes that do not fill a word are ignored: 10 bytes give 2 words, and 3 bytes give an empty
    // record without an error. 4194304 bytes are exactly 1048576 words and load silently; one word
    // more loads the same number and warns.
    for (const TCase& c : {TCase{10, 2, false}, TCase{0, 0, false}, TCase{3, 0, false},
                           TCase{4194304, 1048576, false}, TCase{4194308, 1048576, true}}) {
        SCOPED_TRACE(c.Bytes);
        Messages.Shown.clear();
        const std::string path = Dir.File("in.bin");
        // Equal bytes make every whole word 0x01010101 whatever the byte order, so the last item
        // can be checked without working out its value for each size.
        TTempDir::WriteAll(path, std::string(c.Bytes, '\x01'));
        ASSERT_EQ(Files.ImportBin(path).Code, 0);
        EXPECT_EQ(Store.ItemCount(), c.Count);
        // With an empty record there is no last item, and the index would be -1.
        if (c.Count) {
            EXPECT_EQ(Store.Items()[c.Count - 1], 0x01010101u);
        }
        ASSERT_EQ(Messages.Shown.size(), c.Warned ? 1u : 0u);
        if (c.Warned) {
            EXPECT_EQ(Messages.Shown[0].Kind, TMessageKind::Warning);
            EXPECT_EQ(Messages.Shown[0].Text, "File too large, only 1048576 samples will be loaded.");
        }
    }
    // A failed import must leave the current name alone, just as a failed load does.
    Files.FileName = "kept";
    EXPECT_EQ(Files.ImportBin(Dir.File("missing.bin")).Code, -1);
    EXPECT_EQ(Files.FileName, "kept");
}

class TBinDescription : public TFilesFixture {
protected:
    void SetUp() override {
        // Row 0: channel index 4 'DATA'; row 1: group 'BUS' of channels 8, 9, 10.
        List.Count = 2;
        List.Rows[0].Name = "DATA";
        List.Rows[0].Width = 1;
        List.Rows[0].Mask = 1u << 4;
        List.Rows[0].Channels[0] = 4;
        List.Rows[1].Name = "BUS";
        List.Rows[1].IsGroup = true;
        List.Rows[1].Width = 3;
        // Bits 8, 9 and 10, the same channels as listed in Channels; the two must agree.
        List.Rows[1].Mask = 0x700;
        List.Rows[1].Channels = {8, 9, 10};
    }
};

TEST_F(TBinDescription, WritesBaseAndNamesAndKeepsOtherContent) {
    const std::string path = Dir.File("x.ini");
    // Holds a foreign section, a name for channel 20, which is in no row, and a name for channel
    // 4, which is. Only the last may be replaced.
    TTempDir::WriteAll(path, "[OTHER]\r\nKEY=kept\r\n[NAMES]\r\n20=old name\r\n4=replaced\r\n");
    // Ten samples make trigger position 7 a valid one.
    Record(std::vector<uint32_t>(10, 0));
    Rec.SetSampleRate(100000000.0);
    Rec.SetTriggerPosition(7);
    Files.FileName = "keep.bin";
    ASSERT_EQ(Files.SaveBinDescription(path, &List).Code, 0);
    // Unlike SaveData, writing the description does not change the current file name: it only
    // accompanies a BIN file.
    EXPECT_EQ(Files.FileName, "keep.bin");
    TSettingsFile ini(path);
    EXPECT_EQ(ini.ReadString("BASE", "FORMAT", ""), "1");
    EXPECT_EQ(ini.ReadString("BASE", "TRIGGER", ""), "7");
    EXPECT_EQ(ini.ReadString("BASE", "TIMESTEP", ""), "100.0000MHz");
    EXPECT_EQ(ini.ReadString("NAMES", "4", ""), "DATA");
    // Members of a group get the group's name and their place in it, counted from 0 in the order
    // of Channels; a single channel gets its plain name.
    EXPECT_EQ(ini.ReadString("NAMES", "8", ""), "BUS.0");
    EXPECT_EQ(ini.ReadString("NAMES", "9", ""), "BUS.1");
    EXPECT_EQ(ini.ReadString("NAMES", "10", ""), "BUS.2");
    EXPECT_EQ(ini.ReadString("NAMES", "20", ""), "old name");
    EXPECT_EQ(ini.ReadString("OTHER", "KEY", ""), "kept");
    // Channel 0 is in no row, so no key is written for it and the reader returns the default
    // passed in.
    EXPECT_EQ(ini.ReadString("NAMES", "0", "none"), "none");
}

// The trigger key holds the low 32 bits of the position, read as a signed number.
TEST_F(TBinDescription, TriggerKeepsItsLow32Bits) {
    // 50,000 run-length items of 65,536 samples: a record past 2^31 samples.
    Record(std::vector<uint32_t>(50000, 0xFFFF0000u), true);
    Rec.SetSampleRate(20000000.0);
    Rec.SetTriggerPosition(3000000000LL);
    const std::string path = Dir.File("t.ini");
    ASSERT_EQ(Files.SaveBinDescription(path, &List).Code, 0);
    TSettingsFile ini(path);
    // 3000000000 - 4294967296 = -1294967296. The position lies inside the record, which has 50,000
    // * 65,536 = 3,276,800,000 samples, so it is not limited before it is written.
    EXPECT_EQ(ini.ReadString("BASE", "TRIGGER", ""), "-1294967296");
    EXPECT_EQ(ini.ReadString("BASE", "TIMESTEP", ""), "20.0000MHz");
}

// A file the INI reader cannot take as text (binary data, a FIFO) is not overwritten with a description.
TEST_F(TBinDescription, RefusesToReplaceWhatIsNotAText) {
    const std::string binary("\x01\x00\x02\x00", 4);
    TTempDir::WriteAll(Dir.File("data.bin"), binary);
    // Readable INI text with one zero byte at its end, 19 bytes in all. That single byte is enough
    // for the file to be refused.
    TTempDir::WriteAll(Dir.File("nul.ini"), std::string("[BASE]\r\nFORMAT=1\r\n\0", 19));
    for (const char* name : {"data.bin", "nul.ini"}) {
        SCOPED_TRACE(name);
        const std::string path = Dir.File(name);
        const std::string before = TTempDir::ReadAll(path);
        EXPECT_EQ(Files.SaveBinDescription(path, &List).Code, -1);
        EXPECT_EQ(TTempDir::ReadAll(path), before);
    }
}

// Other tools' sections, long lines and comments stay as they were; only the description's keys change.
TEST_F(TBinDescription, KeepsEveryOtherLineByteForByte) {
    const std::string path = Dir.File("long.ini");
    const std::string mine =
        "[MYTOOL]\n; one line longer than any buffer\nDATA=" + std::string(70000, 'z') + "\n\n";
    // The last line has no line end, so the writer must finish it before it can add TIMESTEP.
    // Otherwise the two keys would run together on one line.
    TTempDir::WriteAll(path, mine + "[BASE]\nFORMAT=7\nTRIGGER=1");
    Record(std::vector<uint32_t>(4, 0));
    Rec.SetSampleRate(100000000.0);
    // Leaves only the DATA row, so channel 4 is the single name expected.
    List.Count = 1;
    ASSERT_EQ(Files.SaveBinDescription(path, &List).Code, 0);
    // A changed line keeps its own line end, as FORMAT shows with its bare LF; lines that are
    // added, and the unfinished last one, get CRLF. Comparing inside EXPECT_TRUE keeps a failure
    // from printing the 70,000-character line.
    EXPECT_TRUE(TTempDir::ReadAll(path) ==
                mine + "[BASE]\nFORMAT=1\nTRIGGER=0\r\nTIMESTEP=100.0000MHz\r\n[NAMES]\r\n4=DATA\r\n");
}

} // namespace
