// Names with either separator and any letter case find the files on a
// case-sensitive disc, the same one every time.
#include <gtest/gtest.h>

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
