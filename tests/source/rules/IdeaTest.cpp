/*
 * Checks how ideas and their groups are read from script text, and what a loaded idea answers
 * about permissions, modifier values and its trigger. Modifier definitions are set up first, since
 * an idea's body may hold modifier keys such as land_morale. Load then fills the global idea
 * database and sorts the log: setup lines are returned, the remaining messages are collected in
 * the fixture. Several tests put a good entry after a bad one to prove that the reader finds its
 * place again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Keywords.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "rules/Idea.h"
#include "rules/ModifierDefinitions.h"
#include "support/LogCapture.h"
#include "support/TestConditionKeywords.h"
#include "system/Log.h"

namespace {

class IdeaTest : public ::testing::Test {
protected:
    void SetUp() override { InitModifierDefinitions(); }
    void TearDown() override { DestroyIdeaDatabase(); }

    // Loads the text as ideas.txt; returns the Setup lines.
    std::vector<std::string> Load(const std::string& text) {
        CLogCapture capture;
        CInput input = CInput::Text(text, "common/ideas.txt");
        LoadIdeaDatabase(*input);
        std::vector<std::string> setup;
        for (const SCapturedLogLine& line : capture.Lines()) {
            if (line.channel == LOG_SETUP) setup.push_back(line.file + ":" + std::to_string(line.line) + " " + line.text);
            else if (line.channel != LOG_TEXT_WARNINGS) other.push_back(line.text);
        }
        return setup;
    }

    std::vector<std::string> other;
};

// Ideas are numbered through the whole file and not per group: drill is the first idea of land but
// has index 3.
TEST_F(IdeaTest, IdeasAreNumberedFromOneAcrossGroupsAndTheNullGroupComesFirst) {
    const auto setup = Load(
        "sea = { pilots = { may_explore = yes } wrights = { } }\n"
        "land = { drill = { land_morale = 0.25 } }\n");
    const std::vector<std::string> expected = {
        "ideas:284 Idea Group #0 tag = none name = none ===>noidea \n",
        "ideas:284 Idea Group #1 tag = sea name = sea ===>pilots wrights \n",
        "ideas:284 Idea Group #2 tag = land name = land ===>drill \n",
    };
    EXPECT_EQ(setup, expected);
    EXPECT_TRUE(other.empty());

    CIdeaDatabase& db = GetIdeaDatabase();
    // The two counts differ in kind. This one counts the ideas from the file without noidea, while
    // GetCount counts groups and includes the null group. Both happen to be 3 here.
    EXPECT_EQ(db.GetNumberOfIdeas(), 3);
    ASSERT_EQ(db.GetCount(), 3u);
    EXPECT_EQ(db.GetByIndex(0), GetNullIdeaGroup());
    struct SCase {
        const char* name;
        int32_t index;
        const char* group;
    };
    for (const SCase& c : {SCase{"noidea", 0, "none"}, SCase{"pilots", 1, "sea"}, SCase{"wrights", 2, "sea"},
                           SCase{"drill", 3, "land"}}) {
        const CIdea* idea = db.Find(c.name);
        ASSERT_NE(idea, nullptr) << c.name;
        EXPECT_EQ(idea->GetIndex(), c.index) << c.name;
        EXPECT_EQ(idea->GetGroup()->GetName(), c.group) << c.name;
        EXPECT_EQ(idea->IsValid(), c.index != 0) << c.name;
    }
    EXPECT_EQ(db.Find("Pilots"), nullptr);
    // For a group read from the file, both accessors give the same list.
    EXPECT_EQ(db.GetByIndex(1)->GetReadIdeas(), db.GetByIndex(1)->GetIdeas());
    EXPECT_EQ(db.Find("drill")->GetValue(MODIFIER_LAND_MORALE).GetRaw(), 250);
}

TEST_F(IdeaTest, FlagsAreTrueOnlyForYes) {
    struct SCase {
        const char* value;
        bool expected;
    };
    // Each pass loads over the last one without a destroy. As yes comes first, a stale idea left
    // under the name i would fail the no case.
    for (const SCase& c : {SCase{"yes", true}, SCase{"no", false}, SCase{"maybe", false}, SCase{"1", false}}) {
        const std::string v = c.value;
        Load("g = { i = { may_explore = " + v + " cb_on_religious_enemies = " + v + " cb_on_government_enemies = " + v +
             " sea_repair = " + v + " no_religion_penalty = " + v + " } }");
        const CIdea* idea = GetIdeaDatabase().Find("i");
        ASSERT_NE(idea, nullptr);
        EXPECT_EQ(idea->MayExplore(), c.expected) << v;
        EXPECT_EQ(idea->MayAttackReligiousEnemies(), c.expected) << v;
        EXPECT_EQ(idea->MayAttackGovernmentEnemies(), c.expected) << v;
        EXPECT_EQ(idea->MayRepairAtSea(), c.expected) << v;
        EXPECT_EQ(idea->HasNoReligionPenalty(), c.expected) << v;
    }
}

TEST_F(IdeaTest, AFlagGivenABlockIsFalseAndTheBlockPassedOverWhole) {
    // The sea_repair inside the block must not leak into the idea, and land_morale behind it must
    // still be read. If the skip ended at the wrong brace, j or the group h would be misplaced,
    // which the group name and the two counts would show.
    Load("g = { i = { may_explore = { sea_repair = yes } land_morale = 0.5 } j = { } }\n"
         "h = { k = { } }\n");
    CIdeaDatabase& db = GetIdeaDatabase();
    const CIdea* i = db.Find("i");
    ASSERT_NE(i, nullptr);
    EXPECT_FALSE(i->MayExplore());
    EXPECT_FALSE(i->MayRepairAtSea());
    EXPECT_EQ(i->GetValue(MODIFIER_LAND_MORALE).GetRaw(), 500);
    ASSERT_NE(db.Find("j"), nullptr);
    EXPECT_EQ(db.Find("j")->GetGroup()->GetName(), "g");
    EXPECT_EQ(db.GetNumberOfIdeas(), 3);
    EXPECT_EQ(db.GetCount(), 3u);
}

TEST_F(IdeaTest, EffectsTextListsPermissionsInOrderThenValues) {
    // The file gives the flags in another order than the expected text, which shows that the
    // output order is fixed and not taken from the file.
    Load("g = { all = { sea_repair = yes no_religion_penalty = yes cb_on_government_enemies = yes "
         "cb_on_religious_enemies = yes may_explore = yes } plain = { } }");
    const CIdea* all = GetIdeaDatabase().Find("all");
    ASSERT_NE(all, nullptr);
    // The qualified call bypasses the idea's own override and yields the modifier part alone,
    // which must follow the permission lines unchanged.
    const std::string values = all->CModifier::GetEffectsText();
    EXPECT_EQ(all->GetEffectsText(),
              "MAY_EXPLORE\nMAY_ATTACK_RELIGIOUS_ENEMIES\nMAY_ATTACK_GOVERNMENT_ENEMIES\nNO_RELIGION_PENALTY\n"
              "MAY_REPAIR_AT_SEA\n" + values);
    // Without any permission the override adds nothing, not even an empty line.
    EXPECT_EQ(GetIdeaDatabase().Find("plain")->GetEffectsText(), GetIdeaDatabase().Find("plain")->CModifier::GetEffectsText());
    EXPECT_EQ(all->GetDescription(), "all_desc");
}

TEST_F(IdeaTest, TriggerIsKeptAndAnIdeaWithoutOneHasAnEmptyBlock) {
    // Set up ahead of Load, because the trigger's keys are read while the file is loaded.
    const CTestConditionKeywords conditions({KW_STABILITY, KW_WAR});
    Load("g = { open = { } guarded = { trigger = { stability = 1 war = no } land_morale = 0.1 } }");
    EXPECT_TRUE(GetIdeaDatabase().Find("open")->GetTrigger().IsEmpty());
    const CIdea* guarded = GetIdeaDatabase().Find("guarded");
    ASSERT_EQ(guarded->GetTrigger().GetChildCount(), 2u);
    EXPECT_EQ(guarded->GetTrigger().GetChild(0).GetKey(), "stability");
    EXPECT_EQ(guarded->GetTrigger().GetChild(1).GetKey(), "war");
    // Stands behind the trigger block in the text, so a value here proves that reading went on
    // after it.
    EXPECT_EQ(guarded->GetValue(MODIFIER_LAND_MORALE).GetRaw(), 100);
}

TEST_F(IdeaTest, BadEntriesAreSkippedWholeAndTheRestOfTheFileStaysIntact) {
    // An unknown key with a block, a group member that is no block and a
    // group that is no block: none of them swallows what follows.
    Load("g = {\n"
         "  a = { bogus = { land_morale = 5 } land_morale = 0.5 }\n"
         "  lone = 5\n"
         "  b = { }\n"
         "}\n"
         "flat = 3\n"
         "h = { c = { } }\n");
    CIdeaDatabase& db = GetIdeaDatabase();
    // Rejected entries use up no number: a, b and c get 1, 2 and 3 although lone and flat stand
    // between them.
    EXPECT_EQ(db.GetNumberOfIdeas(), 3);
    ASSERT_EQ(db.GetCount(), 3u);
    EXPECT_EQ(db.GetByIndex(2)->GetName(), "h");
    // The value is the idea's own 0.5. The 5 inside the bogus block would have given 5000.
    EXPECT_EQ(db.Find("a")->GetValue(MODIFIER_LAND_MORALE).GetRaw(), 500);
    EXPECT_EQ(db.Find("lone"), nullptr);
    EXPECT_EQ(db.Find("c")->GetIndex(), 3);
    // One message for each bad entry, in file order. The unknown modifier counts once, and the
    // contents of its block are not reported.
    ASSERT_EQ(other.size(), 3u);
    EXPECT_EQ(other[0], "unknown modifier 'bogus' in file common/ideas.txt\n");
    EXPECT_NE(other[1].find("Malformed token: lone"), std::string::npos) << other[1];
    EXPECT_NE(other[2].find("Malformed token: flat"), std::string::npos) << other[2];
}

TEST_F(IdeaTest, TheNullIdeaOutlivesItsDatabase) {
    Load("g = { i = { } }");
    CIdea* nullIdea = GetNullIdea();
    DestroyIdeaDatabase();
    EXPECT_EQ(GetNullIdea(), nullIdea);
    EXPECT_EQ(nullIdea->GetName(), "noidea");
    EXPECT_FALSE(nullIdea->IsValid());
    // The null idea keeps its group as well, so code that goes from one to the other still works
    // with no database loaded.
    ASSERT_EQ(GetNullIdeaGroup()->GetIdeas().size(), 1u);
    EXPECT_EQ(GetNullIdeaGroup()->GetIdeas()[0], nullIdea);
    // A fresh database after the destroy is empty until loaded.
    EXPECT_EQ(GetIdeaDatabase().GetCount(), 0u);
}

}  // namespace
