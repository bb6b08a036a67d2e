// The battle and siege windows stay open while the game itself ends what
// they show: orders the session executes and the clock's daily ticks end
// sieges and battles and sink ships under them. Nothing of what went may
// be read again (the sanitizer build checks every access) and nothing is
// ordered for it.
#include "source/provinceview/MilitaryViewsWorld.h"

#include "commands/ControlCommands.h"
#include "commands/MoveOrder.h"
#include "country/CountryAccess.h"
#include "gui/PictureButton.h"
#include "gui/ScrollingListbox.h"
#include "gui/TooltipData.h"
#include "map/Map.h"
#include "map/ProvinceTemplate.h"
#include "military/UnitReference.h"
#include "session/Session.h"

namespace {

// What the player's machine posts: the computer's countries (the player's
// own among them in this world) post orders every day, marked as theirs.
class CUnmarkedOrders : public CSession::CPostWatcher {
public:
    void OnPosted(const CCommand& command) override {
        if (!command.IsMarked()) types.push_back(command.GetCommandType());
    }
    std::vector<int32_t> types;
};

class FightsEndedByOrdersTest : public MilitaryViewsAtWar {
protected:
    void SetUp() override {
        MilitaryViewsAtWar::SetUp();
        if (HasFatalFailure()) return;
        m_screen->GetSession()->SetPostWatcher(&m_orders);
    }
    void TearDown() override {
        if (m_screen && m_screen->GetSession()) m_screen->GetSession()->SetPostWatcher(nullptr);
        MilitaryViewsAtWar::TearDown();
    }

    // The order goes the way a player's does: posted, then executed by the
    // session. Only what the windows post afterwards is kept.
    void Order(std::unique_ptr<CCommand> command) {
        m_screen->GetSession()->PostCommand(std::move(command));
        m_startUp.GetApplication()->UpdateSessions();
        m_orders.types.clear();
    }
    // One game day as the clock's tick command runs it, then a frame of the
    // screen (which updates the open windows).
    void Day() {
        CDailyTickCommand(State().GetRandomSeed(), State().GetRandomCount()).Execute();
        m_screen->Update();
    }
    static CProvince* LandNeighbour(const CProvince& of) {
        const CProvinceTemplate& shape = *of.GetTemplate();
        for (int32_t i = 0; i < shape.GetNumNeighbors(); ++i)
            if (CProvince* next = Province(shape.GetNeighbor(i)); next && next->IsLand()) return next;
        return nullptr;
    }
    // Every tooltip the window can give, through the screen's own route.
    static void HoverAll(CCombatView& view) {
        STooltipData record;
        for (bool attacker : {true, false}) {
            CFixedWindow& side = *view.GetSide(attacker);
            for (const char* name : {"leader_icon", "leader_name", "shield"})
                if (CGuiObject* widget = side.GetChild(name)) view.GetTooltip(record, widget);
            for (auto* row : view.GetShipList(attacker)->GetRows()) {
                auto* ship = static_cast<CNavyOption*>(row);
                ship->Refresh();
                ship->GetTooltip(record);
                view.GetTooltip(record, ship->GetWindow()->GetIcon("navy_icon"));
            }
        }
        view.GetTooltip(record, view.GetWindow()->GetIcon("combat_may_retreat"));
    }

    CUnmarkedOrders m_orders;
};

}  // namespace

// The besieger is ordered away: the siege ends with the executed order,
// under the open window. Its assault finds nobody and orders nothing; the
// next frame closes the window.
TEST_F(FightsEndedByOrdersTest, ASiegeEndedByAMoveOrderClosesItsWindow) {
    CProvince* away = LandNeighbour(*m_foreign);
    ASSERT_NE(away, nullptr);
    CArmy& army = MakeArmy(*m_player, *m_foreign, {UNIT_INFANTRY, UNIT_INFANTRY});
    std::weak_ptr<CCombat> held;
    {
        auto siege = MakeCombat<CSiegeCombat>(*m_foreign, {&army}, {});
        m_foreign->OnSiegeStarted(siege);
        held = siege;
    }
    m_screen->SelectUnit(army);
    ASSERT_NE(SiegeView(), nullptr);
    ASSERT_TRUE(SiegeView()->Update());
    Order(std::make_unique<CMoveOrderCommand>(army, away->GetId(), true));
    ASSERT_TRUE(held.expired()) << "the order ended the siege";
    ASSERT_NE(SiegeView(), nullptr) << "the window waits for the screen's frame";
    EXPECT_EQ(SiegeView()->GetSiege(), nullptr);
    SiegeView()->GetWindow()->GetButton("assault_button")->Click();
    SiegeView()->OnAssault();
    EXPECT_FALSE(SiegeView()->Update());
    m_screen->Update();
    EXPECT_EQ(m_screen->GetSiegeView(), nullptr);
    for (int32_t day = 0; day < 3; ++day) Day();
    EXPECT_EQ(m_screen->GetSiegeView(), nullptr);
    EXPECT_TRUE(m_orders.types.empty()) << "nothing ordered for a siege that is gone";
}

// Battles ended under their open window: fought out day by day (the
// beaten side destroyed), or left by the attacker's retreat order once the
// first days are over. The window hides, gives empty tooltips and is let go.
TEST_F(FightsEndedByOrdersTest, ABattleEndedByTheDaysOrByARetreatHidesItsWindow) {
    const struct {
        const char* name;
        int32_t enemyStrength, enemyMorale;
        bool retreat;
    } cases[] = {{"fought out", 400, 600, false}, {"the attacker retreats", 1000, 1000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each in a province of its own: the first winner stays where it won.
        CProvince& at = c.retreat ? *m_otherCapital : *m_foreign;
        CProvince* away = LandNeighbour(at);
        ASSERT_NE(away, nullptr);
        CArmy& ours = MakeArmy(*m_player, at, {UNIT_INFANTRY, UNIT_INFANTRY, UNIT_CAVALRY, UNIT_ARTILLERY});
        CArmy& theirs = MakeArmy(*m_other, at, {UNIT_INFANTRY, UNIT_INFANTRY, UNIT_CAVALRY, UNIT_ARTILLERY},
                                 c.enemyStrength, c.enemyMorale);
        GetGameCombatManager()->StartCombat(at, COMBAT_LAND, ours, &theirs);
        const std::weak_ptr<CCombat> held = ours.GetBattle();
        ASSERT_FALSE(held.expired());
        m_screen->SelectUnit(ours);
        ASSERT_NE(CombatView(), nullptr);
        int32_t day = 0;
        for (; day < 60 && !held.expired(); ++day) {
            if (c.retreat && day == 6) {
                Order(std::make_unique<CMoveOrderCommand>(ours, away->GetId(), true));
                EXPECT_FALSE(ours.IsInBattle()) << "the last unit of its side left it";
            }
            if (CCombatView* view = CombatView()) HoverAll(*view);
            Day();

        }
        ASSERT_TRUE(held.expired()) << "the battle ended within " << day << " days";
        if (CCombatView* view = CombatView()) {
            EXPECT_EQ(view->GetBattle(), nullptr);
            EXPECT_FALSE(view->Update());
            EXPECT_FALSE(view->GetWindow()->IsVisible());
            HoverAll(*view);
        }
        for (int32_t k = 0; k < 3; ++k) Day();
        EXPECT_TRUE(m_orders.types.empty()) << "the window orders nothing";
        m_screen->ClearSelection();
        EXPECT_EQ(m_screen->GetCombatView(), nullptr);
    }
}

// Ships sunk by the battle's days: each day's frame builds the rows again
// from the ships still afloat; a row of a sunk ship is never read through.
// The last enemy ship gone, the window hides and orders nothing.
TEST_F(FightsEndedByOrdersTest, ShipsSunkByTheDaysLeaveTheirRows) {
    CNavy& ours = MakeFleet(*m_player, *m_sea, 3);
    CNavy& theirs = MakeFleet(*m_other, *m_sea, 3);
    // One ship all but sunk, the others to follow.
    int32_t strength = 1;
    for (CSubUnit* ship : theirs.GetSubUnits()) ship->SetStrength(CFixedPoint(std::exchange(strength, strength + 400)));
    // The enemy fleet goes with its last ship: found by its id each time.
    const CUnitReference enemy(theirs);
    const auto afloat = [&enemy] {
        const CUnit* fleet = enemy.Resolve();
        return fleet ? fleet->GetSubUnitCount() : 0;
    };
    GetGameCombatManager()->StartCombat(*m_sea, COMBAT_NAVAL, ours, &theirs);
    const std::weak_ptr<CCombat> held = ours.GetBattle();
    ASSERT_FALSE(held.expired());
    m_screen->SelectUnit(ours);
    ASSERT_NE(CombatView(), nullptr);
    ASSERT_TRUE(CombatView()->Update());
    ASSERT_EQ(CombatView()->GetShipList(false)->GetRowCount(), 3u);
    bool sank = false;
    for (int32_t day = 0; day < 60 && !held.expired(); ++day) {
        const int32_t before = afloat();
        HoverAll(*CombatView());
        Day();
        if (held.expired()) break;
        ASSERT_NE(CombatView(), nullptr);
        if (afloat() < before) {
            sank = true;
            EXPECT_EQ(CombatView()->GetShipList(false)->GetRowCount(), static_cast<size_t>(afloat()))
                << "day " << day;
        }
    }
    EXPECT_TRUE(sank) << "a ship sank while the battle went on";
    EXPECT_TRUE(held.expired()) << "the battle ended with the last enemy ship";
    if (CCombatView* view = CombatView()) {
        HoverAll(*view);
        view->Update();
    }
    for (int32_t k = 0; k < 3; ++k) Day();
    EXPECT_TRUE(m_orders.types.empty());
}
