#include "source/provinceview/UnitViewWorld.h"

#include <algorithm>

#include "commands/UnitCommands.h"
#include "gui/PictureButton.h"
#include "gui/ScrollingListbox.h"

namespace {

class LeaderChoiceTest : public UnitViewWorld {
protected:
    // The unit's panel, its leader button pressed.
    CLeaderAssignmentPanel& Choose(CUnit& unit) {
        CUnitView& view = SelectAlone(unit);
        Button(view, "leader_button").Click();
        EXPECT_NE(view.GetLeaderPanel(), nullptr);
        return *view.GetLeaderPanel();
    }
    static std::vector<CLeaderAssignmentEntry*> Rows(const CLeaderAssignmentPanel& panel) {
        std::vector<CLeaderAssignmentEntry*> rows;
        if (CListboxWidget* list = panel.GetList())
            for (CStandardlistboxItem* row : list->GetRows())
                if (auto* entry = dynamic_cast<CLeaderAssignmentEntry*>(row)) rows.push_back(entry);
        return rows;
    }
    // The names of the test's leaders the panel offers, in its order.
    std::vector<std::string> Offered(const CLeaderAssignmentPanel& panel) const {
        std::vector<std::string> names;
        for (const CLeaderAssignmentEntry* row : Rows(panel))
            for (const auto& leader : m_leaders)
                if (leader->GetId() == row->GetLeaderId()) names.push_back(leader->GetName());
        return names;
    }
    static CLeaderAssignmentEntry* Row(const CLeaderAssignmentPanel& panel, const CLeader& leader) {
        for (CLeaderAssignmentEntry* row : Rows(panel))
            if (row->GetLeaderId() == leader.GetId()) return row;
        return nullptr;
    }
    static CButton& RowButton(const CLeaderAssignmentEntry& row) { return *row.GetWindow()->GetButton("leader_button"); }
    static CButton& PanelButton(const CLeaderAssignmentPanel& panel, const char* name) {
        return *panel.GetWindow()->GetButton(name);
    }
};

}  // namespace

// An army is offered the free generals and conquistadors, a fleet the free
// admirals and explorers; a leader commanding another unit is not offered,
// the unit's own leader is.
TEST_F(LeaderChoiceTest, EachUnitIsOfferedTheFreeLeadersOfItsKind) {
    MakeLeader(CLeader::GENERAL, "General");
    MakeLeader(CLeader::ADMIRAL, "Admiral");
    MakeLeader(CLeader::CONQUISTADOR, "Conquistador");
    MakeLeader(CLeader::EXPLORER, "Explorer");
    CLeader& busy = MakeLeader(CLeader::GENERAL, "Busy General");
    CLeader& own = MakeLeader(CLeader::GENERAL, "Own General");
    MakeArmy(*m_player, *m_city, {UNIT_INFANTRY}).SetLeader(&busy);
    CArmy& army = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY});
    army.SetLeader(&own);
    CNavy& fleet = MakeFleet(*m_player, *m_city, 1);

    CLeaderAssignmentPanel& armies = Choose(army);
    EXPECT_TRUE(armies.IsShown());
    EXPECT_EQ(Offered(armies), (std::vector<std::string>{"General", "Conquistador", "Own General"}));
    for (const CLeaderAssignmentEntry* row : Rows(armies)) {
        const auto* leader = dynamic_cast<const CLeader*>(FindObjectById(row->GetLeaderId()));
        ASSERT_NE(leader, nullptr);
        EXPECT_TRUE(leader->IsLandLeader()) << leader->GetName();
    }
    // Putting the own general at the head again posts the order again.
    RowButton(*Row(armies, own)).Click();
    EXPECT_EQ(m_orders.Count({"assign_leader={", "id=" + std::to_string(own.GetId().GetNumber()),
                              "id=" + std::to_string(army.GetId().GetNumber())}),
              1u);
    EXPECT_FALSE(armies.IsShown());

    CLeaderAssignmentPanel& fleets = Choose(fleet);
    EXPECT_EQ(Offered(fleets), (std::vector<std::string>{"Admiral", "Explorer"}));
    for (const CLeaderAssignmentEntry* row : Rows(fleets))
        EXPECT_FALSE(dynamic_cast<const CLeader*>(FindObjectById(row->GetLeaderId()))->IsLandLeader());
}

// A row shows the kind and each skill at the value's frame, the value + 1.
TEST_F(LeaderChoiceTest, ARowShowsTheKindAndSkillsAtTheirFrames) {
    CLeader& leader = MakeLeader(CLeader::CONQUISTADOR, "Feneric Aluthas", 0, 5);
    leader.SetSkills(3, 0, 5, 2);
    CArmy& army = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY});
    CLeaderAssignmentEntry* row = Row(Choose(army), leader);
    ASSERT_NE(row, nullptr);
    CFixedWindow* window = row->GetWindow();
    EXPECT_EQ(Frame(window, "leader_types"), 3);
    EXPECT_EQ(Frame(window, "leader_fire"), 1);
    EXPECT_EQ(Frame(window, "leader_shock"), 6);
    EXPECT_EQ(Frame(window, "leader_siege"), 3);
    EXPECT_EQ(Frame(window, "leader_maneuever"), 4);
    EXPECT_EQ(window->GetInstantTextBox("leader_name")->GetText(), "Feneric Aluthas");
}

// "No leader" posts the null leader even for a unit without one; back only
// hides. Each press of the leader button builds the window anew from the
// leaders as they are now.
TEST_F(LeaderChoiceTest, NoLeaderPostsTheNullLeaderBackPostsNothingAndEachPressRebuilds) {
    CArmy& army = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY});
    CLeaderAssignmentPanel* panel = &Choose(army);
    PanelButton(*panel, "back_button").Click();
    EXPECT_FALSE(panel->IsShown());
    EXPECT_TRUE(m_orders.texts.empty());

    PanelButton(*panel, "noleader_button").Click();
    ASSERT_EQ(Posted("assign_leader"), 1u);
    EXPECT_EQ(m_orders.texts.back().find("    leader={"), std::string::npos) << m_orders.texts.back();
    EXPECT_NE(m_orders.texts.back().find("id=" + std::to_string(army.GetId().GetNumber())), std::string::npos);
    EXPECT_FALSE(panel->IsShown());

    const CFixedWindow* old = panel->GetWindow();
    EXPECT_FALSE(old->IsRemoved());
    CLeader& late = MakeLeader(CLeader::GENERAL, "Late General");
    panel = &Choose(army);
    EXPECT_TRUE(old->IsRemoved());
    EXPECT_NE(panel->GetWindow(), old);
    EXPECT_TRUE(panel->IsShown());
    EXPECT_NE(Row(*panel, late), nullptr);
}

// Faults: a leader that left the country (he died) and a unit an executed
// disband took away (its admiral with it, at sea) while the window stood
// open post nothing: an assignment without its leader would take the unit's
// leader away.
TEST_F(LeaderChoiceTest, AChoiceWhoseLeaderOrUnitWentPostsNothing) {
    CLeader& general = MakeLeader(CLeader::GENERAL, "Dying General");
    CArmy& army = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY});
    CLeaderAssignmentEntry* row = Row(Choose(army), general);
    ASSERT_NE(row, nullptr);
    m_player->RemoveLeader(&general);
    RowButton(*row).Click();
    EXPECT_EQ(Posted("assign_leader"), 0u);

    // A panel the screen does not hold, so that the window outlives the
    // fleet.
    CLeader& admiral = MakeLeader(CLeader::ADMIRAL, "Drowning Admiral");
    CNavy& fleet = MakeFleet(*m_player, *m_sea, 1);
    fleet.SetLeader(&admiral);
    m_screen->ClearSelection();
    CUnitView view(fleet, *m_screen);
    view.OnLeader();
    ASSERT_NE(view.GetLeaderPanel(), nullptr);
    CLeaderAssignmentEntry* drowning = Row(*view.GetLeaderPanel(), admiral);
    ASSERT_NE(drowning, nullptr);
    CDisbandCommand(fleet).Execute();
    const std::vector<const CLeader*>& leaders = m_player->GetLeaders();
    EXPECT_EQ(std::find(leaders.begin(), leaders.end(), &admiral), leaders.end());
    RowButton(*drowning).Click();
    PanelButton(*view.GetLeaderPanel(), "noleader_button").Click();
    EXPECT_EQ(Posted("assign_leader"), 0u);
}
