// qubrix-cli on sessions: info, decode --session and convert take what the session holds.
#include "TCliRun.h"
#include "TRecordBuilder.h"
#include "TTempDir.h"
#include "TZipBuilder.h"
#include "cli/uCli.h"
#include "core/TChannelModel.h"
#include "core/TRecord.h"
#include "session/uSessionFile.h"

#include <gtest/gtest.h>

namespace {

// Runs the command line within the test process and compares its exit codes and captured output.
// The fixture saves one record with names, two decoders and a marker as a session, and unpacks the
// record part of that session as a plain data file. The tests then set what a command makes of the
// session against the same command given the data file and the settings by hand.
TCliRun Cli(const std::vector<std::string>& args) {
    return RunCapturing(RunCli, args);
}

// The lines of text that start with prefix.
std::vector<std::string> Lines(const std::string& text, const std::string& prefix) {
    std::vector<std::string> out;
    for (std::size_t at = 0; at < text.size();) {
        // Without a final line break end is npos: substr() then takes the rest of the text, and
        // the step below ends the loop. A text that ends in a line break gives no extra empty
        // line. An empty prefix matches all lines.
        const std::size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end - at);
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return out;
}

class SessionCli : public ::testing::Test {
protected:
    SessionCli() {
        TRecordBuilder b;
        b.Hold(0x2, 40).Clock(0, 7, 60).Hold(0x2, 30);
        b.LoadInto(Rec.Store());
        Rec.SetSampleRate(1e6);
        Rec.SetTriggerPosition(25);
        Model.SetDescription(0, "pwm out");
        TDecSetup pwm;
        pwm.Kind = TDecKind::PWM;
        pwm.Values = Decoder(TDecKind::PWM).Defaults();
        // Channels count from 0 here and from 1 on the command line, so this is \"PWM 1\" and
        // --channel 1.
        pwm.Values.Channels = {0};
        TDecSetup rs232;
        rs232.Kind = TDecKind::RS232;
        rs232.Values = Decoder(TDecKind::RS232).Defaults();
        rs232.Values.Channels = {1};
        rs232.Context.FullRange = false;
        rs232.Context.Cursor1 = 30;
        rs232.Context.Cursor2 = 90;
        Session.Decoders = {pwm, rs232};
        Session.Markers = {{5, "start", "two\nlines"}};
        EXPECT_TRUE(SaveSession(Path, Rec, &Model, Session).Ok());
        // The same record as a data file, to decode by hand.
        TTempDir::WriteAll(Alg, ZipEntry(Path, SessionRecordPart));
    }

    // Dir must stay ahead of Path and Alg: members are initialised in the order of declaration,
    // and both file names come from it.
    TTempDir Dir;
    TRecord Rec;
    TChannelModel Model;
    TSession Session;
    std::string Path = Dir.File("s.qbs");
    std::string Alg = Dir.File("s.alg");
};

TEST_F(SessionCli, InfoNamesRecordRowsDecodersAndMarkers) {
    const TCliRun r = Cli({"info", Path});
    ASSERT_EQ(r.Code, CliOk) << r.Err;
    EXPECT_EQ(r.Err, "");
    EXPECT_EQ(Lines(r.Out, "format:"), std::vector<std::string>{"format: Qubrix session"});
    EXPECT_EQ(Lines(r.Out, "trigger position:"), std::vector<std::string>{"trigger position: 25"});
    EXPECT_EQ(Lines(r.Out, "row: 1."), std::vector<std::string>{"row: 1. pwm out"});
    EXPECT_EQ(Lines(r.Out, "decoder:"),
              (std::vector<std::string>{"decoder: pwm PWM 1, all data",
                                        "decoder: rs232 RS-232 2, between 30 and 90"}));
    // The line break in the marker's note is shown as a blank, which keeps each marker on one
    // line.
    EXPECT_EQ(Lines(r.Out, "marker:"), std::vector<std::string>{"marker: 5 start: two lines"});
    // The record's lines are those of the data file.
    const TCliRun alg = Cli({"info", Alg});
    for (const char* key : {"items:", "run-length:", "first word:", "last word:", "changing channels:"})
        EXPECT_EQ(Lines(r.Out, key), Lines(alg.Out, key)) << key;
}

TEST_F(SessionCli, DecodeRunsTheSessionsDecodersAsByHand) {
    const TCliRun r = Cli({"decode", "--session", Path});
    ASSERT_EQ(r.Code, CliOk) << r.Err;
    const TCliRun pwm = Cli({"decode", "pwm", Alg, "--channel", "1"});
    // The session holds cursors as sample numbers from the start of the record, the options take
    // them relative to the trigger at 25: 30 - 25 = 5 and 90 - 25 = 65.
    const TCliRun rs232 = Cli({"decode", "rs232", Alg, "--channel", "2", "--range", "cursors", "--cursor1",
                               "5", "--cursor2", "65"});
    ASSERT_EQ(pwm.Code, CliOk) << pwm.Err;
    ASSERT_EQ(rs232.Code, CliOk) << rs232.Err;
    // Makes sure that there is real output, as two empty results would also compare equal.
    EXPECT_GE(Lines(pwm.Out, "").size(), 3u);
    EXPECT_EQ(r.Out, "decoder: PWM 1\n" + pwm.Out + "decoder: RS-232 2\n" + rs232.Out);

    const TCliRun csv = Cli({"decode", "--format", "csv", "--session", Path});
    ASSERT_EQ(csv.Code, CliOk) << csv.Err;
    const TCliRun pwmCsv = Cli({"decode", "pwm", Alg, "--channel", "1", "--format", "csv"});
    const auto lines = Lines(csv.Out, "");
    // The CSV form puts a column with the decoder's name before those of a single decode, in the
    // header row as well as in the data rows.
    EXPECT_EQ(lines[0], "decoder," + Lines(pwmCsv.Out, "")[0]);
    EXPECT_EQ(lines[1], "PWM 1," + Lines(pwmCsv.Out, "")[1]);
    EXPECT_EQ(Lines(csv.Out, "decoder,").size(), 1u) << "one header row";
    EXPECT_FALSE(Lines(csv.Out, "RS-232 2,").empty());
}

TEST_F(SessionCli, ConvertTakesRecordAndLayout) {
    const TCliRun r = Cli({"convert", Path, Dir.File("out.alg")});
    ASSERT_EQ(r.Code, CliOk) << r.Err;
    // Converting to the same format must give back the record part byte for byte.
    EXPECT_EQ(TTempDir::ReadAll(Dir.File("out.alg")), TTempDir::ReadAll(Alg));
    const TCliRun vcd = Cli({"convert", Path, "-"});
    ASSERT_EQ(vcd.Code, CliOk) << vcd.Err;
    // The name was set as \"pwm out\"; the VCD output has an underscore for the blank.
    EXPECT_NE(vcd.Out.find("pwm_out"), std::string::npos) << "the layout's names";
}

TEST_F(SessionCli, BadSessionsAndUsage) {
    // The record in this session is good and just its decoder is unknown. The commands therefore
    // succeed and name the decoder on the error output.
    WriteZip(Dir.File("bad.qbs"), {{SessionTextPart, "[session]\nversion=1\n[decoder 1]\ndecoder=xyz\n"},
                                   {SessionRecordPart, TTempDir::ReadAll(Alg)}});
    const struct {
        std::vector<std::string> Args;
        int Code;
        std::string Err;
    } cases[] = {
        {{"info", Dir.File("none.qbs")}, CliFileError, "none.qbs: cannot be opened"},
        {{"decode", "--session", Alg}, CliFileError, "not a zip archive: not a Qubrix session"},
        {{"decode", "--session"}, CliUsage, "option --session needs a value"},
        {{"decode", "--session", Path, "--channel", "3"}, CliUsage, "does not apply to decode --session"},
        {{"decode", "--session", Path, "more.alg"}, CliUsage, "decode --session takes no other FILE"},
        {{"decode", "--session", Path, "--format", "xml"}, CliUsage, "--format takes text or csv"},
        {{"info", Path, "--run-length"}, CliUsage, "--run-length applies to a .bin file only"},
        {{"decode", "--session", Dir.File("bad.qbs")}, CliOk, "decoder 1: unknown decoder 'xyz'"},
        {{"convert", Dir.File("bad.qbs"), Dir.File("o.bin")}, CliOk, "decoder 1: unknown decoder 'xyz'"},
    };
    for (const auto& c : cases) {
        // Each case has at least two arguments, so index 1 exists.
        SCOPED_TRACE(c.Args[1]);
        const TCliRun r = Cli(c.Args);
        EXPECT_EQ(r.Code, c.Code) << r.Err;
        EXPECT_NE(r.Err.find(c.Err), std::string::npos) << r.Err;
    }
}

} // namespace
