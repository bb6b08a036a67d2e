/*
 * Checks the fixed dates and the life of the idea, policy and trade goods databases, which are
 * created on first use, can be destroyed repeatedly and come back empty, while the null objects
 * outlive them.
 */
#include <gtest/gtest.h>

#include "rules/Idea.h"
#include "rules/KT7Date.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Policy.h"
#include "rules/RulesObjects.h"
#include "rules/TradeGoods.h"

namespace {

TEST(RulesObjects, DateConstants) {
    EXPECT_EQ(GetMaxDate().ToString(), "9999.1.1");
    EXPECT_EQ(GetMinDate().ToString(), "-1.1.1");
    EXPECT_EQ(GetFirstYearEndDate().ToString(), "2.1.1");
    EXPECT_EQ(CKT7Date().ToString(), "1.1.1");
    EXPECT_TRUE(GetMinDate() < GetFirstYearEndDate());
    EXPECT_TRUE(GetFirstYearEndDate() < GetMaxDate());
}

TEST(RulesObjects, DestroyedOwnersStartAfreshAndNullObjectsStay) {
    InitModifierDefinitions();
    CIdea* nullIdea = GetNullIdea();
    CTradeGoods* nullGoods = GetNullTradeGoods();
    GetIdeaDatabase().Index("x", nullIdea);
    GetPolicyDatabase();
    // Added as unowned, the null goods must survive the destruction of the database that lists
    // them.
    GetTradeGoodsDatabase().AddUnowned(nullGoods);

    DestroyIdeaDatabase();
    DestroyPolicyDatabase();
    DestroyTradeGoodsDatabase();
    // A second destroy finds nothing to free.
    DestroyIdeaDatabase();
    DestroyPolicyDatabase();
    DestroyTradeGoodsDatabase();

    // Each getter builds a new, empty database here, which is why all three are destroyed once
    // more at the end.
    EXPECT_EQ(GetIdeaDatabase().Find("x"), nullptr);
    EXPECT_EQ(GetPolicyDatabase().GetCount(), 0u);
    EXPECT_EQ(GetTradeGoodsDatabase().GetCount(), 0u);
    EXPECT_EQ(GetNullIdea(), nullIdea);
    EXPECT_EQ(GetNullIdeaGroup()->GetName(), "none");
    EXPECT_EQ(GetNullTradeGoods(), nullGoods);
    DestroyIdeaDatabase();
    DestroyPolicyDatabase();
    DestroyTradeGoodsDatabase();
}

}  // namespace
