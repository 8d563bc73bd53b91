// Main window: caption, the zero record, and the MAIN keys read at start and written at exit.
#include "TDataHold.h"
#include "TTempDir.h"
#include "TfrmMain.h"
#include "uINIfile.h"

#include <gtest/gtest.h>

namespace {

TEST(TfrmMain, FirstStartWithoutSettings) {
    TTempDir dir;
    const auto ini = dir.File("qubrix.ini");
    {
        TfrmMain main(ini);
        EXPECT_EQ(main.windowTitle().toStdString(), "Qubrix 1024d 0.6.6");
        EXPECT_EQ(main.DataHold().ItemCount(), 1048576);
        EXPECT_EQ(main.DataHold().LastPosition(), 1048575);
        EXPECT_EQ(main.StatusText(0).toStdString(), "HW Not Detected");
        main.FinishStartup();
        EXPECT_TRUE(main.FirstRun());
        EXPECT_EQ(main.width(), 900);
        EXPECT_EQ(main.height(), 600);
        EXPECT_TRUE(SettingsFileOpen());
        // Nothing is written while the program runs.
        EXPECT_EQ(TTempDir::ReadAll(ini), "");
    }
    EXPECT_FALSE(SettingsFileOpen()); // closed as the window's last act
    const std::string text = TTempDir::ReadAll(ini);
    EXPECT_NE(text.find("[MAIN]\r\n"), std::string::npos);
    EXPECT_NE(text.find("HEIGHT=600\r\n"), std::string::npos);
    EXPECT_NE(text.find("WIDTH=900\r\n"), std::string::npos);
    EXPECT_NE(text.find("FWINDOWSTATEMAX=0\r\n"), std::string::npos);
}

TEST(TfrmMain, RestoresItsSizeAndIgnoresTheMaximizedFlag) {
    TTempDir dir;
    const auto ini = dir.File("qubrix.ini");
    TTempDir::WriteAll(ini, "[main]\r\nheight=480\r\nWIDTH=700\r\nFWINDOWSTATEMAX=1\r\n");
    {
        TfrmMain main(ini);
        main.FinishStartup();
        EXPECT_EQ(main.width(), 700);
        EXPECT_EQ(main.height(), 480);
        EXPECT_FALSE(main.isMaximized());
        main.resize(800, 500);
    }
    TSettingsFile s(ini);
    EXPECT_EQ(s.ReadInteger("MAIN", "WIDTH", 0), 800);
    EXPECT_EQ(s.ReadInteger("MAIN", "HEIGHT", 0), 500);
}

TEST(TfrmMain, KeepsTheMinimumSize) {
    TTempDir dir;
    TTempDir::WriteAll(dir.File("q.ini"), "[MAIN]\r\nHEIGHT=10\r\nWIDTH=20\r\n");
    TfrmMain main(dir.File("q.ini"));
    main.FinishStartup();
    EXPECT_EQ(main.width(), 510);
    EXPECT_EQ(main.height(), 410);
}

} // namespace
