#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/GovernanceCommands.h"
#include "country/Country.h"
#include "country/MessageHandler.h"
#include "country/Monarch.h"
#include "rules/Defines.h"
#include "rules/Government.h"
#include "rules/Idea.h"
#include "rules/Religion.h"
#include "source/commands/CommandWorld.h"

namespace {

// VEL (machine 1, this machine's player, human) and ORM (machine 2, the
// computer's) follow aurelic; VEL's slot 0 holds tolerant_faith.
class GovernanceCommandsTest : public CCommandWorld {
protected:
    void SetUp() override {
        CCommandWorld::SetUp();
        Read("NEWIDEAWE = { }\r\nNEWIDEAOTHER = { }\r\nCLAIM_DEFENDER = { }\r\nCLAIM_DEFENDER_OTHER = { }\r\n"
             "NEWFOGWE = { }\r\nNEWFOGOTHER = { }\r\n",
             [](CReader& r) { GetMessageHandler()->ReadMessageTypes(r); });
        std::string diplomacy = "diplomacy = { 20.0";
        for (int32_t i = 1; i < 15; ++i) diplomacy += " 0";
        CInput defines = CInput::Text(diplomacy + " }\r\n", "defines.txt");
        GetDefines()->Read(*defines);
        Own("VEL", {1, 2});
        Own("ORM", {6, 7});
        Country("VEL").SetCapital(1, false);
        Country("ORM").SetCapital(6, false);
        for (const char* tag : {"VEL", "ORM"}) Country(tag).SetReligion(Religion("aurelic"));
        AddThreePlayers();
        m_game.SetCountryController(Tag("VEL"), CONTROLLER_LOCAL_HUMAN);
        m_game.SetCountryController(Tag("ORM"), CONTROLLER_COMPUTER);
        Country("VEL").SetIdeaSlot(Idea("tolerant_faith"), 0, false);
        m_messages.Clear();
    }
    void TearDown() override {
        for (const char* name : {"aurelic", "vespine", "umbral"})
            const_cast<CReligion*>(Religion(name))->SetDefender(CCountryTag());
        DestroyDefines();
        CCommandWorld::TearDown();
    }
    static const CIdea* Idea(const char* name) { return GetIdeaDatabase().Find(name); }
    std::vector<std::string> MessageTypes() const {
        std::vector<std::string> types;
        for (const CMessage& message : m_messages.GetMessages())
            if (message.GetType()->GetName() != "NULL_MESSAGE") types.push_back(message.GetType()->GetName());
        return types;
    }
};

struct SIdeaCase {
    const char* name;
    const char* idea;
    int32_t slot;
    int32_t stability;
    bool valid;
    int32_t stabilityAfter;
};

class ChangeIdeaWorld : public GovernanceCommandsTest, public ::testing::WithParamInterface<SIdeaCase> {};

// Filling an empty slot is free; replacing costs 3.0 (at +1 down to -2, at
// +3 down to 0); below 0 no replacement.
TEST_P(ChangeIdeaWorld, Cases) {
    const SIdeaCase& c = GetParam();
    CCountry& vel = Country("VEL");
    vel.ChangeStability(CFixedPoint::FromRaw(c.stability) - vel.GetStability());
    CChangeIdea command(Tag("VEL"), c.idea ? Idea(c.idea) : nullptr, c.slot);
    ASSERT_EQ(Run(command, 1), c.valid);
    EXPECT_EQ(vel.GetStability().GetRaw(), c.valid ? c.stabilityAfter : c.stability);
    if (!c.valid) return;
    EXPECT_EQ(vel.GetIdeas()[static_cast<size_t>(c.slot)], Idea(c.idea));
    EXPECT_EQ(MessageTypes(), std::vector<std::string>{"NEWIDEAWE"});
}

INSTANTIATE_TEST_SUITE_P(Cases, ChangeIdeaWorld,
                         ::testing::Values(SIdeaCase{"fill_empty_slot", "open_courts", 1, 1000, true, 1000},
                                           SIdeaCase{"replace_at_plus_one", "open_courts", 0, 1000, true, -2000},
                                           SIdeaCase{"replace_at_plus_three", "open_courts", 0, 3000, true, 0},
                                           SIdeaCase{"replace_below_zero", "open_courts", 0, -1000, false, 0},
                                           SIdeaCase{"idea_held_already", "tolerant_faith", 1, 1000, false, 0},
                                           SIdeaCase{"no_idea", nullptr, 1, 1000, false, 0},
                                           SIdeaCase{"slot_minus_one", "open_courts", -1, 1000, false, 0},
                                           SIdeaCase{"slot_beyond", "open_courts", 2, 1000, false, 0}),
                         [](const ::testing::TestParamInfo<SIdeaCase>& info) { return std::string(info.param.name); });

// The human pays the cost, the computer nothing; a religion with a defender
// refuses a second claim.
TEST_F(GovernanceCommandsTest, DefenderOfTheFaith) {
    CCountry& vel = Country("VEL");
    vel.SetTreasury(CFixedPoint::FromRaw(50000));
    const CFixedPoint cost = vel.GetDefenderOfFaithCost();
    ASSERT_GT(cost.GetRaw(), 0);
    CClaimDefender claim(Tag("VEL"));
    ASSERT_TRUE(Run(claim, 1));
    EXPECT_EQ(Religion("aurelic")->GetDefender(), Tag("VEL"));
    EXPECT_EQ(vel.GetTreasury().GetRaw(), 50000 - cost.GetRaw());
    EXPECT_EQ(MessageTypes(), std::vector<std::string>{"CLAIM_DEFENDER"});
    CCountry& orm = Country("ORM");
    orm.SetTreasury(CFixedPoint::FromRaw(50000));
    CClaimDefender second(Tag("ORM"));
    EXPECT_FALSE(Run(second, 2));
    // Another faith's title: the computer claims it for free.
    orm.SetReligion(Religion("umbral"));
    CClaimDefender other(Tag("ORM"));
    ASSERT_TRUE(Run(other, 2));
    EXPECT_EQ(orm.GetTreasury().GetRaw(), 50000);
    // Too poor: refused.
    Country("TAM").SetReligion(Religion("vespine"));
    Country("TAM").SetTreasury(CFixedPoint::FromRaw(cost.GetRaw() - 1));
    CClaimDefender poor(Tag("TAM"));
    EXPECT_FALSE(Run(poor, 3));
}

TEST_F(GovernanceCommandsTest, GovernmentChangeRefusals) {
    CChangeFoG none(Tag("VEL"), nullptr);
    EXPECT_FALSE(Run(none, 1));
    CChangeFoG same(Tag("VEL"), Country("VEL").GetGovernment());
    EXPECT_FALSE(Run(same, 1));
    CChangeFoG nobody(CCountryTag(), nullptr);
    EXPECT_FALSE(Run(nobody, 1));
}

}  // namespace
