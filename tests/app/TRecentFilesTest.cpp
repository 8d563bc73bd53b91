// The recent files: order, limit, removal and their keys in the settings file.
#include "app/TRecentFiles.h"
#include "TTempDir.h"
#include "core/uINIfile.h"

#include <gtest/gtest.h>

namespace {
using TPaths = std::vector<std::string>;

TEST(TRecentFiles, NewestFirstOnceAndAtMostEight) {
    TRecentFiles recent;
    for (int i = 1; i <= 9; ++i)
        EXPECT_TRUE(recent.Add("/d/" + std::to_string(i) + ".alg"));
    EXPECT_EQ(recent.Paths(), (TPaths{"/d/9.alg", "/d/8.alg", "/d/7.alg", "/d/6.alg", "/d/5.alg", "/d/4.alg",
                                      "/d/3.alg", "/d/2.alg"}));
    EXPECT_TRUE(recent.Add("/d/5.alg")); // moves up, no copy
    EXPECT_FALSE(recent.Add("/d/5.alg"));
    EXPECT_EQ(recent.Paths().front(), "/d/5.alg");
    EXPECT_EQ(recent.Paths().size(), 8u);
    EXPECT_TRUE(recent.Remove("/d/9.alg"));
    EXPECT_FALSE(recent.Remove("/d/9.alg"));
    EXPECT_EQ(recent.Paths(),
              (TPaths{"/d/5.alg", "/d/8.alg", "/d/7.alg", "/d/6.alg", "/d/4.alg", "/d/3.alg", "/d/2.alg"}));
    // What one line of the settings file cannot hold is not kept.
    for (const std::string bad : {"", "/d/a\nb.alg", " /d/lead.alg", "/d/tail.alg "})
        EXPECT_FALSE(recent.Add(bad)) << bad;
}

TEST(TRecentFiles, KeptInTheSettingsFile) {
    TTempDir dir;
    const std::string ini = dir.File("q.ini");
    {
        TSettingsFile s(ini);
        TRecentFiles recent;
        for (const std::string p : {"/d/a.alg", "/d/b c.vcd", "/d/x=y.aly"})
            recent.Add(p);
        recent.Write(s);
        recent.Remove("/d/a.alg");
        recent.Write(s); // a shorter list leaves no old entry behind
    }
    TSettingsFile s(ini);
    TRecentFiles read;
    read.Read(s);
    EXPECT_EQ(read.Paths(), (TPaths{"/d/x=y.aly", "/d/b c.vcd"}));

    // Gaps, repeats and more keys than the list holds, as a hand-edited file may have them.
    TTempDir::WriteAll(ini, "[RECENT]\r\nFILE1=/d/1.alg\r\nFILE2=\r\nFILE3=/d/1.alg\r\nFILE4=/d/4.alg\r\n"
                            "FILE9=/d/9.alg\r\n");
    TSettingsFile edited(ini);
    read.Read(edited);
    EXPECT_EQ(read.Paths(), (TPaths{"/d/1.alg", "/d/4.alg"}));
}
} // namespace
