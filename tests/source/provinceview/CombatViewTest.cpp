#include "source/provinceview/MilitaryViewsWorld.h"

#include <chrono>
#include <cstdio>

#include "country/CountryAccess.h"
#include "graphics/GraphicalObject.h"
#include "gui/InstantTextBox.h"
#include "gui/PictureButton.h"
#include "gui/ScrollingListbox.h"
#include "gui/TooltipData.h"
#include "map/Map.h"
#include "map/Terrain.h"
#include "military/Leader.h"

namespace {

class CombatViewTest : public MilitaryViewsAtWar {
protected:
    // The player's army attacks the other's before the other's province;
    // the player's is selected, which opens the window.
    std::shared_ptr<CLandCombat> LandBattle(CArmy& attacker, CArmy& defender) {
        auto battle = MakeCombat<CLandCombat>(*m_foreign, {&attacker}, {&defender});
        m_screen->SelectUnit(attacker);
        return battle;
    }
    std::shared_ptr<CNavalCombat> NavalBattle(CNavy& attacker, CNavy& defender) {
        auto battle = MakeCombat<CNavalCombat>(*m_sea, {&attacker}, {&defender});
        m_screen->SelectUnit(attacker);
        return battle;
    }
    static CLandCombatant& Land(CCombatant& side) { return static_cast<CLandCombatant&>(side); }
    CFixedWindow& Side(bool attacker) const { return *CombatView()->GetSide(attacker); }
    CIcon& Counter(bool attacker, const std::string& name) const {
        auto* counter = dynamic_cast<CIcon*>(Side(attacker).GetChild(name));
        EXPECT_NE(counter, nullptr) << name;
        return *counter;
    }
    static float Alpha(const CIcon& icon) { return icon.GetObject()->GetColor().GetAlpha(); }
};

}  // namespace

// The retreat flag stands through day 4; from day 5 the troops may go.
TEST_F(CombatViewTest, TheRetreatFlagStandsThroughTheFourthDay) {
    auto battle = LandBattle(MakeArmy(*m_player, *m_foreign, {UNIT_INFANTRY}), MakeArmy(*m_other, *m_foreign, {UNIT_INFANTRY}));
    ASSERT_NE(CombatView(), nullptr);
    CIcon* flag = CombatView()->GetWindow()->GetIcon("combat_may_retreat");
    for (const auto& [day, shown] : {std::pair{0, true}, {4, true}, {5, false}, {9, false}}) {
        SCOPED_TRACE(day);
        battle->SetDay(day);
        ASSERT_TRUE(CombatView()->Update());
        EXPECT_EQ(flag->IsVisible(), shown);
    }
}

// The bar's full is the best morale on the field: the countries' (at sea
// their naval morale), at least 1, raised by a side's own.
TEST_F(CombatViewTest, MoraleBarsAreShareOfTheBestOnTheField) {
    SetMorale(*m_player, 2500, true);
    SetMorale(*m_other, 1250, true);
    CNavy& ours = MakeFleet(*m_player, *m_sea, 2, 2500);
    CNavy& theirs = MakeFleet(*m_other, *m_sea, 2, 1250);
    auto battle = NavalBattle(ours, theirs);
    ASSERT_NE(CombatView(), nullptr);
    EXPECT_FLOAT_EQ(CombatView()->GetReferenceMorale(*battle), 2.5f);
    ASSERT_TRUE(CombatView()->Update());
    EXPECT_EQ(Side(true).GetIcon("morale")->GetLayer(), 100);
    EXPECT_EQ(Side(false).GetIcon("morale")->GetLayer(), 50);
    // A side above every country's best fills its bar.
    for (CSubUnit* ship : theirs.GetSubUnits()) ship->SetMorale(CFixedPoint(4000));
    ASSERT_TRUE(CombatView()->Update());
    EXPECT_EQ(Side(false).GetIcon("morale")->GetLayer(), 100);
    EXPECT_EQ(Side(true).GetIcon("morale")->GetLayer(), 100) << "2.5 of the reference 2.5";
    // Ships by kind, the fourth row shown at sea.
    EXPECT_EQ(Side(true).GetTextLabel("unit_type_2_value")->GetText(), "2");
    EXPECT_TRUE(Side(true).GetIcon("unit_type_4")->IsVisible());
}

// Without a leader the side names none and shows its first country's
// shield; the leader's picture keeps its frame. Land rows: horse, foot,
// guns, the fourth hidden.
TEST_F(CombatViewTest, ASideWithoutCommanderShowsNoneAndItsCountrysShield) {
    auto battle = LandBattle(MakeArmy(*m_player, *m_foreign, {UNIT_INFANTRY, UNIT_INFANTRY, UNIT_CAVALRY}),
                             MakeArmy(*m_other, *m_foreign, {UNIT_INFANTRY}));
    ASSERT_NE(CombatView(), nullptr);
    Side(true).GetIcon("leader_icon")->SetLayer(3);
    ASSERT_TRUE(CombatView()->Update());
    EXPECT_EQ(Side(true).GetTextLabel("leader_name")->GetText(), PanelText("NO_COMMANDER"));
    EXPECT_EQ(Side(true).GetIcon("leader_icon")->GetLayer(), 3);
    EXPECT_EQ(Side(true).GetIcon("shield")->GetValue(), m_player->GetTag().GetIndex());
    EXPECT_EQ(Side(false).GetIcon("shield")->GetValue(), m_other->GetTag().GetIndex());
    EXPECT_EQ(Side(true).GetIcon("unit_type_1")->GetLayer(), UNIT_CAVALRY + 1);
    EXPECT_EQ(Side(true).GetTextLabel("unit_type_1_value")->GetText(), FormatMenCount(CFixedPoint(1000)));
    EXPECT_EQ(Side(true).GetTextLabel("unit_type_2_value")->GetText(), FormatMenCount(CFixedPoint(2000)));
    EXPECT_FALSE(Side(true).GetIcon("unit_type_4")->IsVisible());
    EXPECT_FALSE(CombatView()->GetWindow()->GetSubWindow("naval")->IsVisible());
}

// Each line position is a counter in the owner's colour, as solid as the
// regiment is strong, its frame the regiment's kind and its tag the
// regiment's id; an empty one is a faint white; position 30 is not drawn.
TEST_F(CombatViewTest, CountersShowTheLinesRegiments) {
    CArmy& ours = MakeArmy(*m_player, *m_foreign, {UNIT_CAVALRY, UNIT_INFANTRY, UNIT_ARTILLERY}, 500);
    auto battle = LandBattle(ours, MakeArmy(*m_other, *m_foreign, {UNIT_INFANTRY}));
    ASSERT_NE(CombatView(), nullptr);
    const std::vector<CSubUnit*> regiments(ours.GetSubUnits().begin(), ours.GetSubUnits().end());
    CLandCombatant& side = Land(battle->GetAttacker());
    for (int32_t slot = 0; slot < CLandCombatant::kSlotCount; ++slot) {
        side.SetFrontSlot(slot, nullptr);
        side.SetBackSlot(slot, nullptr);
    }
    side.SetFrontSlot(3, regiments[0]);
    side.SetBackSlot(7, regiments[2]);
    side.SetFrontSlot(30, regiments[1]);
    Counter(true, "front_4").SetLayer(2);
    ASSERT_TRUE(CombatView()->Update());
    CIcon& horse = Counter(true, "front_3");
    EXPECT_NEAR(Alpha(horse), 0.6f, 1e-6f);
    const CColor& colour = horse.GetObject()->GetColor();
    EXPECT_FLOAT_EQ(colour.GetRed(), m_player->GetColor().GetRed());
    EXPECT_FLOAT_EQ(colour.GetGreen(), m_player->GetColor().GetGreen());
    EXPECT_EQ(horse.GetLayer(), UNIT_CAVALRY + 1);
    const CId& id = regiments[0]->GetId();
    EXPECT_EQ(horse.GetTag(), "regiment." + std::to_string(id.GetType()) + "." + std::to_string(id.GetNumber()));
    EXPECT_EQ(Counter(true, "back_7").GetLayer(), UNIT_ARTILLERY + 1);
    CIcon& empty = Counter(true, "front_4");
    EXPECT_NEAR(Alpha(empty), 0.2f, 1e-6f);
    EXPECT_TRUE(empty.GetObject()->GetColor().IsWhite() || empty.GetObject()->GetColor().GetRed() > 0.999f);
    EXPECT_EQ(empty.GetTag(), "regiment.0.0");
    EXPECT_EQ(empty.GetLayer(), 2) << "an empty place keeps its frame";
    EXPECT_EQ(Side(true).GetChild("front_30"), nullptr) << "thirty places, 0 .. 29";
    EXPECT_EQ(Counter(true, "front_29").GetTag(), "regiment.0.0");
    // The back line stands one step below the front.
    const SGuiPoint step = m_screen->GetGui().GetTemplatePosition("counter_offset");
    EXPECT_EQ(Counter(true, "back_3").GetPosition().y - Counter(true, "front_3").GetPosition().y, step.y);
    EXPECT_EQ(Counter(true, "front_4").GetPosition().x - Counter(true, "front_3").GetPosition().x, step.x);
}

// Only the modifiers a side has are shown, packed along one row from the
// start in the order of its list; a box explains its own side's value.
TEST_F(CombatViewTest, ModifierBoxesArePackedInListOrderAndExplainTheirSide) {
    CTerrain* ground = nullptr;
    for (CTerrain* terrain : GetMap()->GetTerrainTypes())
        if (terrain && terrain->GetDefender() > 0 && !ground) ground = terrain;
    ASSERT_NE(ground, nullptr);
    CArmy& ours = MakeArmy(*m_player, *m_foreign, {UNIT_INFANTRY});
    ours.SetPreviousProvince(nullptr);  // landed from the sea: a crossing
    auto battle = LandBattle(ours, MakeArmy(*m_other, *m_foreign, {UNIT_INFANTRY}));
    battle->SetTerrain(ground);
    battle->GetAttacker().SetDice(4);
    battle->GetDefender().SetDice(7);
    battle->GetAttacker().BuildModifiers(0, battle->GetDefender());
    battle->GetDefender().BuildModifiers(0, battle->GetAttacker());
    ASSERT_EQ(battle->GetAttacker().GetModifiers().size(), 3u) << "dice, terrain, crossing";
    ASSERT_NE(CombatView(), nullptr);
    ASSERT_TRUE(CombatView()->Update());
    const SGuiPoint start = m_screen->GetGui().GetTemplatePosition("modifier_start");
    const SGuiPoint step = m_screen->GetGui().GetTemplatePosition("modifier_offset");
    const struct {
        const char* box;
        bool shown;
        int32_t column;
    } attacker[] = {{"dice", true, 0}, {"shock", false, 0}, {"fire", false, 0}, {"terrain", true, 1}, {"crossing", true, 2}};
    for (const auto& c : attacker) {
        SCOPED_TRACE(c.box);
        CFixedWindow* box = Side(true).GetSubWindow(c.box);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->IsVisible(), c.shown);
        if (!c.shown) continue;
        EXPECT_EQ(box->GetPosition().x, start.x + c.column * step.x);
        EXPECT_EQ(box->GetPosition().y, start.y);
    }
    EXPECT_TRUE(Side(false).GetSubWindow("dice")->IsVisible());
    EXPECT_FALSE(Side(false).GetSubWindow("terrain")->IsVisible());
    // The same key on both sides: each box gives its own side's value.
    STooltipData record;
    CombatView()->GetTooltip(record, Side(false).GetSubWindow("dice")->GetIcon("modifier_icon"));
    EXPECT_EQ(record.header, PanelText("dice") + " 7");
    EXPECT_EQ(record.text, PanelText("COMBAT_DICE"));
    CombatView()->GetTooltip(record, Side(true).GetSubWindow("dice")->GetIcon("modifier_icon"));
    EXPECT_EQ(record.header, PanelText("dice") + " 4");
    // A box the side has no modifier for explains nothing.
    CombatView()->GetTooltip(record, Side(false).GetSubWindow("terrain")->GetIcon("modifier_icon"));
    EXPECT_EQ(record.header, "");
    EXPECT_EQ(record.text, "");
}

// The tooltips' order: the attacker's leader only with a commander (else
// the tests go on, to nothing), the retreat flag, the ship rows.
TEST_F(CombatViewTest, TooltipsFallThroughToTheWidgetsOwnTexts) {
    CNavy& ours = MakeFleet(*m_player, *m_sea, 3);
    CNavy& theirs = MakeFleet(*m_other, *m_sea, 3);
    auto battle = NavalBattle(ours, theirs);
    ASSERT_NE(CombatView(), nullptr);
    STooltipData record;
    CombatView()->GetTooltip(record, Side(true).GetIcon("leader_icon"));
    EXPECT_EQ(record.header, "") << "no commander: nothing";
    CombatView()->GetTooltip(record, CombatView()->GetWindow()->GetIcon("combat_may_retreat"));
    EXPECT_EQ(record.header, PanelText("MAY_NOT_RETREAT"));
    // A ship row: its name and its target's, or "---".
    CListboxWidget* right = CombatView()->GetShipList(false);
    ASSERT_EQ(right->GetRowCount(), 3u);
    const std::vector<CSubUnit*> ships(ours.GetSubUnits().begin(), ours.GetSubUnits().end());
    const std::vector<CSubUnit*> enemies(theirs.GetSubUnits().begin(), theirs.GetSubUnits().end());
    enemies[1]->SetTarget(ships[2]);
    auto* row = static_cast<CNavyOption*>(right->GetRows()[1]);
    const CGuiObject* name = row->GetWindow()->GetInstantTextBox("ship_name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetTag(), "navy_option");
    CombatView()->GetTooltip(record, name);
    EXPECT_EQ(record.header, enemies[1]->GetName() + "\n==> " + ships[2]->GetName());
    EXPECT_NE(record.text.find(enemies[1]->GetStrengthText()), std::string::npos);
    enemies[1]->SetTarget(nullptr);
    CombatView()->GetTooltip(record, row->GetWindow()->GetIcon("navy_icon"));
    EXPECT_EQ(record.header, enemies[1]->GetName() + "\n==> ---");
}

// A sunk ship: the next frame builds both lists again (the defender's one
// row shorter); a row whose ship is gone answers nothing. The last ship
// sunk hides the window, which then plays nothing more.
TEST_F(CombatViewTest, ShipRowsFollowTheSinkingsAndTheLastHidesTheWindow) {
    for (const char* kind : {"cannon_", "swordhit_", "musket_"})
        for (int32_t k = 0; k < 6; ++k) SoundId(std::string("battle_event_") + kind + std::to_string(k));
    CNavy& ours = MakeFleet(*m_player, *m_sea, 3);
    CNavy& theirs = MakeFleet(*m_other, *m_sea, 3);
    auto battle = NavalBattle(ours, theirs);
    ASSERT_NE(CombatView(), nullptr);
    ASSERT_EQ(CombatView()->GetShipList(true)->GetRowCount(), 3u);
    auto* firstRow = static_cast<CNavyOption*>(CombatView()->GetShipList(true)->GetRows()[0]);
    const CId kept = firstRow->GetShipId();
    std::vector<CSubUnit*> enemies(theirs.GetSubUnits().begin(), theirs.GetSubUnits().end());
    theirs.RemoveSubUnit(enemies[0]);  // sunk
    ASSERT_TRUE(CombatView()->Update());
    EXPECT_EQ(CombatView()->GetShipList(false)->GetRowCount(), 2u);
    EXPECT_EQ(CombatView()->GetShipList(true)->GetRowCount(), 3u);
    EXPECT_EQ(static_cast<CNavyOption*>(CombatView()->GetShipList(true)->GetRows()[0])->GetShipId(), kept);
    // Sunk between two rebuilds: the row stays, inert.
    auto* inert = static_cast<CNavyOption*>(CombatView()->GetShipList(false)->GetRows()[0]);
    ours.RemoveSubUnit(*ours.GetSubUnits().begin());
    theirs.RemoveSubUnit(*theirs.GetSubUnits().begin());
    STooltipData record;
    inert->Refresh();
    inert->GetTooltip(record);
    EXPECT_EQ(record.header, "");
    while (theirs.GetSubUnitCount() > 0) theirs.RemoveSubUnit(*theirs.GetSubUnits().begin());
    m_sound->calls.clear();
    for (int32_t frame = 0; frame < 50; ++frame) EXPECT_FALSE(CombatView()->Update());
    EXPECT_FALSE(CombatView()->GetWindow()->IsVisible());
    EXPECT_TRUE(m_sound->calls.empty()) << "a hidden window is silent";
}

// Random sounds from the window's own generator, one at a time: the game's
// stream is never drawn; the loop is not restarted while it plays on.
TEST_F(CombatViewTest, SoundsPlayOneAtATimeFromTheWindowsOwnGenerator) {
    const int32_t loop = SoundId("battle_background");
    for (int32_t k = 0; k < 6; ++k) SoundId("battle_event_swordhit_" + std::to_string(k));
    auto battle = LandBattle(MakeArmy(*m_player, *m_foreign, {UNIT_INFANTRY}), MakeArmy(*m_other, *m_foreign, {UNIT_INFANTRY}));
    ASSERT_NE(CombatView(), nullptr);
    battle->SetPhase(1);
    EXPECT_EQ(Count("loop " + std::to_string(loop)), 1);
    const int32_t draws = GameRandomDrawCount;
    int32_t events = 0;
    for (int32_t frame = 0; frame < 400; ++frame) {
        const bool sounding = m_sound->IsPlaying(CombatView()->GetLastBattleSound());
        const size_t before = m_sound->calls.size();
        ASSERT_TRUE(CombatView()->Update());
        const int32_t played = static_cast<int32_t>(m_sound->calls.size() - before);
        EXPECT_LE(played, 1);
        if (sounding) {
            EXPECT_EQ(played, 0);
        }
        if (played) {
            ++events;
            EXPECT_EQ(m_sound->calls.back().rfind("once ", 0), 0u);
        }
        if (frame % 7 == 6) m_sound->EndAll();
        if (frame % 7 == 6) m_sound->playing.push_back(loop);
    }
    EXPECT_GT(events, 3);
    EXPECT_EQ(GameRandomDrawCount, draws) << "the game's stream untouched";
    // Another window over a loop that plays on leaves it; over an ending one
    // starts it again.
    m_screen->ClearSelection();
    m_sound->calls.clear();
    m_sound->playing = {loop};
    m_sound->fading.clear();
    m_screen->SelectUnit(*battle->GetAttacker().GetUnits().GetUnits().front());
    ASSERT_NE(CombatView(), nullptr);
    EXPECT_EQ(Count("loop " + std::to_string(loop)), 0);
    m_screen->ClearSelection();
    m_sound->fading = {loop};
    m_screen->SelectUnit(*battle->GetAttacker().GetUnits().GetUnits().front());
    EXPECT_EQ(Count("loop " + std::to_string(loop)), 1);
}

// The close button only asks: the screen's frame empties the selection,
// which deletes the window, after the window's Update returned.
TEST_F(CombatViewTest, CloseEmptiesTheSelectionAfterTheWindowsUpdate) {
    CArmy& ours = MakeArmy(*m_player, *m_foreign, {UNIT_INFANTRY});
    auto battle = LandBattle(ours, MakeArmy(*m_other, *m_foreign, {UNIT_INFANTRY}));
    ASSERT_NE(CombatView(), nullptr);
    CombatView()->GetWindow()->GetButton("closebutton")->Click();
    EXPECT_NE(m_screen->GetCombatView(), nullptr);
    EXPECT_TRUE(CombatView()->IsCloseRequested());
    m_screen->Update();
    EXPECT_EQ(m_screen->GetCombatView(), nullptr);
    EXPECT_EQ(m_screen->GetSelection().GetCount(), 0);
}

// A battle that ended (the manager let it go) is never read again: the
// window hides itself until the screen lets it go.
TEST_F(CombatViewTest, AnEndedBattleHidesTheWindow) {
    CArmy& ours = MakeArmy(*m_player, *m_foreign, {UNIT_INFANTRY});
    {
        auto battle = LandBattle(ours, MakeArmy(*m_other, *m_foreign, {UNIT_INFANTRY}));
        ASSERT_NE(CombatView(), nullptr);
        EndCombat(battle);
    }
    EXPECT_EQ(CombatView()->GetBattle(), nullptr);
    EXPECT_FALSE(CombatView()->Update());
    EXPECT_FALSE(CombatView()->GetWindow()->IsVisible());
    STooltipData record;
    CombatView()->GetTooltip(record, CombatView()->GetWindow()->GetIcon("combat_may_retreat"));
    EXPECT_EQ(record.header, "");
    m_screen->Update();
}

// The cost of a frame of a full land battle, thirty regiments a side on
// both lines, against one of a regiment a side (printed for the closing
// note; no bound is asserted).
TEST_F(CombatViewTest, AFullLandBattlesFrame) {
    const auto timeFrames = [this](int32_t regiments) {
        std::vector<int32_t> kinds(static_cast<size_t>(regiments), UNIT_INFANTRY);
        CArmy& ours = MakeArmy(*m_player, *m_foreign, kinds);
        CArmy& theirs = MakeArmy(*m_other, *m_foreign, kinds);
        auto battle = LandBattle(ours, theirs);
        EXPECT_NE(CombatView(), nullptr);
        if (!CombatView()) return 0.0;
        for (auto [side, army] : {std::pair{&battle->GetAttacker(), &ours}, {&battle->GetDefender(), &theirs}}) {
            const std::vector<CSubUnit*> regiments(army->GetSubUnits().begin(), army->GetSubUnits().end());
            for (size_t k = 0; k < regiments.size(); ++k) {
                const int32_t slot = CLandCombatant::SlotOfPosition(static_cast<int32_t>(k % 30));
                if (k < 30)
                    Land(*side).SetFrontSlot(slot, regiments[k]);
                else
                    Land(*side).SetBackSlot(slot, regiments[k]);
            }
        }
        constexpr int32_t kFrames = 2000;
        const auto start = std::chrono::steady_clock::now();
        for (int32_t frame = 0; frame < kFrames; ++frame) EXPECT_TRUE(CombatView()->Update());
        const double us =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / kFrames;
        m_screen->ClearSelection();
        EndCombat(battle);
        return us;
    };
    const double small = timeFrames(1);
    const double full = timeFrames(60);
    std::printf("CCombatView::Update: a full land battle %.1f us a frame, one regiment a side %.1f us (%.2f x)\n", full,
                small, small > 0.0 ? full / small : 0.0);
}

// A battle that ended and a new one of the same unit (its memory likely the
// old one's): the screen follows the new battle with a window of its own.
TEST_F(CombatViewTest, ANewBattleGetsItsOwnWindow) {
    CArmy& first = MakeArmy(*m_player, *m_foreign, {UNIT_INFANTRY});
    CArmy& second = MakeArmy(*m_player, *m_foreign, {UNIT_INFANTRY});
    CArmy& enemy = MakeArmy(*m_other, *m_foreign, {UNIT_INFANTRY});
    const CCombat* old = nullptr;
    {
        auto battle = LandBattle(first, enemy);
        ASSERT_NE(CombatView(), nullptr);
        old = battle.get();
        EndCombat(battle);
    }
    auto again = MakeCombat<CLandCombat>(*m_foreign, {&first, &second}, {&enemy});
    if (again.get() == old) std::printf("the new battle took the old one's address\n");
    m_screen->SelectUnit(second);
    ASSERT_NE(CombatView(), nullptr);
    EXPECT_EQ(CombatView()->GetBattle(), again);
    EXPECT_TRUE(CombatView()->Update());
    EXPECT_TRUE(CombatView()->GetWindow()->IsVisible());
}

// A side's commander: the first unit's real leader, its kind as the frame,
// its name and its unit's owner's shield; hovering its name or picture
// gives the leader's own tooltip.
TEST_F(CombatViewTest, TheCommanderIsTheFirstUnitsLeader) {
    CArmy& ours = MakeArmy(*m_player, *m_foreign, {UNIT_INFANTRY});
    auto leader = std::make_unique<CLeader>();
    leader->SetName("Ardo Vell");
    leader->SetType(CLeader::GENERAL);
    ours.SetLeader(leader.get());
    auto battle = LandBattle(ours, MakeArmy(*m_other, *m_foreign, {UNIT_INFANTRY}));
    ASSERT_NE(CombatView(), nullptr);
    ASSERT_TRUE(CombatView()->Update());
    EXPECT_EQ(Side(true).GetIcon("leader_icon")->GetLayer(), CLeader::GENERAL + 1);
    EXPECT_EQ(Side(true).GetTextLabel("leader_name")->GetText(), "Ardo Vell");
    EXPECT_EQ(Side(true).GetIcon("shield")->GetValue(), m_player->GetTag().GetIndex());
    STooltipData record;
    CombatView()->GetTooltip(record, Side(true).GetTextLabel("leader_name"));
    EXPECT_EQ(record.text, leader->GetTooltip().text);
    EXPECT_FALSE(record.text.empty());
    // The defender's leader picture, without a commander: nothing.
    CombatView()->GetTooltip(record, Side(false).GetIcon("leader_icon"));
    EXPECT_EQ(record.text, "");
    ours.SetLeader(nullptr);
}
