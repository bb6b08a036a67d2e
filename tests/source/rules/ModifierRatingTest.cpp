/*
 * Pins the scores that rate a modifier for a country, for a province or for one of four
 * categories, in thousandths, so raw 1000 is 1.0. A test fills a fake country or province view
 * with the figures a rating reads, sets values in a modifier and compares the result with a number
 * worked out by hand. RateForCountry takes the mean of the weights of the values that are set,
 * while the other ratings add up terms. Where an out parameter is passed, it must end up equal to
 * the return value.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "rules/Modifier.h"
#include "rules/ModifierDefinitions.h"
#include "source/rules/ModifierTestSupport.h"
#include "support/FakeGameView.h"

namespace {

using ModifierRatingTest = CModifierTableTest;

TEST_F(ModifierRatingTest, RateForCountryIsTheMeanWeight) {
    // With scale 0 the size of a value plays no part, so raw 1 weighs as much as raw 1000, but a
    // negative spies value turns the sign. Spies at 0.5 and stability cost at 1.0 have the mean
    // 0.75. With scale 2.0, spies of 1.0 and of -1.0 both give 1.0.
    struct SCase {
        const char* name;
        // An initializer_list does not own its elements. They live as long as the cases array
        // because that array is initialised straight from the braces; a list assigned later would
        // be left without them.
        std::initializer_list<std::pair<int32_t, int32_t>> values;
        float scale;
        int32_t expected;
    };
    const SCase cases[] = {
        {"all zero", {}, 0.0f, 0},
        {"spies", {{MODIFIER_SPIES, 1000}}, 0.0f, 500},
        {"negative spies", {{MODIFIER_SPIES, -1000}}, 0.0f, -500},
        {"scaled spies", {{MODIFIER_SPIES, 1000}}, 2.0f, 1000},
        {"scaled negative spies", {{MODIFIER_SPIES, -1000}}, 2.0f, 1000},
        {"spies and stability cost", {{MODIFIER_SPIES, 1000}, {MODIFIER_STABILITY_COST, 1000}}, 0.0f, 750},
        // Three weights 0.5, 1.0, 1.0: the mean 2.5 / 3 truncates.
        {"three", {{MODIFIER_SPIES, 1}, {MODIFIER_STABILITY_COST, 1}, {MODIFIER_MAX_WAR_EXHAUSTION, 1}}, 0.0f, 833},
        // A positive badboy value weighs -1.0.
        {"badboy", {{MODIFIER_BADBOY, 1000}}, 0.0f, -1000},
        // Stability below 3.0.
        {"stability investment", {{MODIFIER_STABILITY_INVESTMENT, 5}}, 0.0f, 1000},
    };
    CFakeCountryView country;
    country.stability = Raw(1000);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CModifier m = MakeModifier(c.values);
        // Starts at something other than 0, so the all-zero case shows that the result is assigned
        // and not left alone or added.
        CFixedPoint out(77);
        EXPECT_EQ(m.RateForCountry(country, c.scale, out), Raw(c.expected));
        EXPECT_EQ(out, Raw(c.expected));
    }
}

TEST_F(ModifierRatingTest, RateForCountryWeightsFollowTheCountry) {
    CFakeCountryView country;
    // T in the table below is this 0.6: half of it gives raw 300 and three centres of trade give
    // 1800. Badboy 5.0 of a limit of 20.0 is 0.25.
    country.tradeInterest = Raw(600);
    country.centersOfTrade = 3;
    country.provinces = 10;
    country.stateReligionProvinces = 10;
    country.hereticProvinces = 3;
    country.badboy = Raw(5000);
    country.badboyLimit = Raw(20000);
    struct SCase {
        int32_t index;
        int32_t raw;
        int32_t expected;
    };
    const SCase cases[] = {
        {MODIFIER_LOCAL_REVOLT_RISK, 1000, 0},           // no provinces of another faith
        {MODIFIER_FOREIGN_MERCHANT_COMPETE_CHANCE, 1, 300},  // T / 2
        {MODIFIER_MERCHANT_OWN_COT_COMPETE_CHANCE, 1, 1800}, // T x 3 centres
        {MODIFIER_TOLERANCE_HERETIC, 1, 300},            // 3 of 10 provinces
        {MODIFIER_BADBOY, -1000, -250},                  // (badboy / limit), negated for v < 0
        {MODIFIER_STABILITY_INVESTMENT, 1, 1000},        // stability below 3
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(MakeModifier({{c.index, c.raw}}).RateForCountry(country, 0.0f), Raw(c.expected));
    }
    // The bound is strict: at exactly 3.0 the weight falls from 1.0 to 0.
    country.stability = Raw(3000);
    EXPECT_EQ(MakeModifier({{MODIFIER_STABILITY_INVESTMENT, 1}}).RateForCountry(country, 0.0f), Raw(0));
}

TEST_F(ModifierRatingTest, RateForCountryFullSumsTheTerms) {
    CFakeCountryView country;
    // L and T in the table below are these two interests, 0.5 and 0.25. Army tradition gives 0.01
    // x 300 x 0.5 = 1.5, trade efficiency 0.1 x 100 x 0.25 = 2.5.
    country.landInterest = Raw(500);
    country.tradeInterest = Raw(250);
    country.loans = 2;
    country.inflation = Raw(100);
    country.badboy = Raw(10000);
    country.badboyLimit = Raw(20000);
    struct SCase {
        int32_t index;
        int32_t raw;
        int32_t expected;
    };
    // Badboy has one formula per sign: -1.0 x (10.0 / 20.0 x -2000) is 1000.0, or raw 1000000,
    // while +1.0 costs just 0.5. For interest, two loans make the factor -4, so 0.01 gives -0.04.
    const SCase cases[] = {
        {MODIFIER_LOCAL_REVOLT_RISK, 7, 500},        // 0.5 whatever the value
        {MODIFIER_LOCAL_REVOLT_RISK, -3000, 500},
        {MODIFIER_BADBOY_LIMIT, 3000, 1500},         // v / 2
        {MODIFIER_MINIMUM_REVOLT_RISK, 100, 2000},   // not a percentage: v x 20
        {MODIFIER_MERCENARY_COST, 100, -2000},       // a percentage: -v x 20
        {MODIFIER_TRADE_EFFICIENCY, 100, 2500},      // v x 100 x T
        {MODIFIER_INTEREST, 10, -40},                // v x (-2 x loans)
        {MODIFIER_INFLATION_REDUCTION, 1000, 1400},  // v x (inflation x 4 + 1)
        {MODIFIER_BADBOY, -1000, 1000000},           // v x (badboy / limit x -2000)
        {MODIFIER_BADBOY, 1000, -500},               // v / -2
        {MODIFIER_ARMY_TRADITION, 10, 1500},         // v x 300 x L
        {MODIFIER_COLONISTS, 1000, 0},               // no port
        {MODIFIER_LEADER_SIEGE, 1000, 1500},         // v x 1.5
        {MODIFIER_TAX_INCOME, 1234, 1234},           // other: v
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " " << c.raw);
        CFixedPoint out;
        EXPECT_EQ(MakeModifier({{c.index, c.raw}}).RateForCountryFull(country, out), Raw(c.expected));
        EXPECT_EQ(out, Raw(c.expected));
    }
    // Without any value set the sum is 0, so the flat 0.5 of revolt risk belongs to a nonzero
    // value.
    EXPECT_EQ(CModifier().RateForCountryFull(country), Raw(0));
}

// The weighted rating is the full rating of the values times the weights:
// a weight of 0, or a product that rounds to 0, drops the term (even one
// worth 0.5 whatever its value), and the other terms add up.
TEST_F(ModifierRatingTest, WeightedRatingIsTheFullRatingOfTheProduct) {
    CFakeCountryView country;
    country.tradeInterest = Raw(250);
    struct SCase {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> values;
        std::vector<std::pair<int32_t, int32_t>> weights;
        int32_t expected;
    };
    // Products are cut to whole thousandths before they are rated: 1 x 500 / 1000 is 0 and drops
    // the term, 2 x 500 / 1000 is 1 and earns the flat 0.5. In the last case the mercenary cost
    // becomes -0.1, and -v x 20 turns that into +2.0.
    const SCase cases[] = {
        {"weight 1", {{MODIFIER_TAX_INCOME, 1234}}, {{MODIFIER_TAX_INCOME, 1000}}, 1234},
        {"weight 0.5", {{MODIFIER_TAX_INCOME, 1234}}, {{MODIFIER_TAX_INCOME, 500}}, 617},
        {"weight 0", {{MODIFIER_LOCAL_REVOLT_RISK, 7}}, {}, 0},
        {"product rounds to 0", {{MODIFIER_LOCAL_REVOLT_RISK, 1}}, {{MODIFIER_LOCAL_REVOLT_RISK, 500}}, 0},
        {"product kept", {{MODIFIER_LOCAL_REVOLT_RISK, 2}}, {{MODIFIER_LOCAL_REVOLT_RISK, 500}}, 500},
        {"terms add up",
         {{MODIFIER_TAX_INCOME, 1000}, {MODIFIER_TRADE_EFFICIENCY, 100}, {MODIFIER_MERCENARY_COST, 100}},
         {{MODIFIER_TAX_INCOME, 2000}, {MODIFIER_TRADE_EFFICIENCY, 1000}, {MODIFIER_MERCENARY_COST, -1000}},
         2000 + 2500 + 2000},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CModifier values, weights;
        for (const auto& [index, raw] : c.values) values.SetValue(index, Raw(raw));
        for (const auto& [index, raw] : c.weights) weights.SetValue(index, Raw(raw));
        EXPECT_EQ(values.RateWeightedForCountryFull(weights, country), Raw(c.expected));
        // Multiply changes the modifier it is called on, so it works on a copy. Both ways have to
        // reach the same number.
        CModifier product = values;
        product.Multiply(weights);
        EXPECT_EQ(product.RateForCountryFull(country), Raw(c.expected));
    }
}

TEST_F(ModifierRatingTest, RateForProvinceRatesEveryIndex) {
    CFakeCountryView owner;
    CFakeProvinceView province(owner);
    province.frontierValue = 3;

    // All zero: the frontier value, minus 1000.0 when the owner has no port.
    EXPECT_EQ(CModifier().RateForProvince(province), Raw(3000 - 1000000));
    // The province view was built before this change and must see it, so it has to refer to the
    // owner and not keep a copy. One port for two cities also meets the cities / 2 bound of the
    // ship recruit case.
    owner.ports = 1;
    owner.cities = 2;
    EXPECT_EQ(CModifier().RateForProvince(province), Raw(3000));

    province.baseTax = Raw(4000);
    // The province's own revolt risk of 1.0 enters one term: -1.0 x (1.0 + 4) = -5.0. The base tax
    // enters another: 0.1 x 20 x 4.0 = 8.0.
    province.modifiers.SetValue(MODIFIER_LOCAL_REVOLT_RISK, Raw(1000));
    struct SCase {
        int32_t index;
        int32_t raw;
        int32_t term;
    };
    const SCase cases[] = {
        {MODIFIER_LOCAL_REVOLT_RISK, 1000, -5000},      // -v x (own revolt risk + 4)
        {MODIFIER_TAX_INCOME, 1000, 50000},              // v x 50
        {MODIFIER_LOCAL_TAX_MODIFIER, 100, 8000},       // v x 20 x base tax
        {MODIFIER_SHIP_RECRUIT_SPEED, 100, -100},       // -v: ports are at least cities / 2
        {MODIFIER_ARMY_TRADITION, 5, 1000},              // v x 200
        {MODIFIER_NAVY_TRADITION, 5, 1000},
        {MODIFIER_INFANTRY_COST, 1000, 1},               // v x 0.001
        {MODIFIER_DEFENSIVENESS, 123, 123},              // above 99: v
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.index);
        CFixedPoint out;
        // The frontier value of 3.0 is part of the result in all cases; the term is what the
        // single value adds to it.
        EXPECT_EQ(MakeModifier({{c.index, c.raw}}).RateForProvince(province, out), Raw(3000 + c.term));
        EXPECT_EQ(out, Raw(3000 + c.term));
    }
}

TEST_F(ModifierRatingTest, ForeignCultureHalvesTheTaxWeight) {
    CFakeCountryView owner;
    owner.ports = 1;
    CFakeProvinceView province(owner);
    province.frontierValue = 0;
    province.baseTax = Raw(4000);
    // The addresses of these ints serve as distinct identities for cultures and groups. No
    // CCulture object is behind them, so the test holds as long as the rating compares the
    // pointers and does not read through them.
    int culture = 0, otherCulture = 0, group = 0, otherGroup = 0;
    owner.primaryCulture = reinterpret_cast<const CCulture*>(&culture);
    owner.primaryCultureGroup = reinterpret_cast<const CCultureGroup*>(&group);
    province.culture = reinterpret_cast<const CCulture*>(&otherCulture);
    province.cultureGroup = reinterpret_cast<const CCultureGroup*>(&group);
    const CModifier m = MakeModifier({{MODIFIER_LOCAL_TAX_MODIFIER, 100}});
    // Another culture of the same group still counts in full.
    EXPECT_EQ(m.RateForProvince(province), Raw(8000));
    // Now the group differs as well, and 0.1 x 20 x 4.0 = 8.0 is halved.
    province.cultureGroup = reinterpret_cast<const CCultureGroup*>(&otherGroup);
    EXPECT_EQ(m.RateForProvince(province), Raw(4000));
}

TEST_F(ModifierRatingTest, CategoryRatingsUseFixedWeights) {
    struct SCase {
        const char* name;
        // The pointer type picks the overload without an out parameter.
        CFixedPoint (CModifier::*rate)() const;
        int32_t index;
        int32_t raw;
        int32_t expected;
    };
    // The weight belongs to the pair of category and index: infantry cost counts -100 for the
    // military, so 0.1 gives -10.0, and spies count 30 for foreign affairs, so 0.5 gives 15.0. An
    // index the category does not list adds nothing.
    const SCase cases[] = {
        {"military infantry cost", &CModifier::RateMilitary, MODIFIER_INFANTRY_COST, 100, -10000},
        {"military war exhaustion cap", &CModifier::RateMilitary, MODIFIER_MAX_WAR_EXHAUSTION, 1000, -10000},
        {"military badboy limit", &CModifier::RateMilitary, MODIFIER_BADBOY_LIMIT, 1000, 4000},
        {"economy stability cost", &CModifier::RateEconomy, MODIFIER_STABILITY_COST, 7, 7},
        {"economy revolt risk", &CModifier::RateEconomy, MODIFIER_LOCAL_REVOLT_RISK, 1000, -100000},
        {"colonisation colonists", &CModifier::RateColonisation, MODIFIER_COLONISTS, 1000, 30000},
        {"foreign affairs spies", &CModifier::RateForeignAffairs, MODIFIER_SPIES, 500, 15000},
        {"unlisted index", &CModifier::RateForeignAffairs, MODIFIER_TAX_INCOME, 1000, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The inner parentheses are needed because a call binds tighter than the .* operator.
        EXPECT_EQ((MakeModifier({{c.index, c.raw}}).*c.rate)(), Raw(c.expected));
    }
    // Terms are summed per index.
    const CModifier m = MakeModifier({{MODIFIER_STABILITY_COST, 3}, {MODIFIER_MISSIONARIES, 1}});
    // Stability cost weighs 1 and missionaries 10 in this rating: 3 x 1 + 1 x 10 = 13.
    CFixedPoint out;
    EXPECT_EQ(m.RateEconomy(out), Raw(3 + 10));
    EXPECT_EQ(out, Raw(13));
}

}  // namespace
