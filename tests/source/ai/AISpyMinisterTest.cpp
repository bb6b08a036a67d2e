// The spy minister: whom it spies on and with what.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/AISpyMinister.h"
#include "country/Country.h"
#include "source/ai/AIRecruitWorld.h"

namespace {

using Posted = std::vector<std::string>;

// Two actions of no cost: "plain" against any province, "court" against
// capitals only. G (7) is ORM's richest province (its capital F is 6), so a
// plain spy against ORM goes to G whatever the draws; H (8), TAM's capital,
// lies on another continent.
struct SSpyCase {
    const char* name;
    const char* actions;  // "plain", "court" or both
    const char* targets;  // the king's war targets
    bool atWarWithOrm;
    const char* group;    // VEL's technology group
    bool spies;
    const char* expected;  // "" for no spy
    int64_t draws;         // the countdown's and one per candidate
};

class SpyMinisterTest : public CAIRecruitWorld, public ::testing::WithParamInterface<SSpyCase> {
protected:
    void TearDown() override {
        DestroySpyActionDatabase();
        CAIRecruitWorld::TearDown();
    }
};

TEST_P(SpyMinisterTest, SpiesOnTheHostile) {
    const SSpyCase& c = GetParam();
    std::string actions;
    const std::string rest = "cost = 0 difficulty = 0 trigger = { } effect = { treasury = -1 } ai_will_do = { factor = 1 } }\r\n";
    if (std::string(c.actions).find("plain") != std::string::npos) actions += "plain = { " + rest;
    if (std::string(c.actions).find("court") != std::string::npos) actions += "court = { capital = yes " + rest;
    Read(actions, [](CReader& r) { GetSpyActionDatabase().Load(r); });
    P(G).SetBaseTax(CFixedPoint(200000), false);
    CCountry& vel = Country("VEL");
    vel.SetTechnologyGroup(GetTechnologyDatabase().FindGroup(c.group), false);
    if (c.spies) vel.AddEnvoys(ENVOY_SPIES, CFixedPoint(1000));
    for (const char* tag : {"ORM", "TAM"})
        if (std::string(c.targets).find(tag) != std::string::npos) m_king->SetWarTarget(Tag(tag), 1.0f);
    if (c.atWarWithOrm) {
        SetAtWar(Tag("VEL"), Tag("ORM"), true);
        // At war beside the enemy the army wanted grows by a quarter.
        Regiments("VEL", A, kFoot, 2);
    }
    Recount();
    ASSERT_FALSE(Strategy().ShouldEnvoysWait());
    m_king->SetSpendable(50.0f);
    auto& minister = MakeMinister<CAISpyMinister>();
    TakePosted();
    const int64_t before = m_game.GetAIRandomDraws();
    minister.Think();
    EXPECT_EQ(TakePosted(), *c.expected ? Posted{c.expected} : Posted{});
    EXPECT_EQ(m_game.GetAIRandomDraws() - before, c.draws);
    EXPECT_GE(minister.GetThinkCountdown(), 7);
    EXPECT_LE(minister.GetThinkCountdown(), 13);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpyMinisterTest,
    ::testing::Values(SSpyCase{"WarTarget", "plain", "ORM", false, "western", true, "spy plain 7", 3},
                      SSpyCase{"NothingHostile", "plain", "", false, "western", true, "", 1},
                      SSpyCase{"NoSpyAtHand", "plain", "ORM", false, "western", false, "", 1},
                      // Reach beyond the home continent only below 0.5.
                      SSpyCase{"OtherContinent", "plain", "TAM", false, "western", true, "", 1},
                      SSpyCase{"OtherContinentEastern", "plain", "TAM", false, "eastern", true, "", 1},
                      SSpyCase{"OtherContinentSlow", "plain", "TAM", false, "slow", true, "spy plain 8", 2},
                      // At war only the enemies: TAM, a war target in
                      // reach, is left alone.
                      SSpyCase{"AtWarOnlyTheEnemy", "plain", "TAM", true, "slow", true, "spy plain 7", 3},
                      // A capital-only action looks at the capital alone.
                      SSpyCase{"CapitalOnly", "court", "ORM", false, "western", true, "spy court 6", 2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
