/*
 * Checks how slider definitions are read from text and how a slider's position turns a definition
 * into modifier values. Load fills the global policy database and returns what was logged
 * meanwhile; reading a definition also registers its two event lists in the global on-action
 * database. A CPolicy is then built on a definition and takes its values from the step modifier
 * and from the modifier of the side it leans to.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Keywords.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Policy.h"
#include "script/OnAction.h"
#include "support/LogCapture.h"
#include "system/Log.h"

namespace {

class PolicyTest : public ::testing::Test {
protected:
    // Modifier names have to be defined before any text is read, or keys such as tax_income would
    // be reported as unknown. The on-action database is emptied because one test expects exactly
    // four lists.
    void SetUp() override {
        InitModifierDefinitions();
        DestroyOnActionDatabase();
    }
    void TearDown() override {
        DestroyPolicyDatabase();
        DestroyOnActionDatabase();
    }

    // The capture lasts only for this call, so the lines are copied out and returned by value.
    std::vector<SCapturedLogLine> Load(const std::string& text) {
        CLogCapture capture;
        CInput input = CInput::Text(text);
        LoadPolicyDatabase(*input);
        // Texts missing from the localisation are another matter.
        std::vector<SCapturedLogLine> lines;
        for (const SCapturedLogLine& line : capture.Lines())
            if (line.channel != LOG_TEXT_WARNINGS) lines.push_back(line);
        return lines;
    }
};

// In on_left and on_right the number before the sign is the weight and the one after it the event
// id. The harbour slider sets a single step value, which shows what a definition holds when the
// other keys are absent.
const char* const kSlider =
    "court = {\n"
    "  tax_income = 0.010\n"
    "  left_specific = { land_morale = 0.100 }\n"
    "  right_specific = { global_tax_modifier = 0.05 }\n"
    "  on_left = { 60 = 7101 40 = 7102 }\n"
    "  on_right = { 100 = 7103 }\n"
    "  left_locked = yes\n"
    "  right_locked = no\n"
    "}\n"
    "harbour = { trade_efficiency = 0.01 }\n";

TEST_F(PolicyTest, DefinitionsCountFromZeroWithoutNullEntryAndLog) {
    const auto lines = Load(kSlider);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].Summary(), std::to_string(LOG_SETUP) + "|policies|Policy #0 tag = court name = court\n");
    // This is the source line reported with the log entry, so it is tied to where the logging call
    // stands.
    EXPECT_EQ(lines[0].line, 132);
    EXPECT_EQ(lines[1].text, "Policy #1 tag = harbour name = harbour\n");

    auto& db = GetPolicyDatabase();
    ASSERT_EQ(db.GetCount(), 2u);
    const CPolicyDefinition* court = db.Find("court");
    ASSERT_NE(court, nullptr);
    EXPECT_EQ(court->GetIndex(), 0);
    EXPECT_EQ(db.Find("harbour")->GetIndex(), 1);
    EXPECT_TRUE(court->IsLeftLocked());
    EXPECT_FALSE(court->IsRightLocked());
    EXPECT_EQ(court->GetLeftName(), "court_left");
    EXPECT_EQ(court->GetRightName(), "court_right");
}

TEST_F(PolicyTest, ALockGivenABlockIsFalseAndTheBlockPassedOverWhole) {
    // Neither the yes nor the 0.5 inside the block may reach the slider: the right lock stays
    // false and the step stays at 10 thousandths, not 500. Finding harbour afterwards shows that
    // reading resumed at the right brace.
    Load("court = { left_locked = { right_locked = yes tax_income = 0.5 } tax_income = 0.01 }\n"
         "harbour = { }\n");
    auto& db = GetPolicyDatabase();
    ASSERT_EQ(db.GetCount(), 2u);
    const CPolicyDefinition* court = db.Find("court");
    ASSERT_NE(court, nullptr);
    EXPECT_FALSE(court->IsLeftLocked());
    EXPECT_FALSE(court->IsRightLocked());
    EXPECT_EQ(court->GetStepModifier().GetValue(MODIFIER_TAX_INCOME).GetRaw(), 10);
    ASSERT_NE(db.Find("harbour"), nullptr);
    EXPECT_EQ(db.Find("harbour")->GetIndex(), 1);
}

TEST_F(PolicyTest, EachSliderRegistersItsTwoOnActionLists) {
    Load(kSlider);
    const COnActionDatabase& actions = GetOnActionDatabase();
    ASSERT_EQ(actions.GetCount(), 4u);
    const char* const names[] = {"on_court_left", "on_court_right", "on_harbour_left", "on_harbour_right"};
    // Lists are registered in file order, left before right, with "on_" put before the side's
    // name.
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(actions.GetEntries()[i]->GetName(), names[i]);

    const CPolicyDefinition* court = GetPolicyDatabase().Find("court");
    EXPECT_EQ(actions.Find("on_court_left"), court->GetLeftActions());
    EXPECT_EQ(court->GetLeftActions()->GetTotalWeight(), 100);
    ASSERT_EQ(court->GetLeftActions()->GetEntries().size(), 2u);
    EXPECT_EQ(court->GetLeftActions()->GetEntries()[1].eventId, 7102);
    EXPECT_EQ(court->GetRightActions()->GetEntries()[0].eventId, 7103);
    // The text gives harbour no events, but its lists are registered nonetheless, with a total
    // weight of 0.
    EXPECT_EQ(actions.Find("on_harbour_right")->GetTotalWeight(), 0);

    // The on-action database owns the lists: they outlive the definitions.
    DestroyPolicyDatabase();
    // The court pointer is no longer usable here, so the list is looked up by name.
    EXPECT_EQ(actions.Find("on_court_left")->GetTotalWeight(), 100);
}

TEST_F(PolicyTest, PositionScalesStepAndLeaningSide) {
    Load(kSlider);
    const CPolicyDefinition* court = GetPolicyDatabase().Find("court");
    struct SCase {
        int32_t set;
        int32_t stored;
        int32_t tax;
        int32_t morale;
        int32_t globalTax;
    };
    // Values are in thousandths. The step is multiplied by the signed position, the leaning side
    // by its distance from 0: at -3 tax is 10 x -3 = -30, morale 100 x 3 = 300, and the right side
    // gives 0. Positions are held within -5 to 5, so 7 is stored as 5 and gives 50 and 250.
    const SCase cases[] = {
        {-3, -3, -30, 300, 0},  {0, 0, 0, 0, 0},        {2, 2, 20, 0, 100},  {1, 1, 10, 0, 50},
        {-1, -1, -10, 100, 0},  {7, 5, 50, 0, 250},     {-9, -5, -50, 500, 0},
    };
    for (const SCase& c : cases) {
        CPolicy policy(court);
        policy.SetPosition(4);  // earlier values must not linger
        // At 4 the tax was 40 and the global tax 200. Moving to -3 must give -30 and 0, so the
        // values are replaced, not added to.
        policy.SetPosition(c.set);
        EXPECT_EQ(policy.GetPosition(), c.stored) << c.set;
        EXPECT_EQ(policy.GetValue(MODIFIER_TAX_INCOME).GetRaw(), c.tax) << c.set;
        EXPECT_EQ(policy.GetValue(MODIFIER_LAND_MORALE).GetRaw(), c.morale) << c.set;
        EXPECT_EQ(policy.GetValue(MODIFIER_GLOBAL_TAX_MODIFIER).GetRaw(), c.globalTax) << c.set;
        EXPECT_EQ(policy.GetDisplayName(), "court");
    }
    // The definition itself is unchanged by its sliders.
    EXPECT_EQ(court->GetStepModifier().GetValue(MODIFIER_TAX_INCOME).GetRaw(), 10);
}

TEST_F(PolicyTest, MisspeltKeyGoesThroughTheModifierReader) {
    const auto lines = Load("court = { tax_incme = 0.01 left_specifc = { land_morale = 1 } tax_income = 0.02 }");
    // Two lines for the unknown keys, and one more because a definition logs itself when loaded.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "unknown modifier 'tax_incme' in file memory\n");
    EXPECT_EQ(lines[1].text, "unknown modifier 'left_specifc' in file memory\n");
    const CPolicyDefinition* court = GetPolicyDatabase().Find("court");
    // The value after the misspelt block is still read, 0.02 being 20 thousandths, while the
    // morale inside that block goes nowhere.
    EXPECT_EQ(court->GetStepModifier().GetValue(MODIFIER_TAX_INCOME).GetRaw(), 20);
    EXPECT_EQ(court->GetLeftModifier().GetValue(MODIFIER_LAND_MORALE).GetRaw(), 0);
}

}  // namespace
