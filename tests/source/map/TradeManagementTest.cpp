// The trade management: making and removing centres with their history and
// messages, which centre a province trades in, the wanted count, the
// candidates and the re-assignment on a change of owner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "country/Relation.h"
#include "data/TextLexer.h"
#include "map/ProvinceHistory.h"
#include "source/map/TradeWorld.h"

namespace {

class TradeManagementTest : public CTradeWorld {
protected:
    void SetUp() override {
        CTradeWorld::SetUp();
        // West VEL, east ORM, each with its cores.
        Own("VEL", {1, 2, 3, 4});
        Own("ORM", {5, 6, 7, 8});
        for (int32_t id = 1; id <= 8; ++id) P(id).AddCore(P(id).GetOwnerTag(), false);
    }

    // Ids of the provinces that trade in the centre, in list order.
    static std::vector<int32_t> Members(const CCenterOfTrade* center) {
        std::vector<int32_t> ids;
        for (const CProvince* province : center->GetProvinces()) ids.push_back(province->GetId());
        return ids;
    }
    static int32_t CotEntries(int32_t id, bool gained) {
        int32_t n = 0;
        for (const auto& dated : P(id).GetHistory().GetChildren())
            for (const auto& change : dated->GetChildren())
                if (const auto* cot = dynamic_cast<const CCoTChange*>(change.get())) n += cot->IsGained() == gained;
        return n;
    }
};

TEST_F(TradeManagementTest, ACentreTakesItsLocationFromItsOldCentre) {
    CCenterOfTrade* west = m_trade->CreateCenterOfTrade(P(2), false);
    m_trade->AssignAllProvinces();
    ASSERT_EQ(P(3).GetCenterOfTrade(), west);
    CCenterOfTrade* second = m_trade->CreateCenterOfTrade(P(3), true);
    EXPECT_EQ(P(3).GetCenterOfTrade(), second);
    EXPECT_EQ(Members(second), std::vector<int32_t>{3});
    EXPECT_EQ(std::count(west->GetProvinces().begin(), west->GetProvinces().end(), &P(3)), 0);
    EXPECT_EQ(CotEntries(3, true), 1);
    EXPECT_EQ(CotEntries(2, true), 0) << "made without history";
}

TEST_F(TradeManagementTest, EveryOwnedProvinceTradesInOneCentreTheNearerOwnOne) {
    CCenterOfTrade* west = m_trade->CreateCenterOfTrade(P(2), false);
    CCenterOfTrade* east = m_trade->CreateCenterOfTrade(P(7), false);
    m_trade->AssignAllProvinces();
    EXPECT_EQ(Members(west), (std::vector<int32_t>{2, 1, 3, 4}));
    EXPECT_EQ(Members(east), (std::vector<int32_t>{7, 5, 6, 8}));
    // Assigning again moves nothing.
    m_trade->AssignAllProvinces();
    EXPECT_EQ(Members(west), (std::vector<int32_t>{2, 1, 3, 4}));
}

TEST_F(TradeManagementTest, AnEmbargoOnEveryCentreOnlyLowersTheScore) {
    m_trade->CreateCenterOfTrade(P(7), false);
    Country("VEL").GetDiplomacyStatus(Tag("ORM").GetIndex())->SetTradeRefusal(true);
    m_trade->AssignAllProvinces();
    for (int32_t id = 1; id <= 4; ++id) EXPECT_EQ(P(id).GetCenterOfTrade()->GetLocation(), &P(7)) << id;
}

TEST_F(TradeManagementTest, AProvinceWithoutOwnerLeavesForTheNullCentre) {
    CCenterOfTrade* west = m_trade->CreateCenterOfTrade(P(2), false);
    m_trade->AssignAllProvinces();
    P(1).SetOwner(CCountryTag(), CKT7Date(), false, false);
    m_trade->AssignProvinceToCenter(P(1));
    EXPECT_EQ(P(1).GetCenterOfTrade(), GetNullCenter());
    EXPECT_EQ(Members(west), (std::vector<int32_t>{2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(TradeManagementTest, RemovingACentreSendsItsProvincesElsewhere) {
    m_view.playerCountry = Tag("VEL").GetIndex();
    CCenterOfTrade* west = m_trade->CreateCenterOfTrade(P(2), true);
    CCenterOfTrade* east = m_trade->CreateCenterOfTrade(P(7), false);
    m_trade->AssignAllProvinces();
    ASSERT_EQ(m_messages.GetMessages().size(), 2u);
    EXPECT_EQ(m_messages.GetMessages()[0].GetType()->GetName(), "COTGAIN");
    EXPECT_EQ(m_messages.GetMessages()[0].GetProvince(), &P(2));
    EXPECT_EQ(m_messages.GetMessages()[0].GetFirstTag(), Tag("VEL"));
    (void)west;
    m_trade->DestroyCenterOfTrade(P(2), true);
    ASSERT_EQ(m_trade->GetCentersOfTrade().size(), 1u);
    EXPECT_EQ(Members(east), (std::vector<int32_t>{7, 5, 6, 8, 2, 1, 3, 4}));
    EXPECT_EQ(CotEntries(2, false), 1);
    ASSERT_EQ(m_messages.GetMessages().size(), 3u);
    EXPECT_EQ(m_messages.GetMessages()[2].GetType()->GetName(), "COTREMOVE");

    // No centre there: the history still records the order, nothing else happens.
    m_trade->DestroyCenterOfTrade(P(2), true);
    EXPECT_EQ(CotEntries(2, false), 2);
    EXPECT_EQ(m_messages.GetMessages().size(), 3u);
}

TEST_F(TradeManagementTest, NoMessageOfAnUndiscoveredCentre) {
    m_view.playerCountry = Tag("KAL").GetIndex();
    m_view.discoveryOn = true;
    m_trade->CreateCenterOfTrade(P(2), false);
    EXPECT_TRUE(m_messages.GetMessages().empty());
    m_view.discoveryOn = false;
    m_trade->CreateCenterOfTrade(P(7), false);
    EXPECT_EQ(m_messages.GetMessages().size(), 1u);
}

TEST_F(TradeManagementTest, WithoutCentresAProvinceTradesNowhere) {
    m_trade->AssignAllProvinces();
    EXPECT_EQ(P(4).GetCenterOfTrade(), nullptr);
}

TEST_F(TradeManagementTest, WantedCentresCountOwnedProvincesPerEconomyValueFive) {
    EXPECT_EQ(m_trade->GetWantedCenterCount(), 0) << "8 of 35";
    SetEconomyValue(CDefines::kProvincesPerCenterOfTrade, 4000);
    EXPECT_EQ(m_trade->GetWantedCenterCount(), 2);
    SetEconomyValue(CDefines::kProvincesPerCenterOfTrade, 3000);
    EXPECT_EQ(m_trade->GetWantedCenterCount(), 2);
    P(0).SetOwner(Tag("KAL"), CKT7Date(), false, false);
    EXPECT_EQ(m_trade->GetWantedCenterCount(), 3) << "province 0 counts";
}

TEST_F(TradeManagementTest, CandidatesAscendAndTheBestOfEqualsIsTheFirstMet) {
    m_trade->BuildCandidates();
    const auto& candidates = m_trade->GetCandidates();
    ASSERT_EQ(candidates.size(), 8u);
    for (size_t i = 1; i < candidates.size(); ++i) EXPECT_FALSE(candidates[i].second < candidates[i - 1].second);
    // All equal (no centre, same goods and efficiency): province 1 stands last.
    EXPECT_EQ(candidates.back().first, &P(1));
    m_trade->CreateFromBestCandidate();
    ASSERT_EQ(m_trade->GetCentersOfTrade().size(), 1u);
    const CCenterOfTrade& made = *m_trade->GetCentersOfTrade()[0];
    EXPECT_EQ(made.GetLocation(), &P(1));
    EXPECT_EQ(made.GetMerchantRecord(Tag("VEL").GetIndex())->GetMerchantCount(), 1);
    EXPECT_EQ(CotEntries(1, true), 1);
}

TEST_F(TradeManagementTest, CandidatesLeaveOutCentresColoniesForeignLandAndTheNeighboursFall) {
    m_trade->CreateCenterOfTrade(P(4), false);
    m_trade->AssignAllProvinces();
    P(6).SetCitySize(CFixedPoint(5000), false, false);
    P(8).RemoveCore(Tag("ORM"), false);
    m_trade->BuildCandidates();
    std::vector<int32_t> ids;
    for (const auto& candidate : m_trade->GetCandidates()) ids.push_back(candidate.first->GetId());
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3, 5, 7}));
    // Next to the centre of the same owner: a hundredth; of another owner: a tenth.
    for (const auto& candidate : m_trade->GetCandidates()) {
        if (candidate.first == &P(3)) EXPECT_LT(candidate.second.GetRaw() * 50, P(3).GetTradeManagementPriority().GetRaw());
        if (candidate.first == &P(5)) {
            EXPECT_LT(candidate.second.GetRaw() * 5, P(5).GetTradeManagementPriority().GetRaw());
            EXPECT_GT(candidate.second.GetRaw() * 50, P(5).GetTradeManagementPriority().GetRaw());
        }
    }
}

TEST_F(TradeManagementTest, AChangeOfOwnerInTheGameTradesInTheNewOwnersCentre) {
    m_trade->CreateCenterOfTrade(P(2), false);
    CCenterOfTrade* east = m_trade->CreateCenterOfTrade(P(7), false);
    m_trade->AssignAllProvinces();
    m_view.inGame = true;
    P(4).ChangeOwner(Tag("ORM"), m_view.date, false);
    EXPECT_EQ(P(4).GetCenterOfTrade(), east);
}

TEST_F(TradeManagementTest, ColoursGoToTheCentresInOrder) {
    Read("color = { 255 0 0 }\r\nname = { a b }\r\ncolor = { 0 255 0 }\r\n", [this](CReader& r) { m_trade->ReadColours(r); });
    ASSERT_EQ(m_trade->GetColours().size(), 2u);
    for (int32_t id : {1, 3, 5}) m_trade->CreateCenterOfTrade(P(id), false);
    m_trade->AssignColours();
    const auto& centers = m_trade->GetCentersOfTrade();
    EXPECT_EQ(centers[0]->GetColour().GetArgb(), 0xFFFF0000u);
    EXPECT_EQ(centers[1]->GetColour().GetArgb(), 0xFF00FF00u);
    EXPECT_TRUE(centers[2]->GetColour().IsWhite());
    // The two culture groups of the file take the colours in load order.
    m_trade->ColourCultureGroups();
    EXPECT_EQ(GetCultureDatabase().Find("ostran")->GetGroup()->GetColor().GetArgb(), 0xFFFF0000u);
    EXPECT_EQ(GetCultureDatabase().Find("kelt")->GetGroup()->GetColor().GetArgb(), 0xFF00FF00u);
    EXPECT_TRUE(GetNullCultureGroup()->GetColor().IsWhite());
}

TEST_F(TradeManagementTest, TheSampleWorldsColoursAndTradeMessages) {
    const std::string root = KT7_SOURCE_DIR;
    CReader colours(std::make_unique<CTextLexer>(root + "/data/common/cot_colors.txt"), "cot_colors.txt");
    m_trade->ReadColours(colours);
    EXPECT_TRUE(colours.HasNoErrors()) << colours.GetErrorText();
    EXPECT_EQ(m_trade->GetColours().size(), 12u);
    CReader types(std::make_unique<CTextLexer>(root + "/data/interface/messagetypes.txt"), "messagetypes.txt");
    GetMessageHandler()->ReadMessageTypes(types);
    for (const char* name : {"COTGAIN", "COTREMOVE", "MERCHANTSUCCESS", "MERCHANTFAIL", "MERCCOMPETEFAIL",
                             "MERCTHEYLOOSE", "MERCWELOOSE"})
        EXPECT_NE(GetMessageHandler()->Find(name), nullptr) << name;
}

}  // namespace
