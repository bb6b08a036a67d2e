// The trade management: making and removing centres with their history and
// messages, which centre a province trades in, the wanted count, the
// candidates and the re-assignment on a change of owner.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "country/Relation.h"
#include "data/TextLexer.h"
#include "game/GameState.h"
#include "ingame/KT7Idler.h"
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

class CProvinceViewScreen : public CKT7Idler {
public:
    void ShowProvinceView() override { ++shown; }
    int32_t shown = 0;
};

// A selected centre of trade gives its place to its province, which the
// current screen then shows; a province already selected is not added twice.
TEST_F(TradeManagementTest, SelectingACentreSelectsItsProvinceAndShowsIt) {
    CCenterOfTrade* centre = m_trade->CreateCenterOfTrade(P(2), false);
    CGameState game;
    CProvinceViewScreen screen;
    SetGameState(&game);
    game.SetCurrentScreen(&screen);
    CSelection selection;
    selection.Add(*centre);
    EXPECT_EQ(selection.GetObjects(), std::vector<CSelectable*>{&P(2)});
    EXPECT_TRUE(P(2).IsSelected());
    EXPECT_FALSE(centre->IsSelected());
    EXPECT_EQ(screen.shown, 1);
    selection.Add(*centre);
    EXPECT_EQ(selection.GetObjects(), std::vector<CSelectable*>{&P(2)});
    EXPECT_EQ(screen.shown, 2);
    selection.Clear();
    game.SetCurrentScreen(nullptr);
    SetGameState(nullptr);
}

// A second centre at a centre's seat would be lost by a save (centres are
// read back by location): the seat keeps its one centre, its members and
// history.
TEST_F(TradeManagementTest, ACentresSeatTakesNoSecondCentre) {
    CCenterOfTrade* west = m_trade->CreateCenterOfTrade(P(2), true);
    m_trade->AssignAllProvinces();
    const std::vector<int32_t> members = Members(west);
    EXPECT_EQ(m_trade->CreateCenterOfTrade(P(2), true), west);
    EXPECT_EQ(m_trade->GetCentersOfTrade().size(), 1u);
    EXPECT_EQ(P(2).GetCenterOfTrade(), west);
    EXPECT_EQ(Members(west), members);
    EXPECT_EQ(CotEntries(2, true), 1);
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

TEST_F(TradeManagementTest, APassTellsWhetherItMovedAProvince) {
    CCenterOfTrade* west = m_trade->CreateCenterOfTrade(P(2), false);
    CCenterOfTrade* east = m_trade->CreateCenterOfTrade(P(7), false);
    EXPECT_TRUE(m_trade->AssignAllProvinces());
    // A pass that moves nothing leaves every list as the last one left it.
    EXPECT_FALSE(m_trade->AssignAllProvinces());
    EXPECT_EQ(Members(west), (std::vector<int32_t>{2, 1, 3, 4}));
    EXPECT_EQ(Members(east), (std::vector<int32_t>{7, 5, 6, 8}));
    // A province that loses its owner leaves for the null centre: a move.
    P(1).SetOwner(CCountryTag(), CKT7Date(), false, false);
    EXPECT_TRUE(m_trade->AssignAllProvinces());
    EXPECT_EQ(P(1).GetCenterOfTrade(), GetNullCenter());
    EXPECT_FALSE(m_trade->AssignAllProvinces()) << "the null centre again is no move";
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
        if (candidate.first == &P(3)) {
            EXPECT_LT(candidate.second.GetRaw() * 50, P(3).GetTradeManagementPriority().GetRaw());
        }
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

// The strip a row and a column off the map's edges, so that each province
// has a centre of its own two columns (2.000) from the next, on a map wide
// enough that no distance between them goes round it.
class TradeDistanceTest : public TradeManagementTest {
protected:
    SMicroMap Map() const override {
        SMicroMap m = StripMap();
        const std::string land = "#AABBCCDDEEFFGGHH" + std::string(13, '#');
        m.rows = {std::string(30, '#'), land, land, "#SSSSSSSSSSSSSSSS" + std::string(13, '#')};
        m.terrainRows = {std::string(30, '1'), std::string(30, '1'), std::string(30, '1'), std::string(30, '2')};
        m.positions = "1 = { port = { x = 1.0 y = 3.0 } }\r\n";
        return m;
    }
};

TEST_F(TradeDistanceTest, OfEqualScoresTheCentreListedFirstWinsWhereverTheProvinceTraded) {
    ASSERT_EQ(GetMap()->GetDistance(4, 3).GetRaw(), 2000);
    ASSERT_EQ(GetMap()->GetDistance(4, 5).GetRaw(), 2000);
    ASSERT_EQ(GetMap()->GetDistance(1, 8).GetRaw(), 14000);
    // Province 4 between centres at 3 (VEL) and 5 (ORM), two columns from
    // each: held by a third country, it weighs both alike.
    struct SCase {
        int32_t listedFirst;
        int32_t listedSecond;
        const char* heldBefore;  // its centre before: the one of this owner
    };
    const SCase cases[] = {{3, 5, "VEL"}, {3, 5, "ORM"}, {5, 3, "VEL"}, {5, 3, "ORM"}};
    for (const SCase& c : cases) {
        m_trade->Clear();
        Own(c.heldBefore, {4});
        m_trade->CreateCenterOfTrade(P(c.listedFirst), false);
        m_trade->CreateCenterOfTrade(P(c.listedSecond), false);
        m_trade->AssignAllProvinces();
        ASSERT_EQ(P(4).GetCenterOfTrade()->GetLocation(), &P(std::string(c.heldBefore) == "VEL" ? 3 : 5));
        Own("TAM", {4});
        m_trade->AssignAllProvinces();
        EXPECT_EQ(P(4).GetCenterOfTrade()->GetLocation(), &P(c.listedFirst))
            << c.listedFirst << " before " << c.listedSecond << ", held by " << c.heldBefore;
        // One province alone weighs them the same way.
        Own(c.heldBefore, {4});
        m_trade->AssignProvinceToCenter(P(4));
        Own("TAM", {4});
        m_trade->AssignProvinceToCenter(P(4));
        EXPECT_EQ(P(4).GetCenterOfTrade()->GetLocation(), &P(c.listedFirst));
    }
}

TEST_F(TradeDistanceTest, TheOwnersCentreFartherAwayStillBeatsTheForeignOneWeighedFirst) {
    // Province 1 (VEL) trades in the foreign centre at 4 (ORM), three steps
    // away and listed first; its owner's centre five steps away scores a
    // little more for it, by less than the bonus of the same owner.
    struct SCase {
        int32_t own;
        int32_t expected;
    };
    for (const SCase c : {SCase{6, 6}, SCase{8, 4}}) {
        m_trade->Clear();
        Own("ORM", {4});
        Own("VEL", {1, c.own});
        CCenterOfTrade* foreign = m_trade->CreateCenterOfTrade(P(4), false);
        m_trade->CreateCenterOfTrade(P(c.own), false);
        P(1).SetCenterOfTrade(foreign);
        foreign->AddProvince(&P(1));
        m_trade->AssignAllProvinces();
        // Seven steps away it scores less.
        EXPECT_EQ(P(1).GetCenterOfTrade()->GetLocation(), &P(c.expected)) << c.own;
    }
}

TEST_F(TradeDistanceTest, ALocationTradingInAFarCentreWeighsAsItsOwnOnceItIsAssigned) {
    CCenterOfTrade* west = m_trade->CreateCenterOfTrade(P(2), false);
    CCenterOfTrade* east = m_trade->CreateCenterOfTrade(P(7), false);
    // The location trades far away: its distance there raises its priority
    // until its own turn gives it back its own centre.
    west->RemoveProvince(&P(2));
    P(2).SetCenterOfTrade(east);
    east->AddProvince(&P(2));
    const CFixedPoint far = P(2).GetTradeManagementPriority();
    m_trade->AssignAllProvinces();
    EXPECT_LT(P(2).GetTradeManagementPriority(), far);
    for (int32_t id = 1; id <= 8; ++id)
        EXPECT_EQ(P(id).GetCenterOfTrade(), id <= 4 ? west : east) << id;
}

TEST_F(TradeDistanceTest, ACentresDistancesFollowItsLocation) {
    CCenterOfTrade center(&P(2));
    ASSERT_EQ(center.GetDistances().size(), static_cast<size_t>(GetMap()->GetProvinceCount()));
    EXPECT_EQ(center.GetDistances()[6], GetMap()->GetDistance(6, 2).GetRaw());
    center.SetLocation(&P(7));
    for (int32_t id : {0, 2, 6, 7, 9}) EXPECT_EQ(center.GetDistances()[id], GetMap()->GetDistance(id, 7).GetRaw()) << id;
    center.SetLocation(nullptr);
    EXPECT_TRUE(center.GetDistances().empty());
}

TEST(TradeScoreScaling, TheCheckWithoutDivisionAgreesWithTheScaledScore) {
    const int64_t scores[] = {INT32_MIN - 5000000LL, INT32_MIN, -1000000000, -70001, -7000, -1001, -1000, -999, -1,
                              0, 1, 999, 1000, 1001, 6999, 7000, 7001, 69000, 1000000, INT32_MAX,
                              INT32_MAX + 69000LL, 4294967296LL};
    const int64_t distances[] = {0, 1, 999, 1000, 1001, 1999, 2000, 3000, 7000, 123457, 2000000, INT32_MAX};
    const int64_t bounds[] = {INT32_MIN - 1LL, INT32_MIN, INT32_MIN + 1LL, -1000000000, -999999999, -7001, -7000,
                              -6999, -2, -1, 0, 1, 2, 6999, 7000, 7001, 69000, 1000000, INT32_MAX - 1LL, INT32_MAX,
                              INT32_MAX + 1LL};
    for (const int64_t score : scores)
        for (const int64_t distance : distances) {
            const int32_t scaled = CTradeManagement::ScaleScore(score, distance);
            // Each bound, and the scaled value and its neighbours.
            std::vector<int64_t> leasts(std::begin(bounds), std::end(bounds));
            for (int64_t step = -1; step <= 1; ++step) leasts.push_back(scaled + step);
            for (const int64_t least : leasts)
                EXPECT_EQ(CTradeManagement::ScaledScoreReaches(score, distance, least), scaled >= least)
                    << score << " / " << distance << " against " << least;
        }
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
    EXPECT_EQ(m_trade->GetColours().size(), 64u);
    CReader types(std::make_unique<CTextLexer>(root + "/data/interface/messagetypes.txt"), "messagetypes.txt");
    GetMessageHandler()->ReadMessageTypes(types);
    for (const char* name : {"COTGAIN", "COTREMOVE", "MERCHANTSUCCESS", "MERCHANTFAIL", "MERCCOMPETEFAIL",
                             "MERCTHEYLOOSE", "MERCWELOOSE"})
        EXPECT_NE(GetMessageHandler()->Find(name), nullptr) << name;
}

}  // namespace
