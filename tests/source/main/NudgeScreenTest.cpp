// The developer placement screen over the tiny world with the sample
// interface (its window real over the null device) and a recording
// graphical map: what entering does to the world, the first clicks, the
// port's clicks on water and land, each step button per kind, the turns and
// the scales in float, the deselections, a sea province's kind, the marker
// building and the temporary centre of trade let go, the save and its
// failure, and what leaving puts back.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/RegisterCommands.h"
#include "core/Conversions.h"
#include "core/Path.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "game/GameGraphicsFactory.h"
#include "game/GameState.h"
#include "game/KT7Application.h"
#include "gui/CheckBox.h"
#include "gui/FixedWindow.h"
#include "gui/InputEvent.h"
#include "ingame/Console.h"
#include "ingame/ConsoleCommands.h"
#include "ingame/NudgeIdler.h"
#include "main/ApplicationInit.h"
#include "main/HistoryWiring.h"
#include "main/LoadDatabases.h"
#include "main/StartUp.h"
#include "map/CenterOfTrade.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "map/Terrain.h"
#include "military/Unit.h"
#include "platform/LinuxClock.h"
#include "rules/Building.h"
#include "rules/Settings.h"
#include "source/main/GameDataCopy.h"
#include "source/main/GeneratedWorldStart.h"
#include "source/map/TinyWorldMap.h"
#include "source/map/RecordingGraphicalMap.h"
#include "support/TempDir.h"
#include "system/Input.h"
#include "system/WindowSystem.h"
#include "worldgen/WorldGen.h"

namespace {

// The recording map, noting the requests to place the objects again.
class CNudgeRecordingMap : public CRecordingGraphicalMap {
public:
    // Counts a request and does nothing else with it. SetUp zeroes the count once the screen is
    // entered, so a test sees the requests that its own clicks and buttons cause.
    void RequestObjectPlacement() override { ++placements; }
    int32_t placements = 0;
};

// Builds a whole small world for each test, enters the placement screen in it and keeps four
// provinces picked out beforehand. The databases, settings, window system and installed map are
// reached through global functions, so what SetUp installs has to be matched in TearDown, or a
// later test would start with it.
class NudgeScreenTest : public ::testing::Test {
protected:
    // The order matters: data files first, then the databases read from them, then graphics and
    // interface, then the recording map, and the screen last. A fatal failure here skips the
    // test's body but still runs TearDown.
    void SetUp() override {
        CopyGameData(m_dir);
        m_dir.Enter();
        // The settings are global, so values left by an earlier test are wiped before anything
        // reads them.
        GetSettings() = CSettings();
        WriteTinyWorldMap(m_dir.Path());
        // The map writer returns nothing, so a failure inside it shows only through HasFailure.
        // Stopping here gives a clear message instead of odd errors from databases reading a
        // half-written world.
        ASSERT_FALSE(HasFailure()) << "the tiny world is not written";
        // The marker building, which the sample world may lack.
        std::ofstream(m_dir / "common/buildings.txt", std::ios::app | std::ios::binary)
            << "\r\nuniversity = {\r\n\tcost = 100\r\n\ttime = 12\r\n\tonmap = yes\r\n}\r\n";
        // The history gives the countries their land; taken out again at the
        // end, so that the other tests start without it.
        InstallHistoryLoads();
        // Comes after the map and the extra building are on disk, since both must be there when
        // the databases load. The wrapper is needed because a fatal assertion inside a helper
        // leaves just that helper, not SetUp.
        ASSERT_NO_FATAL_FAILURE(StartWorldDatabases(m_startUp, m_clock));
        RegisterCommands();
        SetWindowSystem(std::make_unique<CNullWindowSystem>());
        m_startUp.CreateApplication();
        m_startUp.InitGraphics();
        m_startUp.LoadInterfaceFiles();
        SetUpStartingGameState();
        // The pointer handed over is to a member of this fixture, so TearDown must take it out
        // again before the fixture is destroyed.
        InstallGraphicalMap(&m_map);
        // Mask 0x12 and, below, map mode 3 differ from what entering sets (all flags and mode 0).
        // The entering test can thus see the change and the leaving test can see the old values
        // return.
        GetSettings().GetMapRenderingOptions().SetRenderMask(0x12);
        GetSettings().GetMapRenderingOptions().SetMapMode(3);
        // Must run before Enter, because entering gives the ownerless land to the screen's country
        // and the search for an ownerless province would then find none.
        FindProvinces();
        // The land of the country the screen finds first.
        m_owner = GetCountryDatabase()->GetCountryByIndex(4)->GetTag();
        // Done before Enter so that the country has land when the screen looks for one. The
        // entering test then expects the screen to have chosen this same tag.
        m_land->SetOwner(m_owner, CKT7Date(), false, false);
        m_screen = std::make_unique<CNudgeIdler>(*m_startUp.GetApplication(), "");
        // Replaces the real wait with a note of its length. It has to be set before Enter, which
        // asks for one wait of 1000 milliseconds; otherwise the request would not be recorded.
        m_screen->SetSleep([this](int32_t milliseconds) { m_slept.push_back(milliseconds); });
        m_screen->Enter();
        // Forgets the requests made while entering, so that the first click's placements are
        // counted from zero.
        m_map.placements = 0;
    }
    // Undoes SetUp from the screen outwards: the screen leaves while the map, application and
    // databases it works on still exist. The leaving test has already called Leave itself, so
    // Leave must bear a second call.
    void TearDown() override {
        // The screen is missing when SetUp stopped at a fatal assertion before making it.
        if (m_screen) m_screen->Leave();
        m_screen.reset();
        InstallGraphicalMap(nullptr);
        m_startUp.TearDown();
        DestroyDatabases();
        InstallGameGraphicsFactory(nullptr);
        SetLateDatabaseLoad(LATE_LOAD_HISTORY, {});
        SetLateDatabaseLoad(LATE_LOAD_TRANSFER_TO_GAME, {});
    }

    // Before entering: the first ownerless land province, a land province
    // with a port, another land province and a sea province.
    void FindProvinces() {
        // Each province fills at most one slot, in the order of the ids. Ids start at 1, and ids
        // without a province or a template are passed over, because the tests edit the template.
        const CMap& map = *GetMap();
        for (int32_t id = 1; id < map.GetProvinceCount(); ++id) {
            CProvince* province = map.GetMapProvince(id);
            if (!province || !province->GetTemplate()) continue;
            if (!province->IsLand()) {
                if (!m_sea) m_sea = province;
                continue;
            }
            // Once the harbour is taken, a further province with a port falls through to the next
            // branches. With ports at ids 2 and 5 and no other land between, 2 becomes the harbour
            // and 5 becomes m_land.
            if (province->HasPort() && !m_harbour) {
                m_harbour = province;
            } else if (!m_land) {
                m_land = province;
            } else if (!province->GetOwnerTag().IsValid() && !m_ownerless) {
                // Reached only after m_land is filled, so this is the first ownerless province
                // left over, not necessarily the first one on the map.
                m_ownerless = province;
            }
        }
        // m_ownerless is not demanded here, as a world may have none left after the other picks.
        // The one test that uses it asserts it for itself.
        ASSERT_NE(m_sea, nullptr);
        ASSERT_NE(m_harbour, nullptr);
        ASSERT_NE(m_land, nullptr);
    }

    CNudgeIdler& Screen() { return *m_screen; }
    static CProvinceTemplate& Place(CProvince* province) { return *province->GetTemplate(); }
    std::string Text(const char* element) const { return m_screen->GetElementText(element); }
    bool Shown(const char* element) const { return m_screen->IsElementShown(element); }
    // Calls the screen's click handler directly, past the input events. The picked object and the
    // pixel are independent, so a test can pass nothing picked together with a water pixel.
    void Click(CSelectable* picked, SPixel pixel = {}) { Screen().OnMapClick(picked, pixel); }
    // Meant for a province that is not selected yet. On the selected one a second click is a
    // placing click and would move the chosen object to pixel {1, 1}.
    void Select(CProvince* province) { Click(province, {1, 1}); }
    // The kind's box chosen in the window's radio group, which then tells
    // the screen (the offscreen run clicks them).
    void ChooseKind(int32_t kind) {
        ASSERT_NE(Screen().GetKindGroup(), nullptr);
        // Kinds count from 1 and the box names from 0, so the port, kind 3, is the box at index 2.
        // The kind passed must therefore be between 1 and the number of boxes.
        Screen().GetKindGroup()->SelectByName(CNudgeIdler::kKindBoxes[static_cast<size_t>(kind - 1)]);
        Screen().OnKindChanged();
        // A failed assertion here ends this helper but not the test that called it, so the test
        // goes on and may report further failures.
        ASSERT_EQ(Screen().GetKind(), kind);
    }
    // A map pixel whose terrain is (or is not) water, the one north of it
    // the other way when asked; {0, 0} when there is none.
    static SPixel FindPixel(bool water, bool landNorth = false) {
        const CMap& map = *GetMap();
        // Scans row by row from 2 and stops short of the far edge. The pixel to the north thus
        // exists, and a found pixel never has a zero coordinate, which keeps {0, 0} free to mean
        // that none was found.
        for (int32_t y = 2; y < map.GetHeight() - 1; ++y)
            for (int32_t x = 2; x < map.GetWidth() - 1; ++x) {
                const CTerrain* here = map.GetTerrainAt(x, y);
                // A pixel without terrain counts as neither water nor land.
                if (!here || here->IsWater() != water) continue;
                if (!landNorth) return {x, y};
                const CTerrain* north = map.GetTerrainAt(x, y - 1);
                if (north && !north->IsWater()) return {x, y};
            }
        return {};
    }

    std::shared_ptr<CSteppedCounter> m_clock = std::make_shared<CSteppedCounter>();
    // Members are destroyed in reverse order, so the folder, declared above the start-up, the map
    // and the screen, is still there while they are destroyed.
    TempDir m_dir;
    CStartUp m_startUp;
    CNudgeRecordingMap m_map;
    // Held by pointer because the screen can be built only after the application exists, and must
    // go before the application is torn down.
    std::unique_ptr<CNudgeIdler> m_screen;
    // The waits the screen asked for, in milliseconds and in order.
    std::vector<int32_t> m_slept;
    CCountryTag m_owner;
    CProvince* m_ownerless = nullptr;
    CProvince* m_harbour = nullptr;
    CProvince* m_land = nullptr;
    CProvince* m_sea = nullptr;
};

TEST_F(NudgeScreenTest, EnteringGivesTheLandAwayAndMakesEverythingKnown) {
    // Comparing the whole list checks both the length of the wait and that it was asked for once.
    EXPECT_EQ(m_slept, (std::vector<int32_t>{1000}));
    const CCountryTag tag = Screen().GetCountry();
    ASSERT_TRUE(tag.IsValid());
    EXPECT_EQ(tag, m_owner);
    CGameState& state = *m_startUp.GetApplication()->GetGameState();
    // The screen makes its country the player's and registers itself in two places, the game state
    // and the map. The leaving test checks that both registrations are cleared.
    EXPECT_EQ(state.GetPlayerTag(), tag);
    EXPECT_EQ(state.GetCurrentScreen(), &Screen());
    EXPECT_EQ(GetMap()->GetIdler(), &Screen());
    ASSERT_NE(m_ownerless, nullptr);
    EXPECT_EQ(m_ownerless->GetOwnerTag(), tag);
    EXPECT_EQ(m_land->GetCitySize().GetRaw(), CNudgeIdler::kHugeCitySize);
    EXPECT_TRUE(m_sea->IsDiscoveredBy(tag.GetIndex()));
    EXPECT_TRUE(m_land->IsDiscoveredBy(tag.GetIndex()));
    ASSERT_NE(Screen().GetArmy(), nullptr);
    EXPECT_EQ(Screen().GetArmy()->GetOwner(), tag);
    EXPECT_EQ(GetSettings().GetMapRenderingOptions().GetRenderMask(), CMapRenderingOptions::kAllFlags);
    EXPECT_EQ(GetSettings().GetMapRenderingOptions().GetMapMode(), 0);
    ASSERT_NE(Screen().GetWindow(), nullptr);
    // The window is made on entering but stays hidden until a province is selected.
    EXPECT_FALSE(Screen().GetWindow()->IsVisible());
    ASSERT_NE(Screen().GetMarker(), nullptr);
    EXPECT_EQ(Screen().GetKind(), CNudgeIdler::KIND_NONE);
}

// With no kind chosen yet, selecting a land province picks the city. The same click fills the
// window, puts the marker building and the temporary centre of trade in the province and moves the
// screen's army there.
TEST_F(NudgeScreenTest, TheFirstClickOnLandChoosesTheCity) {
    Select(m_land);
    EXPECT_EQ(Screen().GetKind(), CNudgeIdler::KIND_CITY);
    EXPECT_EQ(Screen().GetSelectedProvince(), m_land);
    EXPECT_TRUE(Screen().GetWindow()->IsVisible());
    EXPECT_EQ(Text("nudge_name"), m_land->GetName());
    const SFloatPoint& city = Place(m_land).GetCityPosition();
    EXPECT_EQ(Text("nudge_x"), FloatToString(city.x));
    EXPECT_EQ(Text("nudge_z"), FloatToString(city.y));
    EXPECT_TRUE(Screen().GetWindow()->GetCheckBox("nudge_selection_city")->IsChecked());
    EXPECT_TRUE(m_land->HasBuilding(Screen().GetMarker()));
    ASSERT_NE(Screen().GetTemporaryCentre(), nullptr);
    EXPECT_EQ(m_land->GetCenterOfTrade(), Screen().GetTemporaryCentre());
    EXPECT_EQ(Screen().GetArmy()->GetLocation(), m_land);
    EXPECT_TRUE(Shown("nudge_up"));
    // A city has a height but no direction, so the up button shows while the rotation field and
    // its buttons stay hidden.
    EXPECT_FALSE(Shown("nudge_rotation"));
    EXPECT_FALSE(Shown("nudge_rotation_plus"));
    EXPECT_TRUE(Place(m_land).NeedsMapRefresh());
    // At least one request is asked for, not exactly one, because a selection changes several
    // objects and may ask more than once.
    EXPECT_GE(m_map.placements, 1);
}

TEST_F(NudgeScreenTest, TheFirstClickAtSeaChoosesTheNameAndASeaNeverKeepsALandKind) {
    Select(m_sea);
    EXPECT_EQ(Screen().GetKind(), CNudgeIdler::KIND_TEXT);
    EXPECT_TRUE(Screen().GetWindow()->GetCheckBox("nudge_selection_text")->IsChecked());
    EXPECT_EQ(Text("nudge_name"), m_sea->GetName());
    EXPECT_EQ(Text("nudge_x"), FloatToString(Place(m_sea).GetTextPosition().x));
    // A sea province gets no temporary centre of trade, unlike land.
    EXPECT_EQ(Screen().GetTemporaryCentre(), nullptr);
    // A kind chosen on land would edit what the positions file drops at sea.
    Select(m_land);
    ChooseKind(CNudgeIdler::KIND_TRADE);
    Select(m_sea);
    EXPECT_EQ(Screen().GetKind(), CNudgeIdler::KIND_TEXT);
    EXPECT_TRUE(Screen().GetWindow()->GetCheckBox("nudge_selection_text")->IsChecked());
    // The trade kind was active a moment ago. If the switch to the text kind changed the box but
    // not the kind in use, the X step below would move this position.
    const SFloatPoint before = Place(m_sea).GetTradePosition();
    Screen().OnXPlus();
    EXPECT_EQ(Place(m_sea).GetTradePosition(), before);
}

// For the port the pixel's terrain decides, not the picked object: water moves the port and keeps
// the selection, anything else deselects and leaves the port where it was.
TEST_F(NudgeScreenTest, ThePortMovesOnlyIntoWater) {
    const SPixel water = FindPixel(true);
    const SPixel land = FindPixel(false);
    ASSERT_GT(water.x, 0);
    ASSERT_GT(land.x, 0);
    Select(m_harbour);
    ChooseKind(CNudgeIdler::KIND_PORT);
    EXPECT_TRUE(Shown("nudge_rotation"));
    EXPECT_TRUE(Shown("nudge_rotation_minus"));
    EXPECT_FALSE(Shown("nudge_up"));
    // Nothing is picked, yet the selection survives. With the city kind a click on nothing
    // deselects.
    Click(nullptr, water);
    EXPECT_EQ(Screen().GetSelectedProvince(), m_harbour);
    EXPECT_EQ(Place(m_harbour).GetPortPosition(), (SFloatPoint{static_cast<float>(water.x), static_cast<float>(water.y)}));
    // The port also remembers the sea province it opens to, which has to follow the pixel it was
    // placed on.
    EXPECT_EQ(Place(m_harbour).GetPortSeaProvinceId(), GetMap()->GetProvinceIdAt(water.x, water.y));
    EXPECT_FALSE(Shown("nudge_warning"));
    EXPECT_EQ(Text("nudge_x"), std::to_string(water.x));
    EXPECT_EQ(Text("nudge_z"), std::to_string(water.y));
    // On land (or off the map) the click deselects instead.
    const SFloatPoint kept = Place(m_harbour).GetPortPosition();
    Click(m_harbour, land);
    EXPECT_EQ(Screen().GetSelectedProvince(), nullptr);
    EXPECT_FALSE(Screen().GetWindow()->IsVisible());
    EXPECT_FALSE(m_harbour->HasBuilding(Screen().GetMarker()));
    EXPECT_EQ(Place(m_harbour).GetPortPosition(), kept);
    Select(m_harbour);
    // The chosen kind outlives the deselection, so selecting the harbour again comes back to the
    // port and not to the city.
    ASSERT_EQ(Screen().GetKind(), CNudgeIdler::KIND_PORT);
    // Zero coordinates count as off the map. A port click there deselects, whereas for a name such
    // a click changes nothing and keeps the selection.
    Click(m_harbour, {0, 0});
    EXPECT_EQ(Screen().GetSelectedProvince(), nullptr);
}

TEST_F(NudgeScreenTest, APortNudgedOntoLandShowsTheWarning) {
    // Asks for water with land directly north, so that one small step in Z crosses the shore.
    const SPixel shore = FindPixel(true, true);
    ASSERT_GT(shore.x, 0);
    Select(m_harbour);
    ChooseKind(CNudgeIdler::KIND_PORT);
    Click(nullptr, shore);
    EXPECT_FALSE(Shown("nudge_warning"));
    // The step is 0.1 but the terrain is looked up by whole pixel, with the fraction cut off. From
    // row 10 the port goes to 9.9, which is row 9 and land, so the warning shows; the step back
    // returns it to row 10 and water.
    Screen().OnZMinus();
    EXPECT_TRUE(Shown("nudge_warning"));
    EXPECT_EQ(Text("nudge_z"), FloatToString(static_cast<float>(shore.y) - 0.1f));
    Screen().OnZPlus();
    EXPECT_FALSE(Shown("nudge_warning"));
}

// Each step button on each kind: what it moves, by how much, and what the
// window shows afterwards.
struct SStepCase {
    // Becomes part of the test's name, so it must be unique in the table and made of letters,
    // digits or underscores.
    const char* name;
    int32_t kind;
    // A pointer to the button's method lets one test body drive every row of the table.
    void (CNudgeIdler::*button)();
    // The value the case reads, before and after.
    float (*read)(const CProvinceTemplate&);
    // Signed, in the unit of the value read: pixels for a position, height for a nudge, a plain
    // factor for the name's scale.
    float change;
    // The element showing the new value ("" for none).
    const char* shown;
    // The name text's steps move the name on the map instead of asking for
    // the objects to be placed again.
    bool movesName;
};

float CityX(const CProvinceTemplate& t) { return t.GetCityPosition().x; }
// What the window calls Z is the y of the stored point.
float CityZ(const CProvinceTemplate& t) { return t.GetCityPosition().y; }
float CityHeight(const CProvinceTemplate& t) { return t.GetCityNudge(); }
// The unit's position is cast because the readers share one float signature. Its steps are whole
// pixels, so nothing is lost in the comparison.
float UnitX(const CProvinceTemplate& t) { return static_cast<float>(t.GetUnitPosition().x); }
float UnitZ(const CProvinceTemplate& t) { return static_cast<float>(t.GetUnitPosition().y); }
float PortX(const CProvinceTemplate& t) { return t.GetPortPosition().x; }
float PortZ(const CProvinceTemplate& t) { return t.GetPortPosition().y; }
float TradeX(const CProvinceTemplate& t) { return t.GetTradePosition().x; }
float TradeHeight(const CProvinceTemplate& t) { return t.GetTradeNudge(); }
float ManufactoryZ(const CProvinceTemplate& t) { return t.GetManufactoryPosition().y; }
float ManufactoryHeight(const CProvinceTemplate& t) { return t.GetManufactoryNudge(); }
float TextX(const CProvinceTemplate& t) { return t.GetTextPosition().x; }
// For the name the up and down buttons change its scale, so this stands where the other kinds have
// a height.
float TextScale(const CProvinceTemplate& t) { return t.GetTextScale(); }

class NudgeStepTest : public NudgeScreenTest, public ::testing::WithParamInterface<SStepCase> {};

// Runs one table row: select the harbour, choose the kind, clear the traces of that, press once,
// then compare the value, the window's text and what was asked of the map.
TEST_P(NudgeStepTest, EachButtonMovesItsKindsObject) {
    const SStepCase& c = GetParam();
    Select(m_harbour);
    // The first click on land has already chosen the city, so those rows also test the kind that
    // comes without a choice.
    if (c.kind != CNudgeIdler::KIND_CITY) ChooseKind(c.kind);
    CProvinceTemplate& place = Place(m_harbour);
    // Selecting marks the template for a refresh and asks for placements itself. Without clearing
    // both, the checks at the end would pass or fail on the selection instead of on the button.
    place.SetMapRefresh(false);
    m_map.placements = 0;
    m_map.lines.clear();
    const float before = c.read(place);
    (Screen().*c.button)();
    const float after = c.read(place);
    // One float addition of the step.
    EXPECT_EQ(after, before + c.change);
    if (*c.shown) {
        EXPECT_EQ(Text(c.shown), FloatToString(after));
    }
    if (c.movesName) {
        // Exactly one line, naming this province's id, is expected; a name moved twice or in
        // another province fails the comparison.
        EXPECT_EQ(m_map.Lines("move name"), std::vector<std::string>{"move name P" + std::to_string(place.GetId())});
        EXPECT_EQ(m_map.placements, 0);
    } else {
        EXPECT_TRUE(place.NeedsMapRefresh());
        EXPECT_EQ(m_map.placements, 1);
        EXPECT_TRUE(m_map.Lines("move name").empty());
    }
}

// The second column is the kind: 1 city, 2 unit, 3 port, 4 trade, 5 manufactory, 6 name. Positions
// step by 0.1, the unit by 1, heights by 0.05 and the name's scale by 0.1. Heights and scale have
// no element to read back, hence the empty string.
const SStepCase kStepCases[] = {
    {"CityXPlus", 1, &CNudgeIdler::OnXPlus, CityX, 0.1f, "nudge_x", false},
    {"CityXMinus", 1, &CNudgeIdler::OnXMinus, CityX, -0.1f, "nudge_x", false},
    {"CityZPlus", 1, &CNudgeIdler::OnZPlus, CityZ, 0.1f, "nudge_z", false},
    {"CityUp", 1, &CNudgeIdler::OnUp, CityHeight, 0.05f, "", false},
    {"CityDown", 1, &CNudgeIdler::OnDown, CityHeight, -0.05f, "", false},
    {"UnitXPlusIsAWholePixel", 2, &CNudgeIdler::OnXPlus, UnitX, 1.0f, "nudge_x", false},
    {"UnitZMinusIsAWholePixel", 2, &CNudgeIdler::OnZMinus, UnitZ, -1.0f, "nudge_z", false},
    {"PortXMinus", 3, &CNudgeIdler::OnXMinus, PortX, -0.1f, "nudge_x", false},
    {"PortZPlus", 3, &CNudgeIdler::OnZPlus, PortZ, 0.1f, "nudge_z", false},
    {"TradeXPlus", 4, &CNudgeIdler::OnXPlus, TradeX, 0.1f, "nudge_x", false},
    {"TradeUp", 4, &CNudgeIdler::OnUp, TradeHeight, 0.05f, "", false},
    {"ManufactoryZPlus", 5, &CNudgeIdler::OnZPlus, ManufactoryZ, 0.1f, "nudge_z", false},
    {"ManufactoryDown", 5, &CNudgeIdler::OnDown, ManufactoryHeight, -0.05f, "", false},
    {"TextXPlus", 6, &CNudgeIdler::OnXPlus, TextX, 0.1f, "nudge_x", true},
    {"TextUpScales", 6, &CNudgeIdler::OnUp, TextScale, 0.1f, "", true},
    {"TextDownScales", 6, &CNudgeIdler::OnDown, TextScale, -0.1f, "", true},
};

// Names each case after its row instead of its index, so a failure reads as CityXPlus and not as
// 0.
INSTANTIATE_TEST_SUITE_P(Cases, NudgeStepTest, ::testing::ValuesIn(kStepCases),
                         [](const ::testing::TestParamInfo<SStepCase>& info) { return std::string(info.param.name); });

TEST_F(NudgeScreenTest, HeightsAndPositionsThatDoNotApplyChangeNothing) {
    // Without a selection no button does anything.
    const SFloatPoint city = Place(m_land).GetCityPosition();
    Screen().OnXPlus();
    Screen().OnUp();
    Screen().OnRotatePlus();
    EXPECT_EQ(Place(m_land).GetCityPosition(), city);
    // A unit and a port have no height; zero puts a height back.
    Select(m_harbour);
    CProvinceTemplate& place = Place(m_harbour);
    // Two presses raise the city by 0.05 each, so the zero button has something to clear and must
    // bring back exactly 0.
    Screen().OnUp();
    Screen().OnUp();
    Screen().OnZero();
    EXPECT_EQ(place.GetCityNudge(), 0.0f);
    ChooseKind(CNudgeIdler::KIND_UNIT);
    EXPECT_FALSE(Shown("nudge_up"));
    // The button is hidden for a unit, but the method is called directly, so the method itself
    // must refuse and must not touch the city's height either.
    Screen().OnUp();
    EXPECT_EQ(place.GetCityNudge(), 0.0f);
    // The unit's move places the screen's army anew in the province.
    Screen().OnXPlus();
    EXPECT_EQ(Screen().GetArmy()->GetLocation(), m_harbour);
    // Only a port or a name turns.
    const float portTurn = place.GetPortRotation();
    // The kind is still the unit here, so the turn must not reach the harbour's port.
    Screen().OnRotatePlus();
    EXPECT_EQ(place.GetPortRotation(), portTurn);
}

// The name's scale in float: 0.1 a press within 0.3 .. 3.0.
TEST_F(NudgeScreenTest, TheNamesScaleStopsAtItsLimits) {
    Select(m_land);
    ChooseKind(CNudgeIdler::KIND_TEXT);
    CProvinceTemplate& place = Place(m_land);
    ASSERT_EQ(place.GetTextScale(), 1.0f);
    // The limit is tested before the step and not after it. Twenty presses from 1.0 end just under
    // 3.0 through float rounding, so the 21st is still allowed and lands near 3.1; the next finds
    // the scale above 3.0 and does nothing.
    for (int32_t i = 0; i < 21; ++i) Screen().OnUp();
    EXPECT_EQ(place.GetTextScale(), 3.0999992f);
    Screen().OnUp();
    EXPECT_EQ(place.GetTextScale(), 3.0999992f);
    // Zero means the neutral scale 1.0 for a name, not 0 as for a height.
    Screen().OnZero();
    EXPECT_EQ(place.GetTextScale(), 1.0f);
    // The same at the lower end: six presses leave about 0.4, the seventh goes just below 0.3, and
    // the eighth is refused.
    for (int32_t i = 0; i < 7; ++i) Screen().OnDown();
    EXPECT_EQ(place.GetTextScale(), 0.29999992f);
    Screen().OnDown();
    EXPECT_EQ(place.GetTextScale(), 0.29999992f);
}

struct SRotationCase {
    const char* name;
    // Start and stored angle are radians, while the step and the shown value are degrees.
    float start;
    float step;
    int32_t presses;
    int32_t shown;
    float stored;
};

// StepRotation is static and needs no world, so these cases do without the heavy fixture.
class NudgeRotationTest : public ::testing::TestWithParam<SRotationCase> {};

TEST_P(NudgeRotationTest, OneFloatRoundingAStepAndTheWrapOnce) {
    const SRotationCase& c = GetParam();
    float radians = c.start;
    // Starts at a value no case expects, so a step that failed to set the degrees would be
    // noticed.
    int32_t degrees = -1;
    // Each result is the start of the next press, as when a button is pressed repeatedly, so the
    // rounding of the conversions adds up. The degrees compared are those of the last press.
    for (int32_t i = 0; i < c.presses; ++i) radians = CNudgeIdler::StepRotation(radians, c.step, degrees);
    EXPECT_EQ(degrees, c.shown);
    EXPECT_EQ(radians, c.stored);
}

// Sixty-six steps of -5 should give 30, but the angle ends a hair below and is cut to 29. After
// seventy-two the sum is just below zero; adding 360 rounds to 360 itself, which is not wrapped a
// second time. Going up, 355 plus 5 does wrap to 0.
const SRotationCase kRotationCases[] = {
    {"MinusFiveFromZeroIs355", 0.0f, -5.0f, 1, 355, 6.19591904f},
    {"PlusFiveFrom355IsZero", 6.19591904f, 5.0f, 1, 0, 0.0f},
    {"The66thMinusFiveShows29", 0.0f, -5.0f, 66, 29, 0.523598731f},
    {"The72ndMinusFiveShows360", 0.0f, -5.0f, 72, 360, 6.28318548f},
    {"PlusFortyFive", 0.0f, 45.0f, 1, 45, 0.785398185f},
    {"MinusFortyFiveFromZero", 0.0f, -45.0f, 1, 315, 5.49778748f},
};

INSTANTIATE_TEST_SUITE_P(Cases, NudgeRotationTest, ::testing::ValuesIn(kRotationCases),
                         [](const ::testing::TestParamInfo<SRotationCase>& info) { return std::string(info.param.name); });

TEST_F(NudgeScreenTest, TurningThePortAndTheNameShowsTheWholeDegrees) {
    Select(m_harbour);
    ChooseKind(CNudgeIdler::KIND_PORT);
    CProvinceTemplate& place = Place(m_harbour);
    // Fixes the start, since the sample's port may already be turned; five degrees down from 0
    // then shows 355.
    place.SetPortRotation(0.0f);
    Screen().OnRotateMinus();
    EXPECT_EQ(Text("nudge_rotation"), "355");
    EXPECT_EQ(place.GetPortRotation(), 6.195919f);
    Screen().OnRotatePlus();
    EXPECT_EQ(Text("nudge_rotation"), "0");
    ChooseKind(CNudgeIdler::KIND_TEXT);
    // Choosing the kind may have left lines of its own; after this the two turns below must leave
    // exactly two.
    m_map.lines.clear();
    Screen().OnRotatePlusPlus();
    EXPECT_EQ(Text("nudge_rotation"), "45");
    EXPECT_EQ(place.GetTextRotation(), 0.78539819f);
    Screen().OnRotateMinusMinus();
    EXPECT_EQ(Text("nudge_rotation"), "0");
    EXPECT_EQ(m_map.Lines("move name").size(), 2u);
}

TEST_F(NudgeScreenTest, AClickMovesTheChosenObjectOfTheSelectedProvince) {
    // This click only selects. The next one on the same province places the chosen object at its
    // pixel, in whole coordinates.
    Select(m_land);
    CProvinceTemplate& place = Place(m_land);
    Click(m_land, {12, 7});
    EXPECT_EQ(place.GetCityPosition(), (SFloatPoint{12.0f, 7.0f}));
    EXPECT_EQ(Text("nudge_x"), "12");
    EXPECT_EQ(Text("nudge_z"), "7");
    ChooseKind(CNudgeIdler::KIND_MANUFACTORY);
    Click(m_land, {13, 8});
    EXPECT_EQ(place.GetManufactoryPosition(), (SFloatPoint{13.0f, 8.0f}));
    EXPECT_TRUE(m_land->HasBuilding(Screen().GetMarker()));
    ChooseKind(CNudgeIdler::KIND_TEXT);
    m_map.lines.clear();
    Click(m_land, {14, 9});
    EXPECT_EQ(place.GetTextPosition(), (SFloatPoint{14.0f, 9.0f}));
    EXPECT_EQ(m_map.Lines("move name").size(), 1u);
    // Off the map nothing moves, and the selection stays.
    Click(m_land, {0, 5});
    EXPECT_EQ(place.GetTextPosition(), (SFloatPoint{14.0f, 9.0f}));
    EXPECT_EQ(Screen().GetSelectedProvince(), m_land);
}

TEST_F(NudgeScreenTest, AClickOnAModelOrOnNothingDeselects) {
    Select(m_land);
    // The army is selectable but is no province, so picking it ends the selection like picking
    // nothing does.
    Click(Screen().GetArmy(), {3, 3});
    EXPECT_EQ(Screen().GetSelectedProvince(), nullptr);
    EXPECT_FALSE(Screen().GetWindow()->IsVisible());
    EXPECT_FALSE(m_land->HasBuilding(Screen().GetMarker()));
    Select(m_land);
    Click(nullptr, {3, 3});
    EXPECT_EQ(Screen().GetSelectedProvince(), nullptr);
}

// The frame's input: while the front end's cursor (1) still shows, the
// events go unread; a click is a left press the widgets left and its
// release, so a release alone does nothing.
TEST_F(NudgeScreenTest, TheFrontEndsCursorDropsTheFramesInputAndAClickNeedsItsPress) {
    CNullMouse mouse;
    CNullKeyboard keyboard;
    Screen().Attach(&mouse, &keyboard);
    // Hands the screen one left-button event. The tests' effects are checked after Update, which
    // handles the frame's input.
    const auto feed = [&](int32_t kind) {
        CInputEvent event;
        event.InitMouse(&mouse, kind, CInputEvent::BUTTON_LEFT);
        Screen().HandleInput(event);
    };
    Select(m_land);
    // With cursor 1 a full click is dropped. Had it been read, a click on nothing would have
    // deselected the province.
    mouse.SetCursor(1);
    feed(CInputEvent::KIND_PRESS);
    feed(CInputEvent::KIND_RELEASE);
    Screen().Update();
    EXPECT_EQ(Screen().GetSelectedProvince(), m_land);
    mouse.SetCursor(0);
    // A release alone must do nothing, which also shows that the press dropped in the frame before
    // was not remembered.
    feed(CInputEvent::KIND_RELEASE);
    Screen().Update();
    EXPECT_EQ(Screen().GetSelectedProvince(), m_land);
    // A click on nothing deselects.
    feed(CInputEvent::KIND_PRESS);
    feed(CInputEvent::KIND_RELEASE);
    Screen().Update();
    EXPECT_EQ(Screen().GetSelectedProvince(), nullptr);
}

// The marker and the temporary centre belong to the current selection: the old province loses
// both, its centre going back to the null centre, and the new one receives them along with the
// army.
TEST_F(NudgeScreenTest, ANewSelectionLetsGoOfTheMarkerAndTheTemporaryCentre) {
    Select(m_land);
    Select(m_harbour);
    EXPECT_FALSE(m_land->HasBuilding(Screen().GetMarker()));
    EXPECT_EQ(m_land->GetCenterOfTrade(), GetNullCenter());
    EXPECT_TRUE(m_harbour->HasBuilding(Screen().GetMarker()));
    ASSERT_NE(Screen().GetTemporaryCentre(), nullptr);
    EXPECT_EQ(m_harbour->GetCenterOfTrade(), Screen().GetTemporaryCentre());
    EXPECT_EQ(Screen().GetTemporaryCentre()->GetLocation(), m_harbour);
    EXPECT_EQ(Screen().GetArmy()->GetLocation(), m_harbour);
}

TEST_F(NudgeScreenTest, LeavingPutsBackWhatEnteringChanged) {
    Select(m_land);
    Click(nullptr, {3, 3});  // deselected: the temporary centre stays until the end
    EXPECT_NE(m_land->GetCenterOfTrade(), GetNullCenter());
    const CCountryTag tag = Screen().GetCountry();
    // Counted while the screen's army still exists, so one unit fewer is expected after leaving.
    const size_t units = GetCountry(tag)->GetUnits().size();
    // Called here to check its effects; TearDown calls it again on the same screen.
    Screen().Leave();
    EXPECT_EQ(GetSettings().GetMapRenderingOptions().GetRenderMask(), 0x12u);
    EXPECT_EQ(GetSettings().GetMapRenderingOptions().GetMapMode(), 3);
    EXPECT_EQ(m_land->GetCenterOfTrade(), GetNullCenter());
    // The marker is looked up by name in the database here, so the check does not depend on a
    // screen that has been left.
    EXPECT_FALSE(m_land->HasBuilding(GetBuildingDatabase()->Find("university")));
    EXPECT_EQ(GetCountry(tag)->GetUnits().size(), units - 1);
    EXPECT_TRUE(m_land->GetUnits().IsEmpty());
    EXPECT_EQ(m_startUp.GetApplication()->GetGameState()->GetCurrentScreen(), nullptr);
    EXPECT_EQ(GetMap()->GetIdler(), nullptr);
    EXPECT_EQ(Screen().GetWindow(), nullptr);
}

TEST_F(NudgeScreenTest, SavingWritesThePositionsFileAndSaysWhetherItDid) {
    Select(m_land);
    // Set directly on the template, to give the file a value that can be searched for; it is
    // written with six decimals, as 1.500000.
    Place(m_land).SetTextScale(1.5f);
    Screen().OnSave();
    ASSERT_FALSE(Screen().GetConsole()->GetLines().empty());
    EXPECT_EQ(Screen().GetConsole()->GetLines().back(), "Positions saved!.\n");
    const std::string path = ResolvePath(GetMap()->GetPositionsPath());
    std::ifstream file(path, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(file)), {});
    EXPECT_NE(written.find(std::to_string(m_land->GetId()) + " = {"), std::string::npos);
    EXPECT_NE(written.find("text_scale=1.500000"), std::string::npos);
    // A file that cannot be replaced (a folder in its place) is said so.
    std::filesystem::remove(path);
    // A folder under the file's own name makes the writing fail. The message then names the path
    // as the map gives it, not the resolved one used here.
    std::filesystem::create_directories(path);
    Screen().OnSave();
    EXPECT_EQ(Screen().GetConsole()->GetLines().back(), "Positions not saved: " + GetMap()->GetPositionsPath());
}

TEST_F(NudgeScreenTest, TheConsolesCheatsRunAtOnceWithoutASession) {
    CCountry& country = *GetCountry(Screen().GetCountry());
    const int32_t before = country.GetTreasury().GetRaw();
    // No session is running to carry the command, so the treasury must have changed by the time
    // the call returns.
    RunConsoleWords(*Screen().GetConsole(), {"cash"});
    EXPECT_EQ(country.GetTreasury().GetRaw() - before, 5000000);
    // The game's own words have nothing to act on here.
    const CCountryTag player = m_startUp.GetApplication()->GetGameState()->GetPlayerTag();
    // These words must come back without harm and leave the player's tag as it was, even the one
    // that asks for another country.
    RunConsoleWords(*Screen().GetConsole(), {"tag", "REB"});
    RunConsoleWords(*Screen().GetConsole(), {"morehumans", "3"});
    RunConsoleWords(*Screen().GetConsole(), {"reloadinterface"});
    EXPECT_EQ(m_startUp.GetApplication()->GetGameState()->GetPlayerTag(), player);
}

}  // namespace
