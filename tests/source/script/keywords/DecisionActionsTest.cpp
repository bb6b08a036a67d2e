/*
 * Runs decisions, rebel creation and target lookup from script text against a small world in which
 * VEL and ORM own provinces. The fixture registers the keywords before a test reads any script,
 * because reading is what turns a name into an effect object. The tests then execute the result on
 * a country, a province or an event scope and look at the flags, log lines or recorded targets
 * left behind.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "country/Country.h"
#include "data/Keywords.h"
#include "map/Province.h"
#include "map/RebelType.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "rules/Flags.h"
#include "script/Decision.h"
#include "script/Effect.h"
#include "script/EventScope.h"
#include "script/keywords/EffectKeywordRegistry.h"
#include "script/keywords/ScriptKeywords.h"
#include "source/commands/CommandWorld.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

// The province world with a running game and the keyword classes.
class DecisionWorld : public CCommandWorld {
protected:
    void SetUp() override {
        CCommandWorld::SetUp();
        RegisterScriptKeywords();
        Own("VEL", {1, 2, 3});
        Own("ORM", {4, 5});
    }
    // The decision manager, rebel types and keyword tables outlive a test, so they are emptied
    // here, before the base class takes its world down.
    void TearDown() override {
        DestroyDecisionManager();
        DestroyRebelTypeDatabase();
        ClearScriptKeywords();
        ClearEffectRegistry();
        CCommandWorld::TearDown();
    }
    void LoadDecisions(const std::string& text) {
        m_dir.WriteFile("decisions/d.txt", text);
        GetDecisionManager().Load({m_dir / "decisions/d.txt"});
    }
};

TEST_F(DecisionWorld, HistoryDecisionsRunWithoutTheirConditions) {
    // The conditions of charter and roads are always = no, so their flags can appear only if
    // history skips potential and allow.
    LoadDecisions("country_decisions = { charter = { potential = { always = no } effect = { set_country_flag = chartered } } }\r\n"
                  "province_decisions = { roads = { allow = { always = no } effect = { set_province_flag = paved } } }\r\n"
                  "religion_decisions = { tithe = { effect = { set_country_flag = tithed } } }\r\n");
    P(2).AddDecision("roads");
    P(2).AddDecision("nosuch");
    CLogCapture capture;
    P(2).ExecuteHistoryDecisions();
    EXPECT_TRUE(P(2).GetFlags().HasFlag("paved"));
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].Summary(), "65539|province|2 has unknown decision 'nosuch'\n");

    // A country's: country decisions, then religion ones.
    Country("VEL").AddHistoricalDecision("charter");
    Country("VEL").AddHistoricalDecision("tithe");
    // roads exists, but as a province decision. A country does not search that list, so the name
    // counts as unknown.
    Country("VEL").AddHistoricalDecision("roads");
    CLogCapture countryCapture;
    Country("VEL").ApplyStartingHistory(nullptr);
    EXPECT_TRUE(Country("VEL").GetFlags().HasFlag("chartered"));
    EXPECT_TRUE(Country("VEL").GetFlags().HasFlag("tithed"));
    std::vector<std::string> unknown;
    // Other lines logged while the history is applied are of no interest here, hence the filter.
    for (const auto& line : countryCapture.Lines())
        if (line.text.find("unknown decision") != std::string::npos) unknown.push_back(line.text);
    EXPECT_EQ(unknown, std::vector<std::string>{"VEL has unknown decision 'roads'\n"});
}

TEST_F(DecisionWorld, DecisionsAskTheirBlocksAndRunTheirEffect) {
    LoadDecisions("country_decisions = { d = { potential = { tag = VEL } allow = { always = no }\r\n"
                  "  effect = { set_country_flag = done } ai_will_do = { factor = 2 modifier = { factor = 1.5 tag = VEL } } } }\r\n");
    const CDecision* decision = GetDecisionManager().FindCountryDecision("d");
    ASSERT_NE(decision, nullptr);
    CEventScope vel(1);
    vel.SetCountry(Tag("VEL"));
    CEventScope orm(1);
    orm.SetCountry(Tag("ORM"));
    EXPECT_TRUE(decision->IsPotential(vel));
    EXPECT_FALSE(decision->IsPotential(orm));
    EXPECT_FALSE(decision->IsAllowed(vel));
    // VEL meets the modifier's tag condition: 2 * 1.5 = 3. ORM does not and keeps the base factor
    // 2.
    EXPECT_FLOAT_EQ(decision->GetAIWeight(vel), 3.0f);
    EXPECT_FLOAT_EQ(decision->GetAIWeight(orm), 2.0f);
    // IsAllowed was false for this same scope just above: Execute does not ask the conditions, its
    // caller has to.
    decision->Execute(vel);
    EXPECT_TRUE(Country("VEL").GetFlags().HasFlag("done"));
}

TEST_F(DecisionWorld, RebelTypesAreFoundOnlyOnceLoaded) {
    // Decisions load before the rebel types: the name is unknown there.
    CLogCapture capture;
    CEffect early;
    ReadFromText(early, "zealots = 2\n");
    EXPECT_TRUE(early.IsEmpty());
    ASSERT_EQ(capture.Lines().size(), 1u);
    CInput rebels = CInput::Text("zealots = { }\r\n", "rebel_types.txt");
    GetRebelTypeDatabase().Load(*rebels);
    // Events load after them: the name makes rebels of that type.
    CEffect late;
    ReadFromText(late, "zealots = 2\n");
    ASSERT_EQ(late.GetChildCount(), 1u);
    const auto* made = dynamic_cast<const CCreateRebelsEffect*>(&late.GetChild(0));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetRebelType(), GetRebelTypeDatabase().Find("zealots"));
    // Values are held in thousandths, so 2 reads as 2000.
    EXPECT_EQ(made->GetValue(), 2000);
}

// A leaf that names the country it would act on.
class CTargetProbeEffect : public CEffect {
public:
    // Keeps both readings of the token, the this/from marker and a plain tag; GetTargetTag chooses
    // between them when the effect runs.
    void ReadValue(const CToken& token) override {
        SetThisFrom(token);
        m_own = FindCountryTag(token.GetView());
    }
    void ExecuteEffect(CEventScope& scope, int32_t) override { s_targets.push_back(GetTargetTag(scope, m_own).GetText()); }
    // Static because the registry's factory makes the probes and the block owns them. Clear it
    // before a run, or the targets of the last one remain.
    static std::vector<std::string> s_targets;

private:
    CCountryTag m_own;
};
std::vector<std::string> CTargetProbeEffect::s_targets;

TEST_F(DecisionWorld, ThisAndFromNameTheRootNeverTheEnclosingBlock) {
    // Must come before the block is read, since the class is chosen at reading.
    RegisterEffectClass(KW_WAR, [] { return std::make_unique<CTargetProbeEffect>(); });
    CEffect block;
    // With root VEL and from-province 4, owned by ORM, the four leaves give VEL, VEL, ORM, TAM.
    // The second is the telling one: inside the ORM block, this is still VEL.
    ReadFromText(block, "war = this\nORM = { war = this war = from war = TAM }\n");
    CTargetProbeEffect::s_targets.clear();
    CEventScope root(1);
    root.SetCountry(Tag("VEL"));
    root.SetFromProvince(4);
    block.ExecuteEffect(root, 0);
    EXPECT_EQ(CTargetProbeEffect::s_targets, (std::vector<std::string>{"VEL", "VEL", "ORM", "TAM"}));
    // A province root: the owner of its province.
    CTargetProbeEffect::s_targets.clear();
    // Province 2 belongs to VEL. No from is set on this scope, so just the first target is
    // checked.
    CEventScope province(1);
    province.SetProvince(2);
    block.ExecuteEffect(province, 0);
    EXPECT_EQ(CTargetProbeEffect::s_targets.front(), "VEL");
}

}  // namespace
