// The mission tab: the decisions open to the player in their order, the
// rebuild when one's allowance changes, the mission's texts and the cancel
// button's lock with its tooltips.
#include <string>
#include <vector>

#include "CountryPanelWorld.h"
#include "country/ActiveMission.h"
#include "countryview/MissionView.h"
#include "countryview/ViewText.h"
#include "gui/TooltipData.h"
#include "ingame/DecisionEntry.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "rules/Defines.h"
#include "rules/Flags.h"
#include "script/Decision.h"
#include "script/keywords/ScriptKeywords.h"

namespace {

// A and B may be taken, C and D only listed until the country holds the
// flag "cv_open", E listed only then; the sample world's own decisions go
// first.
const char* const kDecisions =
    "country_decisions = {\n"
    " cv_a = { effect = { } }\n"
    " cv_b = { effect = { } }\n"
    " cv_c = { allow = { has_country_flag = cv_open } effect = { } }\n"
    " cv_d = { allow = { has_country_flag = cv_open } effect = { } }\n"
    " cv_e = { potential = { has_country_flag = cv_open } effect = { } }\n"
    "}\n";

class MissionTabTest : public CountryPanelWorld {
protected:
    void SetUp() override {
        CountryPanelWorld::SetUp();
        if (HasFatalFailure()) return;
        // The conditions' keywords, which the start-up outside a test knows.
        RegisterScriptKeywords();
        CInput input = CInput::Text(kDecisions, "cv_decisions.txt");
        ASSERT_EQ(GetDecisionManager().LoadFile(*input, "cv_decisions.txt"), 5);
        m_player->SetTreasury(CFixedPoint(500 * 1000));
    }
    CMissionView& Tab() const { return *dynamic_cast<CMissionView*>(m_screen->GetCountryTab(7)); }
    CFixedWindow* MissionWindow() const { return TabWindow(7)->GetSubWindow("domestic_mission_window"); }
    CButton* CancelButton() const { return MissionWindow()->GetButton("cancel_mission"); }
    std::vector<CDecisionEntry*> DecisionRows() const {
        return Rows<CDecisionEntry>(TabWindow(7)->GetSubWindow("domestic_decisions_window")->GetListbox("decisions_listbox"));
    }
    // The names of this test's decisions as listed.
    std::vector<std::string> Listed() const {
        std::vector<std::string> names;
        for (const CDecisionEntry* row : DecisionRows())
            if (row->GetDecision()->GetName().rfind("cv_", 0) == 0) names.push_back(row->GetDecision()->GetName());
        return names;
    }
    STooltipData TooltipOf(const CGuiObject* widget) const {
        STooltipData record;
        EXPECT_NE(widget, nullptr);
        if (widget) {
            EXPECT_TRUE(Tab().Tooltip(record, *widget));
        }
        return record;
    }
    void MoveToDay(const CKT7Date& from, int32_t days) {
        CKT7Date date = from;
        date.AddDays(days);
        State().SetCurrentDate(date);
    }
};

TEST_F(MissionTabTest, AllowedDecisionsComeFirstInReverseThenTheOthersInOrder) {
    m_screen->ShowMissionsTab();
    EXPECT_EQ(Listed(), (std::vector<std::string>{"cv_b", "cv_a", "cv_c", "cv_d"}));
    for (const CDecisionEntry* row : DecisionRows()) {
        const std::string& name = row->GetDecision()->GetName();
        if (name == "cv_a" || name == "cv_b") {
            EXPECT_FALSE(row->IsSelectDisabled()) << name;
        }
        if (name == "cv_c" || name == "cv_d") {
            EXPECT_TRUE(row->IsSelectDisabled()) << name;
        }
    }
    // A decision's allowance changing rebuilds the list on the next frame.
    const int32_t builds = Tab().GetBuildCount();
    Frame();
    EXPECT_EQ(Tab().GetBuildCount(), builds) << "nothing changed";
    m_player->GetFlags().SetFlag("cv_open");
    Frame();
    EXPECT_EQ(Tab().GetBuildCount(), builds + 1);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"cv_e", "cv_d", "cv_c", "cv_b", "cv_a"}));
}

TEST_F(MissionTabTest, ADecisionRowAnswersItsOwnWidgetsTooltip) {
    m_screen->ShowMissionsTab();
    const auto rows = DecisionRows();
    ASSERT_FALSE(rows.empty());
    const CGuiObject* icon = rows.front()->GetElement("info_icon");
    ASSERT_NE(icon, nullptr);
    const STooltipData expected = rows.front()->GetTooltip(icon);
    const STooltipData shown = TooltipOf(icon);
    EXPECT_EQ(shown.header, expected.header);
    EXPECT_EQ(shown.text, expected.text);
}

TEST_F(MissionTabTest, TheMissionsTextsAndItsTarget) {
    CActiveMission& mission = m_player->GetActiveMission();
    mission.Choose(m_player->GetTag(), "");
    m_screen->ShowMissionsTab();
    EXPECT_EQ(BoxText(MissionWindow(), "mission_name"), "\xA7Y" + mission.GetTitle());
    EXPECT_EQ(BoxText(MissionWindow(), "mission_desc"), mission.GetDescription());
    EXPECT_EQ(TooltipOf(MissionWindow()->FindElement("mission_trigger")).header, mission.GetTargetText());
    // Without a mission the button stays disabled.
    m_player->CancelMission();
    Frame();
    EXPECT_EQ(BoxText(MissionWindow(), "mission_name"), "\xA7Y" + m_player->GetActiveMission().GetTitle());
    EXPECT_FALSE(CancelButton()->IsEnabled());
}

// A cancel locks the next for 1,825 days: on day 1,824 the button is
// disabled and names the day; on day 1,825 it costs the prestige.
TEST_F(MissionTabTest, TheCancelButtonOpensOnTheDayTheLockEnds) {
    const CKT7Date start = State().GetCurrentDate();
    m_player->GetActiveMission().Choose(m_player->GetTag(), "");
    m_player->CancelMission();
    ASSERT_EQ(m_player->GetMissionCancelLockEnd() > start, true);
    m_player->GetActiveMission().Choose(m_player->GetTag(), "");
    ASSERT_TRUE(m_player->GetActiveMission().HasMission()) << "the sample world gives a mission";
    m_screen->ShowMissionsTab();
    MoveToDay(start, 1824);
    Frame();
    EXPECT_FALSE(CancelButton()->IsEnabled());
    EXPECT_EQ(TooltipOf(CancelButton()).header,
              ViewText("CANNOT_CANCEL_MISSION_IRO", {{"DATE", m_player->GetMissionCancelLockEnd().ToDisplayString()}}));
    MoveToDay(start, 1825);
    Frame();
    EXPECT_TRUE(CancelButton()->IsEnabled());
    const float cost = static_cast<float>(GetDefines()->GetDiplomacyValue(12).GetRaw()) / 10.0f;
    EXPECT_EQ(TooltipOf(CancelButton()).header, ViewText("CANCEL_MISSION_IRO", {{"PRESTIGE", ViewDecimal(cost, 1)}}));
    CancelButton()->Click();
    EXPECT_EQ(m_posted.Count({"cancel_mission_command", m_player->GetTag().GetText()}), 1u)
        << ::testing::PrintToString(m_posted.texts);
}

}  // namespace
