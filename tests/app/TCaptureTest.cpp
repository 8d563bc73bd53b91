// Captures end to end: Go! through each transport of the demo device until the main window takes over.
#include "TMainFixture.h"

#include "app/windows/TMainWindows.h"
#include "app/windows/TStatusBar.h"
#include "app/windows/TfrmMain.h"
#include "core/TDataHold.h"

#include <algorithm>

#include <QComboBox>
#include <QTimer>
#include <gtest/gtest.h>

#include "decoders/windows/TfrmDecDisplay.h"
#include "display/TViewModel.h"
#include "display/windows/TfrmWave.h"
#include "listview/TListModel.h"
#include "listview/windows/TfrmList.h"
#include <QTableView>

namespace {

struct TWire {
    const char* Name;
    int Connection;
    bool Epp;
};

class Capture : public ::testing::TestWithParam<TWire> {
protected:
    TMainFixture f;
    void SetUp() override {
        f.Start(TMainFixture::Demo(GetParam().Connection, GetParam().Epp));
        f.Poll();
        ASSERT_EQ(f.Main->StatusText(0).toStdString(), "FW 1.7(TA) Ready ...");
    }
};

TEST_P(Capture, GoThenTakeOver) {
    auto* timebase = f.Find<QComboBox>("cbTimebase");
    timebase->setCurrentIndex(3);
    TViewModel& view = f.Main->Windows().Wave->Model();
    view.SetView(5000, 800);
    const int64_t position = view.Position();
    const double zoom = view.Zoom();
    f.Main->Windows().DecDisplay->ShowResults("old", {"a line of an older record"});
    const auto linesBefore = f.Main->Windows().List->Model().Lines();
    const auto scrollBefore = f.Main->Windows().List->Model().Scroll().Max();
    // Follow the read-back: progress shows in the last panel, and a timer due meanwhile (as the port
    // values window's) waits for its end.
    std::vector<int> percents;
    bool timerRanDuringReadBack = false, timerRan = false;
    auto original = f.A().OnReadProgress;
    f.A().OnReadProgress = [&](int32_t done, int32_t total) {
        if (percents.empty())
            QTimer::singleShot(1, [&] {
                timerRan = true;
                timerRanDuringReadBack = f.A().State == ReadingBack;
            });
        original(done, total);
        percents.push_back(f.Main->StatusBar1()->ProgressPercent());
    };

    f.Trigger("Go1");
    EXPECT_EQ(f.A().State, Running);
    EXPECT_EQ(f.A().TimebaseIndex, 3);
    EXPECT_EQ(f.Main->StatusText(0).toStdString(), "Capturing...");
    EXPECT_FALSE(f.Button("btnOpen")->isEnabled());
    EXPECT_FALSE(f.Main->Action("File1")->isEnabled());
    EXPECT_FALSE(timebase->isEnabled());
    EXPECT_TRUE(f.Button("btnPrint")->isEnabled());
    EXPECT_TRUE(f.Button("btnStart")->isEnabled());
    EXPECT_EQ(f.Main->Action("Go1")->text(), "Stop!");
    EXPECT_EQ(f.Button("btnStart")->property("Picture").toInt(), 15);

    ASSERT_TRUE(f.PollUntil([&] { return f.Main->CommandStates().CommandsEnabled; }));
    QApplication::processEvents();
    EXPECT_TRUE(f.Messages.Shown.empty());
    EXPECT_EQ(f.Main->StatusText(0).toStdString(), "FW 1.7(TA) Ready ...");
    EXPECT_EQ(f.Main->Action("Go1")->text(), "Go!");
    EXPECT_TRUE(f.Button("btnStart")->isEnabled());
    EXPECT_EQ(f.Button("btnStart")->property("Picture").toInt(), 14);
    EXPECT_TRUE(timebase->isEnabled());

    // The read-back showed its progress and ran alone.
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.back(), 100);
    EXPECT_TRUE(timerRan);
    EXPECT_FALSE(timerRanDuringReadBack);
    EXPECT_EQ(f.Main->StatusBar1()->ProgressPercent(), -1);

    // The store holds the controller's words, and the controller no copy of them.
    TDataHold& store = f.Main->DataHold();
    ASSERT_EQ(store.ItemCount(), f.A().SampleCount);
    EXPECT_GT(store.ItemCount(), 1000);
    EXPECT_EQ(f.A().Captured().Words, nullptr);
    EXPECT_NE(std::count(store.Items(), store.Items() + store.ItemCount(), store.Items()[0]),
              store.ItemCount())
        << "the demo signals change";
    EXPECT_FALSE(store.RunLengthMode());
    EXPECT_EQ(view.CursorSample(2), store.PositionOfItem(f.A().TriggerItem()));
    EXPECT_EQ(view.SampleRate(), f.A().SampleRates[3]);
    EXPECT_EQ(view.Position(), position);
    EXPECT_EQ(view.Zoom(), zoom);
    // The Text view was rebuilt over the new record.
    EXPECT_TRUE(f.Main->Windows().List->Model().Lines() != linesBefore ||
                f.Main->Windows().List->Model().Scroll().Max() != scrollBefore);
    EXPECT_EQ(f.Main->Windows().DecDisplay->findChild<QTableView*>("lbResults")->model()->rowCount(), 0);
    // Its title no longer names the decoder whose lines went with the old record.
    EXPECT_EQ(f.Main->Windows().DecDisplay->windowTitle(), "Decoded data");
}

TEST_P(Capture, StopWhileRunningChangesNoControl) {
    f.Trigger("Go1");
    ASSERT_EQ(f.A().State, Running);
    f.Trigger("Go1");
    EXPECT_EQ(f.A().ControlShadow, 0x88);
    EXPECT_EQ(f.Main->Action("Go1")->text(), "Stop!");
    EXPECT_FALSE(f.Button("btnOpen")->isEnabled());
    // The device completes the stopped capture and it is taken over as any other.
    ASSERT_TRUE(f.PollUntil([&] { return f.Main->CommandStates().CommandsEnabled; }));
    EXPECT_EQ(f.Main->Action("Go1")->text(), "Go!");
}

INSTANTIATE_TEST_SUITE_P(Transports, Capture,
                         ::testing::Values(TWire{"EPP", 0, true}, TWire{"PS2", 0, false},
                                           TWire{"USB", 1, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(CaptureFaults, DeviceDisappearsDuringCapture) {
    TMainFixture f;
    f.Start(TMainFixture::Demo(0, true));
    f.Poll();
    f.Trigger("Go1");
    ASSERT_EQ(f.A().State, Running);
    f.Demo().Model.Vanished = true;
    f.Poll();
    EXPECT_EQ(f.Main->StatusText(0).toStdString(), "HW Not Detected");
    EXPECT_TRUE(f.Button("btnOpen")->isEnabled());
    EXPECT_TRUE(f.Main->Action("File1")->isEnabled());
    EXPECT_TRUE(f.Find<QComboBox>("cbTimebase")->isEnabled());
    EXPECT_FALSE(f.Button("btnStart")->isEnabled());
    EXPECT_FALSE(f.Main->Action("Go1")->isEnabled());
    EXPECT_EQ(f.Main->Action("Go1")->text(), "Go!");
    // Nothing was taken over: the zero record of the start is still there.
    EXPECT_EQ(f.Main->DataHold().ItemCount(), 1048576);
    EXPECT_EQ(f.Main->DataHold().ValueAt(100), 0u);
}

TEST(CaptureFaults, SampleModeCaptureIsRunLength) {
    TMainFixture f;
    f.Start(TMainFixture::Demo(1, false), [](TfrmMain& m) { m.Transports().Demo().Model.Firmware = 0x23; });
    f.Poll();
    ASSERT_EQ(f.Main->StatusText(0).toStdString(), "FW 2.3(SA) Ready ...");
    f.Trigger("Go1");
    EXPECT_EQ(f.A().TimebaseIndex, 0);
    ASSERT_TRUE(f.PollUntil([&] { return f.Main->CommandStates().CommandsEnabled; }));
    EXPECT_TRUE(f.Main->DataHold().RunLengthMode());
    EXPECT_EQ(f.Main->DataHold().ItemCount(), f.A().SampleCount);
    // The take-over enables the timebase controls whatever the mode, until the next rebuild.
    EXPECT_TRUE(f.Find<QComboBox>("cbTimebase")->isEnabled());
}

} // namespace
