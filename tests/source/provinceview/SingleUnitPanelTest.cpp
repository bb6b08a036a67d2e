#include "source/provinceview/UnitPanelsWorld.h"

#include "country/CountryAccess.h"
#include "system/Input.h"

namespace {

class SingleUnitPanelTest : public UnitPanelsWorld {
protected:
    // The unit alone in the selection: the screen shows the panel for it.
    void SelectAlone(CUnit& unit) {
        m_screen->ClearSelection();
        m_screen->SelectUnit(unit);
        ASSERT_TRUE(Panel().IsShown());
        ASSERT_EQ(Panel().GetShownUnit(), &unit);
    }
    CFixedWindow* Window() const { return Panel().GetWindow(); }
    CButton& Button(const char* name) const { return *Window()->GetButton(name); }
    CFixedWindow* Row(size_t index) const { return Panel().GetEntries().at(index)->GetWindow(); }
    CEditBox& NameBox(size_t index) const { return *Row(index)->GetEditBox("subunit_name"); }
};

}  // namespace

// A fleet counts its transports; an army has no load line.
TEST_F(SingleUnitPanelTest, AFleetShowsItsTransportsAndAnArmyNoLoad) {
    CNavy& fleet = MakeFleet(*m_player, *m_city, 3);
    SubUnit(fleet, 0).SetType(m_types[UNIT_TRANSPORT]);
    SubUnit(fleet, 2).SetType(m_types[UNIT_TRANSPORT]);
    SelectAlone(fleet);
    EXPECT_EQ(Text(Window(), "load_capacity"), "Transports: 2");
    EXPECT_TRUE(Visible(Window(), "load_capacity"));
    ASSERT_EQ(Panel().GetEntries().size(), 3u);
    EXPECT_EQ(Panel().GetList()->GetRowCount(), 3u);

    CArmy& army = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY, UNIT_CAVALRY});
    SelectAlone(army);
    EXPECT_FALSE(Visible(Window(), "load_capacity"));
    EXPECT_EQ(Panel().GetEntries().size(), 2u);
}

// A fleet offers the blockade and one patrol button, whose two faces post
// the same order; the land and colonial orders are not there.
TEST_F(SingleUnitPanelTest, AFleetOffersOnePatrolButtonAndNoLandOrders) {
    CNavy& fleet = MakeFleet(*m_player, *m_city, 2);
    for (const bool patrolling : {false, true}) {
        SCOPED_TRACE(patrolling);
        fleet.SetPatrolling(patrolling);
        SelectAlone(fleet);
        EXPECT_EQ(Visible(Window(), "enable_patrol_button"), !patrolling);
        EXPECT_EQ(Visible(Window(), "disable_patrol_button"), patrolling);
        EXPECT_TRUE(Visible(Window(), "detach_blockade_button"));
        EXPECT_EQ(Button("detach_blockade_button").IsEnabled(), m_player->CanDetachForBlockade(fleet));
        EXPECT_FALSE(Button("consolidate_button").IsEnabled());
        for (const char* hidden : {"attacknatives_button", "burncolony_button", "seizecolony_button", "scorch_button",
                                   "detach_merc_button", "detach_siege_button"})
            EXPECT_FALSE(Visible(Window(), hidden)) << hidden;
        Button(patrolling ? "disable_patrol_button" : "enable_patrol_button").Click();
        EXPECT_EQ(TakeOrders(), std::vector<std::string>{"patrol " + Id(fleet)});
    }
}

// An army where it could colonise (no owner, a colony) gets the colonial
// orders; in an owned province it may not seize, the land orders. Each
// shown button follows its rule of the owner's country.
TEST_F(SingleUnitPanelTest, AnArmyGetsTheColonialOrTheLandSet) {
    const struct {
        const char* name;
        CProvince* at;
        bool colonial;
    } cases[] = {{"unowned", m_unowned, true}, {"a colony", m_colony, true}, {"the own city", m_city, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CArmy& army = MakeArmy(*m_player, *c.at, {UNIT_INFANTRY, UNIT_INFANTRY});
        SelectAlone(army);
        ASSERT_FALSE(m_player->CanSeizeColony(army) && !c.colonial);
        for (const char* name : {"attacknatives_button", "burncolony_button", "seizecolony_button"})
            EXPECT_EQ(Visible(Window(), name), c.colonial) << name;
        for (const char* name : {"scorch_button", "detach_merc_button", "detach_siege_button"})
            EXPECT_EQ(Visible(Window(), name), !c.colonial) << name;
        for (const char* name : {"detach_blockade_button", "enable_patrol_button", "disable_patrol_button"})
            EXPECT_FALSE(Visible(Window(), name)) << name;
        EXPECT_TRUE(Button("consolidate_button").IsEnabled());
        if (c.colonial) {
            EXPECT_EQ(Button("attacknatives_button").IsEnabled(), m_player->CanAttackNatives(army));
            EXPECT_EQ(Button("seizecolony_button").IsEnabled(), m_player->CanSeizeColony(army));
        } else {
            EXPECT_EQ(Button("scorch_button").IsEnabled(), m_player->CanScorchEarth(army));
            EXPECT_EQ(Button("detach_siege_button").IsEnabled(), m_player->CanDetachSiege(army));
        }
    }
}

// Each order button posts its one order for the unit, then its sound,
// which is not started again while it plays.
TEST_F(SingleUnitPanelTest, EachOrderButtonPostsItsOrderThenItsSound) {
    CArmy& army = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY, UNIT_INFANTRY});
    CNavy& fleet = MakeFleet(*m_player, *m_city, 2);
    const struct {
        const char* button;
        bool fleet;
        const char* order;
        const char* sound;
    } cases[] = {
        {"attacknatives_button", false, "attack_natives", "attacknatives"},
        {"burncolony_button", false, "burn_colony", "burncolony"},
        {"seizecolony_button", false, "seize_colony", "seizecolony"},
        {"scorch_button", false, "scorch_earth", "burncolony"},
        {"detach_siege_button", false, "detach_siege", "mergearmynavy"},
        {"detach_merc_button", false, "detach_merc", "mergearmynavy"},
        {"consolidate_button", false, "consolidate", "mergearmynavy"},
        {"detach_blockade_button", true, "detach_blockade", "mergearmynavy"},
        {"enable_patrol_button", true, "patrol", "boat_click"},
        {"disable_patrol_button", true, "patrol", "boat_click"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        CUnit& unit = c.fleet ? static_cast<CUnit&>(fleet) : army;
        SelectAlone(unit);
        TakeOrders();
        m_sound->EndAll();
        m_sound->calls.clear();
        const int32_t sound = SoundId(c.sound);
        CButton& button = Button(c.button);
        button.Enable();
        button.Click();
        button.Click();
        const std::string expected = std::string(c.order) + " " + Id(unit);
        EXPECT_EQ(TakeOrders(), (std::vector<std::string>{expected, expected}));
        EXPECT_EQ(m_sound->calls, std::vector<std::string>{"once " + std::to_string(sound)})
            << "played once, not again while playing";
    }
}

// Stepping runs through the owner's units and wraps at both ends; it needs
// two units and the shown one among them.
TEST_F(SingleUnitPanelTest, NextAndPreviousWrapThroughTheOwnersUnits) {
    CArmy& a = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY});
    SelectAlone(a);
    Button("next_unit_button").Click();
    EXPECT_EQ(Panel().GetShownUnit(), &a) << "one unit: nothing to step to";
    EXPECT_EQ(m_screen->GetSelectionCount(), 1);

    CArmy& b = MakeArmy(*m_player, *m_foreign, {UNIT_INFANTRY});
    CArmy& c = MakeArmy(*m_player, *m_colony, {UNIT_INFANTRY});
    ASSERT_EQ(m_player->GetUnits().size(), 3u);
    SelectAlone(c);
    Button("next_unit_button").Click();
    EXPECT_EQ(Panel().GetShownUnit(), &a);
    ASSERT_EQ(m_screen->GetSelectionCount(), 1);
    EXPECT_EQ(m_screen->GetSelection().GetObjects().front(), &a);
    SelectAlone(c);
    Button("prev_unit_button").Click();
    EXPECT_EQ(Panel().GetShownUnit(), &b);
    Button("prev_unit_button").Click();
    EXPECT_EQ(Panel().GetShownUnit(), &a);
    Button("prev_unit_button").Click();
    EXPECT_EQ(Panel().GetShownUnit(), &c) << "before the first comes the last";
    EXPECT_TRUE(TakeOrders().empty());
}

// A name edited in a row is committed once, trimmed, when the rows go (here:
// another unit is selected); a blank or unchanged name posts nothing.
TEST_F(SingleUnitPanelTest, AnEditedNameIsCommittedOnceWhenTheRowsGo) {
    CArmy& army = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY, UNIT_CAVALRY, UNIT_ARTILLERY});
    CArmy& other = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY});
    SelectAlone(army);
    NameBox(0).SetText("  Old Guard \t");
    NameBox(1).SetText("   ");
    SelectAlone(other);
    EXPECT_EQ(TakeOrders(), std::vector<std::string>{"rename_sub_unit " + Id(SubUnit(army, 0)) + " \"Old Guard\""});
    SelectAlone(army);
    EXPECT_EQ(NameBox(0).GetText(), SubUnit(army, 0).GetName());
    m_screen->ClearSelection();
    EXPECT_TRUE(TakeOrders().empty()) << "nothing changed";
}

// The name box refuses what a rename would refuse: the quote, the section
// sign and control bytes.
TEST_F(SingleUnitPanelTest, TheNameBoxRefusesWhatARenameRefuses) {
    CArmy& army = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY});
    SelectAlone(army);
    for (const char byte : {'"', '\xA7', '\x01', '\x1F', '\x7F'})
        EXPECT_TRUE(NameBox(0).RefusesPastedByte(byte)) << static_cast<int>(static_cast<unsigned char>(byte));
    for (const char byte : {'a', ' ', '\xE9', '-'}) EXPECT_FALSE(NameBox(0).RefusesPastedByte(byte)) << byte;
    // Backspace, typed as a character, still edits the name.
    CEditBox& box = NameBox(0);
    const std::string before = box.GetText();
    box.Activate();
    CNullMouse mouse;
    for (const char c : {'x', '\b'}) {
        CInputEvent event;
        event.InitKey(CKeyEvent(static_cast<unsigned char>(c), CKeyEvent::kCharacter));
        box.HandleInput(event, mouse);
    }
    EXPECT_EQ(box.GetText(), before);
}

// Every widget of a row carries the regiment's id as "<type>_<number>", and
// a mercenary's band shows only for a mercenary, also when shown again.
TEST_F(SingleUnitPanelTest, RowsAreTaggedByTheirRegimentAndBandTheMercenary) {
    CArmy& army = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY, UNIT_INFANTRY});
    SubUnit(army, 1).SetMercenary(true);
    SelectAlone(army);
    for (size_t k = 0; k < 2; ++k) {
        const CId& id = SubUnit(army, static_cast<int32_t>(k)).GetId();
        const std::string tag = std::to_string(id.GetType()) + "_" + std::to_string(id.GetNumber());
        EXPECT_EQ(Row(k)->GetTag(), tag);
        EXPECT_EQ(NameBox(k).GetTag(), tag);
        EXPECT_EQ(Row(k)->GetIcon("icon_type")->GetTag(), tag);
        EXPECT_EQ(Row(k)->GetIcon("icon_type")->GetLayer(), UNIT_INFANTRY + 1);
        EXPECT_EQ(Text(Row(k), "subunit_amount"), SubUnit(army, static_cast<int32_t>(k)).GetStrengthText());
    }
    for (int32_t pass = 0; pass < 2; ++pass) {
        EXPECT_FALSE(Visible(Row(0), "band_mercenary_regiment"));
        EXPECT_TRUE(Visible(Row(1), "band_mercenary_regiment"));
        for (CSubUnitEntry* entry : Panel().GetEntries()) entry->Show();
    }
}

// A regiment handed away by an executed transfer: the next frame rebuilds
// the list to the unit's count.
TEST_F(SingleUnitPanelTest, TheListIsRebuiltAfterATransfer) {
    CArmy& army = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY, UNIT_CAVALRY});
    CArmy& other = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY});
    SelectAlone(army);
    const CId kept = SubUnit(army, 1).GetId();
    Execute(std::make_unique<CTransferSubUnitCommand>(other.GetId(), SubUnit(army, 0), false));
    ASSERT_EQ(army.GetSubUnitCount(), 1);
    m_screen->Update();
    ASSERT_EQ(Panel().GetEntries().size(), 1u);
    EXPECT_EQ(Panel().GetEntries().front()->GetSubUnitId(), kept);
    EXPECT_EQ(Panel().GetList()->GetRowCount(), 1u);
}

// A regiment dissolved by an executed order while its name was being
// edited: its row is inert, and the rebuild commits nothing for it; the
// other row's edit is committed.
TEST_F(SingleUnitPanelTest, ARegimentGoneWhileShownCommitsNothing) {
    CArmy& army = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY, UNIT_CAVALRY});
    SelectAlone(army);
    const std::string keptId = Id(SubUnit(army, 1));
    NameBox(0).SetText("Lost");
    NameBox(1).SetText("Kept");
    ExecuteAlone(std::make_unique<CDisbandRegimentCommand>(SubUnit(army, 0)));
    ASSERT_EQ(army.GetSubUnitCount(), 1);
    TakeOrders();
    Panel().GetEntries().front()->Refresh();
    m_screen->Update();
    EXPECT_EQ(Panel().GetEntries().size(), 1u);
    EXPECT_EQ(TakeOrders(), std::vector<std::string>{"rename_sub_unit " + keptId + " \"Kept\""});
}

// The unit disbanded by an executed order while the panel shows it, its
// rows edited: nothing reaches the gone unit and its regiments, and every
// button of the panel left as it was posts nothing.
TEST_F(SingleUnitPanelTest, AUnitGoneWhileShownLeavesThePanelInert) {
    CArmy& army = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY, UNIT_CAVALRY});
    SelectAlone(army);
    NameBox(0).SetText("Lost");
    const std::string armyId = Id(army);
    Execute(std::make_unique<CDisbandCommand>(army));
    EXPECT_EQ(TakeOrders(), std::vector<std::string>{"disband_unit " + armyId}) << "no rename of a dissolved regiment";
    EXPECT_FALSE(Panel().IsShown());

    // The panel held open on a unit that then goes outside the selection.
    CArmy& held = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY, UNIT_CAVALRY});
    Panel().SetUnit(&held);
    Panel().Open();
    ASSERT_EQ(Panel().GetEntries().size(), 2u);
    NameBox(1).SetText("Lost too");
    ExecuteAlone(std::make_unique<CDisbandCommand>(held));
    TakeOrders();
    EXPECT_EQ(Panel().GetShownUnit(), nullptr);
    Panel().Update(true);
    for (const char* name : {"attacknatives_button", "burncolony_button", "seizecolony_button", "scorch_button",
                             "detach_siege_button", "detach_merc_button", "detach_blockade_button",
                             "consolidate_button", "enable_patrol_button", "disable_patrol_button",
                             "next_unit_button", "prev_unit_button"}) {
        Button(name).Enable();
        Button(name).Click();
    }
    for (CSubUnitEntry* entry : Panel().GetEntries()) entry->Refresh();
    Panel().Close();
    EXPECT_TRUE(TakeOrders().empty());
    EXPECT_EQ(m_screen->GetSelectionCount(), 0);
}

// A battle window takes the panel's place while the unit fights; once the
// battle is over the panel comes back for it.
TEST_F(SingleUnitPanelTest, TheBattleWindowTakesThePanelsPlace) {
    SetAtWar(m_player->GetTag(), m_other->GetTag(), true);
    CArmy& army = MakeArmy(*m_player, *m_foreign, {UNIT_INFANTRY, UNIT_INFANTRY});
    CArmy& enemy = MakeArmy(*m_other, *m_foreign, {UNIT_INFANTRY});
    SelectAlone(army);
    auto battle = MakeCombat<CLandCombat>(*m_foreign, {&army}, {&enemy});
    m_screen->ClearSelection();
    m_screen->SelectUnit(army);
    m_screen->Update();
    ASSERT_NE(m_screen->GetCombatView(), nullptr);
    EXPECT_FALSE(Panel().IsShown());
    EndCombat(battle);
    battle.reset();
    for (int32_t frame = 0; frame < 3; ++frame) m_screen->Update();
    EXPECT_EQ(m_screen->GetCombatView(), nullptr);
    EXPECT_TRUE(Panel().IsShown());
    EXPECT_EQ(Panel().GetShownUnit(), &army);
    SetAtWar(m_player->GetTag(), m_other->GetTag(), false);
}
