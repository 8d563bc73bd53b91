// The Text view's state listing at the main window: the demo's counter bus decoded through its dialog,
// the listing chosen by its key, one line per strobe edge with the bus's values, and back again.
#include "TMainFixture.h"
#include "app/windows/TMainWindows.h"
#include "core/TChannelModel.h"
#include "decoders/TDecParallel.h"
#include "device/emulator/TDemoChannels.h"
#include "device/emulator/TSignalSource.h"
#include "listview/windows/TDrawnList.h"
#include "listview/windows/TfrmList.h"

#include <QAction>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>

namespace {

std::string CounterSettings() {
    TChannelModel model;
    TDemoChannels::Apply(model);
    return "[DEC_PARALLEL]\r\nCHANNELS=" + TDecParallel::GroupChannels(model, TDemoChannels::CounterGroup) +
           "\r\nGROUP=\r\nCLOCK=" + std::to_string(TDemoSource::Strobe + 1) + "\r\nEDGE=0\r\nRADIX=3\r\n";
}

TEST(StateListingWindow, TheCounterBusListedOneLinePerStrobeEdge) {
    TMainFixture f;
    f.Start(TMainFixture::Demo(0, true) + CounterSettings());
    f.Poll();
    f.Main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.Main.get()));
    f.CaptureByButton();
    TfrmList* list = f.Main->Windows().List;
    auto* lbList = list->findChild<TDrawnList*>("lbList");
    auto* lbSigNames = list->findChild<TDrawnList*>("lbSigNames");
    QAction* listing = list->findChild<QAction*>("mnuStateListing");
    ASSERT_NE(listing, nullptr);
    EXPECT_EQ(listing->text().toStdString(), "State listing");
    EXPECT_FALSE(listing->isEnabled()); // nothing decoded yet

    QTimer::singleShot(0, [] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(dialog->findChild<QPushButton*>("btnOK"), Qt::LeftButton);
    });
    f.Trigger("ParallelDecoder");
    f.Settle();
    ASSERT_TRUE(listing->isEnabled());
    // The Text view brought in front of the Wave view, as its Window menu entry does.
    f.Main->Windows().ListSub->mdiArea()->setActiveSubWindow(f.Main->Windows().ListSub);
    f.Settle();
    const std::vector<std::string> before = lbList->Texts();
    ASSERT_FALSE(before.empty());

    QTest::mouseClick(lbList, Qt::LeftButton, {}, QPoint(5, 2));
    QTest::keyClick(lbList, Qt::Key_L);
    f.Settle();
    EXPECT_TRUE(listing->isChecked());
    const std::vector<std::string> shown = lbList->Texts();
    ASSERT_GE(shown.size(), 3u);
    // The counter steps once per strobe: line k holds value k, after the sample and time columns, with
    // its character where it has a printable one.
    for (std::size_t k = 0; k < shown.size(); ++k) {
        char value[8];
        std::snprintf(value, sizeof value, "0x%02X", unsigned(k));
        const std::string text = k >= 32 && k <= 126 ? value + std::string(" ") + char(k) : value;
        ASSERT_GE(shown[k].size(), 26u) << shown[k];
        EXPECT_EQ(shown[k].substr(26), text) << k;
        EXPECT_NE(shown[k].find("s)  "), std::string::npos) << shown[k];
    }
    ASSERT_EQ(lbSigNames->Texts().size(), 1u);
    EXPECT_NE(lbSigNames->Texts()[0].find("|Parallel"), std::string::npos) << lbSigNames->Texts()[0];

    // Keys move through the values as through any lines.
    QTest::keyClick(lbList, Qt::Key_End);
    f.Settle();
    const std::vector<std::string> end = lbList->Texts();
    ASSERT_FALSE(end.empty());
    EXPECT_NE(end.back(), shown.back());
    QTest::keyClick(lbList, Qt::Key_Home);
    f.Settle();
    EXPECT_EQ(lbList->Texts(), shown);

    QTest::keyClick(lbList, Qt::Key_L); // the record's lines as they were
    f.Settle();
    EXPECT_FALSE(listing->isChecked());
    EXPECT_EQ(lbList->Texts(), before);
}

} // namespace
