// The in-game screen's unit entries, unit groups and merge button, and the
// battle and siege panels that follow the selection, on the tiny world with
// units of the player's made by hand.
#include <memory>
#include <string>
#include <vector>

#include "commands/UnitOrganisationCommands.h"
#include "gui/ScrollingListbox.h"
#include "gui/TextLabel.h"
#include "map/Map.h"
#include "map/Province.h"
#include "mapview/KT7GraphicalMapFactory.h"
#include "military/Combat.h"
#include "military/Unit.h"
#include "session/Command.h"
#include "session/Session.h"
#include "source/main/InGamePanelsWorld.h"
#include "source/map/RecordingGraphicalMap.h"
#include "system/Input.h"

namespace {

// The map the units are drawn on, noting where the camera was sent.
class CCameraNotingMap : public CRecordingGraphicalMap {
public:
    // Notes the call instead of moving anything, so a test can tell that the camera was sent
    // somewhere by comparing the list's length before and after.
    void SetCameraPosition(float x, float y) override { cameraMoves.push_back({x, y}); }
    // Ignores the pointer's position and answers with what the test put in the two fields. They
    // are set apart from each other, so nothing picked can mean either outside the world or
    // unknown land.
    CSelectable* PickObject(int32_t, int32_t, bool& outside) override {
        outside = pickedOutside;
        return picked;
    }
    std::vector<std::pair<float, float>> cameraMoves;
    CSelectable* picked = nullptr;
    bool pickedOutside = false;
};

// The pointer never moves from (500, 400), so what lies under it is the same on each run.
class CStandingMouse : public CNullMouse {
public:
    SPoint GetPosition() override { return {500, 400}; }
};

// A view standing where the test says.
class CPlacedView : public CInGameView {
public:
    // Only the width differs between views, so a test can tell which view was measured by how far
    // the bar was moved.
    explicit CPlacedView(int32_t width) : m_width(width) {}
    void GetPlace(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const override {
        x = 40;
        y = 300;
        width = m_width;
        height = 200;
    }

private:
    int32_t m_width;
};

// The program's factory, whose combat views are 240 wide and siege views
// 260; the others stand where the plain view does.
class CPlacedViewFactory : public CGameGraphicsFactory {
public:
    std::unique_ptr<CGraphics> CreateGraphics() override { return m_game->CreateGraphics(); }
    std::unique_ptr<CGraphics> CreateGraphics(void* window, CGraphicsSettings& settings) override {
        return m_game->CreateGraphics(window, settings);
    }
    bool ReadTypeFile(const std::string& path) override { return m_game->ReadTypeFile(path); }
    // The two widths differ on purpose: a bar shifted by 240 stands beside a combat view, one
    // shifted by 260 beside a siege view.
    std::unique_ptr<CInGameView> CreateInGameView(EInGameView kind) override {
        if (kind == EInGameView::COMBAT) return std::make_unique<CPlacedView>(240);
        if (kind == EInGameView::SIEGE) return std::make_unique<CPlacedView>(260);
        return std::make_unique<CInGameView>();
    }

private:
    // Does the real work for graphics and type files; the calls above pass straight through to it,
    // and only the in-game views are replaced.
    std::unique_ptr<CGameGraphicsFactory> m_game = MakeKT7MapGraphicsFactory();
};

// Base of the three groups of tests below. It gives them a player country, one land province where
// all units made here stand, and a map double that both the screen and the units talk to.
class InGameUnitsWorld : public InGamePanelsWorld {
protected:
    void SetUp() override {
        // Must come before the base set-up, so that whatever is created there through the
        // installed factory already comes from this one.
        InstallGameGraphicsFactory(std::make_unique<CPlacedViewFactory>());
        // A fatal failure inside the base only returns from the base's own function; the wrapper
        // ends this set-up too, before it uses a world that was not built.
        ASSERT_NO_FATAL_FAILURE(InGamePanelsWorld::SetUp());
        m_player = &PlayFirstCountry();
        m_map.shown = m_player->GetTag();
        InstallGraphicalMap(&m_map);
        // Takes the first land province and stops there, since the condition also tests m_land. Id
        // 0 is skipped.
        for (int32_t id = 1; id < GetMap()->GetProvinceCount() && !m_land; ++id)
            if (CProvince* province = GetMap()->GetMapProvince(id); province && province->IsLand()) m_land = province;
        ASSERT_NE(m_land, nullptr);
    }
    // The selection is emptied while the units and the map still exist, and the map is uninstalled
    // because it is a member of this fixture and dies with it. The screen may be null when the
    // set-up failed early.
    void TearDown() override {
        SetKeyModifierSource({});
        if (m_screen) m_screen->ClearSelection();
        InstallGraphicalMap(nullptr);
        InGamePanelsWorld::TearDown();
    }

    // Makes an army or a navy for the given country, the player's when none is given. The country
    // owns the unit; the caller gets a reference that is good until the unit is deleted.
    CUnit& MakeUnit(bool army, CCountry* owner = nullptr) {
        if (!owner) owner = m_player;
        std::unique_ptr<CUnit> unit;
        if (army)
            unit = std::make_unique<CArmy>();
        else
            unit = std::make_unique<CNavy>();
        unit->SetOwner(owner->GetTag());
        unit->SetGraphicalMap(&m_map);
        unit->AssignNewId();
        // Taken before the move below, after which the local pointer is empty.
        CUnit& made = *unit;
        owner->AddUnit(std::move(unit));
        // Comes last, when the unit already has its owner, map and id and belongs to its country.
        made.SetLocation(m_land);
        return made;
    }
    // The screen is only asked to select what the selection accepts. A failed check returns from
    // this helper alone; the test itself goes on.
    void Select(CUnit& unit) { ASSERT_TRUE(m_screen->GetSelection().CanAdd(unit)) << "may join"; m_screen->SelectUnit(unit); }
    // Presses a group digit with or without Control. The modifier source is replaced just for the
    // one call, so no later step sees Control held down.
    void Type(int32_t digit, bool control) {
        SetKeyModifierSource([control] { return SKeyModifiers{false, control}; });
        m_screen->UseUnitGroup(digit);
        SetKeyModifierSource({});
    }
    std::string Desc() const { return m_screen->GetMenuBar() ? Multi()->GetTextLabel("desc")->GetText() : ""; }
    // Looks the panel up anew on each call and passes over objects already marked removed, so a
    // stale one is not returned. Null when there is none.
    CFixedWindow* Multi() const {
        for (CGuiObject* object : m_screen->GetGui().GetObjects())
            if (object && !object->IsRemoved() && object->GetName() == "multi_unitpanel")
                return dynamic_cast<CFixedWindow*>(object);
        return nullptr;
    }

    // The units and the installed map pointer refer to this object without owning it.
    CCameraNotingMap m_map;
    CCountry* m_player = nullptr;
    CProvince* m_land = nullptr;
};

}  // namespace

// --- unit entries and groups ----------------------------------------------------------------------------------

using UnitGroupsTest = InGameUnitsWorld;

TEST_F(UnitGroupsTest, OneUnitShowsTheSinglePanelTwoTheMultiPanelWithTheirCount) {
    CUnit& first = MakeUnit(true);
    CUnit& second = MakeUnit(true);
    CListboxWidget* chat = MenuBar().GetListbox("chat_list");
    // Kept from before the first selection: the list must leave this place while units are shown
    // and return to exactly this place at the end.
    const SGuiPoint chatAt = chat->GetPlacedPosition();
    ASSERT_NE(Multi(), nullptr);
    Select(first);
    EXPECT_EQ(m_screen->GetUnitEntryUnits(), (std::vector<const CUnit*>{&first}));
    EXPECT_TRUE(m_screen->GetSingleUnitPanel()->IsOpen());
    EXPECT_EQ(m_screen->GetSingleUnitPanel()->GetUnit(), &first);
    EXPECT_FALSE(Multi()->IsVisible());
    EXPECT_NE(chat->GetPlacedPosition(), chatAt) << "the chat list moves aside";
    Select(second);
    EXPECT_TRUE(Multi()->IsVisible());
    EXPECT_FALSE(m_screen->GetSingleUnitPanel()->IsOpen());
    EXPECT_EQ(Desc(), "2 " + Localised("ARMIES"));
    // Down to one: the single panel shows the one left; none: the chat list
    // goes back.
    m_screen->DeselectObject(&first);
    EXPECT_FALSE(Multi()->IsVisible());
    EXPECT_TRUE(m_screen->GetSingleUnitPanel()->IsOpen());
    EXPECT_EQ(m_screen->GetSingleUnitPanel()->GetUnit(), &second);
    m_screen->DeselectObject(&second);
    EXPECT_TRUE(m_screen->GetUnitEntryUnits().empty());
    EXPECT_FALSE(m_screen->GetSingleUnitPanel()->IsOpen());
    EXPECT_EQ(chat->GetPlacedPosition(), chatAt);
}

// The army is made first but listed last, so the order of making cannot explain the label; only
// the order of the entries can.
TEST_F(UnitGroupsTest, TheCountNamesTheKindOfTheUnitAddedLastOrAfterARemovalTheFirstLeft) {
    CUnit& army = MakeUnit(true);
    CUnit& navy = MakeUnit(false);
    CUnit& navy2 = MakeUnit(false);
    Select(navy);
    Select(navy2);
    EXPECT_EQ(Desc(), "2 " + Localised("NAVIES"));
    // Were both texts the same, the checks around this one would pass whichever kind was named.
    EXPECT_NE(Localised("NAVIES"), Localised("ARMIES"));
    // A sub-unit transfer lists an army beside them.
    m_screen->AddUnitEntry(army);
    EXPECT_EQ(Desc(), "3 " + Localised("ARMIES"));
    // Entries were navy, navy2, army; without navy2 the first left is navy, so the label turns
    // from armies back to navies although the army was added last.
    m_screen->RemoveUnitEntry(navy2);
    EXPECT_EQ(Desc(), "2 " + Localised("NAVIES")) << "by the first left";
    // The army came in as a bare entry and not through the selection, so it is taken out the same
    // way.
    m_screen->RemoveUnitEntry(army);
}

TEST_F(UnitGroupsTest, ControlStoresOnlyWithEntriesAndTheSameDigitAgainCentres) {
    CUnit& first = MakeUnit(true);
    CUnit& second = MakeUnit(true);
    Type(1, true);
    EXPECT_TRUE(m_screen->GetUnitGroup(1).empty()) << "no entries, nothing stored";
    Select(first);
    Select(second);
    Type(1, true);
    // A group keeps ids in the order of the entries, not pointers, so a unit deleted later can
    // simply fail to be found.
    EXPECT_EQ(m_screen->GetUnitGroup(1), (std::vector<CId>{first.GetId(), second.GetId()}));
    m_screen->ClearSelection();
    Type(1, true);
    EXPECT_EQ(m_screen->GetUnitGroup(1).size(), 2u) << "Control without entries keeps the group";
    // Recalled: the same selection again.
    Type(1, false);
    EXPECT_EQ(m_screen->GetUnitEntryUnits(), (std::vector<const CUnit*>{&first, &second}));
    EXPECT_EQ(m_screen->GetLastUnitGroup(), 1);
    // Earlier steps may have moved the camera too, so only the difference counts.
    const size_t moves = m_map.cameraMoves.size();
    Type(1, false);
    EXPECT_EQ(m_map.cameraMoves.size(), moves + 1) << "the same digit again centres";
    EXPECT_EQ(m_screen->GetSelectionCount(), 2);
    // Another group recalls (an empty one empties the selection).
    Type(2, false);
    // Nothing was ever stored under 2, and its recall still replaces the selection, here with
    // nothing.
    EXPECT_EQ(m_screen->GetSelectionCount(), 0);
    EXPECT_EQ(m_screen->GetLastUnitGroup(), 2);
}

TEST_F(UnitGroupsTest, ALostGroupRecallsNothingAndAMixedOneItsFirstSurvivingKind) {
    CUnit& army = MakeUnit(true);
    CUnit& navy = MakeUnit(false);
    CUnit& navy2 = MakeUnit(false);
    Select(army);
    // The navies are added as entries directly, without the check in Select, so that the stored
    // group holds both kinds: army, navy, navy2.
    m_screen->AddUnitEntry(navy);
    m_screen->AddUnitEntry(navy2);
    Type(3, true);
    ASSERT_EQ(m_screen->GetUnitGroup(3).size(), 3u);
    m_screen->ClearSelection();
    // Entries added by hand are removed by hand, so the recall starts from an empty list.
    m_screen->RemoveUnitEntry(navy);
    m_screen->RemoveUnitEntry(navy2);
    Type(3, false);
    EXPECT_EQ(m_screen->GetUnitEntryUnits(), (std::vector<const CUnit*>{&army})) << "the army's kind only";
    // The army gone: the navies, its next survivors, are recalled.
    DeleteUnit(army);
    m_screen->ClearSelection();
    // Recalling the empty group 4 makes it the last one used. Without this step the next 3 would
    // be the same digit again, which centres the camera instead of recalling.
    Type(4, false);
    Type(3, false);
    // The army's id no longer leads to a unit, so the first survivor is navy and its kind decides
    // what is recalled.
    EXPECT_EQ(m_screen->GetUnitEntryUnits(), (std::vector<const CUnit*>{&navy, &navy2}));
}

TEST_F(UnitGroupsTest, MergePostsOneMergeOfTheSelection) {
    class CPosted : public CSession::CPostWatcher {
    public:
        // Any other command is noted as well, so the comparison at the end fails on an extra
        // command and not only on a missing merge.
        void OnPosted(const CCommand& command) override {
            keywords.push_back(dynamic_cast<const CMergeCommand*>(&command) ? "merge_units" : "other");
        }
        std::vector<std::string> keywords;
    };
    CPosted posted;
    m_screen->GetSession()->SetPostWatcher(&posted);
    Select(MakeUnit(true));
    Select(MakeUnit(true));
    const int32_t merge = PanelSound("mergearmynavy");
    // A frame enables the button only for units that can merge: these can,
    // standing together.
    m_screen->Update();
    ASSERT_TRUE(Multi()->GetButton("mergebutton")->IsEnabled());
    Multi()->GetButton("mergebutton")->Click();
    // The watcher is a local object, so the session must let go of it before the test returns.
    m_screen->GetSession()->SetPostWatcher(nullptr);
    EXPECT_EQ(posted.keywords, (std::vector<std::string>{"merge_units"}));
    EXPECT_EQ(PanelSoundCount(m_played, merge), 1);
}

// --- the battle and siege panels ------------------------------------------------------------------------------

using BattlePanelsTest = InGameUnitsWorld;

TEST_F(BattlePanelsTest, ABattleOfTheSelectionOpensTheCombatViewAndTheBarMovesBesideIt) {
    CFixedWindow* log = MenuBar().GetSubWindow("messagelog_window");
    // The log starts closed; opened, the bar stands on it.
    if (!log->IsVisible()) m_screen->ToggleMessageLog();
    ASSERT_TRUE(log->IsVisible());
    CFixedWindow* bar = m_screen->GetOfferBar();
    ASSERT_NE(bar, nullptr);
    // The log's place on the screen: the menu bar's and its own.
    const int32_t logX = MenuBar().GetPosition().x + log->GetPosition().x;
    const int32_t logY = MenuBar().GetPosition().y + log->GetPosition().y;
    CUnit& fighter = MakeUnit(true);
    auto battle = std::make_shared<CLandCombat>();
    // Set before the unit is selected, because the selection is what opens the view.
    fighter.SetBattle(battle);
    Select(fighter);
    ASSERT_NE(m_screen->GetCombatView(), nullptr);
    EXPECT_TRUE(m_screen->GetCombatView()->IsOpen());
    // The log's left edge plus the combat view's width of 240. The view's own x of 40 plays no
    // part.
    EXPECT_EQ(bar->GetPosition().x, logX + 240);
    EXPECT_EQ(bar->GetPosition().y, logY - bar->GetSize().y);
    // Another unit of the same battle keeps the view.
    CUnit& second = MakeUnit(true);
    second.SetBattle(battle);
    // The same pointer afterwards shows that the view was kept and not closed and made again.
    CInGameView* view = m_screen->GetCombatView();
    Select(second);
    EXPECT_EQ(m_screen->GetCombatView(), view);
    m_screen->ClearSelection();
    EXPECT_EQ(m_screen->GetCombatView(), nullptr);
    EXPECT_EQ(bar->GetPosition().x, logX) << "back left";
    // With log and chat closed the bar sits on the screen's bottom edge.
    log->Hide();
    Select(fighter);
    int32_t width = 0, height = 0;
    GetGraphics()->GetScreenSize(width, height);
    // With the log hidden the 240 is counted from the screen's left edge instead of from the
    // log's.
    EXPECT_EQ(bar->GetPosition().x, 240);
    EXPECT_EQ(bar->GetPosition().y, height - bar->GetSize().y);
    fighter.ClearBattle();
    second.ClearBattle();
}

TEST_F(BattlePanelsTest, ABattleBeatsASiege) {
    CUnit& besieger = MakeUnit(true);
    CUnit& fighter = MakeUnit(true);
    auto siege = std::make_shared<CSiegeCombat>();
    auto battle = std::make_shared<CLandCombat>();
    besieger.SetSiege(siege);
    Select(besieger);
    ASSERT_NE(m_screen->GetSiegeView(), nullptr);
    fighter.SetBattle(battle);
    Select(fighter);
    EXPECT_NE(m_screen->GetCombatView(), nullptr);
    EXPECT_EQ(m_screen->GetSiegeView(), nullptr);
    // Leaves the besieger as the only unit selected, so its siege decides the view again.
    m_screen->DeselectObject(&fighter);
    EXPECT_EQ(m_screen->GetCombatView(), nullptr);
    EXPECT_NE(m_screen->GetSiegeView(), nullptr) << "the siege again once the battle leaves the selection";
    fighter.ClearBattle();
}

// An own province under an active siege shows the siege view; an occupied
// enemy capital under siege keeps the province view.
TEST_F(BattlePanelsTest, ChoosingAnOwnBesiegedProvinceShowsItsSiege) {
    CCountry* enemy = nullptr;
    int32_t rebels = -1;
    for (int32_t index = 1; index < GetCountryDatabase()->GetCount(); ++index) {
        CCountry* country = GetCountryDatabase()->GetCountryByIndex(index);
        if (!country || country == m_player) continue;
        // The first country with a special tag becomes the besieger, and the first ordinary one
        // that is not the player's becomes the enemy.
        if (country->GetTag().IsSpecial() && rebels < 0) rebels = index;
        if (!country->GetTag().IsSpecial() && !enemy) enemy = country;
    }
    ASSERT_GT(rebels, 0);
    ASSERT_NE(enemy, nullptr);
    const CKT7Date date = State().GetCurrentDate();
    m_land->SetOwner(m_player->GetTag(), date, false, false);
    m_land->SetController(m_player->GetTag(), date, false);
    auto siege = std::make_shared<CSiegeCombat>();
    siege->AddBesieger(GetCountryDatabase()->GetCountryByIndex(rebels)->GetTag());
    m_land->OnSiegeStarted(siege);
    // Without an attached siege the checks on the view below would say nothing about sieges.
    ASSERT_EQ(m_land->GetSiege(), siege.get());
    m_screen->SelectProvince(m_land);
    ASSERT_NE(m_screen->GetSiegeView(), nullptr);
    EXPECT_FALSE(m_screen->GetProvinceView()->IsOpen());

    // Only the owner changes. The controller is still the player from above, which makes this an
    // enemy province under occupation, and the next line makes it the capital.
    m_land->SetOwner(enemy->GetTag(), date, false, false);
    enemy->SetCapitalId(m_land->GetId());
    m_screen->SelectProvince(m_land);
    EXPECT_EQ(m_screen->GetSiegeView(), nullptr);
    EXPECT_TRUE(m_screen->GetProvinceView()->IsOpen());
    // The province is unselected before its siege ends, so no view is left showing it.
    m_screen->SelectProvince(nullptr);
    m_land->OnSiegeEnded();
}

// --- the hover tooltip ---------------------------------------------------------------------------------------

using HoverTooltipTest = InGameUnitsWorld;

// A map object's own tooltip by the minimap, else "PTI" outside every
// province or "TERRA_INCOGNITA"; the province view open moves them.
TEST_F(HoverTooltipTest, TheMapsTooltipsStandByTheMinimapOrTheProvinceView) {
    CStandingMouse mouse;
    CNullKeyboard keyboard;
    m_screen->Attach(&mouse, &keyboard);
    CUnit& army = MakeUnit(true);
    // The pointer must be over the map and not over a window for the map's tooltips to be what is
    // tested.
    ASSERT_EQ(m_screen->GetGui().GetHoveredObject(), nullptr);
    const SGuiPoint centre = [this] {
        for (CGuiObject* object : m_screen->GetGui().GetObjects())
            if (object && object->GetName() == "minimap_pic") return object->GetCentre();
        return SGuiPoint{};
    }();
    const auto tip = [this] {
        STooltipData record;
        m_screen->GetHoverTooltip(record);
        return record;
    };
    // Offsets count from the minimap's centre. Opening the province view takes the unit's tip from
    // (-50, -20) to (-40, -220), which is 10 to the right and 200 up.
    const struct {
        const char* name;
        CSelectable* picked;
        bool outside;
        bool provinceOpen;
        std::string header;
        int32_t dx, dy;
    } cases[] = {
        {"unit", &army, false, false, army.GetTooltip().header, -50, -20},
        {"unit, province view open", &army, false, true, army.GetTooltip().header, -40, -220},
        {"outside", nullptr, true, false, Localised("PTI"), -60, -20},
        {"unknown", nullptr, false, false, Localised("TERRA_INCOGNITA"), -60, -20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_map.picked = c.picked;
        m_map.pickedOutside = c.outside;
        if (c.provinceOpen)
            m_screen->GetProvinceView()->Open();
        else
            m_screen->GetProvinceView()->Close();
        const STooltipData record = tip();
        EXPECT_EQ(record.header, c.header);
        EXPECT_FALSE(record.flag);
        EXPECT_EQ(record.x, centre.x + c.dx);
        EXPECT_EQ(record.y, centre.y + c.dy);
    }
    // The last case of the table still holds here: nothing picked, not outside, province view
    // closed.
    EXPECT_EQ(tip().text, "") << "the unknown land has no text";
    m_map.pickedOutside = true;
    EXPECT_EQ(tip().text, Localised("PTI_DESC"));
    // With the province view open the end of the world stands at the view.
    m_screen->GetProvinceView()->Open();
    EXPECT_EQ(tip().x, 0);
    // Mouse and keyboard are locals of this test, so the screen must drop them before they go.
    m_screen->Attach(nullptr, nullptr);
}

TEST_F(HoverTooltipTest, AChatShieldNamesItsPlayerAndCountry) {
    State().AddPlayer("Anna", 7);
    ASSERT_FALSE(State().GetPlayers().empty());
    // The player list is only handed out as const, so the cast is how the test gives Anna a
    // country.
    const_cast<SPlayerInfo&>(State().GetPlayers().back()).tag = m_player->GetTag();
    CButton other("other");
    // Shields are matched to players by position. Anna is the last player, so fillers stand in
    // front of hers: with three players there are two fillers and her shield is at index 2.
    std::vector<const CGuiObject*> shields(State().GetPlayers().size() - 1, &other);
    CButton shield("shield");
    shield.SetPosition(int16_t{100}, int16_t{300});
    shields.push_back(&shield);
    m_screen->SetChatPlayerShields(shields);
    STooltipData record;
    m_screen->GetChatShieldTooltip(record, shield);
    EXPECT_EQ(record.header, "Anna(" + m_player->GetTag().GetName() + ")");
    EXPECT_EQ(record.x, 100);
    // The tip keeps the shield's x and stands 40 above it: 300 - 40 = 260.
    EXPECT_EQ(record.y, 260);
    STooltipData none;
    CButton stranger("stranger");
    m_screen->GetChatShieldTooltip(none, stranger);
    // A button that is not in the list leaves the record untouched.
    EXPECT_TRUE(none.header.empty());
    // More shields than players: the walk stops at the shorter list.
    shields.push_back(&stranger);
    m_screen->SetChatPlayerShields(shields);
    m_screen->GetChatShieldTooltip(none, stranger);
    EXPECT_TRUE(none.header.empty());
    // The list holds pointers to buttons of this test, so it is emptied before they are destroyed.
    m_screen->SetChatPlayerShields({});
}
