// Atomic replacement: a failed or abandoned write leaves the previous file whole; links, special files,
// permissions, long names and interrupts are treated as a plain write would treat them.
#include "core/TAtomicFile.h"
#include "TChildRun.h"
#include "TTempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode;
}

TEST(TAtomicFile, CommitReplacesAndKeepsPermissions) {
    TTempDir dir;
    const auto path = dir.File("a.bin");
    TTempDir::WriteAll(path, "old");
    chmod(path.c_str(), 0640);
    TAtomicFile f;
    ASSERT_TRUE(f.Open(path));
    EXPECT_TRUE(f.Write("new content"));
    EXPECT_EQ(TTempDir::ReadAll(path), "old"); // nothing visible before the commit
    EXPECT_TRUE(f.Commit());
    EXPECT_EQ(TTempDir::ReadAll(path), "new content");
    EXPECT_EQ(ModeOf(path) & 07777, 0640u);
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"a.bin"});

    // A new file gets the mode of a plain write: 0666 less the umask.
    const mode_t mask = umask(027);
    EXPECT_TRUE(WriteFileAtomically(dir.File("new.bin"), "x", 1));
    umask(mask);
    EXPECT_EQ(ModeOf(dir.File("new.bin")) & 07777, 0640u);
}

TEST(TAtomicFile, AbandonedWriteLeavesTargetAndNoTemporary) {
    TTempDir dir;
    const auto path = dir.File("a.bin");
    TTempDir::WriteAll(path, "old");
    {
        TAtomicFile f;
        ASSERT_TRUE(f.Open(path));
        f.Write("half");
    }
    EXPECT_EQ(TTempDir::ReadAll(path), "old");
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"a.bin"});
}

// The link stays a link and its target is replaced, wherever the link points.
TEST(TAtomicFile, SavesThroughSymbolicLinks) {
    TTempDir dir;
    fs::create_directory(dir.File("real"));
    TTempDir::WriteAll(dir.File("real/target.alg"), "old");
    chmod(dir.File("real/target.alg").c_str(), 0604);
    const struct {
        const char* Link;
        const char* Text; // the link's content
        const char* Target;
    } cases[] = {
        {"relative.alg", "real/target.alg", "real/target.alg"},
        {"real/sibling.alg", "target.alg", "real/target.alg"},
        {"chain.alg", "relative.alg", "real/target.alg"}, // a link to a link
        {"dangling.alg", "real/created.alg", "real/created.alg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Link);
        ASSERT_EQ(symlink(c.Text, dir.File(c.Link).c_str()), 0);
        const std::string content = std::string("via ") + c.Link;
        ASSERT_TRUE(WriteFileAtomically(dir.File(c.Link), content.data(), content.size()));
        EXPECT_TRUE(fs::is_symlink(dir.File(c.Link)));
        EXPECT_EQ(fs::read_symlink(dir.File(c.Link)).string(), c.Text);
        EXPECT_EQ(TTempDir::ReadAll(dir.File(c.Target)), content);
    }
    EXPECT_EQ(ModeOf(dir.File("real/target.alg")) & 07777, 0604u);
    EXPECT_EQ(Entries(dir.Path()),
              (std::vector<std::string>{"chain.alg", "dangling.alg", "real", "relative.alg"}));
    EXPECT_EQ(Entries(dir.File("real")),
              (std::vector<std::string>{"created.alg", "sibling.alg", "target.alg"}));

    // A loop of links fails like a plain write.
    ASSERT_EQ(symlink("loop2", dir.File("loop1").c_str()), 0);
    ASSERT_EQ(symlink("loop1", dir.File("loop2").c_str()), 0);
    EXPECT_FALSE(WriteFileAtomically(dir.File("loop1"), "x", 1));
    EXPECT_EQ(errno, ELOOP);
}

// Whatever a plain write (open with O_CREAT | O_TRUNC) refuses, the save refuses with the same reason and
// leaves everything as it was; no folder is made. Run as a user without privileges, so modes apply.
TEST(TAtomicFile, RefusesWhatAPlainWriteRefuses) {
    TTempDir dir;
    chmod(dir.Path().c_str(), 0777);
    TTempDir::WriteAll(dir.File("readonly.alg"), "keep");
    chmod(dir.File("readonly.alg").c_str(), 0444);
    fs::create_directory(dir.File("locked"));
    chmod(dir.File("locked").c_str(), 0555);
    fs::create_directory(dir.File("folder.alg"));
    TTempDir::WriteAll(dir.File("plain"), "keep");
    ASSERT_EQ(symlink("readonly.alg", dir.File("link-to-readonly.alg").c_str()), 0);
    const char* const names[] = {"readonly.alg", "link-to-readonly.alg", "locked/new.alg",
                                 "folder.alg",   "missing/sub/new.alg",  "plain/new.alg"};
    const auto before = Entries(dir.Path());
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const std::string path = dir.File(name);
        const auto r = TChildRun::Run(
            [&](const auto& say) {
                const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
                const int plain = fd < 0 ? errno : 0;
                TAtomicFile f;
                const bool opened = f.Open(path);
                const int error = errno;
                say(std::to_string(plain) + " " + std::to_string(opened ? 0 : error) + " " +
                    std::to_string(f.Error()));
                return 0;
            },
            true);
        ASSERT_TRUE(r.Exited);
        int plain = 0, error = 0, kept = 0;
        ASSERT_EQ(std::sscanf(r.Text.c_str(), "%d %d %d", &plain, &error, &kept), 3) << r.Text;
        EXPECT_NE(plain, 0);
        EXPECT_EQ(error, plain) << std::strerror(error) << " / " << std::strerror(plain);
        EXPECT_EQ(kept, plain);
    }
    EXPECT_EQ(Entries(dir.Path()), before);
    EXPECT_TRUE(Entries(dir.File("locked")).empty());
    EXPECT_EQ(TTempDir::ReadAll(dir.File("readonly.alg")), "keep");
}

// The temporary name is short, so a name at the length limit of the folder can be saved.
TEST(TAtomicFile, NamesUpToTheLimitAreSaved) {
    TTempDir dir;
    for (const std::size_t length : {249u, 255u}) {
        const std::string name = std::string(length - 4, 'n') + ".alg";
        TTempDir::WriteAll(dir.File(name), "old");
        EXPECT_TRUE(WriteFileAtomically(dir.File(name), "new", 3)) << length << ": " << std::strerror(errno);
        EXPECT_EQ(TTempDir::ReadAll(dir.File(name)), "new");
    }
    EXPECT_FALSE(WriteFileAtomically(dir.File(std::string(256, 'n')), "x", 1));
    EXPECT_EQ(errno, ENAMETOOLONG);
    EXPECT_EQ(Entries(dir.Path()).size(), 2u);
}

// A FIFO or device is written in place: it stays what it is, and its own errors are reported.
TEST(TAtomicFile, SpecialFilesAreWrittenInPlace) {
    TTempDir dir;
    const auto fifo = dir.File("pipe.vcd");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] { received = TTempDir::ReadAll(fifo); });
    const bool written = WriteFileAtomically(fifo, "through the pipe", 16);
    reader.join();
    EXPECT_TRUE(written) << std::strerror(errno);
    EXPECT_EQ(received, "through the pipe");
    EXPECT_TRUE(fs::is_fifo(fifo));

    // Device nodes of our own (as root) stand in for /dev/null and /dev/full, which a fault would replace.
    const auto null = dir.File("null"), full = dir.File("full");
    if (mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
        mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
        if (geteuid() == 0) GTEST_SKIP() << "no device nodes here";
        ASSERT_FALSE(WriteFileAtomically("/dev/full", "x", 1));
        EXPECT_EQ(errno, ENOSPC);
        return;
    }
    chmod(null.c_str(), 0666); // mknod applied the umask
    EXPECT_TRUE(WriteFileAtomically(null, "gone", 4));
    EXPECT_TRUE(fs::is_character_file(null));
    EXPECT_EQ(ModeOf(null) & 07777, 0666u);
    TAtomicFile f;
    ASSERT_TRUE(f.Open(full));
    EXPECT_FALSE(f.Write("x") && f.Commit());
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_EQ(f.Error(), ENOSPC);
    EXPECT_TRUE(fs::is_character_file(full));
    EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"full", "null", "pipe.vcd"}));
}

// A descriptor link such as /dev/stdout writes into the open descriptor, whatever stands behind it.
TEST(TAtomicFile, DescriptorLinksAreWrittenInPlace) {
    TTempDir dir;
    const auto out = dir.File("stdout.txt");
    const auto r = TChildRun::Run([&](const auto&) {
        const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || dup2(fd, 1) < 0) return 1;
        return WriteFileAtomically("/dev/stdout", "to stdout\n", 10) ? 0 : 2;
    });
    EXPECT_TRUE(r.Exited);
    EXPECT_EQ(r.Code, 0);
    EXPECT_EQ(TTempDir::ReadAll(out), "to stdout\n");
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"stdout.txt"});
}

// SIGINT and SIGTERM during a save end the process as they would, and take the temporary file along;
// a file committed before stays.
TEST(TAtomicFile, InterruptRemovesTheTemporaryFile) {
    for (const int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(sig);
        TTempDir dir;
        TTempDir::WriteAll(dir.File("b.alg"), "previous");
        TChildRun child([&](const auto& say) {
            std::signal(sig, SIG_DFL);
            if (!WriteFileAtomically(dir.File("a.alg"), "done", 4)) return 1;
            TAtomicFile f;
            if (!f.Open(dir.File("b.alg")) || !f.Write("half")) return 2;
            say("open");
            pause();
            return 3;
        });
        ASSERT_EQ(child.Started(), "open");
        EXPECT_EQ(Entries(dir.Path()).size(), 3u); // a.alg, b.alg and the temporary
        child.Kill(sig);
        const auto r = child.Wait();
        EXPECT_FALSE(r.Exited);
        EXPECT_EQ(r.Signal, sig);
        EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"a.alg", "b.alg"}));
        EXPECT_EQ(TTempDir::ReadAll(dir.File("b.alg")), "previous");
    }
}

// Over the file-size limit the write fails with EFBIG instead of SIGXFSZ ending the process.
TEST(TAtomicFile, FileSizeLimitFailsTheSave) {
    TTempDir dir;
    const auto r = TChildRun::Run([&](const auto& say) {
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit small{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &small);
        const std::string data(10000, 'x');
        const bool ok = WriteFileAtomically(dir.File("big.bin"), data.data(), data.size());
        say(std::to_string(ok ? 0 : errno));
        return 0;
    });
    ASSERT_TRUE(r.Exited) << "ended by signal " << r.Signal;
    EXPECT_EQ(r.Text, std::to_string(EFBIG));
    EXPECT_TRUE(Entries(dir.Path()).empty());
}

} // namespace
