// Every save of the program treats its target alike: links, modes, devices, missing folders, read-only files.
#include "FilesTestSupport.h"

#include "TChildRun.h"
#include "core/TChannelModel.h"
#include "core/uINIfile.h"
#include "decoders/uDecResults.h"
#include "files/uLayoutFile.h"
#include "files/uSigrokSession.h"

#include <cerrno>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// One kind of save reduced to a common form: it takes the target path and returns true on success.
// On failure the tests also read errno, so Run must leave the cause there.
struct TSave {
    const char* Name;
    std::function<bool(const std::string&)> Run;
};

class SaveTargets : public TFilesFixture {
protected:
    SaveTargets() { Record({1, 2, 3, 0xFFFFFFFF}); }

    // Translates the different ways of reporting success into one bool: result codes, Ok(), an
    // empty error text from DecSaveLines, or a plain bool. Most entries capture this, so the list
    // must not outlive the fixture. A new kind of save added here goes through all the tests
    // below.
    std::vector<TSave> Saves() {
        return {
            {"data file", [this](const std::string& p) { return Files.SaveData(p, false).Code == FileOk; }},
            {"BIN export", [this](const std::string& p) { return Files.SaveData(p, true).Code == FileOk; }},
            {"INI description",
             [this](const std::string& p) { return Files.SaveBinDescription(p, &List).Code == FileOk; }},
            {"VCD export", [this](const std::string& p) { return Files.ExportVcd(p, &List).Code == FileOk; }},
            {"sigrok session",
             [this](const std::string& p) {
                 return ExportSigrokSession(p, TSessionSource{&Store, 1e6, &Model, &List}).Ok();
             }},
            {"layout", [this](const std::string& p) { return SaveLayout(Model, p).Code == 0; }},
            {"results text", [](const std::string& p) { return DecSaveLines(p, {"0 (0.00s) x"}).empty(); }},
            {"settings file",
             [](const std::string& p) { return TSettingsFile(p).WriteInteger("MAIN", "WIDTH", 900); }},
        };
    }

    // Uses lstat, so for a link it gives the mode of the link itself and not of its target. If the
    // call fails the result is 0.
    static mode_t ModeOf(const std::string& path) {
        struct stat st {};
        lstat(path.c_str(), &st);
        return st.st_mode;
    }
    // Counts direct entries only, links included; a temporary file left behind by a save shows up
    // as one too many.
    static std::size_t Entries(const std::string& dir) {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }

    TChannelModel Model;
};

// A save that renamed a new file over the given path would turn the link into a regular file and
// leave the target old. The test therefore checks the link, the target's content and its mode
// after each save.
TEST_F(SaveTargets, LinksAreFollowedAndModesKept) {
    fs::create_directory(Dir.File("real"));
    for (const auto& save : Saves()) {
        SCOPED_TRACE(save.Name);
        const std::string target = Dir.File("real/target");
        TTempDir::WriteAll(target, "old\r\n");
        // 0640 differs from the 0644 that a new file gets under the common umask 022, so a
        // replaced file without its mode carried over would be noticed.
        chmod(target.c_str(), 0640);
        fs::remove(Dir.File("link"));
        // The link text is relative and is resolved from the link's own folder, not from the
        // working directory.
        fs::create_symlink("real/target", Dir.File("link"));
        ASSERT_TRUE(save.Run(Dir.File("link"))) << std::strerror(errno);
        EXPECT_TRUE(fs::is_symlink(Dir.File("link")));
        EXPECT_NE(TTempDir::ReadAll(target), "old\r\n");
        EXPECT_EQ(ModeOf(target) & 07777, 0640u);
        // Only the link and the folder "real" here, and only the target inside it: no temporary
        // file may remain in either place.
        EXPECT_EQ(Entries(Dir.Path()), 2u);
        EXPECT_EQ(Entries(Dir.File("real")), 1u);
    }
}

TEST_F(SaveTargets, NoFolderIsMade) {
    for (const auto& save : Saves()) {
        SCOPED_TRACE(save.Name);
        // Cleared first, so that ENOENT below comes from this save and not from an earlier call.
        errno = 0;
        EXPECT_FALSE(save.Run(Dir.File("newdir/sub/x")));
        EXPECT_EQ(errno, ENOENT);
        EXPECT_FALSE(fs::exists(Dir.File("newdir")));
    }
}

TEST_F(SaveTargets, ADeviceIsWrittenInPlace) {
    // A node of our own when we may make one; /dev/null itself only where a fault could not replace it.
    std::string device = Dir.File("null");
    // Creating a device node needs privileges; 1, 3 is the null device on Linux. Without them
    // /dev/null is used, and root without the ability to make nodes skips the test, because root
    // could replace the real device.
    if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        if (geteuid() == 0) GTEST_SKIP() << "no device nodes here";
        device = "/dev/null";
    }
    for (const auto& save : Saves()) {
        SCOPED_TRACE(save.Name);
        // The settings are never written into a device or FIFO: such a qubrix.ini keeps them in memory.
        EXPECT_EQ(save.Run(device), std::string(save.Name) != "settings file") << std::strerror(errno);
        // Still a device after the save: a rename over the path would have left a regular file.
        EXPECT_TRUE(fs::is_character_file(device));
    }
    // One entry when the node was made here, none when /dev/null was used.
    EXPECT_LE(Entries(Dir.Path()), 1u);
}

// As a user without privileges: a read-only file is refused and kept, like a plain write refuses it.
TEST_F(SaveTargets, ReadOnlyFilesAreRefused) {
    // Lets a user who does not own the folder create and rename files in it. The refusal must then
    // come from the file's own mode and not from the folder.
    chmod(Dir.Path().c_str(), 0777);
    const std::string path = Dir.File("readonly");
    for (const auto& save : Saves()) {
        SCOPED_TRACE(save.Name);
        TTempDir::WriteAll(path, "keep\r\n");
        chmod(path.c_str(), 0444);
        // Runs in a child because root ignores mode bits. The child passes the outcome back as its
        // exit code, 0 or errno, and EACCES is small enough to fit.
        const auto r = TChildRun::Run([&](const auto&) { return save.Run(path) ? 0 : errno; }, true);
        EXPECT_TRUE(r.Exited);
        EXPECT_EQ(r.Code, EACCES);
        EXPECT_EQ(TTempDir::ReadAll(path), "keep\r\n");
        EXPECT_EQ(Entries(Dir.Path()), 1u);
    }
}

} // namespace
