// The table of decoders reaches the program: each decoder's menu item opens its dialog with the table's
// lines, and qubrix-cli decode --help names it with its options.
#include "TCliRun.h"
#include "TMainFixture.h"
#include "app/windows/TMainWindows.h"
#include "cli/uCli.h"
#include "decoders/TDecoderInfo.h"
#include "decoders/uDecChannels.h"
#include "dialogs/windows/TfrmChannel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QTimer>

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// What a person sees of a decoder dialog: its name, caption and channel lines.
struct TShownDialog {
    std::string Name, Caption;
    std::vector<std::string> Boxes;   // the channel boxes' names, in the grid's order
    std::vector<std::string> Labels;  // their labels
    std::vector<std::string> Inverts; // the "inverted" boxes' names
    // -1 means no channel box has been seen yet, which differs from a box with 0 entries.
    int Entries = -1;                 // entries of the first channel box
};

// Copies everything into plain strings, so the result stays usable after the dialog is closed.
// Widgets are recognised by the start of their object names, and their order is that in which
// findChildren returns them.
TShownDialog Look(QWidget* dialog) {
    TShownDialog s{dialog->objectName().toStdString(), dialog->windowTitle().toStdString(), {}, {}, {}, -1};
    for (auto* box : dialog->findChildren<QComboBox*>()) {
        if (!box->objectName().startsWith("cbChannel")) continue;
        s.Boxes.push_back(box->objectName().toStdString());
        if (s.Entries < 0) s.Entries = box->count();
    }
    // A channel label is known by its buddy, the box it belongs to; other labels in the dialog are
    // passed over.
    for (auto* label : dialog->findChildren<QLabel*>())
        if (label->buddy() && label->buddy()->objectName().startsWith("cbChannel"))
            s.Labels.push_back(label->text().toStdString());
    for (auto* check : dialog->findChildren<QCheckBox*>())
        if (check->objectName().startsWith("cbInvert"))
            s.Inverts.push_back(check->objectName().toStdString());
    return s;
}

TEST(DecoderTable, EveryDecoderIsInItsMenuItsDialogAndTheCommandLine) {
    TMainFixture f;
    f.Start(TMainFixture::Demo(0, true));
    const TCliRun help = RunCapturing(RunCli, {"decode", "--help"});
    ASSERT_EQ(help.Code, 0);
    // Joins the command words as the usage line shows them, so decoders "a" and "b" would give
    // "a|b".
    std::string words;
    for (const TDecoderInfo& d : Decoders())
        words += (words.empty() ? "" : "|") + std::string(d.CliName);
    // A result of 0 means the help begins with this text. The space after the words makes sure
    // that no further word follows the table's last one.
    EXPECT_EQ(help.Out.rfind("Usage: qubrix-cli decode " + words + " ", 0), 0u) << help.Out;

    for (const TDecoderInfo& d : Decoders()) {
        SCOPED_TRACE(d.Name);
        QAction* item = f.Main->Action(d.MenuName);
        // Ends the whole test at a missing item, since the lines below use the pointer.
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text().toStdString(), d.MenuText);
        EXPECT_TRUE(
            f.Main->Menu(d.Menu == TDecMenu::Decoders ? "Decoders1" : "Tools1")->actions().contains(item));

        TShownDialog shown;
        // The timer must be set before the trigger, which does not return while the modal dialog
        // is open. It fires inside the dialog's own event loop, records what is shown and closes
        // it, letting the test go on. If no dialog opens, shown stays empty and the name check
        // fails.
        QTimer::singleShot(0, [&] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                shown = Look(m);
                m->close();
            }
        });
        item->trigger();
        EXPECT_EQ(shown.Name, d.DialogName);
        EXPECT_EQ(shown.Caption, d.DialogCaption);
        std::vector<std::string> boxes, labels, inverts;
        std::string synopsis;
        for (const TDecChannelInfo& c : d.Channels) {
            boxes.push_back("cbChannel" + std::string(c.Line));
            labels.emplace_back(c.Label);
            // An empty InvertKey marks a line that has no "inverted" box.
            if (*c.InvertKey) inverts.push_back("cbInvert" + std::string(c.Line));
            // Channel options are looked up in the whole help text, unlike the decoder's own
            // options below.
            EXPECT_NE(help.Out.find("[" + std::string(c.Option) + " N]"), std::string::npos) << c.Option;
        }
        EXPECT_EQ(shown.Boxes, boxes);
        EXPECT_EQ(shown.Labels, labels);
        EXPECT_EQ(shown.Inverts, inverts);
        // A decoder without channel lines has no box to count, and Entries stays -1.
        if (!d.Channels.empty()) {
            EXPECT_EQ(shown.Entries, int(DecListedChannels(f.Main->Windows().Channel->Model()).size()));
        }

        // decode --help lists the decoder's own options after its word.
        const std::size_t own = help.Out.find(" " + std::string(d.CliName) + ": [");
        ASSERT_NE(own, std::string::npos);
        // The part ends at the nearer of ";" and ". ", so another decoder's options cannot satisfy
        // the checks below. A separator that is not found gives npos, the largest value, and min
        // then picks the other.
        const std::string part =
            help.Out.substr(own, std::min(help.Out.find(';', own), help.Out.find(". ", own)) - own);
        for (const TDecChannelInfo& c : d.Channels)
            if (*c.InvertOption) {
                EXPECT_NE(part.find(c.InvertOption), std::string::npos) << c.InvertOption;
            }
        for (const TDecOptionInfo& o : d.Options) {
            // An option without a name of its own is looked up by the first of its words. Only the
            // opening bracket is included, so a value may follow the name.
            const std::string name = *o.Option ? o.Option : o.Words.at(0);
            EXPECT_NE(part.find("[" + name), std::string::npos) << name;
        }
    }
}

} // namespace
