// The expansion minister and its colonist plan on the colonising world: the
// colony score and its bonus beside own land, the candidates it may draw,
// when it chooses at all, its weighted draw, its think's pace, and how the
// plan pays from the king's spendable money and savings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "ai/AIExpansionMinister.h"
#include "ai/AISendColonistPlan.h"
#include "ai/AIWeightedPick.h"
#include "map/ConstructionKinds.h"
#include "rules/ModifierDefinitions.h"
#include "source/ai/ExpansionWorld.h"

namespace {

class AIExpansionMinisterTest : public CExpansionWorld {
protected:
    void SetUp() override {
        CExpansionWorld::SetUp();
        // A colonist costs 49 (50 to the plan) wherever it goes.
        SetEconomyValue(21, 49000);
        SetEconomyValue(22, 1000000000);
        for (int32_t id : {E, F}) {
            P(id).SetTradeGoods(GetTradeGoodsDatabase().Find("barley"), false);
            P(id).SetBaseTax(CFixedPoint(3000), false);
        }
        Country("VEL").AddEnvoys(ENVOY_COLONISTS, CFixedPoint(2000));
        Strategy().SetInitialized(true);
        Strategy().SetPersonality(CAIStrategy::kPersonalityBalanced);
        // Colonial growth counts from 0 a year.
        SetCountryValue(12, 0);
    }
    void TearDown() override {
        for (int32_t id = A; id <= I; ++id) P(id).DestroyConstructions();
        CExpansionWorld::TearDown();
    }

public:
    // The score the rules give before the bonus: (base tax + value) over a
    // hundredth of the distance from the capital, times the colonist's
    // chance, at least 1.0.
    static float PlainScore(int32_t province, int32_t value) {
        const CCountry& vel = Country("VEL");
        const float tax = static_cast<float>(P(province).GetBaseTax().GetRaw()) / 1000.0f;
        const float distance = static_cast<float>(vel.GetDistanceFromCapital(province).GetRaw()) / 1000.0f / 100.0f;
        const float chance = static_cast<float>(vel.GetColonistChance(province).GetRaw()) / 1000.0f;
        const float score = (tax + static_cast<float>(value)) / distance * chance;
        return score < 1.0f ? 1.0f : score;
    }
    // VEL's technology group learns too slowly to need a city of its own
    // beside a colony with goods: F, beside nothing of VEL's, may be settled.
    static void SlowGroup() { Country("VEL").SetTechnologyGroup(GetTechnologyDatabase().FindGroup("slow"), false); }
    // A colony of VEL's on its way in the province.
    static void ColonyUnderWay(int32_t province) {
        auto construction = std::make_unique<CTestConstruction>(KW_COLONY_CONSTRUCTION, "VEL");
        P(province).AddConstruction(std::move(construction));
    }
    // An own province of VEL's that is no city and not of its people: a
    // colony still to grow.
    static void OwnColony(int32_t province) {
        P(province).SetCitySize(CFixedPoint(CProvince::kColonySize), false, false);
        P(province).SetCulture(Culture("kelt"), false);
    }
};

using ExpansionW = AIExpansionMinisterTest;

// The preconditions every test below relies on.
TEST_F(AIExpansionMinisterTest, TheWorldLeavesTheColonistsFree) {
    Strategy().AddColonizeProvince(E, 10);
    ASSERT_EQ(Strategy().GetColonizeList().size(), 1u);
    EXPECT_TRUE(Strategy().CanColonise());
    EXPECT_TRUE(Strategy().WantsColonistsNow());
    EXPECT_FALSE(Strategy().NeedsRegiments());
    EXPECT_FALSE(Strategy().NeedsShips());
    EXPECT_FALSE(Strategy().WantsBuildingNow());
    EXPECT_TRUE(Strategy().CanAffordColonies());
    EXPECT_FALSE(Strategy().ShouldExpansionWait());
    EXPECT_EQ(Country("VEL").GetColonizationCost(E).GetRaw(), 49000);
}

struct SColonyScoreCase {
    const char* name;
    std::function<void()> arrange;
    int32_t province;
    int32_t value;
    // The bonus over the plain score; 0: -1.0, no colony possible.
    float bonus;
};

class ColonyScoreTest : public AIExpansionMinisterTest, public ::testing::WithParamInterface<SColonyScoreCase> {};

TEST_P(ColonyScoreTest, PlainScoreTimesTheBonus) {
    const SColonyScoreCase& c = GetParam();
    if (c.arrange) c.arrange();
    Recount();
    const auto& minister = Minister<CAIExpansionMinister>();
    const float score = minister.GetColonyScore(P(c.province), c.value);
    if (c.bonus == 0.0f)
        EXPECT_EQ(score, -1.0f);
    else
        EXPECT_EQ(score, PlainScore(c.province, c.value) * c.bonus);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColonyScoreTest,
    ::testing::Values(
        SColonyScoreCase{"BesideOurCity", nullptr, ExpansionW::E, 40, 1000.0f},
        SColonyScoreCase{"FarFromOurLand", ExpansionW::SlowGroup, ExpansionW::F, 40, 1.0f},
        SColonyScoreCase{"BesideOurColonyUnderWay",
                   [] {
                       ExpansionW::SlowGroup();
                       ExpansionW::ColonyUnderWay(ExpansionW::E);
                   },
                   ExpansionW::F, 40, 1000.0f},
        // Nothing to gain: the least score, 1.0.
        SColonyScoreCase{"NothingToGain",
                   [] {
                       ExpansionW::SlowGroup();
                       ExpansionW::P(ExpansionW::F).SetBaseTax(CFixedPoint(0), false);
                   },
                   ExpansionW::F, 0, 1.0f},
        SColonyScoreCase{"AnotherCountrysProvince", nullptr, ExpansionW::G, 40, 0.0f},
        SColonyScoreCase{"NoCityOfOursBeside", nullptr, ExpansionW::F, 40, 0.0f},
        // Our own people, growing at 9.9 a year: still to colonise; at 10
        // it grows by itself.
        SColonyScoreCase{"OwnHomelandBelowTen",
                   [] {
                       ExpansionW::Own("VEL", {ExpansionW::E});
                       ExpansionW::Country("VEL").GetTotalModifier().SetValue(MODIFIER_GLOBAL_COLONIAL_GROWTH, CFixedPoint(99));
                   },
                   ExpansionW::E, 40, 1000.0f},
        SColonyScoreCase{"OwnHomelandAtTen",
                   [] {
                       ExpansionW::Own("VEL", {ExpansionW::E});
                       ExpansionW::Country("VEL").GetTotalModifier().SetValue(MODIFIER_GLOBAL_COLONIAL_GROWTH, CFixedPoint(100));
                   },
                   ExpansionW::E, 40, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// A target at distance 0 (the capital itself, a colony still to grow)
// scores without end: its weight is the largest 32-bit one, and the total
// beside another candidate goes past 32 bits without overflowing.
TEST_F(AIExpansionMinisterTest, ATargetAtDistanceZeroTakesTheLargestWeight) {
    OwnColony(B);
    Strategy().AddColonizeProvince(B, 10);
    Strategy().AddColonizeProvince(E, 10);
    ASSERT_EQ(Strategy().GetColonizeList().size(), 2u);
    ASSERT_EQ(Country("VEL").GetDistanceFromCapital(B).GetRaw(), 0);
    auto& minister = Minister<CAIExpansionMinister>();
    EXPECT_TRUE(std::isinf(minister.GetColonyScore(P(B), 10)));
    minister.BuildColonyCandidates();
    ASSERT_EQ(minister.GetCandidates().size(), 2u);
    const int64_t largest = std::numeric_limits<int32_t>::max();
    const int64_t second = AIWholeWeight(PlainScore(E, 10) * 1000.0f);
    EXPECT_EQ(minister.GetCandidates()[0].weight, largest);
    EXPECT_EQ(minister.GetCandidates()[1].weight, second);
    EXPECT_EQ(minister.GetTotalWeight(), largest + second);
}

// In list order, only what a colonist may reach: no sea, no other owner,
// no own homeland that grows by itself, no impossible target.
TEST_F(AIExpansionMinisterTest, CandidatesAreTheReachableTargetsInListOrder) {
    OwnColony(C);
    // F, free when listed, becomes VEL's: ostran, growing by 20 a year.
    const std::vector<std::pair<int32_t, int32_t>> listed = {{E, 40}, {S, 30}, {C, 20}, {F, 10}};
    for (const auto& [id, value] : listed) Strategy().AddColonizeProvince(id, value);
    ASSERT_EQ(Strategy().GetColonizeList().size(), 4u);
    Own("VEL", {F});
    P(F).SetCitySize(CFixedPoint(CProvince::kColonySize), false, false);
    Country("VEL").GetTotalModifier().SetValue(MODIFIER_GLOBAL_COLONIAL_GROWTH, CFixedPoint(200));
    Recount();
    auto& minister = Minister<CAIExpansionMinister>();
    minister.BuildColonyCandidates();
    std::vector<int32_t> provinces;
    int64_t total = 0;
    for (const SAIColonyCandidate& candidate : minister.GetCandidates()) {
        provinces.push_back(candidate.province);
        const int32_t value = candidate.province == E ? 40 : 20;
        EXPECT_EQ(candidate.weight, AIWholeWeight(minister.GetColonyScore(P(candidate.province), value)));
        total += candidate.weight;
    }
    EXPECT_EQ(provinces, (std::vector<int32_t>{E, C}));
    EXPECT_EQ(minister.GetTotalWeight(), total);
}

struct SChooseColonyCase {
    const char* name;
    std::function<void()> arrange;
    // The plan's province; 0: none, and nothing drawn.
    int32_t planned;
};

class ChooseColonyTest : public AIExpansionMinisterTest, public ::testing::WithParamInterface<SChooseColonyCase> {};

TEST_P(ChooseColonyTest, OneDrawAndOnePlanOrNeither) {
    const SChooseColonyCase& c = GetParam();
    Strategy().AddColonizeProvince(E, 10);
    if (c.arrange) c.arrange();
    Recount();
    auto& minister = Minister<CAIExpansionMinister>();
    const int64_t before = DrawCount();
    minister.ChooseColony();
    EXPECT_EQ(DrawCount() - before, c.planned ? 1 : 0);
    if (!c.planned) {
        EXPECT_TRUE(minister.GetChildren().empty());
        return;
    }
    ASSERT_EQ(minister.GetChildren().size(), 1u);
    auto* plan = dynamic_cast<CAISendColonistPlan*>(minister.GetChildren()[0]);
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->GetProvince(), c.planned);
    EXPECT_TRUE(plan->IsStarted());
    EXPECT_EQ(plan->GetParent(), &minister);
    EXPECT_EQ(plan->GetRootPlan(), plan);
    EXPECT_EQ(plan->GetPriority(), 85.0f);
    EXPECT_EQ(plan->GetName(), "_CAI_PLAN_SEND_COLONIST_");
    EXPECT_EQ(plan->GetStartCost(), 50.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseColonyTest,
    ::testing::Values(
        SChooseColonyCase{"Chosen", nullptr, ExpansionW::E},
        SChooseColonyCase{"EmptyList", [] { ExpansionW::Strategy().Clear(); }, 0},
        SChooseColonyCase{"OnlyOthersProvinces",
                    [] {
                        ExpansionW::Strategy().Clear();
                        ExpansionW::Own("ORM", {ExpansionW::E});
                        ExpansionW::Strategy().AddColonizeProvince(ExpansionW::F, 10);
                        ExpansionW::Own("ORM", {ExpansionW::F});
                    },
                    0},
        SChooseColonyCase{"NeitherInitialisedNorStatic", [] { ExpansionW::Strategy().SetInitialized(false); }, 0},
        SChooseColonyCase{"StaticOnly",
                    [] {
                        ExpansionW::Strategy().SetInitialized(false);
                        ExpansionW::Strategy().SetStatic(true);
                    },
                    ExpansionW::E},
        SChooseColonyCase{"ThreeProvincesCannotColonise", [] { ExpansionW::P(ExpansionW::A).SetOwner(CCountryTag(), CKT7Date(), false, false); },
                    0},
        SChooseColonyCase{"NoColonist",
                    [] { ExpansionW::Country("VEL").GetEnvoyPool(ENVOY_COLONISTS)->SetCount(CFixedPoint(999)); }, 0},
        SChooseColonyCase{"NoColonistButOneComing",
                    [] {
                        ExpansionW::Country("VEL").GetEnvoyPool(ENVOY_COLONISTS)->SetCount(CFixedPoint(0));
                        ExpansionW::Country("VEL").GetTotalModifier().SetValue(MODIFIER_COLONISTS, CFixedPoint(1));
                    },
                    ExpansionW::E},
        SChooseColonyCase{"AnnexableFaith", [] { ExpansionW::Country("VEL").SetReligion(ExpansionW::Religion("hollow")); }, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The draw modulo the total picks the candidate at which the walk falls
// below 0.
TEST_F(AIExpansionMinisterTest, TheDrawPicksByWeight) {
    OwnColony(C);
    Recount();
    Strategy().AddColonizeProvince(E, 10);
    Strategy().AddColonizeProvince(C, 5);
    auto& probe = Minister<CAIExpansionMinister>();
    probe.BuildColonyCandidates();
    ASSERT_EQ(probe.GetCandidates().size(), 2u);
    const int64_t first = probe.GetCandidates()[0].weight;
    const int64_t total = probe.GetTotalWeight();
    int32_t seen = 0;
    for (int32_t seed = 1; seed <= 40 && seen != 3; ++seed) {
        const int32_t draw = Draws(seed, 1)[0];
        auto& minister = Minister<CAIExpansionMinister>();
        minister.ChooseColony();
        ASSERT_EQ(minister.GetChildren().size(), 1u);
        const int32_t expected = draw % total < first ? E : C;
        EXPECT_EQ(static_cast<CAISendColonistPlan*>(minister.GetChildren()[0])->GetProvince(), expected) << seed;
        seen |= expected == E ? 1 : 2;
    }
    EXPECT_EQ(seen, 3);
}

struct SExpansionPaceCase {
    const char* name;
    std::function<void(CAIExpansionMinister&)> arrange;
    bool quick;
    // Draws of the think: the countdown's, and the pick's when it chooses.
    int32_t draws;
    size_t plans;
};

class ExpansionPaceTest : public AIExpansionMinisterTest, public ::testing::WithParamInterface<SExpansionPaceCase> {};

TEST_P(ExpansionPaceTest, CountdownFirstThenTheWork) {
    const SExpansionPaceCase& c = GetParam();
    auto& minister = Minister<CAIExpansionMinister>();
    minister.CAIMinister::Start();
    if (c.arrange) c.arrange(minister);
    const int32_t draw = Draws(5, 1)[0];
    const int64_t before = DrawCount();
    minister.Think();
    EXPECT_EQ(DrawCount() - before, c.draws);
    EXPECT_EQ(minister.GetThinkCountdown(), c.quick ? draw % 2 + 1 : draw % 5 + 5);
    EXPECT_EQ(minister.GetChildren().size(), c.plans);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExpansionPaceTest,
    ::testing::Values(
        // No target: nothing wanted, the slow pace.
        SExpansionPaceCase{"NothingWanted", nullptr, false, 1, 0},
        SExpansionPaceCase{"Colonial",
                  [](CAIExpansionMinister&) { ExpansionW::Strategy().SetPersonality(CAIStrategy::kPersonalityColonial); }, true,
                  1, 0},
        SExpansionPaceCase{"ColonyWanted", [](CAIExpansionMinister&) { ExpansionW::Strategy().AddColonizeProvince(ExpansionW::E, 10); }, true, 2, 1},
        // A plan under way: tried again, and it pays and goes.
        SExpansionPaceCase{"PlanUnderWay",
                  [](CAIExpansionMinister& minister) {
                      ExpansionW::Strategy().AddColonizeProvince(ExpansionW::E, 10);
                      minister.CreateColonistPlan(ExpansionW::E);
                      dynamic_cast<CAIKing*>(minister.GetKing())->SetSpendable(50.0f);
                  },
                  true, 1, 0},
        SExpansionPaceCase{"NotStarted",
                  [](CAIExpansionMinister& minister) {
                      ExpansionW::Strategy().AddColonizeProvince(ExpansionW::E, 10);
                      minister.AbortChildren();
                  },
                  true, 1, 0},
        // The army comes first: a colony is wanted, the minister waits.
        SExpansionPaceCase{"ExpansionWaits",
                  [](CAIExpansionMinister&) {
                      ExpansionW::Strategy().AddColonizeProvince(ExpansionW::E, 10);
                      ExpansionW::Strategy().SetArmy(5);
                  },
                  true, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The minister's start chooses at once and thinks the next day.
TEST_F(AIExpansionMinisterTest, StartChoosesAtOnce) {
    Strategy().AddColonizeProvince(E, 10);
    auto& minister = Minister<CAIExpansionMinister>();
    const int64_t before = DrawCount();
    minister.Start();
    EXPECT_EQ(DrawCount() - before, 1);
    EXPECT_EQ(minister.GetThinkCountdown(), 1);
    EXPECT_EQ(minister.GetChildren().size(), 1u);
}

struct SColonistPayCase {
    const char* name;
    float spendable, savings;
    bool sent;
    float spendableAfter, savingsAfter;
};

class ColonistPaysTest : public AIExpansionMinisterTest, public ::testing::WithParamInterface<SColonistPayCase> {};

TEST_P(ColonistPaysTest, SpendableFirstThenSavings) {
    const SColonistPayCase& c = GetParam();
    Strategy().AddColonizeProvince(E, 10);
    auto& minister = Minister<CAIExpansionMinister>();
    minister.CreateColonistPlan(E);
    m_king->SetSpendable(c.spendable);
    m_king->SetSavings(c.savings);
    auto* plan = static_cast<CAISendColonistPlan*>(minister.GetChildren()[0]);
    const int64_t before = DrawCount();
    plan->SendColonist();
    EXPECT_EQ(DrawCount(), before);
    EXPECT_EQ(Posted(), c.sent ? std::vector<std::string>{"colonist 5"} : std::vector<std::string>{});
    EXPECT_EQ(m_king->GetSpendable(), c.spendableAfter);
    EXPECT_EQ(m_king->GetSavings(), c.savingsAfter);
    EXPECT_EQ(minister.GetChildren().empty(), c.sent);
    EXPECT_EQ(plan->HasSucceeded(), c.sent);
}

INSTANTIATE_TEST_SUITE_P(Cases, ColonistPaysTest,
                         ::testing::Values(SColonistPayCase{"SavingsPayAll", -10.0f, 60.0f, true, -10.0f, 10.0f},
                                           SColonistPayCase{"TooLittleSaved", -10.0f, 40.0f, false, -10.0f, 40.0f},
                                           SColonistPayCase{"SpendableExactly", 50.0f, 0.0f, true, 0.0f, 0.0f},
                                           SColonistPayCase{"SpendableThenSavings", 30.0f, 30.0f, true, 0.0f, 10.0f},
                                           SColonistPayCase{"BothTooLittle", 30.0f, 19.0f, false, 30.0f, 19.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a whole colonist, or while the strategy holds colonists back, the
// plan waits with the money there; money handed to it tries again.
TEST_F(AIExpansionMinisterTest, ThePlanWaitsForAColonistAndTheStrategy) {
    Strategy().AddColonizeProvince(E, 10);
    auto& minister = Minister<CAIExpansionMinister>();
    minister.CreateColonistPlan(E);
    auto* plan = static_cast<CAISendColonistPlan*>(minister.GetChildren()[0]);
    m_king->SetSpendable(100.0f);
    Country("VEL").GetEnvoyPool(ENVOY_COLONISTS)->SetCount(CFixedPoint(999));
    plan->SendColonist();
    Country("VEL").GetEnvoyPool(ENVOY_COLONISTS)->SetCount(CFixedPoint(1000));
    Strategy().SetArmy(5);
    plan->SendColonist();
    EXPECT_TRUE(Posted().empty());
    EXPECT_EQ(m_king->GetSpendable(), 100.0f);
    Strategy().SetArmy(0);
    plan->AddMoney(7.0f);
    EXPECT_EQ(plan->GetMoney(), 7.0f);
    EXPECT_EQ(Posted(), std::vector<std::string>{"colonist 5"});
    EXPECT_EQ(m_king->GetSpendable(), 50.0f);
}

}  // namespace
