// Names with either separator and any letter case find the files on a
// case-sensitive disc, the same one every time.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "core/Path.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

struct SResolution {
    const char* in;
    const char* out;
};

// Resolves each name in the working folder and compares with what it must become.
void ExpectResolutions(std::initializer_list<SResolution> cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(ResolvePath(c.in), c.out);
    }
}

}  // namespace

TEST(PathTest, BackslashesBecomeSlashesEvenWhenNothingExists) {
    TempDir tmp;
    tmp.Enter();
    EXPECT_EQ(ResolvePath("a\\b\\c.txt"), "a/b/c.txt");
    EXPECT_EQ(ResolvePath("Screenshots\\"), "Screenshots/");
    EXPECT_EQ(ResolvePath(""), "");
}

TEST(PathTest, ComponentsOfOtherCaseAreFoundAndMissingRestIsKept) {
    TempDir tmp;
    tmp.WriteFile("Map/Default.MAP", "m");
    tmp.Enter();
    ExpectResolutions({
        {"Map/Default.MAP", "Map/Default.MAP"},
        {"map\\default.map", "Map/Default.MAP"},
        {"MAP/DEFAULT.MAP", "Map/Default.MAP"},
        {"map/new/file.txt", "Map/new/file.txt"},      // existing folder reused, the rest as given
        {"nomap/Default.MAP", "nomap/Default.MAP"},
        {"map//default.map", "Map//Default.MAP"},      // doubled separators kept
        {"map/", "Map/"},
        {"./MAP/default.map", "./Map/Default.MAP"},
    });
}

TEST(PathTest, ExactNameFirstThenLowestByteOrder) {
    TempDir tmp;
    for (const char* name : {"file.txt", "File.txt", "FILE.TXT"}) tmp.WriteFile(std::string("d/") + name, name);
    tmp.WriteFile("D/other.txt", "o");
    tmp.Enter();
    ExpectResolutions({
        {"d/file.txt", "d/file.txt"},
        {"d/File.txt", "d/File.txt"},
        {"d/fILE.txt", "d/FILE.TXT"},  // "FILE.TXT" < "File.txt" < "file.txt"
        // One component at a time: the exact folder d wins even though only D holds the file.
        {"d/other.txt", "d/other.txt"},
        {"d/OTHER.txt", "d/OTHER.txt"},
    });
}

TEST(PathTest, AbsolutePathsAndOnlyAToZFold) {
    TempDir tmp;
    tmp.WriteFile("Sub/\xC4.txt", "x");
    const std::string base = tmp.Path().string();
    EXPECT_EQ(ResolvePath(base + "\\SUB\\\xC4.TXT"), base + "/Sub/\xC4.txt");
    EXPECT_EQ(ResolvePath(base + "/sub/\xE4.txt"), base + "/Sub/\xE4.txt");  // no folding beyond Z
}

// A folder searched once is not searched again while it stands unchanged,
// but every entry added, removed or renamed there is seen at the next search,
// also when the folder's last change was long ago.
TEST(PathTest, ChangesToAFolderAreSeenAfterItWasSearched) {
    TempDir tmp;
    tmp.WriteFile("Wars/One.txt", "1");
    tmp.WriteFile("Wars/Two.txt", "2");
    tmp.Enter();
    const auto age = [] {
        // Old enough for its listing to be kept.
        const fs::path folder = "Wars";
        fs::last_write_time(folder, fs::last_write_time(folder) - std::chrono::hours(1));
    };
    age();
    EXPECT_EQ(ResolvePath("wars/one.txt"), "Wars/One.txt");
    EXPECT_EQ(ResolvePath("wars/three.txt"), "Wars/three.txt");

    tmp.WriteFile("Wars/THREE.txt", "3");
    EXPECT_EQ(ResolvePath("wars/three.txt"), "Wars/THREE.txt");
    age();
    EXPECT_EQ(ResolvePath("wars/three.txt"), "Wars/THREE.txt");

    fs::rename("Wars/One.txt", "Wars/one.TXT");
    EXPECT_EQ(ResolvePath("wars/ONE.txt"), "Wars/one.TXT");
    age();
    fs::remove("Wars/Two.txt");
    EXPECT_EQ(ResolvePath("wars/two.txt"), "Wars/two.txt");
    tmp.WriteFile("Wars/two.TXT", "2");
    EXPECT_EQ(ResolvePath("WARS/Two.txt"), "Wars/two.TXT");
}

// A file's time through a name of other letter case; later times compare
// larger, equal ones equal; folders and missing files have none.
TEST(PathTest, ModificationTimesOfResolvedFiles) {
    TempDir tmp;
    tmp.Enter();
    tmp.WriteFile("Gfx/Flags/ABC.tga", "a");
    tmp.WriteFile("Gfx/Flags/DEF.tga", "d");
    const fs::file_time_type base = fs::file_time_type::clock::now() - std::chrono::hours(2);
    fs::last_write_time("Gfx/Flags/ABC.tga", base);
    fs::last_write_time("Gfx/Flags/DEF.tga", base + std::chrono::seconds(1));
    int64_t abc = 0, def = 0, again = 0, none = 7;
    ASSERT_TRUE(ReadModificationTime("gfx\\flags\\abc.tga", abc));
    ASSERT_TRUE(ReadModificationTime("gfx/flags/DEF.tga", def));
    ASSERT_TRUE(ReadModificationTime("Gfx/Flags/ABC.tga", again));
    EXPECT_LT(abc, def);
    EXPECT_EQ(abc, again);
    EXPECT_FALSE(ReadModificationTime("gfx/flags", none));
    EXPECT_FALSE(ReadModificationTime("gfx/flags/GHI.tga", none));
    EXPECT_EQ(none, 7);
}
