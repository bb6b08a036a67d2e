// Every kind of diplomatic action keeps what it holds through a save, text
// and binary, and its class slots answer as the kind says.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "country/Country.h"
#include "country/GameRelations.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "data/Token.h"
#include "diplomacy/DiplomaticActions.h"
#include "diplomacy/OpenProposals.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "source/map/ProvinceWorld.h"

namespace {

class DiplomaticActionsWorld : public CProvinceWorld {
protected:
    // The action of the keyword with every saved member away from its
    // default (the kind's own ones included).
    static std::unique_ptr<CDiplomaticAction> Filled(int32_t keyword) {
        std::unique_ptr<CDiplomaticAction> action = CreateEmptyDiplomaticAction(keyword);
        action->SetActor(Tag("VEL"));
        action->SetRecipient(Tag("ORM"));
        action->SetType(2);
        action->SetDate(CKT7Date("1450.3.4"));
        action->SetLastCommandDate(CKT7Date("1450.3.5"));
        action->SetEstablish(false);
        if (auto* peace = dynamic_cast<CRequestPeaceAction*>(action.get())) {
            peace->GetTerms().SetDemand(true);
            peace->GetTerms().SetTreasury(120);
            peace->GetTerms().AddProvince(4);
            peace->GetTerms().AddCore(5);
            peace->GetTerms().AddReleasedVassal(Tag("KAL"));
            peace->GetTerms().AddReleasedCountry(Tag("TAM"));
        }
        if (auto* call = dynamic_cast<CCallAllyAction*>(action.get())) call->SetVersus(Tag("TAM"));
        if (auto* loan = dynamic_cast<COfferLoan*>(action.get())) {
            loan->SetAmount(300);
            loan->SetDuration(24);
            loan->SetInterest(5);
            loan->SetLoanId(CId(4713, 9));
        }
        if (auto* subsidy = dynamic_cast<CWarSubsidy*>(action.get())) {
            subsidy->SetDuration(12);
            subsidy->SetAmount(CFixedPoint(2500));
        }
        if (auto* sale = dynamic_cast<CSellProvince*>(action.get())) {
            sale->SetProvince(3);
            sale->SetAmount(150);
        }
        return action;
    }
};

const std::vector<std::string>& ActionKeywords() {
    static const std::vector<std::string> keywords = {
        "royal_marriage", "declarewar",  "requestpeace", "allianceaction", "embargoaction", "tradeagreementaction",
        "annexationaction", "vassalaction", "guaranteeaction", "warningaction", "milaccess", "offermilaccess",
        "insultaction", "giftaction", "claimaction", "callaction", "offerloan", "warsubsidy", "sellprov",
        "open_market", "call_crusade_action", "excommunicate_action",
    };
    return keywords;
}

TEST_F(DiplomaticActionsWorld, EveryKindRoundTripsTextAndBinaryByteForByte) {
    for (const std::string& keyword : ActionKeywords()) {
        SCOPED_TRACE(keyword);
        const int32_t id = FindTokenId(keyword);
        std::unique_ptr<CDiplomaticAction> action = Filled(id);
        for (bool binary : {false, true}) {
            const CBlob first = WriteToBlob(*action, binary);
            std::unique_ptr<CDiplomaticAction> back = CreateEmptyDiplomaticAction(id);
            EXPECT_TRUE(ReadFromBlob(*back, first, binary).empty());
            EXPECT_EQ(StringOf(WriteToBlob(*back, binary)), StringOf(first));
            // A copy holds every saved member too.
            EXPECT_EQ(StringOf(WriteToBlob(*back->Clone(), binary)), StringOf(first));
        }
        const std::string text = WriteText(*action);
        EXPECT_NE(text.find("type=2\nactor=\"VEL\"\nrecipient=\"ORM\"\ndate={"), std::string::npos) << text;
        EXPECT_NE(text.find("value=no\nlast_command_date="), std::string::npos) << text;
    }
}

TEST_F(DiplomaticActionsWorld, KindsWriteTheirOwnKeysAfterTheBase) {
    const struct {
        int32_t keyword;
        const char* tail;
    } rows[] = {
        {KW_CALLACTION, "versus=\"TAM\"\n"},
        {KW_OFFERLOAN, "amount=300\nduration=24\ninterest=5\nloan={\n    id=9\n    type=4713\n}\n"},
        {KW_WARSUBSIDY, "duration=12\namount=2.500\n"},
        {KW_SELLPROV, "province=3\namount=150\n"},
        {KW_REQUESTPEACE, "terms={\n    demand=yes\n    annex=no\n    better=no\n    religion=no\n    vassal=no\n"
                          "    union=no\n    treasury=120\n    province=4\n    core=5\n    releasevassal=\"KAL\"\n"
                          "    country=\"TAM\"\n}\n"},
        {KW_ALLIANCEACTION, ""},
    };
    for (const auto& row : rows) {
        const std::string text = WriteText(*Filled(row.keyword));
        const size_t after = text.find("last_command_date={");
        ASSERT_NE(after, std::string::npos);
        const size_t tail = text.find("}\n", after) + 2;
        EXPECT_EQ(text.substr(tail), std::string(row.tail) + "}\n") << GetTokenText(row.keyword);
    }
}

// A declaration's run-time members stay behind in a copy.
TEST_F(DiplomaticActionsWorld, DeclarationCopyLeavesTheRunTimeMembers) {
    CDeclareWarAction war(Tag("VEL"), Tag("ORM"), true, CKT7Date("1450.1.1"));
    war.GetActorExclusions().push_back(Tag("TAM"));
    std::unique_ptr<CDiplomaticAction> copy = war.Clone();
    auto* copied = dynamic_cast<CDeclareWarAction*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_FALSE(copied->IsSuccessionWar());
    EXPECT_TRUE(copied->GetActorExclusions().empty());
}

TEST_F(DiplomaticActionsWorld, ShortKeysAndAnswersByValueAndType) {
    const struct {
        int32_t keyword;
        bool value;
        int32_t type;
        const char* shortKey;
        bool needsAnswer;
    } rows[] = {
        {KW_ROYAL_MARRIAGE, true, 0, "RM", true},        {KW_ROYAL_MARRIAGE, false, 0, "BREAKRM", false},
        {KW_ALLIANCEACTION, true, 0, "ALLIANCE", true},  {KW_ALLIANCEACTION, false, 0, "CANCELALIANCE", false},
        {KW_TRADEAGREEMENTACTION, true, 0, "TRADE", true}, {KW_TRADEAGREEMENTACTION, true, 2, "TRADE", false},
        {KW_EMBARGOACTION, false, 0, "REVOKEEMBARGO", false}, {KW_VASSALACTION, false, 0, "BREAKVASSAL", false},
        {KW_MILACCESS, true, 0, "MILACC", true},         {KW_OFFERMILACCESS, false, 0, "REVOKEMILACC", false},
        {KW_CALLACTION, true, 0, "CALL", true},          {KW_SELLPROV, true, 2, "SELLPROV", true},
        {KW_OPEN_MARKET, false, 1, "OPENMARKET", true},  {KW_WARSUBSIDY, false, 0, "WARSUB_CANCEL", false},
        {KW_EXCOMMUNICATE_ACTION, false, 0, "REVOKE_EXCOMMUNICATE", false},
    };
    for (const auto& row : rows) {
        std::unique_ptr<CDiplomaticAction> action = CreateEmptyDiplomaticAction(row.keyword);
        action->SetActor(Tag("VEL"));
        action->SetRecipient(Tag("ORM"));
        action->SetEstablish(row.value);
        action->SetType(row.type);
        EXPECT_EQ(action->GetShortKey(), row.shortKey);
        EXPECT_EQ(action->NeedsAnswer(), row.needsAnswer) << row.shortKey << " " << row.type;
    }
}

TEST_F(DiplomaticActionsWorld, PossibleFollowsTheRelations) {
    CDiplomacyStatus& status = *Country("VEL").GetDiplomacyStatus(Tag("ORM").GetIndex());
    CRoyalMarriageAction marry(Tag("VEL"), Tag("ORM"), CKT7Date("1450.1.1"), true);
    CRoyalMarriageAction divorce(Tag("VEL"), Tag("ORM"), CKT7Date("1450.1.1"), false);
    CEmbargoAction embargo(Tag("VEL"), Tag("ORM"), CKT7Date("1450.1.1"), true);
    EXPECT_TRUE(marry.IsPossible());
    EXPECT_FALSE(divorce.IsPossible());
    EXPECT_TRUE(embargo.IsPossible());
    status.SetTradeRefusal(true);
    EXPECT_FALSE(embargo.IsPossible());
    embargo.SetEstablish(false);
    EXPECT_TRUE(embargo.IsPossible());
    // Nobody's countries: nothing is possible.
    CAllianceAction stray(Tag("VEL"), CCountryTag(), CKT7Date("1450.1.1"));
    EXPECT_FALSE(stray.IsPossible());
}

// What the open list keeps, what it matches and what it drops.
TEST_F(DiplomaticActionsWorld, OpenProposalsMatchReplaceAndRoundTrip) {
    COpenProposals open;
    CAllianceAction offer(Tag("VEL"), Tag("ORM"), CKT7Date("1450.1.1"));
    open.Record(offer, CKT7Date("1450.1.3"));
    CAllianceAction answer(Tag("VEL"), Tag("ORM"), CKT7Date("1450.1.3"));
    answer.SetType(2);
    EXPECT_NE(open.FindMatch(answer), nullptr);
    CAllianceAction stale(Tag("VEL"), Tag("ORM"), CKT7Date("1450.1.1"));
    stale.SetType(2);
    EXPECT_EQ(open.FindMatch(stale), nullptr);   // the proposal's own date, not the stamp
    CAllianceAction reversed(Tag("ORM"), Tag("VEL"), CKT7Date("1450.1.3"));
    EXPECT_EQ(open.FindMatch(reversed), nullptr);

    // A newer proposal of the slot replaces the older in place.
    open.Record(CTradeAgreementAction(Tag("VEL"), Tag("TAM"), CKT7Date("1450.1.1")), CKT7Date("1450.1.2"));
    open.Record(offer, CKT7Date("1450.2.1"));
    ASSERT_EQ(open.GetProposals().size(), 2u);
    EXPECT_EQ(open.GetProposals()[0]->GetDate(), CKT7Date("1450.2.1"));
    EXPECT_EQ(open.FindMatch(answer), nullptr);

    // Loans match by the loan's id, not by its sums.
    COfferLoan loan(Tag("KAL"), Tag("ORM"), CKT7Date("1450.1.1"));
    loan.SetLoanId(CId(4713, 3));
    loan.SetAmount(100);
    open.Record(loan, CKT7Date("1450.1.1"));
    COfferLoan other = loan;
    other.SetAmount(500);
    EXPECT_NE(open.FindMatch(other), nullptr);
    other.SetLoanId(CId(4713, 4));
    EXPECT_EQ(open.FindMatch(other), nullptr);

    for (bool binary : {false, true}) {
        const CBlob first = WriteToBlob(open, binary);
        COpenProposals back;
        EXPECT_TRUE(ReadFromBlob(back, first, binary).empty());
        EXPECT_EQ(StringOf(WriteToBlob(back, binary)), StringOf(first));
        EXPECT_EQ(back.GetProposals().size(), 3u);
    }

    open.DropNaming(Tag("TAM"));
    EXPECT_EQ(open.GetProposals().size(), 2u);
    open.RemoveMatch(other);
    EXPECT_EQ(open.GetProposals().size(), 2u);
    other.SetLoanId(CId(4713, 3));
    open.RemoveMatch(other);
    EXPECT_EQ(open.GetProposals().size(), 1u);
}

TEST_F(DiplomaticActionsWorld, OpenProposalsReadRefusesWhatNeedsNoAnswer) {
    COpenProposals open;
    ReadFromText(open, "embargoaction={ actor=\"VEL\" recipient=\"ORM\" }\r\n"
                       "allianceaction={ type=2 actor=\"VEL\" recipient=\"ORM\" }\r\n"
                       "allianceaction={ actor=\"VEL\" recipient=\"VEL\" }\r\n"
                       "allianceaction={ actor=\"VEL\" recipient=\"ORM\" }\r\n");
    ASSERT_EQ(open.GetProposals().size(), 1u);
    EXPECT_EQ(open.GetProposals()[0]->GetActionType(), KW_ALLIANCEACTION);
}

}  // namespace
