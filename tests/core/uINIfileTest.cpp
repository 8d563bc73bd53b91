// Settings file: typed values, defaults, case, kept lines, atomic replacement, non-text files and its place.
#include "core/uINIfile.h"
#include "TTempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// With no file behind the object, every reader hands back the default of its caller, and opening
// it is no error.
TEST(TSettingsFile, MissingFileGivesDefaults) {
    TTempDir dir;
    TSettingsFile s(dir.File("none.ini"));
    EXPECT_EQ(s.ReadInteger("HW", "LPT_PORT", 888), 888);
    EXPECT_TRUE(s.ReadBool("MAIN", "FIRSTPROGRAMRUN", true));
    EXPECT_EQ(s.ReadString("HW", "USB_DESCRIPTION", "Qubrix USB Interface A"), "Qubrix USB Interface A");
    EXPECT_DOUBLE_EQ(s.ReadFloat("HW", "FREQUENCY", 100000000), 100000000);
}

TEST(TSettingsFile, ValueParsing) {
    // The whole text must be a number once outer blanks are gone, so 12abc gives the default
    // instead of 12. Hex 0x278 is 2 * 256 + 7 * 16 + 8 = 632. Decimal 2147483648 is one past the
    // 32-bit maximum and is refused, while 0xFFFFFFFF is taken as a bit pattern and reads as -1. A
    // ninth hex digit no longer fits, and 0x alone has no digits.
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

// C's own number parsing accepts words such as nan and inf, so the reader has to turn them down
// itself; otherwise a frequency could become a value that compares with nothing.
TEST(TSettingsFile, FloatsThatAreNoNumbersGiveTheDefault) {
    TTempDir dir;
    for (const char* text : {"nan", "inf", "-inf", "NAN", "infinity", "x1", ""}) {
        TTempDir::WriteAll(dir.File("s.ini"), std::string("[HW]\r\nFREQUENCY=") + text + "\r\n");
        EXPECT_EQ(TSettingsFile(dir.File("s.ini")).ReadFloat("HW", "FREQUENCY", 5e7), 5e7) << text;
    }
    // The counterpart to the refused words: exponent notation is an ordinary number and is read.
    TTempDir::WriteAll(dir.File("s.ini"), "[HW]\r\nFREQUENCY=1.5e7\r\n");
    EXPECT_EQ(TSettingsFile(dir.File("s.ini")).ReadFloat("HW", "FREQUENCY", 5e7), 1.5e7);
}

TEST(TSettingsFile, NamesMatchWithoutCase) {
    TTempDir dir;
    TTempDir::WriteAll(dir.File("s.ini"), "[hw]\nlpt_port=632\n[Gui]\nLv_StateView=0\n");
    TSettingsFile s(dir.File("s.ini"));
    EXPECT_EQ(s.ReadInteger("HW", "LPT_PORT", 888), 632);
    EXPECT_FALSE(s.ReadBool("GUI", "LV_STATEVIEW", true));
    // A write goes to the existing key, not to a new one; the other lines keep their own line ends.
    s.WriteInteger("HW", "LPT_PORT", 888);
    // The key takes the spelling of the writer, while the section header keeps its own.
    EXPECT_EQ(TTempDir::ReadAll(dir.File("s.ini")), "[hw]\nLPT_PORT=888\n[Gui]\nLv_StateView=0\n");
}

// A flag is true for any non-zero integer, so 2 reads as true; text that is no integer gives the
// default.
TEST(TSettingsFile, FlagsReadAsIntegersAndWriteAsZeroOrOne) {
    TTempDir dir;
    TTempDir::WriteAll(dir.File("s.ini"), "[HW]\r\nFALLING_EDGE=2\r\nEPP_MODE=x\r\n");
    TSettingsFile s(dir.File("s.ini"));
    const bool falling = s.ReadBool("HW", "FALLING_EDGE", false);
    EXPECT_TRUE(falling);
    EXPECT_TRUE(s.ReadBool("HW", "EPP_MODE", true));
    // Writing the flag back normalises it: the 2 in the file becomes 1.
    s.WriteBool("HW", "FALLING_EDGE", falling);
    EXPECT_NE(TTempDir::ReadAll(dir.File("s.ini")).find("FALLING_EDGE=1\r\n"), std::string::npos);
}

TEST(TSettingsFile, WritesKeepUnknownLinesAndAppendInPlace) {
    TTempDir dir;
    const std::string original =
        "; my notes\r\n[HW]\r\nCONNECTION=0\r\nOTHER=keep me\r\n\r\n[X]\r\nfoo bar\r\n";
    TTempDir::WriteAll(dir.File("s.ini"), original);
    TSettingsFile s(dir.File("s.ini"));
    // A new key goes after the last entry of its section and before the blank line that parts it
    // from the next one.
    s.WriteInteger("HW", "LPT_PORT", 632);
    // A missing section is appended at the end of the file. The value holds an equals sign, so a
    // line may be split only at its first one.
    s.WriteString("MAIN", "NOTE", "a=b");
    EXPECT_EQ(TTempDir::ReadAll(dir.File("s.ini")),
              "; my notes\r\n[HW]\r\nCONNECTION=0\r\nOTHER=keep me\r\nLPT_PORT=632\r\n\r\n[X]\r\nfoo bar\r\n"
              "[MAIN]\r\nNOTE=a=b\r\n");
    // A second object reads the file afresh, so these checks see what reached the disk and not
    // what the first one holds in memory.
    TSettingsFile again(dir.File("s.ini"));
    EXPECT_EQ(again.ReadString("MAIN", "NOTE", ""), "a=b");
    EXPECT_EQ(again.ReadString("HW", "OTHER", ""), "keep me");
}

TEST(TSettingsFile, FloatsRoundTrip) {
    TTempDir dir;
    TSettingsFile s(dir.File("s.ini"));
    s.WriteFloat("HW", "FREQUENCY", 100000000);
    // A whole number is written with all its digits, not as 1e+08.
    EXPECT_NE(TTempDir::ReadAll(dir.File("s.ini")).find("FREQUENCY=100000000\r\n"), std::string::npos);
    s.WriteFloat("HW", "F2", 12.5);
    TSettingsFile again(dir.File("s.ini"));
    EXPECT_DOUBLE_EQ(again.ReadFloat("HW", "F2", 0), 12.5);
    EXPECT_DOUBLE_EQ(again.ReadFloat("HW", "MISSING", 3), 3);
    s.WriteString("HW", "F3", "fast");
    EXPECT_DOUBLE_EQ(TSettingsFile(dir.File("s.ini")).ReadFloat("HW", "F3", 7), 7);
}

// One byte that cannot be text disqualifies the whole file: its values are not used, and writes
// are refused so that a file of some other kind is not destroyed.
TEST(TSettingsFile, NotATextFileGivesDefaultsAndIsNeverReplaced) {
    TTempDir dir;
    // Both contents begin with a valid LPT_PORT=632, so reading 888 below proves that the good
    // part is ignored too. The explicit length 3 is needed because the NUL would otherwise end the
    // string at once.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"NUL byte", "[HW]\r\nLPT_PORT=632\r\n" + std::string("\0\x01\xFF", 3)},
        {"control bytes", "[HW]\r\nLPT_PORT=632\r\n\x02\x03\x04"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTempDir::WriteAll(dir.File("bin.ini"), c.bytes);
        TSettingsFile s(dir.File("bin.ini"));
        EXPECT_EQ(s.State(), TSettingsFile::TState::NotText);
        EXPECT_EQ(s.ReadInteger("HW", "LPT_PORT", 888), 888);
        // The refusal shows in the return value, and the next check finds the bytes as they were.
        EXPECT_FALSE(s.WriteInteger("HW", "LPT_PORT", 1));
        EXPECT_EQ(TTempDir::ReadAll(dir.File("bin.ini")), c.bytes);
    }
    // A folder under the settings name has a state of its own but behaves alike: defaults on
    // reading, false on writing.
    std::filesystem::create_directory(dir.File("adir.ini"));
    TSettingsFile folder(dir.File("adir.ini"));
    EXPECT_EQ(folder.State(), TSettingsFile::TState::NotRegular);
    EXPECT_EQ(folder.ReadInteger("HW", "LPT_PORT", 888), 888);
    EXPECT_FALSE(folder.WriteInteger("HW", "LPT_PORT", 1));
}

TEST(TSettingsFile, EveryLineThatIsNotChangedIsKeptByteForByte) {
    // Long lines and large files are read whole; line ends stay as they were, a last line without one
    // gets one only when something follows it.
    const std::string longLine = "TOOLDATA=" + std::string(70000, 'x');
    // 5 << 20 is 5 MiB, which puts this comment line alone beyond the 4 MiB named in its case.
    const std::string big(5u << 20, 'y');
    // Each case writes the same key. Where it exists, only its line changes and keeps its own line
    // end; where it is absent, a line is added to the section, or the section itself is added. A
    // header with blanks inside and outside the brackets still counts as HW. Bytes from 0x7F
    // upwards pass as text, unlike the low control bytes of the test above.
    const struct {
        const char* name;
        std::string before;
        std::string after; // after LPT_PORT=1 is written into [HW]
    } cases[] = {
        {"long line", "[MYTOOL]\r\n" + longLine + "\r\n[HW]\r\nLPT_PORT=632\r\n",
         "[MYTOOL]\r\n" + longLine + "\r\n[HW]\r\nLPT_PORT=1\r\n"},
        {"over 4 MiB", "; " + big + "\r\n[HW]\r\nX=1\r\n", "; " + big + "\r\n[HW]\r\nX=1\r\nLPT_PORT=1\r\n"},
        {"mixed line ends", "[A]\nk=v\r\n[HW]\nLPT_PORT=2\n\n;end", "[A]\nk=v\r\n[HW]\nLPT_PORT=1\n\n;end"},
        {"no last line end", "[HW]\r\nX=1", "[HW]\r\nX=1\r\nLPT_PORT=1\r\n"},
        {"unknown lines", "garbage\r\n [ hw ] \r\n  spaced = 1  \r\n",
         "garbage\r\n [ hw ] \r\n  spaced = 1  \r\n"
         "LPT_PORT=1\r\n"},
        {"8-bit text", "[N]\r\nname=\xE4\xF6\xFC\x7F\r\n",
         "[N]\r\nname=\xE4\xF6\xFC\x7F\r\n[HW]\r\nLPT_PORT=1\r\n"},
    };
    TTempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("s.ini");
        TTempDir::WriteAll(path, c.before);
        TSettingsFile s(path);
        EXPECT_EQ(s.State(), TSettingsFile::TState::Text);
        EXPECT_TRUE(s.WriteInteger("HW", "LPT_PORT", 1));
        // EXPECT_EQ would print both strings on a failure, here up to 5 MiB each; a plain
        // comparison keeps the message short.
        EXPECT_TRUE(TTempDir::ReadAll(path) == c.after);
    }
    // The 70000 characters must also come back as a value, not only survive a rewrite.
    TTempDir::WriteAll(dir.File("l.ini"), cases[0].before);
    EXPECT_EQ(TSettingsFile(dir.File("l.ini")).ReadString("MYTOOL", "TOOLDATA", ""), std::string(70000, 'x'));
}

TEST(TSettingsFile, AFifoIsRefusedWithoutWaiting) {
    TTempDir dir;
    const std::string path = dir.File("qubrix.ini");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    TSettingsFile s(path); // would wait for a writer for ever if opened blocking
    EXPECT_EQ(s.State(), TSettingsFile::TState::NotRegular);
    EXPECT_FALSE(s.WriteInteger("HW", "LPT_PORT", 1));
    // lstat looks at the entry itself. A write that replaced the target by renaming a new file
    // over it would have left a regular file here.
    struct stat st {};
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(TSettingsFile, FailedWriteKeepsThePreviousFile) {
    TTempDir dir;
    const std::string path = dir.File("s.ini");
    TTempDir::WriteAll(path, "[HW]\r\nLPT_PORT=632\r\n");
    TSettingsFile s(path);
    // A directory in the way of the temporary's rename: the write fails, the file stays whole.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    // The file inside gives the directory content that the failed write must leave alone.
    TTempDir::WriteAll(path + "/inside", "x");
    EXPECT_FALSE(s.WriteInteger("HW", "LPT_PORT", 888));
    EXPECT_EQ(TTempDir::ReadAll(path + "/inside"), "x");
    // Nothing is left behind beside the target.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path()))
        ++entries;
    // The single entry is the directory at s.ini itself, so a second one would be a leftover
    // temporary.
    EXPECT_EQ(entries, 1);
}

TEST(TSettingsFile, WritesInsideAnUpdateReachTheDiskOnceAtItsEnd) {
    TTempDir dir;
    const std::string path = dir.File("s.ini");
    TTempDir::WriteAll(path, "[HW]\r\nLPT_PORT=632\r\n");
    TSettingsFile s(path);
    {
        TSettingsUpdate outer(s);
        // Inside an update a write returns true once the value is held in memory; that says
        // nothing yet about the disk.
        EXPECT_TRUE(s.WriteInteger("HW", "LPT_PORT", 888));
        {
            TSettingsUpdate inner(s);
            EXPECT_TRUE(s.WriteString("MAIN", "NOTE", "x"));
        }
        // The inner end is not the outermost: the disk still holds the old file, reads see the new value.
        EXPECT_EQ(TTempDir::ReadAll(path), "[HW]\r\nLPT_PORT=632\r\n");
        EXPECT_EQ(s.ReadInteger("HW", "LPT_PORT", 0), 888);
    }
    // The outer object was destroyed at the brace above, and that end wrote both changes together.
    EXPECT_EQ(TTempDir::ReadAll(path), "[HW]\r\nLPT_PORT=888\r\n[MAIN]\r\nNOTE=x\r\n");
    // An update without writes leaves the file alone; an unmatched end is harmless.
    std::filesystem::remove(path);
    // The file was removed first, so an end that wrote without need would show by creating it
    // again.
    s.BeginUpdate();
    EXPECT_TRUE(s.EndUpdate());
    EXPECT_TRUE(s.EndUpdate());
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Writes inside an update cannot report a disk error, so the result of EndUpdate is the only place
// where it shows. The test calls the pair directly because the destructor of a TSettingsUpdate has
// no result to return.
TEST(TSettingsFile, AFailedWriteAtTheEndOfAnUpdateIsReported) {
    TTempDir dir;
    const std::string path = dir.File("s.ini");
    TSettingsFile s(path);
    s.BeginUpdate();
    EXPECT_TRUE(s.WriteInteger("HW", "LPT_PORT", 888));
    // The obstacle appears after the write was accepted, so only the write at the end of the
    // update can meet it.
    std::filesystem::create_directory(path);
    TTempDir::WriteAll(path + "/inside", "x");
    EXPECT_FALSE(s.EndUpdate());
    EXPECT_EQ(TTempDir::ReadAll(path + "/inside"), "x");
}

// A program folder that belongs to `owner` (root may give it away; others own what they make).
uid_t MakeProgramFolder(const std::string& dir, mode_t mode) {
    std::filesystem::create_directories(dir);
    // Set separately from the creation, because the process umask would cut bits: 0775 under a
    // umask of 022 would end as 0755.
    chmod(dir.c_str(), mode);
    uid_t owner = geteuid();
    // Root is never given the folder beside the program, as a case below checks. When the tests
    // run as root, the folder therefore goes to an ordinary user id, and the caller passes that id
    // on as the user.
    if (owner == 0) {
        owner = 4242;
        EXPECT_EQ(chown(dir.c_str(), owner, 0), 0);
    }
    return owner;
}

TEST(SettingsPlace, WhichFileIsReadAndWhichIsWritten) {
    TTempDir dir;
    const std::string cfg = dir.File("cfg");
    const std::string cfgFile = cfg + "/qubrix/qubrix.ini";
    const std::string own = dir.File("own");
    const uid_t user = MakeProgramFolder(own, 0755);
    const std::string shared = dir.File("shared");
    // 0775 lets the group write, which is enough to rule the folder out even for its owner.
    MakeProgramFolder(shared, 0775);
    const std::string readOnly = dir.File("ro");
    MakeProgramFolder(readOnly, 0755);
    TTempDir::WriteAll(readOnly + "/qubrix.ini", "[HW]\r\n");
    // The folder still belongs to the user and is writable for him; the read-only file alone sends
    // writes elsewhere.
    chmod((readOnly + "/qubrix.ini").c_str(), 0444);
    const std::string withCfg = dir.File("withcfg");
    std::filesystem::create_directories(withCfg + "-cfg/qubrix");
    // An empty configuration file is enough: its existence decides that it is read, not its
    // content.
    TTempDir::WriteAll(withCfg + "-cfg/qubrix/qubrix.ini", "");
    // Write and read differ in one case alone: the first start beside a read-only file reads that
    // file but writes to the configuration folder. Once a file exists there, both paths name it.
    const struct {
        const char* name;
        std::string exeDir;
        std::string xdg;
        uid_t user;
        std::string write;
        std::string read;
    } cases[] = {
        {"own folder", own, cfg, user, own + "/qubrix.ini", own + "/qubrix.ini"},
        {"someone else's folder", own, cfg, user + 1, cfgFile, cfgFile},
        {"root, whatever it owns", own, cfg, 0, cfgFile, cfgFile},
        {"others may write the folder", shared, cfg, user, cfgFile, cfgFile},
        {"system folder", "/usr/bin", cfg, user, cfgFile, cfgFile},
        {"beside file read-only: first start from it", readOnly, cfg, user, cfgFile,
         readOnly + "/qubrix.ini"},
        {"later starts: the configuration file", readOnly, withCfg + "-cfg", user,
         withCfg + "-cfg/qubrix/qubrix.ini", withCfg + "-cfg/qubrix/qubrix.ini"},
        {"relative XDG folder: HOME", "/usr/bin", "relative", user, "/home/u/.config/qubrix/qubrix.ini",
         "/home/u/.config/qubrix/qubrix.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Folders and user id are passed in as arguments, so the cases need no change to the
        // environment or the process's user.
        const TSettingsPlace p = SettingsPlace(c.exeDir, c.xdg.c_str(), "/home/u", c.user);
        EXPECT_EQ(p.Write, c.write);
        EXPECT_EQ(p.Read, c.read);
    }
    // No configuration folder and no own folder: memory for the run, never /tmp.
    const TSettingsPlace none = SettingsPlace(readOnly, nullptr, nullptr, 0);
    // An empty write path stands for settings in memory. The file beside the program is still
    // named for reading, and a reason must be given.
    EXPECT_EQ(none.Write, "");
    EXPECT_EQ(none.Read, readOnly + "/qubrix.ini");
    EXPECT_FALSE(none.Reason.empty());
}

TEST(SharedSettings, TheConfigurationFileStartsFromTheOneBesideTheProgram) {
    TTempDir dir;
    std::filesystem::create_directory(dir.File("prog"));
    TTempDir::WriteAll(dir.File("prog/qubrix.ini"), "; admin\r\n[HW]\r\nLPT_PORT=632\r\n");
    const std::string target = dir.File("cfg/qubrix/qubrix.ini");
    OpenSettingsPlace({target, dir.File("prog/qubrix.ini"), {}, true});
    // Starting from the other file is normal and gives the user no notice.
    EXPECT_EQ(TakeSettingsNotice(), "");
    EXPECT_EQ(Settings().ReadInteger("HW", "LPT_PORT", 888), 632);
    Settings().WriteInteger("MAIN", "WIDTH", 900); // the folder is made by the first write
    CloseSettingsFile();
    // The whole text is carried over, the comment line included, and the new section follows it.
    EXPECT_EQ(TTempDir::ReadAll(target), "; admin\r\n[HW]\r\nLPT_PORT=632\r\n[MAIN]\r\nWIDTH=900\r\n");
    EXPECT_EQ(TTempDir::ReadAll(dir.File("prog/qubrix.ini")), "; admin\r\n[HW]\r\nLPT_PORT=632\r\n");
    // Only the program's own configuration folder is made by a write; any other file's folder is not.
    TSettingsFile other(dir.Path() + "/new/sub/x.ini");
    EXPECT_FALSE(other.WriteInteger("BASE", "FORMAT", 1));
    // errno must still hold the cause when the write returns, so check it before other calls can
    // change it.
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/new"));

    // Without a configuration folder the settings stay in memory, taken from the file beside the program.
    OpenSettingsPlace(SettingsPlace(dir.File("prog"), nullptr, nullptr, 0));
    EXPECT_NE(TakeSettingsNotice().find("kept in memory"), std::string::npos);
    EXPECT_EQ(Settings().ReadInteger("HW", "LPT_PORT", 888), 632);
    // This changes the copy in memory only; the last check finds the file unchanged.
    Settings().WriteInteger("HW", "LPT_PORT", 1);
    CloseSettingsFile();
    EXPECT_EQ(TTempDir::ReadAll(dir.File("prog/qubrix.ini")), "; admin\r\n[HW]\r\nLPT_PORT=632\r\n");
}

TEST(SharedSettings, ABinarySettingsFileIsMovedAsideAndSaidOnce) {
    TTempDir dir;
    const std::string path = dir.File("qubrix.ini");
    // The length counts both NULs: 6 for the header line, 12 for the entry and 2 more. Without it
    // the string would end at the first NUL and be plain text.
    const std::string binary("[HW]\r\nLPT_PORT=632\0\0", 20);
    // With this name taken, the moved file must get the next free one instead of overwriting an
    // older copy.
    TTempDir::WriteAll(path + ".broken", "older");
    TTempDir::WriteAll(path, binary);
    OpenSettingsFile(path);
    EXPECT_EQ(Settings().ReadInteger("HW", "LPT_PORT", 888), 888);
    const std::string notice = TakeSettingsNotice();
    EXPECT_NE(notice.find(path + ".broken.2"), std::string::npos) << notice;
    // Taking the notice empties it, so a second call has nothing to say.
    EXPECT_EQ(TakeSettingsNotice(), "");
    EXPECT_EQ(TTempDir::ReadAll(path + ".broken.2"), binary);
    EXPECT_EQ(TTempDir::ReadAll(path + ".broken"), "older");
    Settings().WriteInteger("HW", "LPT_PORT", 888);
    CloseSettingsFile();
    // The new file starts empty and holds just what was written since. The value equals the
    // default used above and is stored all the same.
    EXPECT_EQ(TTempDir::ReadAll(path), "[HW]\r\nLPT_PORT=888\r\n");
}

TEST(SharedSettings, AFifoKeepsTheSettingsInMemory) {
    TTempDir dir;
    const std::string path = dir.File("qubrix.ini");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    OpenSettingsFile(path);
    EXPECT_NE(TakeSettingsNotice().find("kept in memory"), std::string::npos);
    // A TSettingsFile opened on a FIFO refuses this write; the shared settings fall back to
    // memory, so here it succeeds and reads see it.
    EXPECT_TRUE(Settings().WriteInteger("HW", "LPT_PORT", 1));
    EXPECT_EQ(Settings().ReadInteger("HW", "LPT_PORT", 888), 1);
    CloseSettingsFile();
    struct stat st {};
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(SharedSettings, OpenAndClose) {
    TTempDir dir;
    // The file need not exist: the settings count as open, and the write below creates it.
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
