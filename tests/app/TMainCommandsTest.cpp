// File commands: dialogs, the order of their steps, progress texts, captions and messages.
#include "app/TMainCommands.h"
#include "TRecordingMessages.h"
#include "app/TFileCommandEnvironment.h"
#include "core/TStatusSink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <set>

namespace {

// Records every call in order; results and dialog answers come from the test.
struct TFakeHost final : TFileCommandEnvironment, TStatusSink {
    // Both interfaces write to this one log, so a test can compare the order of file calls, view
    // calls and status texts in a single list.
    std::vector<std::string> Log;
    // Used up from the front. When none is left the dialog counts as cancelled, which tests use by
    // simply queueing nothing.
    std::deque<std::optional<std::string>> Answers; // the next dialogs' results
    // Keyed by the call's name without its path, so a result holds for every later call of that
    // name until the test changes it.
    std::map<std::string, int> Results;             // call name -> result code (default 0)
    // Takes effect only together with an entry in Results under the same name.
    std::map<std::string, std::string> Reasons;     // call name -> the failure's own reason
    // Consulted by FileExists alone; the load and save calls succeed for a path that is not
    // listed.
    std::set<std::string> Existing;
    // Plays the part of the record's file name. A successful load or data save sets it; exports
    // and imports leave it alone.
    std::string CurrentFile;
    bool SaveLayoutOpt = true, LoadLayoutOpt = true, ConfirmOpt = true;
    // Position and zoom differ from the trigger and from 0 and 100, so a logged ResetView tells
    // where its numbers came from.
    int64_t Trigger = 4096, Position = 1000;
    double Zoom = 400;

    // Logs first, then decides, so a failing call shows in the log like a good one. Without an
    // entry in Results the call succeeds.
    TFileResult Result(const std::string& call, const std::string& path) {
        Log.push_back(call + " " + path);
        if (!Results.count(call)) return FileOk;
        // The test gives plain numbers such as -1, cast here to the code type. The reason is empty
        // unless one was set, and then the message has no second line.
        return {static_cast<TFileCode>(Results[call]), 0, Reasons.count(call) ? Reasons[call] : ""};
    }
    std::optional<std::string> RunFileDialog(TFileDialogKind kind, const std::string& preset) override {
        // Logs the filter and the preset, not the kind, so an expected line begins with the filter
        // text and ends with the preset in brackets.
        Log.push_back(std::string("Dialog ") + TFileDialogInfo::Of(kind).Filter + " [" + preset + "]");
        if (Answers.empty()) return std::nullopt;
        auto a = Answers.front();
        Answers.pop_front();
        return a;
    }
    // Not logged, so the expected logs show no trace of the question whether a layout lies beside
    // the file.
    bool FileExists(const std::string& path) const override { return Existing.count(path) > 0; }
    void SetCaption(const std::string& caption) override { Log.push_back("Caption " + caption); }
    TFileResult LoadData(const std::string& p) override {
        TFileResult r = Result("LoadData", p);
        // The name changes on success only, as a failed load must leave the old record and its
        // name.
        if (r.Ok()) CurrentFile = p;
        return r;
    }
    TFileResult SaveData(const std::string& p, bool bin) override {
        TFileResult r = Result(bin ? "SaveBin" : "SaveData", p);
        // A BIN export goes through the same call but must not become the record's file, so it
        // keeps the name.
        if (r.Ok() && !bin) CurrentFile = p;
        return r;
    }
    TFileResult ImportBin(const std::string& p) override { return Result("ImportBin", p); }
    TFileResult ImportVcd(const std::string& p) override { return Result("ImportVcd", p); }
    TFileResult ImportSigrok(const std::string& p) override { return Result("ImportSigrok", p); }
    TFileResult SaveBinDescription(const std::string& p) override { return Result("SaveBinDescription", p); }
    TFileResult ExportVcd(const std::string& p) override { return Result("ExportVcd", p); }
    TFileResult ExportSigrok(const std::string& p) override { return Result("ExportSigrok", p); }
    TFileResult ExportImage(const std::string& p) override { return Result("ExportImage", p); }
    TFileResult LoadLayout(const std::string& p) override { return Result("LoadLayout", p); }
    TFileResult SaveLayout(const std::string& p) override { return Result("SaveLayout", p); }
    std::string FileName() const override { return CurrentFile; }
    int64_t TriggerSample() const override { return Trigger; }
    int64_t ViewPosition() const override { return Position; }
    double ViewZoom() const override { return Zoom; }
    void ResetView(int64_t p, double z) override {
        // The zoom is cut to a whole number for the log: 400.0 becomes "400".
        Log.push_back("ResetView " + std::to_string(p) + " " + std::to_string(int(z)));
    }
    void RefreshCursors() override { Log.push_back("RefreshCursors"); }
    void RenderDisplay() override { Log.push_back("Render"); }
    void RefreshList() override { Log.push_back("RefreshList"); }
    bool SaveLayoutWithFile() const override { return SaveLayoutOpt; }
    bool LoadLayoutWithFile() const override { return LoadLayoutOpt; }
    bool ConfirmLoad() const override { return ConfirmOpt; }
    void SetStatusText(int panel, const std::string& text) override {
        Log.push_back("Panel" + std::to_string(panel) + " '" + text + "'");
    }
    void RepaintStatus() override { Log.push_back("Repaint"); }
    // Empty, so zoom bar updates do not disturb the comparisons of whole logs.
    void SetZoomTrackBar(int, int, int, int, int) override {}
};

struct MainCommands : ::testing::Test {
    TFakeHost host;
    TRecordingMessages messages;
    // The host is passed twice, as file environment and as status sink. Host and messages must be
    // declared before this member, which is built with them.
    TMainCommands commands{host, host, messages};
};

// The filter of the Open dialog, with its session formats. Saving uses a shorter one, without
// them.
constexpr const char* DataDialog = "Dialog Logic Analyzer Data (*.alg)|*.alg|Qubrix session "
                                   "(*.qbs)|*.qbs|sigrok session (*.sr)|*.sr|All files (*.*)|*.*";

TEST_F(MainCommands, OpenWithLayoutConfirmed) {
    host.Answers = {"/d/run.1.alg"};
    host.Existing = {"/d/run.1.aly"};
    messages.Answers = {true};
    commands.Open();
    ASSERT_EQ(messages.Questions.size(), 1u);
    EXPECT_EQ(messages.Questions[0].Caption, "Auto-open layout");
    EXPECT_EQ(messages.Questions[0].Text, "Do you want to open the layout file \"/d/run.1.aly\" too?");
    EXPECT_TRUE(messages.Shown.empty());
    // The order matters: the progress text is painted before the load begins, the layout comes
    // before the view is reset, and the panel is emptied last. The view goes to the trigger
    // sample, 4096, at zoom 100.
    const std::vector<std::string> expected{std::string(DataDialog) + " []",
                                            "Panel5 'Loading data ...'",
                                            "Repaint",
                                            "LoadData /d/run.1.alg",
                                            "LoadLayout /d/run.1.aly",
                                            "ResetView 4096 100",
                                            "RefreshList",
                                            "Caption Qubrix 1024d 0.6.6 - /d/run.1.alg",
                                            "Panel5 ''",
                                            "Repaint"};
    EXPECT_EQ(host.Log, expected);
}

TEST_F(MainCommands, OpenLayoutChoices) {
    struct Case {
        // The option to load layouts, the option to ask first, whether the layout file exists, and
        // the user's answer.
        bool loadOpt, confirmOpt, exists, answer;
        int questions;
        bool loaded;
    };
    // In turn: asked and refused; loaded without asking; option off, so neither asked nor loaded;
    // no layout file, so no question although the answer would be yes.
    for (const Case c : {Case{true, true, true, false, 1, false}, Case{true, false, true, true, 0, true},
                         Case{false, true, true, true, 0, false}, Case{true, true, false, true, 0, false}}) {
        // New objects for each case, or log lines and questions of the case before would be
        // counted again.
        TFakeHost h;
        TRecordingMessages m;
        TMainCommands cmd(h, h, m);
        h.LoadLayoutOpt = c.loadOpt;
        h.ConfirmOpt = c.confirmOpt;
        if (c.exists) h.Existing = {"/d/a.aly"};
        h.Answers = {"/d/a.alg"};
        m.Answers = {c.answer};
        cmd.Open();
        EXPECT_EQ(static_cast<int>(m.Questions.size()), c.questions);
        EXPECT_EQ(std::count(h.Log.begin(), h.Log.end(), "LoadLayout /d/a.aly"), c.loaded ? 1 : 0);
        // The record's observers show it; a layout loaded with it brings its rows.
        EXPECT_EQ(std::count(h.Log.begin(), h.Log.end(), "RefreshList"), c.loaded ? 1 : 0);
    }
}

TEST_F(MainCommands, OpenFailuresAndCancel) {
    commands.Open(); // cancelled: nothing at all
    EXPECT_EQ(host.Log, (std::vector<std::string>{std::string(DataDialog) + " []"}));

    host.Log.clear();
    host.Answers = {"/d/bad.alg"};
    host.Existing = {"/d/bad.aly"};
    // The layout file is there and the options are on, so its absence from the log below is due to
    // the failed load.
    host.Results["LoadData"] = -2;
    commands.Open();
    ASSERT_EQ(messages.Shown.size(), 1u);
    EXPECT_EQ(messages.Shown[0].Kind, TMessageKind::Error);
    EXPECT_EQ(messages.Shown[0].Caption, "Open File Error");
    EXPECT_EQ(messages.Shown[0].Text, "An error occured while loading data.");
    for (const auto& line : host.Log) {
        EXPECT_EQ(line.find("Caption"), std::string::npos);
        EXPECT_EQ(line.find("ResetView"), std::string::npos);
        EXPECT_EQ(line.find("LoadLayout"), std::string::npos);
    }
    // A failure ends with the panel repainted too, so no progress text is left standing.
    EXPECT_EQ(host.Log.back(), "Repaint");

    // An entry of 0 counts as success, so now the data loads and only the layout fails.
    host.Results["LoadData"] = 0;
    host.Results["LoadLayout"] = -1;
    host.Answers = {"/d/bad.alg"};
    commands.Open();
    ASSERT_EQ(messages.Shown.size(), 2u);
    EXPECT_EQ(messages.Shown[1].Caption, "Open layout");
    // This text ends in "layout file", while the Open Layout command says "layout"; the two
    // commands keep separate messages.
    EXPECT_EQ(messages.Shown[1].Text, "An error occured while loading layout file.");
    EXPECT_EQ(host.CurrentFile, "/d/bad.alg"); // the data is open all the same
}

TEST_F(MainCommands, SaveWithoutNameRunsSaveAsThenWritesToTheSameFile) {
    host.Answers = {"/d/new.alg"};
    commands.Save();
    // The preset is empty because the record has no file yet.
    EXPECT_EQ(host.Log[0],
              std::string("Dialog Logic Analyzer Data (*.alg)|*.alg|All files (*.*)|*.*") + " []");
    EXPECT_NE(std::find(host.Log.begin(), host.Log.end(), "SaveData /d/new.alg"), host.Log.end());
    EXPECT_NE(std::find(host.Log.begin(), host.Log.end(), "SaveLayout /d/new.aly"), host.Log.end());
    EXPECT_NE(std::find(host.Log.begin(), host.Log.end(), "Caption Qubrix 1024d 0.6.6 - /d/new.alg"),
              host.Log.end());

    host.Log.clear();
    // With the option off, the whole log below has no SaveLayout step; the first save above had
    // one.
    host.SaveLayoutOpt = false;
    commands.Save(); // no dialog now
    // The name set by the first save is used without a dialog, and the caption is written again
    // all the same.
    EXPECT_EQ(host.Log,
              (std::vector<std::string>{"Panel5 'Saving data ...'", "Repaint", "SaveData /d/new.alg",
                                        "Caption Qubrix 1024d 0.6.6 - /d/new.alg", "Panel5 ''", "Repaint"}));
}

TEST_F(MainCommands, SaveAsPresetsTheFileAndCancelWritesNothing) {
    host.Answers = {"/d/x.alg"};
    host.LoadLayoutOpt = false;
    // Opening a file first is what gives the record its name, and so the dialog its preset.
    commands.Open();
    host.Log.clear();
    // No answer is queued, so the dialog is cancelled. The log must then hold the dialog alone: no
    // progress text and no write.
    commands.SaveAs();
    EXPECT_EQ(host.Log, (std::vector<std::string>{
                            "Dialog Logic Analyzer Data (*.alg)|*.alg|All files (*.*)|*.* [/d/x.alg]"}));
}

TEST_F(MainCommands, SaveFailureKeepsTheCaption) {
    host.Answers = {"/d/x.alg"};
    host.LoadLayoutOpt = false;
    commands.Open();
    host.Log.clear();
    // No reason is set for this failure, so the message ends after its first sentence pair,
    // without a second line.
    host.Results["SaveData"] = -1;
    commands.Save();
    ASSERT_EQ(messages.Shown.size(), 1u);
    EXPECT_EQ(messages.Shown[0].Caption, "File Save Error");
    EXPECT_EQ(messages.Shown[0].Text, "A file save error occured. Please try again.");
    // After a failed data write neither the caption nor the layout beside the file may be touched.
    for (const auto& line : host.Log) {
        EXPECT_EQ(line.find("Caption"), std::string::npos);
        EXPECT_EQ(line.find("SaveLayout"), std::string::npos);
    }
}

TEST_F(MainCommands, LayoutCommands) {
    host.Answers = {"/d/l.aly"};
    commands.OpenLayout();
    // A layout alone keeps the user's place: the view is reset to its own position and zoom, 1000
    // and 400, not to the trigger. No progress text and no caption change are involved.
    EXPECT_EQ(host.Log,
              (std::vector<std::string>{"Dialog Logic Analyzer Layout (*.aly)|*.aly|All files (*.*)|*.* []",
                                        "LoadLayout /d/l.aly", "ResetView 1000 400", "RefreshList"}));
    host.Log.clear();
    host.Results["LoadLayout"] = -3;
    host.Answers = {"/d/l.aly"};
    commands.OpenLayout();
    ASSERT_EQ(messages.Shown.size(), 1u);
    EXPECT_EQ(messages.Shown[0].Text, "An error occured while loading layout.");
    // Just the dialog and the failed LoadLayout; view and list are left as they were.
    EXPECT_EQ(host.Log.size(), 2u);

    host.Results["SaveLayout"] = -1;
    host.Answers = {"/d/l2.aly"};
    commands.SaveLayout();
    ASSERT_EQ(messages.Shown.size(), 2u);
    EXPECT_EQ(messages.Shown[1].Caption, "File Save Error");
}

TEST_F(MainCommands, ImportBin) {
    host.Answers = {"/d/raw.bin"};
    commands.ImportBin();
    // A BIN import draws the display anew without resetting the view, unlike the VCD and sigrok
    // imports, and the caption shows no file.
    EXPECT_EQ(host.Log,
              (std::vector<std::string>{"Dialog Logic analyzer data (*.bin)|*.bin|All files (*.*)|*.* []",
                                        "Panel5 'Importing BIN file ...'", "Repaint", "ImportBin /d/raw.bin",
                                        "Caption Qubrix 1024d 0.6.6", "Render", "RefreshCursors", "Panel5 ''",
                                        "Repaint"}));
    host.Log.clear();
    host.Results["ImportBin"] = -1;
    host.Answers = {"/d/raw.bin"};
    commands.ImportBin();
    // A failed import skips the drawing but still refreshes the cursors, so the two steps must not
    // be tied together.
    EXPECT_EQ(std::count(host.Log.begin(), host.Log.end(), "Render"), 0);
    EXPECT_EQ(std::count(host.Log.begin(), host.Log.end(), "RefreshCursors"), 1);
    ASSERT_EQ(messages.Shown.size(), 1u);
    EXPECT_EQ(messages.Shown[0].Text, "An error occured while loading data.");
}

TEST_F(MainCommands, ImportSigrokFromItsMenuAndFromOpen) {
    // The steps shared by both ways in. The extension is in capitals, so Open has to recognise a
    // session whatever the case of its letters.
    const std::vector<std::string> imported{"Panel5 'Importing sigrok session ...'",
                                            "Repaint",
                                            "ImportSigrok /d/cap.SR",
                                            "Caption Qubrix 1024d 0.6.6",
                                            "ResetView 0 100",
                                            "RefreshList",
                                            "Panel5 ''",
                                            "Repaint"};
    host.Answers = {"/d/cap.SR"};
    commands.ImportSigrok();
    std::vector<std::string> expected{"Dialog sigrok session (*.sr)|*.sr|All files (*.*)|*.* []"};
    expected.insert(expected.end(), imported.begin(), imported.end());
    EXPECT_EQ(host.Log, expected);
    // File > Open takes a session the same way: not as a data file, so no layout beside it and no file in
    // the caption.
    host.Log.clear();
    host.Answers = {"/d/cap.SR"};
    host.Existing = {"/d/cap.aly"};
    commands.Open();
    // The dialog is the one line that may differ between Import and Open.
    expected[0] = std::string(DataDialog) + " []";
    EXPECT_EQ(host.Log, expected);
    // A layout file exists and both layout options are on, yet nothing is asked, because a session
    // is not opened as a data file.
    EXPECT_TRUE(messages.Questions.empty());
    EXPECT_TRUE(messages.Shown.empty());

    host.Log.clear();
    host.Results["ImportSigrok"] = -5;
    // The reason given by the reader becomes the second line of the message.
    host.Reasons["ImportSigrok"] = "logic-1-2: missing, though logic-1-3 is there";
    host.Answers = {"/d/cap.sr"};
    commands.ImportSigrok();
    EXPECT_EQ(std::count(host.Log.begin(), host.Log.end(), "RefreshList"), 0);
    ASSERT_EQ(messages.Shown.size(), 1u);
    EXPECT_EQ(messages.Shown[0].Caption, "Open File Error");
    EXPECT_EQ(messages.Shown[0].Text,
              "An error occured while loading data.\nlogic-1-2: missing, though logic-1-3 is there");
}

TEST_F(MainCommands, ImportVcd) {
    host.Answers = {"/d/sim.vcd"};
    commands.ImportVcd();
    // The view starts at sample 0 with zoom 100, and the list is refreshed because a dump can
    // bring its own rows.
    EXPECT_EQ(host.Log, (std::vector<std::string>{"Dialog VCD File (*.vcd)|*.vcd|All files (*.*)|*.* []",
                                                  "Panel5 'Importing VCD file ...'", "Repaint",
                                                  "ImportVcd /d/sim.vcd", "Caption Qubrix 1024d 0.6.6",
                                                  "ResetView 0 100", "RefreshList", "Panel5 ''", "Repaint"}));
    EXPECT_TRUE(messages.Shown.empty());
    // A damaged dump says where; a file that cannot be read gets the usual text.
    for (const std::string where : {"line 7: unknown identifier code '%'", ""}) {
        host.Log.clear();
        // The two kinds of failure use different codes, and only the one with a reason gets a
        // second line.
        host.Results["ImportVcd"] = where.empty() ? -1 : -5;
        host.Reasons["ImportVcd"] = where;
        host.Answers = {"/d/sim.vcd"};
        commands.ImportVcd();
        EXPECT_EQ(std::count(host.Log.begin(), host.Log.end(), "RefreshList"), 0);
        ASSERT_FALSE(messages.Shown.empty());
        // The last message, as the list keeps growing from one pass of the loop to the next.
        EXPECT_EQ(messages.Shown.back().Caption, "Open File Error");
        EXPECT_EQ(messages.Shown.back().Text, where.empty()
                                                  ? "An error occured while loading data."
                                                  : "An error occured while loading data.\n" + where);
    }
}

TEST_F(MainCommands, ExportBinAndIni) {
    host.CurrentFile = "/d/run.alg";
    host.Answers = {"/d/out.bin", "/d/out"};
    commands.ExportBinIni();
    // The presets drop the extension: run.alg gives /d/run, and out.bin gives /d/out for the INI
    // dialog. The panel is not emptied between the two halves, so "Panel5 ''" stands once, at the
    // end.
    EXPECT_EQ(host.Log, (std::vector<std::string>{
                            "Dialog Logic Analyzer Data File (*.bin)|*.bin|All files (*.*)|*.* [/d/run]",
                            "Panel5 'Exporting BIN file ...'", "Repaint", "SaveBin /d/out.bin",
                            "Dialog Logic Analyzer INI File (*.ini)|*.ini|All files (*.*)|*.* [/d/out]",
                            "Panel5 'Exporting INI file ...'", "Repaint", "SaveBinDescription /d/out.ini",
                            "Panel5 ''", "Repaint"}));
    EXPECT_TRUE(messages.Shown.empty());
    EXPECT_EQ(host.CurrentFile, "/d/run.alg"); // an export does not rename the record

    // INI dialog cancelled: BIN written, the panel emptied, no message.
    host.Log.clear();
    // With one answer the BIN dialog is served and the INI dialog counts as cancelled.
    host.Answers = {"/d/out.bin"};
    commands.ExportBinIni();
    EXPECT_EQ(host.Log.back(), "Repaint");
    EXPECT_EQ(std::count(host.Log.begin(), host.Log.end(), "Panel5 ''"), 1);

    // BIN failure: one message, no INI dialog.
    host.Log.clear();
    host.Results["SaveBin"] = -1;
    // An INI answer is queued although no INI dialog is expected, so one opened by mistake would
    // run on and show in the log.
    host.Answers = {"/d/out.bin", "/d/out.ini"};
    commands.ExportBinIni();
    ASSERT_EQ(messages.Shown.size(), 1u);
    EXPECT_EQ(messages.Shown[0].Caption, "File Save Error");
    // The words "INI File" occur in the filter of the INI dialog, so this counts how often it was
    // opened.
    EXPECT_EQ(std::count_if(host.Log.begin(), host.Log.end(),
                            [](const std::string& l) { return l.find("INI File") != std::string::npos; }),
              0);

    host.Results["SaveBin"] = 0;
    host.Results["SaveBinDescription"] = -1;
    host.Answers = {"/d/out.bin", "/d/out.ini"};
    commands.ExportBinIni();
    // One message from the BIN failure above and one from the description; the successful BIN
    // write adds none.
    EXPECT_EQ(messages.Shown.size(), 2u);
}

TEST_F(MainCommands, ExportVcd) {
    // No extension here, so .vcd is added; the second answer below already has it.
    host.Answers = {"/d/wave"};
    commands.ExportVcd();
    EXPECT_EQ(host.Log, (std::vector<std::string>{"Dialog VCD File (*.vcd)|*.vcd|All files (*.*)|*.* []",
                                                  "Panel5 'Exporting VCD file ...'", "Repaint",
                                                  "ExportVcd /d/wave.vcd", "Panel5 ''", "Repaint"}));
    host.Results["ExportVcd"] = -1;
    host.Answers = {"/d/wave.vcd"};
    commands.ExportVcd();
    ASSERT_EQ(messages.Shown.size(), 1u);
    EXPECT_EQ(messages.Shown[0].Text, "A file save error occured. Please try again.");
}

// Whether a record would be lost at exit, after each command on an unsaved capture; failures and
// cancels leave it unsaved.
TEST_F(MainCommands, UnsavedRecordFollowsTheCommandsThatWriteOrReplaceIt) {
    struct Case {
        // Printed when a check fails, to tell which row of the table it was.
        const char* Name;
        std::vector<std::optional<std::string>> Answers;
        std::map<std::string, int> Results;
        // Pointer to the command under test, so that one loop body can run them all.
        void (TMainCommands::*Command)();
        bool Unsaved;
    };
    // An empty answer, that is, a cancelled dialog.
    const std::optional<std::string> none;
    // The list type is spelled out because the loop cannot deduce it from nested braces. Each
    // successful write of the samples counts as saved, a VCD export included, and the BIN file is
    // enough without its INI description. A layout holds no samples, so it does not count.
    for (const Case& c : std::initializer_list<Case>{
             {"save", {"a.alg"}, {}, &TMainCommands::Save, false},
             {"save failed", {"a.alg"}, {{"SaveData", -1}}, &TMainCommands::Save, true},
             {"save cancelled", {none}, {}, &TMainCommands::SaveAs, true},
             {"open", {"a.alg"}, {}, &TMainCommands::Open, false},
             {"open failed", {"a.alg"}, {{"LoadData", -2}}, &TMainCommands::Open, true},
             {"BIN export, INI cancelled", {"a.bin", none}, {}, &TMainCommands::ExportBinIni, false},
             {"BIN export failed", {"a.bin"}, {{"SaveBin", -1}}, &TMainCommands::ExportBinIni, true},
             {"VCD export", {"a.vcd"}, {}, &TMainCommands::ExportVcd, false},
             {"VCD export failed", {"a.vcd"}, {{"ExportVcd", -1}}, &TMainCommands::ExportVcd, true},
             {"layout saved", {"a.aly"}, {}, &TMainCommands::SaveLayout, true},
         }) {
        TFakeHost h;
        TRecordingMessages m;
        TMainCommands cmd{h, h, m};
        // Nothing is unsaved before a capture, and exit needs no question then.
        EXPECT_FALSE(cmd.RecordUnsaved()) << c.Name;
        EXPECT_TRUE(cmd.ConfirmExit()) << c.Name;
        // Marks the record as unsaved; from here each case shows whether its command clears that
        // mark.
        cmd.RecordCaptured();
        h.Answers.assign(c.Answers.begin(), c.Answers.end());
        h.Results = c.Results;
        // Keeps the open cases to the data file alone.
        h.LoadLayoutOpt = false;
        (cmd.*c.Command)();
        EXPECT_EQ(cmd.RecordUnsaved(), c.Unsaved) << c.Name;
    }
    // An import is a record in no file; a failed one changes nothing.
    host.Answers = {"raw.bin", "raw.bin"};
    host.Results["ImportBin"] = -1;
    commands.ImportBin();
    // The fixture's commands saw no capture, so the mark was clear, and the failed import must not
    // set it.
    EXPECT_FALSE(commands.RecordUnsaved());
    host.Results["ImportBin"] = 0;
    commands.ImportBin();
    EXPECT_TRUE(commands.RecordUnsaved());
    // Cancel means the user wants to stay, so ConfirmExit returns false; with Discard the record
    // may be lost and it returns true.
    messages.DefaultSaveAnswer = TSaveAnswer::Cancel;
    EXPECT_FALSE(commands.ConfirmExit());
    // One question so far, so neither the failed nor the good import asked anything by itself.
    ASSERT_EQ(messages.SaveQuestions.size(), 1u);
    EXPECT_EQ(messages.SaveQuestions[0].Caption, "Exit");
    messages.DefaultSaveAnswer = TSaveAnswer::Discard;
    EXPECT_TRUE(commands.ConfirmExit());
}

TEST_F(MainCommands, SigrokAndImageExports) {
    host.CurrentFile = "/d/run.alg";
    // Both answers lack an extension: the session gets .sr and the image .png, the first of its
    // two formats.
    host.Answers = {"/d/run", "/d/run"};
    commands.ExportSigrok();
    commands.ExportImage();
    EXPECT_EQ(
        host.Log,
        (std::vector<std::string>{
            "Dialog sigrok session (*.sr)|*.sr|All files (*.*)|*.* [/d/run]",
            "Panel5 'Exporting sigrok session ...'", "Repaint", "ExportSigrok /d/run.sr", "Panel5 ''",
            "Repaint", "Dialog PNG image (*.png)|*.png|SVG image (*.svg)|*.svg|All files (*.*)|*.* [/d/run]",
            "Panel5 'Exporting image ...'", "Repaint", "ExportImage /d/run.png", "Panel5 ''", "Repaint"}));
    EXPECT_TRUE(messages.Shown.empty());
    // A record no session holds says why; a failed write says what the system said.
    host.Results["ExportSigrok"] = -1;
    host.Reasons["ExportSigrok"] = "too long";
    host.Answers = {"/d/run.sr"};
    commands.ExportSigrok();
    host.Results["ExportImage"] = -1;
    // An extension the user typed is kept, which is how an SVG is chosen over the default PNG.
    host.Answers = {"/d/run.svg"};
    commands.ExportImage();
    ASSERT_EQ(messages.Shown.size(), 2u);
    EXPECT_EQ(messages.Shown[0].Text, "A file save error occured. Please try again.\ntoo long");
    // No reason was set for the image export, so the session's "too long" must not turn up here.
    EXPECT_EQ(messages.Shown[1].Text, "A file save error occured. Please try again.");
    EXPECT_EQ(host.Log.back(), "Repaint");
    EXPECT_NE(std::find(host.Log.begin(), host.Log.end(), "ExportImage /d/run.svg"), host.Log.end());
}

TEST(FileNames, ExtensionHelpers) {
    // Only the part after the last dot goes.
    EXPECT_EQ(WithoutExtension("/d/run.1.alg"), "/d/run.1");
    // The dot belongs to the folder, so the name has no extension to remove.
    EXPECT_EQ(WithoutExtension("/d.x/run"), "/d.x/run");
    // A dot at the start of the name makes a hidden file, not an extension.
    EXPECT_EQ(WithoutExtension("/d/.hidden"), "/d/.hidden");
    EXPECT_EQ(WithoutExtension(""), "");
    // The dot in the folder must not pass for an extension either, so .ini is added.
    EXPECT_EQ(WithDefaultExtension("/d.x/out", "ini"), "/d.x/out.ini");
    // A different extension is respected and not replaced or doubled.
    EXPECT_EQ(WithDefaultExtension("/d/out.txt", "ini"), "/d/out.txt");
    // An empty name stays empty; otherwise a file called just ".ini" would result.
    EXPECT_EQ(WithDefaultExtension("", "ini"), "");
}

TEST(FileNames, DialogTable) {
    const auto& open = TFileDialogInfo::Of(TFileDialogKind::OpenData);
    EXPECT_STREQ(open.Title, "Open data");
    EXPECT_STREQ(open.DefaultExt, "alg");
    EXPECT_TRUE(open.MustExist);
    const auto& save = TFileDialogInfo::Of(TFileDialogKind::SaveLayout);
    EXPECT_STREQ(save.Title, "Save layout");
    EXPECT_TRUE(save.ConfirmOverwrite);
    // Saving a layout asks before overwriting, while the VCD export entry leaves that flag off.
    EXPECT_FALSE(TFileDialogInfo::Of(TFileDialogKind::ExportVcd).ConfirmOverwrite);
    // Matches the export test, where a name without extension becomes a PNG.
    EXPECT_STREQ(TFileDialogInfo::Of(TFileDialogKind::ExportImage).DefaultExt, "png");
    EXPECT_STREQ(TFileDialogInfo::Of(TFileDialogKind::Import).Title, "");
}

} // namespace
