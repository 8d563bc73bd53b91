// Tests of the colours and general setup dialogs.
#include "dialogs/windows/TfrmColors.h"
#include "TTempDir.h"
#include "core/TChannelModel.h"
#include "core/uINIfile.h"
#include "dialogs/TColorsSink.h"
#include "dialogs/windows/TfrmSetup.h"

#include <QCheckBox>
#include <QFrame>
#include <QPushButton>
#include <QRadioButton>

#include "TRecordingNameColumn.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Checks the colours dialog against a recording sink and a channel model, and the general setup
// dialog against a temporary settings file. The colours dialog takes the sink's current colours
// whenever it opens and hands the chosen ones back on OK; the sink logs its notifications by name
// so that their order can be compared. The setup dialog reads its values when created and writes
// the file when destroyed. Its tests therefore open the settings first, and the one that reads the
// file back ends the dialog's scope before doing so.
class RecordingSink : public TColorsSink {
public:
    TViewColors CurrentColors() const override { return Colors; }
    void ApplyViewColors(const TViewColors& c) override {
        Colors = c;
        Calls.push_back("view");
    }
    void ChannelColorsChanged() override { Calls.push_back("channels"); }
    void ColorsApplied() override { Calls.push_back("refresh"); }
    TViewColors Colors;
    std::vector<std::string> Calls;
};

class ColorsDialog : public ::testing::Test {
protected:
    ColorsDialog() : dialog(model) {
        model.SetNameColumnListener(&column);
        sink.Colors.Cursor1 = 0x010203;
        sink.Colors.Background = 0x202020;
        dialog.SetSink(&sink);
        // Replaces the colour chooser: notes the colour offered and returns next. While next is
        // empty this counts as a cancelled choice, so a test sets next before it clicks a colour
        // button.
        dialog.SetColorPicker([this](uint32_t initial) -> std::optional<uint32_t> {
            offered.push_back(initial);
            return next;
        });
    }
    template <class T> T* Find(const QString& name) {
        auto* w = dialog.findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // Each colour row has a frame named "sh" plus the row's name, and its window colour is the
    // swatch.
    QColor SwatchColor(const QString& row) {
        return Find<QFrame>("sh" + row)->palette().color(QPalette::Window);
    }
    void Open() { dialog.show(); }

    TChannelModel model;
    TRecordingNameColumn column;
    RecordingSink sink;
    // Declared after the model and the sink that it works with, so it is destroyed before them.
    TfrmColors dialog;
    std::vector<uint32_t> offered;
    std::optional<uint32_t> next;
};
} // namespace

TEST_F(ColorsDialog, OpensWithCurrentColoursAndAppliesWithoutApplyTick) {
    model.SetDefaultColor(0x00FF00);
    Open();
    EXPECT_EQ(dialog.windowTitle(), "Colors Setup");
    // Red is the lowest byte: 0x010203 gives red 3, green 2, blue 1.
    EXPECT_EQ(SwatchColor("Cursor1"), QColor(3, 2, 1));
    EXPECT_EQ(SwatchColor("Background"), QColor(0x20, 0x20, 0x20));
    EXPECT_EQ(SwatchColor("AllChannels"), QColor(0, 255, 0));
    EXPECT_FALSE(Find<QCheckBox>("cbApply")->isChecked());

    next = 0x0000FF;
    Find<QPushButton>("btnCursor2")->click();
    // 16711680 is 0xFF0000, the default colour of Cursor2, which the fixture leaves unchanged.
    EXPECT_EQ(offered.back(), 16711680u);
    Find<QPushButton>("btnAllChannels")->click();
    EXPECT_EQ(SwatchColor("AllChannels"), QColor(255, 0, 0));
    Find<QPushButton>("btnOK")->click();

    EXPECT_EQ(sink.Colors.Cursor2, 0x0000FFu);
    EXPECT_EQ(sink.Colors.Cursor1, 0x010203u);
    // The view colours come first and the refresh last. Without the tick there is no "channels"
    // call between them, and the channels keep their own colour.
    EXPECT_EQ(sink.Calls, (std::vector<std::string>{"view", "refresh"}));
    EXPECT_EQ(model.DefaultColor(), 0x0000FFu); // only the default for later
    EXPECT_EQ(model.Channel(0).Color, 3389781u);
    EXPECT_EQ(column.Calls, 0);
}

TEST_F(ColorsDialog, ApplyGivesEveryChannelTheColourAndKeepsItsTick) {
    Open();
    next = 0x112233;
    Find<QPushButton>("btnAllChannels")->click();
    Find<QCheckBox>("cbApply")->setChecked(true);
    Find<QPushButton>("btnOK")->click();
    for (int i = 0; i < TChannelModel::ChannelCount; ++i)
        EXPECT_EQ(model.Channel(i).Color, 0x112233u) << i;
    // One notification covers all channels, however many were recoloured.
    EXPECT_EQ(column.Calls, 1);
    EXPECT_EQ(sink.Calls, (std::vector<std::string>{"view", "channels", "refresh"}));
    Open();
    EXPECT_TRUE(Find<QCheckBox>("cbApply")->isChecked());
    Find<QCheckBox>("cbApply")->setChecked(false); // the box stays as left, also after Cancel
    Find<QPushButton>("btnCancel")->click();
    Open();
    EXPECT_FALSE(Find<QCheckBox>("cbApply")->isChecked());
}

TEST_F(ColorsDialog, DefaultsThenCancelChangesNothing) {
    const TViewColors before = sink.Colors;
    Open();
    // The button refills the swatches alone; the sink hears nothing until OK.
    Find<QPushButton>("btnDefault")->click();
    EXPECT_EQ(SwatchColor("Cursor1"), QColor(0, 0, 255));
    EXPECT_EQ(SwatchColor("Grid"), QColor(0x44, 0x44, 0x44));
    EXPECT_EQ(SwatchColor("Cross"), QColor(0, 255, 255));
    EXPECT_EQ(SwatchColor("Trigger"), QColor(255, 0, 0));
    Find<QPushButton>("btnCancel")->click();
    EXPECT_TRUE(sink.Calls.empty());
    EXPECT_EQ(sink.Colors, before);
    Open(); // the next opening shows the current colours again
    EXPECT_EQ(SwatchColor("Cursor1"), QColor(3, 2, 1));
}

TEST_F(ColorsDialog, DefaultsThenOkAppliesTheTable) {
    Open();
    Find<QPushButton>("btnDefault")->click();
    Find<QPushButton>("btnOK")->click();
    // A default-constructed TViewColors holds the same table that the Default button loads, so the
    // two must be changed together.
    EXPECT_EQ(sink.Colors, TViewColors{});
    EXPECT_EQ(model.DefaultColor(), 3389781u);
}

namespace {
class SetupDialog : public ::testing::Test {
protected:
    void SetUp() override { path = dir.File("qubrix.ini"); }
    // Runs after the test body's local dialogs are gone, so a dialog that writes its values on
    // destruction still finds the settings open.
    void TearDown() override { CloseSettingsFile(); }
    template <class T> static T* Find(QWidget& d, const QString& name) {
        auto* w = d.findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    TTempDir dir;
    std::string path;
};
} // namespace

TEST_F(SetupDialog, ConfirmLoadFollowsLoadLayoutAndOkStoresTheValues) {
    OpenSettingsFile(path);
    int changed = 0;
    {
        TfrmSetup dialog;
        dialog.SetOnChanged([&] { ++changed; });
        // Nothing has been written to the path yet, so the dialog starts with the built-in
        // defaults.
        EXPECT_EQ(dialog.Values(), TGeneralSetup{});
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "General Setup");
        auto* load = Find<QCheckBox>(dialog, "cbLoadLayoutWFile");
        auto* confirm = Find<QCheckBox>(dialog, "cbConfirmBefore");
        EXPECT_TRUE(confirm->isEnabled());
        EXPECT_TRUE(Find<QRadioButton>(dialog, "rbWheelZooms")->isChecked());
        // The box starts ticked, so this click clears it and disables the confirm box that depends
        // on it.
        load->click();
        EXPECT_FALSE(confirm->isEnabled());
        EXPECT_TRUE(confirm->isChecked()); // keeps its tick
        Find<QCheckBox>(dialog, "cbShowGrid")->click();
        Find<QRadioButton>(dialog, "rbWheelScrolls")->click();
        Find<QPushButton>(dialog, "btnCancel")->click();
        EXPECT_EQ(dialog.Values(), TGeneralSetup{});
        EXPECT_EQ(changed, 0);

        dialog.show(); // reopened as stored
        // Showing the dialog refills the boxes from the stored values, which drops the edits that
        // were cancelled.
        EXPECT_TRUE(load->isChecked());
        EXPECT_TRUE(confirm->isEnabled());
        load->click();
        Find<QCheckBox>(dialog, "cbShowGrid")->click();
        Find<QRadioButton>(dialog, "rbWheelScrolls")->click();
        auto* ask = Find<QCheckBox>(dialog, "cbAskUnsaved");
        EXPECT_TRUE(ask->isChecked());
        ask->click();
        Find<QPushButton>(dialog, "btnOK")->click();
        EXPECT_EQ(changed, 1);
        EXPECT_FALSE(dialog.Values().AskUnsaved);
        EXPECT_FALSE(dialog.Values().LoadLayoutWithFile);
        // The stored value follows the tick and not the enabled state: the box is disabled here
        // but still ticked.
        EXPECT_TRUE(dialog.Values().ConfirmLoad);
        EXPECT_FALSE(dialog.Values().ShowGrid);
        EXPECT_TRUE(dialog.Values().WheelScrolls);
        dialog.show();
        EXPECT_FALSE(load->isChecked());
        EXPECT_FALSE(confirm->isEnabled());
        EXPECT_TRUE(confirm->isChecked());
        // OK changes the values in memory; the file stays empty until the closing brace destroys
        // the dialog.
        EXPECT_TRUE(TTempDir::ReadAll(path).empty()); // written only at the end
    }
    const std::string text = TTempDir::ReadAll(path);
    for (const char* line : {"[SETUP]", "LOADLAYOUTWFILE=0", "CONFIRMBEFORE=1", "SAVELAYOUTWFILE=1",
                             "SHOWGRID=0", "MOUSEWHEELSCROLLS=1", "ASKUNSAVED=0"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST_F(SetupDialog, ReadsStoredValuesAtCreation) {
    // Section and key names match in either letter case, 2 counts as true for a switch, and the
    // missing LOADLAYOUTWFILE takes its default, true.
    TTempDir::WriteAll(path, "[setup]\r\nshowgrid=0\r\nMOUSEWHEELSCROLLS=2\r\nCONFIRMBEFORE=0\r\n");
    OpenSettingsFile(path);
    TfrmSetup dialog;
    EXPECT_FALSE(dialog.Values().ShowGrid);
    EXPECT_TRUE(dialog.Values().WheelScrolls);
    EXPECT_FALSE(dialog.Values().ConfirmLoad);
    EXPECT_TRUE(dialog.Values().LoadLayoutWithFile);
}
