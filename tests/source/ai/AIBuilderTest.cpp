// The builder of a computer-run country: how it scores a first fort and a
// manufactory, which pair wins a tie, how its building plan pays (strictly
// more than the cost, the savings when the strategy wants the building or
// keeps nothing back, never below 0), the treasury the strategy keeps back
// lowered on the king's side only, and plans ended by war or a lost
// province.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ai/AIBuildBuildingPlan.h"
#include "ai/AIBuilder.h"
#include "ai/AIEvents.h"
#include "ai/CountryAI.h"
#include "commands/ConstructionCommands.h"
#include "map/CenterOfTrade.h"
#include "rules/TradeGoods.h"
#include "source/ai/AIMinisterWorld.h"

namespace {

// The world's four buildings, then a shrine that is the temple's twin.
const char* BuilderBuildings() {
    static const std::string text = std::string(AIMinisterBuildings()) +
                                    "shrine = { local_tax_modifier = 0.25 cost = 50 }\r\n";
    return text.c_str();
}

class AIBuilderTest : public CAIMinisterWorld {
protected:
    // Level 0 allows every building. The buildings are read before the
    // levels that name them, and again over the world's own list before the
    // map is made, in the same order.
    std::string TechnologyText() const override {
        Read(BuilderBuildings(), [](CReader& r) { GetBuildingDatabase()->Load(r); });
        return "tables = { land_tech = {\r\n"
               "  technology = { id = 0 average_year = 1400 temple = yes fort = yes chancery = yes mill = yes "
               "shrine = yes }\r\n"
               "} }\r\n"
               "groups = { western = { modifier = 1.0 } eastern = { modifier = 0.5 } }\r\n";
    }
    std::string MapFolder() override {
        Read(BuilderBuildings(), [](CReader& r) { GetBuildingDatabase()->Load(r); });
        GetBuildingDatabase()->ResolveManufactoryGoods(
            [](const std::string& name) -> const CTradeGoods* { return GetTradeGoodsDatabase().Find(name); });
        return CAIMinisterWorld::MapFolder();
    }
    void TearDown() override {
        for (int32_t id = 1; id <= 8; ++id) P(id).SetCenterOfTrade(nullptr);
        m_centre.reset();
        CAIMinisterWorld::TearDown();
    }

    // A builder whose start chooses nothing (the strategy is not worked out
    // until the test says so).
    CAIBuilder& IdleBuilder(CAIKing& king) {
        Strategy().SetInitialized(false);
        CAIBuilder& builder = Minister<CAIBuilder>(king);
        Strategy().SetInitialized(true);
        return builder;
    }
    // A started building plan of the builder's.
    static CAIBuildBuildingPlan& Plan(CAIKing& king, CAIBuilder& builder, int32_t province, const char* building) {
        auto* plan = new CAIBuildBuildingPlan(king);
        plan->Init(builder, P(province), *Building(building));
        builder.AddChild(*plan);
        plan->Start();
        return *plan;
    }
    static std::vector<std::string> Plans(const CAIBuilder& builder) {
        std::vector<std::string> plans;
        for (const CAIAgent* child : builder.GetChildren())
            if (const auto* plan = dynamic_cast<const CAIBuildBuildingPlan*>(child))
                plans.push_back(plan->GetBuilding()->GetName() + " " + std::to_string(plan->GetProvince()->GetId()));
        return plans;
    }
    static float Cost(const char* building) {
        return static_cast<float>(Country("VEL").GetBuildingCost(*Building(building)).GetRaw()) / 1000.0f;
    }
    static float Rating(int32_t province, const char* building) {
        return static_cast<float>(Building(building)->RateForProvince(P(province)).GetRaw()) / 1000.0f;
    }

    std::unique_ptr<CCenterOfTrade> m_centre;
};

// --- scores ----------------------------------------------------------------------------------

// A first fort: its wishes and value, at least 1, a hundredfold, doubled in
// the capital and again at its centre of trade's place (at least 100, 200
// and 400), before the division by its cost.
struct SFortCase {
    const char* name;
    int32_t province;
    bool capital;
    bool centreHere;
    float factor;
};

class BuilderFortTest : public AIBuilderTest, public ::testing::WithParamInterface<SFortCase> {};

TEST_P(BuilderFortTest, AHundredfoldDoubledInTheCapitalAndAtTheCentre) {
    const SFortCase& c = GetParam();
    if (c.capital) {
        Country("VEL").SetCapitalId(c.province);
        Recount();
    }
    if (c.centreHere) {
        m_centre = std::make_unique<CCenterOfTrade>(&P(c.province));
        P(c.province).SetCenterOfTrade(m_centre.get());
    }
    ASSERT_EQ(P(c.province).GetFortLevel(), 0);
    CAIBuilder& builder = IdleBuilder(King(0.0f));
    const float base = std::max(Rating(c.province, "fort"), 1.0f);
    EXPECT_FLOAT_EQ(builder.ScoreBuilding(P(c.province), *Building("fort")), base * c.factor / Cost("fort"));
}

INSTANTIATE_TEST_SUITE_P(Cases, BuilderFortTest,
                         ::testing::Values(SFortCase{"Plain", CAIMinisterWorld::C, false, false, 100.0f},
                                           SFortCase{"Capital", CAIMinisterWorld::C, true, false, 200.0f},
                                           SFortCase{"CapitalAtItsCentre", CAIMinisterWorld::C, true, true, 400.0f},
                                           SFortCase{"CentreOutsideTheCapital", CAIMinisterWorld::C, false, true, 200.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// A manufactory where its goods grow: its value, at least 1, + 50, + 45 for
// the primary culture (30 its group, 20 accepted), halved outside the
// capital's area (at least 96 in the capital's area at home); then by the
// cost and by one more than the mills already standing.
struct SMillCase {
    const char* name;
    int32_t province;
    const char* culture;
    bool accepted;
    bool millStanding;
    float added;
    float factor;
};

class BuilderMillTest : public AIBuilderTest, public ::testing::WithParamInterface<SMillCase> {};

TEST_P(BuilderMillTest, CultureAreaAndCount) {
    const SMillCase& c = GetParam();
    const CTradeGoods* barley = GetTradeGoodsDatabase().Find("barley");
    P(c.province).SetTradeGoods(barley, false);
    P(c.province).SetCulture(Culture(c.culture), false);
    if (c.accepted) Country("VEL").AddAcceptedCulture(Culture(c.culture), false);
    if (c.millStanding) P(C).AddBuilding(Building("mill"), false);
    CAIBuilder& builder = IdleBuilder(King(0.0f));
    const float count = c.millStanding ? 2.0f : 1.0f;
    const float base = std::max(Rating(c.province, "mill"), 1.0f);
    EXPECT_FLOAT_EQ(builder.ScoreBuilding(P(c.province), *Building("mill")),
                    (base + c.added) * c.factor / Cost("mill") / count);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BuilderMillTest,
    ::testing::Values(SMillCase{"PrimaryInTheCapitalArea", CAIMinisterWorld::B, "ostran", false, false, 95.0f, 1.0f},
                      SMillCase{"SameGroup", CAIMinisterWorld::B, "dravesh", false, false, 80.0f, 1.0f},
                      SMillCase{"Accepted", CAIMinisterWorld::B, "kelt", true, false, 70.0f, 1.0f},
                      SMillCase{"Foreign", CAIMinisterWorld::B, "kelt", false, false, 50.0f, 1.0f},
                      SMillCase{"OutsideTheCapitalArea", CAIMinisterWorld::E, "ostran", false, false, 95.0f, 0.5f},
                      SMillCase{"OneStanding", CAIMinisterWorld::B, "ostran", false, true, 95.0f, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the choice ------------------------------------------------------------------------------

TEST_F(AIBuilderTest, EqualScoresKeepTheEarlierBuilding) {
    // Temple and shrine are twins; the strategy wants both in B alike.
    Strategy().AddBuildingProvince("shrine", B, 1000);
    Strategy().AddBuildingProvince("temple", B, 1000);
    CAIBuilder& builder = Minister<CAIBuilder>(King(0.0f));
    EXPECT_EQ(Plans(builder), (std::vector<std::string>{"temple 2"}));
}

TEST_F(AIBuilderTest, WithoutAControlledProvinceNoPlanIsMade) {
    for (int32_t id : {A, B, C, E}) P(id).SetController(Tag("ORM"), CKT7Date(), false);
    CAIBuilder& builder = Minister<CAIBuilder>(King(0.0f));
    EXPECT_TRUE(builder.GetChildren().empty());
}

TEST_F(AIBuilderTest, APlanUnderWayThatScoresBetterKeepsANewOneOut) {
    CAIKing& king = King(0.0f);
    CAIBuilder& builder = IdleBuilder(king);
    // The strategy wants a temple in C badly; B is the best new choice.
    Strategy().AddBuildingProvince("temple", C, 5000);
    Plan(king, builder, C, "temple");
    builder.ChooseBuilding();
    EXPECT_EQ(Plans(builder), (std::vector<std::string>{"temple 3"}));
}

// --- paying ----------------------------------------------------------------------------------

// A temple (50) in B. Savings join the spendable money when the strategy
// keeps nothing back or wants the building.
struct SPayCase {
    const char* name;
    int32_t keptBack;  // the strategy's treasury apart from the temple
    bool wished;
    float spendable, savings;
    bool built;
    float spendableAfter, savingsAfter;
};

class BuilderPayTest : public AIBuilderTest, public ::testing::WithParamInterface<SPayCase> {};

TEST_P(BuilderPayTest, StrictlyMoreThanTheCost) {
    const SPayCase& c = GetParam();
    Strategy().SetTreasury(c.keptBack);
    if (c.wished) Strategy().AddBuildingProvince("temple", B, 10);
    CAIKing& king = King(0.0f);
    CAIBuilder& builder = IdleBuilder(king);
    CAIBuildBuildingPlan& plan = Plan(king, builder, B, "temple");
    ASSERT_FALSE(Strategy().ShouldBuilderWait());
    king.SetSpendable(c.spendable);
    king.SetSavings(c.savings);
    EXPECT_EQ(plan.TryToBuild(), c.built);
    EXPECT_FLOAT_EQ(king.GetSpendable(), c.spendableAfter);
    EXPECT_FLOAT_EQ(king.GetSavings(), c.savingsAfter);
    const auto orders = PostedOf<CConstructBuildingCommand>();
    ASSERT_EQ(orders.size(), c.built ? 1u : 0u);
    if (c.built) {
        EXPECT_EQ(orders.front()->GetBuilding(), Building("temple"));
        EXPECT_EQ(orders.front()->GetProvince(), B);
        EXPECT_TRUE(builder.GetChildren().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BuilderPayTest,
    ::testing::Values(SPayCase{"CostEqualsMoney", 120, false, 50.0f, 100.0f, false, 50.0f, 100.0f},
                      SPayCase{"SpendableOnly", 120, false, 60.0f, 100.0f, true, 10.0f, 100.0f},
                      // Nothing kept back: the savings pay, the spendable money
                      // the shortfall.
                      SPayCase{"NothingKeptBack", 0, false, 10.0f, 45.0f, true, 5.0f, 0.0f},
                      SPayCase{"WishedFromSavings", 120, true, 0.0f, 60.0f, true, 0.0f, 10.0f},
                      SPayCase{"WishedTooLittle", 120, true, 5.0f, 45.0f, false, 5.0f, 45.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AIBuilderTest, AWishedBuildingLowersTheTreasuryOnTheKingsSideOnly) {
    Strategy().AddBuildingProvince("temple", B, 10);
    const int32_t keptBack = Strategy().GetTreasury();
    ASSERT_EQ(keptBack, 50);
    CAIKing& king = King(0.0f, 80.0f);
    CAIBuilder& builder = IdleBuilder(king);
    ASSERT_TRUE(Plan(king, builder, B, "temple").TryToBuild());
    // The saved strategy is what every machine has; the king's view is less.
    EXPECT_EQ(Strategy().GetTreasury(), keptBack);
    EXPECT_EQ(king.GetStrategyTreasury(), 0);
    // A refresh clears the strategy and the tally starts again.
    Strategy().Clear();
    Strategy().SetTreasury(70);
    EXPECT_EQ(king.GetStrategyTreasury(), 70);
}

TEST_F(AIBuilderTest, TheBudgetCountsTheTreasuryTheKingSpent) {
    Strategy().AddBuildingProvince("temple", B, 10);
    CCountryAI opponent(Tag("VEL"));
    ASSERT_NE(opponent.GetAIKing(), nullptr);
    EXPECT_FALSE(opponent.IsInDanger());
    opponent.GetAIKing()->SpendStrategyTreasury(50);
    EXPECT_TRUE(opponent.IsInDanger());
    EXPECT_EQ(Strategy().GetTreasury(), 50);
    opponent.Shutdown();
}

// --- war and lost provinces ------------------------------------------------------------------

TEST_F(AIBuilderTest, PrioritiesAndAWarJoined) {
    CAIKing& king = King(0.0f);
    CAIBuilder& builder = IdleBuilder(king);
    CAIBuildBuildingPlan& temple = Plan(king, builder, B, "temple");
    CAIBuildBuildingPlan& fort = Plan(king, builder, C, "fort");
    EXPECT_FLOAT_EQ(temple.GetPriority(), 55555.0f);
    EXPECT_FLOAT_EQ(fort.GetPriority(), 100.0f);
    // A war between others ends nothing.
    NotifyJoinedWar(Tag("ORM"), Tag("TAM"));
    EXPECT_EQ(builder.GetChildren().size(), 2u);
    SetAtWar(Tag("VEL"), Tag("ORM"), true);
    temple.UpdatePriority();
    EXPECT_FLOAT_EQ(temple.GetPriority(), 0.0f);
    // VEL as the attacked side: both plans fail at once.
    NotifyJoinedWar(Tag("ORM"), Tag("VEL"));
    EXPECT_TRUE(builder.GetChildren().empty());
    EXPECT_TRUE(PostedOf<CConstructBuildingCommand>().empty());
    SetAtWar(Tag("VEL"), Tag("ORM"), false);
}

TEST_F(AIBuilderTest, AThinkFailsAPlanInALostProvinceAndDrawsOnce) {
    CAIKing& king = King(100.0f);
    CAIBuilder& builder = IdleBuilder(king);
    CAIBuildBuildingPlan& lost = Plan(king, builder, E, "temple");
    CAIBuildBuildingPlan& kept = Plan(king, builder, B, "temple");
    P(E).SetController(Tag("ORM"), CKT7Date(), false);
    const int64_t before = m_game.GetAIRandomDraws();
    builder.Think();
    EXPECT_EQ(m_game.GetAIRandomDraws(), before + 1);
    EXPECT_TRUE(lost.HasFailed());
    EXPECT_TRUE(kept.HasSucceeded());
    EXPECT_EQ(builder.GetThinkCountdown(), 1);
    EXPECT_EQ(PostedOf<CConstructBuildingCommand>().size(), 1u);
}

}  // namespace
