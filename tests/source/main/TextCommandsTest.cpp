// The in-game screen's text commands and its goto box on the tiny world,
// launched with the interface: every word of the table with its arguments
// (and the near misses that do nothing), "close_all" and what it leaves
// open, and the goto box's matching by name and id. A recording map notes
// where the camera was sent.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "game/GameState.h"
#include "game/KT7Application.h"
#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/EditBox.h"
#include "gui/FixedWindow.h"
#include "gui/ScrollingListbox.h"
#include "ingame/GotoBox.h"
#include "ingame/HeadlessGame.h"
#include "ingame/InGameIdler.h"
#include "ingame/MapModes.h"
#include "ledger/StatisticsLedger.h"
#include "main/LoadDatabases.h"
#include "main/StartUp.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "military/Unit.h"
#include "outliner/OutLiner.h"
#include "rules/Settings.h"
#include "source/main/GameDataCopy.h"
#include "source/main/GeneratedWorldStart.h"
#include "source/main/InGameLaunch.h"
#include "source/map/RecordingGraphicalMap.h"
#include "support/TempDir.h"

namespace {

// Where the camera was put, its zoom and exclusive flag.
class CCameraMap : public CRecordingGraphicalMap {
public:
    void SetCameraPosition(float x, float y) override {
        cameraX = x;
        cameraY = y;
        // Counted besides the position, so a test can tell that the camera was not sent anywhere
        // even if the old coordinates still stand.
        ++moves;
    }
    void SetCameraZoom(float value) override { zoom = value; }
    void SetCameraExclusive(bool value) override { exclusive = value; }
    float cameraX = -1.0f, cameraY = -1.0f, zoom = -1.0f;
    int32_t moves = 0;
    bool exclusive = false;
};

// Launches the whole in-game screen on a generated world for every test. Tests send words through
// Run and read the outcome from the screen's windows and selection or from m_map, which takes the
// camera's orders.
class TextCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        CopyGameData(m_dir);
        m_dir.Enter();
        // The settings are global, so they are put back to their defaults before the world starts
        // and a value left by another test cannot take part.
        GetSettings() = CSettings();
        // A fatal failure inside a helper ends the helper alone. The wrapper ends SetUp as well,
        // so the screen is not launched on a world that did not start.
        ASSERT_NO_FATAL_FAILURE(StartGeneratedWorld("tiny", m_dir, m_startUp));
        m_screen = LaunchInGameScreen(m_startUp, true, m_result, m_progress, m_frontEnd);
        ASSERT_NE(m_screen, nullptr);
        // The map is installed by pointer and stays a member of the fixture, so TearDown has to
        // uninstall it before the fixture is destroyed.
        InstallGraphicalMap(&m_map);
        // The player holds the first country; nobody else plays.
        m_player = GetCountryDatabase()->GetCountryByIndex(1)->GetTag();
        m_other = GetCountryDatabase()->GetCountryByIndex(2)->GetTag();
        State().SetCountryController(m_player, CONTROLLER_LOCAL_HUMAN);
        m_screen->Enter();
        // Entering the screen may place the camera, so counting starts only now.
        m_map.moves = 0;
    }
    void TearDown() override {
        // The screen is null when SetUp stopped early. Otherwise it is left while the map, the
        // front end and the databases still exist, and these then go in that order.
        if (m_screen) m_screen->Leave();
        InstallGraphicalMap(nullptr);
        m_frontEnd.reset();
        m_startUp.TearDown();
        DestroyDatabases();
    }

    CGameState& State() const { return *m_startUp.GetApplication()->GetGameState(); }
    // The words differ in which argument they read: "province" takes its action first and a page
    // word second, while "units" and "zoom" use just the number. The defaults let a call leave out
    // what its word ignores.
    void Run(const std::string& command, const std::string& argument = "", const std::string& second = "",
             int32_t number = 0) {
        m_screen->ExecuteTextCommand(command, argument, second, number);
    }
    CFixedWindow* Log() const { return m_screen->GetMenuBar()->GetSubWindow("messagelog_window"); }
    // The province's unit position as the camera takes it.
    static std::pair<float, float> CameraAt(int32_t id) {
        // The camera looks 20 above the unit position: a unit at (100, 80) is expected to give
        // (100, 60).
        const SPixel& at = GetMap()->GetMapProvince(id)->GetTemplate()->GetUnitPosition();
        return {static_cast<float>(at.x), static_cast<float>(at.y) - 20.0f};
    }
    std::pair<float, float> Camera() const { return {m_map.cameraX, m_map.cameraY}; }
    // A unit of the country standing in the province.
    CUnit& AddUnit(std::unique_ptr<CUnit> unit, const CCountryTag& owner, int32_t province) {
        // The reference is taken before the move, because the pointer is empty once the country
        // owns the unit. The country keeps the unit alive, so the reference stays good for the
        // rest of the test.
        CUnit& placed = *unit;
        GetCountry(owner)->AddUnit(std::move(unit));
        placed.SetLocation(GetMap()->GetMapProvince(province));
        return placed;
    }

    TempDir m_dir;
    CStartUp m_startUp;
    SHeadlessGameResult m_result;
    std::ostringstream m_progress;
    std::unique_ptr<CHeadlessFrontEnd> m_frontEnd;
    CInGameIdler* m_screen = nullptr;
    CCameraMap m_map;
    CCountryTag m_player;
    CCountryTag m_other;
};

}  // namespace

TEST_F(TextCommandsTest, TheTabWordsOpenTheDomesticPanelOnTheirTab) {
    struct SCase {
        const char* word;
        int32_t tab;  // -1: no command
    };
    // The last three rows are near misses. The words are matched whole and by case, so "leaders"
    // and "Overview" open nothing although "leader" and "overview" do.
    const SCase cases[] = {{"overview", CInGameIdler::TAB_OVERVIEW}, {"economy", CInGameIdler::TAB_ECONOMY},
                           {"policies", CInGameIdler::TAB_POLICIES}, {"military", CInGameIdler::TAB_MILITARY},
                           {"court", CInGameIdler::TAB_COURT},       {"religion", CInGameIdler::TAB_RELIGION},
                           {"leader", CInGameIdler::TAB_LEADERS},    {"leaders", -1},
                           {"missions", -1},                         {"Overview", -1}};
    for (const SCase& c : cases) {
        // The panel is closed and the tabs hidden before each word; otherwise the tab of the word
        // before would still be showing when a near miss is tried.
        if (m_screen->IsDomesticPanelOpen()) m_screen->ToggleDomesticPanel();
        for (const auto& tab : m_screen->GetCountryTabs()) tab->Hide();
        Run(c.word);
        EXPECT_EQ(m_screen->IsDomesticPanelOpen(), c.tab >= 0) << c.word;
        // For a near miss the tab is -1, which equals no index, so this loop then demands that
        // every tab is hidden.
        for (size_t tab = 0; tab < m_screen->GetCountryTabs().size(); ++tab)
            EXPECT_EQ(m_screen->GetCountryTabs()[tab]->IsShown(), static_cast<int32_t>(tab) == c.tab)
                << c.word << " tab " << tab;
    }
}

TEST_F(TextCommandsTest, TheWindowWordsToggleTheirWindows) {
    Run("hre");
    EXPECT_TRUE(m_screen->GetEmpireView()->IsOpen());
    Run("hre");
    EXPECT_FALSE(m_screen->GetEmpireView()->IsOpen());
    Run("papacy");
    EXPECT_TRUE(m_screen->GetPapacyView()->IsOpen());
    Run("ledger");
    EXPECT_TRUE(m_screen->GetLedger()->IsOpen());
    // The log starts closed.
    ASSERT_FALSE(Log()->IsVisible());
    Run("message_log");
    EXPECT_TRUE(Log()->IsVisible());
    // The log toggles once a frame.
    m_screen->Update();
    Run("message_log");
    EXPECT_FALSE(Log()->IsVisible());
    // The outliner opens, and stays open when asked again.
    Run("outliner");
    Run("outliner");
    EXPECT_TRUE(m_screen->GetOutliner()->IsOpen());
}

TEST_F(TextCommandsTest, PeaceOpensOnlyFromTheProvinceViewForTheShownProvincesOwner) {
    // Without an open province view there is no owner to deal with, so the word must do nothing.
    Run("peace");
    EXPECT_FALSE(m_screen->GetPeaceView()->IsOpen());
    // Selecting the province is not enough for the word. The view has to be shown as well, and the
    // peace target is then the owner of the province in it.
    Run("province", "open", "", 1);
    m_screen->ShowProvinceView();
    Run("peace");
    EXPECT_TRUE(m_screen->GetPeaceView()->IsOpen());
    EXPECT_EQ(m_screen->GetPeaceTarget(), GetMap()->GetMapProvince(1)->GetOwnerTag());
    // Opening the peace view takes the place of the province view, and the selection goes with it.
    EXPECT_FALSE(m_screen->GetProvinceView()->IsOpen());
    EXPECT_EQ(m_screen->GetSelectionCount(), 0);
}

TEST_F(TextCommandsTest, CloseAllClosesTheSmallWindowsButLeavesTheMenuAndTheLedger) {
    // The log opens a frame before: it toggles once a frame.
    Run("message_log");
    ASSERT_TRUE(Log()->IsVisible());
    // Lets a frame pass so that "close_all" can toggle the log again; in the same frame as the
    // opening it would stay open.
    m_screen->Update();
    Run("province", "open", "", 2);
    m_screen->ShowProvinceView();
    Run("outliner");
    Run("hre");
    Run("papacy");
    Run("court");
    // The ledger and the menu are opened on purpose among the others, as they are the two that
    // must outlive the word.
    Run("ledger");
    m_screen->ToggleMenu();
    Run("close_all");
    EXPECT_EQ(m_screen->GetSelectionCount(), 0);
    EXPECT_FALSE(m_screen->GetOutliner()->IsOpen());
    EXPECT_FALSE(m_screen->GetProvinceView()->IsOpen());
    EXPECT_FALSE(m_screen->GetEmpireView()->IsOpen());
    EXPECT_FALSE(m_screen->GetPapacyView()->IsOpen());
    EXPECT_FALSE(Log()->IsVisible());
    EXPECT_FALSE(m_screen->IsDomesticPanelOpen());
    EXPECT_TRUE(m_screen->GetMenu()->IsVisible());
    EXPECT_TRUE(m_screen->GetLedger()->IsOpen());
    // Closed things stay closed: the message log does not toggle back.
    Run("close_all");
    EXPECT_FALSE(Log()->IsVisible());
}

TEST_F(TextCommandsTest, ProvinceOpensOnlyALiveProvinceAndTurnsTheViewsPages) {
    const int32_t count = GetMap()->GetProvinceCount();
    struct SCase {
        const char* name;
        int32_t id;
        int32_t selected;
    };
    // Living provinces run from 1 to count - 1. Zero and count are the nearest ids outside, so
    // these rows test both edges.
    const SCase cases[] = {{"First", 1, 1}, {"Last", count - 1, 1}, {"Zero", 0, 0}, {"Count", count, 0},
                           {"Negative", -3, 0}};
    for (const SCase& c : cases) {
        // Province 1 is selected first, so a result of 0 shows that a refused id clears the
        // selection and does not just leave it alone.
        Run("province", "open", "", 1);
        Run("province", "open", "", c.id);
        EXPECT_EQ(m_screen->GetSelectionCount(), c.selected) << c.name;
    }
    Run("province", "open", "", 3);
    m_screen->ShowProvinceView();
    struct SPage {
        const char* word;
        int32_t page;
    };
    // The rows depend on their order, because a word that is not known leaves the page where it
    // was. The last two are such words and therefore still expect the spies page of the row before
    // them.
    const SPage pages[] = {{"build_buildings", PROVINCE_PAGE_BUILDINGS}, {"build_army", PROVINCE_PAGE_ARMY},
                           {"build_merc", PROVINCE_PAGE_MERCENARIES},    {"build_navy", PROVINCE_PAGE_NAVY},
                           {"cot", PROVINCE_PAGE_TRADE},                 {"send_spies", PROVINCE_PAGE_SPIES},
                           {"Cot", PROVINCE_PAGE_SPIES},                 {"buildings", PROVINCE_PAGE_SPIES}};
    for (const SPage& page : pages) {
        Run("province", "tab", page.word);
        EXPECT_EQ(m_screen->GetProvinceView()->GetPage(), page.page) << page.word;
    }
    // An unknown action leaves the view open, which also makes sure that the following "close" has
    // something to close.
    Run("province", "shut");
    EXPECT_TRUE(m_screen->GetProvinceView()->IsOpen());
    Run("province", "close");
    EXPECT_FALSE(m_screen->GetProvinceView()->IsOpen());
}

TEST_F(TextCommandsTest, UnitsSelectsThePlayersArmiesAndNaviesTogether) {
    CUnit& army = AddUnit(std::make_unique<CArmy>(), m_player, 1);
    CUnit& navy = AddUnit(std::make_unique<CNavy>(), m_player, 1);
    // This army stands in the same province but belongs to another country, so it must be missing
    // from the two selected objects.
    AddUnit(std::make_unique<CArmy>(), m_other, 1);
    Run("units", "", "", 1);
    const std::vector<CSelectable*>& selected = m_screen->GetSelection().GetObjects();
    ASSERT_EQ(selected.size(), 2u);
    // The selection lists armies before navies here, and it holds CSelectable pointers, so the
    // units are converted to that type before the comparison.
    EXPECT_EQ(selected[0], static_cast<CSelectable*>(&army));
    EXPECT_EQ(selected[1], static_cast<CSelectable*>(&navy));
    // A province without the player's units, and ids from outside the map,
    // leave the selection empty.
    for (const int32_t id : {2, 0, -1, GetMap()->GetProvinceCount(), 1 << 30}) {
        // Fills the selection again before each id, so that an empty result is the work of the
        // second call.
        Run("units", "", "", 1);
        Run("units", "", "", id);
        EXPECT_EQ(m_screen->GetSelectionCount(), 0) << id;
    }
    m_screen->ClearSelection();
}

TEST_F(TextCommandsTest, ZoomMapModeAndExclusive) {
    Run("zoom", "", "", 500);
    EXPECT_EQ(m_map.zoom, 500.0f);
    Run("zoom", "", "", 3);
    EXPECT_EQ(m_map.zoom, 3.0f);
    struct SCase {
        const char* argument;
        int32_t mode;
    };
    // Each row starts from the mode the row before left behind. "Terrain" with a capital keeps the
    // political mode, and the last two rows keep culture, so neither a constant's name nor a
    // number is taken for a mode.
    const SCase modes[] = {{"political", MAP_MODE_POLITICAL}, {"Terrain", MAP_MODE_POLITICAL},
                           {"terrain", MAP_MODE_TERRAIN},     {"religion", MAP_MODE_RELIGION},
                           {"empire", MAP_MODE_EMPIRE},       {"trade", MAP_MODE_TRADE},
                           {"diplomacy", MAP_MODE_RELATIONS}, {"region", MAP_MODE_REGION},
                           {"culture", MAP_MODE_CULTURE},     {"MAPMODE_POL", MAP_MODE_CULTURE},
                           {"1", MAP_MODE_CULTURE}};
    for (const SCase& c : modes) {
        Run("mapmode", c.argument);
        EXPECT_EQ(m_screen->GetMapMode(), c.mode) << c.argument;
    }
    struct SFlag {
        const char* argument;
        bool exclusive;
    };
    // "maybe" follows "yes" and leaves the flag up, while "YES" and the empty argument follow "no"
    // and do not raise it. The closing "yes" shows that the flag can still be raised after them.
    const SFlag flags[] = {{"yes", true}, {"maybe", true}, {"no", false}, {"YES", false}, {"", false}, {"yes", true}};
    for (const SFlag& c : flags) {
        Run("exclusive", c.argument);
        EXPECT_EQ(m_map.exclusive, c.exclusive) << c.argument;
    }
    // An unknown word does nothing at all.
    Run("missions");
    Run("");
    // The zoom is still the 3 set near the start, so neither the words in between nor the unknown
    // ones touched it.
    EXPECT_EQ(m_map.zoom, 3.0f);
}

// --- the goto box ---------------------------------------------------------------------------------------------

class GotoBoxTest : public TextCommandsTest {
protected:
    CGotoBox& Box() const { return *m_screen->GetGotoBox(); }
    // Types the text into the line as keys would, one edit at a time.
    void Type(const std::string& text) const {
        // Sets the whole text at once and then reports the change by hand, since the row list and
        // the goto button are brought up to date in OnTextChanged.
        CEditBox* edit = Box().GetEdit();
        edit->SetText(text);
        Box().OnTextChanged();
    }
    // Keeps the order of the list, so a comparison checks the sorting as well as the matches.
    std::vector<int32_t> Rows() const {
        std::vector<int32_t> ids;
        for (CGotoProvinceItem* row : Box().GetRows()) ids.push_back(row->GetProvinceId());
        return ids;
    }
    bool GotoEnabled() const { return Box().GetWindow()->GetButton("goto")->IsEnabled(); }
    // Every goto leaves the line and the list empty and the box hidden.
    void ExpectEmptied(const char* name) const {
        EXPECT_EQ(Box().GetEdit()->GetText(), "") << name;
        EXPECT_TRUE(Box().GetRows().empty()) << name;
        EXPECT_FALSE(Box().IsOpen()) << name;
    }
    // Works out the expected rows from the map itself: each province whose lowered name begins
    // with the lowered text, in rising id order. The test thus holds even if the generated world
    // has other names with that beginning.
    static std::vector<int32_t> Starting(const std::string& text) {
        std::vector<int32_t> ids;
        for (int32_t id = 1; id < GetMap()->GetProvinceCount(); ++id)
            if (CGotoBox::Lower(GetMap()->GetMapProvince(id)->GetName()).rfind(CGotoBox::Lower(text), 0) == 0)
                ids.push_back(id);
        return ids;
    }
};

TEST_F(GotoBoxTest, TheGotoButtonOpensAndClosesTheBox) {
    ASSERT_NE(m_screen->GetGotoBox(), nullptr);
    ASSERT_NE(Box().GetWindow(), nullptr);
    EXPECT_FALSE(Box().IsOpen());
    m_screen->OnGotoButton();
    EXPECT_TRUE(Box().IsOpen());
    m_screen->OnGotoButton();
    EXPECT_FALSE(Box().IsOpen());
}

TEST_F(GotoBoxTest, APrefixListsRowsAndOnlyAWholeNameEnablesGoto) {
    // Two provinces share a beginning: the second is the first's name
    // lengthened.
    GetMap()->GetMapProvince(4)->SetName("Ostmark");
    // The longer name is given to the lower id. The list is ordered by id, so the lengthened name
    // comes before the exact one, and the return test can tell which of them is taken.
    GetMap()->GetMapProvince(2)->SetName("Ostmarken");
    m_screen->OnGotoButton();
    Type("OSTM");
    // The line is typed in capitals and matched without regard to case. Four letters are nobody's
    // whole name, so the rows appear but the button stays disabled.
    EXPECT_EQ(Rows(), Starting("ostm"));
    EXPECT_FALSE(GotoEnabled());
    Type("ostmark");
    // "ostmark" is the whole name of province 4 and the beginning of province 2's, so both are
    // listed and the exact one enables the button.
    EXPECT_EQ(Rows(), (std::vector<int32_t>{2, 4}));
    EXPECT_TRUE(GotoEnabled());
    // Return takes the first match by id, even past the exact name.
    Box().OnGoto();
    EXPECT_EQ(Camera(), CameraAt(2));
    ExpectEmptied("return");
    // An empty line lists nothing.
    m_screen->OnGotoButton();
    // Rows are listed first, so that the empty list afterwards shows the clearing and not a box
    // that was never filled.
    Type("ost");
    Type("");
    EXPECT_TRUE(Rows().empty());
    EXPECT_FALSE(GotoEnabled());
}

TEST_F(GotoBoxTest, ANumberIsAProvinceIdWithinTheMap) {
    const int32_t count = GetMap()->GetProvinceCount();
    struct SCase {
        std::string text;
        int32_t province;  // 0: the camera stays
    };
    // Ids from 1 to count - 1 move the camera. The row for 12 adapts to the size of the world,
    // count itself is the first id too many, and the twenty-digit number is too large for any
    // integer type used here, so it must be refused and not wrapped into a valid id.
    const SCase cases[] = {{"12", 12 < count ? 12 : 0},
                           {"3", 3},
                           {std::to_string(count - 1), count - 1},
                           {"0", 0},
                           {"99999", 0},
                           {std::to_string(count), 0},
                           {"-2", 0},
                           {"99999999999999999999", 0},
                           {"zzzzqq", 0}};
    for (const SCase& c : cases) {
        // The camera keeps its last position from case to case, so the count of moves is reset and
        // used to prove that a refused text sent it nowhere.
        m_map.moves = 0;
        m_screen->OnGotoButton();
        Type(c.text);
        Box().OnGoto();
        if (c.province) {
            EXPECT_EQ(Camera(), CameraAt(c.province)) << c.text;
        } else {
            EXPECT_EQ(m_map.moves, 0) << c.text;
        }
        // The box is emptied and hidden even when the text led nowhere, so each case begins by
        // opening it anew.
        ExpectEmptied(c.text.c_str());
        m_screen->Update();
    }
}

TEST_F(GotoBoxTest, AClickedRowGoesToItsOwnProvinceEvenWhenAnEarlierOneSharesItsName) {
    // The names differ in case alone and therefore count as the same name for the box, while the
    // rows still show their own spelling.
    GetMap()->GetMapProvince(3)->SetName("Twinford");
    GetMap()->GetMapProvince(5)->SetName("TWINFORD");
    m_screen->OnGotoButton();
    Type("twin");
    ASSERT_EQ(Rows(), (std::vector<int32_t>{3, 5}));
    CCheckBox* second = Box().GetRows()[1]->GetGame();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetText(), "TWINFORD");
    // The click's toggle names the row's check box.
    Box().OnPick(*second);
    // Going by the name would have found province 3 first, so arriving at 5 shows that the row's
    // own id was used.
    EXPECT_EQ(Camera(), CameraAt(5));
    ExpectEmptied("click");
    // The rows let go of in the click are freed by the next frame.
    m_screen->Update();
    // Typing the shared whole name and Return goes to the first.
    m_screen->OnGotoButton();
    Type("Twinford");
    // The button needs a whole name but not a unique one; with two provinces of that name, the
    // lower id wins on return.
    EXPECT_TRUE(GotoEnabled());
    Box().OnGoto();
    EXPECT_EQ(Camera(), CameraAt(3));
}
