// The sigrok session import: our own export read back, metadata forms, channels, length, damaged sessions,
// and sessions that sigrok-cli wrote (where it is installed).
#include "FilesTestSupport.h"

#include "cli/uCli.h"
#include "core/TChannelModel.h"
#include "files/TSigrokReader.h"
#include "files/uLayoutFile.h"
#include "files/uSigrokSession.h"

#include "TZipBuilder.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <utility>

namespace {

using TEntries = TZipEntries;

// Callers pass only the device's key=value lines, each ended by a newline; the [device 1] header
// they need is put in front here.
std::string Metadata(const std::string& device) {
    return "[global]\nsigrok version=0.5.2\n\n[device 1]\n" + device;
}

// Every sample's value, run-length items expanded.
std::vector<uint32_t> Samples(const TDataHold& store) {
    std::vector<uint32_t> v;
    for (int32_t i = 0; i < store.ItemCount(); ++i) {
        const uint32_t w = store.Items()[i];
        // The upper half of a run-length item holds the repeats after the first sample, so
        // 0x0002ABCD expands to three samples of 0xABCD. A plain word counts once and keeps all 32
        // bits.
        const int64_t n = store.RunLengthMode() ? int64_t(w >> 16) + 1 : 1;
        v.insert(v.end(), static_cast<std::size_t>(n), store.RunLengthMode() ? w & 0xFFFFu : w);
    }
    return v;
}

class SigrokImport : public TFilesFixture {
protected:
    TFileResult Import(const std::string& path) {
        // Cleared before each import, so that names or enabled channels left by an earlier import
        // in the same test cannot satisfy an expectation.
        Layout = TLayout{};
        return Files.ImportSigrok(path, Layout);
    }
    // A session of the given metadata keys and logic data in one part.
    std::string Session(const std::string& device, const std::string& logic,
                        const std::string& name = "s.sr") {
        // Calls that keep the default name share one path, so a test has to import a session
        // before it builds the next.
        const std::string path = Dir.File(name);
        WriteZip(path, {{"version", "2"}, {"metadata", Metadata(device)}, {"logic-1-1", logic}});
        return path;
    }
    TLayout Layout;
};

// ------------------------------------------------------------------ our own export read back

struct TRoundTrip {
    const char* Name;
    double Rate;
    std::vector<int> Shown; // 0-based; empty: every channel that carries data
    bool RunLength;
    // Counts samples, not items: a run-length record of this length has far fewer items.
    int64_t Samples;
};

// Each case exports a random record, imports the archive into the same Store and compares sample
// by sample. Samples are compared rather than words because the import may choose another storage
// form than the exported record had.
TEST_F(SigrokImport, OwnExportReadsBackAsTheSameRecord) {
    const TRoundTrip cases[] = {
        {"all 32, plain", 100e6, {}, false, 5000},
        {"8 channels at 1 Hz", 1, {0, 1, 2, 3, 4, 5, 6, 7}, false, 777},
        {"3 and 7 at 200 kHz", 200e3, {2, 6}, false, 4096},
        {"24 channels, 3333333 Hz",
         3333333,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23},
         false,
         10000},
        {"run-length, all 16", 1e6, {}, true, 3000000},
        {"run-length, 2 channels", 10e9, {0, 15}, true, 200000},
        {"full record", 1e6, {}, false, TDataHold::Capacity},
    };
    // A fixed seed gives the same records in each run, so a failure can be repeated. The generator
    // runs on from case to case, so adding a case in the middle changes the data of those after
    // it.
    std::mt19937 random(29);
    for (const TRoundTrip& c : cases) {
        SCOPED_TRACE(c.Name);
        TChannelModel model;
        // Only the channels in Shown may be enabled. With an empty Shown no channel is, and the
        // export then falls back to all that carry data: 32, or 16 for a run-length record.
        for (int ch = 0; ch < TChannelModel::ChannelCount; ++ch)
            model.SetEnabled(ch, false);
        for (const int ch : c.Shown) {
            model.SetEnabled(ch, true);
            // The third channel's name holds 0xE9 bytes, Latin-1 for an accented e, while a
            // session keeps names in UTF-8. Its name therefore has to survive a conversion on
            // export and the reverse on import.
            model.SetDescription(ch, "sig " + std::to_string(ch) + (ch == 2 ? " \xE9t\xE9" : ""));
        }
        // The list must be built after the channels are set, since SessionChannels and the export
        // both take it as the choice of what to write.
        BuildDisplayList(List, model);
        // Runs of random lengths, so that run-length items and plain samples both vary.
        std::vector<uint32_t> words;
        int64_t samples = 0;
        while (samples < c.Samples) {
            const uint32_t value = random();
            if (c.RunLength) {
                // Runs are 1 to 4000 samples long, and the last is cut to what remains, so the
                // total is exactly c.Samples. The stored count n - 1 is at most 3999 and fits the
                // upper 16 bits.
                const int64_t n = std::min<int64_t>(1 + random() % 4000, c.Samples - samples);
                words.push_back((value & 0xFFFFu) | static_cast<uint32_t>(n - 1) << 16);
                samples += n;
            } else {
                words.push_back(value);
                ++samples;
            }
        }
        Record(words, c.RunLength);
        // The samples and the channel choice are taken before the import, which replaces the
        // contents of Store.
        const std::vector<uint32_t> written = Samples(Store);
        const std::vector<int> channels = SessionChannels(List, c.RunLength);
        ASSERT_EQ(ExportSigrokSession(Dir.File("r.sr"), TSessionSource{&Store, c.Rate, &model, &List}).Code,
                  FileOk);
        // Gives the record another rate first, so that in the cases above 1 Hz the expected rate
        // can only come from the session.
        Rec.SetSampleRate(1);
        ASSERT_EQ(Import(Dir.File("r.sr")).Code, FileOk);
        EXPECT_EQ(Rec.SampleRate(), c.Rate);
        // The form follows from the length alone: 200,000 run-length samples come back as plain
        // words, 3,000,000 come back run-length, and a record of exactly Capacity samples still is
        // plain.
        EXPECT_EQ(Store.RunLengthMode(), c.Samples > TDataHold::Capacity);
        // The session holds the exported channels packed from its first probe on.
        std::vector<uint32_t> expected;
        for (const uint32_t w : written) {
            uint32_t v = 0;
            // Bit k takes the value of channel channels[k]. With channels 2 and 6, the word 0x40
            // becomes 0x2 and 0x44 becomes 0x3; bits of channels not exported are lost.
            for (std::size_t k = 0; k < channels.size(); ++k)
                v |= ((w >> channels[k]) & 1u) << k;
            expected.push_back(v);
        }
        EXPECT_TRUE(Samples(Store) == expected) << Samples(Store).size() << " samples of " << expected.size();
        for (std::size_t k = 0; k < channels.size(); ++k) {
            const TChannel& ch = Layout.Channels[k];
            EXPECT_TRUE(ch.Enabled) << k;
            // Descriptions were set for the shown channels only, so there is no name to compare
            // when none was shown.
            if (!c.Shown.empty()) {
                EXPECT_EQ(ch.Description, model.Channel(channels[k]).Description);
            }
        }
        // A full round trip gives no notice, even for the record that exactly fills the store.
        EXPECT_TRUE(Messages.Shown.empty());
    }
}

// ------------------------------------------------------------------ metadata, channels and length

TEST_F(SigrokImport, SampleRateAsSigrokWritesIt) {
    // Number and unit may be joined or apart, blanks around them are ignored, and a bare number is
    // in Hz. A fraction is scaled by its unit: 1.5 GHz gives 1500000000.
    const std::pair<const char*, uint64_t> rates[] = {
        {"200 kHz", 200000}, {"1 MHz", 1000000}, {"1000000", 1000000},  {"1.5 GHz", 1500000000},
        {"20kHz", 20000},    {"50 Hz", 50},      {"  3 MHz ", 3000000},
    };
    for (const auto& [text, hz] : rates) {
        // The metadata goes straight to a reader of its own for each text, without an archive or
        // an import, so a failure points at the parsing.
        TSigrokReader reader(Store.Items(), 16);
        ASSERT_TRUE(reader.ReadMetadata(Metadata(
            std::string("capturefile=logic-1\ntotal probes=1\nsamplerate=") + text + "\nunitsize=1\n")))
            << text << ": " << reader.Error();
        EXPECT_EQ(reader.Metadata().SampleRate, hz) << text;
    }
    // Text that is no rate is an error, unlike a missing samplerate key, with which an import
    // succeeds and keeps the current rate.
    TSigrokReader reader(Store.Items(), 16);
    EXPECT_FALSE(
        reader.ReadMetadata(Metadata("capturefile=logic-1\ntotal probes=1\nsamplerate=fast\nunitsize=1\n")));
    EXPECT_EQ(reader.Error(), "metadata: samplerate fast is not a rate");
}

TEST_F(SigrokImport, ProbesBecomeTheirChannelsWithNames) {
    // Probes 2 and 5 only (a gap, none from 1), one with escapes and UTF-8, two analog channels.
    const std::string path =
        Session("capturefile=logic-1\ntotal probes=8\nsamplerate=1 MHz\ntotal analog=2\nprobe2=\\sclk\n"
                "probe5=d\xC3\xA4t\xE2\x82\xAC\\\\\nanalog9=A0\nanalog10=A1\nunitsize=1\n",
                std::string("\xFF\x12\x00", 3));
    ASSERT_EQ(Import(path).Code, FileOk);
    // Where some probes are named, only their bits are kept. Probes 2 and 5 are bits 1 and 4, mask
    // 0x12, so the sample 0xFF is stored as 0x12.
    EXPECT_EQ(StoredWords(), (std::vector<uint32_t>{0x12, 0x12, 0x00}));
    // Probe numbers start at 1 and channel indexes at 0, so probes 2 and 5 enable channels 1 and 4
    // and leave the other thirty disabled.
    for (int c = 0; c < 32; ++c)
        EXPECT_EQ(Layout.Channels[static_cast<std::size_t>(c)].Enabled, c == 1 || c == 4) << c;
    // The escape \s stands for a space, which is how a name can begin with one.
    EXPECT_EQ(Layout.Channels[1].Description, " clk");
    // The two UTF-8 bytes of the a with diaeresis become the single Latin-1 byte 0xE4. The euro
    // sign has no Latin-1 code and turns into a question mark, and the doubled backslash becomes
    // one.
    EXPECT_EQ(Layout.Channels[4].Description, "d\xE4t?\\");
    EXPECT_EQ(Messages.Texts(), (std::vector<std::string>{"The session's 2 analog channels are skipped."}));
}

TEST_F(SigrokImport, MoreThan32ProbesKeepTheFirst32) {
    std::string device = "capturefile=logic-1\ntotal probes=40\nsamplerate=1000\nunitsize=5\n";
    for (int p = 1; p <= 40; ++p)
        device += "probe" + std::to_string(p) + "=P" + std::to_string(p) + "\n";
    // Two samples of five bytes, lowest byte first. The first four bytes give 0x84030201; the
    // fifth, 0xFF, carries probes 33 to 40 and is dropped, yet it must be stepped over for the
    // second sample to come out as 0.
    const std::string path = Session(device, std::string("\x01\x02\x03\x84\xFF", 5) + std::string(5, '\0'));
    ASSERT_EQ(Import(path).Code, FileOk);
    EXPECT_EQ(StoredWords(), (std::vector<uint32_t>{0x84030201u, 0}));
    EXPECT_EQ(Layout.Channels[31].Description, "P32");
    EXPECT_EQ(Messages.Texts(), (std::vector<std::string>{
                                    "The session holds 40 logic channels; only the first 32 are loaded, 8 "
                                    "were left out."}));
}

TEST_F(SigrokImport, LongSessionsBecomeRunLengthOrTheirFirstSamples) {
    // 16 channels whose changes fit: run-length; 17 channels, or changes that do not fit: the first samples.
    const int64_t n = 3 * int64_t(TDataHold::Capacity) + 5;
    std::string slow, fast;
    for (int64_t i = 0; i < n; ++i) {
        // The slow data changes once in 1000 samples and packs into few items. The fast data
        // changes at each sample, so run-length would need Capacity + 10 items, ten more than the
        // store holds.
        slow += LE(static_cast<uint64_t>(i / 1000), 2);
        if (i < TDataHold::Capacity + 10) fast += LE(static_cast<uint64_t>(i), 2);
    }
    const std::string probes16 = "capturefile=logic-1\ntotal probes=16\nsamplerate=1 MHz\nunitsize=2\n";
    // An item has only 16 bits for the value beside its count, so a 17th channel rules out
    // run-length however seldom the data changes.
    const std::string probes17 = "capturefile=logic-1\ntotal probes=17\nsamplerate=1 MHz\nunitsize=4\n";
    ASSERT_EQ(Import(Session(probes16, slow)).Code, FileOk);
    EXPECT_TRUE(Store.RunLengthMode());
    EXPECT_EQ(Store.SampleCount(), n);
    // Rounded up for the last, shorter run: 3,145,733 samples in runs of 1000 make 3146 items.
    EXPECT_EQ(Store.ItemCount(), (n + 999) / 1000);
    EXPECT_TRUE(Messages.Shown.empty());

    std::string wide;
    for (int64_t i = 0; i < TDataHold::Capacity + 3; ++i)
        wide += LE(static_cast<uint64_t>(i / 1000), 4);
    ASSERT_EQ(Import(Session(probes17, wide)).Code, FileOk);
    EXPECT_FALSE(Store.RunLengthMode());
    EXPECT_EQ(Store.ItemCount(), TDataHold::Capacity);
    // The last word kept is sample 1,048,575, whose value is 1048; this shows that the samples are
    // cut at the end, not at the start.
    EXPECT_EQ(Store.Items()[TDataHold::Capacity - 1], uint32_t(TDataHold::Capacity - 1) / 1000);

    // Drops what the import before may have shown, so the last expectation sees the notice of the
    // next import alone.
    Messages.Shown.clear();
    ASSERT_EQ(Import(Session(probes16, fast)).Code, FileOk);
    EXPECT_FALSE(Store.RunLengthMode());
    EXPECT_EQ(Store.ItemCount(), TDataHold::Capacity);
    EXPECT_EQ(Store.Items()[12345], 12345u);
    EXPECT_EQ(Messages.Texts(),
              (std::vector<std::string>{"File too large, only 1048576 samples will be loaded."}));
}

TEST_F(SigrokImport, PartsPastTheRecordAreNotInflated) {
    // A damaged second part after a first that fills the record: the record is full before it is read.
    const std::string path = Dir.File("full.sr");
    WriteZip(path,
             {{"version", "2"},
              {"metadata", Metadata("capturefile=logic-1\ntotal probes=32\nsamplerate=1 MHz\nunitsize=4\n")},
              {"logic-1-1", std::string(4u * TDataHold::Capacity, '\x55')},
              {"logic-1-2", std::string(4096, '\x01')}});
    // A zip archive keeps the checksum twice, at offset 14 of the entry's local header and offset
    // 16 of its central directory entry; both copies are changed so that they agree. Inflating
    // this part would make the import fail.
    PatchEntry(path, "logic-1-2", 14, 16, 0xDEADBEEF); // its CRC
    ASSERT_EQ(Import(path).Code, FileOk);
    EXPECT_EQ(Store.ItemCount(), TDataHold::Capacity);
    EXPECT_EQ(Messages.Texts(),
              (std::vector<std::string>{"File too large, only 1048576 samples will be loaded."}));
}

TEST_F(SigrokImport, SinglePartSessionsAndNoRate) {
    const std::string path = Dir.File("v1.sr");
    // Besides the undivided logic-1 part, this session has a line end after its version number and
    // its metadata ahead of the version; neither may matter.
    WriteZip(path, {{"metadata", Metadata("capturefile=logic-1\ntotal probes=4\nunitsize=1\n")},
                    {"version", "1\n"},
                    {"logic-1", std::string("\x0F\x01", 2)}});
    // A recognisable rate to be kept, since the session brings none.
    Rec.SetSampleRate(5e6);
    ASSERT_EQ(Import(path).Code, FileOk);
    // No probe is named here, yet all four bits of 0x0F arrive: names narrow the channels only
    // when at least one is given.
    EXPECT_EQ(StoredWords(), (std::vector<uint32_t>{0x0F, 0x01}));
    EXPECT_EQ(Rec.SampleRate(), 5e6);
    EXPECT_EQ(Messages.Texts(),
              (std::vector<std::string>{"The session has no sample rate; the current sample rate is kept."}));
}

TEST_F(SigrokImport, PartsAreReadInTheOrderOfTheirNumbers) {
    // 01 00 | 00 03 | 00 04 | 05 00 | 06 00 | 07 00 | 08 00 | 09 00 | 0A 00, samples cut between parts.
    const std::string path = Dir.File("order.sr");
    // The tenth part comes first in the archive, and sorting by name would put it right after the
    // first; only numeric order gives the expected words. The sample 0x0005 has its low byte at
    // the end of part 3 and its high byte in part 5, so the half-read sample must outlast the
    // empty part 4.
    WriteZip(path,
             {{"logic-1-10", std::string("\x0A\x00", 2)},
              {"version", "2"},
              {"logic-1-2", std::string("\x00\x00\x03", 3)},
              {"metadata", Metadata("capturefile=logic-1\ntotal probes=16\nsamplerate=1 kHz\nunitsize=2\n")},
              {"logic-1-1", std::string("\x01", 1)},
              {"logic-1-3", std::string("\x00\x04\x05", 3)},
              {"logic-1-4", ""},
              {"logic-1-5", std::string("\x00", 1)},
              {"logic-1-6", std::string("\x06\x00", 2)},
              {"logic-1-7", std::string("\x07\x00", 2)},
              {"logic-1-8", std::string("\x08\x00", 2)},
              {"logic-1-9", std::string("\x09\x00", 2)}});
    // The streamed text is evaluated only when the assertion fails, so the second import runs just
    // to fetch the reason.
    ASSERT_EQ(Import(path).Code, FileOk) << Import(path).Reason;
    EXPECT_EQ(StoredWords(), (std::vector<uint32_t>{0x0001, 0x0300, 0x0400, 0x0005, 0x0006, 7, 8, 9, 10}));
}

// ------------------------------------------------------------------ damaged sessions

TEST_F(SigrokImport, DamagedSessionsAreRefusedNamingThePartAndLeaveTheRecord) {
    // Complete metadata for the cases whose damage lies elsewhere, so that each reason can have
    // only one cause.
    const std::string good = "capturefile=logic-1\ntotal probes=8\nsamplerate=1 MHz\nprobe1=a\nunitsize=1\n";
    struct TCase {
        const char* Name;
        TEntries Entries;
        std::string Reason;
    };
    const auto meta = [](const std::string& device) { return Metadata(device); };
    // The reasons also fix the order of the checks: several metadata cases have no logic part
    // either, and still the metadata is what gets reported. In the last case three bytes in units
    // of two leave one over, which is known only at the end of the data, so the reason names
    // logic-1 and no single part.
    const std::vector<TCase> cases = {
        {"no metadata", {{"version", "2"}, {"logic-1-1", "a"}}, "no metadata part: not a sigrok session"},
        {"no version",
         {{"metadata", meta(good)}, {"logic-1-1", "a"}},
         "no version part: not a sigrok session"},
        {"version 3",
         {{"version", "3"}, {"metadata", meta(good)}, {"logic-1-1", "a"}},
         "version: 3 is not 1 or 2"},
        {"no device", {{"version", "2"}, {"metadata", "[global]\nx=1\n"}}, "metadata: no [device 1] section"},
        {"unitsize 0",
         {{"version", "2"}, {"metadata", meta("capturefile=logic-1\ntotal probes=1\nunitsize=0\n")}},
         "metadata: unitsize 0 is not 1 to 8"},
        {"unitsize 9",
         {{"version", "2"}, {"metadata", meta("capturefile=logic-1\ntotal probes=1\nunitsize=9\n")}},
         "metadata: unitsize 9 is not 1 to 8"},
        {"more probes than the unit",
         {{"version", "2"}, {"metadata", meta("capturefile=logic-1\ntotal probes=9\nunitsize=1\n")}},
         "metadata: total probes 9 is more than a unit of 1 byte holds"},
        {"probe past the total",
         {{"version", "2"},
          {"metadata", meta("capturefile=logic-1\ntotal probes=2\nprobe3=x\nunitsize=1\n")}},
         "metadata: probe3 lies past total probes 2"},
        {"name not UTF-8",
         {{"version", "2"},
          {"metadata", meta("capturefile=logic-1\ntotal probes=2\nprobe1=\xE9t\xE9\nunitsize=1\n")}},
         "metadata: the name of probe1 is not UTF-8"},
        {"no logic",
         {{"version", "2"}, {"metadata", meta(good)}},
         "logic-1-1: missing, the session holds no logic data"},
        {"a part missing",
         {{"version", "2"}, {"metadata", meta(good)}, {"logic-1-1", "a"}, {"logic-1-3", "b"}},
         "logic-1-2: missing, though logic-1-3 is there"},
        {"ends inside a sample",
         {{"version", "2"},
          {"metadata", meta("capturefile=logic-1\ntotal probes=16\nunitsize=2\n")},
          {"logic-1-1", "abc"}},
         "logic-1: the logic data ends inside a sample"},
    };
    // A known record and rate to find unchanged after each refusal; an import that wrote into the
    // store before its checks were done would show here.
    Record({1, 2, 3});
    Rec.SetSampleRate(7e6);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteZip(Dir.File("bad.sr"), c.Entries);
        const TFileResult r = Import(Dir.File("bad.sr"));
        EXPECT_EQ(r.Code, FileBadContent);
        EXPECT_EQ(r.Reason, c.Reason);
        EXPECT_EQ(StoredWords(), (std::vector<uint32_t>{1, 2, 3}));
        EXPECT_EQ(Rec.SampleRate(), 7e6);
        // A refused session must not become the current file either.
        EXPECT_EQ(Files.FileName, "");
    }
    TTempDir::WriteAll(Dir.File("text.sr"), "not a zip at all");
    EXPECT_EQ(Import(Dir.File("text.sr")).Reason, "not a zip archive: not a sigrok session");
    // A file that is not there has its own code, so callers can tell it from one with bad content.
    EXPECT_EQ(Import(Dir.File("none.sr")).Code, FileCannotOpen);
    // Refusals are told through the result alone; no message is shown for them.
    EXPECT_TRUE(Messages.Shown.empty());
    EXPECT_EQ(StoredWords(), (std::vector<uint32_t>{1, 2, 3}));
}

TEST_F(SigrokImport, CorruptAndOversizedPartsAreRefused) {
    const std::string meta = Metadata("capturefile=logic-1\ntotal probes=8\nsamplerate=1 MHz\nunitsize=1\n");
    const std::string data(1 << 20, '\0'); // packs to about a kilobyte
    const std::string path = Dir.File("p.sr");
    struct TCase {
        const char* Name;
        // Offsets of the patched field in the entry's local header and in its central directory
        // entry. Both copies get the same value, so the two headers do not contradict each other
        // and only the data can prove them wrong.
        int Local, Central;
        uint32_t Value;
        // Only the beginning of the reason, which has to name the part.
        std::string Reason;
    };
    const TCase cases[] = {
        // A bomb: 4 GB declared from a kilobyte.
        {"declared far larger", 22, 24, 0xFFFFFF00u, "logic-1-1: declares 4294967040 bytes from "},
        {"declared larger", 22, 24, (1u << 20) + 4096, "logic-1-1: "},
        {"wrong checksum", 14, 16, 0x12345678u, "logic-1-1: "},
    };
    Record({9});
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Written anew for each case, because the patch of the case before has damaged the file.
        WriteZip(path, {{"version", "2"}, {"metadata", meta}, {"logic-1-1", data}});
        PatchEntry(path, "logic-1-1", c.Local, c.Central, c.Value);
        const TFileResult r = Import(path);
        EXPECT_EQ(r.Code, FileBadContent);
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(r.Reason.rfind(c.Reason, 0), 0u) << r.Reason;
        EXPECT_EQ(StoredWords(), (std::vector<uint32_t>{9}));
    }
    // Stored, with less data than declared.
    WriteZip(path, {{"version", "2"}, {"metadata", meta}, {"logic-1-1", "abcd"}}, true);
    // A stored entry has equal packed and unpacked sizes, so both are raised to 8, while only the
    // four bytes of "abcd" follow.
    PatchEntry(path, "logic-1-1", 22, 24, 8);
    PatchEntry(path, "logic-1-1", 18, 20, 8);
    const TFileResult r = Import(path);
    EXPECT_EQ(r.Code, FileBadContent);
    EXPECT_EQ(r.Reason.rfind("logic-1-1: ", 0), 0u) << r.Reason;
}

TEST_F(SigrokImport, CliTakesSessions) {
    const std::string path =
        Session("capturefile=logic-1\ntotal probes=2\nsamplerate=250 kHz\nprobe1=tx\nprobe2=rx\nunitsize=1\n",
                std::string("\x01\x03\x02", 3));
    std::ostringstream out, err;
    EXPECT_EQ(RunCli({"info", path}, out, err), CliOk) << err.str();
    // The samples 1, 3, 2 change bit 1 and then bit 0, hence two changing channels, and the last
    // position is the item count less one.
    EXPECT_EQ(out.str(),
              "file: " + path +
                  "\nformat: sigrok session\nsample rate: 250.0000KHz\nrow: 1. tx\nrow: 2. rx\nitems: 3\n"
                  "run-length: no\nlast position: 2\nfirst word: 0x00000001\nlast word: 0x00000002\n"
                  "changing channels: 1 2\n");
    // The stream gathers the output of successive runs, so it is emptied before the next one is
    // compared.
    out.str("");
    // The rate option wins over the session's 250 kHz, as the output line shows, and leaves the
    // sample words as they are.
    EXPECT_EQ(RunCli({"convert", path, Dir.File("o.bin"), "--rate", "1000"}, out, err), CliOk) << err.str();
    EXPECT_EQ(out.str(), "wrote " + Dir.File("o.bin") + ": 3 items, 1000.0000Hz, trigger at 0\n");
    EXPECT_EQ(TTempDir::ReadAll(Dir.File("o.bin")), Words({1, 3, 2}));
    // Two bytes that begin like a zip signature are not yet an archive.
    TTempDir::WriteAll(Dir.File("bad.sr"), "PK");
    err.str("");
    EXPECT_EQ(RunCli({"info", Dir.File("bad.sr")}, out, err), CliFileError);
    EXPECT_EQ(err.str(), "qubrix-cli: " + Dir.File("bad.sr") + ": not a zip archive: not a sigrok session\n");
}

// ------------------------------------------------------------------ sessions sigrok-cli wrote

bool RunQuiet(const std::string& command) {
    // True only for exit status zero, so a command that cannot be started counts as failed too.
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

TEST_F(SigrokImport, SessionsSigrokCliWroteReadAsItReadsThem) {
    if (!HaveSigrokCli()) GTEST_SKIP() << "sigrok-cli is not installed";
    // 120,000 bytes give 30,000 samples of 32 channels, or 40,000 of 24 channels, since the same
    // file serves both binary cases.
    std::string random(4 * 30000, '\0');
    std::mt19937 g(7);
    for (char& c : random)
        c = static_cast<char>(g());
    TTempDir::WriteAll(Dir.File("in.bin"), random);
    struct TCase {
        const char* Name;
        std::string Write; // sigrok-cli arguments that write x.sr
        // Bytes per sample in the binary output that sigrok-cli makes from the session.
        int Unit;
        double Rate;
        std::size_t Samples = 0; // the logic samples that lead the binary output, which adds analog text
    };
    const TCase cases[] = {
        {"demo, 8 channels", "-d demo:analog_channels=0 --samples 5000", 1, 200e3},
        {"demo with analog channels", "-d demo --samples 100", 1, 200e3, 100},
        {"demo, 2 channels",
         "-d demo:logic_channels=2:analog_channels=0 --samples 3000 -c samplerate=1000000", 1, 1e6},
        {"binary, 32 channels",
         "-I binary:numchannels=32:samplerate=48000000 -i '" + Dir.File("in.bin") + "'", 4, 48e6},
        {"binary, 24 channels", "-I binary:numchannels=24:samplerate=3000 -i '" + Dir.File("in.bin") + "'", 3,
         3000},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string sr = Dir.File("x.sr"), raw = Dir.File("x.raw");
        // Without this, a run that wrote nothing would leave the session of the case before to be
        // read in its place.
        std::remove(sr.c_str());
        ASSERT_TRUE(RunQuiet("sigrok-cli " + c.Write + " -o '" + sr + "'"));
        // sigrok-cli reads its own session back into raw bytes, which serve as the reference for
        // the import.
        ASSERT_TRUE(RunQuiet("sigrok-cli -i '" + sr + "' -O binary -o '" + raw + "'"));
        Messages.Shown.clear();
        ASSERT_EQ(Import(sr).Code, FileOk) << Import(sr).Reason;
        std::string bytes = TTempDir::ReadAll(raw);
        // The 100 samples of one byte leave 100 bytes and cut the analog text behind them. The
        // minimum keeps resize from padding short output with zeros that would pass for samples.
        if (c.Samples > 0) bytes.resize(std::min(bytes.size(), c.Samples * static_cast<std::size_t>(c.Unit)));
        std::vector<uint32_t> expected;
        for (std::size_t at = 0; at + static_cast<std::size_t>(c.Unit) <= bytes.size();
             at += static_cast<std::size_t>(c.Unit)) {
            uint32_t v = 0;
            // The lowest byte comes first: in units of three, the bytes 01 02 03 make 0x030201.
            for (int b = 0; b < c.Unit; ++b)
                v |= uint32_t(static_cast<uint8_t>(bytes[at + static_cast<std::size_t>(b)])) << (8 * b);
            expected.push_back(v);
        }
        // Two empty lists would compare equal, so a run without output has to fail here.
        ASSERT_FALSE(expected.empty());
        EXPECT_TRUE(StoredWords() == expected) << StoredWords().size() << " of " << expected.size();
        EXPECT_EQ(Rec.SampleRate(), c.Rate);
    }
}

} // namespace
