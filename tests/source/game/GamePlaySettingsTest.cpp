// The gameplay options and the new game's set-up: defaults, lists of 13 and
// 14 values and short ones, where gameplaysettings.txt is looked for, and the
// colours of the map's regions and the culture groups.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "data/Reader.h"
#include "game/GamePlaySettings.h"
#include "map/Continent.h"
#include "map/TradeManagement.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/settings/SettingsTestSupport.h"
#include "rules/Culture.h"
#include "rules/DataFolders.h"
#include "source/commands/CommandWorld.h"
#include "support/LogCapture.h"

namespace {

const std::vector<int32_t> kDefaultOptions = {0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 0, 0};

TEST(GamePlaySettingsTest, DefaultsAndTheirBlock) {
    CGamePlaySettings settings;
    EXPECT_EQ(settings.GetOptions(), kDefaultOptions);
    EXPECT_STREQ(CGamePlaySettings::GetOptionName(13), "luck");
    EXPECT_EQ(WriteText([&settings](CWriter& writer) { settings.WriteMembers(writer); }),
              "setgameplayoptions={\n0 0 0 0 0 0 0 0 2 0 1 0 0 0 }\n");
}

// The discovery switch: a block turns it on with "discover = yes", and a
// block without the key (an older save, or one played without discovery)
// leaves it off whatever the game before had; only an open switch is written.
struct SDiscoverySwitchCase {
    const char* name;
    bool before;
    const char* block;
    bool after;
};

class GamePlayDiscoverySwitchTest : public ::testing::TestWithParam<SDiscoverySwitchCase> {};

TEST_P(GamePlayDiscoverySwitchTest, TheBlockSetsTheSwitchAndWritesItBack) {
    const SDiscoverySwitchCase& c = GetParam();
    CGamePlaySettings settings;
    settings.SetDiscovery(c.before);
    CInput input = CInput::Text(c.block, "gameplaysettings.txt");
    settings.Read(*input);
    EXPECT_EQ(settings.IsDiscoveryOn(), c.after);
    EXPECT_EQ(settings.GetOptions()[8], 3);
    const std::string written = WriteText([&settings](CWriter& writer) { settings.WriteMembers(writer); });
    EXPECT_EQ(written.find("discover=yes") != std::string::npos, c.after) << written;
    CGamePlaySettings again;
    again.SetDiscovery(!c.after);
    CInput back = CInput::Text(written, "save");
    again.Read(*back);
    EXPECT_EQ(again.IsDiscoveryOn(), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GamePlayDiscoverySwitchTest,
    ::testing::Values(
        SDiscoverySwitchCase{"OnFromTheFile", false, "setgameplayoptions = { 0 0 0 0 0 0 0 0 3 0 1 0 0 }\r\ndiscover = yes\r\n", true},
        SDiscoverySwitchCase{"ABlockWithoutItSwitchesOff", true, "setgameplayoptions = { 0 0 0 0 0 0 0 0 3 0 1 0 0 }\r\n", false},
        SDiscoverySwitchCase{"OffSaidOutright", true, "discover = no\r\nsetgameplayoptions = { 0 0 0 0 0 0 0 0 3 0 1 0 0 }\r\n", false}),
    [](const ::testing::TestParamInfo<SDiscoverySwitchCase>& info) { return std::string(info.param.name); });

struct SOptionsCase {
    const char* name;
    std::vector<int32_t> list;
    bool taken;
    std::vector<int32_t> after;
};

class GamePlayOptionsTest : public ::testing::TestWithParam<SOptionsCase> {};

// Luck starts at 2 so a list of 13 shows that it keeps it.
TEST_P(GamePlayOptionsTest, SetOptionsTakesThirteenOrFourteenValues) {
    const SOptionsCase& c = GetParam();
    CGamePlaySettings settings;
    std::vector<int32_t> start = kDefaultOptions;
    start[13] = 2;
    ASSERT_TRUE(settings.SetOptions(start));
    EXPECT_EQ(settings.SetOptions(c.list), c.taken);
    EXPECT_EQ(settings.GetOptions(), c.after);
}

// Read from a block, a short list is logged and changes nothing.
TEST_P(GamePlayOptionsTest, TheBlockReadsTheListAsSetOptionsTakesIt) {
    const SOptionsCase& c = GetParam();
    CGamePlaySettings settings;
    std::vector<int32_t> start = kDefaultOptions;
    start[13] = 2;
    settings.SetOptions(start);
    std::string text = "setgameplayoptions = {";
    for (int32_t value : c.list) text += " " + std::to_string(value);
    text += " }\r\n";
    CLogCapture capture;
    CInput input = CInput::Text(text, "gameplaysettings.txt");
    settings.Read(*input);
    EXPECT_EQ(settings.GetOptions(), c.after);
    size_t errors = 0;
    for (const SCapturedLogLine& line : capture.Lines()) errors += line.channel == LOG_ERROR ? 1u : 0u;
    EXPECT_EQ(errors, c.taken ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GamePlayOptionsTest,
    ::testing::Values(
        SOptionsCase{"Fourteen", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, true, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        SOptionsCase{"ThirteenKeepLuck", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, true, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2}},
        SOptionsCase{"FifteenTakeFourteen",
                     {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 9},
                     true,
                     {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}},
        SOptionsCase{"TwelveChangeNothing", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, false, {0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 0, 2}},
        SOptionsCase{"NoneChangeNothing", {}, false, {0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 0, 2}}),
    [](const ::testing::TestParamInfo<SOptionsCase>& info) { return std::string(info.param.name); });

// --- the new game ---------------------------------------------------------------------

// The province world with regions, colours for two of three and the
// cultures' two groups, and a system that sees the disc.
class NewGameSetupTest : public CCommandWorld {
protected:
    SMicroMap Map() const override {
        SMicroMap m = StripMap();
        m.regions = "west = { 1 2 }\r\nmiddle = { 3 4 }\r\neast = { 5 6 }\r\n";
        return m;
    }
    void SetUp() override {
        CCommandWorld::SetUp();
        SetSystem(std::make_unique<CSettingsDiscOnlySystem>());
        CreateDirectorySettings();
    }
    void TearDown() override {
        DestroyDirectorySettings();
        SetSystem(nullptr);
        CCommandWorld::TearDown();
    }

    void WriteColours(int32_t count) {
        std::string text;
        for (int32_t i = 1; i <= count; ++i) text += "color = { " + std::to_string(i * 10) + " 0 0 }\r\n";
        m_dir.WriteFile("common/cot_colors.txt", text);
    }
};

struct SSettingsFileCase {
    const char* name;
    const char* mod;  // "" for none
    std::vector<const char*> files;
    const char* found;
};

class GamePlaySettingsFileTest : public NewGameSetupTest, public ::testing::WithParamInterface<SSettingsFileCase> {};

TEST_P(GamePlaySettingsFileTest, TheSetUpReadsTheFileOfItsSearchLocation) {
    const SSettingsFileCase& c = GetParam();
    if (*c.mod) {
        m_dir.WriteFile(std::string("mod/") + c.mod + ".mod", "name = \"M\"\r\n");
        ASSERT_TRUE(GetDirectorySettings()->LoadMod(c.mod));
    }
    // Each file sets luck to its own number: 1, 2, 3 in the order listed.
    int32_t luck = 0;
    int32_t expectedLuck = 0;
    for (const char* file : c.files) {
        ++luck;
        m_dir.WriteFile(file, "gameplaysettings = { setgameplayoptions = { 0 0 0 0 0 0 0 0 2 0 1 0 0 " +
                                  std::to_string(luck) + " } }\r\n");
        if (std::string(file) == c.found) expectedLuck = luck;
    }
    WriteColours(1);
    EXPECT_EQ(CGameState::FindGamePlaySettingsFile(), c.found);
    m_game.SetupNewGame();
    EXPECT_EQ(m_game.GetGameplayOption(13), expectedLuck);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GamePlaySettingsFileTest,
    ::testing::Values(
        SSettingsFileCase{"NoFileNoMod", "", {}, ""},
        SSettingsFileCase{"WorkingFolder", "", {"gameplaysettings.txt"}, "gameplaysettings.txt"},
        SSettingsFileCase{"ModFolderFirst",
                          "",
                          {"gameplaysettings.txt", "mod/gameplaysettings.txt"},
                          "mod/gameplaysettings.txt"},
        SSettingsFileCase{"WithAModOnlyItsFolder",
                          "m",
                          {"gameplaysettings.txt", "mod/gameplaysettings.txt", "mod/m/gameplaysettings.txt"},
                          "mod/m/gameplaysettings.txt"},
        SSettingsFileCase{"WithAModNothingElse", "m", {"gameplaysettings.txt", "mod/gameplaysettings.txt"}, ""}),
    [](const ::testing::TestParamInfo<SSettingsFileCase>& info) { return std::string(info.param.name); });

TEST_F(NewGameSetupTest, TheDefaultsWithoutAFile) {
    WriteColours(1);
    m_game.SetGameplayOptions({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    m_game.SetupNewGame();
    // The options stay what they were: a new game keeps the players' choice.
    EXPECT_EQ(m_game.GetGamePlaySettings().GetOptions(), std::vector<int32_t>(14, 1));
    EXPECT_FALSE(m_game.IsLoadedFromSave());
    EXPECT_EQ(m_game.GetCurrentScreen(), nullptr);
    m_game.SetCurrentScreen(&m_screen);
}

// Regions take the colours in the map's order from the list's start; the
// culture groups start the list again; whichever runs out ends.
TEST_F(NewGameSetupTest, RegionsThenCultureGroupsTakeTheColours) {
    struct SCase {
        int32_t colours;
        // Red of each region and each culture group after the set-up (255
        // for one never given a colour here).
        std::vector<long> regions;
        std::vector<long> groups;
    };
    const std::vector<SCase> cases = {
        {2, {10, 20, 255}, {10, 20}},
        {4, {10, 20, 30}, {10, 20}},
        {1, {10, 255, 255}, {10, 255}},
    };
    for (const SCase& c : cases) {
        for (const auto& region : GetMap()->GetRegions()) region->SetColor(CColor(1.0f, 0, 0, 0));
        for (CCultureGroup* group : GetCultureDatabase().GetEntries()) group->SetColor(CColor(1.0f, 0, 0, 1.0f));
        WriteColours(c.colours);
        // A fresh game each time: the set-up runs once per game state.
        CGameState game;
        SetGameState(&game);
        game.SetupNewGame();
        SetGameState(&m_game);
        std::vector<long> regions;
        for (const auto& region : GetMap()->GetRegions()) regions.push_back(std::lround(region->GetColor().GetRed() * 255.0f));
        std::vector<long> groups;
        for (CCultureGroup* group : GetCultureDatabase().GetEntries())
            if (group->GetIndex() != 0) groups.push_back(std::lround(group->GetColor().GetRed() * 255.0f));
        EXPECT_EQ(regions, c.regions) << c.colours;
        EXPECT_EQ(groups, c.groups) << c.colours;
    }
}

}  // namespace
