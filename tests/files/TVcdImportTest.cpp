// ImportVcd and TVcdReader: dumps as other tools write them, the limits of the record, refused files and
// the way back from our own export.
#include "FilesTestSupport.h"

#include "core/TChannelModel.h"
#include "files/TVcdReader.h"
#include "files/uLayoutFile.h"

namespace {

// Import writes the text to a file and loads it into the fixture's record, while names and groups
// go to Layout. Rows turns Layout into display rows through a channel model, and Names makes those
// rows comparable as strings.
class TVcdImport : public TFilesFixture {
protected:
    int Import(const std::string& text) {
        const std::string path = Dir.File("in.vcd");
        TTempDir::WriteAll(path, text);
        // Starts from an empty layout, so groups and names of an earlier import in the same test
        // cannot pass for this one's.
        Layout = TLayout{};
        const TFileResult r = Files.ImportVcd(path, Layout);
        ImportError = r.Reason;
        return r.Code;
    }
    std::string ImportError; // the reason of the last import
    // The layout as the program applies it, seen as the rows of the views.
    TDisplayList Rows() {
        TChannelModel model;
        model.ReplaceAll(Layout.Groups, Layout.Channels);
        TDisplayList list;
        BuildDisplayList(list, model);
        return list;
    }
    // A group row becomes its name followed by its channel indices, counted from 0, such as "count
    // 1 2 3"; a single channel gives just its name, whatever its index.
    static std::vector<std::string> Names(const TDisplayList& list) {
        std::vector<std::string> names;
        for (int r = 0; r < list.Count; ++r) {
            const auto& row = list.Rows[static_cast<std::size_t>(r)];
            std::string n = row.Name;
            for (int k = 0; row.IsGroup && k < row.Width; ++k)
                n += " " + std::to_string(row.Channels[static_cast<std::size_t>(k)]);
            names.push_back(n);
        }
        return names;
    }

    TLayout Layout;
};

// Scopes within scopes, a real variable, x and z, several changes on a line and blocks of values.
const char* const Simulator = "$date\n  today\n$end\n"
                              "$version a simulator $end\n"
                              "$comment values of\n  a test bench $end\n"
                              "$timescale 1ps $end\n"
                              "$scope module top $end\n"
                              "$var wire 1 ! clk $end\n"
                              "$var reg 3 \" count [2:0] $end\n"
                              "$scope module inner $end\n"
                              "$var logic 1 # valid $end\n"
                              "$var real 64 $ level $end\n"
                              "$upscope $end\n"
                              "$upscope $end\n"
                              "$enddefinitions $end\n"
                              "#0\n"
                              "$dumpvars 0! bx \" z# r0.5 $ $end\n"
                              "#500\n"
                              "1! b1 \" 1#\n"
                              "#1000\n"
                              "0! r1e3 $\n"
                              "#1500 1! b10 \"\n"
                              "$dumpall 1! b110 \" 1# $end\n"
                              "#2000\n";

TEST_F(TVcdImport, ReadsADumpAsSimulatorsWriteIt) {
    // At 1500 count is set twice, by b10 and then by b110 inside $dumpall; the later one holds,
    // and 6 moved up to bits 1 to 3 is 12. The closing #2000 has no change and ends the fourth
    // sample. bx and z load as 0 and are counted in the second message.
    ASSERT_EQ(Import(Simulator), 0);
    // clk is channel 1, count channels 2..4, valid channel 5; one sample per 500 ps, the last time the end.
    EXPECT_EQ(StoredWords(), (std::vector<uint32_t>{0, 1 | 2 | 16, 2 | 16, 1 | 12 | 16}));
    EXPECT_FALSE(Store.RunLengthMode());
    EXPECT_DOUBLE_EQ(Rec.SampleRate(), 2e9);
    EXPECT_EQ(Rec.TriggerPosition(), 0);
    EXPECT_EQ(Names(Rows()), (std::vector<std::string>{"count 1 2 3", "clk", "valid"}));
    EXPECT_EQ(Files.FileName, Dir.File("in.vcd"));
    EXPECT_EQ(Messages.Texts(), (std::vector<std::string>{"Variables of type real are not loaded.",
                                                          "2 values x or z were read as 0."}));
}

TEST_F(TVcdImport, EveryTimescale) {
    struct TCase {
        const char* Text;
        int64_t Step; // between the changes
        double Rate;  // 0: a rate the device cannot have, the one shown so far stays
    };
    for (const TCase& c :
         {TCase{"1 s", 1, 1}, TCase{"10 s", 1, 0}, TCase{"100 s", 1, 0}, TCase{"1 ms", 1, 1e3},
          TCase{"10ms", 1, 1e2}, TCase{"100 ms", 1, 10}, TCase{"1 us", 1, 1e6}, TCase{"10 us", 1, 1e5},
          TCase{"100us", 1, 1e4}, TCase{"1 ns", 1, 1e9}, TCase{"10 ns", 1, 1e8}, TCase{"100 ns", 1, 1e7},
          TCase{"1 ps", 100, 1e10}, TCase{"10 ps", 10, 1e10}, TCase{"100 ps", 1, 1e10},
          TCase{"1 fs", 100000, 1e10}, TCase{"10 fs", 10000, 1e10}, TCase{"100  fs", 1000, 1e10}}) {
        SCOPED_TRACE(c.Text);
        // A rate set beforehand shows whether the import changed it: 10 s and 100 s a sample would
        // be 0.1 and 0.01 Hz, which leave 123 in place and give one message, though the samples
        // are still loaded.
        Rec.SetSampleRate(123);
        Messages.Shown.clear();
        const std::string t = std::to_string(c.Step);
        ASSERT_EQ(Import(std::string("$timescale ") + c.Text +
                         " $end $var wire 1 a x $end $enddefinitions $end #0 0a #" + t + " 1a #" +
                         std::to_string(2 * c.Step)),
                  0);
        EXPECT_DOUBLE_EQ(Rec.SampleRate(), c.Rate ? c.Rate : 123);
        EXPECT_EQ(Messages.Shown.size(), c.Rate ? 0u : 1u);
        EXPECT_EQ(StoredWords(), (std::vector<uint32_t>{0, 1}));
    }
    // Closer than the device's 100 ps: each sample the value at its time, and a word about it.
    Messages.Shown.clear();
    // The changes at 0, 1 and 150 ps would need 1 ps steps. Samples are taken at 0, 100 and 200 ps
    // instead: the one at 100 sees the change at 1, the one at 200 the change at 150, and 300 is
    // the end.
    ASSERT_EQ(
        Import("$timescale 1 ps $end $var wire 1 a x $end $enddefinitions $end #0 0a #1 1a #150 0a #300"), 0);
    EXPECT_DOUBLE_EQ(Rec.SampleRate(), 1e10);
    EXPECT_EQ(StoredWords(), (std::vector<uint32_t>{0, 1, 0}));
    EXPECT_EQ(Messages.Texts(),
              (std::vector<std::string>{
                  "Changes closer than the device's shortest period of 100 ps share a sample."}));
}

TEST_F(TVcdImport, TheSmallestStepBetweenChangesIsOneSample) {
    // Times 0, 40, 50, 70: a step of 10 gives 8 samples; a time without changes adds none.
    ASSERT_EQ(Import("$timescale 1 ns $end $var wire 1 a x $end $enddefinitions $end "
                     "#0 0a #40 1a #45 #50 0a #70 1a"),
              0);
    // The change at 40 is sample 4, at 50 sample 5 and at 70 sample 7. No time follows the last
    // change, yet it still gets a sample of its own. Had #45 counted, the step would be 5 ns and
    // the rate 2e8.
    EXPECT_EQ(StoredWords(), (std::vector<uint32_t>{0, 0, 0, 0, 1, 0, 0, 1}));
    EXPECT_DOUBLE_EQ(Rec.SampleRate(), 1e8);
}

// The period is the greatest common divisor of the distances from the first time to the bit
// changes. Distances 4, 10 and 14 give 2, so 16 ns hold eight samples; distances 3 and 6 from #7
// give 3, a rate of 1e9 / 3. The changes of the real at 3 and 25 would turn 10 ns into 1 ns if
// they counted.
TEST_F(TVcdImport, TheGridOfTheChangeTimesIsTheSamplePeriod) {
    struct TCase {
        const char* Name;
        std::string Body; // after "$timescale 1 ns $end" and the variables a (1 bit) and w (real)
        double Rate;
        std::vector<uint32_t> Words;
    };
    for (const TCase& c : {
             // A 5 ns clock and a change at 12 ns: 1 ns steps, the clock's edges where they were.
             TCase{"clock and an odd change",
                   "#0 0a #5 1a #10 0a #12 1a #15 0a #16",
                   1e9,
                   {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 0}},
             // Gaps of 4 and 6: a period of 2, where the smallest gap would move every other edge.
             TCase{"gaps without a common smallest",
                   "#0 0a #4 1a #10 0a #14 1a #16",
                   5e8,
                   {0, 0, 1, 1, 1, 0, 0, 1}},
             // The first time is the origin.
             TCase{"from the first time", "#7 1a #10 0a #13 1a #16", 1e9 / 3, {1, 0, 1}},
             // A real changing at odd times leaves the grid to the bits.
             TCase{"a real does not count", "#0 0a r1 w #3 r2 w #10 1a #20 0a #25 r3 w #30", 1e8, {0, 1, 0}},
         }) {
        SCOPED_TRACE(c.Name);
        Messages.Shown.clear();
        ASSERT_EQ(
            Import("$timescale 1 ns $end $var wire 1 a x $end $var real 64 w r $end $enddefinitions $end " +
                   c.Body),
            0);
        EXPECT_DOUBLE_EQ(Rec.SampleRate(), c.Rate);
        EXPECT_EQ(StoredWords(), c.Words);
    }
    // Bits past the 32 channels do not count either.
    std::string wide =
        "$timescale 1 us $end $var reg 32 a n $end $var wire 1 b late $end $enddefinitions $end";
    // a fills the 32 channels, so b is bit 33 and its changes at 1 and 11 us drop out. The changes
    // of a at 10 and 20 us give a period of 10 us and three samples up to #30; with b counted it
    // would be 1 us and thirty.
    ASSERT_EQ(Import(wide + " #0 b0 a 0b #1 1b #10 b1 a #11 0b #20 b0 a #30"), 0);
    EXPECT_DOUBLE_EQ(Rec.SampleRate(), 1e5);
    EXPECT_EQ(StoredWords(), (std::vector<uint32_t>{0, 1, 0}));
}

TEST_F(TVcdImport, DownsamplingKeepsEveryNthStep) {
    std::string text = "$timescale 1 us $end $var wire 4 a n [3:0] $end $enddefinitions $end";
    for (int t = 0; t < 12; ++t)
        text += " #" + std::to_string(t) + " b" + std::string(1, char('0' + (t & 1))) +
                std::to_string(t % 2) + " a";
    text += " #12";
    // The value alternates between b00 and b11 each microsecond. An odd factor such as 3 keeps the
    // alternation visible, whereas a factor of 2 would hit nothing but zeros.
    Files.VcdDownsample = 3;
    ASSERT_EQ(Import(text), 0);
    Files.VcdDownsample = 1;
    // Samples at 0, 3, 6 and 9 us, each the value at its time.
    EXPECT_DOUBLE_EQ(Rec.SampleRate(), 1e6 / 3);
    EXPECT_EQ(StoredWords(), (std::vector<uint32_t>{0, 3, 0, 3}));
    EXPECT_TRUE(Messages.Texts().empty());
}

// sigrok's dumps begin with a line "META samplerate: N": the grid the capture was taken on, where the
// times fit it.
TEST_F(TVcdImport, TheSampleRateAMetaLineNamesIsTheGridWhereTheTimesFitIt) {
    // The changes at 5 and 10 us alone give a period of 5 us and three samples up to #15. A named
    // rate of 1 MHz fits, since 1 us divides 5, and makes it fifteen. 500 kHz is 2 us, which does
    // not divide 5, and 3 MHz is a third of a microsecond.
    const std::string body = "$timescale 1 us $end $var wire 1 ! a $end $enddefinitions $end\n"
                             "#0 0! #5 1! #10 0! #15\n";
    struct TCase {
        std::string Meta;
        double Rate;
        std::size_t Samples;
        std::string Warning;
    };
    const TCase cases[] = {
        {"", 2e5, 3, ""},
        {"META samplerate: 1000000\n", 1e6, 15, ""},
        {"META samplerate: 200000 other: x\n", 2e5, 3, ""},
        // A period that is no whole number of units, or does not divide the times: the times win.
        {"META samplerate: 3000000\n", 2e5, 3,
         "The sample rate the file names (3.0000MHz) does not fit its times; the times are kept."},
        {"META samplerate: 500000\n", 2e5, 3,
         "The sample rate the file names (500.0000KHz) does not fit its times; the times are kept."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Meta);
        Messages.Shown.clear();
        ASSERT_EQ(Import(c.Meta + body), 0) << ImportError;
        EXPECT_DOUBLE_EQ(Rec.SampleRate(), c.Rate);
        ASSERT_EQ(StoredWords().size(), c.Samples);
        // The signal is high in the middle third of the 15 us, so it rises at index Samples / 3: 5
        // of 15 samples at 1 MHz, 1 of 3 otherwise. The sample before must still be 0.
        EXPECT_EQ(StoredWords()[c.Samples / 3], 1u);
        EXPECT_EQ(StoredWords()[c.Samples / 3 - 1], 0u);
        EXPECT_EQ(Messages.Texts(),
                  c.Warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.Warning});
    }
    for (const auto& [bad, why] : {std::pair<std::string, std::string>{"META samplerate: abc\n", "'abc'"},
                                   {"META samplerate:\n", "''"},
                                   {"META samplerate: 0\n", "'0'"}}) {
        EXPECT_EQ(Import(bad + body), FileBadContent) << bad;
        EXPECT_EQ(ImportError, "line 1: invalid sample rate " + why + " of META");
    }
    // The same line after the values is refused rather than passed over.
    EXPECT_EQ(Import(body + "META samplerate: 1000000\n"), FileBadContent);
}

// A dump sigrok-cli wrote of a binary capture comes back as the capture, sample by sample.
TEST_F(TVcdImport, ADumpSigrokCliWroteOfABinaryFileIsThatFile) {
    if (!HaveSigrokCli()) GTEST_SKIP() << "sigrok-cli is not installed";
    // Eight channels whose values hold for 3, 6 or 9 samples: their changes alone give a grid of 3.
    std::string bytes;
    // Run lengths cycle through 3, 6 and 9, and neighbouring values differ since 37 is no multiple
    // of 256. The loop ends at 6003 bytes, the first total past 6000. A grid of 3 would yield a
    // third of the samples, so the size check below depends on the rate the dump names.
    for (int k = 0; bytes.size() < 6000; ++k)
        bytes += std::string(std::size_t(3 * (1 + k % 3)), char((k * 37) & 0xFF));
    const std::string bin = Dir.File("x.bin"), vcd = Dir.File("x.vcd");
    TTempDir::WriteAll(bin, bytes);
    for (const double rate : {1e6, 2.5e6}) {
        SCOPED_TRACE(rate);
        // Removes the dump of the first rate, so the second pass cannot read it by mistake.
        std::remove(vcd.c_str());
        const std::string command = "sigrok-cli -I binary:samplerate=" + std::to_string(int64_t(rate)) +
                                    " -i '" + bin + "' -O vcd -o '" + vcd + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0);
        ASSERT_EQ(Import(TTempDir::ReadAll(vcd)), 0) << ImportError;
        EXPECT_DOUBLE_EQ(Rec.SampleRate(), rate);
        const std::vector<uint32_t> words = StoredWords();
        ASSERT_EQ(words.size(), bytes.size());
        // The cast to uint8_t comes first because char may be signed: 0x94 would otherwise widen
        // to 0xFFFFFF94 and not match the eight loaded bits.
        for (std::size_t i = 0; i < words.size(); ++i)
            ASSERT_EQ(words[i], uint32_t(uint8_t(bytes[i]))) << i;
    }
}

TEST_F(TVcdImport, EveryBitTypeIsLoadedAndTheOthersNamedOnce) {
    std::string text = "$timescale 1 ns $end";
    const std::vector<std::string> loaded = {"wire",  "reg",   "tri",     "wand",    "wor",     "triand",
                                             "trior", "tri0",  "tri1",    "supply0", "supply1", "trireg",
                                             "bit",   "logic", "integer", "int",     "time"};
    // The codes run from a to q for the seventeen loaded types and the others use capitals, so no
    // code is shared. Each loaded variable is one bit and set at #0, which gives (1 << 17) - 1.
    for (std::size_t i = 0; i < loaded.size(); ++i)
        text +=
            " $var " + loaded[i] + " 1 " + std::string(1, char('a' + i)) + " v" + std::to_string(i) + " $end";
    text += " $var parameter 1 P p $end $var real 64 R r $end $var event 1 E e $end $var real 64 S s $end"
            " $var strange 1 U u $end $enddefinitions $end #0";
    for (std::size_t i = 0; i < loaded.size(); ++i)
        text += " 1" + std::string(1, char('a' + i));
    // The change 1E belongs to a variable that is not loaded and must still be accepted. The type
    // strange is no error either, and real is named once though two variables have it.
    ASSERT_EQ(Import(text + " 1E #1"), 0);
    EXPECT_EQ(StoredWords(), (std::vector<uint32_t>{(1u << loaded.size()) - 1}));
    EXPECT_EQ(Rows().Count, static_cast<int>(loaded.size()));
    EXPECT_EQ(Messages.Texts(), (std::vector<std::string>{
                                    "Variables of type parameter, real, event and strange are not loaded."}));
    Messages.Shown.clear();
    // Without a single loadable signal the import still succeeds and leaves it to the messages to
    // say so.
    ASSERT_EQ(Import("$var real 64 R r $end $enddefinitions $end #0 r1 R #1"), 0);
    EXPECT_EQ(Messages.Texts(), (std::vector<std::string>{"Variables of type real are not loaded.",
                                                          "The file holds no signal that can be loaded."}));
}

TEST_F(TVcdImport, ASimulatorsDumpKeepsItsSignalsApart) {
    // iverilog's dump of iverilog.v: clk declared in three scopes, data and d in two units, 5 ns clock
    // steps and changes at 12 and 22 ns.
    const std::string path = std::string(QUBRIX_FILES_REGRESSIONS) + "/vcd/iverilog.vcd";
    ASSERT_EQ(Files.ImportVcd(path, Layout).Code, 0);
    EXPECT_DOUBLE_EQ(Rec.SampleRate(), 1e9);
    EXPECT_EQ(Store.ItemCount(), 43);
    const std::vector<std::string> names = Names(Rows());
    // d and data occur in both u1 and u2 and so carry their scope, while clk is one row. Groups
    // come before single channels, which puts clk last although its index 13 lies before those of
    // u1.d.
    EXPECT_EQ(names, (std::vector<std::string>{"a 5 6 7 8", "b 9 10 11 12", "u1.d 14 15 16 17",
                                               "u1.data 18 19 20 21", "u2.d 22 23 24 25",
                                               "u2.data 26 27 28 29", "s0", "s1", "t", "wa", "wo", "clk"}));
    // clk (channel 14) rises every 10 ns from 5 ns on; a becomes 5 at 12 ns.
    for (int s = 0; s < 43; ++s) {
        // clk is index 13 and is high for five samples out of ten from 5 on: 5 to 9, 15 to 19. a
        // holds bits 5 to 8, so the value shifted down by 5 goes from 0 to 5 at sample 12.
        EXPECT_EQ((Store.Items()[s] >> 13) & 1u, s >= 5 && (s - 5) % 10 < 5 ? 1u : 0u) << s;
        EXPECT_EQ((Store.Items()[s] >> 5) & 0xFu, s >= 12 ? 5u : 0u) << s;
    }
    EXPECT_EQ(Messages.Texts(), (std::vector<std::string>{"Variables of type event and real are not loaded.",
                                                          "2 values x or z were read as 0."}));
}

TEST_F(TVcdImport, NamesFromOtherToolsAreUtf8) {
    // Names come out in one byte a character: the UTF-8 umlauts become FC and DF, the euro sign
    // becomes a question mark, and a lone FC, which is not valid UTF-8, is kept as it is.
    ASSERT_EQ(Import("$scope module top $end $var wire 1 a Gr\xC3\xBC\xC3\x9F"
                     "e $end $var wire 1 b \xE2\x82\xAC $end"
                     " $var wire 1 c \xFC $end $upscope $end $enddefinitions $end #0 1a #1"),
              0);
    EXPECT_EQ(Names(Rows()), (std::vector<std::string>{"Gr\xFC\xDF"
                                                       "e",
                                                       "?", "\xFC"}));
}

TEST_F(TVcdImport, ABadFileSaysWhereAndChangesNothing) {
    struct TCase {
        const char* Text;
        const char* Error;
    };
    const std::string head = "$var wire 1 a x $end\n$enddefinitions $end\n";
    for (const TCase& c : {
             TCase{"$var wire 1 a x $end\n#0 0a", "line 2: time '#0' before $enddefinitions"},
             TCase{"$var wire 1 a x $end\n",
                   "line 2: the definitions do not end: $enddefinitions is missing"},
             TCase{"#0\n1b", "line 4: unknown identifier code 'b'"},
             TCase{"#0\nb102 a", "line 4: invalid value 'b102'"},
             TCase{"#0\n2a", "line 4: invalid value change '2a'"},
             TCase{"#5\n#4", "line 4: time 4 before the previous time 5"},
             TCase{"#1x", "line 3: invalid time '#1x'"},
             TCase{"#0 b1", "line 3: value 'b1' without an identifier code"},
             TCase{"$comment open", "line 3: $comment without $end"},
             TCase{"$var wire 1 b y $end", "line 3: $var after $enddefinitions"},
             TCase{"$dumpvars 1a", "line 3: $dumpvars without $end"},
             TCase{"r1.2.3 a", "line 3: invalid real value 'r1.2.3'"},
             TCase{"$end", "line 3: $end without a command"},
             TCase{"$nonsense $end", "line 3: unknown command '$nonsense'"},
         }) {
        SCOPED_TRACE(c.Error);
        // Samples, rate and file name are set anew for each case, and all three must be the same
        // after the refusal, so a failed import has to leave or restore them.
        Record({7, 8, 9});
        Rec.SetSampleRate(5e6);
        Files.FileName = "before.alg";
        EXPECT_EQ(Import(std::string(c.Text).starts_with("$var wire 1 a x") ? c.Text : head + c.Text), -5);
        EXPECT_EQ(ImportError, c.Error);
        EXPECT_EQ(StoredWords(), (std::vector<uint32_t>{7, 8, 9}));
        EXPECT_DOUBLE_EQ(Rec.SampleRate(), 5e6);
        EXPECT_EQ(Files.FileName, "before.alg");
    }
    // These texts stand alone, so their line numbers count from their own first line. A byte order
    // mark counts as part of the first word and is shown in escapes, and the timescale is named
    // without its blank.
    for (const TCase& c : {
             TCase{"hello world", "line 1: not a value change dump: 'hello'"},
             TCase{"\xEF\xBB\xBF$date x $end", "line 1: not a value change dump: '\\xEF\\xBB\\xBF$date'"},
             TCase{"$timescale 3 ns $end", "line 1: invalid timescale '3ns'"},
             TCase{"\n$var wire 0 a x $end", "line 2: invalid width '0' of $var"},
             TCase{"$var wire 1 $end", "line 1: $var needs a type, a width and an identifier code"},
             TCase{"$upscope $end", "line 1: $upscope without $scope"},
             TCase{"$scope module m $end $enddefinitions $end", "line 1: $scope without $upscope"},
         }) {
        SCOPED_TRACE(c.Error);
        EXPECT_EQ(Import(c.Text), -5);
        EXPECT_EQ(ImportError, c.Error);
    }
    Layout.Groups.push_back(TGroupList("untouched", 1));
    // ImportVcd is called directly, because the helper would create the file and clear Layout. A
    // file that does not exist gives -1, unlike the -5 for bad content, and the group added before
    // must survive.
    EXPECT_EQ(Files.ImportVcd(Dir.File("missing.vcd"), Layout).Code, -1);
    EXPECT_EQ(Layout.Groups.size(), 1u);
}

TEST_F(TVcdImport, MoreThan32BitsKeepTheFirst32) {
    std::string text = "$timescale 1 us $end $var reg 30 v wide $end";
    for (int i = 0; i < 4; ++i)
        text += " $var wire 1 " + std::string(1, char('a' + i)) + " s" + std::to_string(i) + " $end";
    text += " $enddefinitions $end #0 b0 v 0a 0b 0c 0d #1 1a 1b 1c 1d";
    // 30 + 4 bits make 34, so s0 and s1 land on bits 30 and 31, together 0xC0000000. The changes
    // of s2 and s3 are still read without an error, although their bits have no channel.
    ASSERT_EQ(Import(text), 0);
    // wide takes channels 1..30, s0 and s1 the last two; s2 and s3 are left out.
    EXPECT_EQ(StoredWords(), (std::vector<uint32_t>{0, 0xC0000000u}));
    EXPECT_EQ(Names(Rows()).size(), 3u);
    EXPECT_EQ(Names(Rows())[1], "s0");
    EXPECT_EQ(Messages.Texts(),
              (std::vector<std::string>{"The file holds 34 signal bits, only the first 32 will be loaded."}));
}

TEST_F(TVcdImport, ALongDumpOfFewChannelsBecomesRunLength) {
    // 3,000,001 samples of 9 channels: runs of at most 65536 samples each.
    ASSERT_EQ(Import("$var wire 8 a data [7:0] $end $var wire 1 b strobe $end $enddefinitions $end "
                     "#0 b0 a 0b #1 b10100101 a 1b #3000000 0b"),
              0);
    EXPECT_TRUE(Store.RunLengthMode());
    EXPECT_EQ(Store.LastPosition(), 3000000);
    EXPECT_EQ(Store.ValueAt(0), 0u);
    EXPECT_EQ(Store.ValueAt(1), 0x1A5u);
    EXPECT_EQ(Store.ValueAt(2999999), 0x1A5u);
    EXPECT_EQ(Store.ValueAt(3000000), 0xA5u);
    // The value 0x1A5 holds for samples 1 to 2999999. That takes 46 items, 45 full ones and one of
    // 50879 samples, and the samples 0 and 3000000 take one each, so 48 in all.
    EXPECT_EQ(Store.ItemCount(), 2 + (2999999 + 65535) / 65536);
    EXPECT_TRUE(Messages.Texts().empty());
    EXPECT_EQ(Names(Rows()), (std::vector<std::string>{"data 0 1 2 3 4 5 6 7", "strobe"}));
}

TEST_F(TVcdImport, ALongDumpOfManyChannelsKeepsItsBeginning) {
    // With all 32 channels in use an item has no bits left for a repeat count, so the samples are
    // stored singly and the record ends after 1048576 of the 2000001. The change at 2000000 is cut
    // off, which is why the final item is still 3.
    ASSERT_EQ(Import("$var integer 32 a n $end $enddefinitions $end #0 b0 a #1 b11 a #2000000 b1 a"), 0);
    EXPECT_FALSE(Store.RunLengthMode());
    ASSERT_EQ(Store.ItemCount(), TDataHold::Capacity);
    EXPECT_EQ(Store.Items()[0], 0u);
    EXPECT_EQ(Store.Items()[TDataHold::Capacity - 1], 3u);
    EXPECT_EQ(Messages.Texts(),
              (std::vector<std::string>{"File too large, only 1048576 samples will be loaded."}));
}

// Where a person can answer, a dump longer than a record asks whether to keep one sample in n: yes loads
// all of it thinned out, no its beginning, as without the question.
TEST_F(TVcdImport, ADumpLongerThanARecordOffersToKeepEveryNthSample) {
    // 17 channels, so no run-length record; changes at 1 us and 2 s: 2,000,002 samples of 1 us.
    std::string text = "$timescale 1 us $end";
    for (int c = 0; c < 17; ++c)
        text += " $var wire 1 " + std::string(1, char('a' + c)) + " s" + std::to_string(c) + " $end";
    text += " $enddefinitions $end #0 0a 0b #1 1a #2000000 1b #2000002";
    const std::string question = "The file holds 2000002 samples, more than a record takes (1048576).\n"
                                 "Keep one sample in 2 to load the whole file? No loads its beginning.";
    Files.VcdOfferDownsample = true;
    // The answers are given in advance: the first import is told yes, the second no.
    Messages.Answers = {true};
    ASSERT_EQ(Import(text), 0);
    ASSERT_EQ(Messages.Questions.size(), 1u);
    EXPECT_EQ(Messages.Questions[0].Caption, "VCD Import");
    EXPECT_EQ(Messages.Questions[0].Text, question);
    EXPECT_TRUE(Messages.Texts().empty());
    EXPECT_DOUBLE_EQ(Rec.SampleRate(), 5e5);
    // The factor is 2000002 / 1048576 rounded up, so even times from 0 to 2000000 are kept. Index
    // 999999 is 1999998 us, where just a is set; index 1000000 is 2000000 us, where b has joined
    // it.
    ASSERT_EQ(Store.ItemCount(), 1000001);
    EXPECT_EQ(Store.Items()[999999], 1u);
    EXPECT_EQ(Store.Items()[1000000], 3u);

    Messages.Questions.clear();
    Messages.Answers = {false};
    ASSERT_EQ(Import(text), 0);
    EXPECT_EQ(Messages.Questions.size(), 1u);
    EXPECT_DOUBLE_EQ(Rec.SampleRate(), 1e6);
    EXPECT_EQ(Store.ItemCount(), TDataHold::Capacity);
    EXPECT_EQ(Messages.Texts(),
              (std::vector<std::string>{"File too large, only 1048576 samples will be loaded."}));

    // Nothing to ask where it fits, or where no one can answer.
    Messages = TRecordingMessages{};
    // The offer is still switched on here, so this covers the short dump; it is switched off just
    // before the long one.
    ASSERT_EQ(Import("$timescale 1 us $end $var wire 1 a x $end $enddefinitions $end #0 0a #1 1a #9"), 0);
    Files.VcdOfferDownsample = false;
    ASSERT_EQ(Import(text), 0);
    EXPECT_TRUE(Messages.Questions.empty());
    EXPECT_EQ(Store.ItemCount(), TDataHold::Capacity);
}

TEST_F(TVcdImport, RunsThatDoNotFitKeepTheBeginning) {
    // 4 channels changing every step over more than the store's items.
    std::string text = "$var wire 4 a n [3:0] $end $enddefinitions $end";
    text.reserve(30000000);
    for (int t = 0; t < 2 * TDataHold::Capacity; t += 2)
        text += " #" + std::to_string(t) + (t % 4 ? " b1 a" : " b10 a");
    // The period is 2, and the 1048576 changes alone would just fill the store. The end at 4194304
    // stretches the last run to 1048577 samples, which need 17 items, so the total is 16 above the
    // capacity.
    ASSERT_EQ(Import(text + " #4194304"), 0);
    EXPECT_TRUE(Store.RunLengthMode());
    EXPECT_EQ(Store.ItemCount(), TDataHold::Capacity);
    EXPECT_EQ(Store.ValueAt(0), 2u);
    EXPECT_EQ(Store.ValueAt(1), 1u);
    EXPECT_EQ(Messages.Texts(),
              (std::vector<std::string>{"File too large, only 1048576 samples will be loaded."}));
}

TEST_F(TVcdImport, OurOwnExportComesBackTheSame) {
    TChannelModel model;
    model.SetDescription(0, "CLK");
    model.SetDescription(1, "D 1");
    model.SetEnabled(17, true);
    model.SetDescription(17, "high");
    const int bus = model.NewGroup("BUS");
    for (const int c : {9, 8, 10})
        model.SetChannelGroup(c, bus);
    model.SetChannelGroup(20, model.NewGroup("ONE"));
    model.ApplyChannelSetup();
    BuildDisplayList(List, model);
    std::vector<uint32_t> words;
    uint32_t x = 12345;
    for (int i = 0; i < 3000; ++i) {
        x = x * 1103515245u + 12345u;
        // Where i is a multiple of 7 the previous word is repeated, and the very first word is 0.
        // The dump then has samples with a time but no bit change, which must not get lost.
        words.push_back(i % 7 ? x : words.empty() ? 0 : words.back()); // runs and changes
    }
    Record(words);
    Rec.SetSampleRate(20000000.0);
    Rec.SetTriggerPosition(100);
    const std::string path = Dir.File("ours.vcd");
    ASSERT_EQ(Files.ExportVcd(path, &List).Code, 0);
    const TDisplayList before = List;
    // Overwrites the record, so the words compared below can have come from the file alone.
    Record({0});
    ASSERT_EQ(Files.ImportVcd(path, Layout).Code, 0);
    EXPECT_DOUBLE_EQ(Rec.SampleRate(), 20000000.0);
    const TDisplayList after = Rows();
    EXPECT_EQ(Names(after),
              (std::vector<std::string>{"BUS 0 1 2", "ONE 3", "CLK", "D_1", "channel", "channel", "channel",
                                        "channel", "channel", "channel", "channel", "channel", "channel",
                                        "channel", "channel", "high"}));
    ASSERT_EQ(after.Count, before.Count);
    ASSERT_EQ(Store.ItemCount(), 3000);
    // The comparison goes by rows, since the dump numbers the channels afresh: BUS was on indices
    // 9, 8 and 10 and comes back on 0, 1 and 2. Row values must agree, the raw words need not.
    for (int s = 0; s < 3000; ++s)
        for (int r = 0; r < before.Count; ++r)
            ASSERT_EQ(RowValue(after.Rows[static_cast<std::size_t>(r)], Store.Items()[s]),
                      RowValue(before.Rows[static_cast<std::size_t>(r)], words[static_cast<std::size_t>(s)]))
                << "sample " << s << " row " << r;
    for (int r = 0; r < before.Count; ++r)
        if (r != 3) { // "D 1" comes back as the one word "D_1"
            EXPECT_EQ(after.Rows[static_cast<std::size_t>(r)].Name,
                      before.Rows[static_cast<std::size_t>(r)].Name);
        }
}

TEST_F(TVcdImport, OurOwnExportKeepsEverySampleAtEveryRate) {
    // Channels 1..16 as rows of their own, which a dump gives back as the same channels.
    TChannelModel model;
    BuildDisplayList(List, model);
    std::vector<uint32_t> words;
    uint32_t x = 99;
    for (int i = 0; i < 120000; ++i) {
        x = x * 1103515245u + 12345u;
        words.push_back(i % 5 ? x >> 8 : words.empty() ? 0 : words.back());
    }
    const std::string path = Dir.File("rates.vcd");
    for (const double rate : {7e6, 3e6, 30e6, 333333.0, 1234567.0, 100e6, 10e9}) {
        SCOPED_TRACE(rate);
        Record(words);
        Rec.SetSampleRate(rate);
        ASSERT_EQ(Files.ExportVcd(path, &List).Code, 0);
        Record({0});
        ASSERT_EQ(Files.ImportVcd(path, Layout).Code, 0);
        // At 7 MHz the period of 142857142.86 fs is written as 142857143, so the rate read back is
        // off by about one part in 1e9. Times stay whole multiples of the written period, which
        // lets the import find the same grid and the same number of samples.
        EXPECT_NEAR(Rec.SampleRate() / rate, 1.0, 1e-6);
        ASSERT_EQ(Store.ItemCount(), 120000);
        int differ = 0;
        // The mask keeps to the sixteen channels in the dump; the upper bits of the words were not
        // exported and do not come back.
        for (int s = 0; s < 120000; ++s)
            differ += (Store.Items()[s] ^ words[static_cast<std::size_t>(s)]) & 0xFFFFu ? 1 : 0;
        EXPECT_EQ(differ, 0);
    }
    // A run-length record keeps the length of its last run.
    Record({0x0000'0001u, 0xFFFF'0002u, 0x1234'0003u}, true);
    Rec.SetSampleRate(7e6);
    ASSERT_EQ(Files.ExportVcd(path, &List).Code, 0);
    ASSERT_EQ(Files.ImportVcd(path, Layout).Code, 0);
    // The items last 1, 65536 and 0x1234 + 1 samples, so the last run starts at 65537 and its
    // final sample is 0x1234 further on. No bit changes at its end; the closing time alone carries
    // the length.
    EXPECT_EQ(Store.LastPosition(), 1 + 65536 + 0x1234);
    EXPECT_EQ(Store.ValueAt(Store.LastPosition()), 3u);
}

// The reader gets the same dump once in a single piece and once byte by byte, which cuts every
// longer word apart. The buffers are compared in full, 64 items for four samples, so a difference
// behind the end would show too.
TEST(TVcdReader, WordsCutBetweenPiecesReadAsWhole) {
    std::vector<uint32_t> whole(64), pieces(64);
    TVcdResult a, b;
    const std::string text = Simulator;
    TVcdReader one(whole.data(), 64);
    one.Feed(text.data(), text.size());
    ASSERT_TRUE(one.Finish(a));
    TVcdReader bytes(pieces.data(), 64);
    for (const char c : text)
        bytes.Feed(&c, 1);
    ASSERT_TRUE(bytes.Finish(b));
    EXPECT_EQ(a.Count, b.Count);
    EXPECT_EQ(whole, pieces);
    EXPECT_EQ(a.UnknownValues, b.UnknownValues);
    // An error after a cut word names its own line.
    TVcdReader bad(pieces.data(), 64);
    const std::string broken = "$enddefinitions $end\n\n#1\n#0";
    for (const char c : broken)
        bad.Feed(&c, 1);
    EXPECT_FALSE(bad.Finish(b));
    EXPECT_EQ(bad.Error(), "line 4: time 0 before the previous time 1");
}

} // namespace
