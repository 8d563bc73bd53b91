// Without the decoder plugin, Decoders > sigrok decoders... says how to get it.
#include "TMainFixture.h"
#include "TMainInput.h"

#include "core/TDecoderPlugin.h"

#include <gtest/gtest.h>

#include <cstdlib>

// With the plugin folder pointed at an empty directory before the first use of
// TDecoderPlugin::Instance() here, choosing the menu entry must end in one message with the
// package and its install command, and no dialog left open.
TEST(SigrokDecodersMissing, TheMenuEntryNamesThePackageAndItsInstallLine) {
    TMainFixture f;
    TTempDir empty;
    setenv("QUBRIX_PLUGIN_DIR", empty.Path().c_str(), 1);
    ASSERT_FALSE(TDecoderPlugin::Instance().Available());
    StartActive(f, TMainFixture::Demo(0, true));
    QAction* entry = f.Main->Action("SigrokDecoders1");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), "sigrok decoders...");
    Choose(f, {"Decoders1", "SigrokDecoders1"});
    ASSERT_EQ(f.Messages.Shown.size(), 1u);
    EXPECT_NE(f.Messages.Shown[0].Text.find("qubrix-sigrok"), std::string::npos);
    EXPECT_NE(f.Messages.Shown[0].Text.find("sudo apt install qubrix-sigrok"), std::string::npos);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
