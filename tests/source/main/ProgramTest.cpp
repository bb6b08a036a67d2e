// The start-up steps after logging: settings, data folders and the mod, the
// text database, the defines, and the settings written back at the end.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/Blob.h"
#include "core/Exception.h"
#include "country/CountryDatabase.h"
#include "game/GameState.h"
#include "map/Map.h"
#include "main/StartUp.h"
#include "rules/DataFolders.h"
#include "rules/Defines.h"
#include "rules/Settings.h"
#include "source/main/GameDataCopy.h"
#include "source/main/ProgramFixture.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "system/CallStack.h"
#include "system/Log.h"
#include "system/LogRouter.h"
#include "system/System.h"
#include "text/Localisation.h"
#include "text/TextFormat.h"

namespace {


// The Kernel Release entries of system.log that the start-up steps wrote
// (not the machine report nor the text database's own), CR LF removed. An
// entry whose writer left out its line feed still counts as its own entry.
std::vector<std::string> StartUpLines(const std::string& bytes) {
    const std::string marker = "Kernel Release[";
    std::vector<std::string> entries;
    std::istringstream in(bytes);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // One line can hold several entries when a writer left out its line feed. "Kernel
        // Release[main:12]: aKernel Release[main:13]: b" gives two, cut where the second marker
        // starts. Text ahead of the first marker is dropped, and a line without a marker gives
        // nothing.
        for (size_t at = line.find(marker); at != std::string::npos;) {
            const size_t next = line.find(marker, at + 1);
            entries.push_back(line.substr(at, next == std::string::npos ? std::string::npos : next - at));
            at = next;
        }
    }
    std::vector<std::string> lines;
    // Keeps only entries whose source is one of the three below, in log order. An entry can begin
    // with just one of these prefixes, so none is added twice.
    for (const std::string& entry : entries)
        for (const char* source : {"[main:", "[directorysettings:", "[kt7application:"})
            if (entry.rfind(std::string("Kernel Release") + source, 0) == 0) lines.push_back(entry);
    return lines;
}

std::string BlobText(const CBlob& blob) {
    // The length is passed along because the blob's bytes are not taken to end in a zero; a zero
    // byte inside them would be kept as well.
    return std::string(reinterpret_cast<const char*>(blob.GetData()), blob.GetSize());
}

// Tests of whole runs. The fixture's SetUp makes a fresh temporary folder the working folder, so a
// test that needs game data copies it in first, and one about missing data simply does not.
class ProgramTest : public CProgramFixture {};

struct SModArgumentCase {
    const char* commandLine;
    const char* name;
};

TEST(ModArgumentTest, TakesEverythingAfterTheOptionTrimmed) {
    // Each row pairs a whole command line, program name included, with the mod name expected from
    // it. Blanks, tabs and line feeds around the name go, while those inside it stay.
    const SModArgumentCase cases[] = {
        {"kt7game", ""},
        {"kt7game -mod", ""},                              // no blank after the option: no mod
        {"kt7game -mod    ", ""},                          // only blanks: an empty name
        {"kt7game -mod demo", "demo"},
        {"kt7game -mod \t demo \t\n", "demo"},
        {"kt7game -mod demo -windowed", "demo -windowed"},  // later switches belong to the name
        {"kt7game -modern -mod a", "a"},
        {"kt7game -mod a -mod b", "a -mod b"},
        {"kt7game-mod x", "x"},                              // the first occurrence anywhere in the line
    };
    for (const auto& c : cases) EXPECT_EQ(ParseModArgument(c.commandLine), c.name) << c.commandLine;

    const char* argv[] = {"./kt7game", "-mod", "my mod"};
    // Joining puts one blank between the arguments and adds no quotes, so the bounds of "my mod"
    // are lost. The name still comes back whole because it runs to the end of the line.
    EXPECT_EQ(JoinCommandLine(3, argv), "./kt7game -mod my mod");
    EXPECT_EQ(ParseModArgument(JoinCommandLine(3, argv)), "my mod");
    // With a count of zero the array must not be read, since it is null here.
    EXPECT_EQ(JoinCommandLine(0, nullptr), "");
}

// A second run in one process (as the tests and a restart do) starts from a
// clean slate: the sound names of the first run went with its player.
TEST_F(ProgramTest, ASecondRunInTheSameProcessLogsNoErrors) {
    CopyGameData(dir);
    ASSERT_EQ(Run(""), 0) << debug.str();
    ASSERT_EQ(Run(""), 0) << debug.str();
    EXPECT_EQ(dir.ReadFile("logs/system_error.log"), "");
}

// A normal end tears the game down whole: the databases, the map and the
// game state go with the application.
TEST_F(ProgramTest, ANormalEndLeavesNoDatabaseMapOrGameStateBehind) {
    CopyGameData(dir);
    ASSERT_EQ(Run(""), 0) << debug.str();
    // These are checked before the fixture's TearDown, which calls DestroyDatabases itself and
    // would hide a database left behind by the program.
    EXPECT_FALSE(HasCountryDatabase());
    EXPECT_EQ(GetMap(), nullptr);
    EXPECT_EQ(GetGameState(), nullptr);
}

// The console shows the program's own lines only; the debugger output goes
// where "--debug-log" says.
TEST_F(ProgramTest, TheDebuggerOutputIsWrittenOnlyWhereAsked) {
    CopyGameData(dir);
    ASSERT_EQ(Run(""), 0) << debug.str();
    // debugLog is still empty here, so the debugger output has nowhere to go and the stream must
    // stay empty.
    EXPECT_EQ(debug.str(), "");
    EXPECT_NE(progress.str().find("kt7game: shut down\n"), std::string::npos) << progress.str();

    // The member stays set for the later runs of this test. Run clears both streams before it
    // starts, so the checks below see the output of the latest run only.
    debugLog = "debug.log";
    ASSERT_EQ(Run(""), 0) << debug.str();
    EXPECT_EQ(debug.str(), "");
    const std::string file = dir.ReadFile("debug.log");
    const std::string first = "Memory[main:5]: Not compiled with _DEBUG. Memory usage info will be limited.\n";
    // The line must stand at the very start of the file, so nothing may be written to the debug
    // log before it.
    EXPECT_EQ(file.rfind(first, 0), 0u) << file;
    EXPECT_NE(file.find("Timing[main:15]: Loading text.csv took "), std::string::npos) << file;

    // The next run empties the file first.
    dir.WriteFile("debug.log", "left over\n");
    ASSERT_EQ(Run(""), 0) << debug.str();
    EXPECT_EQ(dir.ReadFile("debug.log").find("left over"), std::string::npos);
}

TEST_F(ProgramTest, ADebugLogThatCannotBeWrittenStopsTheProgramBeforeTheLogs) {
    CopyGameData(dir);
    // The parent folders do not exist, so the file cannot be created.
    debugLog = "no/such/folder/debug.log";
    ASSERT_EQ(Run(""), 1);
    // Compared whole, so this message is all that a stopped start-up may write here.
    EXPECT_EQ(debug.str(), "kt7game: start-up stopped: the debug log no/such/folder/debug.log cannot be written\n");
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "logs"));
}

TEST_F(ProgramTest, RunsEveryStepInOrderWithTheDemoMod) {
    CopyGameData(dir);
    // Sends the debugger output to the debug stream, where the timing and memory lines are looked
    // for further down.
    debugLog = "-";
    // The blank in front matters because QuickOptions appends the text straight to "kt7game"; the
    // command line becomes "kt7game -mod demo".
    ASSERT_EQ(Run(" -mod demo"), 0) << debug.str();

    // The list is compared as a whole, so a missing, extra or moved step fails, and so does a
    // changed number in the brackets. Both "Collecting files" lines appear because the demo mod is
    // loaded but does not replace the localisation folder; a mod that replaced it would leave out
    // the GAME_REPLACE line.
    const std::vector<std::string> expected = {
        "Kernel Release[main:11]: Kt7 Version Dec 13 2026 : 00:00:00",
        "Kernel Release[directorysettings:47]: Loading mod demo",
        "Kernel Release[main:12]: \tMod: demo",
        "Kernel Release[main:13]: Collecting files (GAME_NOTHING)",
        "Kernel Release[main:13]: Collecting files (GAME_REPLACE)",
        "Kernel Release[main:13]: Blobing files",
        "Kernel Release[main:13]: Init Text Database",
        "Kernel Release[main:13]: Text Database Done",
        "Kernel Release[main:16]: Creating application...",
        "Kernel Release[main:19]: Init Application...",
        "Kernel Release[kt7application:2]: Initialise Defines",
        "Kernel Release[kt7application:3]: App Init",
        "Kernel Release[kt7application:4]: Cursors Defines",
        "Kernel Release[kt7application:0]: Sound...",
        "Kernel Release[kt7application:6]: Initialise Graphics...",
        "Kernel Release[kt7application:6]: Graphics Done",
        "Kernel Release[main:20]: Run Application...",
    };
    EXPECT_EQ(StartUpLines(dir.ReadFile("logs/system.log")), expected);
    // The interface files, the game's by lower-cased name, then the mod's
    // (its "TopBar.gui" in place of the game's "topbar.gui"); the checksum last.
    std::vector<std::string> setupLines;
    {
        std::istringstream in(dir.ReadFile("logs/setup.log"));
        // Keeps three kinds of line and drops the rest. The checksum line is cut before its first
        // parenthesis, so what follows there is not compared. The others stay whole, including the
        // carriage return that getline leaves at their end.
        for (std::string line; std::getline(in, line);)
            if (line.find("GUI Definition") != std::string::npos || line.find("Checksum is ") != std::string::npos ||
                line.find("TradeGoods Prices") != std::string::npos)
                setupLines.push_back(line.substr(0, line.find("Checksum is ") == std::string::npos ? std::string::npos
                                                                                                  : line.find("(")));
    }
    // TopBar.gui comes after tutorial.gui although "topbar" sorts before "tutorial", which shows
    // that the mod's files follow the whole group of the game's. The database line and the
    // checksum line must come after all the interface files.
    EXPECT_EQ(setupLines, (std::vector<std::string>{
                              "Setup[kt7application:10]: Loaded GUI Definition File: interface/chronicle.gui\r",
                              "Setup[kt7application:10]: Loaded GUI Definition File: interface/core.gui\r",
                              "Setup[kt7application:10]: Loaded GUI Definition File: interface/countryview.gui\r",
                              "Setup[kt7application:10]: Loaded GUI Definition File: interface/diplomacy.gui\r",
                              "Setup[kt7application:10]: Loaded GUI Definition File: interface/frontend.gui\r",
                              "Setup[kt7application:10]: Loaded GUI Definition File: interface/guidemo.gui\r",
                              "Setup[kt7application:10]: Loaded GUI Definition File: interface/ingame.gui\r",
                              "Setup[kt7application:10]: Loaded GUI Definition File: interface/ingamelobby.gui\r",
                              "Setup[kt7application:10]: Loaded GUI Definition File: interface/ledger.gui\r",
                              "Setup[kt7application:10]: Loaded GUI Definition File: interface/metaserver.gui\r",
                              "Setup[kt7application:10]: Loaded GUI Definition File: interface/militaryviews.gui\r",
                              "Setup[kt7application:10]: Loaded GUI Definition File: interface/multiplayer.gui\r",
                              "Setup[kt7application:10]: Loaded GUI Definition File: interface/outliner.gui\r",
                              "Setup[kt7application:10]: Loaded GUI Definition File: interface/placement.gui\r",
                              "Setup[kt7application:10]: Loaded GUI Definition File: interface/provinceview.gui\r",
                              "Setup[kt7application:10]: Loaded GUI Definition File: interface/setup.gui\r",
                              "Setup[kt7application:10]: Loaded GUI Definition File: interface/tutorial.gui\r",
                              "Setup[kt7application:10]: Loaded GUI Definition File: mod/demo/interface/TopBar.gui\r",
                              "Setup[kt7application:330]: TradeGoods Prices Initialized\r",
                              "Setup[kt7application:17]: Checksum is KT7 v3.1 ",
                          }));
    // The stage lines in their order, each "<text><seconds>>"; the database
    // loads' time is in their own lines only.
    std::vector<std::string> stages;
    {
        std::istringstream in(debug.str());
        for (std::string line; std::getline(in, line);) {
            const std::string marker = "Timing[kt7application:0]: ";
            // Timing lines with another source or number, such as those of main:15, are not stages
            // and are passed over.
            if (line.rfind(marker, 0) != 0) continue;
            std::string stage = line.substr(marker.size());
            // The seconds as a plain decimal number, never with an exponent.
            const size_t number = stage.find_first_of("0123456789");
            // This has to hold before the next checks: the position is used as an index, and a
            // digit found means the string is not empty, so back() may be called.
            ASSERT_NE(number, std::string::npos) << line;
            ASSERT_EQ(stage.back(), '>') << line;
            // From the first digit on, the first character that is neither digit nor point must be
            // the closing bracket. In "Loading GUI <0.25>" the number starts at 13 and the bracket
            // is at 17, the last position. A number written as 1e-05 would stop at the "e" and
            // fail.
            EXPECT_EQ(stage.find_first_not_of("0123456789.", number), stage.size() - 1) << line;
            // Only the text ahead of the number is kept, because the seconds differ from run to
            // run.
            stages.push_back(stage.substr(0, number));
        }
    }
    // The texts are matched byte for byte as the program writes them, spelling included. One of
    // them, "clean", has no opening bracket before its number.
    EXPECT_EQ(stages, (std::vector<std::string>{"Initiliasing Music & Sound<", "Loading .gfx files <",
                                                "Loading Animanted Map-Sprites<", "Loading GUI <",
                                                "Loading Databases <", "Loading History Database <",
                                                "Loading Events <", "Loading Soundeffects <", "Loading Flags <",
                                                "Initialising Graphical Mhhap <", "clean", "Idler Initialised <"}));
    // This line carries the number 17 and not 0, so the stage list above does not contain it and
    // it is looked for separately.
    EXPECT_NE(debug.str().find("Timing[kt7application:17]: Creating checksum for all files took "), std::string::npos);
    EXPECT_EQ(dir.ReadFile("logs/system_error.log"), "");
    EXPECT_NE(debug.str().find("Timing[main:15]: Loading text.csv took "), std::string::npos) << debug.str();
    EXPECT_NE(debug.str().find("Memory[main:15]: text.csv takes "), std::string::npos) << debug.str();
    // The settings are global and outlive the run. They can be read here because the fixture
    // resets them only in TearDown.
    EXPECT_EQ(GetSettings().GetModName(), "demo");
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.Path() / "settings.txt"));

    // Everything the start-up made is gone again.
    EXPECT_EQ(GetDirectorySettings(), nullptr);
}

TEST_F(ProgramTest, AModThatCannotBeLoadedLeavesTheGameAsItIs) {
    CopyGameData(dir);
    // The first name has no mod behind it. The second points outside the mod folder and must fail
    // too, although a mod called demo exists in the copied data.
    for (const char* name : {"nosuch", "../demo"}) {
        // Run does not reset the global settings, so this keeps a mod name from one pass out of
        // the next.
        GetSettings() = CSettings();
        ASSERT_EQ(Run(std::string(" -mod ") + name), 0) << name << debug.str();
        const std::string systemLog = dir.ReadFile("logs/system.log");
        // The line end is part of the search, so the name must be logged exactly as given, with
        // nothing after it.
        EXPECT_NE(systemLog.find(std::string("Kernel Release[main:12]: \tFailed to load mod: ") + name + "\r\n"),
                  std::string::npos)
            << systemLog;
        // The tab and the capital letter keep this from matching the "\tFailed to load mod: "
        // line, which is expected to be there.
        EXPECT_EQ(systemLog.find("\tMod: "), std::string::npos) << systemLog;
        // The text database and the defines are still built, from the game's folders only.
        EXPECT_EQ(systemLog.find("Collecting files (GAME_NOTHING)"), std::string::npos) << systemLog;
        EXPECT_NE(systemLog.find("Text Database Done"), std::string::npos) << systemLog;
        EXPECT_NE(systemLog.find("Initialise Defines"), std::string::npos) << systemLog;
        EXPECT_EQ(GetSettings().GetModName(), "") << name;
    }
    EXPECT_NE(dir.ReadFile("logs/system_error.log").find("refused"), std::string::npos);
}

TEST_F(ProgramTest, WithoutTheOptionNoModIsLoaded) {
    CopyGameData(dir);
    // No option, an option with nothing after it, and an option followed by blanks only must all
    // behave as a start without a mod.
    for (const char* arguments : {"", " -mod", " -mod   "}) {
        ASSERT_EQ(Run(arguments), 0) << debug.str();
        const std::string systemLog = dir.ReadFile("logs/system.log");
        // GAME_NOTHING belongs to the listing made for a loaded mod, so its absence shows that the
        // tables were gathered from the game's folder alone.
        for (const char* text : {"Loading mod", "Mod: ", "Failed to load mod", "GAME_NOTHING"})
            EXPECT_EQ(systemLog.find(text), std::string::npos) << arguments << ": " << text;
        EXPECT_NE(systemLog.find("Text Database Done"), std::string::npos) << arguments;
    }
}

TEST_F(ProgramTest, ASecondRunWritesTheSameSettingsFile) {
    CopyGameData(dir);
    ASSERT_EQ(Run(""), 0) << debug.str();
    const std::string first = dir.ReadFile("settings.txt");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.substr(first.size() - 2), "\r\n");

    GetSettings() = CSettings();  // a new process reads the file afresh
    ASSERT_EQ(Run(""), 0) << debug.str();
    EXPECT_EQ(dir.ReadFile("settings.txt"), first);
    // The temporary name must not be left in the folder once the settings have been written.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "settings.txt.tmp"));
}

TEST_F(ProgramTest, SettingsFromTheFileAreKeptAndWrittenBack) {
    CopyGameData(dir);
    ASSERT_EQ(Run(""), 0) << debug.str();
    // The file to edit comes from a first run, so it already has the program's own layout. That is
    // why the last check can ask for the same bytes back after the second run.
    std::string changed = dir.ReadFile("settings.txt");
    const std::string from = "lastplayer=\"\"";
    // Checked with an assertion because replace throws when it is given the "not found" position.
    ASSERT_NE(changed.find(from), std::string::npos) << changed;
    changed.replace(changed.find(from), from.size(), "lastplayer=\"Anna\"");
    dir.WriteFile("settings.txt", changed);

    // Without this reset the values of the first run would still be in memory, and the test could
    // not tell whether the name came from the file.
    GetSettings() = CSettings();
    ASSERT_EQ(Run(""), 0) << debug.str();
    EXPECT_EQ(GetSettings().GetLastPlayer(), "Anna");
    EXPECT_EQ(dir.ReadFile("settings.txt"), changed);
}

TEST_F(ProgramTest, AnEmptyLocalisationStopsTheProgramWithoutWritingSettings) {
    // No tables at all: the working folder is not the game's.
    ASSERT_EQ(Run(""), 1);
    // The message reaches the debug stream even though no debug log was asked for.
    EXPECT_NE(debug.str().find("The working directory doesn't seem to be correct.\n"), std::string::npos)
        << debug.str();
    // The log file exists, but the stop comes before the text database is begun.
    EXPECT_EQ(dir.ReadFile("logs/system.log").find("Init Text Database"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "settings.txt"));
    EXPECT_EQ(GetDirectorySettings(), nullptr);

    // A mod that replaces the folder and has no tables empties it just the same.
    CopyGameData(dir);
    // The mod replaces the localisation folder and brings no tables, so the game's own are hidden
    // and the list ends up as empty as in the first half.
    dir.WriteFile("mod/bare.mod", "replace = localisation\r\n");
    ASSERT_EQ(Run(" -mod bare"), 1);
    EXPECT_NE(debug.str().find("The working directory doesn't seem to be correct.\n"), std::string::npos)
        << debug.str();
    // The mod itself loaded, which shows that the stop came from the missing texts and not from a
    // failed mod.
    EXPECT_NE(dir.ReadFile("logs/system.log").find("\tMod: bare"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "settings.txt"));
}

TEST_F(ProgramTest, AnUnreadableTableStopsTheProgram) {
    CopyGameData(dir);
    // Listed as a table, but it cannot be opened.
    std::filesystem::create_symlink(dir.Path() / "nowhere.csv", dir.Path() / "localisation" / "broken.csv");
    // Both outputs land in one stream here: the program's own message and the logged Error entry,
    // each checked below.
    debugLog = "-";
    ASSERT_EQ(Run(""), 1);
    EXPECT_NE(debug.str().find("File exception: Could not open file: localisation/broken.csv\n"), std::string::npos)
        << debug.str();
    EXPECT_NE(debug.str().find("Error[main:13]: File exception: Could not open file: localisation/broken.csv"),
              std::string::npos)
        << debug.str();
    // A start-up that fails must not write settings.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "settings.txt"));
}

// The gathering of the tables, step by step with a log capture.
class GatherTest : public CDataFoldersFixture {};

TEST_F(GatherTest, GameTablesComeFirstAndAModTableHidesTheGameTableOfItsExactName) {
    // No game data is copied in this test, so the tables written here are the only ones and the
    // gathered bytes can be compared in full.
    dir.WriteFile("localisation/a.csv", "A;game a;\r\n");
    dir.WriteFile("localisation/shared.csv", "S;game shared;\r\n");
    dir.WriteFile("localisation/Case.csv", "C;game case;\r\n");
    // Must not turn up in the result, because only .csv files count as tables.
    dir.WriteFile("localisation/notes.txt", "not a table\n");
    dir.WriteFile("mod/m/localisation/shared.csv", "S;mod shared;\r\n");
    dir.WriteFile("mod/m/localisation/case.csv", "c;mod case;");  // no final line break
    dir.WriteFile("mod/m/localisation/z.csv", "Z;mod z;\r\n");
    dir.WriteFile("mod/m.mod", "extend = localisation\r\n");
    // The mod has to be loaded before the gathering, which takes its folders from the directory
    // settings.
    ASSERT_TRUE(GetDirectorySettings()->LoadMod("m"));

    CLogCapture log;
    // Expected are the game's a.csv and Case.csv, then the mod's case.csv, shared.csv and z.csv.
    // The game's shared.csv is gone because the mod has one of exactly that name. The line feed
    // added after case.csv is a bare one; without it "c;mod case;" and "S;mod shared;" would run
    // together into one row.
    const CBlob buffer = GatherLocalisationTables(*GetDirectorySettings());
    // Names differing in case are different tables; a table without a final
    // line break gets one, so its last row stays its own.
    EXPECT_EQ(BlobText(buffer),
              "A;game a;\r\n"
              "C;game case;\r\n"
              "c;mod case;\n"
              "S;mod shared;\r\n"
              "Z;mod z;\r\n");
    // With a mod that extends the folder both listings are logged, the mod's first, although the
    // game's tables come first in the buffer.
    EXPECT_EQ(log.Summaries(), (std::vector<std::string>{"3|main|Collecting files (GAME_NOTHING)\n",
                                                         "3|main|Collecting files (GAME_REPLACE)\n",
                                                         "3|main|Blobing files\n"}));
}

TEST_F(GatherTest, AReplacingModGivesOnlyItsOwnTables) {
    dir.WriteFile("localisation/a.csv", "A;game a;\r\n");
    dir.WriteFile("mod/m/localisation/b.csv", "B;mod b;\r\n");
    dir.WriteFile("mod/m.mod", "replace = localisation\r\n");
    ASSERT_TRUE(GetDirectorySettings()->LoadMod("m"));

    CLogCapture log;
    EXPECT_EQ(BlobText(GatherLocalisationTables(*GetDirectorySettings())), "B;mod b;\r\n");
    // There is no GAME_REPLACE entry, since the game's folder is not listed at all when the mod
    // replaces it.
    EXPECT_EQ(log.Summaries(),
              (std::vector<std::string>{"3|main|Collecting files (GAME_NOTHING)\n", "3|main|Blobing files\n"}));
}

TEST_F(GatherTest, WithoutAModOnlyTheGameFolderIsListed) {
    dir.WriteFile("localisation/a.csv", "A;game a;\r\n");
    // The mod's files are on disk, but LoadMod is not called, so this table must be left out.
    dir.WriteFile("mod/m/localisation/b.csv", "B;mod b;\r\n");

    CLogCapture log;
    EXPECT_EQ(BlobText(GatherLocalisationTables(*GetDirectorySettings())), "A;game a;\r\n");
    EXPECT_EQ(log.Summaries(),
              (std::vector<std::string>{"3|main|Collecting files (GAME_REPLACE)\n", "3|main|Blobing files\n"}));
}

TEST_F(GatherTest, TheDemoModAddsItsTextsAndReplacesTheEvents) {
    CopyGameData(dir);
    // Built first without the mod, to have a count of the game's own keys to measure against.
    startUp->BuildTextDatabase();
    EXPECT_FALSE(GetTextDatabase()->HasKey("DEMO_MOD_NAME"));
    const size_t gameKeys = GetTextDatabase()->GetEntryCount();
    EXPECT_GT(gameKeys, 0u);

    ASSERT_TRUE(GetDirectorySettings()->LoadMod("demo"));
    EXPECT_EQ(GetDirectorySettings()->GetModDisplayName(), "Ostrevaine Demo");
    // The database is built a second time in the same start-up, now with the mod's tables among
    // those gathered.
    ASSERT_TRUE(startUp->BuildTextDatabase());
    EXPECT_TRUE(GetTextDatabase()->HasKey("DEMO_MOD_NAME"));
    EXPECT_TRUE(GetTextDatabase()->HasKey("DEMO_MOD_DESC"));
    // The demo mod adds two keys of its own, and none of the game's may get lost.
    EXPECT_EQ(GetTextDatabase()->GetEntryCount(), gameKeys + 2);
    EXPECT_EQ(FormatText(GetText(MakeSourceLocation("test", 1), "DEMO_MOD_NAME"), GetSettings().GetTextVariantKey()),
              "Ostrevaine Demo");
    // For events the demo mod replaces the game's folder, so its one file is the whole list. The
    // path comes back with backslashes.
    EXPECT_EQ(GetDirectorySettings()->ListFolderFiles(CDirectorySettings::FOLDER_EVENTS, ".txt"),
              (std::vector<std::string>{"mod\\demo\\events\\demo_events.txt"}));
}

TEST_F(GatherTest, TheTextDatabaseUsesTheLanguageOfTheSettings) {
    dir.WriteFile("settings.txt", "gui={\r\n    language=l_german\r\n}\r\n");
    dir.WriteFile("localisation/t.csv", "#CODE;ENGLISH;FRENCH;GERMAN;\r\nGREETING;Hello;Bonjour;Hallo;\r\n");
    // The settings come before the text database because they choose the language. l_german reads
    // as language 3, and the third text of the GREETING row is "Hallo".
    startUp->LoadSettings([] { return 1000; });
    ASSERT_EQ(GetSettings().GetLanguage(), 3);
    ASSERT_TRUE(startUp->BuildTextDatabase());
    EXPECT_EQ(FormatText(GetText(MakeSourceLocation("test", 1), "GREETING"), GetSettings().GetTextVariantKey()),
              "Hallo");
}

TEST_F(GatherTest, TheDefinesComeFromTheModOnlyWhenItHasThem) {
    dir.WriteFile("common/defines.txt", "start_date = 1500.1.1\r\n");
    dir.WriteFile("mod/ext/common/defines.txt", "start_date = 1600.1.1\r\n");
    dir.WriteFile("mod/ext.mod", "extend = common\r\n");
    dir.WriteFile("mod/bare.mod", "extend = common\r\n");
    dir.WriteFile("mod/repl.mod", "replace = common\r\n");
    // Four ways to find the defines. Without a mod the game's file counts, and a mod that extends
    // the folder puts its own file in front. "bare" extends the folder but has no such file, so
    // the date stays 1500.1.1. "repl" hides the game's folder and has no file either, so the date
    // is 1.1.1 and not the game's.
    struct {
        const char* mod;
        const char* start;
    } cases[] = {{"", "1500.1.1"}, {"ext", "1600.1.1"}, {"bare", "1500.1.1"}, {"repl", "1.1.1"}};
    for (const auto& c : cases) {
        // New data folders on each pass, so that the mod loaded in the pass before no longer
        // applies.
        startUp->CreateDataFolders();
        // The empty name stands for no mod, and LoadMod is not called for it.
        if (*c.mod) {
            ASSERT_TRUE(GetDirectorySettings()->LoadMod(c.mod));
        }
        // The old defines go first, so a date left from the pass before cannot pass for a newly
        // loaded one. This matters most for "repl", where no file sets the date.
        DestroyDefines();
        startUp->LoadDefines();
        EXPECT_EQ(GetDefines()->GetStartDate().ToString(), c.start) << c.mod;
    }
    // Keeps the defines of the last pass from reaching a later test in the same process.
    DestroyDefines();
}

}  // namespace
