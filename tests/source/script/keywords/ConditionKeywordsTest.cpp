/*
 * Runs the script's condition keywords against a small running game and checks what they answer
 * there. Each test parses a text with Block, builds a scope with At from a country tag and a
 * province, and compares the result with a table of expected values. The first tests cover whether
 * conditions hold, then which class a name becomes, how scope keys resolve and draw, and the text
 * a condition shows. The last three follow AccumulateShortfall, which turns conditions into
 * treasury and conquest goals in a CAIStrategy. Scopes are passed by reference and can change
 * while a block runs, so most loops build a new one for each case.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ai/AIStrategy.h"
#include "core/FixedPoint.h"
#include "country/Country.h"
#include "country/Empire.h"
#include "country/GameRelations.h"
#include "country/Relation.h"
#include "data/Random.h"
#include "data/Keywords.h"
#include "game/GameState.h"
#include "map/Province.h"
#include "map/RebelFaction.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "rules/TradeGoods.h"
#include "script/Condition.h"
#include "script/EventScope.h"
#include "script/keywords/BlockTriggers.h"
#include "script/keywords/NameTriggers.h"
#include "script/keywords/ScriptKeywords.h"
#include "source/script/keywords/ConditionWorld.h"
#include "support/LogCapture.h"

namespace {

// The strip with a running game on 1450.6.1: VEL owns A to C (ids 1 to 3),
// ORM D and E, TAM F; G and H are nobody's. The region "west" holds A to C,
// "nowhere" no province. The keyword classes are registered.
class ConditionKeywords : public CConditionWorld {
protected:
    SMicroMap Map() const override { return StripWithRegions(); }
    void SetUp() override {
        CConditionWorld::SetUp();
        // Fixed-point values are built from thousandths, so province 3 gets a base tax of 3.000
        // and each province's tax equals its id. Many cases rely on this to tell which province
        // was visited.
        for (int32_t id = 1; id <= 8; ++id) P(id).SetBaseTax(CFixedPoint(id * 1000), false);
        // 100000 thousandths are 100 ducats, the limit the treasury cases test from both sides.
        Country("VEL").SetTreasury(CFixedPoint(100000));
    }
    void TearDown() override {
        // The empire outlives a single test, so an elector added by one test must be removed here
        // or the next test would see it.
        GetEmpire().Clear();
        CConditionWorld::TearDown();
    }

};

// One condition text, the scope it is asked in and the expected answer. A null tag gives a scope
// without a country, and province 0 one without a province.
struct SKeywordCase {
    const char* text;
    const char* tag;
    int32_t province;
    bool holds;
};

// Number conditions mean "at least": with 100 ducats, treasury = 100 holds and 100.001, one
// thousandth more, fails. A condition whose subject is absent from the scope fails whatever its
// limit, so even treasury = 0 is false without a country.
TEST_F(ConditionKeywords, LeavesReadTheGame) {
    const SKeywordCase cases[] = {
        {"year = 1450", nullptr, 0, true},
        {"year = 1451", nullptr, 0, false},
        {"treasury = 100", "VEL", 0, true},
        {"treasury = 100.001", "VEL", 0, false},
        {"treasury = 0", nullptr, 0, false},
        {"base_tax = 3", nullptr, 3, true},
        {"base_tax = 3.001", nullptr, 3, false},
        {"owned_by = VEL", nullptr, 2, true},
        {"owned_by = ORM", nullptr, 2, false},
        {"owned_by = this", "ORM", 4, true},
        {"owned_by = this", "VEL", 4, false},
        {"owned_by = VEL", "VEL", 0, false},
        {"tag = VEL", "VEL", 4, true},
        {"VEL = { treasury = 50 } ORM = { not = { treasury = 50 } }", nullptr, 0, true},
    };
    for (const SKeywordCase& c : cases) {
        CEventScope scope = At(c.tag, c.province);
        EXPECT_EQ(Block(c.text)->Evaluate(scope), c.holds) << c.text << " at " << (c.tag ? c.tag : "-") << c.province;
    }
}

// A walk holds as soon as one visited province or country meets the whole block, so west holds for
// base_tax = 3 although only C has it. A walk that visits nothing is false even for always = yes
// or an empty block.
TEST_F(ConditionKeywords, IteratorsAndRegions) {
    GetEmpire().AddElector(Tag("TAM"));
    // KAL gets a core on F but owns no province, so any_core can find it while any_owned_province
    // has nothing to visit.
    P(6).AddCore(Tag("KAL"), false);
    Country("VEL").GetAIStrategy().AddRival(Tag("ORM"), 5);
    const SKeywordCase cases[] = {
        {"any_owned_province = { base_tax = 3 }", "VEL", 0, true},
        {"any_owned_province = { base_tax = 4 }", "VEL", 0, false},
        {"any_owned_province = { always = yes }", "KAL", 0, false},
        // `this` stays the country at which the evaluation began.
        {"any_neighbor_province = { owned_by = this }", "VEL", 4, true},
        {"any_neighbor_province = { owned_by = this }", "TAM", 4, false},
        {"any_neighbor_province = { owned_by = ORM }", "VEL", 6, true},
        // G's neighbours are F (TAM) and the unowned H: only F is visited.
        {"any_neighbor_province = { not = { owned_by = TAM } }", nullptr, 7, false},
        {"any_neighbor_province = { always = yes }", nullptr, 8, false},
        {"any_core = { tag = KAL }", nullptr, 6, true},
        {"any_core = { always = yes }", nullptr, 5, false},
        {"any_elector = { tag = TAM }", nullptr, 0, true},
        {"any_elector = { tag = VEL }", nullptr, 0, false},
        // A country condition inside a province walk reads the scope's country.
        {"any_owned_province = { tag = VEL base_tax = 2 }", "VEL", 0, true},
        {"west = { owned_by = VEL base_tax = 3 }", nullptr, 0, true},
        {"west = { owned_by = ORM }", nullptr, 0, false},
        {"nowhere = { }", nullptr, 0, false},
        {"west = { }", nullptr, 0, true},
        {"rival_countries = { tag = ORM }", "VEL", 0, true},
        {"rival_countries = { tag = TAM }", "VEL", 0, false},
        {"threat_countries = { always = yes }", "VEL", 0, false},
    };
    for (const SKeywordCase& c : cases) {
        CEventScope scope = At(c.tag, c.province);
        EXPECT_EQ(Block(c.text)->Evaluate(scope), c.holds) << c.text << " at " << (c.tag ? c.tag : "-") << c.province;
    }
}

// A key without a keyword class of its own is looked up among the game's names, and the kind of
// name found decides the class of the child. The casts below check that class for each child in
// the order of the text.
TEST_F(ConditionKeywords, NamesFallBackInOrder) {
    // "temple" names a building and trade goods: the building wins.
    GetTradeGoodsDatabase().Add(std::make_unique<CTradeGoods>("temple", 3));
    const auto block = Block("temple = 1 salt = 2 aurelic = 0.5 land_tech = 3 west = { } VEL = { } 4 = { }\n");
    // This must stop the test on failure, because the lines below index children 0 to 6.
    ASSERT_EQ(block->GetChildCount(), 7u);
    EXPECT_NE(dynamic_cast<const CBuildingCountTrigger*>(&block->GetChild(0)), nullptr);
    EXPECT_NE(dynamic_cast<const CTradeGoodsCountTrigger*>(&block->GetChild(1)), nullptr);
    const auto* tolerance = dynamic_cast<const CToleranceTrigger*>(&block->GetChild(2));
    ASSERT_NE(tolerance, nullptr);
    // 0.5 is kept as 500 thousandths.
    EXPECT_EQ(tolerance->GetValue().GetRaw(), 500);
    EXPECT_NE(dynamic_cast<const CTechnologyTrigger*>(&block->GetChild(3)), nullptr);
    EXPECT_NE(dynamic_cast<const CRegionScopeTrigger*>(&block->GetChild(4)), nullptr);
    // A country tag and a bare province number both become the same context class.
    EXPECT_NE(dynamic_cast<const CContextTrigger*>(&block->GetChild(5)), nullptr);
    EXPECT_NE(dynamic_cast<const CContextTrigger*>(&block->GetChild(6)), nullptr);
}

TEST_F(ConditionKeywords, ScopeKeysResolveAgainstTheGame) {
    // B becomes the capital. Its base tax is 2.000, so holding at 2 and failing at 2.001 shows
    // that the block ran in exactly that province.
    Country("VEL").SetCapitalId(2);
    const SKeywordCase cases[] = {
        {"owner = { tag = ORM }", nullptr, 5, true},
        {"controller = { tag = ORM }", nullptr, 5, true},
        {"capital_scope = { base_tax = 2 not = { base_tax = 2.001 } }", "VEL", 0, true},
        // The owner of an unowned province: the block runs with no country.
        {"owner = { not = { tag = VEL } always = yes }", nullptr, 8, true},
        {"ally = { always = yes }", "VEL", 0, false},
    };
    for (const SKeywordCase& c : cases) {
        CEventScope scope = At(c.tag, c.province);
        EXPECT_EQ(Block(c.text)->Evaluate(scope), c.holds) << c.text;
    }
}

// Each ally key evaluated directly in a scope takes one random number from that scope. Keys inside
// an iterator or a country block leave the outer scope's sequence untouched, which the expected
// draw counts pin down.
TEST_F(ConditionKeywords, AllyDrawsFromTheScopeItIsResolvedAgainst) {
    auto alliance = std::make_unique<CAlliance>();
    alliance->Init(Tag("VEL"), Tag("ORM"), CKT7Date("1441.1.1"));
    AddGameRelation(std::move(alliance));
    Country("VEL").UpdateProvinceTotals();
    // Without an ally the key would fail for want of a country, and the draw cases would prove
    // nothing.
    ASSERT_EQ(Country("VEL").GetAllies().size(), 1u);
    struct SDrawCase {
        const char* text;
        bool holds;
        int32_t draws;
    };
    // An iterator copies the scope once: the keys inside draw from that copy.
    const SDrawCase cases[] = {
        {"ally = { tag = ORM }", true, 1},
        {"ally = { always = yes } ally = { tag = ORM }", true, 2},
        {"any_owned_province = { ally = { always = no } }", false, 0},
        {"VEL = { ally = { always = yes } }", true, 0},
    };
    for (const SDrawCase& c : cases) {
        CEventScope scope = At("VEL", 0);
        EXPECT_EQ(Block(c.text)->Evaluate(scope), c.holds) << c.text;
        // The draws are counted indirectly: a reference generator with the scope's starting seed
        // skips the expected number of values, and the next value of both must agree. For two
        // draws, the scope's next Draw has to give the third number of the sequence.
        CRandomGenerator reference;
        reference.Seed(1);
        for (int32_t i = 0; i < c.draws; ++i) reference.Next();
        EXPECT_EQ(scope.Draw(1000), (reference.Next() & 0x7FFFFFFF) % 1000) << c.text;
    }
}

TEST_F(ConditionKeywords, RebelFactionResolvesOnlyToAFaction) {
    const CRebelFaction& held = m_game.AddRebelFaction(std::make_unique<CRebelFaction>());
    const CId id = held.GetId();
    CEventScope scope(0);
    scope.SetRebelFactionId(id);
    EXPECT_EQ(scope.GetRebelFaction(), &held);
    // The same type names rebel armies and regiments too: no faction.
    scope.SetRebelFactionId(CId(id.GetType(), id.GetNumber() + 1));
    EXPECT_EQ(scope.GetRebelFaction(), nullptr);
    // The number alone is not enough either: the same number under another type finds no faction.
    scope.SetRebelFactionId(CId(39, id.GetNumber()));
    EXPECT_EQ(scope.GetRebelFaction(), nullptr);
}

// The mark before a text is G when the condition, after any negation, holds in the scope and R
// when it does not. VEL has 100 ducats, so treasury = 12.5 holds, but asked negated it shows R.
// Conditions inside a walk or region are indented under its heading and carry no mark of their
// own.
TEST_F(ConditionKeywords, LeafTextsAndIteratorHeadings) {
    CEventScope scope = At("VEL", 2);
    struct STextCase {
        const char* text;
        bool negated;
        const char* tree;
    };
    const STextCase cases[] = {
        {"year = 1500", false, "(\xA7R*\xA7W)THE_YEAR_IS_AFTER\xA7Y" "1500\xA7W\n"},
        {"treasury = 12.5", true, "(\xA7R*\xA7W)HAVE_LESS_THAN\xA7Y" "12.5\xA4\xA7W\n"},
        {"base_tax = 1", false, "(\xA7G*\xA7W)BASE_TAX_MORE_THAN\xA7Y 1.0\xA4\xA7W\n"},
        {"owned_by = ORM", false, "(\xA7R*\xA7W)OWNED_BY\xA7YOrmand\xA7W\n"},
        {"always = no", true, "(\xA7G*\xA7W)ALWAYS_TRUE\n"},
        {"any_owned_province = { year = 1400 }", false,
         "(\xA7G*\xA7W)ANY_PROVINCE_STARTS (Velmar):\n   THE_YEAR_IS_AFTER\xA7Y" "1400\xA7W\n"},
        {"west = { owned_by = VEL }", false, "(\xA7G*\xA7W)west:\n   OWNED_BY\xA7YVelmar\xA7W\n"},
    };
    for (const STextCase& c : cases) EXPECT_EQ(Block(c.text)->ConditionTreeText(scope, c.negated, 0), c.tree) << c.text;
}

// A leaf that records the shortfall calls it receives.
std::vector<std::pair<int32_t, bool>> g_shortfallCalls;
class CShortfallRecorder : public CBoolTrigger {
public:
    bool Evaluate(CEventScope&) const override { return false; }
    // Packs the province and the weight into one number so that a single comparison checks both:
    // weight 7 in province 5 is recorded as 50007. This stays readable only for weights below
    // 10000.
    void AccumulateShortfall(CAIStrategy&, CEventScope& scope, bool negated, int32_t weight) const override {
        g_shortfallCalls.emplace_back(weight + scope.GetProvince() * 10000, negated);
    }
};
std::unique_ptr<CTrigger> MakeShortfallRecorder() { return std::make_unique<CShortfallRecorder>(); }

// An or shares its weight among its children by whole division, but gives each at least 1: 600
// over three is 200 each, and 2 over three is 1 each, not 0. A not passes the weight on whole and
// flips the negated flag. Walks and regions hand the full weight to each province, and an ally
// block without an ally makes no calls.
TEST_F(ConditionKeywords, ShortfallWeightsFlowThroughTheBlocks) {
    // The recorder has to stand behind the war keyword before any block is parsed, since parsing
    // creates the trigger objects.
    RegisterTriggerClass(KW_WAR, MakeShortfallRecorder);
    using Calls = std::vector<std::pair<int32_t, bool>>;
    struct SShortfallCase {
        const char* text;
        int32_t weight;
        Calls calls;
    };
    const SShortfallCase cases[] = {
        {"or = { war = yes war = yes war = yes }", 600, {{200, false}, {200, false}, {200, false}}},
        {"or = { war = yes war = yes }", 2, {{1, false}, {1, false}}},
        {"or = { war = yes war = yes war = yes }", 2, {{1, false}, {1, false}, {1, false}}},
        {"or = { }", 600, {}},
        {"not = { war = yes }", 600, {{600, true}}},
        {"not = { or = { war = yes war = yes } }", 50, {{25, true}, {25, true}}},
        {"5 = { war = yes }", 7, {{50007, false}}},
        {"ally = { war = yes }", 7, {}},
        {"any_owned_province = { war = yes }", 9, {{10009, false}, {20009, false}, {30009, false}}},
        {"west = { war = yes }", 9, {{10009, false}, {20009, false}, {30009, false}}},
    };
    CAIStrategy strategy(Tag("VEL"));
    for (const SShortfallCase& c : cases) {
        // The recorder writes to a global list, so calls left from the previous case would spoil
        // this comparison.
        g_shortfallCalls.clear();
        CEventScope scope = At("VEL", 0);
        Block(c.text)->AccumulateShortfall(strategy, scope, false, c.weight);
        EXPECT_EQ(g_shortfallCalls, c.calls) << c.text;
    }
}

TEST_F(ConditionKeywords, TreasuryShortfallRaisesTheTarget) {
    CAIStrategy strategy(Tag("VEL"));
    CEventScope vel = At("VEL", 0);
    // The whole sum, rounded to whole ducats, for each failing condition.
    Block("treasury = 150.6 treasury = 50 treasury = 200")->AccumulateShortfall(strategy, vel, false, 1);
    // 150.6 rounds to 151 and 200 is added in full. The middle condition adds nothing because
    // VEL's 100 ducats already meet 50.
    EXPECT_EQ(strategy.GetTreasury(), 151 + 200);
    // Under a not, or for another country: nothing.
    Block("not = { treasury = 500 }")->AccumulateShortfall(strategy, vel, false, 1);
    CEventScope orm = At("ORM", 0);
    Block("treasury = 500")->AccumulateShortfall(strategy, orm, false, 1);
    // Still 151 + 200: neither of the two calls above added to the target.
    EXPECT_EQ(strategy.GetTreasury(), 351);
    // It saturates rather than wraps.
    for (int32_t i = 0; i < 1100; ++i) Block("treasury = 2000000")->AccumulateShortfall(strategy, vel, false, 1);
    // 1100 times 2000000 on top of 351 is 2200000351, more than the 2147483647 a 32-bit value can
    // hold.
    EXPECT_EQ(strategy.GetTreasury(), INT32_MAX);
}

// The weight of a failing owned_by becomes the conquest value of the scope's province. The scopes
// carry no country, so the goal depends on the strategy's own country, VEL.
TEST_F(ConditionKeywords, OwnedByShortfallMakesConquestGoals) {
    CAIStrategy strategy(Tag("VEL"));
    for (int32_t id = 1; id <= 8; ++id) P(id).Discover(Tag("VEL"), CKT7Date("1450.6.1"), false, false);
    CEventScope orm = At(nullptr, 4);
    Block("owned_by = VEL")->AccumulateShortfall(strategy, orm, false, 30);
    EXPECT_EQ(strategy.GetConquerValue(4), 30);
    // Under a not: another country's province that should not be its.
    CEventScope tam = At(nullptr, 6);
    Block("not = { owned_by = TAM }")->AccumulateShortfall(strategy, tam, false, 20);
    // The condition names TAM, yet the goal goes to VEL's strategy with the full weight of 20.
    EXPECT_EQ(strategy.GetConquerValue(6), 20);
    // Held already, or without a province: nothing.
    CEventScope own = At(nullptr, 2);
    Block("owned_by = VEL")->AccumulateShortfall(strategy, own, false, 30);
    EXPECT_EQ(strategy.GetConquerValue(2), 0);
}

}  // namespace
