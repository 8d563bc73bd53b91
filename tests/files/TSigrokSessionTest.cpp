// The sigrok session export: archive layout, channel choice and names, expansion, limits; read back by
// sigrok-cli where it is installed.
#include "FilesTestSupport.h"
#include "TChildRun.h"

#include "cli/uCli.h"
#include "core/TChannelModel.h"
#include "files/uLayoutFile.h"
#include "files/uSigrokSession.h"

#include <zip.h>

#include <array>
#include <cstdio>
#include <map>
#include <sstream>

namespace {

// The entries of an archive by name, and whether each is stored uncompressed.
struct TArchive {
    std::map<std::string, std::string> Entries;
    std::map<std::string, bool> Stored;
    std::vector<std::string> Order;
};

TArchive ReadArchive(const std::string& path) {
    TArchive a;
    int error = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!za) {
        ADD_FAILURE() << path << " is no zip archive (" << error << ")";
        return a;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st);
        std::string data(static_cast<std::size_t>(st.size), '\0');
        zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
        EXPECT_EQ(zip_fread(f, data.data(), st.size), static_cast<zip_int64_t>(st.size));
        zip_fclose(f);
        a.Entries[st.name] = data;
        a.Stored[st.name] = st.comp_method == ZIP_CM_STORE;
        a.Order.push_back(st.name);
    }
    zip_close(za);
    return a;
}

class SigrokSession : public TFilesFixture {
protected:
    SigrokSession() { HideAll(); }
    void HideAll() {
        Model = TChannelModel();
        for (int c = 0; c < TChannelModel::ChannelCount; ++c)
            Model.SetEnabled(c, false);
    }
    int Export(const std::string& path, double rate = 1000000.0) {
        BuildDisplayList(List, Model);
        const TFileResult r = ExportSigrokSession(path, TSessionSource{&Store, rate, &Model, &List});
        Reason = r.Reason;
        Error = r.Error;
        return r.Code;
    }
    void Show(int channel, const std::string& description) {
        Model.SetDescription(channel, description);
        Model.SetEnabled(channel, true);
    }

    TChannelModel Model;
    std::string Reason;
    int Error = 0;
};

TEST_F(SigrokSession, ArchiveHoldsVersionMetadataAndPackedShownChannels) {
    // Channels 2, 5, 7 and 12 are shown (12 through a group): bits 0 to 3 of one-byte units.
    Show(1, "clk");
    Show(4, "d\xE4t\\a"); // Latin-1 and a backslash
    Show(6, "");          // no description: the number names it
    const int g = Model.NewGroup("bus");
    Model.SetChannelGroup(11, g);
    Model.ApplyChannelSetup();
    Record({0x00000000, 0x00000002, 0x00000810, 0xFFFFFFFF});
    ASSERT_EQ(Export(Dir.File("s.sr"), 20000000.0), FileOk) << Reason;

    const TArchive a = ReadArchive(Dir.File("s.sr"));
    EXPECT_EQ(a.Order.front(), "version");
    EXPECT_EQ(a.Entries.at("version"), "2");
    EXPECT_TRUE(a.Stored.at("version"));
    EXPECT_EQ(a.Entries.at("metadata"), "[global]\nsigrok version=0.5.2\n\n[device 1]\ncapturefile=logic-1\n"
                                        "total probes=4\nsamplerate=20000000\ntotal analog=0\n"
                                        "probe1=clk\nprobe2=d\xC3\xA4t\\\\a\nprobe3=7\nprobe4=channel\n"
                                        "unitsize=1\n");
    EXPECT_EQ(a.Entries.at("logic-1-1"), std::string("\x00\x01\x0A\x0F", 4));
}

TEST_F(SigrokSession, ChannelsUnitsAndExpansion) {
    struct TCase {
        const char* Name;
        std::vector<uint32_t> Words;
        bool RunLength;
        std::vector<int> Shown;
        int Probes;
        const char* UnitSize;
        std::string Logic;
    };
    const std::vector<TCase> cases = {
        // No row shown: all 32 channels, as the record holds them.
        {"all 32",
         {0x12345678, 0x9ABCDEF0},
         false,
         {},
         32,
         "4",
         std::string("\x78\x56\x34\x12\xF0\xDE\xBC\x9A", 8)},
        // Run-length: items expand to repeat + 1 samples, 16 channels, the counts never become data.
        {"run-length",
         {0x0002ABCD, 0x00001234},
         true,
         {},
         16,
         "2",
         std::string("\xCD\xAB\xCD\xAB\xCD\xAB\x34\x12", 8)},
        // Nine channels no longer fit one byte.
        {"nine shown",
         {0x000001FF, 0x00000100},
         false,
         {0, 1, 2, 3, 4, 5, 6, 7, 8},
         9,
         "2",
         std::string("\xFF\x01\x00\x01", 4)},
        // An empty record still is a session, with an empty logic part.
        {"empty", {}, false, {3}, 1, "1", std::string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        HideAll();
        for (const int ch : c.Shown)
            Show(ch, "channel");
        Model.ApplyChannelSetup();
        Record(c.Words, c.RunLength);
        const std::string path = Dir.File(std::string(c.Name) + ".sr");
        ASSERT_EQ(Export(path), FileOk) << Reason;
        const TArchive a = ReadArchive(path);
        const std::string& m = a.Entries.at("metadata");
        EXPECT_NE(m.find("total probes=" + std::to_string(c.Probes) + "\n"), std::string::npos) << m;
        EXPECT_NE(m.find("unitsize=" + std::string(c.UnitSize) + "\n"), std::string::npos) << m;
        EXPECT_NE(m.find("probe" + std::to_string(c.Probes) + "="), std::string::npos) << m;
        EXPECT_EQ(m.find("probe" + std::to_string(c.Probes + 1) + "="), std::string::npos) << m;
        EXPECT_EQ(a.Entries.at("logic-1-1"), c.Logic);
    }
}

TEST_F(SigrokSession, LongLogicIsSplitIntoParts) {
    // 39 run-length items of 65,536 samples and one of 1, in 2-byte units: more than one part.
    std::vector<uint32_t> words(40, 0xFFFF0000u);
    words.back() = 0x00000001;
    Record(words, true);
    ASSERT_EQ(Export(Dir.File("long.sr")), FileOk) << Reason;
    const TArchive a = ReadArchive(Dir.File("long.sr"));
    const std::size_t total = (39 * 65536 + 1) * 2;
    ASSERT_EQ(a.Entries.count("logic-1-2"), 1u);
    EXPECT_EQ(a.Entries.at("logic-1-1").size(), SessionChunkBytes);
    EXPECT_EQ(a.Entries.at("logic-1-2").size(), total - SessionChunkBytes);
    EXPECT_EQ(a.Entries.at("logic-1-2").substr(total - SessionChunkBytes - 4), std::string("\0\0\x01\0", 4));
}

TEST_F(SigrokSession, RefusesWhatNoSessionCanHoldAndKeepsThePreviousFile) {
    const std::string path = Dir.File("keep.sr");
    TTempDir::WriteAll(path, "previous");
    // 1,100 run-length items of 65,536 samples: more than a session takes.
    Record(std::vector<uint32_t>(1100, 0xFFFF0000u), true);
    EXPECT_EQ(Export(path), FileCannotOpen);
    EXPECT_EQ(Reason, "the record holds 72089600 samples; a session takes at most 67108864");
    // The command line says the same, naming the file, and exits as for a file it cannot write.
    ASSERT_EQ(Files.SaveData(Dir.File("long.alg"), false).Code, FileOk);
    std::ostringstream out, err;
    EXPECT_EQ(RunCli({"convert", Dir.File("long.alg"), path}, out, err), CliFileError);
    EXPECT_EQ(err.str(), "qubrix-cli: " + path + ": " + Reason + "\n");
    EXPECT_EQ(out.str(), "");
    Record({1, 2});
    EXPECT_EQ(Export(path, 0.4), FileCannotOpen);
    EXPECT_EQ(Reason, "a sample rate of at least 1 Hz is needed");
    EXPECT_EQ(TTempDir::ReadAll(path), "previous");
    // A system failure carries the system's reason.
    EXPECT_EQ(Export(Dir.File("missing/x.sr")), FileCannotOpen);
    EXPECT_EQ(Reason, "");
    EXPECT_EQ(Error, ENOENT);
}

// ------------------------------------------------------------------ sigrok-cli as a reader

std::string RunShell(const std::string& command) {
    return TChildRun::ShellOutput(command + " 2>&1");
}

// 8N1 frames at bitSamples samples per bit on channel, the line idle high before and after.
std::vector<uint32_t> Uart(int channel, int bitSamples, const std::string& text) {
    std::vector<uint32_t> w;
    const auto level = [&](bool high, int bits) {
        for (int i = 0; i < bits * bitSamples; ++i)
            w.push_back(high ? 1u << channel : 0u);
    };
    level(true, 10);
    for (const char ch : text) {
        level(false, 1);
        for (int b = 0; b < 8; ++b)
            level((static_cast<unsigned char>(ch) >> b) & 1u, 1);
        level(true, 2);
    }
    level(true, 10);
    return w;
}

TEST_F(SigrokSession, SigrokCliReadsNamesRateAndDecodesTheConvertedRecord) {
    if (!HaveSigrokCli()) GTEST_SKIP() << "sigrok-cli is not installed";
    // Channel 3 carries "Hi!" at 10,000 baud, sampled at 1 MHz; channels 7 and 8 share a name.
    Show(2, "rx line");
    Show(6, "channel");
    Show(7, "channel");
    Model.ApplyChannelSetup();
    Record(Uart(2, 100, "Hi!"));
    Rec.SetSampleRate(1000000.0);
    ASSERT_EQ(Files.SaveData(Dir.File("u.alg"), false).Code, FileOk);
    ASSERT_EQ(SaveLayout(Model, Dir.File("u.aly")).Code, 0);
    std::ostringstream out, err;
    ASSERT_EQ(
        RunCli({"convert", Dir.File("u.alg"), Dir.File("u.sr"), "--layout", Dir.File("u.aly")}, out, err),
        CliOk)
        << err.str();
    EXPECT_EQ(out.str(), "wrote " + Dir.File("u.sr") + ": " + std::to_string(Store.ItemCount()) +
                             " items, 1000.0000KHz, trigger at 0\n");

    const std::string shown = RunShell("sigrok-cli -i '" + Dir.File("u.sr") + "' --show");
    EXPECT_NE(shown.find("Samplerate: 1000000"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Channels: 3"), std::string::npos) << shown;
    for (const char* name : {"rx line", "7 channel", "8 channel"})
        EXPECT_NE(shown.find(name), std::string::npos) << name << "\n" << shown;

    const std::string decoded = RunShell("sigrok-cli -i '" + Dir.File("u.sr") +
                                         "' -P 'uart:rx=rx line:baudrate=10000' -A uart=rx-data");
    EXPECT_EQ(decoded, "uart-1: 48\nuart-1: 69\nuart-1: 21\n");
}

} // namespace
