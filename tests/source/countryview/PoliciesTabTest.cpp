/*
 * Opens the policies tab on a live in-game screen and checks what its widgets show, what their
 * tooltips say and which orders their clicks post. The tests share the PoliciesWorld fixture, and
 * PoliciesArrows adds a table of parameters to it. The tab copies the country's state into its
 * widgets when it refreshes, so a test arranges the country first and then opens the tab, and
 * refreshes again after a later change. An arrow's click leaves the country alone: the order lands
 * in m_orders, and the tests compare that record with the country and the widgets.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "country/Monarch.h"
#include "gui/GuiButton.h"
#include "gui/InstantTextBox.h"
#include "gui/ScrollingListbox.h"
#include "map/ProvinceTexts.h"
#include "source/countryview/PoliciesWorld.h"

namespace {

using PoliciesTabTest = PoliciesWorld;

// Null both for a null object and for one that is no button, so a missing child and a child of the
// wrong type look the same to the caller.
CButton* Marker(CGuiObject* object) { return dynamic_cast<CButton*>(object); }

// Three slots open: 0..2 enabled, the rest disabled and naming the level
// that opens the next; the slots lie in rows of four.
TEST_F(PoliciesTabTest, IdeaSlotsFollowTheGovernmentTechnology) {
    Open();
    const std::vector<CButton*>& slots = m_tab->GetIdeaSlotButtons();
    // Fatal, since the fixed indexes below, up to 8, would run past a shorter vector.
    ASSERT_EQ(slots.size(), 12u);
    for (size_t m = 0; m < slots.size(); ++m) {
        EXPECT_EQ(slots[m]->IsEnabled(), m < 3) << "slot " << m;
        // -1 is the value of an empty slot, open or not; a filled one takes its idea's index
        // instead.
        EXPECT_EQ(slots[m]->GetValue(), -1) << "no idea in slot " << m;
    }
    EXPECT_EQ(m_tab->GetWindow()->GetChild("idea_button5"), slots[5]);
    const SGuiPoint start = m_screen->GetGui().GetTemplatePosition("idea_start");
    const SGuiPoint step = m_screen->GetGui().GetTemplatePosition("idea_offset");
    // Index 5 is 1 * 4 + 1: second row, second column, so one step each way from the start. Index
    // 8 is 2 * 4 + 0: third row, first column, so no step in x and two in y.
    const SGuiPoint sixth = slots[5]->GetPosition();
    EXPECT_EQ(sixth.x, start.x + step.x);
    EXPECT_EQ(sixth.y, start.y + step.y);
    EXPECT_EQ(slots[8]->GetPosition().x, start.x);
    EXPECT_EQ(slots[8]->GetPosition().y, start.y + 2 * step.y);

    // At level 4 with three slots open, level 6 is the next to open one. Slot 5 names that level
    // too, although level 6 opens only slot 3, as the end of this test shows.
    EXPECT_EQ(NextIdeaSlotLevel(3), 6);
    EXPECT_EQ(TooltipOf(*slots[5]).header, ViewText("NOTECH_MORE_ADVANCED", {{"NEWLEVEL", "6"}, {"LEVEL", "4"}}));
    // An open, empty slot has its own text; the level text is for the slots still closed.
    EXPECT_EQ(TooltipOf(*slots[1]).header, ViewText("NOIDEA"));
    // Beyond the last level that opens more, the level count.
    const CTechnologyTable* table = GetTechnologyDatabase().FindTable("government_tech");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(NextIdeaSlotLevel(100), table->GetLevelCount());

    // A held idea shows by its frame and names itself.
    m_player->SetIdeaSlot(Idea("drill_yards"), 1, false);
    m_tab->Refresh();
    EXPECT_EQ(slots[1]->GetValue(), Idea("drill_yards")->GetIndex());
    EXPECT_TRUE(slots[1]->IsVisible());
    const STooltipData held = TooltipOf(*slots[1]);
    EXPECT_EQ(held.header, Idea("drill_yards")->GetDisplayName());
    EXPECT_EQ(held.text, TrimProvinceText(Idea("drill_yards")->GetEffectsText()));

    // A fourth slot opens with the technology.
    CTechnologyStatus& status = m_player->GetTechnologyStatus();
    // Level first, then the bonuses, then the tab: the number of slots has to follow from the new
    // level before the refresh reads it.
    status.SetLevel(table->GetIndex(), 6);
    status.RebuildBonuses();
    m_tab->Refresh();
    EXPECT_TRUE(slots[3]->IsEnabled());
    // Level 6 opens just one slot, so the next one stays off.
    EXPECT_FALSE(slots[4]->IsEnabled());
}

// One row of the arrow table: the policy, where it stands, whether its change date has come, and
// the expected state of both arrows. The name becomes part of the test's name, so it must be
// unique and made of letters, digits and underscores.
struct SArrowCase {
    const char* name;
    const char* policy;
    // In whole steps, -5 at the left end to 5 at the right; the slider counts the same range in
    // thousandths.
    int32_t position;
    bool mayChange;
    bool decreaseEnabled;
    bool increaseEnabled;
};

// The fixture is a test class already, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class PoliciesArrows : public PoliciesWorld, public ::testing::WithParamInterface<SArrowCase> {};

TEST_P(PoliciesArrows, FollowPositionLocksAndDate) {
    const SArrowCase& c = GetParam();
    const int32_t index = PolicyIndex(c.policy);
    // An unknown policy gives -1, which the cast to size_t below would turn into a huge index.
    ASSERT_GE(index, 0);
    m_player->GetPolicies()[static_cast<size_t>(index)]->SetPosition(c.position);
    // The fixture sets the change date to today, which already permits a change, so only the
    // locked rows need to move it. Ten days ahead turns off both arrows, even at position 0.
    if (!c.mayChange) {
        CKT7Date later = State().GetCurrentDate();
        later.AddDays(10);
        m_player->SetNextPolicyChangeDate(later);
    }
    Open();
    // Position 5 reads 5000 on the slider and -5 reads -5000.
    EXPECT_EQ(Slider(index).GetValue(), c.position * 1000);
    EXPECT_EQ(Decrease(index).IsEnabled(), c.decreaseEnabled);
    EXPECT_EQ(Increase(index).IsEnabled(), c.increaseEnabled);
    // The text explains the date only. In the right_locked row the increasing arrow is off for
    // another reason while the date has come, so its text stays empty.
    const std::string cantChange =
        c.mayChange ? std::string()
                    : ViewText("CANT_CHANGE", {{"DATE", m_player->GetNextPolicyChangeDate().ToDisplayString()}});
    EXPECT_EQ(TooltipOf(Decrease(index)).text, cantChange);
    EXPECT_EQ(TooltipOf(Increase(index)).text, cantChange);
    EXPECT_EQ(TooltipOf(*Slider(index).GetSlider()).text, cantChange);
}

// Each end turns off only the arrow that leads past it. The left end of levy_custom combines two
// causes: the end stops the decreasing arrow and the lock the increasing one, so both are off
// although the date permits a change.
INSTANTIATE_TEST_SUITE_P(
    Cases, PoliciesArrows,
    ::testing::Values(SArrowCase{"middle", "court_balance", 0, true, true, true},
                      SArrowCase{"right_end", "court_balance", 5, true, true, false},
                      SArrowCase{"left_end", "court_balance", -5, true, false, true},
                      SArrowCase{"before_the_change_date", "court_balance", 0, false, false, false},
                      // right_locked: never the increasing arrow.
                      SArrowCase{"right_locked", "levy_custom", 0, true, true, false},
                      SArrowCase{"right_locked_at_left_end", "levy_custom", -5, true, false, false},
                      SArrowCase{"right_locked_before_the_date", "levy_custom", 0, false, false, false}),
    [](const ::testing::TestParamInfo<SArrowCase>& info) { return std::string(info.param.name); });

// An arrow posts one order with every slider's value, the moved one's after
// its step.
TEST_F(PoliciesTabTest, ArrowPostsEverySlider) {
    // The neighbours stand away from zero so that the order can be seen to carry sliders nobody
    // touched.
    m_player->GetPolicies()[1]->SetPosition(-2);
    m_player->GetPolicies()[2]->SetPosition(3);
    Open();
    // Emptied by assignment, which keeps the object at the address the session's watcher points
    // to; anything posted while opening is dropped.
    m_orders = CPolicyOrders();
    Increase(0).Click();
    ASSERT_EQ(m_orders.positions.size(), 1u);
    // One entry per policy, by index. The rest are zero because the fixture puts all policies at
    // 0.
    std::vector<int32_t> expected(m_player->GetPolicies().size(), 0);
    expected[0] = 1;
    expected[1] = -2;
    expected[2] = 3;
    EXPECT_EQ(m_orders.positions[0], expected);
    // Counts orders of any type, so a second order of another kind would show here as well.
    EXPECT_EQ(m_orders.types.size(), 1u);
    // The country follows only when the order executes: the next refresh
    // puts the slider back.
    EXPECT_EQ(m_player->GetPolicies()[0]->GetPosition(), 0);
    m_tab->Refresh();
    EXPECT_EQ(Slider(0).GetValue(), 0);
    // Slider 0 is back at 0 after the refresh, so the second order carries 0 for it rather than
    // the 1 of the first, and slider 2 goes from 3 to 2.
    Decrease(2).Click();
    ASSERT_EQ(m_orders.positions.size(), 2u);
    expected[0] = 0;
    expected[2] = 2;
    EXPECT_EQ(m_orders.positions[1], expected);
}

// Hovering every arrow, knob and track, also while a slider stands away
// from its policy (a click not yet executed), leaves the country's
// policies, its modifier and the next change date as they were.
TEST_F(PoliciesTabTest, TooltipsNeverMoveTheCountry) {
    m_player->GetPolicies()[0]->SetPosition(2);
    // The total is rebuilt for position 2 before it is recorded, so the values and the positions
    // kept below belong together.
    m_player->RebuildModifiers();
    Open();
    // Slider 0 now shows 4 against a policy at 2, and slider 1 shows -3 against 0. A tooltip that
    // applied the slider's value to the country would therefore change a recorded number.
    Slider(0).SetValue(4000, true);
    Slider(1).SetValue(-3000, true);
    std::vector<int32_t> positions;
    for (const auto& policy : m_player->GetPolicies()) positions.push_back(policy->GetPosition());
    // A reference to the country's own total, read again after the hovering; the raw numbers
    // copied into values are the snapshot it is compared with.
    const CModifier& total = m_player->GetTotalModifier();
    std::vector<int32_t> values;
    for (size_t k = 0; k < total.GetCount(); ++k) values.push_back(total.GetValue(static_cast<int32_t>(k)).GetRaw());
    const CKT7Date next = m_player->GetNextPolicyChangeDate();
    for (int32_t i = 0; i < static_cast<int32_t>(positions.size()); ++i)
        for (const CGuiObject* widget : std::vector<const CGuiObject*>{&Decrease(i), &Increase(i), Slider(i).GetSlider(),
                                                                       Slider(i).GetTrack()}) {
            const STooltipData record = TooltipOf(*widget);
            // A header proves that the tooltip was really built; without it the comparisons below
            // could pass with no work done.
            EXPECT_FALSE(record.header.empty()) << widget->GetName() << " of " << i;
        }
    for (size_t i = 0; i < positions.size(); ++i) EXPECT_EQ(m_player->GetPolicies()[i]->GetPosition(), positions[i]);
    for (size_t k = 0; k < total.GetCount(); ++k) EXPECT_EQ(total.GetValue(static_cast<int32_t>(k)).GetRaw(), values[k]);
    EXPECT_EQ(m_player->GetNextPolicyChangeDate(), next);
    // The slider keeps its unexecuted value too: hovering does not put it back to the policy's 2.
    EXPECT_EQ(Slider(0).GetValue(), 4000);
}

// The arrows read the ends' effects; the knob the current position, with
// its sign.
TEST_F(PoliciesTabTest, SliderTexts) {
    const int32_t court = PolicyIndex("court_balance");
    m_player->GetPolicies()[static_cast<size_t>(court)]->SetPosition(2);
    Open();
    const CPolicy& policy = *m_player->GetPolicies()[static_cast<size_t>(court)];
    // A separate policy of the same definition, put at the left end, yields that end's effects
    // while the country's own policy stays at 2.
    CPolicy left(policy.GetDefinition());
    left.SetPosition(-5);
    const STooltipData decrease = TooltipOf(Decrease(court));
    // Searching backwards from position 0 can match only at the very start, so this tests a
    // prefix: the header may go on after the effects.
    EXPECT_EQ(decrease.header.rfind(TrimProvinceText(ViewText("DM_MAX") + " \xA7Y" + policy.GetDefinition()->GetLeftName() +
                                                     "\xA7W:\n" + left.GetEffectsText()),
                                    0),
              0u)
        << decrease.header;
    const STooltipData knob = TooltipOf(*Slider(court).GetSlider());
    // The whole header this time, read from the country's policy at 2, with the plus sign written
    // out.
    EXPECT_EQ(knob.header, TrimProvinceText(ViewText("CURRENT_POSITION") + ": \xA7Y+2\xA7W\n" + policy.GetEffectsText()));
    // An empty header alone does not tell whether a tooltip was reported, so the other label is
    // asked directly for its false result.
    EXPECT_EQ(TooltipOf(*m_tab->GetSliderWindows()[0]->GetInstantTextBox("policy_left")).header, "");
    STooltipData none;
    EXPECT_FALSE(m_tab->Tooltip(none, *m_tab->GetSliderWindows()[0]->GetInstantTextBox("policy_right")));
    // Row 0 is compared with court_balance, so this holds only while that policy has index 0.
    EXPECT_EQ(m_tab->GetSliderWindows()[0]->GetInstantTextBox("policy_left")->GetText(),
              policy.GetDefinition()->GetLeftName());
}

// A maximum shows its marker (frame 2) at the slider's point for the limit,
// a minimum its own (frame 1); a policy without limits none.
TEST_F(PoliciesTabTest, LimitMarkers) {
    SetGovernment("crown_rule");
    m_screen->ShowPoliciesTab();
    m_tab->Refresh();
    m_tab->Show();
    const int32_t court = PolicyIndex("court_balance");
    // Kept by reference and read again under the second government, so the row has to outlive the
    // later Refresh and Show.
    CFixedWindow& row = *m_tab->GetSliderWindows()[static_cast<size_t>(court)];
    CButton* maximum = Marker(row.GetChild("restriction_button_max"));
    CButton* minimum = Marker(row.GetChild("restriction_button_min"));
    ASSERT_NE(maximum, nullptr);
    ASSERT_NE(minimum, nullptr);
    EXPECT_TRUE(maximum->IsVisible());
    EXPECT_FALSE(minimum->IsVisible());
    EXPECT_EQ(maximum->GetValue(), 2);
    EXPECT_EQ(minimum->GetValue(), 1);
    const SGuiPoint corner = Slider(court).GetPosition();
    // The place is relative to the slider and the marker's position to the row, so the slider's
    // corner is added. The limit of 3 is 3000 in slider units.
    const SGuiPoint point = Slider(court).GetPlaceOfValue(3000);
    EXPECT_EQ(maximum->GetPosition().x, corner.x + point.x);
    EXPECT_EQ(maximum->GetPosition().y, corner.y + point.y);
    // Guards the comparison above: a place that ignored the value would match the marker just as
    // well.
    EXPECT_GT(point.x, Slider(court).GetPlaceOfValue(0).x);
    EXPECT_EQ(TooltipOf(*maximum).header, ViewText("POLRESTRICTMAX", {{"VALUE", "3"}}));
    for (size_t i = 0; i < m_tab->GetSliderWindows().size(); ++i) {
        // Both buttons exist in the other rows as well, only hidden, so the cast is used without a
        // check.
        if (static_cast<int32_t>(i) == court) continue;
        EXPECT_FALSE(Marker(m_tab->GetSliderWindows()[i]->GetChild("restriction_button_max"))->IsVisible()) << i;
        EXPECT_FALSE(Marker(m_tab->GetSliderWindows()[i]->GetChild("restriction_button_min"))->IsVisible()) << i;
    }
    // The tribal council's minimum on levy_custom.
    SetGovernment("tribal_council");
    m_tab->Refresh();
    m_tab->Show();
    const int32_t levy = PolicyIndex("levy_custom");
    CButton* levyMinimum = Marker(m_tab->GetSliderWindows()[static_cast<size_t>(levy)]->GetChild("restriction_button_min"));
    EXPECT_TRUE(levyMinimum->IsVisible());
    // A minimum of -2 stands at -2000 on the slider.
    EXPECT_EQ(levyMinimum->GetPosition().x, Slider(levy).GetPosition().x + Slider(levy).GetPlaceOfValue(-2000).x);
    EXPECT_EQ(TooltipOf(*levyMinimum).header, ViewText("POLRESTRICTMIN", {{"VALUE", "-2"}}));
    // The marker of the former government goes out again: a refresh has to hide old limits as well
    // as show new ones.
    EXPECT_FALSE(Marker(row.GetChild("restriction_button_max"))->IsVisible());
}

// The government's button: its name, off in a regency.
TEST_F(PoliciesTabTest, GovernmentButtonAndRegency) {
    Open();
    CButton* government = m_tab->GetWindow()->GetButton("FOG_button");
    ASSERT_NE(government, nullptr);
    EXPECT_TRUE(government->IsEnabled());
    EXPECT_EQ(government->GetText(), GetGovernmentDatabase().Find("tribal_council")->GetDisplayName());
    EXPECT_EQ(TooltipOf(*government).header,
              TrimProvinceText(GetGovernmentDatabase().Find("tribal_council")->GetTooltip(*m_player)));
    CMonarch* ruler = m_player->GetMonarch();
    ASSERT_NE(ruler, nullptr);
    ruler->SetRegent(true);
    m_tab->Refresh();
    EXPECT_FALSE(government->IsEnabled());
    // The regency ends and the government changes before a single refresh, which must bring back
    // the enabled state and replace the name together.
    ruler->SetRegent(false);
    SetGovernment("crown_rule");
    m_tab->Refresh();
    EXPECT_TRUE(government->IsEnabled());
    EXPECT_EQ(government->GetText(), GetGovernmentDatabase().Find("crown_rule")->GetDisplayName());
}

// The list: the governments the technology allows and the present one
// converts into, in database order, none while rulers are historical.
TEST_F(PoliciesTabTest, GovernmentList) {
    Open();
    m_tab->OnGovernmentButton();
    CFixedWindow* select = m_tab->GetGovernmentSelectWindow();
    ASSERT_NE(select, nullptr);
    EXPECT_TRUE(select->IsVisible());
    CListboxWidget* list = select->GetListbox("domesticpanel_fog_select_list");
    ASSERT_NE(list, nullptr);
    // Filled row by row in step, so equal indexes speak of the same government.
    std::vector<std::string> names, costs;
    for (CStandardlistboxItem* row : list->GetRows()) {
        const auto* government = dynamic_cast<CSelectNewFoG*>(row);
        ASSERT_NE(government, nullptr);
        names.push_back(government->GetGovernment().GetName());
        costs.push_back(row->GetWindow()->GetInstantTextBox("circle_text")->GetText());
    }
    // The conversion of 0 keeps patriarchal_see out. The edited script names temple_rule before
    // merchant_league, so this order cannot come from the conversion block.
    EXPECT_EQ(names, (std::vector<std::string>{"crown_rule", "merchant_league", "temple_rule"}));
    // 0.2 costs at least 1; 1.5 costs 3; 1.25 costs 2.5, shown "2".
    EXPECT_EQ(costs, (std::vector<std::string>{"1", "3", "2"}));
    EXPECT_EQ(select->GetInstantTextBox("domestictext_fog_selection_name_current")->GetText(),
              GetGovernmentDatabase().Find("tribal_council")->GetDisplayName());
    m_tab->OnBack();
    EXPECT_FALSE(select->IsVisible());

    // The option is global, so it is saved and put back for later tests; the check in between is
    // not fatal, so the line that restores it is reached.
    const int32_t option = GetGovernmentRulerOption();
    SetGovernmentRulerOption(1);
    m_tab->OnGovernmentButton();
    EXPECT_EQ(list->GetRowCount(), 0u);
    SetGovernmentRulerOption(option);
}

// The slot clicked is the slot the choices are told; a button that is no
// slot opens nothing.
TEST_F(PoliciesTabTest, SlotClickOpensTheSelection) {
    Open();
    CFixedWindow* select = m_tab->GetIdeaSelectWindow();
    ASSERT_NE(select, nullptr);
    CButton* government = m_tab->GetWindow()->GetButton("FOG_button");
    // The handler is called directly with a button that is no slot, so it must recognise its slots
    // itself; -1 means that none has been chosen.
    m_tab->OnIdeaSlotClicked(*government);
    EXPECT_FALSE(select->IsVisible());
    EXPECT_EQ(m_tab->GetSelectedSlot(), -1);
    m_tab->GetIdeaSlotButtons()[2]->Click();
    EXPECT_TRUE(select->IsVisible());
    EXPECT_EQ(m_tab->GetSelectedSlot(), 2);
    for (const auto& group : m_tab->GetIdeaChoices())
        for (const auto& choice : group) EXPECT_EQ(choice->GetSlot(), 2);
    // A disabled slot takes no click.
    m_tab->OnBack();
    m_tab->GetIdeaSlotButtons()[7]->Click();
    EXPECT_FALSE(select->IsVisible());
    // Going back closes the window but keeps the last slot, and the click on the disabled slot 7
    // does not replace it.
    EXPECT_EQ(m_tab->GetSelectedSlot(), 2);
    // Opening and closing the selection is no decision yet, so nothing is posted.
    EXPECT_TRUE(m_orders.types.empty());
}

}  // namespace
