/*
 * Checks that a keyword's id alone is enough to build a blank diplomatic action. Each word is
 * looked up as a token id, the id goes to the predicate and to the factory, and the action that
 * comes back, like its clone, must report the same id. Ids of other keywords are refused by both
 * functions. The null action stands apart: it exists, has type 0 and is not possible.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "country/DiplomaticAction.h"
#include "data/Keywords.h"
#include "data/Token.h"

namespace {

TEST(DiplomaticActionTest, EachActionKeywordMakesAnEmptyActionOfItsClass) {
    const std::vector<std::string> keywords = {
        "royal_marriage", "declarewar",  "requestpeace", "allianceaction", "embargoaction", "tradeagreementaction",
        "annexationaction", "vassalaction", "guaranteeaction", "warningaction", "milaccess", "offermilaccess",
        "insultaction", "giftaction", "claimaction", "callaction", "offerloan", "warsubsidy", "sellprov",
        "open_market", "call_crusade_action", "excommunicate_action",
    };
    for (const std::string& keyword : keywords) {
        SCOPED_TRACE(keyword);
        const int32_t id = FindTokenId(keyword);
        ASSERT_NE(id, TOKEN_NONE);
        EXPECT_TRUE(IsDiplomaticActionKeyword(id));
        const std::unique_ptr<CDiplomaticAction> action = CreateEmptyDiplomaticAction(id);
        // ASSERT leaves the test on a null action, which the lines below would dereference.
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->GetActionType(), id);
        EXPECT_EQ(action->GetType(), 0);
        EXPECT_TRUE(action->IsEstablish());
        EXPECT_FALSE(action->GetShortKey().empty());
        EXPECT_EQ(action->Clone()->GetActionType(), id);
        EXPECT_EQ(action->GetActor().GetText(), "---");
        EXPECT_EQ(action->GetRecipient().GetText(), "---");
        EXPECT_EQ(action->GetDate().ToString(), "1.1.1");
    }
    for (int32_t other : {KW_ALLIANCE, KW_UNION, KW_TREASURY, int32_t(TOKEN_NONE)}) {
        EXPECT_FALSE(IsDiplomaticActionKeyword(other)) << other;
        EXPECT_EQ(CreateEmptyDiplomaticAction(other), nullptr) << other;
    }
    EXPECT_FALSE(GetNullDiplomaticAction()->IsPossible());
    EXPECT_EQ(GetNullDiplomaticAction()->GetActionType(), 0);
    // Both calls must return one shared object, not a new one each time.
    EXPECT_EQ(GetNullDiplomaticAction(), GetNullDiplomaticAction());
}

}  // namespace
