/*
 * Tests how a mod redirects the game's ten data folders. LoadMod("m") reads mod/m.mod and gives
 * each folder a mode: 0 when it is not named, 1 for replace, 2 for extend. ResolveFile and
 * ListFolderFiles then use that mode to pick between the game's folder and the one under mod/m, so
 * a mod has to be loaded before they are asked. The files are real ones in a temporary directory,
 * and messages are checked through a log capture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Path.h"
#include "rules/DataFolders.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/DiscOnlySystem.h"
#include "system/NullSystem.h"
#include "system/System.h"

namespace {

// The position is the folder's index in CDirectorySettings. The bare numbers in the tests follow
// this order: 0 is common, 1 events, 2 gfx, 6 map, 8 decisions and 9 missions.
const char* const kNames[] = {"common", "events",  "gfx",   "history",   "interface",
                              "localisation", "map", "sound", "decisions", "missions"};

class DataFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tests use relative paths such as mod/m.mod, so the temporary directory is entered
        // before anything looks for a file.
        dir.Enter();
        SetSystem(std::make_unique<CDiscOnlySystem>());
    }
    void TearDown() override {
        // This also runs after tests that never made the singleton or have already deleted it, so
        // it has to accept that there is none.
        DestroyDirectorySettings();
        ShutdownSystem();
    }
    // Lines of the two channels the mod loading writes to.
    static std::vector<std::string> Lines(const CLogCapture& log) {
        // Joining channel and text, as in "3|Loading mod nosuch", lets one vector comparison check
        // channel, wording and order together.
        std::vector<std::string> out;
        for (const auto& l : log.Lines()) out.push_back(std::to_string(l.channel) + "|" + l.text);
        return out;
    }
    TempDir dir;
};

TEST_F(DataFoldersTest, StartsWithTheTenFoldersUntouched) {
    CDirectorySettings settings;
    for (int32_t i = 0; i < CDirectorySettings::FOLDER_COUNT; ++i) {
        EXPECT_EQ(settings.GetFolderName(i), kNames[i]);
        EXPECT_EQ(settings.GetFolderMode(i), 0);
        // An empty path means no mod file has been read yet. After a read, an untouched folder has
        // its plain game name here, for example "gfx".
        EXPECT_EQ(settings.GetModFolderPath(i), "");
    }
    EXPECT_EQ(settings.GetModDisplayName(), "");
    EXPECT_EQ(settings.GetModName(), "");
    // Both ends are checked: 10 is one past the last folder, -1 one before the first.
    EXPECT_THROW(settings.GetFolderName(10), std::out_of_range);
    EXPECT_THROW(settings.GetFolderMode(-1), std::out_of_range);
    EXPECT_THROW(settings.GetModFolderPath(10), std::out_of_range);
}

TEST_F(DataFoldersTest, TheSingletonLivesFromCreationToDestruction) {
    // The getter does not create the object, so it answers null outside the span between creation
    // and deletion.
    EXPECT_EQ(GetDirectorySettings(), nullptr);
    CreateDirectorySettings();
    ASSERT_NE(GetDirectorySettings(), nullptr);
    EXPECT_EQ(GetDirectorySettings()->GetFolderName(5), "localisation");
    DeleteDirectorySettings();
    EXPECT_EQ(GetDirectorySettings(), nullptr);
}

TEST_F(DataFoldersTest, AMissingModFileChangesNothing) {
    CDirectorySettings settings;
    CLogCapture log;
    EXPECT_FALSE(settings.LoadMod("nosuch"));
    // 4096 is 0x1000, the error channel the tests below filter by.
    EXPECT_EQ(Lines(log), (std::vector<std::string>{"3|Loading mod nosuch\n",
                                                    "4096|Modfile mod/nosuch.mod couldn't be opened.\n"}));
    for (int32_t i = 0; i < CDirectorySettings::FOLDER_COUNT; ++i) {
        EXPECT_EQ(settings.GetFolderMode(i), 0);
        EXPECT_EQ(settings.GetModFolderPath(i), "") << i;
    }
    EXPECT_EQ(settings.GetModName(), "");
}

// One mod file and the state it must lead to. The test reads modes by folder index, so the list
// needs an entry for each of the ten folders.
struct SModCase {
    const char* title;
    const char* file;
    bool loads;
    std::vector<int32_t> modes;   // per folder
    const char* displayName;      // after loading
    std::vector<std::string> errors;  // system_error.log lines
};

class ModFileTest : public DataFoldersTest, public ::testing::WithParamInterface<SModCase> {};

TEST_P(ModFileTest, ReadsTheFolderModes) {
    const SModCase& c = GetParam();
    dir.WriteFile("mod/m.mod", c.file);
    CDirectorySettings settings;
    CLogCapture log;
    EXPECT_EQ(settings.LoadMod("m"), c.loads);

    std::vector<std::string> errors;
    for (const auto& l : log.Lines())
        if (l.channel == 0x1000) errors.push_back(l.text);
    EXPECT_EQ(errors, c.errors);
    EXPECT_EQ(settings.GetModDisplayName(), c.displayName);
    // A failed load leaves both names empty. The case with the unknown folder maps has name = "x"
    // in its file and still expects no display name.
    EXPECT_EQ(settings.GetModName(), c.loads ? "m" : "");
    // Checked after failed loads too: the folders that were recognised keep their mode and mod
    // path, as events and map do beside the unknown maps.
    for (int32_t i = 0; i < CDirectorySettings::FOLDER_COUNT; ++i) {
        EXPECT_EQ(settings.GetFolderMode(i), c.modes[i]) << i;
        // The folders the file names point into the mod; the others keep their names.
        const std::string expected = c.modes[i] ? std::string("mod\\m\\") + kNames[i] : kNames[i];
        EXPECT_EQ(settings.GetModFolderPath(i), expected) << i;
    }
}

// Failure messages and test lists name the case, not the bytes of the struct.
void PrintTo(const SModCase& c, std::ostream* os) { *os << c.title; }

// The mode lists are in folder order. In TheLastKeyForAFolderWins, common is first replaced (1)
// and then extended (2), so position 0 ends at 2; "MISSIONS" is lowered before the comparison and
// puts 2 at position 9. Unknown names are lowered as well, which is why "Sounds" is reported as
// "sounds". The nested block after tags has to be passed over whole for the name behind it to be
// read.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModFileTest,
    ::testing::Values(
        SModCase{"FolderNamesAreLowered", "name = \"Big Mod\"\r\nreplace = Events\r\n", true,
                 {0, 1, 0, 0, 0, 0, 0, 0, 0, 0}, "Big Mod", {}},
        SModCase{"TheLastKeyForAFolderWins", "replace = common\r\nextend = common\r\nextend = \"MISSIONS\"\r\n", true,
                 {2, 0, 0, 0, 0, 0, 0, 0, 0, 2}, "", {}},
        SModCase{"AnUnknownFolderFailsButKeepsTheOthers",
                 "name = \"x\"\r\nextend = maps\r\nreplace = events\r\nextend = map\r\n", false,
                 {0, 1, 0, 0, 0, 0, 2, 0, 0, 0}, "",
                 {"Error in modfile. Token \"maps\" is not recognised.\n"}},
        SModCase{"EveryUnknownFolderIsReported", "replace = \"Sounds\"\r\nextend = \"\"\r\n", false,
                 {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "",
                 {"Error in modfile. Token \"sounds\" is not recognised.\n",
                  "Error in modfile. Token \"\" is not recognised.\n"}},
        SModCase{"OtherKeysArePassedOverQuietly",
                 "version = 3\r\ntags = { a b { c } }\r\nname = \"Quiet\"\r\nextend = gfx\r\n", true,
                 {0, 0, 2, 0, 0, 0, 0, 0, 0, 0}, "Quiet", {}},
        SModCase{"AnEmptyModFileLoads", "", true, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "", {}}),
    [](const auto& info) { return std::string(info.param.title); });

TEST_F(DataFoldersTest, AReaderErrorLeavesTheModPathsAtTheGameFolders) {
    // A string with a line break is malformed: the read reports it and the
    // folders are not redirected, so loaders find the game's files.
    dir.WriteFile("mod/m.mod", "replace = events\r\nname = \"two\r\nlines\"\r\n");
    CDirectorySettings settings;
    CLogCapture log;
    // A malformed string does not make the load fail as an unknown folder does, so the result
    // alone does not show that the mod's folders are in use.
    EXPECT_TRUE(settings.LoadMod("m"));
    // The replace line was read before the bad string, so the mode is already 1 while the path
    // still names the game's folder. After a clean read the path would be mod\m\events.
    EXPECT_EQ(settings.GetFolderMode(1), 1);
    EXPECT_EQ(settings.GetModFolderPath(1), "events");
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[1].channel, 0x1000u);
    EXPECT_NE(log.Lines()[1].text.find("Malformed"), std::string::npos) << log.Lines()[1].text;
}

TEST_F(DataFoldersTest, ModNamesThatLeaveTheModFolderAreRefused) {
    // A file the refused names would reach if they were used as given.
    dir.WriteFile("outside.mod", "replace = common\r\n");
    dir.WriteFile("mod/sub/inner.mod", "replace = common\r\n");
    // The first four names lead to files that exist, so a false result for them comes from the
    // refusal and not from a missing file. "a..b" names no parent folder, but two dots in a row
    // are enough to be refused.
    for (const char* name : {"../outside", "..\\outside", "sub/inner", "sub\\inner", "..", "a..b", "/tmp/x"}) {
        CDirectorySettings settings;
        CLogCapture log;
        EXPECT_FALSE(settings.LoadMod(name)) << name;
        // The loading line is written before the name is checked, so a refused name gives two
        // lines.
        ASSERT_EQ(log.Lines().size(), 2u) << name;
        EXPECT_EQ(log.Lines()[0].text, std::string("Loading mod ") + name + "\n");
        EXPECT_EQ(log.Lines()[1].channel, 0x1000u);
        EXPECT_EQ(log.Lines()[1].text,
                  std::string("Mod name \"") + name + "\" refused: it may not hold a folder separator or \"..\".\n");
        EXPECT_EQ(settings.GetFolderMode(0), 0) << name;
        // Empty and not "common": the refusal comes before any path is filled in.
        EXPECT_EQ(settings.GetModFolderPath(0), "") << name;
        EXPECT_EQ(settings.GetModName(), "") << name;
    }
}

TEST_F(DataFoldersTest, NamedFilesResolveByTheFolderMode) {
    // This sets common and map to 2 and events to 1, and leaves gfx at 0. Only defines.txt gets a
    // copy under mod/m, so the other two files show the fallback to the game's folder.
    dir.WriteFile("mod/m.mod", "extend = common\r\nreplace = events\r\nextend = map\r\n");
    dir.WriteFile("common/defines.txt", "game");
    dir.WriteFile("mod/m/common/defines.txt", "mod");
    dir.WriteFile("common/buildings.txt", "game");
    dir.WriteFile("map/default.map", "game");
    CDirectorySettings settings;
    ASSERT_TRUE(settings.LoadMod("m"));

    // Extended: the mod's copy when there is one, else the game's.
    EXPECT_EQ(settings.ResolveFile(0, "defines.txt"), "mod\\m\\common\\defines.txt");
    EXPECT_EQ(settings.ResolveFile(0, "buildings.txt"), "common\\buildings.txt");
    EXPECT_EQ(settings.ResolveFile(6, "default.map"), "map\\default.map");
    // Replaced: always the mod's, found or not; untouched: always the game's.
    EXPECT_EQ(settings.ResolveFile(1, "flavor.txt"), "mod\\m\\events\\flavor.txt");
    // The mod's copy exists and is still not used, because m.mod does not name gfx.
    dir.WriteFile("mod/m/gfx/x.dds", "mod");
    EXPECT_EQ(settings.ResolveFile(2, "x.dds"), "gfx\\x.dds");

    // The free function applies the extend rule to two given folders without any settings object;
    // the file part brings its own leading separator. nosuch.txt is in neither folder, and the
    // answer is then the game's path, so a returned path does not prove that the file exists.
    EXPECT_EQ(ResolveDataFile("mod\\m\\common", "common", "\\defines.txt"), "mod\\m\\common\\defines.txt");
    EXPECT_EQ(ResolveDataFile("mod\\m\\common", "common", "\\nosuch.txt"), "common\\nosuch.txt");
}

TEST_F(DataFoldersTest, FolderListingsFollowTheFolderMode) {
    dir.WriteFile("events/flavor.txt", "");
    dir.WriteFile("events/wars.txt", "");
    // Has the wrong ending, so the .txt filter must leave it out.
    dir.WriteFile("events/notes.doc", "");
    dir.WriteFile("decisions/d.txt", "");
    dir.WriteFile("missions/m1.txt", "");
    // The capital F matters: if names were compared exactly, the game's flavor.txt would be listed
    // beside this one and the file would be loaded twice.
    dir.WriteFile("mod/m/events/Flavor.txt", "");
    dir.WriteFile("mod/m/events/new.txt", "");
    dir.WriteFile("mod/m/decisions/own.txt", "");
    dir.WriteFile("mod/m.mod", "extend = events\r\nreplace = decisions\r\n");
    CDirectorySettings settings;
    ASSERT_TRUE(settings.LoadMod("m"));

    // Extended: the mod's Flavor.txt hides the game's flavor.txt; new.txt comes in addition.
    EXPECT_EQ(settings.ListFolderFiles(1, ".txt"),
              (std::vector<std::string>{"events\\wars.txt", "mod\\m\\events\\Flavor.txt", "mod\\m\\events\\new.txt"}));
    // Replaced: none of the game's files.
    EXPECT_EQ(settings.ListFolderFiles(8, ".txt"), (std::vector<std::string>{"mod\\m\\decisions\\own.txt"}));
    // Untouched: the game's files only.
    EXPECT_EQ(settings.ListFolderFiles(9, ".txt"), (std::vector<std::string>{"missions\\m1.txt"}));
}

}  // namespace

namespace {

// A null modFile skips LoadMod, so the listing is also tried on settings whose mod paths are still
// empty.
struct SSubFolderCase {
    const char* name;
    const char* modFile;  // null: no mod
    std::vector<std::string> paths;
};

class DataFoldersSubFolderTest : public DataFoldersTest, public ::testing::WithParamInterface<SSubFolderCase> {};

// A sub-folder's files with their names lower-cased, in that order, the
// filter taken in any case; a mod file hides the game file of its lowered name.
TEST_P(DataFoldersSubFolderTest, ListsLowerCasedNamesInOrderByFolderMode) {
    dir.WriteFile("history/Provinces/2 - Velhaven.txt", "");
    // Tests the filter against an upper-case ending; the name is expected back as 10 -
    // ashford.txt.
    dir.WriteFile("history/Provinces/10 - Ashford.TXT", "");
    dir.WriteFile("history/Provinces/b.txt", "");
    // Holds .txt in the middle only, so it shows that the filter looks at the end of the name.
    dir.WriteFile("history/Provinces/notes.txt.bak", "");
    // Lies in a sibling sub-folder and must not appear in the Provinces listing.
    dir.WriteFile("history/Countries/VEL - Velmar.txt", "");
    dir.WriteFile("mod/m/history/Provinces/B.txt", "");
    dir.WriteFile("mod/m/history/Provinces/A.Txt", "");
    CDirectorySettings settings;
    if (GetParam().modFile) {
        dir.WriteFile("mod/m.mod", GetParam().modFile);
        ASSERT_TRUE(settings.LoadMod("m"));
    }
    // The sub-folder comes with a separator on both sides and keeps its spelling in the result:
    // Provinces stays capitalised while the file names are lowered.
    EXPECT_EQ(settings.ListFolderFiles(CDirectorySettings::FOLDER_HISTORY, "\\Provinces\\", ".txt"), GetParam().paths);
}

// Names sort as text, not as numbers, so "10 - ashford.txt" comes before "2 - velhaven.txt". In
// the Extended case the game's files come first and the mod's follow, and the game's b.txt is
// missing because the mod's B.txt lowers to the same name.
INSTANTIATE_TEST_SUITE_P(
    Modes, DataFoldersSubFolderTest,
    ::testing::Values(
        SSubFolderCase{"Untouched",
                       nullptr,
                       {"history\\Provinces\\10 - ashford.txt", "history\\Provinces\\2 - velhaven.txt",
                        "history\\Provinces\\b.txt"}},
        SSubFolderCase{"Extended",
                       "extend = history\r\n",
                       {"history\\Provinces\\10 - ashford.txt", "history\\Provinces\\2 - velhaven.txt",
                        "mod\\m\\history\\Provinces\\a.txt", "mod\\m\\history\\Provinces\\b.txt"}},
        SSubFolderCase{"Replaced",
                       "replace = history\r\n",
                       {"mod\\m\\history\\Provinces\\a.txt", "mod\\m\\history\\Provinces\\b.txt"}}),
    [](const ::testing::TestParamInfo<SSubFolderCase>& info) { return std::string(info.param.name); });

TEST_F(DataFoldersTest, TheFolderListingTakesTheFilterInAnyCase) {
    dir.WriteFile("events/B.TXT", "");
    dir.WriteFile("events/a.txt", "");
    CDirectorySettings settings;
    // Without a sub-folder the names keep their case, so B.TXT is not lowered. The order ignores
    // case: a plain character comparison would put B (66) before a (97).
    EXPECT_EQ(settings.ListFolderFiles(CDirectorySettings::FOLDER_EVENTS, ".txt"),
              (std::vector<std::string>{"events\\a.txt", "events\\B.TXT"}));
}

}  // namespace
