#include <gtest/gtest.h>

#include <string>

#include "rules/Modifier.h"
#include "rules/ModifierDefinitions.h"
#include "rules/ProvinceModifier.h"
#include "rules/StaticModifiers.h"
#include "source/rules/ModifierTestSupport.h"
#include "support/FakeGameView.h"

namespace {

using ModifierTextTest = CModifierTableTest;

TEST_F(ModifierTextTest, EffectsLineColoursSignsAndFormatsTheValue) {
    struct SCase {
        int32_t index;
        int32_t raw;
        int32_t factor;
        const char* expected;
    };
    const SCase cases[] = {
        // Not a percentage, good if positive: two decimals.
        {MODIFIER_TAX_INCOME, 1500, 1000, "Tax: \xA7G+1.50\xA7W"},
        {MODIFIER_TAX_INCOME, -1500, 1000, "Tax: \xA7R-1.50\xA7W"},
        // A percentage, bad if positive: times 100, one decimal, "%".
        {MODIFIER_BUILD_COST, 100, 1000, "Tax: \xA7R+10.0%\xA7W"},
        {MODIFIER_BUILD_COST, -100, 1000, "Tax: \xA7G-10.0%\xA7W"},
        // Traditions: times 100 without a percent sign.
        {MODIFIER_ARMY_TRADITION, 50, 1000, "Tax: \xA7G+5.0\xA7W"},
        {MODIFIER_NAVY_TRADITION, -50, 1000, "Tax: \xA7R-5.0\xA7W"},
        // Zero: yellow, no sign.
        {MODIFIER_TAX_INCOME, 0, 1000, "Tax: \xA7Y0.00\xA7W"},
        {MODIFIER_BUILD_COST, 0, 1000, "Tax: \xA7Y0.0%\xA7W"},
        // The factor's product truncates: 3 x 0.5 is 1 thousandth.
        {MODIFIER_TAX_INCOME, 3, 500, "Tax: \xA7G+0.00\xA7W"},
        {MODIFIER_TAX_INCOME, 2000, 250, "Tax: \xA7G+0.50\xA7W"},
        // Bad if positive, not a percentage.
        {MODIFIER_LOCAL_REVOLT_RISK, 2000, 1000, "Tax: \xA7R+2.00\xA7W"},
        // Percent texts are exact: 0.015 is 1.5%.
        {MODIFIER_TRADE_EFFICIENCY, 15, 1000, "Tax: \xA7G+1.5%\xA7W"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.expected);
        CStaticModifier tax("Tax");
        tax.SetValue(c.index, Raw(c.raw));
        EXPECT_EQ(tax.GetEffectsLine(c.index, Raw(c.factor)), c.expected);
    }
}

TEST_F(ModifierTextTest, PlainModifierHasNoDisplayName) {
    CModifier m;
    m.SetValue(MODIFIER_TAX_INCOME, Raw(1000));
    EXPECT_EQ(m.GetEffectsLine(MODIFIER_TAX_INCOME, Raw(1000)), ": \xA7G+1.00\xA7W");
}

TEST_F(ModifierTextTest, EffectsTextHasOneLinePerNonZeroValue) {
    CModifier m;
    EXPECT_EQ(m.GetEffectsText(), "");
    m.SetValue(MODIFIER_TAX_INCOME, Raw(1500));
    m.SetValue(MODIFIER_TRADE_EFFICIENCY, Raw(-50));
    // Without localisation each definition shows its key.
    EXPECT_EQ(m.GetEffectsText(), "TRADE_EFFICIENCY: \xA7R-5.0%\xA7W\nTAX_INCOME: \xA7G+1.50\xA7W");
}

TEST_F(ModifierTextTest, SourcesTextListsContributingLeavesWithProvinceNames) {
    CFakeCountryView country;
    CFakeProvinceView province(country);
    province.name = "Lower Vell";

    CProvinceModifier own(&province);
    own.SetValue(MODIFIER_TAX_INCOME, Raw(2000));
    CStaticModifier silent("silent");
    CStaticModifier harvest("Harvest");
    harvest.SetValue(MODIFIER_TAX_INCOME, Raw(-500));

    CModifier sum;
    sum.Add(own);
    sum.Add(silent);
    EXPECT_EQ(sum.GetSourcesText(MODIFIER_TAX_INCOME, Raw(1000)), "Lower Vell: : \xA7G+2.00\xA7W\n");

    // A nested sum contributes its own lines, trimmed, then one line feed.
    CModifier inner;
    inner.Add(harvest);
    CModifier outer;
    outer.Add(sum);
    outer.Add(inner);
    EXPECT_EQ(outer.GetSourcesText(MODIFIER_TAX_INCOME, Raw(1000)),
              "Lower Vell: : \xA7G+2.00\xA7W\nHarvest: \xA7R-0.50\xA7W\n");

    // A leaf with a value of 0 at the index gives nothing.
    EXPECT_EQ(outer.GetSourcesText(MODIFIER_SPIES, Raw(1000)), "");
    EXPECT_EQ(harvest.GetSourcesText(MODIFIER_TAX_INCOME, Raw(2000)), "Harvest: \xA7R-1.00\xA7W");
}

TEST_F(ModifierTextTest, OnlyProvinceModifiersAnswerTrue) {
    CFakeCountryView country;
    CFakeProvinceView province(country);
    EXPECT_TRUE(CProvinceModifier(&province).IsProvinceModifier());
    EXPECT_FALSE(CStaticModifier("x").IsProvinceModifier());
    EXPECT_FALSE(CModifier().IsProvinceModifier());
}

}  // namespace
