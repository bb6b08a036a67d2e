// The screens' side of the world map's looks: the game screen's eight map
// modes (the rendering options' mask and word, the map's entry point, the
// colours handed over), the colour refresh that recolours only the political
// to diplomatic modes, the queue of refreshes (110 ids, every flag) flushed
// into the map, the front end's owner colours, a new start date's refresh
// and the province the panel shows. A recording map notes each call with the
// rendering options it found.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "commands/SetupCommands.h"
#include "game/GameState.h"
#include "game/KT7Application.h"
#include "ingame/HeadlessGame.h"
#include "ingame/KT7Idler.h"
#include "ingame/MapModes.h"
#include "map/ConquerProvinceCommand.h"
#include "ostrevainelib/gui/ApplicationFakes.h"
#include "rules/Settings.h"
#include "settings/SystemSettings.h"
#include "source/map/ProvinceWorld.h"
#include "source/map/RecordingGraphicalMap.h"

namespace {

// The map-mode calls as "<call> <mask> <word>" (the rendering options when
// the call came, hexadecimal mask), the refresh as "apply <flags> <ids...>".
class CMapModeRecordingMap : public CRecordingGraphicalMap {
public:
    void ShowTerrainMapMode() override { Note("terrain"); }
    void ShowCountryColours() override { Note("countries"); }
    void ShowPoliticalMapMode() override { Note("political"); }
    void ShowReligiousMapMode() override { Note("religious"); }
    void ShowEmpireMapMode() override { Note("empire"); }
    void ShowTradeMapMode() override { Note("trade"); }
    void ShowDiplomaticMapMode() override { Note("diplomatic"); }
    void ShowRegionMapMode() override { Note("region"); }
    void ShowCultureMapMode() override { Note("culture"); }
    void RefreshViewTextures() override { Note("views"); }
    void ApplyMapUpdates(int32_t bits, const std::vector<int32_t>& provinces) override {
        std::string line = "apply " + std::to_string(bits);
        for (const int32_t id : provinces) line += " " + std::to_string(id);
        lines.push_back(line);
    }

private:
    void Note(const char* call) {
        const CMapRenderingOptions& options = GetSettings().GetMapRenderingOptions();
        char text[64];
        std::snprintf(text, sizeof text, "%s %04X %d", call, options.GetRenderMask(), options.GetMapMode());
        lines.push_back(text);
    }
};

// What a mode switch leaves in the rendering options before any: nothing
// the modes set.
constexpr uint32_t kMapModeScreenStrayMask = 0x1234;
constexpr int32_t kMapModeScreenStrayWord = 77;

class MapModeScreenTest : public CProvinceWorld {
protected:
    void SetUp() override {
        CProvinceWorld::SetUp();
        GetSettings() = CSettings();
        SetWindowSystem(std::make_unique<CFakeWindowSystem>());
        m_app = std::make_unique<CKT7Application>(&m_system, &m_settings);
        m_app->SetSleepFunction([](int32_t) {});
        InstallGraphicalMap(&m_graphicalMap);
        SetStrayOptions();
    }
    void TearDown() override {
        InstallGraphicalMap(nullptr);
        m_app.reset();
        ShutdownWindowSystem();
        GetSettings() = CSettings();
        CProvinceWorld::TearDown();
    }

    static void SetStrayOptions() {
        GetSettings().GetMapRenderingOptions().SetRenderMask(kMapModeScreenStrayMask);
        GetSettings().GetMapRenderingOptions().SetMapMode(kMapModeScreenStrayWord);
    }
    std::unique_ptr<CHeadlessInGame> MakeGame() {
        return std::make_unique<CHeadlessInGame>(*m_app, m_options, m_result, m_progress);
    }
    std::vector<std::string>& Lines() { return m_graphicalMap.lines; }

    CDeviceSystem m_system;
    CSystemSettings m_settings;
    std::unique_ptr<CKT7Application> m_app;
    CMapModeRecordingMap m_graphicalMap;
    SHeadlessGameOptions m_options;
    SHeadlessGameResult m_result;
    std::ostringstream m_progress;
};

TEST_F(MapModeScreenTest, TheGameOpensOnTheTerrainWithItsMaskAndWordAndColoursNothing) {
    const std::unique_ptr<CHeadlessInGame> game = MakeGame();
    EXPECT_EQ(game->GetMapMode(), MAP_MODE_TERRAIN);
    EXPECT_EQ(GetSettings().GetMapRenderingOptions().GetRenderMask(), 0xFFFFu);
    EXPECT_EQ(GetSettings().GetMapRenderingOptions().GetMapMode(), 0);
    EXPECT_EQ(game->GetShownProvince(), 0);
    EXPECT_TRUE(Lines().empty());
}

struct SMapModeScreenCase {
    const char* name;
    int32_t mode;
    const char* nameKey;
    const char* word;
    // The calls the switch makes, as the recording map notes them.
    std::vector<std::string> calls;
    // A colour refresh recolours the mode.
    bool followsColours;
};

void PrintTo(const SMapModeScreenCase& value, std::ostream* out) { *out << value.name; }

class MapModeScreenModeTest : public MapModeScreenTest, public ::testing::WithParamInterface<SMapModeScreenCase> {};

TEST_P(MapModeScreenModeTest, SwitchesTheOptionsBeforeTheEntryPointAndRecoloursOnlyPoliticalToDiplomatic) {
    const SMapModeScreenCase& c = GetParam();
    EXPECT_EQ(ParseMapModeName(c.nameKey), c.mode);
    EXPECT_EQ(ParseMapModeName(c.word), c.mode);
    EXPECT_EQ(ParseMapModeName(std::to_string(c.mode)), c.mode);
    const std::unique_ptr<CHeadlessInGame> game = MakeGame();
    SetStrayOptions();
    ASSERT_TRUE(game->SetMapMode(c.mode));
    EXPECT_EQ(game->GetMapMode(), c.mode);
    EXPECT_EQ(Lines(), c.calls);

    // The colour flag alone: no refresh of the map's provinces.
    Lines().clear();
    SetStrayOptions();
    game->QueueMapUpdate(MAP_UPDATE_OWNER_COLOURS, 0);
    game->FlushMapUpdates();
    EXPECT_EQ(Lines(), c.followsColours ? c.calls : std::vector<std::string>{});
    EXPECT_EQ(game->GetMapMode(), c.mode);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, MapModeScreenModeTest,
    ::testing::Values(
        SMapModeScreenCase{"Terrain", MAP_MODE_TERRAIN, "MAPMODE_TER", "terrain", {"terrain FFFF 0"}, false},
        SMapModeScreenCase{"Political", MAP_MODE_POLITICAL, "MAPMODE_POL", "political",
                           {"political FFBE 2", "views FFBE 2"}, true},
        SMapModeScreenCase{"Religion", MAP_MODE_RELIGION, "MAPMODE_REL", "religion",
                           {"religious FFBA 3", "views FFBA 3"}, true},
        SMapModeScreenCase{"Empire", MAP_MODE_EMPIRE, "MAPMODE_EMP", "empire", {"empire FFBA 5", "views FFBA 5"},
                           true},
        SMapModeScreenCase{"Trade", MAP_MODE_TRADE, "MAPMODE_TRA", "trade", {"trade FFBA 4", "views FFBA 4"}, true},
        SMapModeScreenCase{"Diplomacy", MAP_MODE_RELATIONS, "MAPMODE_DIP", "diplomacy",
                           {"diplomatic FFBA 6", "views FFBA 6"}, true},
        SMapModeScreenCase{"Region", MAP_MODE_REGION, "MAPMODE_REG", "region", {"region FFBA 8", "views FFBA 8"},
                           false},
        SMapModeScreenCase{"Culture", MAP_MODE_CULTURE, "MAPMODE_CUL", "culture",
                           {"culture FFBA 9", "views FFBA 9"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MapModeScreenTest, AModeOutsideTheEightChangesNothing) {
    const std::unique_ptr<CHeadlessInGame> game = MakeGame();
    ASSERT_TRUE(game->SetMapMode(MAP_MODE_TRADE));
    Lines().clear();
    for (const int32_t mode : {-1, 8}) EXPECT_FALSE(game->SetMapMode(mode));
    for (const char* name : {"MAPMODE_XXX", "8", "", "countries", "Political"}) EXPECT_EQ(ParseMapModeName(name), -1);
    EXPECT_EQ(game->GetMapMode(), MAP_MODE_TRADE);
    EXPECT_EQ(GetSettings().GetMapRenderingOptions().GetMapMode(), 4);
    EXPECT_TRUE(Lines().empty());
}

// The queue keeps 110 ids in the order asked, an id twice and -1 as well;
// past 110 only the flags; id 0 only its flags. The flush hands them over
// once and leaves nothing.
TEST_F(MapModeScreenTest, TheQueueKeeps110IdsAndEveryFlagAndTheFlushHandsThemOverOnce) {
    CKT7Idler screen(nullptr, [] { return 0.0; });
    screen.QueueMapUpdate(MAP_UPDATE_FOG_OF_WAR, 0);
    screen.QueueMapUpdate(MAP_UPDATE_PROVINCE, -1);
    std::vector<int32_t> expected{-1};
    for (int32_t i = 1; i < 110; ++i) {
        const int32_t id = i == 2 ? 1 : i;
        screen.QueueMapUpdate(MAP_UPDATE_PROVINCE, id);
        expected.push_back(id);
    }
    screen.QueueMapUpdate(MAP_UPDATE_WINTER_LEVEL, 500);
    EXPECT_EQ(screen.GetMapUpdateFlags(), MAP_UPDATE_PROVINCE | MAP_UPDATE_FOG_OF_WAR | MAP_UPDATE_WINTER_LEVEL);
    EXPECT_EQ(screen.GetMapUpdateQueue(), expected);

    screen.FlushMapUpdates();
    ASSERT_EQ(Lines().size(), 1u);
    std::string applied = "apply 19";
    for (const int32_t id : expected) applied += " " + std::to_string(id);
    EXPECT_EQ(Lines()[0], applied);
    EXPECT_EQ(screen.GetMapUpdateFlags(), 0);
    EXPECT_TRUE(screen.GetMapUpdateQueue().empty());
    screen.FlushMapUpdates();
    EXPECT_EQ(Lines().size(), 1u);

    // Without a graphical map the flush only forgets.
    InstallGraphicalMap(nullptr);
    screen.QueueMapUpdate(MAP_UPDATE_DISCOVERY, 4);
    screen.FlushMapUpdates();
    EXPECT_EQ(screen.GetMapUpdateFlags(), 0);
    EXPECT_TRUE(screen.GetMapUpdateQueue().empty());
    EXPECT_EQ(Lines().size(), 1u);
}

// The colours first, then the provinces' refresh with every flag.
TEST_F(MapModeScreenTest, TheFlushRecoloursTheModeBeforeItHandsTheRefreshOver) {
    const std::unique_ptr<CHeadlessInGame> game = MakeGame();
    ASSERT_TRUE(game->SetMapMode(MAP_MODE_POLITICAL));
    Lines().clear();
    game->QueueMapUpdate(MAP_UPDATE_PROVINCE, 7);
    game->QueueMapUpdate(MAP_UPDATE_OWNER_COLOURS, 0);
    game->FlushMapUpdates();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"political FFBE 2", "views FFBE 2", "apply 257 7"}));
}

// Each screen's frame flushes what was queued before it into the map.
TEST_F(MapModeScreenTest, EachScreensFrameFlushesTheQueue) {
    m_options.hasEndDate = true;
    m_options.endDate = CKT7Date("1800.1.1");
    const std::unique_ptr<CHeadlessInGame> game = MakeGame();
    ASSERT_TRUE(game->SetMapMode(MAP_MODE_EMPIRE));
    Lines().clear();
    game->QueueMapUpdate(MAP_UPDATE_OWNER_COLOURS | MAP_UPDATE_DISCOVERY, 6);
    game->Update();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"empire FFBA 5", "views FFBA 5", "apply 260 6"}));
    EXPECT_EQ(game->GetMapUpdateFlags(), 0);

    Lines().clear();
    CHeadlessFrontEnd frontEnd(*m_app, m_options, m_result, m_progress);
    frontEnd.QueueMapUpdate(MAP_UPDATE_WINTER_STARTED, 2);
    frontEnd.Update();
    EXPECT_EQ(Lines(), std::vector<std::string>{"apply 8 2"});
}

// A conquest in play: the next flush recolours the political mode and hands
// the province's refresh to the map.
TEST_F(MapModeScreenTest, AConquestRecoloursThePoliticalModeAndRefreshesItsProvince) {
    Own("VEL", {1, 2, 3});
    Own("ORM", {4, 5});
    const std::unique_ptr<CHeadlessInGame> game = MakeGame();
    m_app->GetGameState()->SetCurrentScreen(game.get());
    GetMap()->SetIdler(game.get());
    ASSERT_TRUE(game->SetMapMode(MAP_MODE_POLITICAL));
    Lines().clear();
    CConquerProvinceCommand(3, Tag("ORM")).Execute();
    EXPECT_EQ(P(3).GetOwnerTag(), Tag("ORM"));
    game->FlushMapUpdates();
    ASSERT_EQ(Lines().size(), 3u);
    EXPECT_EQ(Lines()[0], "political FFBE 2");
    EXPECT_EQ(Lines()[1], "views FFBE 2");
    EXPECT_EQ(Lines()[2].rfind("apply 257 3", 0), 0u) << Lines()[2];
    GetMap()->SetIdler(nullptr);
    m_app->GetGameState()->SetCurrentScreen(nullptr);
}

// A country's new faith queues nothing; the religious mode shows it once a
// colour refresh comes (or the mode is chosen again).
TEST_F(MapModeScreenTest, AReligionChangeRedrawsNothingUntilTheNextColourRefresh) {
    const std::unique_ptr<CHeadlessInGame> game = MakeGame();
    m_app->GetGameState()->SetCurrentScreen(game.get());
    GetMap()->SetIdler(game.get());
    ASSERT_TRUE(game->SetMapMode(MAP_MODE_RELIGION));
    Lines().clear();
    Country("VEL").SetReligion(Religion("umbral"), true, true);
    EXPECT_EQ(game->GetMapUpdateFlags(), 0);
    game->FlushMapUpdates();
    EXPECT_TRUE(Lines().empty());
    game->QueueMapUpdate(MAP_UPDATE_OWNER_COLOURS, 0);
    game->FlushMapUpdates();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"religious FFBA 3", "views FFBA 3"}));
    GetMap()->SetIdler(nullptr);
    m_app->GetGameState()->SetCurrentScreen(nullptr);
}

// Shown in the diplomatic mode, a province colours the map anew as seen from
// it; closing the panel, or another mode, colours nothing.
TEST_F(MapModeScreenTest, TheShownProvinceRecoloursOnlyTheDiplomaticMode) {
    const std::unique_ptr<CHeadlessInGame> game = MakeGame();
    ASSERT_TRUE(game->SetMapMode(MAP_MODE_POLITICAL));
    Lines().clear();
    game->SetShownProvince(3);
    EXPECT_EQ(game->GetShownProvince(), 3);
    EXPECT_TRUE(Lines().empty());
    ASSERT_TRUE(game->SetMapMode(MAP_MODE_RELATIONS));
    Lines().clear();
    game->SetShownProvince(5);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"diplomatic FFBA 6", "views FFBA 6"}));
    Lines().clear();
    game->SetShownProvince(0);
    EXPECT_EQ(game->GetShownProvince(), 0);
    EXPECT_TRUE(Lines().empty());
}

// The front end shows the owners' colours, handed to the drawing, and asks
// for the whole map's refresh at its first frame; without a graphical map
// it asks nothing.
TEST_F(MapModeScreenTest, TheFrontEndShowsTheOwnersColoursAndRefreshesTheWholeMap) {
    for (const bool withMap : {true, false}) {
        SCOPED_TRACE(withMap ? "with a map" : "without a map");
        InstallGraphicalMap(withMap ? &m_graphicalMap : nullptr);
        Lines().clear();
        SetStrayOptions();
        CHeadlessFrontEnd frontEnd(*m_app, m_options, m_result, m_progress);
        frontEnd.Enter();
        frontEnd.FlushMapUpdates();
        if (withMap) {
            EXPECT_EQ(Lines(), (std::vector<std::string>{"countries FF9A 2", "views FF9A 2", "apply 31 -1"}));
        } else {
            EXPECT_TRUE(Lines().empty());
            EXPECT_EQ(GetSettings().GetMapRenderingOptions().GetRenderMask(), kMapModeScreenStrayMask);
        }
        frontEnd.Leave();
    }
}

// A new start date moves owners: the screen shows the owners' colours when
// a graphical map exists, and leaves the options alone when none does.
TEST_F(MapModeScreenTest, ANewStartDateShowsTheOwnersColours) {
    for (const bool withMap : {true, false}) {
        SCOPED_TRACE(withMap ? "with a map" : "without a map");
        InstallGraphicalMap(withMap ? &m_graphicalMap : nullptr);
        Lines().clear();
        SetStrayOptions();
        CKT7Idler screen(nullptr, [] { return 0.0; });
        m_app->GetGameState()->SetCurrentScreen(&screen);
        CSetHistoryDate(CKT7Date("1450.1.1")).Execute();
        m_app->GetGameState()->SetCurrentScreen(nullptr);
        const CMapRenderingOptions& options = GetSettings().GetMapRenderingOptions();
        if (withMap) {
            EXPECT_EQ(Lines(), (std::vector<std::string>{"countries FF9A 2", "views FF9A 2"}));
            EXPECT_EQ(options.GetRenderMask(), 0xFF9Au);
            EXPECT_EQ(options.GetMapMode(), 2);
        } else {
            EXPECT_TRUE(Lines().empty());
            EXPECT_EQ(options.GetRenderMask(), kMapModeScreenStrayMask);
            EXPECT_EQ(options.GetMapMode(), kMapModeScreenStrayWord);
        }
    }
}

}  // namespace
