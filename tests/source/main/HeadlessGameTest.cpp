// The headless game: kt7game --headless plays a game on a world folder from
// the set-up commands to the end date, with autosaves, year lines, a summary
// and a final save, and stops with exit 1 when its save cannot be read or
// written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "map/Map.h"
#include "map/Province.h"
#include "rules/Building.h"
#include "data/Random.h"
#include "game/GameState.h"
#include "gui/Application.h"
#include "ingame/HeadlessGame.h"
#include "main/HistoryWiring.h"
#include "main/LoadDatabases.h"
#include "main/StartUp.h"
#include "settings/Version.h"
#include "source/main/GameDataCopy.h"
#include "source/main/ProgramFixture.h"
#include "worldgen/WorldGen.h"
#include "worldgen/WorldHistory.h"

namespace {

namespace fs = std::filesystem;

// The tiny generated world with its history over a copy of the sample
// world, in a folder of the test's own.
void MakeTinyWorld(const fs::path& folder) {
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(KT7_SOURCE_DIR) / "data")) {
        const fs::path relative = entry.path().lexically_relative(fs::path(KT7_SOURCE_DIR) / "data");
        const std::string top = relative.begin()->string();
        if (top == "logs" || top == "kt7game.lock" || top.rfind("settings.txt", 0) == 0 || top == "save games") continue;
        if (relative.string().rfind("map/cache", 0) == 0) continue;
        if (relative.filename().string().rfind("flagfiles.", 0) == 0) continue;  // the flag atlas cache
        if (entry.is_directory())
            fs::create_directories(folder / relative);
        else
            fs::copy_file(entry.path(), folder / relative, fs::copy_options::overwrite_existing);
    }
    SWorldOptions options;
    std::string error;
    ASSERT_TRUE(GetWorldPreset("tiny", options));
    ASSERT_TRUE(WriteWorldWithHistory(options, folder.string(), error)) << error;
}

std::string ReadWholeFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The lines of a log that hold one of the texts (all lines without texts),
// every number masked ("#", a sign with it), so the golden keeps their order
// and wording only.
std::string MaskedLines(const std::string& text, const std::vector<std::string>& kept) {
    std::istringstream lines(text);
    std::string result;
    for (std::string line; std::getline(lines, line);) {
        bool keep = kept.empty();
        for (const std::string& part : kept) keep = keep || line.find(part) != std::string::npos;
        // The checksum's letters change with the program file.
        line = std::regex_replace(line, std::regex("\\([A-Z]{4}\\)"), "(#)");
        if (keep) result += std::regex_replace(line, std::regex("-?[0-9]+([.][0-9]+)*"), "#") + "\n";
    }
    return result;
}

class HeadlessGameTest : public CProgramFixture {
protected:
    void SetUp() override {
        CProgramFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(MakeTinyWorld(dir.Path() / "world"));
    }
    // A headless run of the arguments (after the program's name) in the
    // world folder, the main loop unbounded.
    int Play(const std::vector<std::string>& arguments, CHeadlessGameWatcher* watcher = nullptr) {
        std::vector<const char*> argv = {"kt7game", "--headless", "--world"};
        const std::string world = (dir.Path() / "world").string();
        argv.push_back(world.c_str());
        for (const std::string& argument : arguments) argv.push_back(argument.c_str());
        SProgramOptions options = QuickOptions("", 0);
        std::string error;
        EXPECT_TRUE(ParseProgramArguments(static_cast<int>(argv.size()), argv.data(), options, error)) << error;
        options.measureCpuSpeed = [] { return 1000; };
        options.showMessageBoxes = false;
        options.frames = 0;
        options.debugLog = debugLog;
        options.headlessWatcher = watcher;
        progress.str("");
        debug.str("");
        const int code = RunProgram(options, progress, debug);
        // The program ran in the world folder; the test goes on in its own.
        fs::current_path(dir.Path());
        return code;
    }
    fs::path World(const std::string& file) const { return dir.Path() / "world" / file; }
};

TEST_F(HeadlessGameTest, PlaysAYearOfTheTinyWorldToTheFinalSave) {
    ASSERT_EQ(Play({"--seed", "1", "--until", "1412.4.1"}), 0) << debug.str() << progress.str();
    const std::string out = progress.str();
    // One year line (1 January 1412), then the summary after the loop.
    EXPECT_TRUE(std::regex_search(out, std::regex("kt7game: 1412\\.1\\.1 days 275 countries [0-9]+ wars [0-9]+ "
                                                  "factions [0-9]+ draws [0-9]+ days/s [0-9.]+\n")))
        << out;
    EXPECT_TRUE(std::regex_search(out, std::regex("kt7game: main loop ended\nkt7game: summary seed 1 start 1411\\.4\\.1 "
                                                  "end 1412\\.4\\.1 days 365 draws [0-9]+ save save games/final\\.kt7 "
                                                  "hash [0-9a-f]{16} wall [0-9.]+ days/s [0-9.]+ autosaves 1\n")))
        << out;
    const std::string save = ReadWholeFile(World("save games/final.kt7"));
    EXPECT_NE(save.find("date=\"1412.4.1\""), std::string::npos) << save.substr(0, 200);
    // The yearly autosave asked on 1 January holds the day after it.
    EXPECT_NE(ReadWholeFile(World("save games/autosave.kt7")).find("date=\"1412.1.2\""), std::string::npos);
    EXPECT_FALSE(fs::exists(World("save games/final.kt7.tmp")));
    // The start-up's lines in order, numbers masked.
    const struct {
        const char* log;
        std::vector<std::string> kept;
    } logs[] = {
        {"setup.log", {" Initialized\r", "Loaded GUI Definition File: ", "Checksum is "}},
        // The machine report of the settings differs from machine to machine.
        {"system.log", {"[main:", "[kt7application:", "[Localisation.cpp:"}},
    };
    for (const auto& [log, kept] : logs) {
        const fs::path golden = fs::path(KT7_SOURCE_DIR) / "tests/source/main/golden" / (std::string("headless-") + log);
        const std::string masked = MaskedLines(ReadWholeFile(World(std::string("logs/") + log)), kept);
        if (getenv("KT7_BLESS")) std::ofstream(golden, std::ios::binary) << masked;
        EXPECT_EQ(masked, ReadWholeFile(golden)) << log;
    }
    const std::string game = ReadWholeFile(World("logs/game.log"));
    EXPECT_NE(game.find("[[ Launching SINGLEPLAYER-game ]]\r\n\tStart-date: 1411.4.1\r\n"), std::string::npos) << game;
}

// Two processes of one seed saving alike is the headless CTest script's (a
// second run in one process finds the first one's counters).
TEST_F(HeadlessGameTest, TheSecondYearlyAutosaveKeepsTheFirstAsTheOldOne) {
    ASSERT_EQ(Play({"--seed", "7", "--until", "1413.2.1"}), 0) << debug.str();
    const std::string autosave = ReadWholeFile(World("save games/autosave.kt7"));
    const std::string old = ReadWholeFile(World("save games/oldautosave.kt7"));
    EXPECT_NE(autosave.find("date=\"1413.1.2\""), std::string::npos);
    // The first autosave, whole: it begins and ends as a save does.
    EXPECT_EQ(old.find("date=\"1412.1.2\""), autosave.find("date=\"1413.1.2\""));
    EXPECT_EQ(old.substr(old.size() - 8), autosave.substr(autosave.size() - 8));
    EXPECT_NE(progress.str().find(" autosaves 2\n"), std::string::npos) << progress.str();
    for (const char* name : {"autosave.kt7.tmp", "oldautosave.kt7.tmp"})
        EXPECT_FALSE(fs::exists(World(std::string("save games/") + name))) << name;
    // Each a file of its own: a write into one never reaches the other.
    for (const char* name : {"autosave.kt7", "oldautosave.kt7"})
        EXPECT_EQ(fs::hard_link_count(World(std::string("save games/") + name)), 1u) << name;
}

// A world folder's first autosave has no last one to keep: nothing failed,
// so the autosave logs no Error line, and no old autosave is made.
TEST_F(HeadlessGameTest, TheFirstAutosaveOfAFreshFolderLogsNoError) {
    debugLog = "-";  // the Error channel's lines
    ASSERT_EQ(Play({"--seed", "7", "--until", "1412.2.1"}), 0) << debug.str();
    EXPECT_TRUE(fs::exists(World("save games/autosave.kt7")));
    EXPECT_FALSE(fs::exists(World("save games/oldautosave.kt7")));
    std::istringstream lines(debug.str());
    for (std::string line; std::getline(lines, line);) EXPECT_NE(line.rfind("Error[kt7idler:", 0), 0u) << line;
}

TEST_F(HeadlessGameTest, ANewAutosaveThatCannotBeWrittenKeepsTheLastGoodOne) {
    fs::create_directories(World("save games"));
    std::ofstream(World("save games/autosave.kt7"), std::ios::binary) << "the last good autosave";
    // The temporary file cannot be made: a folder stands in its place.
    fs::create_directories(World("save games/autosave.kt7.tmp"));
    debugLog = "-";  // the Error channel's lines
    ASSERT_EQ(Play({"--seed", "1", "--until", "1412.2.1"}), 0) << debug.str();
    EXPECT_EQ(ReadWholeFile(World("save games/autosave.kt7")), "the last good autosave");
    EXPECT_EQ(ReadWholeFile(World("save games/oldautosave.kt7")), "the last good autosave");
    EXPECT_NE(debug.str().find("Failed to write save file File exception: "), std::string::npos) << debug.str();
    EXPECT_NE(progress.str().find(" autosaves 0\n"), std::string::npos) << progress.str();
}

TEST_F(HeadlessGameTest, AFailedLoadOrFinalSaveExitsWithOne) {
    struct SCase {
        const char* name;
        std::vector<std::string> arguments;
        const char* message;
    };
    // A file where the final save's folder should be.
    std::ofstream(dir.Path() / "blocker") << "x";
    // A save whose input ends inside a block is never played on.
    std::ofstream(dir.Path() / "cut.kt7") << "date=\"1411.4.1\"\r\nplayer=\"---\"\r\nflags={\r\n";
    // What a full disc or a killed write leaves: no save at all.
    std::ofstream(dir.Path() / "empty.kt7", std::ios::binary).flush();
    const SCase cases[] = {
        {"missing save", {"--seed", "1", "--load", (dir.Path() / "none.kt7").string()}, "kt7game: the save "},
        {"save cut short", {"--seed", "1", "--load", (dir.Path() / "cut.kt7").string()}, "kt7game: the save "},
        {"empty save",
         {"--seed", "1", "--load", (dir.Path() / "empty.kt7").string()},
         "does not load: it does not open with a save's header (the date and the player): an empty or unfinished "
         "file is no save"},
        {"final save", {"--seed", "1", "--until", "1411.5.1", "--save", (dir.Path() / "blocker/final.kt7").string()},
         "kt7game: the final save could not be written: "},
        {"unknown country", {"--seed", "1", "--play", "QQQ"}, "kt7game: there is no country QQQ to play"},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(Play(c.arguments), 1) << c.name;
        EXPECT_NE(debug.str().find(c.message), std::string::npos) << c.name << ": " << debug.str();
    }
}

// A save written through a temporary file that never reached its rename
// leaves the temporary: the next start removes each one from the save
// folder, with a line, and leaves the saves.
TEST_F(HeadlessGameTest, LeftoverTemporariesInTheSaveFolderGoAtTheStart) {
    fs::create_directories(World("save games"));
    std::ofstream(World("save games/autosave.kt7.tmp"), std::ios::binary).flush();
    std::ofstream(World("save games/oldautosave.kt7.tmp"), std::ios::binary) << "date=\"1411.4.1\"\r\n";
    std::ofstream(World("save games/mine.kt7"), std::ios::binary) << "kept";
    ASSERT_EQ(Play({"--seed", "1", "--until", "1411.4.3"}), 0) << debug.str();
    EXPECT_FALSE(fs::exists(World("save games/autosave.kt7.tmp")));
    EXPECT_FALSE(fs::exists(World("save games/oldautosave.kt7.tmp")));
    EXPECT_EQ(ReadWholeFile(World("save games/mine.kt7")), "kept");
    const std::string log = ReadWholeFile(World("logs/game.log"));
    for (const char* name : {"autosave.kt7.tmp", "oldautosave.kt7.tmp"})
        EXPECT_NE(log.find(std::string("Removed ") + name +
                           " from the save folder: the leftover of a save never finished"),
                  std::string::npos)
            << name << ": " << log;
}

TEST_F(HeadlessGameTest, ALoadedSaveIsPlayedOnFromItsDate) {
    ASSERT_EQ(Play({"--seed", "3", "--until", "1411.6.1", "--save", (dir.Path() / "start.kt7").string()}), 0)
        << debug.str();
    ASSERT_EQ(Play({"--seed", "3", "--load", (dir.Path() / "start.kt7").string(), "--until", "1411.8.1", "--save",
                    (dir.Path() / "later.kt7").string()}),
              0)
        << debug.str();
    EXPECT_NE(progress.str().find("start 1411.6.1 end 1411.8.1 days 61 "), std::string::npos) << progress.str();
    EXPECT_NE(ReadWholeFile(dir.Path() / "later.kt7").find("date=\"1411.8.1\""), std::string::npos);
}

TEST_F(HeadlessGameTest, OnlyAPlayerWhoseCountryHoldsNoProvinceLosesTheGame) {
    // A country that no province's history ever gives an owner.
    std::string owners;
    for (const auto& entry : fs::directory_iterator(World("history/provinces"))) owners += ReadWholeFile(entry.path());
    std::string landless;
    for (const auto& entry : fs::directory_iterator(World("history/countries"))) {
        const std::string tag = entry.path().filename().string().substr(0, 3);
        if (tag != "REB" && tag != "NAT" && tag != "PIR" && owners.find("owner = \"" + tag + "\"") == std::string::npos)
            landless = std::min(landless.empty() ? tag : landless, tag);
    }
    if (landless.empty()) GTEST_SKIP() << "every country of the tiny world holds land";
    const struct {
        std::vector<std::string> play;
        const char* end;
    } cases[] = {
        {{}, "1411.6.1"},                          // nobody plays: the computer plays to the end
        {{"--play", "REB"}, "1411.6.1"},           // the rebels hold nothing and never lose
        {{"--play", landless}, "1411.4.1"},        // lost at once
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = {"--seed", "2", "--until", "1411.6.1"};
        arguments.insert(arguments.end(), c.play.begin(), c.play.end());
        ASSERT_EQ(Play(arguments), 0) << debug.str();
        EXPECT_NE(progress.str().find(std::string("summary seed 2 start 1411.4.1 end ") + c.end + " "), std::string::npos)
            << (c.play.empty() ? "no player" : c.play.back()) << ": " << progress.str();
    }
}

// The release record the running game holds, as the start-up set it.
class CReleaseRecordWatcher : public CHeadlessGameWatcher {
public:
    std::string Started(CGameState&, CKT7Date&) override {
        const CVersion& release = GetApplication()->GetReleaseRecord();
        name = release.GetName();
        data = release.GetData();
        executable = release.GetExecutable();
        return {};
    }
    bool WantsFinalSave() const override { return false; }

    std::string name;
    int32_t data = 0;
    int32_t executable = 0;
};

// The game's own release record replaces the engine's: its name, data
// version 667 and executable 668.
TEST_F(HeadlessGameTest, TheRunningGameHoldsItsReleaseRecord) {
    CReleaseRecordWatcher watcher;
    ASSERT_EQ(Play({"--seed", "1", "--until", "1411.4.2"}, &watcher), 0) << debug.str();
    EXPECT_EQ(watcher.name, "Kt7 1.1");
    EXPECT_EQ(watcher.data, 667);
    EXPECT_EQ(watcher.executable, 668);
}

// What a watcher was shown, in order, and what it asks for: an end that
// many days after the start, a failure on a day, the final save.
class CRecordingHeadlessWatcher : public CHeadlessGameWatcher {
public:
    void PostSetUp(CSession&) override { calls.push_back("set-up"); }
    void BeforeEntering(CGameState& state, bool newGame) override {
        calls.push_back(std::string("entering ") + (newGame ? "new " : "loaded ") + state.GetCurrentDate().ToString());
    }
    std::string Started(CGameState& state, CKT7Date& endDate) override {
        calls.push_back("started " + state.GetCurrentDate().ToString());
        if (days >= 0) {
            endDate = state.GetCurrentDate();
            endDate.AddDays(days);
        }
        return {};
    }
    std::string DaySettled(CGameState& state, bool newMonth) override {
        // The day's opponents are done and nothing of theirs waits.
        if (!state.GetOpponentQueue().empty() || state.GetOutboxSize() != 0) calls.push_back("unsettled");
        dates.push_back(state.GetCurrentDate().ToString() + (newMonth ? " month" : ""));
        return dates.size() == failOn ? "the watcher found a fault" : "";
    }
    void Ended(CGameState& state) override { calls.push_back("ended " + state.GetCurrentDate().ToString()); }
    bool WantsFinalSave() const override { return finalSave; }

    int32_t days = -1;
    size_t failOn = 0;
    bool finalSave = true;
    std::vector<std::string> calls;
    std::vector<std::string> dates;
};

// A watcher sees each day once, in order, when it is settled (the clock waits
// for it), moves the end date, and is told the end once.
TEST_F(HeadlessGameTest, AWatcherSeesEverySettledDayOnceAndMayMoveTheEnd) {
    CRecordingHeadlessWatcher watcher;
    watcher.days = 40;
    watcher.finalSave = false;
    ASSERT_EQ(Play({"--seed", "1", "--until", "1412.4.1"}, &watcher), 0) << debug.str();
    const std::vector<std::string> calls = {"set-up", "entering new 1411.4.1", "started 1411.4.1", "ended 1411.5.11"};
    EXPECT_EQ(watcher.calls, calls);
    ASSERT_EQ(watcher.dates.size(), 40u);
    CKT7Date expected("1411.4.1");
    for (size_t day = 0; day < watcher.dates.size(); ++day) {
        expected.AddDays(1);
        EXPECT_EQ(watcher.dates[day], expected.ToString() + (expected.GetDayOfMonth() == 0 ? " month" : "")) << day;
    }
    EXPECT_EQ(watcher.dates[29], "1411.5.1 month");
    // No final save was asked for.
    EXPECT_FALSE(fs::exists(World("save games/final.kt7")));
    EXPECT_NE(progress.str().find("end 1411.5.11 days 40 draws "), std::string::npos) << progress.str();
}

// What the game holds once started: the rebel factions and the rebels' armies.
class CStartedRebelsWatcher : public CHeadlessGameWatcher {
public:
    std::string Started(CGameState& state, CKT7Date&) override {
        factions = state.GetRebelFactions().size();
        if (const CCountry* rebels = GetCountry(GetCountryDatabase()->FindTag("REB"))) armies = rebels->GetUnits().size();
        return {};
    }
    size_t factions = 0;
    size_t armies = 0;
};

// The tiny world's history has a revolt going on over the start: a new game
// begins with its faction in the field, its army raised (the countries have
// their unit types by then), and with random logging on the rising is logged
// with its size.
TEST_F(HeadlessGameTest, TheHistorysRevoltRisesWithAnArmyAtTheStart) {
    CStartedRebelsWatcher watcher;
    debugLog = "-";
    // The program's history steps, as its entry installs them; taken out
    // again so that the other tests play without history.
    InstallHistoryLoads();
    const int code = Play({"--seed", "1", "--until", "1411.4.2", "--random-log"}, &watcher);
    SetLateDatabaseLoad(LATE_LOAD_HISTORY, {});
    SetLateDatabaseLoad(LATE_LOAD_TRANSFER_TO_GAME, {});
    ASSERT_EQ(code, 0) << progress.str();
    EXPECT_EQ(watcher.factions, 1u);
    EXPECT_EQ(watcher.armies, 1u);
    EXPECT_TRUE(std::regex_search(debug.str(), std::regex(" revolt in [^\n]* size: [1-9][0-9]*"))) << progress.str();
    EXPECT_FALSE(IsRandomLogEnabled());
}

// The buildings' worth once the game has started, beside what each is worth
// then in the province it must have been rated in: the player's capital, or
// province 0 when nobody plays.
class CBuildingRatingsWatcher : public CHeadlessGameWatcher {
public:
    std::string Started(CGameState& state, CKT7Date&) override {
        const CCountry* player = state.GetPlayerTag().IsValid() ? GetCountry(state.GetPlayerTag()) : nullptr;
        capital = player ? player->GetCapital() : 0;
        const CProvince& rated = *GetMap()->GetMapProvince(capital);
        ratings.clear();
        for (const CBuilding* building : GetBuildingDatabase()->GetEntries())
            ratings.push_back(building->GetName() + " " + std::to_string(building->GetRating()) + " " +
                              std::to_string(static_cast<float>(building->RateForProvince(rated).GetRaw()) / 1000.0f));
        return {};
    }

    int32_t capital = -1;
    std::vector<std::string> ratings;
};

// The buildings are rated once the start has counted the countries' ports
// and provinces (a rating taken before would count every owner portless),
// for a new game, a loaded one and a game nobody plays, one after the other
// in the process.
TEST_F(HeadlessGameTest, TheBuildingsAreRatedInThePlayersCapitalOnceStarted) {
    // The program's history steps (the countries need their land), taken
    // out again at the end so that the other tests play without history.
    struct SHistoryLoads {
        SHistoryLoads() { InstallHistoryLoads(); }
        ~SHistoryLoads() {
            SetLateDatabaseLoad(LATE_LOAD_HISTORY, {});
            SetLateDatabaseLoad(LATE_LOAD_TRANSFER_TO_GAME, {});
        }
    } history;
    // The first country by tag that a province's history gives an owner.
    std::string owners;
    for (const auto& entry : fs::directory_iterator(World("history/provinces"))) owners += ReadWholeFile(entry.path());
    std::string tag;
    for (const auto& entry : fs::directory_iterator(World("history/countries"))) {
        const std::string name = entry.path().filename().string().substr(0, 3);
        if (owners.find("owner = \"" + name + "\"") != std::string::npos && (tag.empty() || name < tag)) tag = name;
    }
    ASSERT_FALSE(tag.empty());
    const std::string save = (dir.Path() / "start.kt7").string();
    const struct {
        std::vector<std::string> arguments;
        bool played;
    } runs[] = {
        {{"--seed", "3", "--play", tag, "--until", "1411.5.1", "--save", save}, true},
        {{"--seed", "3", "--play", tag, "--load", save, "--until", "1411.5.2"}, true},
        {{"--seed", "3", "--until", "1411.4.2"}, false},
    };
    for (const auto& run : runs) {
        CBuildingRatingsWatcher watcher;
        ASSERT_EQ(Play(run.arguments, &watcher), 0) << debug.str();
        EXPECT_EQ(watcher.capital != 0, run.played) << tag << " capital " << watcher.capital;
        ASSERT_FALSE(watcher.ratings.empty());
        for (const std::string& line : watcher.ratings) {
            const size_t first = line.find(' ');
            const size_t second = line.find(' ', first + 1);
            EXPECT_EQ(line.substr(first + 1, second - first - 1), line.substr(second + 1)) << tag << ": " << line;
        }
    }
}

// A fault the watcher finds ends the run with exit 1 and its message, after
// telling it the end; a loaded game is entered as loaded.
TEST_F(HeadlessGameTest, AWatcherFaultEndsTheRunWithOne) {
    ASSERT_EQ(Play({"--seed", "3", "--until", "1411.5.1", "--save", (dir.Path() / "start.kt7").string()}), 0)
        << debug.str();
    CRecordingHeadlessWatcher watcher;
    watcher.failOn = 3;
    EXPECT_EQ(Play({"--seed", "3", "--load", (dir.Path() / "start.kt7").string()}, &watcher), 1);
    EXPECT_NE(debug.str().find("kt7game: the watcher found a fault"), std::string::npos) << debug.str();
    const std::vector<std::string> calls = {"set-up", "entering loaded 1411.5.1", "started 1411.5.1",
                                            "ended 1411.5.4"};
    EXPECT_EQ(watcher.calls, calls);
    EXPECT_EQ(watcher.dates.size(), 3u);
    EXPECT_FALSE(fs::exists(World("save games/final.kt7")));
}

TEST(HeadlessGameArgumentTest, TheGameOptionsAreReadAndChecked) {
    struct SCase {
        std::vector<const char*> argv;
        const char* error;  // "" when the arguments are good
    };
    const SCase cases[] = {
        {{"kt7game", "--headless", "--seed", "-5", "--play", "ABC", "--until", "1500.2.3", "--realtime"}, ""},
        {{"kt7game", "--headless", "--load", "a.kt7", "--save", "b.kt7", "--world", "w"}, ""},
        {{"kt7game", "--world", "w"}, ""},
        // A windowed game takes the game's options too, but not the
        // headless player's.
        {{"kt7game", "--seed", "1", "--play", "VEL", "--until", "1500.2.3", "--load", "a", "--save", "b"}, ""},
        {{"kt7game", "--answer", "accept"}, "--answer plays a headless game: it needs --headless"},
        {{"kt7game", "--realtime"}, "--realtime plays a headless game: it needs --headless"},
        {{"kt7game", "--headless", "--orders", "o.txt"}, ""},
        // The windowed game posts its orders on kt7sim's days too.
        {{"kt7game", "--orders", "o.txt"}, ""},
        // A networked game, windowed or headless, names its country.
        {{"kt7game", "--host", "0", "--players", "2", "--play", "VEL"}, ""},
        {{"kt7game", "--headless", "--host", "65535", "--play", "VEL"}, ""},
        {{"kt7game", "--join", "127.0.0.1:4000", "--play", "MIR", "--ui-script", "s.txt", "--orders", "o.txt"}, ""},
        {{"kt7game", "--host", "0", "--players", "2"}, "--host needs --play"},
        {{"kt7game", "--join", "127.0.0.1:4000"}, "--join needs --play"},
        {{"kt7game", "--host", "0", "--join", "127.0.0.1:4000", "--play", "VEL"}, "--host and --join exclude each other"},
        {{"kt7game", "--players", "2", "--play", "VEL"}, "--players counts a host's players: it needs --host"},
        {{"kt7game", "--host", "65536", "--play", "VEL"},
         "--host needs a port (0 for a free one, at most 65535), not 65536"},
        {{"kt7game", "--host", "-1", "--play", "VEL"}, "--host needs a port (0 for a free one, at most 65535), not -1"},
        {{"kt7game", "--host"}, "--host needs a port (0 for a free one, at most 65535)"},
        {{"kt7game", "--host", "0", "--players", "0", "--play", "VEL"},
         "--players needs a number of players (1 to 17), not 0"},
        {{"kt7game", "--host", "0", "--players", "2x", "--play", "VEL"},
         "--players needs a number of players (1 to 17), not 2x"},
        {{"kt7game", "--join"}, "--join needs a value"},
        {{"kt7game", "--headless", "--orders"}, "--orders needs a value"},
        {{"kt7game", "--headless", "--seed", "x"}, "--seed needs a whole number, not x"},
        {{"kt7game", "--headless", "--seed", "4294967296"}, "--seed needs a whole number, not 4294967296"},
        {{"kt7game", "--headless", "--until", "1500.13.1"}, "--until needs a date as year.month.day, not 1500.13.1"},
        {{"kt7game", "--headless", "--until", "1500.1"}, "--until needs a date as year.month.day, not 1500.1"},
        {{"kt7game", "--headless", "--play"}, "--play needs a value"},
        {{"kt7game", "--headless", "--save", ""}, "--save needs a value"},
    };
    for (const SCase& c : cases) {
        SProgramOptions options;
        std::string error;
        const bool good = ParseProgramArguments(static_cast<int>(c.argv.size()), c.argv.data(), options, error);
        EXPECT_EQ(good, c.error[0] == '\0') << c.argv.back();
        EXPECT_EQ(error, c.error);
    }
    SProgramOptions options;
    std::string error;
    const char* argv[] = {"kt7game", "-mod", "demo", "--headless", "--seed", "-5", "--play", "ABC", "--until",
                          "1500.2.3", "--load", "a", "--save", "b", "--realtime", "--world", "w", "--random-log"};
    ASSERT_TRUE(ParseProgramArguments(static_cast<int>(std::size(argv)), argv, options, error)) << error;
    EXPECT_EQ(options.commandLine, "kt7game -mod demo");
    EXPECT_TRUE(options.hasSeed);
    EXPECT_EQ(options.seed, -5);
    EXPECT_EQ(options.play, "ABC");
    EXPECT_EQ(options.until, "1500.2.3");
    EXPECT_EQ(options.load, "a");
    EXPECT_EQ(options.save, "b");
    EXPECT_TRUE(options.realtime);
    EXPECT_EQ(options.world, "w");
    EXPECT_TRUE(options.randomLog);

    SProgramOptions networked;
    const char* host[] = {"kt7game", "--host", "0", "--players", "3", "--play", "VEL", "--orders", "o.txt"};
    ASSERT_TRUE(ParseProgramArguments(static_cast<int>(std::size(host)), host, networked, error)) << error;
    EXPECT_EQ(networked.hostPort, 0);
    EXPECT_EQ(networked.players, 3);
    EXPECT_EQ(networked.orders, "o.txt");
    EXPECT_FALSE(networked.headless);
    SProgramOptions joining;
    const char* join[] = {"kt7game", "--join", "127.0.0.1:4000", "--play", "MIR"};
    ASSERT_TRUE(ParseProgramArguments(static_cast<int>(std::size(join)), join, joining, error)) << error;
    EXPECT_EQ(joining.join, "127.0.0.1:4000");
    EXPECT_EQ(joining.hostPort, -1);
}

}  // namespace
