/*
 * Checks the file side of CLinuxSystem against real files on disk: lookup, deletion, permissions,
 * folder creation and sorted listings. The fixture gives each test its own TempDir and
 * CLinuxSystem; a test builds a small tree through dir, calls system, then compares the answer
 * with std::filesystem or an expected CStringList. Paths are often spelled with backslashes or
 * another letter case than on disk, because resolving such names is part of what is tested. Tests
 * about time order write their files first and set the times afterwards, since writing would
 * change them again.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <filesystem>

#include "platform/LinuxSystem.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

class LinuxFilesTest : public ::testing::Test {
protected:
    // Sets access and modification time to the same value. A failed ASSERT in a void helper leaves
    // only the helper, so the calling test still runs on to its own checks. The nanoseconds must
    // stay below 1000000000 or utimensat refuses them.
    void SetFileTime(const std::string& rel, time_t seconds, long nanoseconds = 0) {
        timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
        ASSERT_EQ(utimensat(AT_FDCWD, (dir / rel).c_str(), times, 0), 0);
    }

    TempDir dir;
    CLinuxSystem system;
};

TEST_F(LinuxFilesTest, FileExistsOnlyForReadableFilesNotFolders) {
    dir.WriteFile("data/Settings.txt", "x");
    dir.WriteFile("empty.txt", "");
    EXPECT_TRUE(system.FileExists(dir / "data/Settings.txt"));
    EXPECT_TRUE(system.FileExists(dir / "empty.txt"));
    EXPECT_FALSE(system.FileExists(dir / "data"));
    EXPECT_FALSE(system.FileExists(dir / "data/"));
    EXPECT_FALSE(system.FileExists(dir / "missing.txt"));
    EXPECT_FALSE(system.FileExists(""));
    // Either separator and any letter case find the file.
    EXPECT_TRUE(system.FileExists(dir / "DATA\\settings.TXT"));
}

TEST_F(LinuxFilesTest, DeleteFileRemovesFilesOnly) {
    dir.WriteFile("Custom/messagetypes.txt", "x");
    EXPECT_TRUE(system.DeleteFile(dir / "custom\\MessageTypes.txt"));
    EXPECT_FALSE(fs::exists(dir.Path() / "Custom/messagetypes.txt"));
    EXPECT_FALSE(system.DeleteFile(dir / "Custom/messagetypes.txt"));
    // The folder is empty by now, so this refusal comes from it being a folder and not from
    // anything left inside it.
    EXPECT_FALSE(system.DeleteFile(dir / "Custom"));
    EXPECT_TRUE(fs::is_directory(dir.Path() / "Custom"));
}

TEST_F(LinuxFilesTest, MakeWritableGivesTheOwnerWriteAccess) {
    dir.WriteFile("settings.txt", "x");
    const std::string path = dir / "settings.txt";
    // Mode 0444 takes write access from everyone, the owner included.
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    EXPECT_TRUE(system.MakeWritable(path));
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // Only the owner's write bit may be added: 0444 | 0200 = 0644, so group and others stay
    // read-only. The mask 0777 strips the file type bits that st_mode also carries.
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    EXPECT_FALSE(system.MakeWritable(dir / "missing.txt"));
}

TEST_F(LinuxFilesTest, CreateDirectoriesMakesTheFoldersBeforeTheLastSeparator) {
    // Text after the last separator counts as a file name and must not become a folder, while a
    // path ending in a separator names folders only. Both separators count, and a doubled one adds
    // no extra level.
    const struct {
        const char* path;
        std::vector<const char*> folders;
        std::vector<const char*> absent;
    } cases[] = {
        {"Screenshots\\", {"Screenshots"}, {}},
        {"a\\b/c\\d.txt", {"a", "a/b", "a/b/c"}, {"a/b/c/d.txt"}},
        {"x//y/z.txt", {"x", "x/y"}, {"x/y/z.txt"}},
        {"plain.txt", {}, {"plain.txt"}},
        {"deep/er/", {"deep", "deep/er"}, {}},
    };
    for (const auto& c : cases) {
        TempDir scratch;
        // The paths are relative, so each case works inside a fresh folder of its own; leftovers
        // of an earlier case would spoil the count below.
        scratch.Enter();
        system.CreateDirectories(c.path);
        for (const char* folder : c.folders) EXPECT_TRUE(fs::is_directory(scratch.Path() / folder)) << c.path;
        for (const char* absent : c.absent) EXPECT_FALSE(fs::exists(scratch.Path() / absent)) << c.path;
        // Counting all entries catches what the two lists don't name. For "a\\b/c\\d.txt" exactly
        // three may exist, so a single folder literally called "a\\b" would be noticed.
        size_t count = 0;
        for (auto it = fs::recursive_directory_iterator(scratch.Path()); it != fs::recursive_directory_iterator(); ++it)
            ++count;
        EXPECT_EQ(count, c.folders.size()) << c.path;
    }
}

TEST_F(LinuxFilesTest, CreateDirectoriesWorksWithAbsolutePathsAndReusesFoldersOfAnotherCase) {
    fs::create_directories(dir.Path() / "Save Games");
    // The existing "Save Games" has to be found under its other spelling, so that "new" is the one
    // folder made, inside it.
    system.CreateDirectories(dir / "save games/new/autosave.kt7");
    EXPECT_TRUE(fs::is_directory(dir.Path() / "Save Games/new"));
    EXPECT_FALSE(fs::exists(dir.Path() / "save games"));
}

TEST_F(LinuxFilesTest, ListingsAreSortedByNameWithoutRegardToCase) {
    // Made in an order unlike the sorted one, so folder order cannot pass for sorting.
    for (const char* name : {"c.TXT", "b.txt", "A.txt", "_u.txt", "a.txt", "Zed.txt"}) dir.WriteFile(name, "x");
    for (const char* name : {"Beta", "alpha", "Gamma"}) fs::create_directory(dir.Path() / name);
    // The underscore sorts before lower case letters but after capitals in ASCII, so its first
    // place shows that names are compared in lower case. "A.txt" and "a.txt" are equal that way,
    // and the capital then comes first.
    EXPECT_EQ(system.ListFiles(dir.Path().string(), "", false),
              (CStringList{"_u.txt", "A.txt", "a.txt", "b.txt", "c.TXT", "Zed.txt"}));
    EXPECT_EQ(system.ListFolders(dir.Path().string()), (CStringList{"alpha", "Beta", "Gamma"}));
}

TEST_F(LinuxFilesTest, FilterMatchesTheEndOfTheNameExactly) {
    for (const char* name : {"x.kt7", "autosave.kt7", "a.kt7.bak", "kt", "UPPER.KT7", "kt7"}) dir.WriteFile(name, "x");
    fs::create_directory(dir.Path() / "folder.kt7");
    // The filter is a plain ending without a dot, so a file called just "kt7" matches. "UPPER.KT7"
    // fails on letter case, "a.kt7.bak" has the text in the middle, "kt" is too short, and
    // "folder.kt7" is no file.
    EXPECT_EQ(system.ListFiles(dir.Path().string(), "kt7", false), (CStringList{"autosave.kt7", "kt7", "x.kt7"}));
    EXPECT_EQ(system.ListFiles(dir.Path().string(), ".dds", false), CStringList{});
    EXPECT_EQ(system.ListFiles(dir.Path().string(), "", false).size(), 6u);
}

TEST_F(LinuxFilesTest, NewestFirstOrdersByWholeSecondsThenByName) {
    for (const char* name : {"b.kt7", "old.kt7", "a.kt7", "c.kt7"}) dir.WriteFile(name, "x");
    SetFileTime("b.kt7", 1000005, 100);
    SetFileTime("old.kt7", 1000001);
    SetFileTime("a.kt7", 1000005, 900000000);  // the same whole second as b.kt7
    SetFileTime("c.kt7", 1000009);
    // "a.kt7" and "b.kt7" tie on second 1000005, so their names decide.
    EXPECT_EQ(system.ListFiles(dir.Path().string(), "kt7", true), (CStringList{"c.kt7", "a.kt7", "b.kt7", "old.kt7"}));
}

TEST_F(LinuxFilesTest, OldestFirstOrdersByWholeSecondsThenByNameReversed) {
    for (const char* name : {"b.kt7", "old.kt7", "A.kt7", "c.kt7", "a.kt7", "skip.txt"}) dir.WriteFile(name, "x");
    SetFileTime("b.kt7", 1000005, 100);
    SetFileTime("old.kt7", 1000001);
    SetFileTime("A.kt7", 1000005, 500000000);
    SetFileTime("a.kt7", 1000005, 900000000);  // the same whole second as b.kt7 and A.kt7
    SetFileTime("c.kt7", 1000009);
    // By nanoseconds the three tied files would run b, A, a. Whole seconds make them equal, and
    // the reversed name order then gives b, a, A.
    EXPECT_EQ(system.ListFilesOldestFirst(dir.Path().string(), "kt7"),
              (CStringList{"old.kt7", "b.kt7", "a.kt7", "A.kt7", "c.kt7"}));
}

TEST_F(LinuxFilesTest, ListFilesNotInLeavesOutExactlyTheKnownNames) {
    for (const char* name : {"unit.qmra", "Known.qmra", "other.qmra", "skip.dds"}) dir.WriteFile(name, "x");
    // Known names are compared with their letter case, so "OTHER.qmra" does not hide "other.qmra".
    // "skip.dds" drops out through the filter.
    EXPECT_EQ(system.ListFilesNotIn(dir.Path().string(), {"Known.qmra", "OTHER.qmra"}, ".qmra"),
              (CStringList{"other.qmra", "unit.qmra"}));
}

TEST_F(LinuxFilesTest, MissingOrPlainFolderGivesEmptyListings) {
    dir.WriteFile("file.txt", "x");
    // A path that leads to a plain file has to behave like one that leads nowhere: an empty list
    // and no exception.
    for (const std::string& folder : {dir / "missing", dir / "file.txt"}) {
        EXPECT_TRUE(system.ListFolders(folder).empty());
        EXPECT_TRUE(system.ListFiles(folder, "", false).empty());
        EXPECT_TRUE(system.ListFiles(folder, "", true).empty());
        EXPECT_TRUE(system.ListFilesOldestFirst(folder, "").empty());
        EXPECT_TRUE(system.ListFilesNotIn(folder, {}, "").empty());
    }
}

TEST_F(LinuxFilesTest, ListingsResolveTheFolderNameAndAcceptATrailingSeparator) {
    dir.WriteFile("Gfx/LoadingScreens/one.dds", "x");
    EXPECT_EQ(system.ListFiles(dir / "gfx\\loadingscreens\\", "dds", false), CStringList{"one.dds"});
    EXPECT_EQ(system.ListFolders(dir / "GFX"), CStringList{"LoadingScreens"});
}

}  // namespace
