// The financial minister and its merchant plan on the trading world:
// centres of trade at VEL's C, ORM's G (both of the solarite faiths) and
// TAM's island I (umbral, overseas). The centre's score and its factors,
// the two passes of the candidates, when it chooses at all, its pace, the
// count of merchants sent, and how the plan pays or ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "ai/AIFinancialMinister.h"
#include "ai/AISendMerchantPlan.h"
#include "ai/AIWeightedPick.h"
#include "map/CenterOfTrade.h"
#include "map/TradeManagement.h"
#include "rules/ModifierDefinitions.h"
#include "source/ai/ExpansionWorld.h"

namespace {

// Test bed shared by the suites below. The helpers are static and public because the parameter
// lambdas live outside the class and reach the world through the FinancialW alias. They change the
// world in place, so a test that needs a minister to see a change must make it before the minister
// scores or builds its candidates.
class AIFinancialMinisterTest : public CExpansionWorld {
protected:
    void SetUp() override {
        CExpansionWorld::SetUp();
        // The centres must exist before Worth is called, as it goes through Centre, which
        // dereferences the province's centre.
        for (int32_t id : {C, G, I}) m_trade->CreateCenterOfTrade(P(id), false);
        // Worth 10 at home, 1000 abroad.
        Worth(C, 10000);
        Worth(G, 1000000);
        Worth(I, 1000000);
        // Fixed point values count in thousandths, so 2000 is two whole merchants. The choice
        // below is already refused at 999.
        Country("VEL").AddEnvoys(ENVOY_MERCHANTS, CFixedPoint(2000));
        Country("VEL").SetTreasury(CFixedPoint(500000));
        // The plan fails when no open market lets VEL in, as the MarketClosed case shows by
        // clearing these relations.
        for (const char* tag : {"VEL", "ORM", "TAM"}) Relate<COpenMarket>(tag, "VEL");
        // A strategy that is neither initialised nor static makes the minister choose nothing, so
        // the tests start from an initialised one.
        Strategy().SetInitialized(true);
    }

public:
    // Only for a province that still has its centre: the pointer is dereferenced unchecked.
    static CCenterOfTrade& Centre(int32_t id) { return *P(id).GetCenterOfTrade(); }
    // The centre's value: its location's trade income alone.
    static void Worth(int32_t id, int32_t raw) {
        // The province hands out its modifiers as const. The cast lets the test write the trade
        // income straight into them, in thousandths: 10000 stands for 10.0.
        const_cast<CModifier&>(P(id).GetModifiers()).SetValue(MODIFIER_TRADE_INCOME, CFixedPoint(raw));
        // Changing the modifier is not enough: the centre has to work out its value again before
        // GetValue is read.
        Centre(id).UpdateValue();
    }
    // The country's merchants placed in the centre.
    static void Place(int32_t id, const char* tag, int32_t count) {
        // This sets the number of the country's merchants rather than adding to it, so a second
        // call for the same country and centre replaces the first.
        Centre(id).GetMerchantRecord(Tag(tag).GetIndex())->SetMerchantCount(count);
        // The total over all countries is counted anew here. Free places are worked out from that
        // total, so a bare SetMerchantCount would leave the scores on the old one.
        Centre(id).RecountMerchants();
    }
    // The score before the owner's and faith's factors: value (or the goods'
    // price) over the merchant's cost, times the placement chance, more with
    // free places and a tenth without any.
    static float Base(int32_t id) {
        // The tests compare floats for equality, so the steps and their order matter: regrouping
        // the multiplications could change the last bits of the result.
        const CCountry& vel = Country("VEL");
        const CCenterOfTrade& centre = Centre(id);
        float score = static_cast<float>(centre.GetValue().GetRaw()) / 1000.0f;
        // A centre worth exactly 0 is priced by its province's goods instead. The province must
        // have goods set when this branch is taken.
        if (score == 0.0f) score = static_cast<float>(P(id).GetTradeGoods()->GetPrice().GetRaw()) / 1000.0f;
        const float cost = static_cast<float>(vel.GetMerchantCost(centre).GetRaw()) / 1000.0f;
        // A cost of 1.0 or less is not divided by, so a very cheap merchant never raises the
        // score.
        if (cost > 1.0f) score = score / cost;
        // The chance is a percentage in thousandths: a raw 50000 is 50.0, and times 0.01 gives the
        // factor 0.5.
        score = score * (static_cast<float>(vel.GetMerchantPlacementChance(centre).GetRaw()) / 1000.0f) * 0.01f;
        const int32_t free = CCenterOfTrade::GetPlaceCount() - centre.GetTotalMerchants();
        // Each free place adds a tenth: 2 free places give a factor of 1.2, and none gives 1.0.
        score = score * (static_cast<float>(free) * 0.1f + 1.0f);
        // With no place left the score is cut to a tenth, so a full centre stays a possible target
        // but a poor one.
        return free < 1 ? score / 10.0f : score;
    }
    // Every centre holds ORM merchants up to one free place.
    static void FillToOnePlace() {
        // One free place is one short of the two that the first pass of the candidates asks for,
        // which forces the second pass.
        for (int32_t id : {C, G, I}) Place(id, "ORM", CCenterOfTrade::GetPlaceCount() - 1);
    }
};

using FinancialW = AIFinancialMinisterTest;

// The preconditions every test below relies on.
TEST_F(AIFinancialMinisterTest, TheWorldLetsMerchantsGo) {
    // Waiting merchants would stop the minister's think before it chose anything, as the
    // MerchantsWait case shows.
    EXPECT_FALSE(Strategy().ShouldMerchantsWait());
    // Some cases place two merchants of VEL's in a centre, and three places leave one free, so the
    // tenth for a full centre stays out of their scores.
    EXPECT_GE(CCenterOfTrade::GetPlaceCount(), 3);
    EXPECT_TRUE(P(I).IsOverseas(Tag("VEL")));
    EXPECT_FALSE(P(G).IsOverseas(Tag("VEL")));
    for (int32_t id : {C, G, I}) EXPECT_TRUE(Country("VEL").CanSendMerchant(&Centre(id))) << id;
}

// One centre to score. Both functions are stored rather than run at once, because the parameters
// are built before SetUp has made the world. The expected score is worked out after arrange, so it
// sees the same merchants, values and owners as the minister.
struct SCentreCase {
    const char* name;
    std::function<void()> arrange;
    int32_t province;
    // The expected score from the base (-1: no merchant may go).
    std::function<float()> expected;
};

class CentreScoreTest : public AIFinancialMinisterTest, public ::testing::WithParamInterface<SCentreCase> {};

TEST_P(CentreScoreTest, FactorsInTheirOrder) {
    const SCentreCase& c = GetParam();
    // The order is fixed: change the world, recount it, then fetch the minister and score. The
    // expected value comes last, from the same settled world.
    if (c.arrange) c.arrange();
    Recount();
    const auto& minister = Minister<CAIFinancialMinister>();
    EXPECT_EQ(minister.GetCentreOfTradeScore(P(c.province)), c.expected());
}

// The factors are checked one at a time over Base. Two merchants of ours in a foreign centre of
// our faith group give 1 + 2 = 3 times the base. Our own centre gives 500 times, held to 10000. A
// score of -1 marks a centre no merchant may go to, while a poor but reachable one still gets 1.0.
INSTANTIATE_TEST_SUITE_P(
    Cases, CentreScoreTest,
    ::testing::Values(
        // Of our faith group: one more for each merchant of ours there.
        SCentreCase{"ForeignOfOurFaith", [] { FinancialW::Place(FinancialW::G, "VEL", 2); }, FinancialW::G, [] { return FinancialW::Base(FinancialW::G) * 3.0f; }},
        SCentreCase{"ValuelessPricedByItsGoods",
                    [] {
                        // A value of 0 sends the score to the goods' price. Salt is set on the
                        // next line so that there is a known price to fall back on, and the result
                        // is still raised to at least 1.0.
                        FinancialW::Worth(FinancialW::G, 0);
                        FinancialW::P(FinancialW::G).SetTradeGoods(GetTradeGoodsDatabase().Find("salt"), false);
                    },
                    FinancialW::G, [] { return FinancialW::Base(FinancialW::G) < 1.0f ? 1.0f : FinancialW::Base(FinancialW::G); }},
        SCentreCase{"FullCentreATenth", [] { FinancialW::Place(FinancialW::G, "ORM", CCenterOfTrade::GetPlaceCount()); }, FinancialW::G,
                    [] { return FinancialW::Base(FinancialW::G); }},
        SCentreCase{"OwnCentre", nullptr, FinancialW::C, [] { return FinancialW::Base(FinancialW::C) * 500.0f; }},
        SCentreCase{"OwnCentreCapped", [] { FinancialW::Worth(FinancialW::C, 1000000); }, FinancialW::C, [] { return 10000.0f; }},
        SCentreCase{"OwnCentreCappedThenWanted",
                    [] {
                        FinancialW::Worth(FinancialW::C, 1000000);
                        // The script's wish is applied after the cap: the own centre is first held
                        // to 10000, and a wish of 3 then lifts it to 13000.
                        FinancialW::Strategy().AddCotProvince(FinancialW::C, 3);
                    },
                    FinancialW::C, [] { return 13000.0f; }},
        // Another faith group: half, and nothing overseas (the least, 1.0).
        SCentreCase{"OtherFaithAtHome",
                    [] {
                        FinancialW::Own("TAM", {FinancialW::G});
                        // Two merchants of ours would triple the score in a centre of our own
                        // faith group. Here the factor stays at 0.5, so the extra for merchants
                        // does not reach the other faith group.
                        FinancialW::Place(FinancialW::G, "VEL", 2);
                    },
                    FinancialW::G, [] { return FinancialW::Base(FinancialW::G) * 0.5f; }},
        SCentreCase{"OtherFaithOverseas", nullptr, FinancialW::I, [] { return 1.0f; }},
        SCentreCase{"SlowLearnersStayHome",
                    [] { FinancialW::Country("VEL").SetTechnologyGroup(GetTechnologyDatabase().FindGroup("eastern"), false); },
                    FinancialW::I, [] { return -1.0f; }},
        SCentreCase{"Undiscovered", [] { FinancialW::P(FinancialW::G).Undiscover(FinancialW::Tag("VEL")); }, FinancialW::G, [] { return -1.0f; }}),
    [](const auto& info) { return std::string(info.param.name); });

// The weights a pass gives, in the list's order.
std::vector<std::pair<int32_t, int64_t>> FinancialCandidates(const CAIFinancialMinister& minister) {
    // Province and weight are paired in list order, so one comparison checks which centres were
    // taken, their order and their weights.
    std::vector<std::pair<int32_t, int64_t>> list;
    for (const SAITradeCandidate& candidate : minister.GetCandidates()) list.emplace_back(candidate.province, candidate.weight);
    return list;
}

// With two free places a centre counts five times its score; when no
// centre has them, every centre counts with its plain score.
TEST_F(AIFinancialMinisterTest, TheRoomyPassFirstThenThePlainOne) {
    auto& minister = Minister<CAIFinancialMinister>();
    minister.BuildTradeCandidates();
    // The score is read anew at each call, so the expected weights follow the merchants placed so
    // far in the test.
    const auto weigh = [&minister](int32_t id, float factor) {
        return AIWholeWeight(minister.GetCentreOfTradeScore(P(id)) * factor);
    };
    using SList = std::vector<std::pair<int32_t, int64_t>>;
    EXPECT_EQ(FinancialCandidates(minister), (SList{{C, weigh(C, 5.0f)}, {G, weigh(G, 5.0f)}, {I, 5}}));
    EXPECT_EQ(minister.GetTotalWeight(), weigh(C, 5.0f) + weigh(G, 5.0f) + 5);
    // G alone keeps its room: only G.
    Place(C, "ORM", CCenterOfTrade::GetPlaceCount() - 1);
    Place(I, "TAM", CCenterOfTrade::GetPlaceCount() - 1);
    minister.BuildTradeCandidates();
    EXPECT_EQ(FinancialCandidates(minister), (SList{{G, weigh(G, 5.0f)}}));
    // No centre has two free places any more, so the first pass finds nothing and the second takes
    // the three centres at their plain scores.
    FillToOnePlace();
    minister.BuildTradeCandidates();
    EXPECT_EQ(FinancialCandidates(minister), (SList{{C, weigh(C, 1.0f)}, {G, weigh(G, 1.0f)}, {I, 1}}));
    EXPECT_EQ(minister.GetTotalWeight(), weigh(C, 1.0f) + weigh(G, 1.0f) + 1);
}

// A script's huge wish for a centre holds its weight to the 32-bit range;
// the total goes past it without overflowing, and the draw still picks.
TEST_F(AIFinancialMinisterTest, AHugeWishTakesTheLargestWeight) {
    // The largest 32-bit wish pushes G's score far past what a 32-bit weight can hold, so the
    // weight has to be clamped rather than converted as it is.
    Strategy().AddCotProvince(G, std::numeric_limits<int32_t>::max());
    ASSERT_EQ(Strategy().GetCotValue(G), std::numeric_limits<int32_t>::max());
    auto& minister = Minister<CAIFinancialMinister>();
    minister.BuildTradeCandidates();
    ASSERT_EQ(minister.GetCandidates().size(), 3u);
    const int64_t largest = std::numeric_limits<int32_t>::max();
    // Candidates follow the order C, G, I, so index 1 is G.
    EXPECT_EQ(minister.GetCandidates()[1].weight, largest);
    EXPECT_EQ(minister.GetTotalWeight(),
              minister.GetCandidates()[0].weight + largest + minister.GetCandidates()[2].weight);
    // The total must be kept in 64 bits: the clamped weight already fills 32, and the other two
    // centres come on top.
    EXPECT_GT(minister.GetTotalWeight(), largest);
    // Draws tells in advance what the seeded generator will give. Nothing may draw between this
    // line and the choice, or the expected pick would rest on another number.
    const int32_t draw = Draws(3, 1)[0];
    minister.ChooseCentreOfTrade();
    ASSERT_EQ(minister.GetChildren().size(), 1u);
    std::vector<int64_t> weights;
    // The candidates are still there after the choice, so the pick can be repeated from the same
    // weights, total and draw.
    for (const SAITradeCandidate& candidate : minister.GetCandidates()) weights.push_back(candidate.weight);
    const int32_t picked = AIPickWeighted(weights, minister.GetTotalWeight(), draw);
    EXPECT_EQ(static_cast<CAISendMerchantPlan*>(minister.GetChildren()[0])->GetProvince(),
              minister.GetCandidates()[static_cast<size_t>(picked)].province);
}

// One state of the world and whether the minister makes a plan in it. A null arrange leaves the
// fixture as it is.
struct SChooseCentreCase {
    const char* name;
    std::function<void()> arrange;
    bool planned;
};

class ChooseCentreTest : public AIFinancialMinisterTest, public ::testing::WithParamInterface<SChooseCentreCase> {};

// The random stream is part of what is checked: a choice costs exactly one draw, and a refusal
// costs none. An extra draw on a refused choice would shift each later result that depends on the
// generator.
TEST_P(ChooseCentreTest, OneDrawAndOnePlanOrNeither) {
    const SChooseCentreCase& c = GetParam();
    if (c.arrange) c.arrange();
    Recount();
    auto& minister = Minister<CAIFinancialMinister>();
    const int32_t draw = Draws(11, 1)[0];
    const int64_t before = DrawCount();
    minister.ChooseCentreOfTrade();
    EXPECT_EQ(DrawCount() - before, c.planned ? 1 : 0);
    if (!c.planned) {
        EXPECT_TRUE(minister.GetChildren().empty());
        // 0 means that no merchant has been counted for any centre.
        EXPECT_EQ(minister.GetLeastSentProvince(), 0);
        return;
    }
    ASSERT_EQ(minister.GetChildren().size(), 1u);
    auto* plan = dynamic_cast<CAISendMerchantPlan*>(minister.GetChildren()[0]);
    ASSERT_NE(plan, nullptr);
    std::vector<int64_t> weights;
    for (const SAITradeCandidate& candidate : minister.GetCandidates()) weights.push_back(candidate.weight);
    const int32_t picked = AIPickWeighted(weights, minister.GetTotalWeight(), draw);
    // The pick is an index into the candidates. It is checked here because a negative one would
    // turn into a huge subscript after the cast.
    ASSERT_GE(picked, 0);
    EXPECT_EQ(plan->GetProvince(), minister.GetCandidates()[static_cast<size_t>(picked)].province);
    EXPECT_TRUE(plan->IsStarted());
    EXPECT_EQ(plan->GetPriority(), 85.0f);
    EXPECT_EQ(plan->GetName(), "_CAI_PLAN_SEND_MERCHANT_");
    // Making the plan already counts a merchant for its province, before any has been paid for or
    // sent.
    EXPECT_EQ(minister.GetLeastSentProvince(), plan->GetProvince());
}

// The refusals cover a pool just below one whole merchant (999 of 1000), missing technology, no
// land, a strategy not ready and no centre in reach. In the last of these the candidate list stays
// empty, so there is nothing to draw from.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseCentreTest,
    ::testing::Values(
        SChooseCentreCase{"Chosen", nullptr, true},
        SChooseCentreCase{"NoMerchant",
                          [] { FinancialW::Country("VEL").GetEnvoyPool(ENVOY_MERCHANTS)->SetCount(CFixedPoint(999)); }, false},
        SChooseCentreCase{"NoMerchantButOneComing",
                          [] {
                              FinancialW::Country("VEL").GetEnvoyPool(ENVOY_MERCHANTS)->SetCount(CFixedPoint(0));
                              // An empty pool is enough as long as merchants are on their way: a
                              // modifier of 0.001, the smallest step of the fixed point, already
                              // lets the minister plan ahead.
                              FinancialW::Country("VEL").GetTotalModifier().SetValue(MODIFIER_MERCHANTS, CFixedPoint(1));
                          },
                          true},
        SChooseCentreCase{"NoMerchantTechnology", [] { FinancialW::MerchantTechnology(false); }, false},
        SChooseCentreCase{"NoLand",
                          [] {
                              // A to D are VEL's provinces, and an empty owner tag leaves each of
                              // them without an owner.
                              for (int32_t id : {FinancialW::A, FinancialW::B, FinancialW::C, FinancialW::D})
                                  FinancialW::P(id).SetOwner(CCountryTag(), CKT7Date(), false, false);
                          },
                          false},
        SChooseCentreCase{"NeitherInitialisedNorStatic", [] { FinancialW::Strategy().SetInitialized(false); }, false},
        SChooseCentreCase{"StaticOnly",
                          [] {
                              FinancialW::Strategy().SetInitialized(false);
                              FinancialW::Strategy().SetStatic(true);
                          },
                          true},
        SChooseCentreCase{"NoCentreWithinReach",
                          [] {
                              for (int32_t id : {FinancialW::C, FinancialW::G, FinancialW::I}) FinancialW::P(id).Undiscover(FinancialW::Tag("VEL"));
                          },
                          false}),
    [](const auto& info) { return std::string(info.param.name); });

// The count per centre stays in ascending order, an entry before those of
// the same count; a count below 1 leaves the list.
TEST_F(AIFinancialMinisterTest, TheSentCountsLeastFirst) {
    auto& minister = Minister<CAIFinancialMinister>();
    EXPECT_EQ(minister.GetLeastSentProvince(), 0);
    // The steps build on each other: each row adds n to the province's count and gives the whole
    // list expected afterwards.
    struct SStep {
        int32_t province, n;
        std::vector<std::pair<int32_t, int32_t>> list;
    };
    const SStep steps[] = {
        {G, 1, {{G, 1}}},
        {C, 1, {{C, 1}, {G, 1}}},
        {G, 1, {{C, 1}, {G, 2}}},
        {I, 1, {{I, 1}, {C, 1}, {G, 2}}},
        {C, 2, {{I, 1}, {G, 2}, {C, 3}}},
        {I, -1, {{G, 2}, {C, 3}}},
        {G, -5, {{C, 3}}},
    };
    for (const SStep& step : steps) {
        minister.AddSentMerchants(step.province, step.n);
        std::vector<std::pair<int32_t, int32_t>> list;
        for (const CProvinceValue& entry : minister.GetSentMerchants()) list.emplace_back(entry.GetId(), entry.GetValue());
        EXPECT_EQ(list, step.list) << step.province << " " << step.n;
        // The least sent province is the front of the list. Each row keeps at least one entry, as
        // front needs one.
        EXPECT_EQ(minister.GetLeastSentProvince(), step.list.front().first);
    }
    // G had left the list, so the plan enters it with a count of 1, ahead of C's 3.
    minister.CreateMerchantPlan(G);
    EXPECT_EQ(minister.GetLeastSentProvince(), G);
}

struct SMerchantPlanCase {
    const char* name;
    std::function<void()> arrange;
    // A negative amount stands for exactly the plan's cost, which is known only once the world
    // exists.
    float spendable;
    // "sent", "waits" or "failed".
    const char* outcome;
};

class MerchantPlanTest : public AIFinancialMinisterTest, public ::testing::WithParamInterface<SMerchantPlanCase> {};

TEST_P(MerchantPlanTest, PaysAndPostsWaitsOrFails) {
    const SMerchantPlanCase& c = GetParam();
    auto& minister = Minister<CAIFinancialMinister>();
    minister.CreateMerchantPlan(G);
    auto* plan = static_cast<CAISendMerchantPlan*>(minister.GetChildren()[0]);
    // Whole money plus one: a raw cost of 12500 becomes 12 + 1 = 13, and 12000 becomes 13 as well.
    // The cost is read before arrange runs, because one case destroys the centre it is read from.
    const float cost = static_cast<float>(Country("VEL").GetMerchantCost(Centre(G)).GetRaw() / 1000 + 1);
    // Having exactly the cost is enough to send, and leaves 0.
    m_king->SetSpendable(c.spendable < 0.0f ? cost : c.spendable);
    // The plan is made first and the world changed afterwards, so these cases show a plan meeting
    // conditions that changed while it waited.
    if (c.arrange) c.arrange();
    const std::string outcome = c.outcome;
    const int64_t before = DrawCount();
    plan->SendMerchant();
    // Sending takes no random number, whatever the outcome.
    EXPECT_EQ(DrawCount(), before);
    EXPECT_EQ(Posted(), outcome == "sent" ? std::vector<std::string>{"merchant 7"} : std::vector<std::string>{});
    EXPECT_EQ(m_king->GetSpendable(), outcome == "sent" ? 0.0f : c.spendable < 0.0f ? cost : c.spendable);
    // The plan is still read here after it may have left the minister's children, so ending a plan
    // must not destroy it on the spot.
    EXPECT_EQ(plan->HasSucceeded(), outcome == "sent");
    EXPECT_EQ(plan->HasFailed(), outcome == "failed");
    // A waiting plan stays with the minister for another try, while a sent or failed one is taken
    // off.
    EXPECT_EQ(minister.GetChildren().size(), outcome == "waits" ? 1u : 0u);
}

// Lack of money or of a whole merchant may pass, so the plan waits. A closed market or a world
// without centres ends it as failed. Nothing is paid in either case.
INSTANTIATE_TEST_SUITE_P(
    Cases, MerchantPlanTest,
    ::testing::Values(SMerchantPlanCase{"Sent", nullptr, -1.0f, "sent"},
                      SMerchantPlanCase{"ShortOfMoney", nullptr, 11.0f, "waits"},
                      SMerchantPlanCase{"NoMerchant",
                                        [] { FinancialW::Country("VEL").GetEnvoyPool(ENVOY_MERCHANTS)->SetCount(CFixedPoint(999)); },
                                        -1.0f, "waits"},
                      SMerchantPlanCase{"MarketClosed", [] { ClearGameRelations(); }, -1.0f, "failed"},
                      // A province whose centre is gone trades in another;
                      // with none left it trades nowhere.
                      SMerchantPlanCase{"NoCentreLeft",
                                        [] {
                                            for (int32_t id : {FinancialW::C, FinancialW::G, FinancialW::I})
                                                GetTradeManagement()->DestroyCenterOfTrade(FinancialW::P(id), false);
                                        },
                                        -1.0f, "failed"}),
    [](const auto& info) { return std::string(info.param.name); });

// The draws count the one for the countdown and, when the minister goes on to choose, the one for
// the pick.
struct SFinancialPaceCase {
    const char* name;
    std::function<void(CAIFinancialMinister&)> arrange;
    int32_t draws;
    size_t plans;
};

class FinancialPaceTest : public AIFinancialMinisterTest, public ::testing::WithParamInterface<SFinancialPaceCase> {};

TEST_P(FinancialPaceTest, CountdownFirstThenTheWork) {
    const SFinancialPaceCase& c = GetParam();
    auto& minister = Minister<CAIFinancialMinister>();
    // The base class's start is called on purpose: the financial minister's own would choose a
    // centre at once, leaving a plan and a used draw before the think under test.
    minister.CAIMinister::Start();
    if (c.arrange) c.arrange(minister);
    const int32_t draw = Draws(9, 1)[0];
    const int64_t before = DrawCount();
    minister.Think();
    EXPECT_EQ(DrawCount() - before, c.draws);
    // The countdown is drawn before any work, so it uses the first number and lies between 2 and 4
    // days: a draw of 10 gives 10 % 3 + 2 = 3.
    EXPECT_EQ(minister.GetThinkCountdown(), draw % 3 + 2);
    EXPECT_EQ(minister.GetChildren().size(), c.plans);
}

// The countdown is renewed even when the minister is not started or its merchants have to wait,
// which is why those cases still show one draw.
INSTANTIATE_TEST_SUITE_P(
    Cases, FinancialPaceTest,
    ::testing::Values(SFinancialPaceCase{"Chooses", nullptr, 2, 1},
                      // A plan under way is tried again: it pays and goes.
                      SFinancialPaceCase{"PlanUnderWay",
                                         [](CAIFinancialMinister& minister) {
                                             // Creating the plan directly takes no draw. The think
                                             // then finishes it and does not choose another in the
                                             // same round, so one draw and no plan remain.
                                             minister.CreateMerchantPlan(FinancialW::G);
                                             dynamic_cast<CAIKing*>(minister.GetKing())->SetSpendable(100.0f);
                                         },
                                         1, 0},
                      SFinancialPaceCase{"MerchantsWait", [](CAIFinancialMinister&) { FinancialW::Strategy().SetArmy(5); }, 1, 0},
                      SFinancialPaceCase{"NotStarted", [](CAIFinancialMinister& minister) { minister.AbortChildren(); },
                                         1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The minister's start chooses at once and thinks the next day; its success
// forgets what it counted.
TEST_F(AIFinancialMinisterTest, StartChoosesAtOnceAndSuccessForgets) {
    auto& minister = Minister<CAIFinancialMinister>();
    const int64_t before = DrawCount();
    minister.Start();
    // The single draw is the pick. The countdown is set to a fixed 1 here, not drawn.
    EXPECT_EQ(DrawCount() - before, 1);
    EXPECT_EQ(minister.GetThinkCountdown(), 1);
    EXPECT_EQ(minister.GetChildren().size(), 1u);
    EXPECT_NE(minister.GetLeastSentProvince(), 0);
    // Success clears the sent counts, the candidates and the children together, so nothing from
    // this run weighs on a later one.
    minister.Succeed();
    EXPECT_EQ(minister.GetLeastSentProvince(), 0);
    EXPECT_TRUE(minister.GetCandidates().empty());
    EXPECT_TRUE(minister.GetChildren().empty());
}

}  // namespace
