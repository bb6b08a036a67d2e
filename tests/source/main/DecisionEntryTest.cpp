// The decision rows on the strip world: VEL (the player's) may found its
// charter from stability 1; taking it draws a random province. The rows
// come from a headless GUI, the decisions they take go to a recording
// session.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "commands/DecisionCommand.h"
#include "country/Country.h"
#include "game/KT7Gui.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/InstantTextBox.h"
#include "gui/ScrollingListbox.h"
#include "ingame/DecisionEntry.h"
#include "script/Condition.h"
#include "script/Decision.h"
#include "script/keywords/ScriptKeywords.h"
#include "source/commands/CommandWorld.h"
#include "support/RecordingSession.h"

namespace {

// Rows are made by AddRow after SetStability, since a row settles whether its button is disabled
// when it is built. The decision, scope and session are shared by the rows of a test.
class DecisionEntryWorld : public CCommandWorld {
protected:
    void SetUp() override {
        CCommandWorld::SetUp();
        // Registered before the decision's allow and effect blocks are read, which use script
        // keywords.
        RegisterScriptKeywords();
        Own("VEL", {1, 2, 3});
        Country("VEL").SetCapitalId(1);
        m_game.SetCountryController(Tag("VEL"), CONTROLLER_LOCAL_HUMAN);
        m_decision = std::make_unique<CDecision>("charter");
        // With VEL owning provinces 1, 2 and 3, random_owned has three to draw from, so the effect
        // text depends on the scope's seed.
        Read("allow = { stability = 1 }\r\n"
             "effect = { random_owned = { set_province_flag = seat } prestige = 5 }\r\n",
             [this](CReader& r) { m_decision->Read(r); });
        // The second window is the row's own type: AddRow passes its name, and its three elements
        // are the ones the tests ask a row for.
        CInput reader = CInput::Text(
            "guitypes = {\n"
            "  windowType = { name = \"decisions\" size = { x = 300 y = 300 }\n"
            "    listBoxType = { name = \"list\" size = { x = 300 y = 300 } } }\n"
            "  windowType = { name = \"country_decision_entry\" size = { x = 300 y = 30 }\n"
            "    instantTextBoxType = { name = \"name\" }\n"
            "    guiButtonType = { name = \"select_button\" }\n"
            "    iconType = { name = \"info_icon\" } }\n"
            "}\n",
            "decisions.gui");
        m_gui.Read(*reader);
        m_gui.ResolveTypes();
        m_screen.SetGui(&m_gui);
        m_screen.SetSession(m_session.Get());
        m_window = m_gui.CreateWindow("decisions", nullptr);
        // 31 is the seed; the posted command is expected to carry the same number.
        m_scope = CEventScope(31);
        m_scope.SetCountry(Tag("VEL"));
    }
    // The order matters: the rows were given a raw pointer to the decision, so the list is emptied
    // before the GUI goes and the decision is freed after both.
    void TearDown() override {
        m_screen.SetSession(nullptr);
        m_window->GetListbox("list")->DeleteAll();
        m_gui.DeleteAll();
        m_screen.SetGui(nullptr);
        m_decision.reset();
        ClearScriptKeywords();
        CCommandWorld::TearDown();
    }
    // ChangeStability takes a difference, so the current value is subtracted from the target. The
    // raw unit is a thousandth: from 500 raw (0.5), a value of 2 makes 2000 and the change is
    // 1500.
    static void SetStability(int32_t value) {
        Country("VEL").ChangeStability(CFixedPoint(value * 1000) - Country("VEL").GetStability());
    }
    // The row is handed to the list, so the pointer returned must not be used after the list's
    // DeleteAll.
    CDecisionEntry* AddRow() {
        CListboxWidget* list = m_window->GetListbox("list");
        auto* row = new CDecisionEntry(m_screen, list, m_decision.get(), m_scope, "country_decision_entry");
        list->AddRow(row, true);
        return row;
    }
    size_t Posted() const { return m_session.GetPostedOf<CExecuteDecisionCommand>().size(); }

    CKT7Gui m_gui{nullptr, nullptr};
    CRecordingSession m_session;
    std::unique_ptr<CDecision> m_decision;
    CFixedWindow* m_window = nullptr;
    CEventScope m_scope;
};

}  // namespace

TEST_F(DecisionEntryWorld, ANotAllowedDecisionsButtonIsDisabledUntilTheRowIsRebuilt) {
    SetStability(0);
    CDecisionEntry* row = AddRow();
    EXPECT_EQ(static_cast<CInstantTextBox*>(row->GetElement("name"))->GetText(), m_decision->GetTitle(m_scope));
    EXPECT_TRUE(row->IsSelectDisabled());
    // Allowed now: the row and the decision disagree, so the view rebuilds.
    SetStability(2);
    // A copy, so that m_scope stays as the rows were given it.
    CEventScope scope = m_scope;
    EXPECT_TRUE(m_decision->IsAllowed(scope));
    EXPECT_TRUE(row->IsSelectDisabled());
    // Deleting the old row and adding a new one is the rebuild: only a new row reads the stability
    // of 2, which meets the allowed minimum of 1.
    m_window->GetListbox("list")->DeleteAll();
    row = AddRow();
    EXPECT_FALSE(row->IsSelectDisabled());
}

TEST_F(DecisionEntryWorld, EachElementHasItsTooltipAndTheSameTwice) {
    SetStability(2);
    CDecisionEntry* row = AddRow();
    CEventScope scope = m_scope;
    // Each expected text is made from a freshly reseeded scope, so that a draw made for one text
    // cannot shift the next.
    scope.Reseed();
    EXPECT_EQ(row->GetTooltip(row->GetElement("name")).header, m_decision->GetDescription(scope));
    scope.Reseed();
    const std::string effects = m_decision->GetEffectText(scope);
    EXPECT_EQ(row->GetTooltip(row->GetElement("select_button")).header, effects);
    // Asked again without any reset: a tooltip that moved the row's draw on could name another
    // province the second time.
    EXPECT_EQ(row->GetTooltip(row->GetElement("select_button")).header, effects);
    scope.Reseed();
    EXPECT_EQ(row->GetTooltip(row->GetElement("info_icon")).header,
              m_decision->GetAllow().ConditionTreeText(scope, false, 0));
    // The row's own window gives nothing.
    EXPECT_EQ(row->GetTooltip(row->GetWindow()).header, "");
    EXPECT_FALSE(row->HasWidget(row->GetWindow()));
    for (const char* element : {"name", "select_button", "info_icon"}) {
        ASSERT_NE(row->GetElement(element), nullptr) << element;
        EXPECT_TRUE(row->HasWidget(row->GetElement(element))) << element;
    }
}

TEST_F(DecisionEntryWorld, SelectingTheRowOrClickingPostsOneDecisionCommand) {
    SetStability(2);
    CDecisionEntry* row = AddRow();
    row->Select();
    // Stops the test here when nothing was posted, as the next line takes the first element.
    ASSERT_EQ(Posted(), 1u);
    const CExecuteDecisionCommand& command = *m_session.GetPostedOf<CExecuteDecisionCommand>()[0];
    EXPECT_EQ(command.GetDecisionName(), "charter");
    EXPECT_EQ(command.GetScope().GetCountry(), Tag("VEL"));
    // With the seed in the command, the province drawn on execution does not hang on when the
    // command is carried out.
    EXPECT_EQ(command.GetScope().GetSeed(), 31);
    // Select acts as a press: it posts the command and leaves the row unselected.
    EXPECT_FALSE(row->IsSelected());
    // A row without a decision takes nothing.
    CDecisionEntry empty(m_screen, nullptr, nullptr, m_scope, "country_decision_entry");
    // The count stays at the 1 posted above, so the row with a null decision added nothing.
    empty.Select();
    EXPECT_EQ(Posted(), 1u);
}
