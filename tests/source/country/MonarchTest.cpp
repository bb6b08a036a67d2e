/*
 * Checks a ruler object: its random skills, reading and writing, its id, the leader attached to
 * it, the null ruler and the modifier worked out from its skills. Much of this rests on global
 * state, namely the id registry, the two id counters, the modifier tables and the game's random
 * generator. The fixture resets the ids, counters and modifier definitions for each test, and the
 * random test seeds the generator itself. Reading a monarch also registers it and can move the
 * counters, so the order of reads and counter checks matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "country/Monarch.h"
#include "data/ObjectId.h"
#include "data/Random.h"
#include "military/Leader.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/text/TextTestSupport.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Settings.h"
#include "rules/StaticModifiers.h"
#include "support/LogCapture.h"
#include "support/RoundTrip.h"
#include "system/Log.h"

namespace {

class MonarchTest : public ::testing::Test {
protected:
    // Both counters restart at 1, so the ids a test expects do not depend on the tests run before
    // it.
    void SetUp() override {
        InitIds(0, 1);
        ClearModifierDefinitions();
        InitModifierDefinitions();
        SetNextMonarchNumber(1);
        SetLeaderIdCounter(1);
    }
    // Monarchs made in a test body are locals and already destroyed when this runs, so none
    // outlives the id registry.
    void TearDown() override {
        DestroyStaticModifierDatabase();
        ClearModifierDefinitions();
        ShutdownIds();
    }

    // A monarch read from the text (registered under the id it names).
    static std::unique_ptr<CMonarch> Read(const std::string& text) {
        auto monarch = std::make_unique<CMonarch>();
        ReadFromText(*monarch, text);
        return monarch;
    }

    // A member, so the texts are in place before SetUp and until after TearDown. CURRENT_MONARCH
    // is the name that the monarch's modifier displays.
    CScopedTextDatabase m_texts{"CODE;ENGLISH;\r\nCURRENT_MONARCH;The ruler;\r\n", GetSettings().GetLanguage()};
};

struct SRandomiseCase {
    const char* name;
    int32_t base;
};

TEST_F(MonarchTest, RandomiseDrawsDipAdmMilInThatOrder) {
    for (const SRandomiseCase& c : {SRandomiseCase{"base_zero", 0}, SRandomiseCase{"base_five", 5},
                                    SRandomiseCase{"base_minus_four", -4}}) {
        for (int32_t seed = 1; seed <= 20; ++seed) {
            // The game's generator and a separate reference get the same seed, so the reference
            // predicts the rolls that Randomise will draw.
            GameRandomSeed = seed;
            ResetGameRandom();
            CRandomGenerator reference;
            reference.Seed(seed);
            // Taken after the reset, so the difference of three counts the draws of Randomise
            // alone.
            const int32_t draws = GameRandomDrawCount;

            CMonarch monarch;
            monarch.Randomise("Orwen", c.base);
            EXPECT_EQ(GameRandomDrawCount, draws + 3) << c.name;
            EXPECT_EQ(monarch.GetName(), "Orwen");
            // These three must be drawn in the order of the test's name; swapping two would
            // compare a skill with another skill's roll.
            const int32_t dip = reference.Next() % 6;
            const int32_t adm = reference.Next() % 6;
            const int32_t mil = reference.Next() % 6;
            // A skill is base + 3 + a roll of 0 to 5, held within 3 to 9. Base 0 gives 3 to 8,
            // base 5 gives 8 to 13 and so 8 or 9, and base -4 gives -1 to 4 and so 3 or 4.
            EXPECT_EQ(monarch.GetDIP(), std::clamp(c.base + 3 + dip, 3, 9)) << c.name << " seed " << seed;
            EXPECT_EQ(monarch.GetADM(), std::clamp(c.base + 3 + adm, 3, 9)) << c.name << " seed " << seed;
            EXPECT_EQ(monarch.GetMIL(), std::clamp(c.base + 3 + mil, 3, 9)) << c.name << " seed " << seed;
            if (c.base == 0) { EXPECT_LE(std::max({monarch.GetDIP(), monarch.GetADM(), monarch.GetMIL()}), 8); }
        }
    }
}

TEST_F(MonarchTest, SkillsAreKeptAsReadAndAMonarchIsMaleUnlessSaidOtherwise) {
    // Reading does not apply the 3 to 9 limits of Randomise: 12 and -1 are kept.
    const auto monarch = Read("name = \"Ysolde\"\nADM = 12\nDIP = -1\nMIL = 7\nregent = yes\n");
    EXPECT_EQ(monarch->GetName(), "Ysolde");
    EXPECT_EQ(monarch->GetADM(), 12);
    EXPECT_EQ(monarch->GetDIP(), -1);
    EXPECT_EQ(monarch->GetMIL(), 7);
    EXPECT_FALSE(monarch->IsFemale());
    EXPECT_TRUE(monarch->IsRegent());
    EXPECT_FALSE(Read("female = no\n")->IsFemale());
    EXPECT_TRUE(Read("female = yes\n")->IsFemale());
    // A block in place of a plain yes does not count as yes.
    EXPECT_FALSE(Read("female = { yes }\n")->IsFemale());
}

TEST_F(MonarchTest, TheWriterLeavesOutFemaleAndRegentUnlessTheyHold) {
    CMonarch monarch;
    monarch.SetName("Aldric");
    monarch.SetDIP(4);
    monarch.SetADM(5);
    monarch.SetMIL(6);
    // The id is written even while it is still 0 and 0. The last brace closes the monarch's own
    // block, whose opening is not part of this text.
    EXPECT_EQ(WriteText(monarch),
              "name=\"Aldric\"\nDIP=4\nADM=5\nMIL=6\nid={\n    id=0\n    type=0\n}\n}\n");
    monarch.SetFemale(true);
    monarch.SetRegent(true);
    EXPECT_EQ(WriteText(monarch),
              "name=\"Aldric\"\nDIP=4\nADM=5\nMIL=6\nfemale=yes\nregent=yes\nid={\n    id=0\n    type=0\n}\n}\n");
}

TEST_F(MonarchTest, ALoadedIdMovesTheNextMonarchNumberPastIt) {
    SetNextMonarchNumber(200);
    const auto late = Read("name = \"A\"\nid = { id = 500 type = 37 }\n");
    // The counter moves to one past the highest number loaded: 500 raises it from 200 to 501, and
    // the later 150 leaves it there.
    EXPECT_EQ(GetNextMonarchNumber(), 501);
    // CId takes the type first and the number second, the reverse of the order in the text.
    EXPECT_EQ(FindObjectById(CId(37, 500)), late.get());
    const auto early = Read("name = \"B\"\nid = { id = 150 type = 37 }\n");
    EXPECT_EQ(GetNextMonarchNumber(), 501);

    CMonarch fresh;
    // Takes the counter's value, 501, and then advances it to 502.
    fresh.AssignNewMonarchId();
    EXPECT_EQ(fresh.GetId(), CId(37, 501));
    EXPECT_EQ(GetNextMonarchNumber(), 502);
}

TEST_F(MonarchTest, ALeaderBlockWithoutAnIdGetsANewLeaderId) {
    // A leader without an id takes the counter's 12 and moves it to 13; one that brings its own
    // id, 57, moves it to 58.
    SetLeaderIdCounter(12);
    const auto monarch = Read("name = \"C\"\nleader = { name = \"C\" type = general fire = 3 }\n");
    ASSERT_TRUE(monarch->HasLeader());
    EXPECT_EQ(monarch->GetLeader()->GetId(), CId(38, 12));
    EXPECT_EQ(monarch->GetLeader()->GetFire(), 3);
    EXPECT_EQ(GetLeaderIdCounter(), 13);

    const auto other = Read("leader = { name = \"D\" id = { id = 57 type = 38 } }\n");
    EXPECT_EQ(other->GetLeader()->GetId(), CId(38, 57));
    EXPECT_EQ(GetLeaderIdCounter(), 58);
    EXPECT_FALSE(Read("name = \"E\"\n")->HasLeader());
}

TEST_F(MonarchTest, AWrittenMonarchWithItsLeaderReadsBackTheSame) {
    const std::string source =
        "name = \"Brannoc\"\nDIP = 8\nADM = 4\nMIL = 9\nfemale = yes\n"
        "id = { id = 42 type = 37 }\n"
        "leader = {\n    name = \"Brannoc\"\n    type = admiral\n    manuever = 3\n    fire = 2\n    shock = 1\n"
        "    siege = 0\n    activation = \"1440.5.2\"\n    death_date = \"1471.1.9\"\n"
        "    id = { id = 7 type = 38 }\n}\n";
    CBlob text;
    CBlob binary;
    {
        // This monarch goes away at the end of the inner block, before the text is read back;
        // otherwise ids 42 and 7 would still be in use and the readers would meet them.
        const auto monarch = Read(source);
        text = WriteToBlob(*monarch, false);
        binary = WriteToBlob(*monarch, true);
    }
    const std::string written = StringOf(text);
    // The id before the leader; the leader's own id last in its block.
    EXPECT_LT(written.find("id={"), written.find("leader={"));
    EXPECT_NE(written.find("    death_date=\"1471.1.9\"\n    id={\n"), std::string::npos) << written;

    CLogCapture capture;
    // Read and written again, both forms must come out byte for byte the same, so a field lost by
    // the reader or the writer shows up here.
    EXPECT_EQ(Rewritten(text, false, [] { return std::make_unique<CMonarch>(); }), written);
    EXPECT_EQ(Rewritten(binary, true, [] { return std::make_unique<CMonarch>(); }), StringOf(binary));
    // Each was registered once: no object met another under its id.
    EXPECT_TRUE(capture.Lines().empty()) << capture.Lines()[0].text;
}

TEST_F(MonarchTest, TheNullMonarchIsNoRuler) {
    const CMonarch* null = GetNullMonarch();
    EXPECT_EQ(null->GetName(), "No Ruler");
    EXPECT_EQ(null->GetADM(), 6);
    EXPECT_EQ(null->GetDIP(), 6);
    EXPECT_EQ(null->GetMIL(), 6);
    EXPECT_FALSE(null->HasLeader());
    // The null ruler has ordinary skills of 6, so only IsValid tells it apart; a newly made
    // monarch is valid even without an id.
    EXPECT_FALSE(null->IsValid());
    EXPECT_TRUE(CMonarch().IsValid());
}

TEST_F(MonarchTest, TheMonarchModifierIsTheSkillsTimesTheirStaticModifiers) {
    CInput input = CInput::Text(
        "monarch_adm = { stability_cost_modifier = -0.05 }\nmonarch_dip = { badboy_limit = 2 }\n"
        "base_values = { }\n");
    LoadStaticModifiers(*input);
    CMonarch monarch;
    monarch.SetADM(4);
    monarch.SetDIP(5);
    monarch.SetMIL(6);
    monarch.UpdateModifier();
    const CModifier& modifier = monarch.GetModifier();
    // Raw values are in thousandths: administration 4 times -0.05 is -0.2, or -200, and diplomacy
    // 5 times 2 is 10, or 10000.
    EXPECT_EQ(modifier.GetValue(MODIFIER_STABILITY_COST_MODIFIER).GetRaw(), -200);
    EXPECT_EQ(modifier.GetValue(MODIFIER_BADBOY_LIMIT).GetRaw(), 10000);
    // No monarch_mil: the military skill adds nothing.
    EXPECT_EQ(modifier.GetValue(MODIFIER_LAND_MORALE).GetRaw(), 0);
    EXPECT_TRUE(modifier.GetSources().empty());
    EXPECT_EQ(modifier.GetDisplayName(), "The ruler");

    // Again from scratch: nothing doubles.
    monarch.SetADM(1);
    monarch.UpdateModifier();
    // One times -0.05 is -50; adding onto the earlier result would have given -250.
    EXPECT_EQ(monarch.GetModifier().GetValue(MODIFIER_STABILITY_COST_MODIFIER).GetRaw(), -50);

    EXPECT_FALSE(monarch.GetADMEffectsText().empty());
    EXPECT_FALSE(monarch.GetDIPEffectsText().empty());
    // With no monarch_mil loaded there is no effect to describe, so the text is empty and not an
    // error.
    EXPECT_EQ(monarch.GetMILEffectsText(), "");
}

}  // namespace
