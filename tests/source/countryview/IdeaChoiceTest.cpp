/*
 * Checks how the policies tab lets a player pick an idea or a government, from the choice buttons
 * through the confirming dialog to the order posted. Clicking a slot button tells the choices
 * which slot they serve and sets which of them are enabled; clicking a choice then opens a dialog
 * for that slot. Agreeing posts the order and asks the screen to rebuild the country panel, a
 * request that stays up until the panel is updated. Tests therefore prepare slots and stability
 * before clicking a slot, and read the fixture's recorded orders afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "gui/InstantTextBox.h"
#include "gui/TextLabel.h"
#include "gui/ScrollingListbox.h"
#include "ingame/KT7DialogGui.h"
#include "map/ProvinceTexts.h"
#include "source/countryview/PoliciesWorld.h"

namespace {

using IdeaChoiceTest = PoliciesWorld;

// The choices' states for slot, each idea by name.
std::vector<std::string> DisabledIdeas(const CPoliciesView& tab) {
    // Names are gathered group by group in the tab's own order. The stability test builds its full
    // list the same way, so the two can be compared as whole vectors.
    std::vector<std::string> names;
    for (const auto& group : tab.GetIdeaChoices())
        for (const auto& choice : group)
            if (!choice->GetButton()->IsEnabled()) names.push_back(choice->GetIdea().GetName());
    return names;
}

// One button per idea, in the selection window under its localised name,
// with the idea's frame.
TEST_F(IdeaChoiceTest, OneButtonPerIdea) {
    // The expected number is counted from the idea database, so adding ideas does not break the
    // test. The minimum of 8 at the end keeps it from passing on a nearly empty database.
    size_t count = 0;
    for (const CIdeaGroup* group : GetIdeaDatabase().GetEntries()) count += group->GetIdeas().size();
    size_t made = 0;
    for (const auto& group : m_tab->GetIdeaChoices())
        for (const auto& choice : group) {
            ++made;
            ASSERT_NE(choice->GetButton(), nullptr);
            EXPECT_EQ(choice->GetButton()->GetValue(), choice->GetIdea().GetIndex());
            // The window finds the button by the idea's display name, so that name serves as the
            // widget's name as well.
            EXPECT_EQ(m_tab->GetIdeaSelectWindow()->GetChild(choice->GetIdea().GetDisplayName()), choice->GetButton());
        }
    EXPECT_EQ(made, count);
    EXPECT_GE(made, 8u);
}

// A held idea is disabled for every slot and says so; with stability below
// 0 every idea is disabled for an occupied slot and offered (when allowed)
// for an empty one; an idea whose conditions fail is disabled with them.
TEST_F(IdeaChoiceTest, StatesBySlotAndStability) {
    m_player->SetIdeaSlot(Idea("drill_yards"), 0, false);
    // ChangeStability adds to the current value, so the target less the present stability gives
    // exactly -1.0. This is done before the slot is clicked, because the choices take their states
    // for that slot then.
    m_player->ChangeStability(CFixedPoint(-1000) - m_player->GetStability());
    Open();
    m_tab->GetIdeaSlotButtons()[0]->Click();
    std::vector<std::string> all;
    for (const auto& group : m_tab->GetIdeaChoices())
        for (const auto& choice : group) all.push_back(choice->GetIdea().GetName());
    EXPECT_EQ(DisabledIdeas(*m_tab), all) << "an occupied slot at -1";
    EXPECT_NE(Choice(Idea("pilot_guilds"))->GetTooltip().header.find(TrimProvinceText(ViewText("IDEA_NOT_POS_STAB"))),
              std::string::npos);

    // Slot 1 is empty, so at the same stability of -1 only two reasons remain for a disabled
    // choice: the idea is already held in slot 0, or its own conditions fail.
    m_tab->GetIdeaSlotButtons()[1]->Click();
    const std::vector<std::string> empty = DisabledIdeas(*m_tab);
    EXPECT_NE(std::find(empty.begin(), empty.end(), "drill_yards"), empty.end());
    EXPECT_NE(std::find(empty.begin(), empty.end(), "assessor_courts"), empty.end()) << "stability 1 fails";
    EXPECT_EQ(std::find(empty.begin(), empty.end(), "pilot_guilds"), empty.end());
    EXPECT_EQ(std::find(empty.begin(), empty.end(), "charter_ledgers"), empty.end());
    const std::string held = Choice(Idea("drill_yards"))->GetTooltip().header;
    // Compares only the end of the header, as other text about the idea comes before the reason.
    EXPECT_EQ(held.substr(held.size() - TrimProvinceText(ViewText("IDEA_ALLREADY_SELECTED")).size()),
              TrimProvinceText(ViewText("IDEA_ALLREADY_SELECTED")));
    const STooltipData failing = Choice(Idea("assessor_courts"))->GetTooltip();
    EXPECT_NE(failing.header.find(ViewText("IDEA_NOT_FULLFILL_PREQUES")), std::string::npos) << failing.header;
    EXPECT_EQ(failing.text, TrimProvinceText(Idea("assessor_courts")->GetDescription()));
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // header begins with the coloured name of the idea.
    EXPECT_EQ(failing.header.rfind("\xA7Y" + Idea("assessor_courts")->GetDisplayName() + "\xA7W", 0), 0u);

    // At stability 0 an occupied slot takes an allowed idea again.
    m_player->ChangeStability(CFixedPoint(0) - m_player->GetStability());
    // The slot is clicked again after the stability change so that the choices are judged anew for
    // it. Zero is enough: only a value below it blocks an occupied slot.
    m_tab->GetIdeaSlotButtons()[0]->Click();
    EXPECT_TRUE(Choice(Idea("pilot_guilds"))->GetButton()->IsEnabled());
}

// The tab's tooltips for the selection: the slot's idea, and each choice's
// own.
TEST_F(IdeaChoiceTest, SelectionTooltips) {
    m_player->SetIdeaSlot(Idea("charter_ledgers"), 2, false);
    Open();
    m_tab->GetIdeaSlotButtons()[2]->Click();
    CSelectNewIdea* choice = Choice(Idea("pilot_guilds"));
    STooltipData record;
    // The tab must find which choice owns the button under the pointer and pass on that choice's
    // own tip.
    ASSERT_TRUE(m_tab->Tooltip(record, *choice->GetButton()));
    EXPECT_EQ(record.header, choice->GetTooltip().header);
    CGuiObject* current = m_tab->GetIdeaSelectWindow()->FindElement("idea_selection_current");
    ASSERT_NE(current, nullptr);
    ASSERT_TRUE(m_tab->Tooltip(record, *current));
    EXPECT_EQ(record.header, "\xA7Y" + Idea("charter_ledgers")->GetDisplayName() + "\xA7W");
    // The same widget now answers for slot 1. That slot is empty, so the tip changes from the held
    // idea's name to the text for no idea.
    m_tab->GetIdeaSlotButtons()[1]->Click();
    ASSERT_TRUE(m_tab->Tooltip(record, *current));
    EXPECT_EQ(record.header, ViewText("NOIDEA"));
}

// Replacing names both ideas and the loss of 3; a new idea names only
// itself. Agreeing posts the idea for the slot; either answer asks for the
// panel's rebuild.
TEST_F(IdeaChoiceTest, IdeaDialog) {
    m_player->SetIdeaSlot(Idea("charter_ledgers"), 0, false);
    Open();
    // Slot 0 is occupied and slot 1 is empty, which gives one dialog of each kind. Both are made
    // directly and belong to the test, and making them must not yet ask for a rebuild.
    CConfirmNewIdea replace(*m_screen, *Idea("pilot_guilds"), 0);
    ASSERT_NE(replace.GetWindow(), nullptr);
    CConfirmNewIdea fresh(*m_screen, *Idea("pilot_guilds"), 1);
    EXPECT_FALSE(m_screen->IsCountryTabRebuildRequested());
    fresh.OnDecline();
    EXPECT_TRUE(fresh.IsFinished());
    EXPECT_TRUE(m_screen->IsCountryTabRebuildRequested());
    EXPECT_TRUE(m_orders.types.empty());
    // Updating the panel uses up the rebuild request. Without this step the flag left by the
    // declined dialog would make the check after OnAgree pass by itself.
    m_screen->UpdateCountryPanel();
    EXPECT_FALSE(m_screen->IsCountryTabRebuildRequested());
    replace.OnAgree();
    EXPECT_TRUE(m_screen->IsCountryTabRebuildRequested());
    // The posted slots are asserted before the first idea is read, so a missing order ends the
    // test instead of indexing an empty list.
    ASSERT_EQ(m_orders.slots, std::vector<int32_t>{0});
    EXPECT_EQ(m_orders.ideas[0], Idea("pilot_guilds"));
}

TEST_F(IdeaChoiceTest, IdeaDialogTexts) {
    m_player->SetIdeaSlot(Idea("charter_ledgers"), 0, false);
    Open();
    const std::string change =
        ViewText("IDEADESCCHANGE", {{"OLDIDEA", Idea("charter_ledgers")->GetDisplayName()},
                                    {"NEWIDEA", Idea("pilot_guilds")->GetDisplayName()},
                                    {"LOSS", "3"}});
    const std::string fresh = ViewText("IDEADESCNEW", {{"IDEA", Idea("pilot_guilds")->GetDisplayName()}});
    // These two checks guard the expected texts themselves: the loss must really appear in the
    // replacing text and must not appear in the text for a new idea.
    EXPECT_NE(change.find("3"), std::string::npos);
    EXPECT_EQ(fresh.find("3"), std::string::npos);
    CConfirmNewIdea replace(*m_screen, *Idea("pilot_guilds"), 0);
    CConfirmNewIdea add(*m_screen, *Idea("pilot_guilds"), 1);
    ASSERT_NE(replace.GetWindow(), nullptr);
    EXPECT_EQ(replace.GetWindow()->GetTextLabel("Description")->GetText(), change);
    EXPECT_EQ(add.GetWindow()->GetTextLabel("Description")->GetText(), fresh);
    EXPECT_EQ(add.GetWindow()->GetTextLabel("Title")->GetText(), ViewText("IDEATITLE"));
}

// The costs shown: 0.2 -> 1, 1.5 -> 3, 1.25 -> "2" in the row and 2 in the
// dialog; not convertible: 0. Agreeing posts and asks for the rebuild,
// declining neither.
TEST_F(IdeaChoiceTest, GovernmentCostsAndDialog) {
    struct SCost {
        const char* government;
        float cost;
        const char* shown;
        const char* loss;
    };
    // The exact cost and the text are checked apart. For temple_rule the cost is 2.5 while the
    // dialog says 2, so the fraction is dropped from the text but kept in the value.
    for (const SCost& c : {SCost{"crown_rule", 1.0f, "1", "1"}, SCost{"merchant_league", 3.0f, "3", "3"},
                           SCost{"temple_rule", 2.5f, "2", "2"}, SCost{"patriarchal_see", 0.0f, "0", "0"}}) {
        const CGovernment& government = *GetGovernmentDatabase().Find(c.government);
        EXPECT_FLOAT_EQ(GetGovernmentChangeCost(*m_player, government), c.cost) << c.government;
        CConfirmNewFoG dialog(*m_screen, government);
        ASSERT_NE(dialog.GetWindow(), nullptr);
        // The old name in the expected text is tribal_council, which is therefore the government
        // the player must start with.
        EXPECT_EQ(dialog.GetWindow()->GetTextLabel("Description")->GetText(),
                  ViewText("FOGDESCCHANGE", {{"OLDIDEA", GetGovernmentDatabase().Find("tribal_council")->GetDisplayName()},
                                             {"NEWIDEA", government.GetDisplayName()},
                                             {"LOSS", c.loss}}))
            << c.government;
    }
    Open();
    m_tab->OnGovernmentButton();
    CListboxWidget* list = m_tab->GetGovernmentSelectWindow()->GetListbox("domesticpanel_fog_select_list");
    ASSERT_EQ(list->GetRowCount(), 3u);
    // The third row is taken by position, so the test depends on the list's order. The cost of 2
    // in its tip matches the figure for temple_rule above.
    auto* temple = dynamic_cast<CSelectNewFoG*>(list->GetRows()[2]);
    ASSERT_NE(temple, nullptr);
    EXPECT_EQ(temple->GetCostTooltip().header, ViewText("STABILITY_COST") + ": 2");
    CGuiObject* cost = temple->GetWindow()->FindElement("circle_text");
    STooltipData record;
    ASSERT_TRUE(m_tab->Tooltip(record, *cost));
    EXPECT_EQ(record.header, ViewText("STABILITY_COST") + ": 2");
    ASSERT_TRUE(m_tab->Tooltip(record, *temple->GetWindow()->FindElement("fog_selection_button")));
    EXPECT_EQ(record.header, temple->GetGovernment().GetDescription());

    // Here declining leaves the rebuild flag down, unlike the idea dialog, where either answer
    // raises it.
    CConfirmNewFoG declined(*m_screen, temple->GetGovernment());
    declined.OnDecline();
    EXPECT_TRUE(declined.IsFinished());
    EXPECT_FALSE(m_screen->IsCountryTabRebuildRequested());
    EXPECT_TRUE(m_orders.governments.empty());
    // The row's button opens the dialog.
    const size_t before = m_screen->GetUpdateableCount();
    temple->GetWindow()->GetButton("fog_selection_button")->Click();
    // The screen owns the dialog that the click opens. One more updateable proves that it was
    // added, and the newest is the last in the list, so the test borrows it from there.
    ASSERT_EQ(m_screen->GetUpdateableCount(), before + 1);
    auto* opened = dynamic_cast<CConfirmNewFoG*>(m_screen->GetUpdateables().back().get());
    ASSERT_NE(opened, nullptr);
    opened->OnAgree();
    EXPECT_TRUE(m_screen->IsCountryTabRebuildRequested());
    ASSERT_EQ(m_orders.governments.size(), 1u);
    // Compares addresses: the order has to refer to the very government object the row shows, not
    // to one that merely looks the same.
    EXPECT_EQ(m_orders.governments[0], &temple->GetGovernment());
}

// A choice's click opens the idea dialog for the slot it was told.
TEST_F(IdeaChoiceTest, ChoiceOpensTheDialogForItsSlot) {
    Open();
    // Slot 1 is used because it differs from 0: a choice that ignored the slot it was told and
    // fell back on the first one would fail the last check.
    m_tab->GetIdeaSlotButtons()[1]->Click();
    const size_t before = m_screen->GetUpdateableCount();
    Choice(Idea("pilot_guilds"))->GetButton()->Click();
    ASSERT_EQ(m_screen->GetUpdateableCount(), before + 1);
    auto* dialog = dynamic_cast<CConfirmNewIdea*>(m_screen->GetUpdateables().back().get());
    ASSERT_NE(dialog, nullptr);
    dialog->OnAgree();
    EXPECT_EQ(m_orders.slots, std::vector<int32_t>{1});
}

}  // namespace
