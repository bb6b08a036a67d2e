// The spy pane: the actions that fit the province, their frozen figures,
// the confirmation and the way back.
#include "country/EnvoyPool.h"
#include "country/SpyAction.h"
#include "rules/ModifierDefinitions.h"
#include "source/diplomacyview/DiplomacyWorld.h"

namespace {

// Drives the spy pane through its widgets and compares what it shows with the game rules.
// OpenSpies clicks its way in from the diplomacy pane, SpyRows and SpyNames read the list back,
// and further clicks on a row, its dialog or the back button move the pane on. Costs, chances and
// enabled buttons are checked against the action, country and province objects instead of fixed
// numbers. Posted orders end up in m_actions, which SetUp installs as the session's watcher.
class SpyViewTest : public DiplomacyWorld {
protected:
    void SetUp() override {
        DiplomacyWorld::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so without this check the
        // lines below would run on a half-built world.
        if (HasFatalFailure()) return;
        m_screen->GetSession()->SetPostWatcher(&m_actions);
        // Spies and money are granted up front because the confirmation test needs at least one
        // row whose button is enabled.
        m_player->GetEnvoyPool(ENVOY_SPIES)->SetCount(CFixedPoint(2000));
        m_player->SetTreasury(CFixedPoint(500000));
    }
    CSpyView& Spies() const { return m_panel->GetSpyPane(); }
    // The spy pane opened from the diplomacy pane of the province.
    void OpenSpies(CProvince* province) {
        // Fatal assertions end only the helper they stand in, so tests wrap OpenSpies in
        // ASSERT_NO_FATAL_FAILURE as well.
        ASSERT_NO_FATAL_FAILURE(Open(province));
        m_panel->Show();
        View().Update();
        ViewWindow().GetButton("send_spy_button")->Click();
        ASSERT_TRUE(Spies().IsShown());
    }
    // The pointers belong to the list and go stale once the pane rebuilds it, so fetch them again
    // after a decline or a reopening.
    std::vector<CSpyActionItem*> SpyRows() const {
        std::vector<CSpyActionItem*> rows;
        for (CStandardlistboxItem* row : Spies().GetActionList()->GetRows())
            rows.push_back(dynamic_cast<CSpyActionItem*>(row));
        return rows;
    }
    std::vector<std::string> SpyNames() const {
        std::vector<std::string> names;
        for (CSpyActionItem* row : SpyRows()) names.push_back(row->GetAction().GetName());
        return names;
    }
    CPostedActions m_actions;
};

bool Lists(const std::vector<std::string>& names, const char* name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

// Capital-only actions on the owner's capital only; port-only ones on an
// owned port only; plain ones everywhere.
TEST_F(SpyViewTest, ActionsAreListedByTheProvince) {
    ASSERT_NO_FATAL_FAILURE(OpenSpies(m_foreign));
    EXPECT_EQ(Spies().GetShownCountry(), m_other->GetTag());
    std::vector<std::string> names = SpyNames();
    EXPECT_TRUE(Lists(names, "incite_unrest"));
    EXPECT_FALSE(Lists(names, "slander_the_court")) << "not the capital";
    // Whether the province is a port is asked of the province itself, so the check holds for a
    // port and for an inland province alike.
    EXPECT_EQ(Lists(names, "burn_the_docks"), m_foreign->IsOwnedPort());
    ASSERT_NO_FATAL_FAILURE(OpenSpies(m_otherCapital));
    names = SpyNames();
    EXPECT_TRUE(Lists(names, "slander_the_court"));
    EXPECT_EQ(Lists(names, "burn_the_docks"), m_otherCapital->IsOwnedPort());
    // Counting the database entries that pass the listing rule catches surplus or repeated rows,
    // which the name checks above would miss.
    size_t listed = 0;
    for (const CSpyAction* action : GetSpyActionDatabase().GetEntries())
        if (action && IsSpyActionListed(*action, *m_otherCapital)) ++listed;
    EXPECT_EQ(names.size(), listed);
    EXPECT_EQ(Spies().GetWindow()->GetTag(), "spy_view");
}

// Cost with one decimal and the currency sign, chance without decimals;
// an action that cannot be sent is listed off with its figures.
TEST_F(SpyViewTest, RowsShowCostAndChance) {
    ASSERT_NO_FATAL_FAILURE(OpenSpies(m_otherCapital));
    for (CSpyActionItem* row : SpyRows()) {
        SCOPED_TRACE(row->GetAction().GetName());
        const CSpyAction& action = row->GetAction();
        // The cost is a whole number, so the decimal is appended as text: a cost of 30 must read
        // "30.0" followed by the single currency byte 0xA4.
        EXPECT_EQ(row->GetWindow()->GetTextLabel("Cost")->GetText(),
                  std::to_string(action.GetCost(m_player->GetTag(), *m_otherCapital)) + ".0\xA4");
        EXPECT_EQ(row->GetWindow()->GetTextLabel("Chance")->GetText(),
                  std::to_string(action.GetSuccessChance(m_player->GetTag(), *m_otherCapital)) + "%");
        // Rows that cannot be sent go through the same cost and chance checks; only the button's
        // state differs.
        EXPECT_EQ(row->IsButtonEnabled(), m_player->CanSendSpy(action, *m_otherCapital));
    }
}

TEST_F(SpyViewTest, SpyEfficiencyReadsInPercent) {
    // The raw value 250 stands for 0.250, shown as 25.0%. It is set before the pane opens, so the
    // test needs no later refresh.
    m_player->GetTotalModifier().SetValue(MODIFIER_SPY_EFFICIENCY, CFixedPoint(250));
    ASSERT_NO_FATAL_FAILURE(OpenSpies(m_foreign));
    EXPECT_EQ(Spies().GetWindow()->GetTextLabel("value_our_spy_eff")->GetText(), "25.0%");
}

// Agree posts the order and hides the pane; decline rebuilds the list and
// keeps it; back returns to the overview with the diplomacy pane.
TEST_F(SpyViewTest, TheConfirmationSendsOrRebuilds) {
    ASSERT_NO_FATAL_FAILURE(OpenSpies(m_otherCapital));
    std::vector<CSpyActionItem*> rows = SpyRows();
    CSpyActionItem* sendable = nullptr;
    // There is no break, so the last enabled row wins; any sendable action will do.
    for (CSpyActionItem* row : rows)
        if (row->IsButtonEnabled()) sendable = row;
    ASSERT_NE(sendable, nullptr) << "one action the player can send";
    sendable->GetWindow()->GetButton("button_diploaction")->Click();
    auto* dialog = LastDialog<CStandardSpyDialog>();
    ASSERT_NE(dialog, nullptr);
    dialog->GetWindow()->GetButton("DeclineButton")->Click();
    EXPECT_TRUE(dialog->IsFinished());
    EXPECT_TRUE(Spies().IsShown());
    // The old pointer is only compared, not followed, since the rebuild replaced the rows it came
    // from.
    EXPECT_NE(SpyRows().front(), rows.front()) << "rebuilt";
    EXPECT_TRUE(m_actions.spies.empty());

    // The row is looked up again because the earlier one belonged to the list before the decline.
    for (CSpyActionItem* row : SpyRows())
        if (row->IsButtonEnabled()) sendable = row;
    sendable->GetWindow()->GetButton("button_diploaction")->Click();
    dialog = LastDialog<CStandardSpyDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsActive());
    dialog->GetWindow()->GetButton("AgreeButton")->Click();
    // Fatal on purpose: front() on an empty vector would be undefined. Exactly one order also
    // shows that the earlier decline posted nothing.
    ASSERT_EQ(m_actions.spies.size(), 1u);
    EXPECT_EQ(m_actions.spies.front(), m_otherCapital->GetId());
    EXPECT_FALSE(Spies().IsShown());

    // Agreeing hid the pane, so it has to be opened again before the back button can be tried.
    ASSERT_NO_FATAL_FAILURE(OpenSpies(m_otherCapital));
    Spies().GetWindow()->GetButton("back_button")->Click();
    EXPECT_FALSE(Spies().IsShown());
    EXPECT_TRUE(View().IsShown());
    EXPECT_EQ(m_panel->GetCurrentSubView(), CProvincePanel::SUB_OVERVIEW);
}
