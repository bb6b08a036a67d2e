#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ai/AIStrategy.h"
#include "source/map/ProvinceWorld.h"

namespace {

CCountryTag NeedsTag(int32_t index) { return CCountryTag("N" + std::to_string(index), index); }

// The lookups stay right through every change of a list: rises that re-sort,
// falls that remove, a trim that drops the newest of equals, Clear, and a
// scaling in place.
TEST(AIStrategyNeeds, CountryLookupsFollowEveryChange) {
    CAIStrategy strategy(NeedsTag(1));
    for (int32_t i = 2; i <= 9; ++i) strategy.AddAntagonize(NeedsTag(i), 5);
    // Eight equals: the last added (9) was trimmed.
    EXPECT_EQ(strategy.GetAntagonizeList().size(), 7u);
    EXPECT_EQ(strategy.GetAntagonize(NeedsTag(9)), 0);
    for (int32_t i = 2; i <= 8; ++i) EXPECT_EQ(strategy.GetAntagonize(NeedsTag(i)), 5) << i;
    strategy.AddAntagonize(NeedsTag(8), 3);
    strategy.AddAntagonize(NeedsTag(2), -5);
    EXPECT_EQ(strategy.GetAntagonize(NeedsTag(8)), 8);
    EXPECT_EQ(strategy.GetAntagonize(NeedsTag(2)), 0);
    EXPECT_EQ(strategy.GetAntagonize(NeedsTag(3)), 5);
    strategy.AddAntagonize(NeedsTag(9), -1);  // absent: nothing made
    EXPECT_EQ(strategy.GetAntagonizeList().size(), 6u);
    // Many countries (the index grows) and lookups by index only.
    for (int32_t i = 2; i < 300; ++i) strategy.AddThreat(NeedsTag(i), i);
    for (int32_t i = 2; i < 300; ++i) ASSERT_EQ(strategy.GetThreat(NeedsTag(i)), i) << i;
    EXPECT_EQ(strategy.GetThreat(CCountryTag("XYZ", 150)), 150);
    EXPECT_EQ(strategy.GetThreat(NeedsTag(300)), 0);
    strategy.Clear();
    EXPECT_EQ(strategy.GetThreat(NeedsTag(150)), 0);
    EXPECT_EQ(strategy.GetAntagonize(NeedsTag(8)), 0);
    strategy.AddThreat(NeedsTag(7), 4);
    EXPECT_EQ(strategy.GetThreat(NeedsTag(7)), 4);
}

// The top value above the cap becomes the cap, the rest scale by the same
// factor to the nearest (half to even); at the cap nothing moves; zeros stay.
TEST(AIStrategyNeeds, NormalizeScalesToTheCap) {
    struct SCase {
        std::vector<int32_t> values;
        std::vector<int32_t> expected;
    };
    const SCase cases[] = {
        {{800, 600, 5, 3, 1}, {400, 300, 2, 2, 0}},
        {{400, 399, 1}, {400, 399, 1}},
        {{1200, 600, 3}, {400, 200, 1}},
    };
    for (const SCase& c : cases) {
        std::vector<CCountryValue> list;
        for (size_t i = 0; i < c.values.size(); ++i)
            list.emplace_back(NeedsTag(static_cast<int32_t>(i) + 2), c.values[i]);
        CAIStrategy::Normalize(list, 400);
        std::vector<int32_t> got;
        for (const CCountryValue& r : list) got.push_back(r.GetValue());
        EXPECT_EQ(got, c.expected) << c.values.front();
    }
}

// Peace terms over the strip A..H: VEL at war with ORM wants ORM's land.
class AIStrategyPeaceWorld : public CProvinceWorld {};

TEST_F(AIStrategyPeaceWorld, CapitalCountsOnlyCutOffOrLast) {
    struct SCase {
        const char* name;
        std::vector<int32_t> ormProvinces;
        bool includeCapital;
        int32_t sum;
    };
    // The capital is 4 (worth 100), the others 5 and 7 (worth 10 and 1).
    const SCase cases[] = {
        {"joined to its land: skipped", {4, 5, 7}, false, 11},
        {"asked for", {4, 5, 7}, true, 111},
        {"cut off", {4, 6, 7}, false, 111},
        {"its only province", {4}, false, 100},
    };
    for (const SCase& c : cases) {
        for (int32_t id = 1; id <= 8; ++id) P(id).SetOwner(CCountryTag(), CKT7Date(), false, false);
        Own("VEL", {1, 2});
        for (int32_t id : c.ormProvinces) P(id).SetOwner(Tag("ORM"), CKT7Date(), false, false);
        Country("ORM").SetCapitalId(4);
        CAIStrategy& strategy = Country("VEL").GetAIStrategy();
        strategy.Clear();
        strategy.AddConquerProvince(4, 100);
        strategy.AddConquerProvince(5, 10);
        strategy.AddConquerProvince(6, 10);
        strategy.AddConquerProvince(7, 1);
        EXPECT_EQ(strategy.GetConquerValueIn(Tag("ORM"), false, c.includeCapital), c.sum) << c.name;
    }
}

// Only held: the owner holds it, or the other country does and the owner has
// a core there; a third country's hold never counts. Collected lowest first,
// a record before its equals.
TEST_F(AIStrategyPeaceWorld, OnlyHeldAndLowestFirst) {
    Own("VEL", {1});
    Own("ORM", {3, 4, 5, 6, 7});
    Country("ORM").SetCapitalId(7);
    P(4).SetController(Tag("VEL"), CKT7Date(), false);
    P(5).AddCore(Tag("VEL"), false);
    P(6).SetController(Tag("TAM"), CKT7Date(), false);
    CAIStrategy& strategy = Country("VEL").GetAIStrategy();
    strategy.AddConquerProvince(3, 5);
    strategy.AddConquerProvince(4, 5);
    strategy.AddConquerProvince(5, 2);
    strategy.AddConquerProvince(6, 50);
    strategy.AddConquerProvince(7, 40);  // the capital, joined to 6
    EXPECT_EQ(strategy.GetConquerValueIn(Tag("ORM"), false, false), 12);
    EXPECT_EQ(strategy.GetConquerValueIn(Tag("ORM"), true, false), 7);
    std::vector<const CProvinceValue*> out;
    strategy.CollectConquerTargetsIn(Tag("ORM"), false, false, out);
    std::vector<int32_t> ids;
    for (const CProvinceValue* r : out) ids.push_back(r->GetId());
    // 3 and 4 are equal (3 listed first): 4 goes before it.
    EXPECT_EQ(ids, (std::vector<int32_t>{5, 4, 3}));
    out.clear();
    strategy.CollectConquerTargetsIn(Tag("ORM"), true, true, out);
    ids.clear();
    for (const CProvinceValue* r : out) ids.push_back(r->GetId());
    EXPECT_EQ(ids, (std::vector<int32_t>{5, 4}));
}

}  // namespace
