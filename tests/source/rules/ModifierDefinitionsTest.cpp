/*
 * Pins the global table of modifier definitions: 107 fixed entries, found by index or by keyword
 * id, to which technology tables append more. Position and index must agree, because a modifier
 * keeps one value per definition and addresses it by index. The tests share this table and some
 * append to it or clear it, so they rely on the fixture for a table of 107 at the start. The null
 * definition stands outside the table and outlives a clear.
 */
#include <gtest/gtest.h>

#include <string>

#include "data/Token.h"
#include "rules/ModifierDefinitions.h"
#include "source/rules/ModifierTestSupport.h"

namespace {

using ModifierDefinitionsTest = CModifierTableTest;

struct SDefinitionCase {
    int32_t index;
    int32_t keywordId;
    const char* keyword;
    const char* key;
    bool percent;
    bool goodIfPositive;
};

TEST_F(ModifierDefinitionsTest, FixedTableHoldsItsDefinitionsByIndex) {
    // The localisation key is no unique name: local_manpower and global_manpower both use
    // MANPOWER, so lookups go by keyword id.
    const SDefinitionCase cases[] = {
        {0, 452, "build_cost", "BUILD_COST", true, false},
        {6, 500, "tax_income", "TAX_INCOME", false, true},
        {13, 507, "inflation_reduction_local", "INFLATION_REDUCTION", true, true},
        {24, 1240, "merchant_own_cot_compete_chance", "MERCHANT_OWN_COT_COMPETE_CHANCE", true, true},
        {37, 652, "local_manpower", "MANPOWER", false, true},
        {38, 651, "global_manpower", "MANPOWER", false, true},
        {61, 730, "army_tradition", "YEARLY_ARMY_TRADITION", false, true},
        {68, 740, "leader_naval_manuever", "LEADER_MANEUEVER", false, true},
        {94, 77, "range", "MODIFIER_COLONIAL_RANGE", true, true},
        {106, 1042, "diplomatic_skill", "MODIFIER_DIPLO_SKILL", false, true},
    };
    ASSERT_EQ(GetModifierDefinitionCount(), 107);
    for (const SDefinitionCase& c : cases) {
        SCOPED_TRACE(c.keyword);
        const CModifierDefinition* d = GetModifierDefinition(c.index);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->GetIndex(), c.index);
        EXPECT_EQ(d->GetKeywordId(), c.keywordId);
        EXPECT_EQ(GetTokenText(d->GetKeywordId()), c.keyword);
        EXPECT_EQ(d->GetLocalisationKey(), c.key);
        EXPECT_EQ(d->IsPercent(), c.percent);
        EXPECT_EQ(d->IsGoodIfPositive(), c.goodIfPositive);
        EXPECT_EQ(FindModifierDefinition(c.keywordId), d);
    }
}

TEST_F(ModifierDefinitionsTest, EveryIndexMatchesItsPositionAndKeywordsAreUnique) {
    for (int32_t i = 0; i < GetModifierDefinitionCount(); ++i) {
        EXPECT_EQ(GetModifierDefinition(i)->GetIndex(), i);
        // If two entries had the same keyword, the lookup could lead back to just one of them and
        // the other index would fail here.
        EXPECT_EQ(FindModifierDefinition(GetModifierDefinition(i)->GetKeywordId()), GetModifierDefinition(i));
    }
    // The last index is 106; the one after it gives null.
    EXPECT_EQ(GetModifierDefinition(107), nullptr);
}

TEST_F(ModifierDefinitionsTest, InitialisingTwiceKeepsOneTable) {
    const CModifierDefinition* first = GetModifierDefinition(0);
    // A second call must neither append nor rebuild. Modifiers point at these entries, so entry 0
    // has to keep its address.
    InitModifierDefinitions();
    EXPECT_EQ(GetModifierDefinitionCount(), 107);
    EXPECT_EQ(GetModifierDefinition(0), first);
}

TEST_F(ModifierDefinitionsTest, TechnologyTablesAppendTwoDefinitionsEach) {
    for (const std::string table : {"land", "naval"}) {
        // The order of appending sets the index: land gets 107 and 108, naval 109 and 110. The
        // checks below rely on it when they use i % 2 to tell a cost from an investment.
        AddModifierDefinition(table + "_investment", GetTokenId(table + "_investment"), false, true);
        AddModifierDefinition(table + "_cost_modifier", GetTokenId(table + "_cost_modifier"), true, false);
    }
    ASSERT_EQ(GetModifierDefinitionCount(), 111);
    const char* names[] = {"land_investment", "land_cost_modifier", "naval_investment", "naval_cost_modifier"};
    for (int32_t i = 0; i < 4; ++i) {
        const CModifierDefinition* d = GetModifierDefinition(107 + i);
        EXPECT_EQ(d->GetIndex(), 107 + i);
        EXPECT_EQ(d->GetLocalisationKey(), names[i]);
        EXPECT_EQ(GetTokenText(d->GetKeywordId()), names[i]);
        EXPECT_EQ(d->IsPercent(), i % 2 == 1);
        EXPECT_EQ(d->IsGoodIfPositive(), i % 2 == 0);
    }
    // A modifier built now has a value for each of them.
    EXPECT_EQ(CModifier().GetCount(), 111u);
}

TEST_F(ModifierDefinitionsTest, NullDefinitionIsNoneAndOutsideTheTable) {
    const CModifierDefinition* none = GetNullModifierDefinition();
    EXPECT_EQ(none->GetKeywordId(), 446);
    // Index 0 is also that of build_cost, so the null definition is told apart by its address.
    EXPECT_EQ(none->GetIndex(), 0);
    EXPECT_EQ(none->GetLocalisationKey(), "NONE");
    EXPECT_FALSE(none->IsPercent());
    EXPECT_FALSE(none->IsGoodIfPositive());
    EXPECT_NE(none, GetModifierDefinition(0));
    EXPECT_EQ(GetNullModifierDefinition(), none);
    ClearModifierDefinitions();
    EXPECT_EQ(GetModifierDefinitionCount(), 0);
    EXPECT_EQ(GetNullModifierDefinition()->GetLocalisationKey(), "NONE");
}

}  // namespace
