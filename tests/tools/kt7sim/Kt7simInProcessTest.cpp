// kt7sim runs the game program inside the calling process (the tests, the
// fuzz harnesses): a second run in the same process starts from the clean
// state the first did, so it writes the same dump and the same Error lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "data/Token.h"
#include "kt7sim/Simulation.h"
#include "rules/Technology.h"
#include "source/main/GameDataCopy.h"
#include "source/map/TinyWorldMap.h"
#include "support/TempDir.h"
#include "worldgen/WorldHistory.h"

namespace {

struct SInProcessCase {
    const char* name;
    int32_t months;
    const char* start;
    const char* via;
};

void PrintTo(const SInProcessCase& value, std::ostream* out) { *out << value.name; }

// The set-up dump lists what the history set (wars, marriages, alliances,
// the centres); a year's dump what the months did with it.
const SInProcessCase kInProcessCases[] = {
    {"SetUp", 0, "", ""},
    {"ThirteenMonths", 13, "", ""},
    {"SetUpByWayOfAnotherDate", 0, "1420.1.1", "1405.1.1"},
};

class Kt7simInProcessTest : public ::testing::TestWithParam<SInProcessCase> {
protected:
    static void SetUpTestSuite() {
        s_dir = new TempDir;
        CopyGameData(*s_dir);
        WriteTinyWorldMap(s_dir->Path());
        SWorldFiles history;
        SWorldHistorySummary summary;
        std::string error;
        ASSERT_TRUE(GenerateWorldHistory(s_dir->Path().string(), 1, history, summary, error)) << error;
        ASSERT_GE(WriteWorldHistory(history, s_dir->Path().string(), error), 0) << error;
    }
    static void TearDownTestSuite() {
        delete s_dir;
        s_dir = nullptr;
    }

    // One run's dump followed by the Error lines of its debug log.
    static std::string RunInProcess(const SInProcessCase& run) {
        // What a run leaves on disc (its autosave) is not the process's
        // state: each run finds the folder as the first did.
        std::filesystem::remove_all(s_dir->Path() / "save games");
        const std::filesystem::path before = std::filesystem::current_path();
        SSimulationOptions options;
        options.world = s_dir->Path().string();
        options.months = run.months;
        options.seed = 1;
        options.start = run.start;
        options.via = run.via;
        options.debugLog = (s_dir->Path() / "in-process-debug.log").string();
        options.measureCpuSpeed = [] { return 1000; };
        std::ostringstream dump;
        std::string error;
        const bool ran = RunSimulation(options, dump, error);
        std::filesystem::current_path(before);
        EXPECT_TRUE(ran) << error;
        std::ifstream debug(options.debugLog, std::ios::binary);
        for (std::string line; std::getline(debug, line);)
            if (line.rfind("Error[", 0) == 0) dump << line << "\n";
        return dump.str();
    }

    static TempDir* s_dir;
};

TempDir* Kt7simInProcessTest::s_dir = nullptr;

TEST_P(Kt7simInProcessTest, ASecondRunInTheSameProcessWritesWhatTheFirstDid) {
    const std::string first = RunInProcess(GetParam());
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(RunInProcess(GetParam()), first);
}

// Names the data add to the keyword table keep their ids while the process
// lives: what is made once per process (the rules' null entries) still names
// itself after the program has run again, so a save written by the second
// run names what the first run's did.
TEST_F(Kt7simInProcessTest, ASecondRunKeepsTheKeywordIdsOfTheFirst) {
    const auto saveOf = [](uint32_t seed, const std::string& name) {
        std::filesystem::remove_all(s_dir->Path() / "save games");
        const std::filesystem::path before = std::filesystem::current_path();
        SSimulationOptions options;
        options.world = s_dir->Path().string();
        options.months = 2;
        options.seed = seed;
        options.save = (s_dir->Path() / name).string();
        options.measureCpuSpeed = [] { return 1000; };
        std::ostringstream dump;
        std::string error;
        EXPECT_TRUE(RunSimulation(options, dump, error)) << error;
        std::filesystem::current_path(before);
        std::ifstream file(options.save, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    };
    const std::string first = saveOf(1, "first.kt7");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(GetTokenText(GetNullTechnologyGroup()->GetTokenId()), "notechgroup");
    saveOf(2, "other.kt7");
    EXPECT_EQ(GetTokenText(GetNullTechnologyGroup()->GetTokenId()), "notechgroup");
    EXPECT_EQ(saveOf(1, "again.kt7"), first);
}

// The file a run wrote, whole.
std::string ReadWhole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Empty when the two are equal, else the first line where they part.
std::string FirstDifference(const std::string& got, const std::string& expected) {
    if (got == expected) return {};
    size_t at = 0;
    while (at < got.size() && at < expected.size() && got[at] == expected[at]) ++at;
    const size_t line = got.rfind('\n', at == 0 ? 0 : at - 1);
    const size_t from = line == std::string::npos ? 0 : line + 1;
    const auto lineAt = [from](const std::string& text) { return text.substr(from, text.find('\n', from) - from); };
    return "line " + std::to_string(std::count(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(from), '\n') + 1) +
           ": \"" + lineAt(got) + "\" where the save has \"" + lineAt(expected) + "\"";
}

// The province blocks of a save (a number at the line's start opening a
// block, up to the closing brace at the line's start).
std::vector<std::string> SavedProvinces(const std::string& save) {
    std::vector<std::string> blocks;
    size_t at = 0;
    while ((at = save.find("\n", at)) != std::string::npos) {
        ++at;
        if (at >= save.size() || save[at] < '0' || save[at] > '9') continue;
        const size_t open = save.find("={", at);
        const size_t close = save.find("\n}", at);
        if (open == std::string::npos || close == std::string::npos) break;
        if (save.find_first_not_of("0123456789", at) == open) blocks.push_back(save.substr(at, close - at));
        at = close;
    }
    return blocks;
}

// A played game saved, then loaded and saved again, both as read (the
// resave) and once the loaded game is entered: each is the save's bytes.
// Entering a loaded game once hid the goods of every province nobody owns
// as "unknown", and the resave dropped the save's player.
TEST_F(Kt7simInProcessTest, ASavedGameLoadedAndSavedAgainIsTheSave) {
    const auto run = [](SSimulationOptions options) {
        std::filesystem::remove_all(s_dir->Path() / "save games");
        const std::filesystem::path before = std::filesystem::current_path();
        options.world = s_dir->Path().string();
        options.seed = 1;
        options.measureCpuSpeed = [] { return 1000; };
        std::ostringstream dump;
        std::string error;
        EXPECT_TRUE(RunSimulation(options, dump, error)) << error;
        std::filesystem::current_path(before);
        return ReadWhole(options.save.empty() ? options.resave : options.save);
    };
    const auto path = [](const char* name) { return (s_dir->Path() / name).string(); };

    // The country played: the owner of the set-up's first owned province.
    SSimulationOptions setUp;
    setUp.months = 0;
    setUp.save = path("setup.kt7");
    const std::string start = run(setUp);
    const size_t owner = start.find("\n    owner=\"");
    ASSERT_NE(owner, std::string::npos);
    const std::string tag = start.substr(owner + 12, 3);

    SSimulationOptions played;
    played.months = 1;
    played.play = tag;
    played.save = path("played.kt7");
    const std::string saved = run(played);
    // The fixture holds what was lost: the player and provinces nobody owns
    // that produce known goods.
    ASSERT_NE(saved.find("\nplayer=\"" + tag + "\""), std::string::npos);
    ASSERT_NE(saved.find("\n    human=yes"), std::string::npos);
    int ownerlessWithGoods = 0;
    for (const std::string& province : SavedProvinces(saved))
        if (province.find("\n    owner=") == std::string::npos &&
            province.find("\n    trade_goods=") != std::string::npos &&
            province.find("\n    trade_goods=unknown") == std::string::npos)
            ++ownerlessWithGoods;
    ASSERT_GT(ownerlessWithGoods, 0);

    SSimulationOptions resaved;
    resaved.months = 0;
    resaved.load = played.save;
    resaved.resave = path("resaved.kt7");
    EXPECT_EQ(FirstDifference(run(resaved), saved), "") << "read and written again";

    SSimulationOptions entered;
    entered.months = 0;
    entered.load = played.save;
    entered.play = tag;
    entered.save = path("entered.kt7");
    EXPECT_EQ(FirstDifference(run(entered), saved), "") << "loaded, entered and saved";
}

INSTANTIATE_TEST_SUITE_P(Runs, Kt7simInProcessTest, ::testing::ValuesIn(kInProcessCases),
                         [](const ::testing::TestParamInfo<SInProcessCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
