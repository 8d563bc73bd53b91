// ExportVcd: header, timescales, time and sample lines, and the change-only value lines.
#include "FilesTestSupport.h"

#include "core/TChannelModel.h"
#include "core/uUtils.h"
#include "files/uLayoutFile.h"
#include "files/uVcdExport.h"

#include <sstream>

namespace {

// Splits at CR LF, so a line ending in a bare LF stays joined to the next. Text after the last CR
// LF comes back marked, which makes a comparison with the expected lines fail; empty text gives an
// empty vector.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start) + "<no CR LF>");
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// A test fills List through Rows and the samples through Record before it calls Export or Body.
// Both write out.vcd anew on each call, with the settings Files has at that moment.
class TVcdExport : public TFilesFixture {
protected:
    std::vector<std::string> Export() {
        const std::string path = Dir.File("out.vcd");
        EXPECT_EQ(Files.ExportVcd(path, &List).Code, 0);
        return Lines(TTempDir::ReadAll(path));
    }
    // The lines after "$enddefinitions $end".
    std::vector<std::string> Body() {
        auto lines = Export();
        const auto it = std::find(lines.begin(), lines.end(), "$enddefinitions $end");
        EXPECT_NE(it, lines.end());
        return {it + 1, lines.end()};
    }
    void Rows(const TChannelModel& model) { BuildDisplayList(List, model); }
};

// The unit gets finer by powers of ten until the period is a whole number of units: 40 MHz is 25
// ns, so 1 ns times 25. A third of a second is whole in no unit, and the search ends once the
// period passes 10000 units, here 33333.33 of 10 us.
TEST(VcdTimescale, FollowsThePowerOfTenOfThePeriod) {
    struct TCase {
        double Rate;
        const char* Text;
        double Period;
    };
    for (const TCase& c :
         {TCase{100000000.0, "10 ns", 1}, TCase{20000000.0, "10 ns", 5}, TCase{1000000.0, "1 us", 1},
          TCase{100.0, "10 ms", 1}, TCase{1.0, "1 s", 1}, TCase{10.0, "100 ms", 1}, TCase{1e9, "1 ns", 1},
          TCase{40000000.0, "1 ns", 25}, TCase{3.0, "10 us", 33333.333333333328}}) { // stops past 10000 units
        SCOPED_TRACE(c.Rate);
        const auto t = VcdTimescale(c.Rate);
        EXPECT_EQ(t.Text, c.Text);
        EXPECT_DOUBLE_EQ(t.Period, c.Period);
    }
    EXPECT_EQ(VcdTimescale(3e15).Text, "1 fs"); // the loop ends at 15 at the latest
}

// Times start at #0 while the sample variable counts from the trigger, so the first sample is r-1
// with the trigger at 1. From word 1 to word 3 just bit 1 changes, hence 1B alone at #2; the
// repeated 3 writes its time and number and no value. The closing #5 gives the last sample its
// length.
TEST_F(TVcdExport, WritesTheWholeFileExactly) {
    TChannelModel model;
    for (int i = 2; i < 16; ++i)
        model.SetEnabled(i, false);
    model.SetDescription(0, "CLK");
    model.SetDescription(1, "D 1"); // a blank would end the name
    Rows(model);
    Record({0, 1, 3, 3, 2});
    Rec.SetSampleRate(100000000.0);
    Rec.SetTriggerPosition(1);
    const std::string path = Dir.File("x.vcd");
    Files.FileName = "rec.alg";
    ASSERT_EQ(Files.ExportVcd(path, &List).Code, 0);
    EXPECT_EQ(Files.FileName, "rec.alg");
    EXPECT_EQ(TTempDir::ReadAll(path), "$comment Created in Qubrix_win $end\r\n"
                                       "$date 21.12.2026 08:00:00 $end\r\n"
                                       "$timescale 10 ns $end\r\n"
                                       "$scope module qubrix $end\r\n"
                                       "$var real 1 * sample $end\r\n"
                                       "$var reg 1 A CLK $end\r\n"
                                       "$var reg 1 B D_1 $end\r\n"
                                       "$upscope $end\r\n"
                                       "$enddefinitions $end\r\n"
                                       "#0\r\nr-1 *\r\n0A\r\n0B\r\n"
                                       "#1\r\nr0 *\r\n1A\r\n"
                                       "#2\r\nr1 *\r\n1B\r\n"
                                       "#3\r\nr2 *\r\n"
                                       "#4\r\nr3 *\r\n0A\r\n"
                                       "#5\r\n");
}

TEST_F(TVcdExport, TimesFollowTheSampleRate) {
    Rows(TChannelModel{});
    Record({0, 0, 0});
    Rec.SetSampleRate(20000000.0);
    const auto body = Body();
    // A period of 50 ns is five units of 10 ns, so the samples stand at 0, 5 and 10 and the end at
    // 3 * 5 = 15. The first sample writes all sixteen channels, codes A to P; later ones write
    // none, since nothing changes.
    const std::vector<std::string> expected = {"#0", "r0 *", "0A", "0B",   "0C",  "0D",   "0E", "0F",
                                               "0G", "0H",   "0I", "0J",   "0K",  "0L",   "0M", "0N",
                                               "0O", "0P",   "#5", "r1 *", "#10", "r2 *", "#15"};
    EXPECT_EQ(body, expected);
}

TEST_F(TVcdExport, RunLengthItemsAreTimedAtTheirFirstSample) {
    TChannelModel model;
    for (int i = 1; i < 16; ++i)
        model.SetEnabled(i, false);
    Rows(model);
    // Repeat counts 3, 0, 9; channel 17's bit lies in the repeat count and is no channel here.
    Record({0x00030001, 0x00000000, 0x00090000}, true);
    Rec.SetSampleRate(20000000.0);
    Rec.SetTriggerPosition(4);
    // The upper 16 bits count the repeats after the first sample, so the items last 4, 1 and 10
    // samples and begin at 0, 4 and 5. At five units a sample that is #0, #20 and #25, and the end
    // is 15 * 5 = 75.
    const std::vector<std::string> expected = {"#0", "r-4 *", "1A",   "#20", "r0 *",
                                               "0A", "#25",   "r1 *", "#75"};
    EXPECT_EQ(Body(), expected);
}

TEST_F(TVcdExport, GroupRowsAreVectorsInBinary) {
    TChannelModel model;
    for (int i = 1; i < 16; ++i)
        model.SetEnabled(i, false);
    const int bus = model.NewGroup("BUS");
    const int other = model.NewGroup("FIRST");
    model.SetChannelGroup(5, other);
    model.MoveGroup(other, TGroupMove::Top);
    // BUS is looked up by name because moving FIRST to the top can change the number NewGroup
    // returned. The order of these assignments sets the bit order, not the channel numbers.
    for (const int ch : {8, 10, 9})
        model.SetChannelGroup(ch, model.FindGroup("BUS"));
    (void)bus;
    model.ApplyChannelSetup();
    Rows(model);
    ASSERT_EQ(List.Count, 3);
    // Bits of BUS: bit 0 = channel index 8, bit 1 = 10, bit 2 = 9.
    Record({0, 0x100 | 0x200, 0x100 | 0x200 | 1, 0x400, 0xFFFFFFFF});
    Rec.SetSampleRate(100000000.0);
    const auto lines = Export();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "$var reg 1 A FIRST[0:0] $end"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "$var reg 3 B BUS[2:0] $end"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "$var reg 1 C channel $end"), lines.end());
    // 0x300 sets indices 8 and 9, bits 0 and 2 of BUS, so b101. The next word adds just channel
    // index 0, so BUS is not repeated; 0x400 is index 10 alone, bit 1, written b10 without its
    // leading zero.
    const std::vector<std::string> expected = {"#0",     "r0 *", "b0 A", "b0 B", "0C",     "#1",   "r1 *",
                                               "b101 B", "#2",   "r2 *", "1C",   "#3",     "r3 *", "b10 B",
                                               "0C",     "#4",   "r4 *", "b1 A", "b111 B", "1C",   "#5"};
    EXPECT_EQ(Body(), expected);
}

TEST_F(TVcdExport, WithoutVectorsEveryChannelIsABitWithAUniqueName) {
    TChannelModel model;
    for (int i = 3; i < 16; ++i)
        model.SetEnabled(i, false);
    model.SetDescription(0, "CLK in");
    const int bus = model.NewGroup("BUS");
    for (const int ch : {9, 8})
        model.SetChannelGroup(ch, bus);
    model.ApplyChannelSetup();
    Rows(model);
    Record({0, 0x200, 0x304, 0x101});
    Rec.SetSampleRate(100000000.0);
    Files.VcdGroupsAsVectors = false;
    const auto lines = Export();
    const auto first = std::find(lines.begin(), lines.end(), "$var real 1 * sample $end");
    ASSERT_NE(first, lines.end());
    // Bit 0 of BUS is channel 10; the two plain "channel"s carry their numbers; names are single words.
    EXPECT_EQ(std::vector<std::string>(first + 1, first + 7),
              (std::vector<std::string>{"$var reg 1 A BUS.0 $end", "$var reg 1 B BUS.1 $end",
                                        "$var reg 1 C CLK_in $end", "$var reg 1 D 2_channel $end",
                                        "$var reg 1 E 3_channel $end", "$upscope $end"}));
    // A is index 9, B index 8, and C, D and E are indices 0, 1 and 2. So 0x304 changes B and E
    // while A stays 1, and 0x101 clears A and E, sets C and keeps B.
    const std::vector<std::string> expected = {"#0", "r0 *", "0A", "0B", "0C",   "0D", "0E",
                                               "#1", "r1 *", "1A", "#2", "r2 *", "1B", "1E",
                                               "#3", "r3 *", "0A", "1C", "0E",   "#4"};
    EXPECT_EQ(Body(), expected);
}

TEST_F(TVcdExport, GroupValuesMatchBinTextWithoutLeadingZeros) {
    TChannelModel model;
    const int g = model.NewGroup("W");
    for (int ch = 0; ch < 32; ++ch)
        model.SetChannelGroup(ch, g);
    model.ApplyChannelSetup();
    Rows(model);
    // Neighbouring words must differ: an unchanged group writes no value line, and the count check
    // below would fail.
    const std::vector<uint32_t> words = {0, 1, 2, 0x80000000u, 0xFFFFFFFFu, 0x12345678u, 0x00010000u};
    Record(words);
    const auto body = Body();
    std::vector<std::string> values;
    for (const auto& l : body)
        if (l[0] == 'b') values.push_back(l);
    ASSERT_EQ(values.size(), words.size());
    for (std::size_t i = 0; i < words.size(); ++i)
        EXPECT_EQ(values[i], "b" + BinText(words[i], 32, true) + " A");
}

TEST_F(TVcdExport, NamesAreSingleUtf8WordsThatOurImportReadsBack) {
    TChannelModel model;
    // An empty name falls back to the channel number, "$end" would close the $var command early,
    // and a tab or blank would split the name. The umlauts are held as one byte each and written
    // as UTF-8.
    model.SetDescription(0, "");
    model.SetDescription(1, "$end");
    model.SetDescription(2, "Gr\xFC\xDF"
                            "e");
    model.SetDescription(3, "a\tb c");
    for (int i = 4; i < 16; ++i)
        model.SetEnabled(i, false);
    for (const bool vectors : {true, false}) {
        SCOPED_TRACE(vectors);
        Files.VcdGroupsAsVectors = vectors;
        Rows(model);
        // The import below replaces the record, so each pass has to store its samples again.
        Record({0, 15});
        const auto lines = Export();
        for (const char* declared : {"$var reg 1 A 1 $end", "$var reg 1 B _end $end",
                                     "$var reg 1 C Gr\xC3\xBC\xC3\x9F"
                                     "e $end",
                                     "$var reg 1 D a_b_c $end"})
            EXPECT_NE(std::find(lines.begin(), lines.end(), declared), lines.end()) << declared;
        TLayout layout;
        ASSERT_EQ(Files.ImportVcd(Dir.File("out.vcd"), layout).Code, 0);
        EXPECT_EQ(layout.Channels[2].Description, "Gr\xFC\xDF"
                                                  "e");
        EXPECT_EQ(Store.ItemCount(), 2);
    }
    Files.VcdGroupsAsVectors = true;
}

TEST(VcdTimeGrid, WholePeriodsStayAndOthersBecomeWholeInAFinerUnit) {
    struct TCase {
        double Rate;
        int64_t End;
        const char* Text;
        double Period;
    };
    // 7 MHz has a period of 142857142.86 fs, which is rounded so that the times are whole
    // multiples of it. In the last case 2^40 periods come to about 3.3e21 fs, and still to 3.3e19
    // in units of 100 fs, above 2^62 (about 4.6e18); in units of 1 ps they are 3.3e18 and fit.
    for (const TCase& c : {TCase{20e6, 100, "10 ns", 5}, TCase{10e9, 100, "100 ps", 1},
                           TCase{7e6, 1000, "1 fs", 142857143}, TCase{333333, 1000, "1 fs", 3000003000},
                           // 2^62 fs would not hold the last time: a coarser unit.
                           TCase{333333, int64_t(1) << 40, "1 ps", 3000003}}) {
        SCOPED_TRACE(c.Rate);
        const TVcdTimescale t = VcdTimeGrid(c.Rate, c.End);
        EXPECT_EQ(t.Text, c.Text);
        EXPECT_DOUBLE_EQ(t.Period, c.Period);
    }
}

TEST_F(TVcdExport, EmptyListAndEmptyRecord) {
    List = {};
    Record({5, 6});
    Rec.SetTriggerPosition(0);
    // Without rows the file still carries times and sample numbers, so the length survives. An
    // empty record writes neither, not even #0 or a closing time, and leaves the seven header
    // lines.
    EXPECT_EQ(Body(), (std::vector<std::string>{"#0", "r0 *", "#1", "r1 *", "#2"}));
    Record({});
    EXPECT_TRUE(Body().empty());
    const auto lines = Export();
    EXPECT_EQ(lines.size(), 7u);
}

TEST_F(TVcdExport, UnchangingChannelIsWrittenOnce) {
    TChannelModel model;
    Rows(model);
    Record(std::vector<uint32_t>(1000, 0x8000));
    const auto body = Body();
    EXPECT_EQ(std::count(body.begin(), body.end(), "1P"), 1);
    // Two lines a sample for time and number, sixteen first values and the closing time make 2017
    // lines.
    EXPECT_EQ(body.size(), 2 * 1000u + 16 + 1);
}

} // namespace
