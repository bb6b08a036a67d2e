// The decisions page over four test decisions A to D (in that order in
// their file), each shown while the province lacks its "hide_" flag and
// allowed while it has its "allow_" flag.
#include "source/provinceview/PanelWorld.h"

#include <fstream>

#include "gui/InstantTextBox.h"
#include "gui/ScrollingListbox.h"
#include "gui/TooltipData.h"
#include "ingame/DecisionEntry.h"
#include "provinceview/ProvinceDecisionView.h"
#include "rules/Flags.h"
#include "script/Decision.h"
#include "script/keywords/ScriptKeywords.h"
#include "source/provinceview/PanelOrders.h"

class ProvinceDecisionsTest : public PanelWorld {
protected:
    void SetUp() override {
        RegisterScriptKeywords();
        PanelWorld::SetUp();
        if (HasFatalFailure()) return;
        m_screen->GetSession()->SetPostWatcher(&m_orders);
        const auto path = m_dir.Path() / "test_decisions.txt";
        std::string text = "province_decisions = {\r\n";
        for (const char* name : {"a", "b", "c", "d"})
            text += std::string("\tdec_") + name + " = {\r\n\t\tpotential = { NOT = { has_province_flag = hide_" + name +
                    " } }\r\n\t\tallow = { has_province_flag = allow_" + name +
                    " }\r\n\t\teffect = { set_province_flag = taken }\r\n\t}\r\n";
        text += "}\r\n";
        std::ofstream(path, std::ios::binary) << text;
        GetDecisionManager().Load({path.string()});
        ASSERT_EQ(GetDecisionManager().GetDecisions(CDecisionManager::PROVINCE_DECISIONS).size(), 4u);
        m_city->GetFlags().SetFlag("allow_a");
        m_city->GetFlags().SetFlag("allow_c");
        ASSERT_NO_FATAL_FAILURE(Open(m_city));
        m_panel->OnDecisions();
        ASSERT_EQ(m_panel->GetCurrentSubView(), CProvincePanel::SUB_DECISIONS);
    }
    void TearDown() override {
        PanelWorld::TearDown();
        ClearScriptKeywords();
    }
    CProvinceDecisionView& View() const {
        return static_cast<CProvinceDecisionView&>(*m_panel->GetSubView(CProvincePanel::SUB_DECISIONS));
    }
    std::vector<CDecisionEntry*> Rows() const {
        std::vector<CDecisionEntry*> rows;
        for (CStandardlistboxItem* row : View().GetList()->GetRows())
            rows.push_back(dynamic_cast<CDecisionEntry*>(row));
        return rows;
    }
    // The listed decisions' names and whether each may be taken ("+").
    std::string Listed() const {
        std::string listed;
        for (const CDecisionEntry* row : Rows())
            listed += row->GetDecision()->GetName().substr(4) + (row->IsSelectDisabled() ? "" : "+") + " ";
        return listed;
    }
    CWrittenOrders m_orders;
};

TEST_F(ProvinceDecisionsTest, TheAllowedComeFirstInReverseThenTheOthersInOrder) {
    EXPECT_EQ(Listed(), "c+ a+ b d ");
    // The panel's tooltips reach the rows' widgets by their tag.
    for (const CDecisionEntry* row : Rows()) EXPECT_EQ(row->GetElement("info_icon")->GetTag(), "province_view");
}

// Within the frame the conditions change in, the list follows them; an
// unchanged list is not built again.
TEST_F(ProvinceDecisionsTest, TheListIsRebuiltInTheFrameItsConditionsChange) {
    const int32_t builds = View().GetBuildCount();
    m_panel->Update();
    EXPECT_EQ(View().GetBuildCount(), builds);
    const struct {
        const char* name;
        const char* set;
        const char* clear;
        const char* listed;
    } cases[] = {
        {"b allowed", "allow_b", nullptr, "c+ b+ a+ d "},
        {"a hidden", "hide_a", nullptr, "c+ b+ d "},
        {"c no longer allowed", nullptr, "allow_c", "b+ c d "},
        // Coming back into the list waits for the next rebuild.
        {"a back", nullptr, "hide_a", "b+ c d "},
        {"b no longer allowed", nullptr, "allow_b", "a+ b c d "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.set) m_city->GetFlags().SetFlag(c.set);
        if (c.clear) m_city->GetFlags().ClearFlag(c.clear);
        m_panel->Update();
        EXPECT_EQ(Listed(), c.listed);
    }
}

TEST_F(ProvinceDecisionsTest, ARowTakesItsDecisionAndItsIconExplainsTheAllowConditions) {
    std::vector<CDecisionEntry*> rows = Rows();
    ASSERT_EQ(rows.size(), 4u);
    CDecisionEntry& b = *rows[2];
    ASSERT_EQ(b.GetDecision()->GetName(), "dec_b");
    // Two rows: the tooltip is the hovered row's, not the last one's.
    STooltipData record;
    View().GetTooltip(record, *b.GetElement("info_icon"));
    EXPECT_NE(record.header.find("allow_b"), std::string::npos) << record.header;
    View().GetTooltip(record, *rows[0]->GetElement("name"));
    EXPECT_EQ(record.header, rows[0]->GetDecision()->GetDescription(CEventScope()));
    View().GetTooltip(record, *Info().GetButton("decision_button"));
    EXPECT_TRUE(record.header.empty());

    rows[0]->GetSelectButton()->Click();
    ASSERT_EQ(m_orders.texts.size(), 1u);
    EXPECT_EQ(m_orders.Count({"dec_c", "province=" + std::to_string(m_city->GetId())}), 1u) << m_orders.texts[0];
}

TEST_F(ProvinceDecisionsTest, TheBackButtonReturnsToTheOverview) {
    View().GetWindow()->GetButton("back_button")->Click();
    EXPECT_EQ(m_panel->GetCurrentSubView(), CProvincePanel::SUB_OVERVIEW);
    EXPECT_TRUE(Info().IsVisible());
}
