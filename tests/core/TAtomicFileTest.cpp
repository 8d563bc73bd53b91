// Atomic replacement: a failed or abandoned write leaves the previous file whole.
#include "TAtomicFile.h"
#include "TTempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

int Entries(const std::string& dir) {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir))
        ++n;
    return n;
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
    struct stat st {};
    stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(Entries(dir.Path()), 1);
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
    EXPECT_EQ(Entries(dir.Path()), 1);
}

TEST(TAtomicFile, MissingFolderFails) {
    TTempDir dir;
    EXPECT_FALSE(WriteFileAtomically(dir.File("no/such/a.bin"), "x", 1));
    EXPECT_TRUE(WriteFileAtomically(dir.File("no/such/a.bin"), "x", 1, true));
    EXPECT_EQ(TTempDir::ReadAll(dir.File("no/such/a.bin")), "x");
}

} // namespace
