// File commands of the main window against the real file layer: dialogs, layouts, exports, printing.
#include "TChildRun.h"
#include "TMainFixture.h"

#include "app/windows/TMainWindows.h"
#include "core/TChannelModel.h"
#include "core/TDataHold.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "core/uUtils.h"
#include "dialogs/windows/TfrmChannel.h"
#include "display/TViewModel.h"
#include "display/windows/TfrmWave.h"
#include "files/uFileUtils.h"
#include "listview/windows/TDrawnList.h"
#include "listview/windows/TfrmList.h"

#include <deque>

namespace {

// Answers the file dialogs in order and remembers which were asked for.
struct TDialogs {
    // Taken from the front, one per dialog. An empty optional, or an empty queue, means the user
    // cancelled, so a test that queues too few answers sees cancelled dialogs and not an error.
    std::deque<std::optional<std::string>> Answers;
    // Kind and preset path of each request. It grows over the whole test, so a test counts it to
    // prove that a command opened no dialog.
    std::vector<std::pair<TFileDialogKind, std::string>> Asked;
    // The hook captures this object by pointer, so the object must stay in place for as long as
    // commands may open a dialog.
    void Install(TfrmMain& main) {
        main.FileDialog = [this](TFileDialogKind kind,
                                 const std::string& preset) -> std::optional<std::string> {
            // Recorded before the answer is looked up, so a cancelled dialog counts as asked too.
            Asked.emplace_back(kind, preset);
            if (Answers.empty()) return std::nullopt;
            auto a = Answers.front();
            Answers.pop_front();
            return a;
        };
    }
};

struct FileCommands : ::testing::Test {
    TMainFixture f;
    TDialogs dialogs;
    void SetUp() override {
        // Start has to come first: the lines below dereference f.Main to hook the dialogs and fill
        // the record.
        f.Start(TMainFixture::Demo(0, true));
        dialogs.Install(*f.Main);
        // A record with some life in it.
        TDataHold& store = f.Main->DataHold();
        // A ramp with a step of 7, so that a sample's value tells its index: sample 5 holds 35,
        // sample 6 holds 42. The import tests below rely on these numbers.
        for (int i = 0; i < 4096; ++i)
            store.Items()[i] = uint32_t(i * 7);
        // The items are written straight into the store's buffer; this call then makes them a
        // record of 4096 samples, the count that the tests look for after loading.
        store.Load(4096, false);
    }
    std::string Title() { return f.Main->Caption(); }
    bool Exists(const std::string& path) { return QFileInfo::exists(QString::fromStdString(path)); }
    // The model behind the channel dialog. A new description can be read back from it at once; the
    // tests that look at the display or save a set-up for later call ApplyChannelSetup first.
    TChannelModel& Channels() { return f.Main->Windows().Channel->Model(); }
};

TEST_F(FileCommands, SaveWithoutNameAsksThenSavesToTheSameFile) {
    // The name has two dots on purpose: only the last extension may be exchanged, giving run.1.aly
    // and not run.aly.
    const std::string path = f.Dir.File("run.1.alg");
    // One answer for two saves. If the second Save1 asked again it would be cancelled, and the
    // count of asked dialogs would give it away.
    dialogs.Answers = {path};
    f.Trigger("Save1");
    ASSERT_EQ(dialogs.Asked.size(), 1u);
    EXPECT_EQ(dialogs.Asked[0].first, TFileDialogKind::SaveData);
    EXPECT_TRUE(Exists(path));
    EXPECT_TRUE(Exists(f.Dir.File("run.1.aly"))); // the layout beside it
    EXPECT_EQ(Title(), "Qubrix 1024d 0.6.6 - " + path);
    // Panel 5 carries the progress text while a file command runs and must be empty again once it
    // is done.
    EXPECT_EQ(f.Main->StatusText(5), "");

    f.Trigger("Save1"); // now without a dialog
    EXPECT_EQ(dialogs.Asked.size(), 1u);
    f.Trigger("SaveAs1"); // preset with the current file, cancelled
    ASSERT_EQ(dialogs.Asked.size(), 2u);
    EXPECT_EQ(dialogs.Asked[1].second, path);
    EXPECT_TRUE(f.Messages.Shown.empty());
}

TEST_F(FileCommands, SaveFailureShowsTheMessage) {
    // The folder does not exist, so the write fails in the real file layer and the second line of
    // the message is the system's own reason.
    dialogs.Answers = {f.Dir.File("missing/dir/x.alg")};
    f.Trigger("SaveAs1");
    ASSERT_EQ(f.Messages.Shown.size(), 1u);
    EXPECT_EQ(f.Messages.Shown[0].Caption, "File Save Error");
    EXPECT_EQ(f.Messages.Shown[0].Text,
              "A file save error occured. Please try again.\nNo such file or directory");
    // The caption takes the file name after a successful save; here it has to stay without one.
    EXPECT_EQ(Title(), "Qubrix 1024d 0.6.6");
}

TEST_F(FileCommands, OpenAsksForTheLayoutBesideTheFile) {
    const std::string path = f.Dir.File("run1.alg");
    // This description goes into the layout that SaveAs1 writes beside the data. Changing it to
    // another text afterwards shows whether the layout was read back.
    Channels().SetDescription(0, "clock");
    Channels().ApplyChannelSetup();
    dialogs.Answers = {path};
    f.Trigger("SaveAs1");
    ASSERT_TRUE(Exists(f.Dir.File("run1.aly")));

    // No keeps the current layout.
    Channels().SetDescription(0, "changed");
    // Cuts the record to 10 samples, so the 4096 found after Open1 can only come from the file.
    f.Main->DataHold().Load(10, false);
    dialogs.Answers = {path};
    // Answers the layout question, which is a message and not a file dialog, hence a queue of its
    // own.
    f.Messages.Answers = {false};
    f.Trigger("Open1");
    ASSERT_EQ(f.Messages.Questions.size(), 1u);
    EXPECT_EQ(f.Messages.Questions[0].Caption, "Auto-open layout");
    EXPECT_EQ(f.Messages.Questions[0].Text,
              "Do you want to open the layout file \"" + f.Dir.File("run1.aly") + "\" too?");
    EXPECT_EQ(Channels().Channel(0).Description, "changed");
    EXPECT_EQ(f.Main->DataHold().ItemCount(), 4096);
    EXPECT_EQ(Title(), "Qubrix 1024d 0.6.6 - " + path);
    EXPECT_EQ(f.Main->Windows().Wave->Model().Zoom(), 100); // the whole record

    // Yes loads it.
    dialogs.Answers = {path};
    f.Messages.Answers = {true};
    f.Trigger("Open1");
    // The description was "changed" until now and "clock" is only in the file, so the layout
    // really was read.
    EXPECT_EQ(Channels().Channel(0).Description, "clock");
    EXPECT_TRUE(f.Messages.Shown.empty());
    EXPECT_EQ(f.Main->StatusText(5), "");
}

TEST_F(FileCommands, LayoutFiles) {
    const std::string layout = f.Dir.File("setup.aly");
    Channels().SetDescription(3, "data");
    dialogs.Answers = {layout};
    f.Trigger("SaveLayout1");
    ASSERT_TRUE(Exists(layout));
    // Overwritten between saving and opening, or the check after OpenLayout1 would pass without a
    // load.
    Channels().SetDescription(3, "other");
    dialogs.Answers = {layout};
    f.Trigger("OpenLayout1");
    EXPECT_EQ(Channels().Channel(3).Description, "data");

    // A layout that cannot be parsed must leave the channels as they are: channel 3 still reads
    // "data" at the end.
    TTempDir::WriteAll(f.Dir.File("bad.aly"), "not a layout");
    dialogs.Answers = {f.Dir.File("bad.aly")};
    f.Trigger("OpenLayout1");
    ASSERT_EQ(f.Messages.Shown.size(), 1u);
    EXPECT_EQ(f.Messages.Shown[0].Caption, "Open File Error");
    EXPECT_EQ(f.Messages.Shown[0].Text, "An error occured while loading layout.");
    EXPECT_EQ(Channels().Channel(3).Description, "data");
}

// A file that is no record gives the message and nothing else changes: the old 4096 samples stay,
// the caption gains no name and the progress text is cleared.
TEST_F(FileCommands, OpenFailureKeepsTitleAndRecord) {
    TTempDir::WriteAll(f.Dir.File("bad.alg"), "garbage");
    dialogs.Answers = {f.Dir.File("bad.alg")};
    f.Trigger("Open1");
    ASSERT_EQ(f.Messages.Shown.size(), 1u);
    EXPECT_EQ(f.Messages.Shown[0].Caption, "Open File Error");
    EXPECT_EQ(f.Messages.Shown[0].Text, "An error occured while loading data.");
    EXPECT_EQ(Title(), "Qubrix 1024d 0.6.6");
    EXPECT_EQ(f.Main->DataHold().ItemCount(), 4096);
    EXPECT_EQ(f.Main->StatusText(5), "");
}

TEST_F(FileCommands, BinExportAndImport) {
    const std::string bin = f.Dir.File("raw.bin");
    // The export runs two dialogs, first for the BIN file and then for its INI description. The
    // second answer has no extension, to see .ini added.
    dialogs.Answers = {bin, f.Dir.File("raw")};
    f.Trigger("INIExport");
    EXPECT_TRUE(f.Messages.Shown.empty());
    EXPECT_TRUE(Exists(bin));
    EXPECT_TRUE(Exists(f.Dir.File("raw.ini"))); // the extension is added
    ASSERT_EQ(dialogs.Asked.size(), 2u);
    EXPECT_EQ(dialogs.Asked[0].first, TFileDialogKind::ExportBin);
    EXPECT_EQ(dialogs.Asked[1].first, TFileDialogKind::ExportIni);
    // The second dialog is preset from the first answer: raw.bin without its extension.
    EXPECT_EQ(dialogs.Asked[1].second, f.Dir.File("raw"));

    // A description that cannot be written puts the BIN file back as it was.
    TTempDir::WriteAll(bin, "previous");
    dialogs.Answers = {bin, f.Dir.File("missing/raw")};
    f.Trigger("INIExport");
    ASSERT_EQ(f.Messages.Shown.size(), 1u);
    EXPECT_EQ(f.Messages.Shown[0].Caption, "File Save Error");
    EXPECT_EQ(TTempDir::ReadAll(bin), "previous");
    f.Messages.Shown.clear();
    // Writes the BIN file once more, because it now holds the text "previous" and the import below
    // needs the samples.
    dialogs.Answers = {bin, f.Dir.File("raw")};
    f.Trigger("INIExport");
    ASSERT_TRUE(f.Messages.Shown.empty());

    // Shrinks the record to one sample so that the import has something to restore.
    f.Main->DataHold().Load(1, false);
    dialogs.Answers = {bin};
    f.Trigger("BINImport");
    EXPECT_TRUE(f.Messages.Shown.empty());
    EXPECT_EQ(f.Main->DataHold().ItemCount(), 4096);
    // 5 * 7 from the ramp of SetUp, which shows that the values came back and not just their
    // number.
    EXPECT_EQ(f.Main->DataHold().ValueAt(5), 35u);
    EXPECT_EQ(Title(), "Qubrix 1024d 0.6.6"); // an import leaves the caption

    dialogs.Answers = {f.Dir.File("nothing.bin")};
    f.Trigger("BINImport");
    ASSERT_EQ(f.Messages.Shown.size(), 1u);
    EXPECT_EQ(f.Messages.Shown[0].Text, "An error occured while loading data.");
}

TEST_F(FileCommands, VcdExportWithoutVectorsAndImportBack) {
    const int bus = Channels().NewGroup("BUS");
    Channels().SetChannelGroup(3, bus);
    // Looked up by name again, so the test does not depend on the group keeping its index after
    // the first channel joined.
    Channels().SetChannelGroup(2, Channels().FindGroup("BUS"));
    Channels().ApplyChannelSetup();
    f.Main->Windows().Wave->Model().ResetView(0, 100);
    QAction* vectors = f.Main->Action("VCDGroupsAsVectors");
    ASSERT_NE(vectors, nullptr);
    // Groups as vectors is the setting at start, so the first export below writes BUS as one
    // variable.
    EXPECT_TRUE(vectors->isCheckable() && vectors->isChecked());
    dialogs.Answers = {f.Dir.File("grouped.vcd")};
    f.Trigger("VCDExport");
    // Switches the option off for the second export; the same call after that export switches it
    // on again.
    vectors->trigger();
    EXPECT_FALSE(vectors->isChecked());
    dialogs.Answers = {f.Dir.File("flat.vcd")};
    f.Trigger("VCDExport");
    vectors->trigger();
    const std::string grouped = TTempDir::ReadAll(f.Dir.File("grouped.vcd"));
    const std::string flat = TTempDir::ReadAll(f.Dir.File("flat.vcd"));
    // With vectors on, the two channels form one two-bit variable, BUS[1:0]. With vectors off,
    // each becomes a one-bit variable named by its place in the group, BUS.0 and BUS.1.
    EXPECT_NE(grouped.find(" BUS[1:0] $end"), std::string::npos);
    EXPECT_EQ(flat.find("BUS["), std::string::npos);
    EXPECT_NE(flat.find(" BUS.0 $end\r\n$var reg 1 "), std::string::npos);
    EXPECT_NE(flat.find(" BUS.1 $end\r\n"), std::string::npos);

    // The grouped dump comes back with its groups.
    const int groups = Channels().GroupCount();
    const std::string firstGroup = Channels().Group(0).Name;
    // Group and record are both taken away before the import, so what is found afterwards must
    // come from the dump.
    Channels().RemoveGroup(Channels().FindGroup("BUS"));
    f.Main->DataHold().Load(1, false);
    dialogs.Answers = {f.Dir.File("grouped.vcd")};
    f.Trigger("VCDImport");
    EXPECT_TRUE(f.Messages.Shown.empty());
    EXPECT_EQ(dialogs.Asked.back().first, TFileDialogKind::ImportVcd);
    EXPECT_EQ(f.Main->DataHold().ItemCount(), 4096);
    ASSERT_EQ(Channels().GroupCount(), groups);
    EXPECT_EQ(Channels().Group(0).Name, firstGroup);
    const TDisplayList& rows = f.Main->Windows().Wave->Model().DisplayList();
    const int back = Channels().FindGroup("BUS");
    ASSERT_GE(back, 0);
    // The group's index serves as its row index in the display list; the name check below guards
    // that.
    const TDisplayItem& row = rows.Rows[static_cast<std::size_t>(back)];
    EXPECT_EQ(row.Name, "BUS");
    // BUS is channel 4 then 3: 1 in sample 6 (42 = 0b101010) and 2 in sample 12 (84 = 0b1010100).
    EXPECT_EQ(RowValue(row, f.Main->DataHold().ValueAt(6)), 1u);
    // Channel index 3 is the low bit and index 2 the high bit. 42 has bit 3 set and bit 2 clear,
    // giving 1; 84 has bit 2 set and bit 3 clear, giving 2.
    EXPECT_EQ(RowValue(row, f.Main->DataHold().ValueAt(12)), 2u);

    // The code '?' is used on the second line without having been declared. The reader names that
    // line, and the record and groups of the import before must survive.
    TTempDir::WriteAll(f.Dir.File("bad.vcd"), "$enddefinitions $end\n#0 1?\n");
    dialogs.Answers = {f.Dir.File("bad.vcd")};
    f.Trigger("VCDImport");
    ASSERT_EQ(f.Messages.Shown.size(), 1u);
    EXPECT_EQ(f.Messages.Shown[0].Text,
              "An error occured while loading data.\nline 2: unknown identifier code '?'");
    EXPECT_EQ(f.Main->DataHold().ItemCount(), 4096);
    EXPECT_GE(Channels().FindGroup("BUS"), 0);
}

// File > Import Data > VCD with a dump longer than a record: the window asks, and yes loads all of it
// with one sample in n kept.
TEST_F(FileCommands, ImportingALongDumpAsksToKeepEveryNthSample) {
    std::string text = "$timescale 1 ns $end";
    // Declares twenty one-bit signals, s0 to s19, with the identifier codes 'a' to 't'.
    for (int c = 0; c < 20; ++c)
        text += " $var wire 1 " + std::string(1, char('a' + c)) + " s" + std::to_string(c) + " $end";
    // The last time mark only ends the dump. It covers 3000001 steps of 1 ns, and keeping steps 0,
    // 3, 6 and so on up to 3000000 leaves 1000001 samples.
    text += " $enddefinitions $end #0 0a #1 1a #3000000 1b #3000001";
    TTempDir::WriteAll(f.Dir.File("long.vcd"), text);
    dialogs.Answers = {f.Dir.File("long.vcd")};
    f.Messages.Answers = {true};
    f.Trigger("VCDImport");
    ASSERT_EQ(f.Messages.Questions.size(), 1u);
    // The space after the 3 keeps a larger factor such as 30 from matching.
    EXPECT_NE(f.Messages.Questions[0].Text.find("Keep one sample in 3 "), std::string::npos);
    EXPECT_TRUE(f.Messages.Shown.empty());
    // Sample 1000000 stands for step 3 * 1000000, exactly where 'b' rises; 'b' is the second
    // signal, hence bit 1 and the mask 2.
    EXPECT_EQ(f.Main->DataHold().ItemCount(), 1000001);
    // The last sample holds the late change, at a third of the dump's rate.
    EXPECT_EQ(f.Main->DataHold().ValueAt(1000000) & 2u, 2u);
    EXPECT_DOUBLE_EQ(f.Main->Record().SampleRate(), 1e9 / 3);
}

TEST_F(FileCommands, ExportFailuresShowTheSaveMessage) {
    // One answer is enough: the BIN write fails, and the INI dialog does not follow.
    dialogs.Answers = {f.Dir.File("no/such/raw.bin")};
    f.Trigger("INIExport");
    // An INI description is merged into an existing file; a folder in its place cannot be.
    QDir().mkpath(QString::fromStdString(f.Dir.File("taken.ini")));
    dialogs.Answers = {f.Dir.File("raw.bin"), f.Dir.File("taken.ini")};
    f.Trigger("INIExport");
    dialogs.Answers = {f.Dir.File("none/wave.vcd")};
    f.Trigger("VCDExport");
    // The messages are not cleared between the three exports, so their order here is the order of
    // the commands and matches the list of reasons.
    ASSERT_EQ(f.Messages.Shown.size(), 3u);
    const char* const reasons[] = {"No such file or directory", "Is a directory",
                                   "No such file or directory"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(f.Messages.Shown[i].Caption, "File Save Error");
        EXPECT_EQ(f.Messages.Shown[i].Text,
                  std::string("A file save error occured. Please try again.\n") + reasons[i]);
    }
    EXPECT_FALSE(Exists(f.Dir.File("no"))); // no folder is made
    dialogs.Answers = {f.Dir.File("wave")};
    f.Trigger("VCDExport");
    EXPECT_TRUE(Exists(f.Dir.File("wave.vcd")));
    EXPECT_EQ(f.Messages.Shown.size(), 3u);
}

TEST_F(FileCommands, PrintsAPageToPdf) {
    const std::string pdf = f.Dir.File("page.pdf");
    bool asked = false;
    f.Main->PrintDialog = [&](QPrinter& printer) {
        asked = true;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        printer.setPageOrientation(QPageLayout::Landscape);
        return true;
    };
    TViewModel& view = f.Main->Windows().Wave->Model();
    // Read before printing, to compare with after it: the printout must not leave its own colours
    // in the view.
    const uint32_t background = view.Renderer().BackgroundColor, scale = view.Renderer().ScaleColor;
    f.Trigger("Print1");
    EXPECT_TRUE(asked);
    const std::string data = TTempDir::ReadAll(pdf);
    // Asserted, as an empty or tiny file would hold no page and the signature check below needs at
    // least four bytes.
    ASSERT_GT(data.size(), 1000u);
    EXPECT_EQ(data.substr(0, 4), "%PDF");
    // The screen colours are back.
    EXPECT_EQ(view.Renderer().BackgroundColor, background);
    EXPECT_EQ(view.Renderer().ScaleColor, scale);

    // Cancelled: nothing printed.
    f.Main->PrintDialog = [](QPrinter&) { return false; };
    // The file of the first printout has to go, or its presence would be taken for a printed page
    // after the cancelled dialog.
    std::remove(pdf.c_str());
    f.Trigger("Print1");
    EXPECT_FALSE(Exists(pdf));
}

// The page's text as pdftotext reads it; empty when the tool is not there.
std::string PdfText(const std::string& pdf) {
    // The dash sends the text to standard output. The path stands in single quotes for the shell,
    // so it must not contain one itself.
    return TChildRun::ShellOutput("pdftotext -layout '" + pdf + "' - 2>/dev/null");
}

TEST_F(FileCommands, ThePrintoutNumbersTheChannelsAsTheScreenAndNamesFileAndDate) {
    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftotext is not installed";
    // Channels 9 to 16 shown, and the record saved under a name.
    for (int c = 0; c < TChannelModel::ChannelCount; ++c) {
        // Enables indexes 8 to 15 and takes every channel out of its group, so the display has
        // exactly eight rows, "lineI" to "lineP", whose row numbers differ from their channel
        // numbers.
        Channels().SetEnabled(c, c >= 8 && c < 16);
        Channels().SetDescription(c, std::string("line") + char('A' + c));
        Channels().SetChannelGroup(c, -1);
    }
    Channels().ApplyChannelSetup();
    f.Main->Windows().Wave->Model().ResetView(0, 100);
    const std::string path = f.Dir.File("bench-run.alg");
    dialogs.Answers = {path};
    f.Trigger("SaveAs1");
    ASSERT_EQ(f.Main->Windows().Wave->Model().DisplayList().Count, 8);
    const std::string pdf = f.Dir.File("page.pdf");
    f.Main->PrintDialog = [&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        printer.setPageOrientation(QPageLayout::Landscape);
        return true;
    };
    // Taken on both sides of the printing, since midnight may pass in between.
    const std::string before = LocalDateText();
    f.Trigger("Print1");
    const std::string after = LocalDateText();
    const std::string text = PdfText(pdf);
    ASSERT_FALSE(text.empty());
    // The names column's own texts, channel numbers and all, and no row number in their place.
    const QTableWidget& names = *f.Main->Windows().Wave->sgSigNames();
    for (int row = 0; row < 8; ++row) {
        ASSERT_NE(names.item(row, 0), nullptr);
        const std::string shown = names.item(row, 0)->text().toStdString();
        // Row 0 shows channel index 8, so its text is "9. lineI".
        EXPECT_EQ(shown, std::to_string(row + 9) + ". " + Channels().Channel(row + 8).Description);
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
    }
    // Row 1 looks for "1. lineI", the text a row count would give. The right texts cannot match by
    // their last digit: row 3 seeks "3. lineK" while the page says "11. lineK".
    for (int row = 1; row <= 8; ++row)
        EXPECT_EQ(text.find(std::to_string(row) + ". " + Channels().Channel(row + 7).Description),
                  std::string::npos)
            << row;
    EXPECT_NE(text.find(path), std::string::npos) << text;
    // The day of the printout (the one it began or ended on).
    EXPECT_TRUE(text.find(before.substr(0, 10)) != std::string::npos ||
                text.find(after.substr(0, 10)) != std::string::npos)
        << text;
}

} // namespace

namespace {

// The Text view follows every new record, whichever command brought it.
TEST_F(FileCommands, TextViewShowsTheRecordThatOpenOrImportBrought) {
    auto* lines = f.Main->Windows().List->findChild<TDrawnList*>("lbList");
    ASSERT_NE(lines, nullptr);
    const std::string alg = f.Dir.File("rec.alg"), bin = f.Dir.File("rec.bin");
    dialogs.Answers = {alg};
    f.Trigger("Save1"); // the record of the fixture
    TDataHold& store = f.Main->DataHold();
    // Every sample gets the same value, so the list's texts differ from those of the ramp just
    // saved.
    for (int i = 0; i < 4096; ++i)
        store.Items()[i] = 0xFFFFu;
    store.Load(4096, false);
    // Goes directly to the file layer, without a dialog or a command, so the BIN file exists
    // before the import is tried.
    ASSERT_EQ(f.Main->FileUtils().SaveData(bin, true).Code, 0); // another record
    // Refreshed by hand to get the reference texts; after the two commands below the list has to
    // follow without this call.
    f.Main->Windows().List->RefreshList();
    const std::vector<std::string> ones = lines->Texts();

    dialogs.Answers = {alg};
    f.Trigger("Open1");
    // Runs pending events first, so a refresh that was queued counts as well as one done at once.
    QApplication::processEvents();
    const std::vector<std::string> opened = lines->Texts();
    // Without this an empty list would pass the next check, being different from the reference
    // too.
    ASSERT_FALSE(opened.empty());
    EXPECT_NE(opened, ones);

    dialogs.Answers = {bin};
    f.Trigger("BINImport");
    QApplication::processEvents();
    EXPECT_EQ(lines->Texts(), ones);
}

} // namespace
