#include "source/provinceview/UnitViewWorld.h"

#include <functional>

#include "commands/ConstructionCommands.h"
#include "commands/UnitCommands.h"
#include "country/CountryAccess.h"
#include "gui/EditBox.h"
#include "gui/PictureButton.h"
#include "ingame/KT7DialogGui.h"
#include "map/ProvinceTexts.h"

namespace {

class UnitViewTest : public UnitViewWorld {
protected:
    void TearDown() override {
        SetAtWar(m_player->GetTag(), m_other->GetTag(), false);
        UnitViewWorld::TearDown();
    }
    // The remove button pressed; the frame's end lets the unit go.
    void Deselect(const CUnit& unit) {
        Button(*View(unit), "remove_unit_from_selection_button").Click();
        m_screen->RunQueuedSelection();
    }
    CConfirmDisband* Question() const {
        const std::vector<CConfirmDisband*> open = OpenDialogs<CConfirmDisband>(*m_screen);
        return open.empty() ? nullptr : open.back();
    }
    std::vector<std::shared_ptr<CLandCombat>> m_battles;
};

}  // namespace

// The armies aboard a fleet count with their regiments, whoever owns them;
// a loaded fleet and an army aboard take no new unit, the army no leader and
// no disbanding.
TEST_F(UnitViewTest, AFleetCountsTheArmiesAboardOfEveryOwner) {
    CNavy& fleet = MakeTransports(*m_player, *m_sea, 7);
    CArmy& own = Aboard(fleet, *m_player, 3);
    Aboard(fleet, *m_other, 4);
    CUnitView& view = SelectAlone(fleet);
    CFixedWindow* embarked = view.GetWindow()->GetSubWindow("embarked_unit");
    ASSERT_NE(embarked, nullptr);
    EXPECT_TRUE(embarked->IsVisible());
    EXPECT_EQ(Text(embarked, "unit_count"), "2");
    EXPECT_EQ(Text(embarked, "regiment_count"), "7");
    EXPECT_FALSE(Button(view, "newunitbutton").IsEnabled());
    EXPECT_TRUE(Button(view, "disbandbutton").IsEnabled());
    EXPECT_EQ(Frame(view.GetWindow(), "unit_type"), 4);

    CUnitView& aboard = SelectAlone(own);
    EXPECT_FALSE(aboard.GetWindow()->GetSubWindow("embarked_unit")->IsVisible());
    EXPECT_FALSE(Button(aboard, "newunitbutton").IsEnabled());
    EXPECT_FALSE(Button(aboard, "disbandbutton").IsEnabled());
    EXPECT_FALSE(Button(aboard, "leader_button").IsEnabled());
    EXPECT_EQ(Frame(aboard.GetWindow(), "unit_type"), 1);
    // The armies go ashore: the count hides again.
    fleet.UnloadArmy(own);
    for (CArmy* army : std::vector<CArmy*>(fleet.GetCarriedArmies())) fleet.UnloadArmy(*army);
    CUnitView& emptied = SelectAlone(fleet);
    EXPECT_FALSE(emptied.GetWindow()->GetSubWindow("embarked_unit")->IsVisible());
}

// The screen's tooltips find the unit a hovered widget of its panel shows:
// the strength explains the army's men, a widget of no panel nothing.
TEST_F(UnitViewTest, ThePanelsWidgetsExplainTheirUnit) {
    CArmy& army = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY, UNIT_CAVALRY});
    CUnitView& view = SelectAlone(army);
    const CGuiObject* strength = militaryview::FindWidget(view.GetWindow(), "unitstrength");
    ASSERT_NE(strength, nullptr);
    STooltipData record;
    m_screen->BuildTooltip(record, *strength);
    EXPECT_EQ(record.header, army.GetStrengthText());
    EXPECT_FALSE(record.header.empty());
    CButton stray("unitstrength");
    m_screen->BuildTooltip(record, stray);
    EXPECT_TRUE(record.header.empty());
}

// Morale is a frame per percent of the owner's maximum from 1: full morale
// and morale above the maximum are both frame 101; a fleet measures by the
// naval maximum.
TEST_F(UnitViewTest, MoraleIsAFramePerPercentOfTheOwnersMaximum) {
    struct SCase {
        bool naval;
        int32_t maximum;
        int32_t morale;
        int32_t frame;
    };
    const SCase cases[] = {{false, 3000, 3000, 101}, {false, 3000, 4500, 101}, {false, 3000, 1500, 51},
                           {false, 3000, 0, 1},      {true, 2000, 2000, 101},  {true, 2000, 500, 26}};
    for (const SCase& c : cases) {
        SetMorale(*m_player, c.maximum, c.naval);
        CUnit& unit = c.naval ? static_cast<CUnit&>(MakeFleet(*m_player, *m_city, 2, c.morale))
                              : MakeArmy(*m_player, *m_city, {UNIT_INFANTRY, UNIT_CAVALRY}, 1000, c.morale);
        EXPECT_EQ(Frame(SelectAlone(unit).GetWindow(), "unit_morale"), c.frame) << c.morale << " of " << c.maximum;
    }
    // Neither a maximum nor any morale: the empty bar, not a division by
    // nothing.
    EXPECT_EQ(unitview::MoraleFrame(CFixedPoint(0), CFixedPoint(0)), 1);
}

// Attrition is written without decimals, rounded, with a percent sign; the
// panel writes the unit's own.
TEST_F(UnitViewTest, AttritionIsAWholePercent) {
    const std::pair<int32_t, const char*> cases[] = {{2600, "3%"}, {2400, "2%"}, {0, "0%"}, {10000, "10%"}};
    for (const auto& [raw, text] : cases) EXPECT_EQ(unitview::AttritionText(CFixedPoint(raw)), text) << raw;
    CArmy& army = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY});
    CUnitView& view = SelectAlone(army);
    EXPECT_EQ(Text(view.GetWindow(), "unitattrition"), unitview::AttritionText(army.GetAttrition()));
    EXPECT_EQ(Text(view.GetWindow(), "unitstrength"), army.GetSizeText());
    EXPECT_EQ(Text(view.GetWindow(), "unitlocation"), m_city->GetName());
    EXPECT_EQ(Text(view.GetWindow(), "unitleader"), PanelText("NO_LEADER"));
}

// The leader button, by the first reason that holds: retreating, in battle,
// a fleet at sea, the province's controller at war with the player, aboard
// a fleet; a fleet in a port of a country at peace takes a leader.
TEST_F(UnitViewTest, TheLeaderButtonFollowsTheUnitsState) {
    struct SCase {
        const char* what;
        std::function<CUnit&()> make;
        bool enabled;
    };
    const SCase cases[] = {
        {"army at home", [&]() -> CUnit& { return MakeArmy(*m_player, *m_city, {UNIT_INFANTRY}); }, true},
        {"retreating",
         [&]() -> CUnit& {
             CArmy& army = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY});
             army.SetRetreating(true);
             return army;
         },
         false},
        {"in battle",
         [&]() -> CUnit& {
             CArmy& army = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY});
             CArmy& enemy = MakeArmy(*m_other, *m_city, {UNIT_INFANTRY});
             m_battles.push_back(MakeCombat<CLandCombat>(*m_city, {&army}, {&enemy}));
             return army;
         },
         false},
        {"fleet at sea", [&]() -> CUnit& { return MakeFleet(*m_player, *m_sea, 1); }, false},
        {"fleet in a port at peace", [&]() -> CUnit& { return MakeFleet(*m_player, *m_foreign, 1); }, true},
        {"fleet in a port at war",
         [&]() -> CUnit& {
             SetAtWar(m_player->GetTag(), m_other->GetTag(), true);
             return MakeFleet(*m_player, *m_foreign, 1);
         },
         false},
        {"army aboard", [&]() -> CUnit& { return Aboard(MakeTransports(*m_player, *m_sea, 1), *m_player, 1); }, false},
    };
    for (const SCase& c : cases) {
        SetAtWar(m_player->GetTag(), m_other->GetTag(), false);
        CUnit& unit = c.make();
        EXPECT_EQ(Button(SelectAlone(unit), "leader_button").IsEnabled(), c.enabled) << c.what;
    }
    m_screen->ClearSelection();
    for (const auto& battle : m_battles) EndCombat(battle);
}

// A new unit only for a unit alone in the selection with at least two
// regiments or ships.
TEST_F(UnitViewTest, TheNewUnitButtonWantsOneUnitOfTwoSubunits) {
    CArmy& two = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY, UNIT_CAVALRY});
    CArmy& one = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY});
    EXPECT_TRUE(Button(SelectAlone(two), "newunitbutton").IsEnabled());
    EXPECT_FALSE(Button(SelectAlone(one), "newunitbutton").IsEnabled());
    CArmy& many = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY, UNIT_INFANTRY, UNIT_CAVALRY, UNIT_ARTILLERY});
    SelectAlone(two);
    m_screen->SelectObject(many);
    for (const CUnit* unit : {static_cast<const CUnit*>(&two), static_cast<const CUnit*>(&many)}) {
        View(*unit)->Update();
        EXPECT_FALSE(Button(*View(*unit), "newunitbutton").IsEnabled()) << unit->GetName();
    }
}

// The click posts one create_unit of the owner in the unit's province with
// an id of this machine's; a second click waits for it. Once the game made
// the unit it joins the selection and the reorganise window opens.
TEST_F(UnitViewTest, ANewUnitIsAskedOnceAndJoinsTheSelectionWhenMade) {
    CArmy& army = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY, UNIT_CAVALRY});
    CUnitView& view = SelectAlone(army);
    Button(view, "newunitbutton").Click();
    Button(view, "newunitbutton").Click();
    ASSERT_EQ(Posted("create_unit"), 1u);
    const CId pending = view.GetPendingUnitId();
    ASSERT_FALSE(pending.IsNull());
    EXPECT_EQ(pending.GetType(), CreateNewId().GetType());
    EXPECT_EQ(m_orders.Count({"create_unit={", "country=\"" + m_player->GetTag().GetText() + "\"",
                              "province=" + std::to_string(m_city->GetId()),
                              "id=" + std::to_string(pending.GetNumber())}),
              1u)
        << m_orders.texts.back();
    EXPECT_EQ(m_orders.texts.back().find("navy"), std::string::npos) << m_orders.texts.back();
    view.Update();
    EXPECT_EQ(m_screen->GetSelectionCount(), 1);

    CCreateUnitCommand(m_player->GetTag(), pending, m_city->GetId(), false).Execute();
    CUnit* made = dynamic_cast<CUnit*>(FindObjectById(pending));
    ASSERT_NE(made, nullptr);
    view.Update();
    EXPECT_TRUE(view.GetPendingUnitId().IsNull());
    EXPECT_TRUE(made->IsSelected());
    EXPECT_EQ(m_screen->GetSelectionCount(), 2);
    ASSERT_NE(m_screen->GetReorgPanel(), nullptr);
    EXPECT_TRUE(m_screen->GetReorgPanel()->IsOpen());
    m_screen->ClearSelection();
    CDisbandCommand(*made).Execute();
}

// The name box types none of the bytes a rename refuses (the double quote,
// the section sign, control bytes); the name is posted once the panel goes,
// without the blanks around it, and only when it changed.
TEST_F(UnitViewTest, TheNameIsTypedAsARenameTakesItAndPostedOnDeselection) {
    CArmy& army = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY});
    army.SetName("Old Guard");
    CEditBox* box = SelectAlone(army).GetWindow()->GetEditBox("unitname");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetText(), "Old Guard");
    Type(*box, std::string("\"\xA7\x7F\x01") + "s");
    EXPECT_EQ(box->GetText(), "Old Guards");
    for (const char byte : {'"', '\xA7', '\x7F', '\x01', '\x1F'}) EXPECT_TRUE(box->RefusesPastedByte(byte)) << int(byte);
    EXPECT_FALSE(box->RefusesPastedByte('x'));

    struct SCase {
        const char* typed;
        const char* posted;
    };
    const SCase cases[] = {{"  New Guard \t\r\n", "New Guard"}, {" \t ", nullptr}, {"Old Guard", nullptr}};
    for (const SCase& c : cases) {
        CEditBox* name = SelectAlone(army).GetWindow()->GetEditBox("unitname");
        m_orders.texts.clear();
        name->SetText(c.typed);
        Deselect(army);
        EXPECT_EQ(View(army), nullptr);
        EXPECT_EQ(Posted("rename_unit"), c.posted ? 1u : 0u) << c.typed;
        if (c.posted) {
            EXPECT_EQ(m_orders.Count({"rename_unit={", std::string("name=\"") + c.posted + "\""}), 1u);
        }
    }
}

// The disband button asks first: declining posts nothing, agreeing posts one
// disband of the unit and asks the panel to be filled again.
TEST_F(UnitViewTest, DisbandingAsksFirst) {
    CArmy& army = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY});
    army.SetName("Old Guard");
    CUnitView& view = SelectAlone(army);
    Button(view, "disbandbutton").Click();
    CConfirmDisband* question = Question();
    ASSERT_NE(question, nullptr);
    ASSERT_NE(question->GetWindow(), nullptr);
    EXPECT_EQ(question->GetWindow()->GetTextLabel("Title")->GetText(), "Disband the unit");
    EXPECT_EQ(question->GetWindow()->GetTextLabel("Description")->GetText(),
              "Do you really want to disband Old Guard? Its men go home and its ships are broken up.");
    question->OnDecline();
    m_screen->UpdateUpdateables();
    EXPECT_EQ(Question(), nullptr);
    EXPECT_EQ(Posted("disband_unit"), 0u);

    Button(view, "disbandbutton").Click();
    ASSERT_NE(Question(), nullptr);
    Question()->OnAgree();
    EXPECT_EQ(Posted("disband_unit"), 1u) << (m_orders.texts.empty() ? std::string() : m_orders.texts.back());
    EXPECT_EQ(m_orders.Count({"disband_unit={", "id=" + std::to_string(army.GetId().GetNumber())}), 1u);
    EXPECT_TRUE(m_screen->IsPanelRefreshRequested());
    m_screen->UpdateUpdateables();
    EXPECT_EQ(Question(), nullptr);
}

// The last army aboard leaving the selection hands it to its fleet, unless
// the pointer rests on a unit; the fleet's button selects the armies aboard
// instead of the fleet.
TEST_F(UnitViewTest, TheLastArmyAboardHandsTheSelectionToItsFleet) {
    CNavy& fleet = MakeTransports(*m_player, *m_sea, 2);
    CArmy& first = Aboard(fleet, *m_player, 1);
    CArmy& second = Aboard(fleet, *m_player, 1);
    MakeArmy(*m_player, *m_city, {UNIT_INFANTRY});
    struct SCase {
        const char* pointer;
        int32_t province;
        bool fleetSelected;
    };
    const SCase cases[] = {{"over empty map", 0, true}, {"over another unit", m_city->GetId(), false}};
    for (const SCase& c : cases) {
        m_map.picked = c.province;
        SelectAlone(fleet);
        View(fleet)->GetWindow()->GetSubWindow("embarked_unit")->GetButton("button_embarked")->Click();
        m_screen->RunQueuedSelection();
        EXPECT_FALSE(fleet.IsSelected());
        EXPECT_TRUE(first.IsSelected());
        EXPECT_TRUE(second.IsSelected());
        EXPECT_EQ(m_screen->GetSelectionCount(), 2);
        // The first leaving keeps the second: no hand-over yet.
        Deselect(first);
        EXPECT_FALSE(fleet.IsSelected()) << c.pointer;
        Deselect(second);
        EXPECT_EQ(fleet.IsSelected(), c.fleetSelected) << c.pointer;
        EXPECT_EQ(m_screen->GetSelectionCount(), c.fleetSelected ? 1 : 0) << c.pointer;
    }
    m_map.picked = 0;
}

// The unit's kind centres the map on the unit's province (the camera 20
// map pixels south of it).
TEST_F(UnitViewTest, TheKindButtonCentresTheMapOnTheUnitsProvince) {
    CArmy& army = MakeArmy(*m_player, *m_foreign, {UNIT_INFANTRY});
    Button(SelectAlone(army), "unit_type").Click();
    ASSERT_NE(m_foreign->GetTemplate(), nullptr);
    const SPixel& at = m_foreign->GetTemplate()->GetUnitPosition();
    EXPECT_EQ(m_map.cameraX, static_cast<float>(at.x));
    EXPECT_EQ(m_map.cameraY, static_cast<float>(at.y) - 20.0f);
}

// Faults: a panel whose unit an executed disband took away reads nothing of
// it, its buttons post nothing and it commits no name; the screen's panel of
// a selected unit that goes commits nothing either.
TEST_F(UnitViewTest, APanelWhoseUnitWentIsInertAndPostsNothing) {
    CArmy& army = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY, UNIT_CAVALRY});
    const std::string name = army.GetName();
    auto view = std::make_unique<CUnitView>(army, *m_screen);
    view->GetWindow()->GetEditBox("unitname")->SetText("Renamed");
    CDisbandCommand(army).Execute();
    EXPECT_EQ(view->GetShownUnit(), nullptr);
    EXPECT_TRUE(view->Update());
    for (const char* button : {"leader_button", "disbandbutton", "newunitbutton", "remove_unit_from_selection_button",
                               "unit_type"})
        Button(*view, button).Click();
    m_screen->RunQueuedSelection();
    EXPECT_EQ(view->GetLeaderPanel(), nullptr);
    EXPECT_EQ(Question(), nullptr);
    view.reset();
    EXPECT_TRUE(m_orders.texts.empty()) << m_orders.texts.front();

    CArmy& selected = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY});
    SelectAlone(selected).GetWindow()->GetEditBox("unitname")->SetText("Renamed");
    CDisbandCommand(selected).Execute();
    EXPECT_EQ(m_screen->GetSelectionCount(), 0);
    EXPECT_EQ(Posted("rename_unit"), 0u);
}

// Fault: agreeing after the unit went posts nothing (the question is no
// longer valid, and the screen drops it).
TEST_F(UnitViewTest, AgreeingAfterTheUnitWentPostsNothing) {
    CArmy& army = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY});
    Button(SelectAlone(army), "disbandbutton").Click();
    CConfirmDisband* question = Question();
    ASSERT_NE(question, nullptr);
    CDisbandCommand(army).Execute();
    EXPECT_FALSE(question->IsValid());
    question->OnAgree();
    EXPECT_EQ(Posted("disband_unit"), 0u);
    m_screen->UpdateUpdateables();
    EXPECT_EQ(Question(), nullptr);
}
