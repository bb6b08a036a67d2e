// Merchants arriving at a centre of trade: named scenarios with the draws
// they take and the messages the player receives.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "country/Relation.h"
#include "data/Random.h"
#include "source/map/TradeWorld.h"

namespace {

// Drives a centre of trade's UpdateArrivals through a small world where VEL is the player and the
// centre lies in a province owned by ORM. A test puts merchants on the road in a country's record,
// picks a seed whose draws give the wanted outcome, runs the arrivals, then reads back merchant
// counts, draws used and messages. SeedWhere has to come after the set-up and right before the
// arrivals, because it also zeroes the draw count that the tests compare. Derived fixtures add a
// full centre with rivals, the placement chance table and the bookkeeping of travelling merchants.
class MerchantArrivalTest : public CTradeWorld {
protected:
    // The message types are read with empty bodies because the tests compare only type names and
    // parameters. Messages are cleared last, so anything logged while the world was built can't
    // end up in a test's list. Seeding with no draws accepts seed 1 at once, which gives tests
    // that never call SeedWhere a fixed stream and a draw count of 0.
    void SetUp() override {
        CTradeWorld::SetUp();
        Read("MERCHANTSUCCESS = { }\r\nMERCHANTFAIL = { }\r\nMERCCOMPETEFAIL = { }\r\nMERCTHEYLOOSE = { }\r\n"
             "MERCWELOOSE = { }\r\n",
             [](CReader& r) { GetMessageHandler()->ReadMessageTypes(r); });
        Own("VEL", {1, 2, 3, 4});
        Own("ORM", {5, 6, 7, 8});
        m_view.playerCountry = Tag("VEL").GetIndex();
        m_center = m_trade->CreateCenterOfTrade(P(5), false);
        m_messages.Clear();
        SeedWhere(0, [](const auto&) { return true; });
    }

public:
    // Seeds the game stream with the first seed whose first draws (as 0 ..
    // 2^31 - 1, by 100) pass the test, no draws counted yet.
    static void SeedWhere(int32_t draws, const std::function<bool(const std::vector<int32_t>&)>& test) {
        // The search has no upper limit, so a condition that no seed can meet doesn't end in a
        // clean failure. Keep conditions loose, such as one roll below 35.
        for (int32_t seed = 1;; ++seed) {
            // A fresh generator per seed leaves the game's own stream untouched during the search.
            // The condition may index only as many rolls as `draws` asks for.
            CRandomGenerator generator;
            generator.Seed(seed);
            std::vector<int32_t> rolls;
            // The mask drops the sign bit, so the remainder lies in 0 to 99 and can be compared
            // directly with a percentage.
            for (int32_t i = 0; i < draws; ++i) rolls.push_back(static_cast<int32_t>(generator.Next() & 0x7FFFFFFF) % 100);
            if (test(rolls)) {
                GameRandomSeed = seed;
                GameRandomDrawCount = 0;
                ResetGameRandom();
                return;
            }
        }
    }
    CCoTMerchant& Record(const char* tag) { return *m_center->GetMerchantRecord(Tag(tag).GetIndex()); }
    // The count is written straight into the record, so the centre has to recount afterwards for
    // its total to agree. Whether the centre is full depends on that total.
    void Place(const char* tag, int32_t count) {
        Record(tag).SetMerchantCount(count);
        m_center->RecountMerchants();
    }
    std::vector<std::string> MessageTypes() const {
        std::vector<std::string> types;
        for (const CMessage& message : m_messages.GetMessages()) types.push_back(message.GetType()->GetName());
        return types;
    }
    // A missing key gives "?", so the comparison in the test fails with a readable value.
    static std::string Parameter(const CMessage& message, const std::string& key) {
        for (const SMessageParameter& p : message.GetParameters().GetParameters())
            if (p.key == key) return p.value;
        return "?";
    }

    // Set anew by SetUp for each test, since gtest builds a fresh fixture object every time.
    CCenterOfTrade* m_center = nullptr;
};

TEST_F(MerchantArrivalTest, AMerchantAmongItsOwnTakesAFreePlace) {
    Place("VEL", 2);
    Record("VEL").AddEnroute(m_view.date);
    // The chance here is 35 percent (raw 35000 in the Foreign case below), so rolls 0 to 34 place
    // the merchant and 35 to 99 fail.
    SeedWhere(1, [](const auto& r) { return r[0] < 35; });
    m_center->UpdateArrivals();
    EXPECT_EQ(Record("VEL").GetMerchantCount(), 3);
    EXPECT_TRUE(Record("VEL").GetEnroute().empty());
    EXPECT_EQ(GameRandomDrawCount, 1);
    EXPECT_EQ(m_center->GetStagnation().GetRaw(), -10);
    EXPECT_EQ(MessageTypes(), std::vector<std::string>{"MERCHANTSUCCESS"});
    EXPECT_EQ(Parameter(m_messages.GetMessages()[0], "PROV"), P(5).GetName());
}

TEST_F(MerchantArrivalTest, AFailedPlacementIsToldAndTheMerchantIsGone) {
    Record("VEL").AddEnroute(m_view.date);
    SeedWhere(1, [](const auto& r) { return r[0] >= 35; });
    m_center->UpdateArrivals();
    EXPECT_EQ(Record("VEL").GetMerchantCount(), 0);
    EXPECT_TRUE(Record("VEL").GetEnroute().empty());
    EXPECT_EQ(GameRandomDrawCount, 1);
    EXPECT_EQ(MessageTypes(), std::vector<std::string>{"MERCHANTFAIL"});
}

// A roll of 0 would succeed at any chance above zero, so the failure can only come from the
// embargo. The draw count of 1 pins that the roll is still taken, which keeps later draws in the
// stream at the same position.
TEST_F(MerchantArrivalTest, AnEmbargoByTheControllerBlocksWhateverTheDrawButStillDraws) {
    Country("ORM").GetDiplomacyStatus(Tag("VEL").GetIndex())->SetTradeRefusal(true);
    Record("VEL").AddEnroute(m_view.date);
    SeedWhere(1, [](const auto& r) { return r[0] == 0; });
    m_center->UpdateArrivals();
    EXPECT_EQ(Record("VEL").GetMerchantCount(), 0);
    EXPECT_EQ(GameRandomDrawCount, 1);
    EXPECT_EQ(MessageTypes(), std::vector<std::string>{"MERCHANTFAIL"});
}

TEST_F(MerchantArrivalTest, AMerchantDueTomorrowWaitsAndOneDueTodayArrives) {
    CKT7Date tomorrow = m_view.date;
    tomorrow.AddDays(1);
    Record("VEL").AddEnroute(tomorrow);
    // Nothing is due yet, so the merchant stays listed and neither a draw nor a message may
    // appear.
    m_center->UpdateArrivals();
    EXPECT_EQ(Record("VEL").GetEnroute().size(), 1u);
    EXPECT_EQ(GameRandomDrawCount, 0);
    EXPECT_TRUE(m_messages.GetMessages().empty());
    m_view.date = tomorrow;
    SeedWhere(1, [](const auto& r) { return r[0] < 35; });
    // Goes through the trade's daily update instead of the centre, which also checks that the
    // day's update reaches the arrivals.
    m_trade->DailyUpdate();
    EXPECT_TRUE(Record("VEL").GetEnroute().empty());
    EXPECT_EQ(Record("VEL").GetMerchantCount(), 1);
}

TEST_F(MerchantArrivalTest, TwoArrivalsOfADayGoInSendingOrderTheSecondSeesTheFirst) {
    Place("VEL", 4);
    Record("VEL").AddEnroute(m_view.date);
    Record("VEL").AddEnroute(m_view.date);
    // Both rolls would pass at 35 percent, so the second failure must come from the count of five
    // that the first arrival made.
    SeedWhere(2, [](const auto& r) { return r[0] < 35 && r[1] < 35; });
    m_center->UpdateArrivals();
    // The first makes five; at five without monopoly technology the second
    // has no chance, yet draws.
    EXPECT_EQ(Record("VEL").GetMerchantCount(), 5);
    EXPECT_EQ(GameRandomDrawCount, 2);
    EXPECT_EQ(MessageTypes(), (std::vector<std::string>{"MERCHANTSUCCESS", "MERCHANTFAIL"}));
}

TEST_F(MerchantArrivalTest, AFullCentreWithoutRivalsRefusesWithoutADraw) {
    Place("VEL", 20);
    Record("VEL").AddEnroute(m_view.date);
    // No SeedWhere is needed: the count is still 0 from SetUp, so any draw would show.
    m_center->UpdateArrivals();
    EXPECT_EQ(Record("VEL").GetMerchantCount(), 20);
    EXPECT_EQ(GameRandomDrawCount, 0);
    EXPECT_EQ(MessageTypes(), std::vector<std::string>{"MERCHANTFAIL"});
}

// A full centre: ORM, which embargoes VEL, is the rival whatever the random
// term; one draw per rival, then the roll against 50 percent.
class MerchantCompetitionTest : public MerchantArrivalTest {
protected:
    // Ten and ten make the 20 places that fill the centre, so VEL's merchant has to compete. The
    // base SetUp must run first because Place and Record use m_center.
    void SetUp() override {
        MerchantArrivalTest::SetUp();
        Place("ORM", 10);
        Place("TAM", 10);
        Country("ORM").GetDiplomacyStatus(Tag("VEL").GetIndex())->SetTradeRefusal(true);
        Record("VEL").AddEnroute(m_view.date);
    }
};

TEST_F(MerchantCompetitionTest, WinningTakesTheRivalsPlace) {
    ASSERT_TRUE(Country("VEL").ShouldCompeteAt(*m_center));
    EXPECT_EQ(Country("VEL").GetCompeteChance(*m_center, Country("ORM")).GetRaw(), 50000);
    // Rolls 0 and 1 go to the two rivals, ORM and TAM, so the deciding roll is r[2].
    SeedWhere(3, [](const auto& r) { return r[2] < 50; });
    m_center->UpdateArrivals();
    EXPECT_EQ(GameRandomDrawCount, 3);
    // One place changes hands: ORM goes from 10 to 9 and VEL from 0 to 1, so the centre stays at
    // 20.
    EXPECT_EQ(Record("ORM").GetMerchantCount(), 9);
    EXPECT_EQ(Record("VEL").GetMerchantCount(), 1);
    EXPECT_EQ(Country("VEL").GetDiplomacyStatus(Tag("ORM").GetIndex())->GetValue().GetRaw(), -5000);
    // An assertion that stops the test, because the next lines index the first message and would
    // read past an empty list.
    ASSERT_EQ(MessageTypes(), std::vector<std::string>{"MERCTHEYLOOSE"});
    EXPECT_EQ(m_messages.GetMessages()[0].GetSecondTag(), Tag("ORM"));
    EXPECT_EQ(Parameter(m_messages.GetMessages()[0], "OTHER"), "Ormand");
}

TEST_F(MerchantCompetitionTest, TheLoserIsToldHowManyRemain) {
    // The contest is the same as in the winning test; only the player's side differs, which turns
    // the message into MERCWELOOSE and makes VEL the other party. NUMBER is ORM's count after the
    // loss, 10 - 1 = 9.
    m_view.playerCountry = Tag("ORM").GetIndex();
    SeedWhere(3, [](const auto& r) { return r[2] < 50; });
    m_center->UpdateArrivals();
    ASSERT_EQ(MessageTypes(), std::vector<std::string>{"MERCWELOOSE"});
    EXPECT_EQ(Parameter(m_messages.GetMessages()[0], "NUMBER"), "9");
    EXPECT_EQ(Parameter(m_messages.GetMessages()[0], "OTHER"), "Velmar");
}

TEST_F(MerchantCompetitionTest, LosingChangesNothingButTheMessage) {
    SeedWhere(3, [](const auto& r) { return r[2] >= 50; });
    m_center->UpdateArrivals();
    EXPECT_EQ(GameRandomDrawCount, 3);
    EXPECT_EQ(Record("ORM").GetMerchantCount(), 10);
    EXPECT_EQ(Record("VEL").GetMerchantCount(), 0);
    EXPECT_EQ(MessageTypes(), std::vector<std::string>{"MERCCOMPETEFAIL"});
}

// Raw values are thousandths of a percent: 35000 means 35 percent.
struct SPlacementCase {
    const char* name;
    int32_t own;        // merchants already placed
    bool ownsLocation;  // the centre lies in the country's province
    int32_t percent;    // raw
};

class PlacementChanceTest : public MerchantArrivalTest, public ::testing::WithParamInterface<SPlacementCase> {};

TEST_P(PlacementChanceTest, FromTheDefinesAndModifiersHeldTo1To99) {
    CCountry& vel = Country("VEL");
    // Set in all cases, but it counts only where the centre lies in VEL's own province: 35000
    // becomes 55000 there, while the foreign cases stay at 35000.
    vel.GetTotalModifier().SetValue(MODIFIER_MERCHANT_OWN_COT_PLACEMENT_CHANCE, CFixedPoint(200));
    // P(2) is among VEL's provinces, whereas m_center stands in P(5), which is ORM's.
    CCenterOfTrade* center = GetParam().ownsLocation ? m_trade->CreateCenterOfTrade(P(2), false) : m_center;
    center->GetMerchantRecord(Tag("VEL").GetIndex())->SetMerchantCount(GetParam().own);
    EXPECT_EQ(vel.GetMerchantPlacementChance(*center).GetRaw(), GetParam().percent);
}

INSTANTIATE_TEST_SUITE_P(Chances, PlacementChanceTest,
                         ::testing::Values(SPlacementCase{"Foreign", 0, false, 35000},
                                           SPlacementCase{"OwnLocation", 0, true, 55000},
                                           SPlacementCase{"FourPlaced", 4, false, 35000},
                                           SPlacementCase{"FiveWithoutMonopolyTechnology", 5, false, 0}),
                         [](const ::testing::TestParamInfo<SPlacementCase>& info) { return std::string(info.param.name); });

// Every way a record's travelling merchants change keeps the centre's count
// of them, which the day's arrivals read first: a change it missed would
// leave merchants on the road for ever (or look at every record for none).
struct STravellingCase {
    // `change` is a plain function pointer, so its lambdas can't capture and get both records and
    // the date as arguments. `travelling` is the total over both records before the arrivals run.
    const char* name;
    void (*change)(CCoTMerchant& vel, CCoTMerchant& orm, const CKT7Date& today);
    int32_t travelling;
};

class TravellingCountTest : public MerchantArrivalTest, public ::testing::WithParamInterface<STravellingCase> {};

TEST_P(TravellingCountTest, FollowsEveryChangeAndTheArrivalsEmptyIt) {
    GetParam().change(Record("VEL"), Record("ORM"), m_view.date);
    int32_t listed = 0;
    // Adds up the real lists, so the centre's count is checked against them and not just against
    // the expected number.
    for (int32_t index = 0; index < m_center->GetRecordCount(); ++index)
        listed += static_cast<int32_t>(m_center->GetMerchantRecord(index)->GetEnroute().size());
    EXPECT_EQ(m_center->GetTravellingCount(), GetParam().travelling);
    EXPECT_EQ(listed, GetParam().travelling);
    // All merchants are due today and leave the road whether placed or refused, so the outcome of
    // the draws doesn't matter here.
    m_center->UpdateArrivals();
    EXPECT_EQ(m_center->GetTravellingCount(), 0);
    EXPECT_TRUE(Record("VEL").GetEnroute().empty());
    EXPECT_TRUE(Record("ORM").GetEnroute().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, TravellingCountTest,
    ::testing::Values(
        STravellingCase{"Added", [](CCoTMerchant& vel, CCoTMerchant&, const CKT7Date& today) { vel.AddEnroute(today); }, 1},
        STravellingCase{"AddedFirst",
                        [](CCoTMerchant& vel, CCoTMerchant&, const CKT7Date& today) {
                            vel.AddEnroute(today);
                            vel.AddFirstEnroute(today);
                        },
                        2},
        STravellingCase{"OneRemoved",
                        [](CCoTMerchant& vel, CCoTMerchant&, const CKT7Date& today) {
                            vel.AddEnroute(today);
                            vel.AddEnroute(today);
                            vel.RemoveEnroute(0);
                            // Index 5 is out of range with one merchant left. It must change
                            // nothing, so the count stays at 2 - 1 = 1.
                            vel.RemoveEnroute(5);
                        },
                        1},
        STravellingCase{"Cleared",
                        [](CCoTMerchant& vel, CCoTMerchant& orm, const CKT7Date& today) {
                            vel.AddEnroute(today);
                            orm.AddEnroute(today);
                            // Only VEL's merchant goes; ORM's one must still be counted.
                            vel.ClearEnroute();
                        },
                        1},
        STravellingCase{"Swapped",
                        [](CCoTMerchant& vel, CCoTMerchant& orm, const CKT7Date& today) {
                            vel.AddEnroute(today);
                            vel.AddEnroute(today);
                            orm.AddEnroute(today);
                            // The lists of two and one trade places, so the total must stay at 3.
                            vel.SwapEnroute(orm);
                        },
                        3}),
    [](const ::testing::TestParamInfo<STravellingCase>& info) { return std::string(info.param.name); });

// Covers merchants that come from saved text instead of being added by calls: the count must
// already be 2 after reading, or the arrivals would pass them over.
TEST_F(MerchantArrivalTest, MerchantsReadOnTheirWayAreCountedAndArrive) {
    auto trade = ReadTrade("cot = { location = 5 VEL = { level = 0 enroute = { date = \"1400.1.1\" } } "
                           "ORM = { level = 0 enroute = { date = \"1400.1.1\" } } }\r\n");
    CCenterOfTrade& read = *trade->GetCentersOfTrade()[0];
    EXPECT_EQ(read.GetTravellingCount(), 2);
    read.UpdateArrivals();
    EXPECT_EQ(read.GetTravellingCount(), 0);
    EXPECT_TRUE(read.GetMerchantRecord(Tag("VEL").GetIndex())->GetEnroute().empty());
}

}  // namespace
