// The foreign minister: the worth of a war, and what its peacetime pass
// sends.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ai/AIForeignMinister.h"
#include "country/Country.h"
#include "country/Empire.h"
#include "source/ai/AIForeignWorld.h"

namespace {

using ForeignPosted = std::vector<std::string>;

// --- the war value -------------------------------------------------------------------------------

// Any value of 0 or more (the draw decides it).
constexpr float kForeignAnyValue = 1.0e9f;

// VEL weighs a war against the target; what differs from the quiet world
// (balanced, 20.0 both ways, even sides, no truce, no revolution).
struct SWarValueCase {
    const char* name;
    const char* target = "ORM";
    int32_t aggressiveness = 0;
    int32_t stability = 0;        // VEL's, thousandths
    bool humanOutlaw = false;     // the target a human over its badboy limit
    bool truce = false;           // VEL and the target fought until 1449
    bool married = false;
    int32_t relation = 20000;     // both ways, thousandths
    int32_t personality = CAIStrategy::kPersonalityBalanced;
    const char* targetReligion = "aurelic";
    const char* targetGroup = "western";
    int32_t antagonize = 0;
    int32_t badboy = 0;           // the target's, thousandths
    const char* revolution = "";  // the revolution's target
    const char* government = "crown";
    float expected = -1.0f;
    int64_t draws = 0;
};

class ForeignWarValueTest : public CAIForeignWorld, public ::testing::WithParamInterface<SWarValueCase> {};

TEST_P(ForeignWarValueTest, WeighsTheWar) {
    const SWarValueCase& c = GetParam();
    const char* target = c.target;
    Aggressiveness(c.aggressiveness);
    CCountry& vel = Country("VEL");
    vel.ChangeStability(CFixedPoint(c.stability) - vel.GetStability());
    Regard("VEL", target, c.relation);
    if (c.married) Marry("VEL", target);
    if (c.truce) {
        Read("diplomacy = { 1 -0.01 0.01 50 10 5 3 7 3 12 30 1500 0 0 5 }\r\n",
             [](CReader& r) { GetDefines()->Read(r); });
        Status("VEL", target).SetLastWar(CKT7Date("1449.1.1"));
        Status(target, "VEL").SetLastWar(CKT7Date("1449.1.1"));
    }
    Strategy().SetPersonality(c.personality);
    if (c.antagonize > 0) Strategy().AddAntagonize(Tag(target), c.antagonize);
    Country(target).SetReligion(Religion(c.targetReligion));
    Country(target).SetTechnologyGroup(GetTechnologyDatabase().FindGroup(c.targetGroup), false);
    Country(target).ChangeBadboy(CFixedPoint(c.badboy));
    if (c.humanOutlaw) {
        // An outlaw only in a game of one player: no host session.
        m_screen.SetSession(nullptr);
        Human(target);
        Country(target).ChangeBadboy(Country(target).GetBadboyLimit() + CFixedPoint(1000));
    }
    if (*c.revolution) m_game.SetRevolutionTarget(Tag(c.revolution));
    Govern("VEL", c.government);
    Recount();
    CAIForeignMinister& minister = Minister();
    const int64_t before = Draws();
    const float value = minister.GetWarValue(Tag(target));
    EXPECT_EQ(Draws() - before, c.draws);
    if (c.expected == kForeignAnyValue)
        EXPECT_GE(value, 0.0f);
    else
        EXPECT_NEAR(value, c.expected, 1.0e-4f);
}

// Against ORM in the quiet world: -10.0 for the relation, +0 for even
// sides (r = 1.0 is not above 1.0), x 0.75 for one faith, x 0.8: -6.0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ForeignWarValueTest,
    ::testing::Values(
        SWarValueCase{.name = "EvenSides", .expected = -6.0f},
        SWarValueCase{.name = "StabilityMinusTwo", .stability = -2000},
        // A human over the badboy limit is worth a war at any stability.
        SWarValueCase{.name = "StabilityMinusTwoHumanOutlaw", .stability = -2000, .humanOutlaw = true,
                      .expected = kForeignAnyValue, .draws = 1},
        SWarValueCase{.name = "Truce", .truce = true},
        // TAM lies 80 from VEL's capital, beyond 3 x 10 + 40.
        SWarValueCase{.name = "BeyondRange", .target = "TAM", .antagonize = 1},
        // A colonial VEL reaches 3 x 20 + 40 against a less advanced group:
        // (-10 + 0.25) x 0.75 x 0.8 x 0.75, no distance factor.
        SWarValueCase{.name = "ColonialAgainstWeaker", .target = "TAM", .personality = 4, .targetGroup = "eastern",
                      .antagonize = 1, .expected = -4.3875f},
        SWarValueCase{.name = "ColonialAgainstEqual", .target = "TAM", .personality = 4, .antagonize = 1},
        // A faith that may be annexed: 3 x 15 + 40 = 85, no antagonism
        // needed; -10 x (85 - 80) / 85 x 0.8.
        SWarValueCase{.name = "AnnexableInRange", .target = "TAM", .targetReligion = "vespine",
                      .expected = -0.4705882f},
        // Stronger: (2 / 1 + 1) / 2 = 1.5 gives +10 against the -10.
        SWarValueCase{.name = "HighAggressiveness", .aggressiveness = 2, .expected = 0.0f},
        SWarValueCase{.name = "LowAggressiveness", .aggressiveness = 1, .expected = -6.0f},
        SWarValueCase{.name = "LowAggressivenessMarried", .aggressiveness = 1, .married = true},
        SWarValueCase{.name = "NormalMarried", .married = true, .expected = -12.0f},
        SWarValueCase{.name = "LowAggressivenessFriendly", .aggressiveness = 1, .relation = 120000},
        SWarValueCase{.name = "NormalFriendly", .relation = 120000, .expected = -36.0f},
        // 0.4 before the random term draws from a range of 1: 0.4 / 5 x 0.8
        // x 1.3 whatever the draw.
        SWarValueCase{.name = "PointFourDrawsFromOne", .relation = 0, .personality = 1, .badboy = 400,
                      .expected = 0.0832f, .draws = 1},
        // While TAM's revolution stands a crown wants no other war; a
        // republic is free.
        SWarValueCase{.name = "CrownBesideRevolution", .revolution = "TAM"},
        SWarValueCase{.name = "RepublicBesideRevolution", .revolution = "TAM", .government = "free_state",
                      .expected = -6.0f},
        SWarValueCase{.name = "CrownAgainstRevolution", .revolution = "ORM", .expected = kForeignAnyValue,
                      .draws = 1}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the peacetime pass ----------------------------------------------------------------------------

using ForeignMinisterTest = CAIForeignWorld;

// Without a whole diplomat the minister sends nothing and keeps its war
// target, though ORM has become a friend whose war is worth nothing.
TEST_F(ForeignMinisterTest, NoDiplomatSendsNothingAndKeepsTheTarget) {
    Country("ORM").ChangeBadboy(CFixedPoint(400000));
    Recount();
    CAIKing& king = King();
    CAIForeignMinister& minister = Minister(king);
    minister.Think();
    ASSERT_EQ(minister.GetWarTarget(), Tag("ORM"));
    ASSERT_EQ(king.GetWarTargets().size(), 1u);
    const float value = minister.GetWarTargetValue();
    TakeActions();

    Country("VEL").AddEnvoys(ENVOY_DIPLOMATS, CFixedPoint(999) - Country("VEL").GetEnvoys(ENVOY_DIPLOMATS));
    Regard("VEL", "ORM", 190000);
    Strategy().AddProtect(Tag("ORM"), 6);
    const int64_t before = Draws();
    minister.Think();
    EXPECT_EQ(TakeActions(), ForeignPosted{});
    EXPECT_EQ(Draws() - before, 1);  // the countdown only
    EXPECT_EQ(minister.GetWarTarget(), Tag("ORM"));
    EXPECT_EQ(minister.GetWarTargetValue(), value);
    ASSERT_EQ(king.GetWarTargets().size(), 1u);
    EXPECT_EQ(king.GetWarTargets()[0].tag, Tag("ORM"));
    EXPECT_GE(minister.GetThinkCountdown(), 10);
    EXPECT_LE(minister.GetThinkCountdown(), 24);
}

// A guarantee scores 2 x protect + 30: at 50 it stays home, above it goes.
// Of two equal scores the country first in the table wins.
struct SGuaranteeCase {
    const char* name;
    int32_t protectOrm;
    int32_t protectPap;
    ForeignPosted expected;
};

class ForeignGuaranteeTest : public CAIForeignWorld, public ::testing::WithParamInterface<SGuaranteeCase> {};

TEST_P(ForeignGuaranteeTest, SendsTheBestAboveFifty) {
    const SGuaranteeCase& c = GetParam();
    Regard("VEL", "PAP", 20000);
    if (c.protectOrm > 0) Strategy().AddProtect(Tag("ORM"), c.protectOrm);
    if (c.protectPap > 0) Strategy().AddProtect(Tag("PAP"), c.protectPap);
    CAIForeignMinister& minister = Minister();
    TakeActions();
    minister.Think();
    EXPECT_EQ(TakeActions(), c.expected);
    EXPECT_EQ(minister.GetBestCandidate(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ForeignGuaranteeTest,
    ::testing::Values(SGuaranteeCase{"ExactlyFifty", 10, 0, {}},
                      SGuaranteeCase{"AboveFifty", 11, 0, {"guaranteeaction VEL>ORM"}},
                      SGuaranteeCase{"EqualScoresFirstCountry", 20, 20, {"guaranteeaction VEL>ORM"}},
                      SGuaranteeCase{"HigherLaterCountry", 20, 21, {"guaranteeaction VEL>PAP"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A human is spared proposals for 24 months after the last diplomat: 20 a
// month still to run (today 1450.6.1), never below 0; a computer never.
struct SContactCase {
    const char* name;
    bool human;
    const char* lastDiplomat;
    float expected;
};

class ForeignContactTest : public CAIForeignWorld, public ::testing::WithParamInterface<SContactCase> {};

TEST_P(ForeignContactTest, PenaltyPerMonthLeft) {
    const SContactCase& c = GetParam();
    if (c.human) Human("ORM");
    Status("VEL", "ORM").SetLastSendDiplomat(CKT7Date(c.lastDiplomat));
    EXPECT_EQ(Minister().GetHumanContactPenalty(Tag("ORM")), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ForeignContactTest,
                         ::testing::Values(SContactCase{"Today", true, "1450.6.1", 480.0f},
                                           SContactCase{"SeventeenMonths", true, "1449.1.20", 140.0f},
                                           SContactCase{"TwentyThreeMonths", true, "1448.7.1", 20.0f},
                                           SContactCase{"TwentyFourMonths", true, "1448.6.1", 0.0f},
                                           SContactCase{"LongAgo", true, "1440.1.1", 0.0f},
                                           SContactCase{"Computer", false, "1450.6.1", 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// An elector courted for the empire scores 400 and more; with a bride of
// another culture group and neither befriend nor vassal the score is 0.
// A house already married is not asked again.
struct SMarriageCase {
    const char* name;
    const char* culture;
    bool married;
    ForeignPosted expected;
};

class ForeignMarriageTest : public CAIForeignWorld, public ::testing::WithParamInterface<SMarriageCase> {};

TEST_P(ForeignMarriageTest, CultureGroupsDecide) {
    const SMarriageCase& c = GetParam();
    Country("ORM").SetPrimaryCulture(Culture(c.culture));
    if (c.married) Marry("VEL", "ORM");
    GetEmpire().AddElector(Tag("ORM"));
    Strategy().SetHREInterest(true);
    CAIForeignMinister& minister = Minister();
    TakeActions();
    minister.Think();
    EXPECT_EQ(TakeActions(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ForeignMarriageTest,
                         ::testing::Values(SMarriageCase{"SameGroup", "ostran", false, {"royal_marriage VEL>ORM"}},
                                           SMarriageCase{"OtherGroup", "kelt", false, {}},
                                           SMarriageCase{"AlreadyMarried", "ostran", true, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Military access through ORM (value 10): 10 + 500 when asked. A crown
// never asks the revolution's target; the republic beside it does; a human
// who saw a diplomat 23 months ago takes 20 off and is not asked.
struct SAccessCase {
    const char* name;
    const char* asker;
    const char* revolution;
    const char* lastDiplomat;  // to a human ORM; "" for a computer ORM
    ForeignPosted expected;
};

class ForeignAccessTest : public CAIForeignWorld, public ::testing::WithParamInterface<SAccessCase> {};

TEST_P(ForeignAccessTest, AsksForAccess) {
    const SAccessCase& c = GetParam();
    Regard("KAL", "ORM", 20000);
    Country("KAL").AddEnvoys(ENVOY_DIPLOMATS, CFixedPoint(3000));
    Strategy("KAL").SetInitialized(true);
    Strategy("KAL").SetPersonality(CAIStrategy::kPersonalityBalanced);
    Strategy(c.asker).AddMilitaryAccess(Tag("ORM"), 10);
    if (*c.revolution) m_game.SetRevolutionTarget(Tag(c.revolution));
    if (*c.lastDiplomat) {
        Human("ORM");
        Status(c.asker, "ORM").SetLastSendDiplomat(CKT7Date(c.lastDiplomat));
    }
    CAIForeignMinister& minister = Minister(c.asker);
    // Below 20 the war leaves access to be asked for.
    ASSERT_LT(minister.GetWarValue(Tag("ORM")), 20.0f);
    TakeActions();
    minister.Think();
    EXPECT_EQ(TakeActions(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ForeignAccessTest,
    ::testing::Values(SAccessCase{"Crown", "VEL", "", "", {"milaccess VEL>ORM"}},
                      SAccessCase{"CrownBesideRevolution", "VEL", "ORM", "", {}},
                      SAccessCase{"RepublicBesideRevolution", "KAL", "ORM", "", {"milaccess KAL>ORM"}},
                      SAccessCase{"HumanLately", "VEL", "", "1448.7.1", {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
