// Settings file: typed values, defaults, case, unknown lines, atomic replacement and the fallback folder.
#include "uINIfile.h"
#include "TTempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(TSettingsFile, MissingFileGivesDefaults) {
    TTempDir dir;
    TSettingsFile s(dir.File("none.ini"));
    EXPECT_EQ(s.ReadInteger("HW", "LPT_PORT", 888), 888);
    EXPECT_TRUE(s.ReadBool("MAIN", "FIRSTPROGRAMRUN", true));
    EXPECT_EQ(s.ReadString("HW", "USB_DESCRIPTION", "Qubrix USB Interface A"), "Qubrix USB Interface A");
    EXPECT_DOUBLE_EQ(s.ReadFloat("HW", "FREQUENCY", 100000000), 100000000);
}

TEST(TSettingsFile, ValueParsing) {
    const struct {
        const char* text;
        int32_t expected;
    } cases[] = {
        {"0x278", 632},      {"0X10", 16},       {"abc", 888}, {"", 888},
        {"12abc", 888},      {"-5", -5},         {"+7", 7},    {" 42 ", 42},
        {"2147483648", 888}, {"0xFFFFFFFF", -1}, {"0x", 888},  {"0x123456789", 888},
    };
    TTempDir dir;
    for (const auto& c : cases) {
        TTempDir::WriteAll(dir.File("s.ini"), std::string("[HW]\r\nLPT_PORT=") + c.text + "\r\n");
        TSettingsFile s(dir.File("s.ini"));
        EXPECT_EQ(s.ReadInteger("HW", "LPT_PORT", 888), c.expected) << "'" << c.text << "'";
    }
}

TEST(TSettingsFile, FloatsThatAreNoNumbersGiveTheDefault) {
    TTempDir dir;
    for (const char* text : {"nan", "inf", "-inf", "NAN", "infinity", "x1", ""}) {
        TTempDir::WriteAll(dir.File("s.ini"), std::string("[HW]\r\nFREQUENCY=") + text + "\r\n");
        EXPECT_EQ(TSettingsFile(dir.File("s.ini")).ReadFloat("HW", "FREQUENCY", 5e7), 5e7) << text;
    }
    TTempDir::WriteAll(dir.File("s.ini"), "[HW]\r\nFREQUENCY=1.5e7\r\n");
    EXPECT_EQ(TSettingsFile(dir.File("s.ini")).ReadFloat("HW", "FREQUENCY", 5e7), 1.5e7);
}

TEST(TSettingsFile, NamesMatchWithoutCase) {
    TTempDir dir;
    TTempDir::WriteAll(dir.File("s.ini"), "[hw]\nlpt_port=632\n[Gui]\nLv_StateView=0\n");
    TSettingsFile s(dir.File("s.ini"));
    EXPECT_EQ(s.ReadInteger("HW", "LPT_PORT", 888), 632);
    EXPECT_FALSE(s.ReadBool("GUI", "LV_STATEVIEW", true));
    // A write goes to the existing key, not to a new one.
    s.WriteInteger("HW", "LPT_PORT", 888);
    EXPECT_EQ(TTempDir::ReadAll(dir.File("s.ini")), "[hw]\r\nLPT_PORT=888\r\n[Gui]\r\nLv_StateView=0\r\n");
}

TEST(TSettingsFile, FlagsReadAsIntegersAndWriteAsZeroOrOne) {
    TTempDir dir;
    TTempDir::WriteAll(dir.File("s.ini"), "[HW]\r\nFALLING_EDGE=2\r\nEPP_MODE=x\r\n");
    TSettingsFile s(dir.File("s.ini"));
    const bool falling = s.ReadBool("HW", "FALLING_EDGE", false);
    EXPECT_TRUE(falling);
    EXPECT_TRUE(s.ReadBool("HW", "EPP_MODE", true));
    s.WriteBool("HW", "FALLING_EDGE", falling);
    EXPECT_NE(TTempDir::ReadAll(dir.File("s.ini")).find("FALLING_EDGE=1\r\n"), std::string::npos);
}

TEST(TSettingsFile, WritesKeepUnknownLinesAndAppendInPlace) {
    TTempDir dir;
    const std::string original =
        "; my notes\r\n[HW]\r\nCONNECTION=0\r\nOTHER=keep me\r\n\r\n[X]\r\nfoo bar\r\n";
    TTempDir::WriteAll(dir.File("s.ini"), original);
    TSettingsFile s(dir.File("s.ini"));
    s.WriteInteger("HW", "LPT_PORT", 632);
    s.WriteString("MAIN", "NOTE", "a=b");
    EXPECT_EQ(TTempDir::ReadAll(dir.File("s.ini")),
              "; my notes\r\n[HW]\r\nCONNECTION=0\r\nOTHER=keep me\r\nLPT_PORT=632\r\n\r\n[X]\r\nfoo bar\r\n"
              "[MAIN]\r\nNOTE=a=b\r\n");
    TSettingsFile again(dir.File("s.ini"));
    EXPECT_EQ(again.ReadString("MAIN", "NOTE", ""), "a=b");
    EXPECT_EQ(again.ReadString("HW", "OTHER", ""), "keep me");
}

TEST(TSettingsFile, FloatsRoundTrip) {
    TTempDir dir;
    TSettingsFile s(dir.File("s.ini"));
    s.WriteFloat("HW", "FREQUENCY", 100000000);
    EXPECT_NE(TTempDir::ReadAll(dir.File("s.ini")).find("FREQUENCY=100000000\r\n"), std::string::npos);
    s.WriteFloat("HW", "F2", 12.5);
    TSettingsFile again(dir.File("s.ini"));
    EXPECT_DOUBLE_EQ(again.ReadFloat("HW", "F2", 0), 12.5);
    EXPECT_DOUBLE_EQ(again.ReadFloat("HW", "MISSING", 3), 3);
    s.WriteString("HW", "F3", "fast");
    EXPECT_DOUBLE_EQ(TSettingsFile(dir.File("s.ini")).ReadFloat("HW", "F3", 7), 7);
}

TEST(TSettingsFile, NotATextFileGivesDefaults) {
    TTempDir dir;
    std::string garbage = "[HW]\r\nLPT_PORT=632\r\n";
    garbage += std::string("\0\x01\xFF", 3);
    TTempDir::WriteAll(dir.File("bin.ini"), garbage);
    EXPECT_EQ(TSettingsFile(dir.File("bin.ini")).ReadInteger("HW", "LPT_PORT", 888), 888);

    TTempDir::WriteAll(dir.File("huge.ini"),
                       "[HW]\r\nLPT_PORT=632\r\nX=" + std::string(200000, 'a') + "\r\n");
    EXPECT_EQ(TSettingsFile(dir.File("huge.ini")).ReadInteger("HW", "LPT_PORT", 888), 888);

    std::filesystem::create_directory(dir.File("adir.ini"));
    EXPECT_EQ(TSettingsFile(dir.File("adir.ini")).ReadInteger("HW", "LPT_PORT", 888), 888);
}

TEST(TSettingsFile, FailedWriteKeepsThePreviousFile) {
    TTempDir dir;
    const std::string path = dir.File("s.ini");
    TTempDir::WriteAll(path, "[HW]\r\nLPT_PORT=632\r\n");
    TSettingsFile s(path);
    // A directory in the way of the temporary's rename: the write fails, the file stays whole.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    TTempDir::WriteAll(path + "/inside", "x");
    EXPECT_FALSE(s.WriteInteger("HW", "LPT_PORT", 888));
    EXPECT_EQ(TTempDir::ReadAll(path + "/inside"), "x");
    // Nothing is left behind beside the target.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path()))
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(TSettingsFile, WritesInsideAnUpdateReachTheDiskOnceAtItsEnd) {
    TTempDir dir;
    const std::string path = dir.File("s.ini");
    TTempDir::WriteAll(path, "[HW]\r\nLPT_PORT=632\r\n");
    TSettingsFile s(path);
    {
        TSettingsUpdate outer(s);
        EXPECT_TRUE(s.WriteInteger("HW", "LPT_PORT", 888));
        {
            TSettingsUpdate inner(s);
            EXPECT_TRUE(s.WriteString("MAIN", "NOTE", "x"));
        }
        // The inner end is not the outermost: the disk still holds the old file, reads see the new value.
        EXPECT_EQ(TTempDir::ReadAll(path), "[HW]\r\nLPT_PORT=632\r\n");
        EXPECT_EQ(s.ReadInteger("HW", "LPT_PORT", 0), 888);
    }
    EXPECT_EQ(TTempDir::ReadAll(path), "[HW]\r\nLPT_PORT=888\r\n[MAIN]\r\nNOTE=x\r\n");
    // An update without writes leaves the file alone; an unmatched end is harmless.
    std::filesystem::remove(path);
    s.BeginUpdate();
    EXPECT_TRUE(s.EndUpdate());
    EXPECT_TRUE(s.EndUpdate());
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(TSettingsFile, AFailedWriteAtTheEndOfAnUpdateIsReported) {
    TTempDir dir;
    const std::string path = dir.File("s.ini");
    TSettingsFile s(path);
    s.BeginUpdate();
    EXPECT_TRUE(s.WriteInteger("HW", "LPT_PORT", 888));
    std::filesystem::create_directory(path);
    TTempDir::WriteAll(path + "/inside", "x");
    EXPECT_FALSE(s.EndUpdate());
    EXPECT_EQ(TTempDir::ReadAll(path + "/inside"), "x");
}

TEST(DefaultSettingsPath, BesideTheExecutableWhenWritable) {
    TTempDir dir;
    EXPECT_EQ(DefaultSettingsPath(dir.Path(), "/x", "/home/u"), dir.Path() + "/qubrix.ini");
}

TEST(DefaultSettingsPath, FallsBackToTheConfigFolder) {
    TTempDir dir;
    const std::string exe = dir.File("missing/bin");
    EXPECT_EQ(DefaultSettingsPath(exe, (dir.Path() + "/cfg").c_str(), "/home/u"),
              dir.Path() + "/cfg/qubrix/qubrix.ini");
    EXPECT_EQ(DefaultSettingsPath(exe, nullptr, "/home/u"), "/home/u/.config/qubrix/qubrix.ini");
    EXPECT_EQ(DefaultSettingsPath(exe, "relative", "/home/u"), "/home/u/.config/qubrix/qubrix.ini");

    // The fallback folder is created by the first write.
    TSettingsFile s(DefaultSettingsPath(exe, (dir.Path() + "/cfg").c_str(), nullptr));
    EXPECT_TRUE(s.WriteInteger("MAIN", "WIDTH", 900));
    EXPECT_EQ(TTempDir::ReadAll(dir.Path() + "/cfg/qubrix/qubrix.ini"), "[MAIN]\r\nWIDTH=900\r\n");
}

TEST(SharedSettings, OpenAndClose) {
    TTempDir dir;
    OpenSettingsFile(dir.File("q.ini"));
    EXPECT_TRUE(SettingsFileOpen());
    Settings().WriteInteger("MAIN", "HEIGHT", 600);
    CloseSettingsFile();
    EXPECT_FALSE(SettingsFileOpen());
    EXPECT_EQ(TTempDir::ReadAll(dir.File("q.ini")), "[MAIN]\r\nHEIGHT=600\r\n");
    // Without an open file, reads give defaults and writes reach no disk.
    EXPECT_EQ(Settings().ReadInteger("MAIN", "HEIGHT", 1), 1);
}

} // namespace
