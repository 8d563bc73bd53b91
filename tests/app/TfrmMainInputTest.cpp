// The main window as a person uses it: menus, tool buttons, keys and dialogs driven through input events.
#include "TMainFixture.h"
#include "TMainInput.h"

#include "app/windows/TMainWindows.h"
#include "app/windows/TRepeatWiring.h"
#include "app/windows/TStatusBar.h"
#include "core/QubrixVersion.h"
#include "core/TChannelModel.h"
#include "core/TDataHold.h"
#include "core/uINIfile.h"
#include "decoders/TDecResultTable.h"
#include "decoders/windows/TfrmDecDisplay.h"
#include "display/TViewModel.h"
#include "display/TViewport.h"
#include "display/windows/TLogDisplay.h"
#include "display/windows/TLogPanel.h"
#include "display/windows/TfrmWave.h"
#include "files/uLayoutFile.h"
#include "listview/windows/TfrmList.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <fstream>
#include <gtest/gtest.h>

#include <deque>
#include <map>

namespace {

// Presses btnOK with a mouse event, and its signature lets it be handed straight to OnNextDialog.
// A failed ASSERT inside a void helper returns from the helper alone, so a caller goes on after a
// missing button and the test is merely marked as failed.
void ClickOk(QDialog& dialog) {
    auto* ok = dialog.findChild<QPushButton*>("btnOK");
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
}

// A click on a radio button's circle (its row may be wider than its caption).
void ClickRadio(QRadioButton* button) {
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    // Checked here because a click beside the circle would leave the old choice in place, and
    // later failures would then point at the wrong cause.
    ASSERT_TRUE(button->isChecked()) << button->objectName().toStdString();
}

// Where a widget is on the screen.
QRect OnScreen(const QWidget* w) {
    // Uses global coordinates, so rectangles of widgets that sit in different windows can be
    // compared or intersected. Geometry relative to a parent could not be.
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// Shared base of the tests that drive the main window. A test calls Start first, since the other
// helpers reach through the running window, and then works with events sent to the window or to
// widgets found by object name. GoogleTest builds a new fixture object for each test, so no state
// carries over between them.
class AtTheMain : public ::testing::Test {
protected:
    TMainFixture f;

    void Start(const std::string& settings = TMainFixture::Demo(0, true)) { StartActive(f, settings); }
    TMainWindows& W() { return f.Main->Windows(); }
    QWindow* Window() { return f.Main->windowHandle(); }
    // The leading :: is needed: inside the class the plain name finds this member, which hides the
    // free function and takes no argument. Choose below does the same.
    void Capture() { ::Capture(f); }
    void Choose(std::initializer_list<const char*> path) { ::Choose(f, path); }
    // Looked up by object name at each call, so no pointer is kept. The result is null if the
    // results window has no such child, and the row helpers use it without a check.
    QTableView* ResultList() { return W().DecDisplay->findChild<QTableView*>("lbResults"); }
    // The text of the table's row, as the results window shows it.
    QString RowText(int row) {
        return ResultList()->model()->index(row, TDecResultTable::Text).data().toString();
    }
    void ClickRow(int row) {
        QTableView* list = ResultList();
        const QModelIndex at = list->model()->index(row, TDecResultTable::Text);
        // The row is scrolled into view before its rectangle is read, because the click has to
        // land inside the viewport. The event goes to the viewport, the child that receives the
        // mouse in Qt's item views, and not to the table around it.
        list->scrollTo(at);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(at).center());
    }
    // The selected line's row in the table, or -1.
    int SelectedRow() {
        const auto rows = ResultList()->selectionModel()->selectedRows();
        // Several selected rows give -1 just as none does, so a comparison with a row number also
        // proves that the selection is a single line.
        return rows.size() == 1 ? rows[0].row() : -1;
    }
};

// ---------------------------------------------------------------- the start button

TEST_F(AtTheMain, StartButtonReusesOnePictureForGoAndOneForStop) {
    Start();
    QToolButton* start = f.Button("btnStart");
    const QIcon go = start->icon();
    QIcon stop;
    // Round 0 records the stop picture, so its first comparison there compares the icon with
    // itself. Rounds 1 and 2 are the ones that show the picture being reused. The go picture was
    // taken before the first click and is compared in all three rounds.
    for (int run = 0; run < 3; ++run) {
        QTest::mouseClick(start, Qt::LeftButton);
        ASSERT_EQ(f.A().State, Running);
        if (run == 0) stop = start->icon();
        // A newly drawn picture per state change would fill the toolkit's picture cache capture by capture.
        EXPECT_EQ(start->icon().cacheKey(), stop.cacheKey()) << run;
        // The button's picture is compared again after the commands are enabled once more, not
        // merely after the click, because the capture needs polling to come to its end.
        ASSERT_TRUE(f.PollUntil([&] { return f.Main->CommandStates().CommandsEnabled; }, 400));
        EXPECT_EQ(start->icon().cacheKey(), go.cacheKey()) << run;
    }
    // Go! and Stop! still look different.
    EXPECT_NE(go.pixmap(20, 20).toImage(), stop.pixmap(20, 20).toImage());
}

// ---------------------------------------------------------------- the Text view

TEST_F(AtTheMain, TextViewScrollThumbStandsOutFromItsTrack) {
    Start();
    Capture(); // many thousand state lines: the thumb's own length would be below a pixel
    QWidget* bar = W().List->findChild<QWidget*>("sbrList");
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isEnabled());
    const QImage picture = bar->grab().toImage();
    // One column through the middle of the bar is enough to measure the thumb, as the thumb
    // crosses the bar's width.
    const int x = picture.width() / 2;
    const int button = bar->width(); // the arrow buttons are square
    // The track is the colour most of the bar shows; the thumb is the longest run of another colour.
    std::map<QRgb, int> count;
    // Both arrow buttons and one more pixel at each end are left out. Otherwise their colours
    // would be counted and could be taken for a thumb.
    for (int y = button + 1; y < picture.height() - button - 1; ++y)
        ++count[picture.pixel(x, y)];
    QRgb track = 0;
    int most = 0;
    for (const auto& [colour, n] : count)
        if (n > most) {
            most = n;
            track = colour;
        }
    // A run grows over each pixel that is not the track's colour and falls to 0 on the track, so a
    // shaded thumb with several colours still counts as one piece. With T for the track, the
    // column T T A A B T gives 1, 2, 3 and back to 0, so longest is 3.
    int longest = 0, run = 0;
    for (int y = button + 1; y < picture.height() - button - 1; ++y) {
        run = picture.pixel(x, y) == track ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    EXPECT_GE(longest, 16) << "track colour " << std::hex << track;
}

// ---------------------------------------------------------------- decoders

TEST_F(AtTheMain, DecoderResultsLeaveTheDrawingAreaFreeAndStartAtTheirFirstLine) {
    Start();
    Capture();
    // The handler is set before the menu is chosen because the dialog opens and is answered inside
    // Choose. Set afterwards, it would come too late for this dialog.
    OnNextDialog(ClickOk);
    Choose({"Decoders1", "I2CDecoder"});
    TfrmDecDisplay* results = W().DecDisplay;
    ASSERT_TRUE(results->isVisible());
    ASSERT_GT(ResultList()->model()->rowCount(), 40); // more lines than the window shows
    // Lets pending layout and show events run, so that the positions read below are those the user
    // would see.
    QApplication::processEvents();
    // The line's sample a double click jumps to must stay in sight.
    QWidget* drawing = W().Wave->findChild<QWidget*>("LogDisplay");
    ASSERT_NE(drawing, nullptr);
    EXPECT_FALSE(OnScreen(drawing).intersects(OnScreen(results)))
        << "results at " << OnScreen(results).y() << ", drawing at " << OnScreen(drawing).y();
    EXPECT_GE(drawing->height(), 100);

    // Scrolled to the end, then a new decoding: its list shows from the top.
    QTableView* list = ResultList();
    ClickRow(0);
    QTest::keyClick(list, Qt::Key_End);
    // Makes sure that the list has really left its top. Without this the check for 0 after the
    // second decoding would pass even if nothing had reset the scroll position.
    ASSERT_GT(list->verticalScrollBar()->value(), 0);
    OnNextDialog(ClickOk);
    Choose({"Decoders1", "SPIDecoder"});
    ASSERT_EQ(results->windowTitle(), "Decoded data - SPI");
    ASSERT_GT(list->model()->rowCount(), 100);
    EXPECT_EQ(list->verticalScrollBar()->value(), 0);
    // The scroll bar's value alone says little about what is drawn, so the row found at the
    // table's upper left corner is checked too.
    EXPECT_EQ(list->indexAt(QPoint(2, 2)).row(), 0);
}

// Follows the link in both directions: from a click on an item through its Line to the selected
// table row, and from a click on a table row through ItemOfLine to the decoder row's Highlight. In
// between, a drag that ends on an item must leave the selection alone.
TEST_F(AtTheMain, DecoderRowItemAndResultsLineFindEachOther) {
    Start();
    Capture();
    OnNextDialog(ClickOk);
    Choose({"Decoders1", "I2CDecoder"});
    TfrmWave& wave = *W().Wave;
    // A reference to the renderer's own collection, not a copy. The changed Highlight can
    // therefore be read through it after the later click on a line.
    const TDecoderRows& rows = wave.Model().Renderer().DecoderRows();
    ASSERT_EQ(rows.Count(), 1);
    EXPECT_EQ(NameColumn(f).back(), "I2C 10/9");
    // The second address of the capture, made wide enough on screen to hold its text.
    const TDecoderRow& row = rows[0];
    std::vector<int> addresses;
    // Collects indices of address items that have a line of their own. Items marked RowOnly are
    // left out, since a click on one of them selects another item's line and the comparison below
    // would prove less.
    for (std::size_t i = 0; i < row.Items.Size(); ++i)
        if (row.Items[i].Kind == TDecItemKind::Address && !row.Items[i].RowOnly)
            addresses.push_back(static_cast<int>(i));
    ASSERT_GE(addresses.size(), 2u);
    const int target = addresses[1];
    const TDecItem& item = row.Items[static_cast<std::size_t>(target)];
    // An item's First and Last are relative to its row, and adding Offset gives the sample
    // positions the view works with. The same sum is needed wherever an item is mapped to the
    // screen.
    const int64_t first = item.First + row.Offset, last = item.Last + row.Offset;
    // Shows the item with its own width free on either side. For first 100 and last 200 the range
    // is 0 to 300, so the item fills the middle third and its centre is easy to hit.
    wave.Model().ZoomToRange(first - (last - first), last + (last - first));
    QApplication::processEvents();

    // A click on the item selects its line in the results window.
    const QPoint at = OnDecoderRow(f, 0, first + (last - first) / 2);
    // Sent to the window and not to the drawing widget, so Qt itself finds the widget under the
    // point, as it does for a real mouse.
    QTest::mouseClick(Window(), Qt::LeftButton, {}, at);
    QTableView* list = ResultList();
    EXPECT_EQ(SelectedRow(), static_cast<int>(item.Line));
    EXPECT_TRUE(RowText(SelectedRow()).contains("Write to 0x")) << RowText(SelectedRow()).toStdString();
    // A drag of the waveforms that ends on an item selects nothing new.
    list->clearSelection();
    // Pressed 40 pixels left of the item's middle and released on the middle. The release point is
    // the same as in the click above, so the movement is what makes the difference.
    QTest::mousePress(Window(), Qt::LeftButton, {}, at + QPoint(-40, 0));
    QTest::mouseMove(Window(), at);
    QTest::mouseRelease(Window(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(list->selectionModel()->selectedRows().isEmpty());

    // A click on a line far away marks its item and brings it into view.
    const int far = static_cast<int>(row.Items[static_cast<std::size_t>(addresses.back())].Line) + 1;
    ASSERT_LT(far, list->model()->rowCount());
    ClickRow(far);
    ASSERT_EQ(rows[0].Highlight, row.Items.ItemOfLine(far));
    const TDecItem& farItem = rows[0].Items[static_cast<std::size_t>(rows[0].Highlight)];
    const TViewport& v = wave.Model().Viewport();
    const int x1 = v.SampleToPixel(farItem.First + rows[0].Offset),
              x2 = v.SampleToPixel(farItem.Last + rows[0].Offset);
    // Together these two checks ask for an overlap with the drawing, not for the whole item. An
    // item from -30 to 10 passes as partly visible, while one that ends at -5 or starts beyond the
    // display's width fails.
    EXPECT_GE(x2, 0);
    EXPECT_LE(x1, v.DisplayWidth());
    // The frame around it is on the picture, in the scale colour.
    QApplication::processEvents();
    const QImage picture = wave.LogPanel()->Display()->Picture();
    // OnDecoderRow answers in the main window's coordinates, but the picture has the display
    // widget's, so the point is mapped before a pixel is read.
    const QPoint frame =
        wave.LogPanel()->Display()->mapFrom(f.Main.get(), OnDecoderRow(f, 0, farItem.First + rows[0].Offset));
    // Two pixels left of the item's start is where the frame is looked for. If the item begins
    // left of the view, the position is held at the drawing's left edge, as pixels before that
    // belong to no waveform.
    const int fx = std::max(frame.x() - 2, TViewport::DrawingLeft);
    // The mask drops the alpha byte, so just red, green and blue are compared with white.
    EXPECT_EQ(picture.pixel(fx, frame.y()) & 0xFFFFFF, 0xFFFFFFu) << fx << "," << frame.y();
}

TEST_F(AtTheMain, AClickOnAnAcknowledgeSelectsTheLineOfItsByte) {
    Start();
    Capture();
    OnNextDialog(ClickOk);
    Choose({"Decoders1", "I2CDecoder"});
    TfrmWave& wave = *W().Wave;
    const TDecoderRow& row = wave.Model().Renderer().DecoderRows()[0];
    ASSERT_EQ(row.LaneCount(), 2);
    // The acknowledge of the third byte of the capture, drawn in the lower lane.
    std::vector<std::size_t> acks;
    // Gathers the positions of the acknowledge items in the order of the row, so acks[2] belongs
    // to the third byte.
    for (std::size_t i = 0; i < row.Items.Size(); ++i)
        if (row.Items[i].Kind == TDecItemKind::Acknowledge) acks.push_back(i);
    ASSERT_GE(acks.size(), 3u);
    const TDecItem& ack = row.Items[acks[2]];
    ASSERT_TRUE(ack.RowOnly);
    EXPECT_EQ(ack.Lane, 1);
    const int64_t first = ack.First + row.Offset, last = ack.Last + row.Offset;
    // An acknowledge is narrow, so the view is set to 41 times its width with the item in the
    // middle. For first 100 and last 110 the range runs from -100 to 310, which is 410 samples for
    // an item of 10.
    wave.Model().ZoomToRange(first - 20 * (last - first), last + 20 * (last - first));
    QApplication::processEvents();
    // Not a line of its own: the line of the byte it acknowledges is selected.
    QTest::mouseClick(Window(), Qt::LeftButton, {}, OnDecoderRow(f, 0, first + (last - first) / 2, 1));
    ASSERT_EQ(SelectedRow(), static_cast<int>(ack.Line));
    // The way back from a line to an item leads to the byte that owns the line, not to the
    // acknowledge that was clicked. That is why its kind must be Data or Address.
    const TDecItem& byte = row.Items[static_cast<std::size_t>(row.Items.ItemOfLine(SelectedRow()))];
    EXPECT_TRUE(byte.Kind == TDecItemKind::Data || byte.Kind == TDecItemKind::Address);
    EXPECT_EQ(byte.Last, ack.First); // the byte's line stands at its acknowledge's clock
    // The window and the row must agree on the number of lines. An acknowledge listed as a line of
    // its own would make the window's count larger.
    EXPECT_EQ(W().DecDisplay->Lines().size(), row.Items.Lines().size());
}

TEST_F(AtTheMain, TheResultsFilterNarrowsTheTableAsOneTypesAndExportWritesTheRowsShown) {
    Start();
    Capture();
    OnNextDialog(ClickOk);
    Choose({"Decoders1", "I2CDecoder"});
    QTableView* list = ResultList();
    auto* filter = W().DecDisplay->findChild<QLineEdit*>("edFilter");
    ASSERT_NE(filter, nullptr);
    const int all = list->model()->rowCount();
    // Each key narrows the rows to those whose text holds what was typed so far, in any case.
    int before = all;
    QString typed;
    // Typed key by key, since the table has to follow each one. A key may leave the count as it
    // was, so LE is used inside the loop, and the two checks after it prove that the whole text
    // narrowed the list without emptying it.
    for (const QChar c : QString("write to 0xa")) {
        QTest::keyClick(filter, c.toLatin1());
        typed += c;
        const int now = list->model()->rowCount();
        EXPECT_LE(now, before) << typed.toStdString();
        before = now;
        // A smaller count would also come from dropping the wrong rows, so each row that is left
        // must contain the text typed so far.
        for (int r = 0; r < now; ++r)
            ASSERT_TRUE(RowText(r).contains(typed, Qt::CaseInsensitive)) << RowText(r).toStdString();
    }
    EXPECT_GT(before, 0);
    EXPECT_LT(before, all);
    const int shown = before;

    // Export CSV writes the rows shown, with the command line's columns.
    TTempDir dir;
    const std::string path = dir.File("shown.csv");
    // Replaces the question for a file name with a fixed answer, so no file dialog waits for a
    // person. The function refers to the local path, which therefore has to live until the button
    // has been clicked.
    W().DecDisplay->SetCsvDialog([&] { return path; });
    QTest::mouseClick(W().DecDisplay->findChild<QPushButton*>("btnExportCsv"), Qt::LeftButton);
    std::ifstream in(path);
    std::string line;
    std::vector<std::string> csv;
    while (std::getline(in, line))
        csv.push_back(line);
    // One line more than the rows shown, for the heading. The whole unfiltered table would give
    // all + 1 lines and fail here.
    ASSERT_EQ(csv.size(), std::size_t(shown) + 1);
    EXPECT_EQ(csv[0], "sample,time,text,first,last,kind");
    for (std::size_t i = 1; i < csv.size(); ++i) {
        EXPECT_TRUE(csv[i].ends_with(",address")) << csv[i];
        EXPECT_NE(csv[i].find("Write to 0xA"), std::string::npos) << csv[i];
    }

    // The kind narrows as well; clearing the text brings back the lines of that kind.
    auto* kind = W().DecDisplay->findChild<QComboBox*>("cbKind");
    // The text is cleared first, so what remains is narrowed by the kind alone. With the old text
    // still there, the data lines would be hidden as well.
    filter->clear();
    kind->setCurrentIndex(kind->findText("acknowledge"));
    EXPECT_EQ(list->model()->rowCount(), 0); // acknowledges are row items, not lines
    kind->setCurrentIndex(kind->findText("data"));
    ASSERT_GT(list->model()->rowCount(), 0);
    for (int r = 0; r < list->model()->rowCount(); ++r)
        ASSERT_EQ(list->model()->index(r, TDecResultTable::Kind).data().toString(), "data");
    // The first entry stands for no restriction: with the text empty too, the count must be back
    // at the one taken before any filter was set.
    kind->setCurrentIndex(0);
    EXPECT_EQ(list->model()->rowCount(), all);
}

TEST_F(AtTheMain, DecoderRowsAreReplacedKeptRemovedAndCleared) {
    Start();
    Capture();
    // The I2C decoder runs twice with the same channels and the SPI decoder once. Three decodings
    // must end in two rows, because a repeated one replaces its earlier row and a different one is
    // added.
    for (const char* decoder : {"I2CDecoder", "I2CDecoder", "SPIDecoder"}) {
        OnNextDialog(ClickOk);
        Choose({"Decoders1", decoder});
    }
    TfrmWave& wave = *W().Wave;
    const TDecoderRows& rows = wave.Model().Renderer().DecoderRows();
    ASSERT_EQ(rows.Count(), 2);
    QStringList names = NameColumn(f);
    // The names column holds the channels first, so the decoder rows are read from its end.
    EXPECT_EQ(names.mid(names.size() - 2), (QStringList{"I2C 10/9", "SPI 12/13/11/14"}));
    // Zoom and scroll keep them.
    QTest::mouseMove(Window(), OnDecoderRow(f, 0, wave.Model().Position()) + QPoint(200, 0));
    QTest::keyClick(Window(), Qt::Key_I);
    QTest::keyClick(Window(), Qt::Key_Right);
    QApplication::processEvents();
    EXPECT_EQ(rows.Count(), 2);
    // The row's own menu removes it.
    const QPoint on = OnDecoderRow(f, 0, wave.Model().Position()) + QPoint(100, 0);
    QTest::mousePress(Window(), Qt::RightButton, {}, on);
    QTest::mouseRelease(Window(), Qt::RightButton, {}, on);
    QMenu* menu = wave.DecoderRowPopupMenu();
    // The popup may appear after the release has been handled, so the test waits for it and does
    // not look just once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
    // The drawing has a popup menu of its own. On a decoder row the row's menu must come in its
    // place, not along with it.
    EXPECT_FALSE(wave.DisplayPopupMenu()->isVisible());
    QAction* remove = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == "Remove decoder row") remove = a;
    ASSERT_NE(remove, nullptr);
    // The menu is clicked at the entry's own rectangle, which actionGeometry gives in the menu's
    // coordinates. This takes the path of a real choice, which triggering the action directly
    // would skip.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(remove).center());
    ASSERT_EQ(rows.Count(), 1);
    EXPECT_EQ(rows[0].Name, "SPI 12/13/11/14");
    EXPECT_EQ(NameColumn(f).back(), "SPI 12/13/11/14");
    // A new record takes them all away: a capture, and a file imported from the menu.
    Capture();
    EXPECT_EQ(rows.Count(), 0);
    EXPECT_FALSE(NameColumn(f).contains("SPI 12/13/11/14"));
    // Puts a row back after the capture has removed the others, so that the import below has
    // something to clear.
    OnNextDialog(ClickOk);
    Choose({"Decoders1", "I2CDecoder"});
    ASSERT_EQ(rows.Count(), 1);
    const std::string bin = f.Dir.File("words.bin");
    TTempDir::WriteAll(bin, std::string(64, '\x01'));
    f.Main->FileDialog = [bin](TFileDialogKind, const std::string&) -> std::optional<std::string> {
        return bin;
    };
    Choose({"File1", "ImportData1", "BINImport"});
    // Takes the fixed answer away again once the import has used it.
    f.Main->FileDialog = {};
    EXPECT_EQ(rows.Count(), 0);
    EXPECT_FALSE(NameColumn(f).contains("I2C 10/9"));
}

// The widest text a channel box must show against the room its edit field has.
int MissingRoom(const QComboBox* box) {
    // The style is asked for the edit field's rectangle because the frame and the arrow take part
    // of the box's width. The option has to describe this very box, editable and frame included,
    // or the style would work out the room of a different one.
    QStyleOptionComboBox opt;
    opt.initFrom(box);
    opt.editable = box->isEditable();
    opt.frame = box->hasFrame();
    opt.subControls = QStyle::SC_All;
    const QRect field =
        box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box);
    // Every entry is measured, not just the current one, since the user may choose any of them. A
    // widest text of 90 pixels in a field of 80 gives 10 missing pixels, and in a field of 100 it
    // gives -10, so zero or less means that all names fit.
    int widest = 0;
    for (int i = 0; i < box->count(); ++i)
        widest = std::max(widest, box->fontMetrics().horizontalAdvance(box->itemText(i)));
    return widest - field.width();
}

TEST_F(AtTheMain, DecoderChannelBoxesShowWholeNamesOnTheFirstOpening) {
    Start(""); // no device: every channel is called "channel"
    struct Case {
        const char* Menu;
        const char* Item;
        std::vector<const char*> Boxes;
    };
    for (const Case& c :
         {Case{"Decoders1", "I2CDecoder", {"cbChannelSDA", "cbChannelSCL"}},
          Case{"Decoders1", "SPIDecoder", {"cbChannelMOSI", "cbChannelMISO", "cbChannelSCK", "cbChannelSS"}},
          Case{"Decoders1", "RS232Decoder", {"cbChannel"}}, Case{"Decoders1", "PWMDecoder1", {"cbChannel"}},
          Case{"Tools1", "FrequencyMeasurement1", {"cbChannel"}}}) {
        // Set by the handler and checked after Choose. If a menu item opened no dialog, none of
        // the checks inside the handler would run, and the case would pass without having looked
        // at anything.
        bool seen = false;
        OnNextDialog([&](QDialog& d) {
            seen = true;
            // The first layout must be finished before widths are measured, or the boxes would be
            // judged by sizes the user does not see.
            QApplication::processEvents();
            for (const char* name : c.Boxes) {
                auto* box = d.findChild<QComboBox*>(name);
                ASSERT_NE(box, nullptr) << c.Item << " " << name;
                ASSERT_GT(box->count(), 0) << c.Item << " " << name;
                EXPECT_LE(MissingRoom(box), 0)
                    << c.Item << " " << name << " shows \"" << box->currentText().toStdString() << "\" in "
                    << box->width();
            }
        });
        Choose({c.Menu, c.Item});
        EXPECT_TRUE(seen) << c.Item;
    }
}

TEST_F(AtTheMain, DecoderDialogIsGoneFromTheScreenBeforeTheDecodingStarts) {
    Start();
    Capture();
    // The window system asks the main window to draw what the dialog covered once the dialog goes;
    // that request must be served before the long decoding blocks the program.
    bool exposed = false, exposedBeforeDecoding = false, decodingShown = false;
    // Lets a lambda with access to the test's locals serve as an event filter. No Q_OBJECT macro
    // is needed, as the class overrides a virtual function and adds no signals or slots.
    struct TWatch : QObject {
        std::function<bool(QObject*, QEvent*)> Filter;
        bool eventFilter(QObject* o, QEvent* e) override { return Filter(o, e); }
    } watch;
    watch.Filter = [&](QObject* o, QEvent* e) {
        if (o == Window() && e->type() == QEvent::Expose) exposed = true;
        // The first paint of the status bar with the decoding text marks the start of the work.
        // What exposed holds at that moment is kept, and later paints cannot change it because
        // decodingShown is then true.
        if (o == f.Main->StatusBar1() && e->type() == QEvent::Paint &&
            f.Main->StatusText(5) == "Decoding I2C protocol ..." && !decodingShown) {
            decodingShown = true;
            exposedBeforeDecoding = exposed;
        }
        // Returning false passes each event on to its receiver. The filter just watches, and the
        // program behaves as it would without it.
        return false;
    };
    Window()->installEventFilter(&watch);
    f.Main->StatusBar1()->installEventFilter(&watch);
    OnNextDialog([&](QDialog& d) {
        // Events left over from the dialog's opening are served first and the flag is cleared
        // after them, so the one expose event that counts is the one posted below.
        QApplication::processEvents();
        exposed = false;
        // Posted and not sent: it waits in the queue until the program serves events, which is
        // just what is being tested. Qt takes ownership of a posted event, hence the plain new.
        // The dialog's screen position minus the main window's gives the covered area in the main
        // window's coordinates.
        QCoreApplication::postEvent(
            Window(),
            new QExposeEvent(QRect(d.geometry().topLeft() - f.Main->geometry().topLeft(), d.size())));
        ClickOk(d);
    });
    Choose({"Decoders1", "I2CDecoder"});
    // The window outlives this test body, while the filter and the locals its lambda refers to do
    // not. Removing the filters here keeps later events away from them.
    Window()->removeEventFilter(&watch);
    f.Main->StatusBar1()->removeEventFilter(&watch);
    // Without a seen start of the decoding the second flag would be false for the wrong reason, so
    // this is settled first.
    ASSERT_TRUE(decodingShown);
    EXPECT_TRUE(exposedBeforeDecoding);
}

// ---------------------------------------------------------------- exit

constexpr const char* UnsavedText = "The data has not been saved.\nDo you want to save it first?";

// A case of a table of cases goes by its name, in failures and in the test's name.
template <class TCase>
requires requires(const TCase& c) {
    // Limits the printer below to types with a Name that a string can be made from. Without the
    // constraint the template would be a candidate for every type printed from this namespace.
    std::string(c.Name);
}
// GoogleTest finds this function through the namespace of the printed type, so it has to stay in
// the same namespace as the case types.
void PrintTo(const TCase& c, std::ostream* os) {
    *os << c.Name;
}
// The names become part of the test names, so within a suite they must be unique and made of
// letters, digits and underscores.
const auto CaseName = [](const auto& info) { return std::string(info.param.Name); };

// What a case does to the record before Exit.
enum class TBefore { Nothing, Capture, CaptureThenSave, CaptureThenExport, Import, CaptureThenOpen };
struct TExitCase {
    const char* Name;
    TBefore Before;
    // Whether Exit is expected to ask, which is also whether the window is expected to be still
    // open after the answer Cancel.
    bool Asks;
};

// Runs the program with file dialogs that answer by themselves, each kind with its own path, and
// with recorded messages. A case prepares a record, asks for Exit and counts the questions that
// Exit brought.
class ExitQuestion : public ::testing::TestWithParam<TExitCase> {
protected:
    TMainFixture f;
    // These initialisers read f.Dir, and members are initialised in the order of their
    // declaration, so f has to stay above them.
    std::string Data = f.Dir.File("run.alg"), Bin = f.Dir.File("raw.bin"), Vcd = f.Dir.File("run.vcd");

    void SetUp() override {
        StartActive(f, TMainFixture::Demo(0, true));
        // Saving and opening answer with the same file, so a case that opens a file gets the one
        // it saved before. A kind not listed returns nothing, as a cancelled dialog would.
        f.Main->FileDialog = [this](TFileDialogKind kind, const std::string&) -> std::optional<std::string> {
            switch (kind) {
            case TFileDialogKind::SaveData:
            case TFileDialogKind::OpenData:
                return Data;
            case TFileDialogKind::ExportVcd:
                return Vcd;
            case TFileDialogKind::Import:
                return Bin;
            default:
                return std::nullopt;
            }
        };
    }
    void Key(Qt::Key key) { QTest::keyClick(f.Main->windowHandle(), key, Qt::ControlModifier); }
    // Counts from the start of the test, not from the last call, so a second question makes the
    // result 2. The caption is checked because Open can ask about unsaved data too, and its
    // question lands in the same list.
    std::size_t ExitQuestions() {
        std::size_t n = 0;
        for (const auto& q : f.Messages.SaveQuestions)
            if (q.Caption == "Exit") {
                EXPECT_EQ(q.Text, UnsavedText);
                ++n;
            }
        return n;
    }
};

TEST_P(ExitQuestion, AsksOnlyWhenARecordWouldBeLost) {
    switch (GetParam().Before) {
    case TBefore::Nothing:
        break;
    case TBefore::Capture:
        Capture(f);
        break;
    case TBefore::CaptureThenSave:
        Capture(f);
        Key(Qt::Key_S);
        // Proves that the save took place. If it had failed quietly, the question at Exit would be
        // right and the case would fail for a misleading reason.
        ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(Data)));
        break;
    case TBefore::CaptureThenExport:
        Capture(f);
        Choose(f, {"File1", "ExportData1", "VCDExport"});
        ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(Vcd)));
        break;
    case TBefore::Import:
        TTempDir::WriteAll(Bin, std::string(4000, '\x55'));
        Choose(f, {"File1", "ImportData1", "BINImport"});
        break;
    case TBefore::CaptureThenOpen:
        Capture(f);
        Key(Qt::Key_S);
        // This second capture is in no file when Open replaces it. At Exit the record is the
        // opened file, so there is nothing left to lose and no question is expected.
        Capture(f);
        QTest::mouseClick(f.Button("btnOpen"), Qt::LeftButton);
        break;
    }
    // A message at this point means that the preparation went wrong. The text after << is
    // evaluated on failure alone, when the list has at least one entry.
    ASSERT_TRUE(f.Messages.Shown.empty()) << f.Messages.Shown.front().Text;
    // Cancel keeps the window alive where a question comes, so that the close box can be tried on
    // the same record afterwards.
    f.Messages.DefaultSaveAnswer = TSaveAnswer::Cancel;
    Key(Qt::Key_X);
    const bool asks = GetParam().Asks;
    EXPECT_EQ(ExitQuestions(), asks ? 1u : 0u);
    EXPECT_EQ(f.Main->isVisible(), asks) << "Cancel keeps the program open";
    if (!asks) return;
    // The close box asks the same; Discard ends.
    f.Messages.DefaultSaveAnswer = TSaveAnswer::Discard;
    // Closes through the window itself and not through the menu's key, to show that both ways lead
    // to the same question.
    f.Main->windowHandle()->close();
    EXPECT_EQ(ExitQuestions(), 2u);
    EXPECT_FALSE(f.Main->isVisible());
}

// The cases show what counts as keeping a record: saving and exporting do, while importing leaves
// a record that is in no data file yet and so brings the question.
INSTANTIATE_TEST_SUITE_P(Record, ExitQuestion,
                         ::testing::Values(TExitCase{"FreshStart", TBefore::Nothing, false},
                                           TExitCase{"Captured", TBefore::Capture, true},
                                           TExitCase{"CapturedAndSaved", TBefore::CaptureThenSave, false},
                                           TExitCase{"CapturedAndExported", TBefore::CaptureThenExport,
                                                     false},
                                           TExitCase{"Imported", TBefore::Import, true},
                                           TExitCase{"CapturedThenOpened", TBefore::CaptureThenOpen, false}),
                         CaseName);

// ---------------------------------------------------------------- unsaved records

// The question before Open, Go! and Exit replace or drop a capture, and what each answer does.
enum class TCommandGiven { Open, Go, Exit };
// SaveDialogCancelled means that the question was answered with Save but the file dialog after it
// was cancelled. Nothing is saved then, and the command must not go on.
enum class TAnswerGiven { Save, SaveDialogCancelled, Discard, Cancel };
struct TUnsavedCase {
    const char* Name;
    TCommandGiven Command;
    TAnswerGiven Answer;
};

// Works like ExitQuestion but also notes which file dialogs were opened, and can cancel the one
// for saving. That makes it possible to tell a refused question from a refused file name.
class UnsavedQuestion : public ::testing::TestWithParam<TUnsavedCase> {
protected:
    TMainFixture f;
    // Other is the file that Open loads and Kept is where a save goes. They are separate so that
    // the existence of Kept shows whether the answer led to a save.
    std::string Other = f.Dir.File("other.alg"), Kept = f.Dir.File("kept.alg");
    std::vector<TFileDialogKind> Asked;
    bool CancelSaveDialog = false;

    void SetUp() override {
        StartActive(f, TMainFixture::Demo(0, true));
        f.Main->FileDialog = [this](TFileDialogKind kind, const std::string&) -> std::optional<std::string> {
            Asked.push_back(kind);
            // The request is noted before it is cancelled, so the test can still see that a name
            // was asked for.
            if (kind == TFileDialogKind::SaveData && CancelSaveDialog) return std::nullopt;
            return kind == TFileDialogKind::SaveData ? Kept : Other;
        };
    }
    bool Exists(const std::string& path) { return QFileInfo::exists(QString::fromStdString(path)); }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::ControlModifier) {
        QTest::keyClick(f.Main->windowHandle(), key, mods);
    }
};

TEST_P(UnsavedQuestion, SaveDiscardOrCancel) {
    const TUnsavedCase& c = GetParam();
    // A file to open, saved before the capture that is then in no file.
    Key(Qt::Key_S);
    ASSERT_TRUE(Exists(Kept));
    // Moving the saved file gives Open a valid file to load and leaves no file under the name
    // Kept. If it were copied, the later check that Kept exists would hold for each answer.
    ASSERT_TRUE(QFile::rename(QString::fromStdString(Kept), QString::fromStdString(Other)));
    Capture(f);
    EXPECT_EQ(f.Main->Caption(), QubrixCaption) << "the title names no file after a capture";
    // Drops the dialog of the save above, so that Asked[0] is the first one the command itself
    // opens.
    Asked.clear();
    const uint64_t loads = f.Main->DataHold().LoadCount();
    // Save and SaveDialogCancelled both answer the question with Save. They differ in the file
    // dialog that follows, which the flag below decides.
    f.Messages.SaveAnswers = {c.Answer == TAnswerGiven::Discard  ? TSaveAnswer::Discard
                              : c.Answer == TAnswerGiven::Cancel ? TSaveAnswer::Cancel
                                                                 : TSaveAnswer::Save};
    CancelSaveDialog = c.Answer == TAnswerGiven::SaveDialogCancelled;
    switch (c.Command) {
    case TCommandGiven::Open:
        QTest::mouseClick(f.Button("btnOpen"), Qt::LeftButton);
        break;
    case TCommandGiven::Go:
        QTest::mouseClick(f.Button("btnStart"), Qt::LeftButton);
        break;
    case TCommandGiven::Exit:
        Key(Qt::Key_X);
        break;
    }
    ASSERT_EQ(f.Messages.SaveQuestions.size(), 1u);
    const char* caption = c.Command == TCommandGiven::Open ? "Open"
                          : c.Command == TCommandGiven::Go ? "Go!"
                                                           : "Exit";
    EXPECT_EQ(f.Messages.SaveQuestions[0].Caption, caption);
    EXPECT_EQ(f.Messages.SaveQuestions[0].Text, UnsavedText);
    EXPECT_TRUE(f.Messages.Shown.empty());

    // Save sets all three flags; a cancelled file dialog sets askedName alone; Discard sets goesOn
    // alone; Cancel sets none. The checks for each command are derived from these, so a new answer
    // needs its place here first.
    const bool saves = c.Answer == TAnswerGiven::Save;
    const bool goesOn = saves || c.Answer == TAnswerGiven::Discard;
    const bool askedName = saves || c.Answer == TAnswerGiven::SaveDialogCancelled;
    // The first dialog is what matters. After Open with Discard the list is not empty, but it
    // starts with the request to open a file, so the left side is false as expected.
    EXPECT_EQ(!Asked.empty() && Asked[0] == TFileDialogKind::SaveData, askedName) << "Save asks for a name";
    EXPECT_EQ(Exists(Kept), saves);
    switch (c.Command) {
    case TCommandGiven::Open:
        // Compares two truth values: a new load must have happened exactly when the command went
        // on.
        EXPECT_EQ(f.Main->DataHold().LoadCount() > loads, goesOn);
        EXPECT_EQ(f.Main->Caption(), goesOn ? std::string(QubrixCaption) + " - " + Other
                                            : std::string(QubrixCaption) + (saves ? " - " + Kept : ""));
        break;
    case TCommandGiven::Go:
        EXPECT_EQ(f.Main->Action("Go1")->text().toStdString(), goesOn ? "Stop!" : "Go!");
        if (goesOn) {
            // The new capture has to end before the load count and the title are read, since both
            // still belong to the old record while the device runs.
            ASSERT_TRUE(f.PollUntil(
                [&] { return f.A().State == Ready && f.Main->CommandStates().CommandsEnabled; }, 400));
            EXPECT_GT(f.Main->DataHold().LoadCount(), loads);
            // The new capture is not the file just saved.
            EXPECT_EQ(f.Main->Caption(), QubrixCaption);
        } else {
            EXPECT_EQ(f.Main->DataHold().LoadCount(), loads);
        }
        break;
    case TCommandGiven::Exit:
        EXPECT_EQ(f.Main->isVisible(), !goesOn);
        break;
    }
}

// Pairs each of the three commands with each of the four answers, twelve cases in all. A new
// command or answer should be added for the whole row or column.
INSTANTIATE_TEST_SUITE_P(
    Capture, UnsavedQuestion,
    ::testing::Values(
        TUnsavedCase{"OpenSave", TCommandGiven::Open, TAnswerGiven::Save},
        TUnsavedCase{"OpenSaveDialogCancelled", TCommandGiven::Open, TAnswerGiven::SaveDialogCancelled},
        TUnsavedCase{"OpenDiscard", TCommandGiven::Open, TAnswerGiven::Discard},
        TUnsavedCase{"OpenCancel", TCommandGiven::Open, TAnswerGiven::Cancel},
        TUnsavedCase{"GoSave", TCommandGiven::Go, TAnswerGiven::Save},
        TUnsavedCase{"GoSaveDialogCancelled", TCommandGiven::Go, TAnswerGiven::SaveDialogCancelled},
        TUnsavedCase{"GoDiscard", TCommandGiven::Go, TAnswerGiven::Discard},
        TUnsavedCase{"GoCancel", TCommandGiven::Go, TAnswerGiven::Cancel},
        TUnsavedCase{"ExitSave", TCommandGiven::Exit, TAnswerGiven::Save},
        TUnsavedCase{"ExitSaveDialogCancelled", TCommandGiven::Exit, TAnswerGiven::SaveDialogCancelled},
        TUnsavedCase{"ExitDiscard", TCommandGiven::Exit, TAnswerGiven::Discard},
        TUnsavedCase{"ExitCancel", TCommandGiven::Exit, TAnswerGiven::Cancel}),
    CaseName);

// After a capture or an import Ctrl+S asks for a name: the file opened before, or the imported one, keeps
// its bytes.
TEST_F(AtTheMain, SaveAfterACaptureOrAnImportAsksForAName) {
    Start();
    const std::string opened = f.Dir.File("opened.alg"), raw = f.Dir.File("raw.bin"),
                      named = f.Dir.File("new.alg");
    TTempDir::WriteAll(raw, std::string(4000, '\x55'));
    std::vector<TFileDialogKind> asked;
    // The answers in the order of the dialogs: Ctrl+S, Open, Ctrl+S after the capture, the import,
    // and the last Ctrl+S. Each dialog takes one from the front with no check for an empty list,
    // so a step that opens another dialog needs another entry here.
    std::deque<std::string> answers{opened, opened, named, raw, f.Dir.File("new2.alg")};
    f.Main->FileDialog = [&](TFileDialogKind kind, const std::string&) -> std::optional<std::string> {
        asked.push_back(kind);
        const std::string a = answers.front();
        answers.pop_front();
        return a;
    };
    auto ctrl = [&](Qt::Key key) { QTest::keyClick(Window(), key, Qt::ControlModifier); };
    ctrl(Qt::Key_S); // the start-up record becomes a file
    QTest::mouseClick(f.Button("btnOpen"), Qt::LeftButton);
    ASSERT_EQ(asked, (std::vector{TFileDialogKind::SaveData, TFileDialogKind::OpenData}));
    // The file's bytes are kept to compare with later. A check that the file still exists would
    // not notice that it had been overwritten.
    const std::string before = TTempDir::ReadAll(opened);
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(f.Main->Caption(), std::string(QubrixCaption) + " - " + opened);

    Capture();
    EXPECT_EQ(f.Main->Caption(), QubrixCaption);
    ctrl(Qt::Key_S);
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[2], TFileDialogKind::SaveData);
    EXPECT_EQ(TTempDir::ReadAll(opened), before) << "the file opened before the capture is not overwritten";
    EXPECT_EQ(f.Main->Caption(), std::string(QubrixCaption) + " - " + named);

    Choose({"File1", "ImportData1", "BINImport"});
    EXPECT_EQ(f.Main->Caption(), QubrixCaption);
    ctrl(Qt::Key_S);
    // The import took the fourth dialog, so the fifth, at index 4, belongs to Ctrl+S. A save that
    // reused the imported name would leave the count at 4.
    ASSERT_EQ(asked.size(), 5u);
    EXPECT_EQ(asked[4], TFileDialogKind::SaveData);
    EXPECT_EQ(TTempDir::ReadAll(raw), std::string(4000, '\x55')) << "no data file written over the import";
    EXPECT_TRUE(f.Messages.SaveQuestions.empty()) << "the record was saved each time";
}

// General Setup turns the question off: Go! over a capture starts the next one at once.
TEST_F(AtTheMain, TheQuestionCanBeTurnedOff) {
    Start(TMainFixture::Demo(0, true) + "[SETUP]\r\nASKUNSAVED=0\r\n");
    // Without the setting, the second capture would ask about the first and Exit would ask about
    // the second. Both must pass in silence.
    Capture();
    Capture();
    QTest::keyClick(Window(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(f.Messages.SaveQuestions.empty());
    EXPECT_FALSE(f.Main->isVisible());
}

// The recent files in the File menu: newest first, eight at most, each opens its file; a missing one is
// said and leaves the list; the list is there again at the next start.
TEST_F(AtTheMain, RecentFilesInTheFileMenu) {
    Start();
    std::vector<std::string> files;
    for (int i = 1; i <= 9; ++i)
        files.push_back(f.Dir.File("run" + std::to_string(i) + ".alg"));
    std::string next;
    f.Main->FileDialog = [&](TFileDialogKind, const std::string&) -> std::optional<std::string> {
        return next;
    };
    // Nine files are saved one after the other, one more than the list holds, so run1 has to drop
    // out. The dialog function reads next by reference and thus answers with the current file.
    for (const std::string& file : files) {
        next = file;
        Choose({"File1", "SaveAs1"});
    }
    auto shown = [&] {
        QStringList entries;
        // Entries are picked by object name and visibility, so places in the menu that hold no
        // file at the moment are not counted.
        for (QAction* a : f.Main->Menu("File1")->actions())
            if (a->isVisible() && a->objectName().startsWith("RecentFile")) entries << a->text();
        return entries;
    };
    // Builds the text expected at place n for the file with the given number, counted from 1.
    // entry(1, 9) is "&1 " followed by files[8], the path of run9.alg; the & makes the digit the
    // entry's access key.
    auto entry = [&](int n, int file) {
        return QString("&%1 %2").arg(n).arg(QString::fromStdString(files[std::size_t(file - 1)]));
    };
    EXPECT_EQ(shown(), (QStringList{entry(1, 9), entry(2, 8), entry(3, 7), entry(4, 6), entry(5, 5),
                                    entry(6, 4), entry(7, 3), entry(8, 2)}));
    // Between the other items and Exit, with a divider.
    const auto items = f.Main->Menu("File1")->actions();
    ASSERT_GE(items.size(), 2);
    EXPECT_EQ(items.back()->objectName(), "Exit1");
    EXPECT_TRUE(items[items.size() - 2]->isSeparator());

    // The fifth entry opens its file and goes first.
    Choose({"File1", "RecentFile5"});
    EXPECT_EQ(f.Main->Caption(), std::string(QubrixCaption) + " - " + files[4]);
    // The list ran 9 8 7 6 5 4 3 2, so the fifth entry was run5. It moves to the front and gives 5
    // 9 8 7 6 4 3 2, still eight entries as it is not listed twice.
    EXPECT_EQ(shown().front(), entry(1, 5));
    EXPECT_EQ(shown().size(), 8);

    ASSERT_TRUE(QFile::remove(QString::fromStdString(files[7])));
    Choose({"File1", "RecentFile3"}); // run8.alg, now third
    ASSERT_EQ(f.Messages.Shown.size(), 1u);
    EXPECT_EQ(f.Messages.Shown[0].Caption, "Open File Error");
    EXPECT_EQ(f.Messages.Shown[0].Text, "The file \"" + files[7] + "\" does not exist.");
    EXPECT_EQ(f.Main->Caption(), std::string(QubrixCaption) + " - " + files[4]);
    const QStringList after = shown();
    // Seven are left, so the place of the missing file is not filled again with run1, which had
    // dropped out earlier.
    EXPECT_EQ(after.size(), 7);
    EXPECT_FALSE(after.join("|").contains(QString::fromStdString(files[7])));

    // The next start lists the same files.
    f.Main.reset();
    // Declared before the window that uses it, so it is destroyed after that window.
    TRecordingMessages messages;
    TfrmMain again(f.Ini, nullptr, &messages);
    QStringList listed;
    for (QAction* a : again.Menu("File1")->actions())
        if (a->isVisible() && a->objectName().startsWith("RecentFile")) listed << a->text();
    EXPECT_EQ(listed, after);
}

// A file given at start that cannot be opened is said over the window, which goes on.
TEST_F(AtTheMain, ABadFileAtStartIsSaidAndTheProgramGoesOn) {
    Start();
    const std::string text = f.Dir.File("notes.txt"), fake = f.Dir.File("fake.alg");
    TTempDir::WriteAll(text, "hello");
    TTempDir::WriteAll(fake, "hello, not a data file");
    // Three ways to fail, each with its own message: no such file, an extension the program does
    // not open, and a known extension with contents that are no data file.
    f.Main->OpenPath(f.Dir.File("missing.alg"));
    f.Main->OpenPath(text);
    f.Main->OpenPath(fake);
    EXPECT_EQ(f.Messages.Texts(),
              (std::vector<std::string>{
                  "The file \"" + f.Dir.File("missing.alg") + "\" does not exist.",
                  "\"" + text + "\" is not a file Qubrix opens (.alg, .aly, .bin, .vcd, .sr or .qbs).",
                  "An error occured while loading data."}));
    EXPECT_TRUE(f.Main->isVisible());
    EXPECT_EQ(f.Main->Caption(), QubrixCaption);
}

// ---------------------------------------------------------------- the demo device

TEST_F(AtTheMain, DemoChannelsCarryTheirSignalNames) {
    Start();
    QTableWidget* names = W().Wave->sgSigNames();
    QStringList rows;
    // A cell without an item gives a null pointer and is skipped, so empty rows do not show up in
    // the comparison.
    for (int r = 0; r < names->rowCount(); ++r)
        if (auto* item = names->item(r, 0)) rows << item->text();
    // The first row is a group and has no number of its own. It stands for the channels before the
    // ninth, which is why the numbers go on with 9.
    EXPECT_EQ(rows, (QStringList{"CNT", "9. SCL", "10. SDA", "11. SCLK", "12. MOSI", "13. MISO", "14. /CS",
                                 "15. TXD", "16. PWM", "17. STB"}));
}

TEST_F(AtTheMain, DecoderDialogsStartOnTheDemoChannels) {
    Start();
    struct Case {
        const char* Menu;
        const char* Item;
        std::vector<std::pair<const char*, const char*>> Boxes;
    };
    // Each pair is a box and the text it must show before anything is stored. The frequency dialog
    // names channels one by one, so it shows 1. CNT0 and not the group's name.
    for (const Case& c :
         {Case{"Decoders1", "I2CDecoder", {{"cbChannelSDA", "10. SDA"}, {"cbChannelSCL", "9. SCL"}}},
          Case{"Decoders1",
               "SPIDecoder",
               {{"cbChannelMOSI", "12. MOSI"},
                {"cbChannelMISO", "13. MISO"},
                {"cbChannelSCK", "11. SCLK"},
                {"cbChannelSS", "14. /CS"}}},
          Case{"Decoders1", "RS232Decoder", {{"cbChannel", "15. TXD"}, {"cbBaudrate", "1000000"}}},
          Case{"Decoders1", "PWMDecoder1", {{"cbChannel", "16. PWM"}}},
          Case{"Tools1", "FrequencyMeasurement1", {{"cbChannel", "1. CNT0"}}}}) {
        OnNextDialog([&](QDialog& d) {
            for (const auto& [name, text] : c.Boxes) {
                auto* box = d.findChild<QComboBox*>(name);
                ASSERT_NE(box, nullptr) << c.Item << " " << name;
                EXPECT_EQ(box->currentText().toStdString(), text) << c.Item << " " << name;
            }
        });
        Choose({c.Menu, c.Item});
    }
}

TEST_F(AtTheMain, BaudrateListMarksTheRateSet) {
    struct Case {
        const char* Stored; // the settings' rate, or none for the demo's 1000000
        QString Marked;     // the list's marked entry when it opens
    };
    for (const Case& c : {Case{"", "1000000"}, Case{"9600", "9600"}, Case{"300", "300"}}) {
        SCOPED_TRACE(c.Stored);
        // Ends the program of the case before, so that each rate is read from its own settings at
        // a fresh start.
        f.Main.reset();
        Start(TMainFixture::Demo(0, true) +
              (*c.Stored ? std::string("[DEC_232]\r\nBAUDRATE=") + c.Stored + "\r\n" : std::string()));
        OnNextDialog([&](QDialog& d) {
            auto* box = d.findChild<QComboBox*>("cbBaudrate");
            ASSERT_NE(box, nullptr);
            // Its arrow: the rest of the box is for typing a rate.
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 4, box->height() / 2));
            QApplication::processEvents();
            ASSERT_TRUE(box->view()->isVisible()) << "the list did not open";
            const QModelIndex marked = box->view()->currentIndex();
            // A list with no marked entry has an invalid index. It is turned into an empty text,
            // so the comparison fails and names the rate that was expected.
            EXPECT_EQ(marked.isValid() ? marked.data().toString() : QString(), c.Marked);
            // The open list is closed before the handler returns, so it does not stay in front of
            // the dialog.
            box->hidePopup();
        });
        Choose({"Decoders1", "RS232Decoder"});
    }
}

TEST_F(AtTheMain, StoredDecoderChoicesWinOverTheDemoChannels) {
    Start(TMainFixture::Demo(0, true) + "[DEC_I2C]\r\nCHANNEL_SDA=3\r\n[DEC_232]\r\nBAUDRATE=9600\r\n");
    OnNextDialog([&](QDialog& d) {
        // The stored number counts channels from 0 and the names count from 1, so 3 shows as
        // channel 4. The clock has no stored value and keeps the demo's channel, which shows that
        // each choice is settled by itself.
        EXPECT_EQ(d.findChild<QComboBox*>("cbChannelSDA")->currentText(), "4. CNT3");
        EXPECT_EQ(d.findChild<QComboBox*>("cbChannelSCL")->currentText(), "9. SCL");
    });
    Choose({"Decoders1", "I2CDecoder"});
    OnNextDialog([&](QDialog& d) {
        EXPECT_EQ(d.findChild<QComboBox*>("cbBaudrate")->currentText(), "9600");
        EXPECT_EQ(d.findChild<QComboBox*>("cbChannel")->currentText(), "15. TXD");
    });
    Choose({"Decoders1", "RS232Decoder"});
}

TEST_F(AtTheMain, WithoutTheDemoDeviceChannelsKeepTheirPlainNamesUntilItIsChosen) {
    Start("[HW]\r\nSUBVERSION=0\r\n"); // no device; the dialog takes the stored subversion
    QTableWidget* names = W().Wave->sgSigNames();
    ASSERT_EQ(names->rowCount(), 16);
    EXPECT_EQ(names->item(0, 0)->text(), "1. channel");
    EXPECT_EQ(names->item(15, 0)->text(), "16. channel");

    // Setup > Hardware, the demo device, OK.
    OnNextDialog([](QDialog& d) {
        auto* demo = d.findChild<QRadioButton*>("rbDemoDevice");
        ASSERT_NE(demo, nullptr);
        ClickRadio(demo);
        ClickOk(d);
    });
    Choose({"Setup1", "Hardware1"});
    ASSERT_TRUE(f.A().DemoDevice()) << (f.Messages.Shown.empty() ? "" : f.Messages.Shown.back().Text);
    // The same table is read as before, so the names must have changed in the running window,
    // without a new start.
    EXPECT_EQ(names->item(0, 0)->text(), "CNT");
    EXPECT_EQ(names->item(1, 0)->text(), "9. SCL");
}

TEST_F(AtTheMain, ALoadedLayoutKeepsItsNamesWhenTheDemoDeviceIsChosen) {
    Start("[HW]\r\nSUBVERSION=0\r\n"); // no device; the dialog takes the stored subversion
    // A layout of the user's, loaded while no device is there.
    TChannelModel own;
    own.SetDescription(0, "clock");
    // The layout is written directly with SaveLayout and not through the window, so the window
    // meets it as a file from elsewhere. Code 0 means that it was written.
    ASSERT_EQ(SaveLayout(own, f.Dir.File("own.aly")).Code, 0);
    f.Main->FileDialog = [&](TFileDialogKind, const std::string&) -> std::optional<std::string> {
        return f.Dir.File("own.aly");
    };
    QTest::keyClick(Window(), Qt::Key_L, Qt::ControlModifier);
    QTableWidget* names = W().Wave->sgSigNames();
    ASSERT_EQ(names->item(0, 0)->text(), "1. clock");
    own.SetDescription(0, "channel"); // a layout as created still counts as the user's
    ASSERT_EQ(SaveLayout(own, f.Dir.File("own.aly")).Code, 0);
    QTest::keyClick(Window(), Qt::Key_L, Qt::ControlModifier);
    // These are the same names as with no layout loaded. Whether the demo's names may replace them
    // cannot be told from the text, so the program has to remember that a layout was loaded.
    ASSERT_EQ(names->item(0, 0)->text(), "1. channel");

    OnNextDialog([](QDialog& d) {
        ClickRadio(d.findChild<QRadioButton*>("rbDemoDevice"));
        ClickOk(d);
    });
    Choose({"Setup1", "Hardware1"});
    ASSERT_TRUE(f.A().DemoDevice()) << (f.Messages.Shown.empty() ? "" : f.Messages.Shown.back().Text);
    EXPECT_EQ(names->item(0, 0)->text(), "1. channel");
}

} // namespace

// ---------------------------------------------------------------- repeated captures

namespace {
// The device's ticks with the events between them (a run arms the device again from the event loop),
// until pred holds.
bool RunUntil(TMainFixture& f, const std::function<bool()>& pred, int max = 4000) {
    // Events are served before each tick, because the arming of the next record waits in the event
    // queue. The limit of steps ends the loop if the condition does not come. The condition is
    // asked again on return, so one that came true in the last step still counts, and it must bear
    // being asked twice.
    for (int i = 0; i < max && !pred(); ++i) {
        QApplication::processEvents();
        f.Main->Capture().PollTimerTick();
    }
    return pred();
}

// The row's items of a kind.
int ItemsOf(const TDecoderRow& row, TDecItemKind kind) {
    int n = 0;
    for (std::size_t i = 0; i < row.Items.Size(); ++i)
        n += row.Items[i].Kind == kind;
    return n;
}
} // namespace

// Goes through a whole repeated run: a single capture, a decoder, a search and a stop condition on
// a decoding fault, then the run itself and the steps through its records. The decoder must be
// there before the run, as the fault is found in what it decodes.
TEST_F(AtTheMain, F9CapturesShiftF9RepeatsUntilThePlantedNackAndF7StepsBack) {
    Start();
    QTest::keyClick(Window(), Qt::Key_F9);
    EXPECT_EQ(f.A().State, Running);
    EXPECT_EQ(f.Main->Action("Go1")->text(), "Stop!");
    ASSERT_TRUE(RunUntil(f, [&] { return f.Main->CommandStates().CommandsEnabled; }));
    EXPECT_EQ(f.Main->StatusText(5), "") << "a capture of its own counts no records";

    OnNextDialog(ClickOk);
    Choose({"Decoders1", "I2CDecoder"});
    // A search in the decoder row, which every record of the run searches again.
    QTest::keyClick(Window(), Qt::Key_F, Qt::ControlModifier);
    auto* what = W().Wave->findChild<QComboBox*>("cbFindWhat");
    auto* value = W().Wave->findChild<QLineEdit*>("edFindValue");
    auto* count = W().Wave->findChild<QLabel*>("lbFindCount");
    ASSERT_TRUE(what && value && count);
    what->setCurrentIndex(what->findText("Text"));
    QTest::keyClicks(value, "no acknowledge");
    QTest::keyClick(value, Qt::Key_Return);
    // The record at hand is acknowledged throughout. This is the starting point for the check
    // after the run, where the same search has to find something.
    EXPECT_EQ(count->text(), "no match");
    OnNextDialog([](QDialog& d) {
        auto* fault = d.findChild<QCheckBox*>("cbFault");
        ASSERT_NE(fault, nullptr);
        // Clicks the box near the left edge and not the middle of the widget, which may lie beyond
        // the caption.
        QTest::mouseClick(fault, Qt::LeftButton, {}, QPoint(6, fault->height() / 2));
        ClickOk(d);
    });
    Choose({"Records1", "StopConditions1"});
    ASSERT_TRUE(f.Main->Repeat().Setup().Fault);

    TViewModel& view = W().Wave->Model();
    const double zoom = view.Zoom();
    QTest::keyClick(Window(), Qt::Key_F9, Qt::ShiftModifier);
    ASSERT_TRUE(f.Main->Capture().Run().Repeating());
    EXPECT_FALSE(f.Main->Action("Repeat1")->isEnabled());
    // The view stays the user's while the records come.
    ASSERT_TRUE(RunUntil(f, [&] { return f.Main->StatusText(5) == "record 2"; }));
    // The centre of the drawing on the screen, minus the main window's origin, gives the point in
    // the window's own coordinates, which the event needs.
    QTest::mouseMove(Window(), OnScreen(W().Wave->findChild<QWidget*>("LogDisplay")).center() -
                                   f.Main->mapToGlobal(QPoint(0, 0)));
    QTest::keyClick(Window(), Qt::Key_I);
    EXPECT_NE(view.Zoom(), zoom);
    // The run ends first and the commands come back later, so both are waited for before the
    // results are read.
    ASSERT_TRUE(RunUntil(f, [&] { return !f.Main->Capture().Run().Running(); }));
    ASSERT_TRUE(RunUntil(f, [&] { return f.Main->CommandStates().CommandsEnabled; }));

    // The demo device leaves out the acknowledge in its fifth record since it was opened, the fourth of
    // the run; the view went there.
    const QString status = f.Main->StatusText(5);
    // The single capture at the beginning was the first record since the device was opened, so
    // records 1 to 4 of the run are its second to fifth.
    EXPECT_TRUE(status.startsWith("record 4: fault Error, no acknowledge at ")) << status.toStdString();
    const TDecoderRows& rows = view.Renderer().DecoderRows();
    ASSERT_EQ(rows.Count(), 1);
    ASSERT_EQ(ItemsOf(rows[0], TDecItemKind::NotAcknowledge) > 0, true);
    EXPECT_TRUE(count->text().endsWith("matches")) << count->text().toStdString();
    // The sample is the last word of the status text: for a text that ends in "at 1234", section
    // gives "1234". The first cursor must stand on that sample.
    EXPECT_EQ(QString::number(view.Cursors().Sample(TCursorId::Cursor1)), status.section(' ', -1));
    EXPECT_TRUE(f.Main->Action("PreviousRecord1")->isEnabled());
    EXPECT_FALSE(f.Main->Action("NextRecord1")->isEnabled());

    // One record back: acknowledged throughout, in the rows and in the results window.
    QTest::keyClick(Window(), Qt::Key_F7);
    // The status now gives the record's number and its place among those kept. Both are 3 here
    // because all four records of the run are still held.
    EXPECT_EQ(f.Main->StatusText(5), "record 3 (3 of 4)");
    ASSERT_EQ(rows.Count(), 1);
    EXPECT_EQ(ItemsOf(rows[0], TDecItemKind::NotAcknowledge), 0);
    QStringList lines;
    for (int i = 0; i < ResultList()->model()->rowCount(); ++i)
        lines << RowText(i);
    EXPECT_FALSE(lines.join("\n").contains("no acknowledge"));
    EXPECT_TRUE(lines.join("\n").contains("Write to 0xA0"));
    // Forward goes through the tool button where back went through the key, so both kinds of input
    // are covered.
    QTest::mouseClick(f.Button("btnNextRecord"), Qt::LeftButton);
    EXPECT_EQ(f.Main->StatusText(5), "record 4 (4 of 4)");
    EXPECT_GT(ItemsOf(rows[0], TDecItemKind::NotAcknowledge), 0);
}

// Two ways for a run to end without its stop condition. After Stop the record under way is still
// completed and counted; after a device fault the unfinished one is dropped and the one before it
// stays on show.
TEST_F(AtTheMain, StopEndsARepeatAfterItsRecordAndADeviceFaultKeepsTheLastGoodOne) {
    Start();
    QTest::keyClick(Window(), Qt::Key_F9, Qt::ShiftModifier);
    ASSERT_TRUE(RunUntil(f, [&] { return f.Main->StatusText(5) == "record 2"; }));
    QApplication::processEvents(); // armed for the third record
    ASSERT_EQ(f.A().State, Running);
    QTest::keyClick(Window(), Qt::Key_F10);
    EXPECT_EQ(f.A().State, Running) << "the record being captured is finished";
    ASSERT_TRUE(RunUntil(f, [&] { return !f.Main->Capture().Run().Running(); }));
    EXPECT_EQ(f.Main->StatusText(5), "record 3: stopped");
    EXPECT_EQ(f.A().State, Ready);

    // The device goes away at the third record's run command; record 2 stays.
    TDeviceModel& model = f.Demo().Model;
    const auto demo = model.OnRun;
    // Wraps the demo's own handler, which still runs first and so keeps producing its signals. The
    // counter lives inside the lambda, hence mutable, and the third run command makes the device
    // vanish.
    model.OnRun = [&model, demo, runs = 0](int64_t run) mutable {
        demo(run);
        if (++runs == 3) model.Vanished = true;
    };
    QTest::mouseClick(f.Button("btnRepeat"), Qt::LeftButton);
    ASSERT_TRUE(RunUntil(f, [&] { return !f.Main->Capture().Run().Running(); }));
    EXPECT_EQ(f.Main->StatusText(5), "record 2: device fault");
    // The two good records of this run alone. The three from the run before are no longer counted,
    // so the history began anew.
    EXPECT_EQ(f.Main->Repeat().History().Count(), 2u);
    EXPECT_GT(f.Main->Record().Store().ItemCount(), 1) << "the last good record is shown";
    EXPECT_EQ(f.Main->StatusText(0), "HW Not Detected");
    // Puts the demo's handler back, so the counting wrapper is not called again after this test.
    model.OnRun = demo;
}

TEST_F(AtTheMain, StopConditionsDialogRefusesWhatCannotBeUsedAndKeepsItsDialogOpen) {
    Start();
    bool stillOpen = false;
    OnNextDialog([&](QDialog& d) {
        auto* kind = d.findChild<QComboBox*>("cbResultKind");
        auto* result = d.findChild<QLineEdit*>("edResult");
        auto* find = d.findChild<QLineEdit*>("edFind");
        ASSERT_TRUE(kind && result && find);
        kind->setCurrentIndex(1); // regular expression
        // The bracket is left open, so this is no valid regular expression and OK has to refuse
        // it.
        QTest::keyClicks(result, "0x1[");
        ClickOk(d);
        stillOpen = d.isVisible();
        result->clear();
        QTest::keyClicks(result, "0x1[0-9]");
        // The expression is valid by now, so a second refusal can come from the channel number
        // alone.
        QTest::keyClicks(find, "edge=rising channel=40");
        ClickOk(d);
        // Joined with the first result, so the flag ends up true just when the dialog stayed open
        // after both refusals.
        stillOpen = stillOpen && d.isVisible();
        find->clear();
        QTest::keyClicks(find, "edge=rising channel=9");
        ClickOk(d);
    });
    Choose({"Records1", "StopConditions1"});
    EXPECT_TRUE(stillOpen);
    const auto texts = f.Messages.Texts();
    ASSERT_EQ(texts.size(), 2u);
    // rfind with start position 0 can match at the beginning alone, so this tests how the message
    // starts and leaves the rest open.
    EXPECT_EQ(texts[0].rfind("Invalid stop condition: ", 0), 0u) << texts[0];
    const TStopSetup& s = f.Main->Repeat().Setup();
    // The accepted values are checked in the stored setup. They show that the last entries were
    // taken over and nothing of the two refused ones remained.
    EXPECT_EQ(s.Regex, "0x1[0-9]");
    EXPECT_EQ(s.Find.Channel, "9");
    EXPECT_EQ(s.Find.Edge, "rising");
}
