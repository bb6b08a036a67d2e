// Trade income: a record's share of a province's trade value, the estimate
// with one merchant more, the monthly distribution with embargoes, and the
// stagnation that the month's payments and the centre's value decide.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "country/Relation.h"
#include "rules/ModifierDefinitions.h"
#include "source/map/TradeWorld.h"

namespace {

// Checks how much a centre of trade pays its merchants and when the centre stagnates. The fixture
// gives VEL provinces 1 to 4 and ORM 5 to 8, wipes local modifiers and sets trade efficiency to
// 1.000, so a test's figures come only from what it sets itself. A test makes a centre in m_trade,
// places merchants, sets trade values, then asks the centre for an income, calls its distribution
// directly or runs whole months through m_trade. Figures are raw thousandths, so the truncation of
// each division shows in the expected numbers.
class TradeIncomeTest : public CTradeWorld {
protected:
    void SetUp() override {
        CTradeWorld::SetUp();
        Own("VEL", {1, 2, 3, 4});
        Own("ORM", {5, 6, 7, 8});
        // Without this, local modifiers left from the world's setup could add to the trade values
        // that TradeValue sets.
        for (int32_t id = 1; id <= 8; ++id) Local(id).Clear();
        for (const char* tag : {"VEL", "ORM", "TAM"})
            Country(tag).GetTotalModifier().SetValue(MODIFIER_TRADE_EFFICIENCY, CFixedPoint(1000));
    }

public:
    // The const_cast lets a test write into the province's own modifiers in place; a copy would
    // leave the province unchanged.
    static CModifier& Local(int32_t id) { return const_cast<CModifier&>(P(id).GetModifiers()); }
    // The province's trade value, through its trade_income alone.
    static void TradeValue(int32_t id, int32_t raw) { Local(id).SetValue(MODIFIER_TRADE_INCOME, CFixedPoint(raw)); }
    // Income and treasury are summed, so a test holds whichever of the two a payment is booked in.
    static CFixedPoint Earned(const char* tag) { return Country(tag).GetCurrentIncome() + Country(tag).GetTreasury(); }
    // The count is written straight into the country's record, so the centre must recount
    // afterwards for its total of merchants to agree with the records.
    static void Place(CCenterOfTrade& center, const char* tag, int32_t count) {
        center.GetMerchantRecord(Tag(tag).GetIndex())->SetMerchantCount(count);
        center.RecountMerchants();
    }
};

struct STradeIncomeCase {
    const char* name;
    int32_t merchants;  // VEL's
    int32_t others;     // ORM's
    int32_t value;      // the province's trade value, raw
    int32_t income;     // yearly, raw
    // Below the limit this is the worth of the added place alone: 10000 / 20 = 500, both with 3
    // merchants and with none. In the two cases at the limit it is the whole share, 5000 or 6000.
    int32_t estimate;   // with one merchant more, raw
};

class MerchantIncomeTest : public TradeIncomeTest, public ::testing::WithParamInterface<STradeIncomeCase> {};

TEST_P(MerchantIncomeTest, ShareOfThePlacesTimesEfficiency) {
    // The incomes in the table hold only at full efficiency, so a different setup stops the test
    // here.
    ASSERT_EQ(Country("VEL").GetTradeEfficiency().GetRaw(), 1000);
    CCenterOfTrade& center = *m_trade->CreateCenterOfTrade(P(2), false);
    Place(center, "VEL", GetParam().merchants);
    Place(center, "ORM", GetParam().others);
    TradeValue(2, GetParam().value);
    const CCoTMerchant& record = *center.GetMerchantRecord(Tag("VEL").GetIndex());
    EXPECT_EQ(center.GetMerchantIncome(P(2), record).GetRaw(), GetParam().income);
    EXPECT_EQ(center.GetMerchantIncomeEstimate(P(2), record).GetRaw(), GetParam().estimate);
}

INSTANTIATE_TEST_SUITE_P(
    Places, MerchantIncomeTest,
    ::testing::Values(STradeIncomeCase{"ThreeOfTwenty", 3, 0, 10000, 1500, 500},
                      // 6 + 20 - 14 = 12 places.
                      STradeIncomeCase{"MonopolyTakesTheFreePlaces", 6, 8, 10000, 6000, 6000},
                      // 5 + 1 reaches the limit: 5 + 20 - 15 = 10 places.
                      STradeIncomeCase{"EstimateReachingTheLimit", 5, 10, 10000, 2500, 5000},
                      STradeIncomeCase{"NegativeValuePaysNothing", 3, 0, -4000, 0, 0},
                      STradeIncomeCase{"NoMerchant", 0, 2, 10000, 0, 500}),
    [](const ::testing::TestParamInfo<STradeIncomeCase>& info) { return std::string(info.param.name); });

// 10.000 x 3/20 = 1.500 a year, times 0.500 efficiency = 0.750.
TEST_F(TradeIncomeTest, HalfTheEfficiencyHalvesTheIncome) {
    Country("VEL").GetTotalModifier().SetValue(MODIFIER_TRADE_EFFICIENCY, CFixedPoint(500));
    CCenterOfTrade& center = *m_trade->CreateCenterOfTrade(P(2), false);
    Place(center, "VEL", 3);
    TradeValue(2, 10000);
    EXPECT_EQ(center.GetMerchantIncome(P(2), *center.GetMerchantRecord(Tag("VEL").GetIndex())).GetRaw(), 750);
}

TEST_F(TradeIncomeTest, ACentreWithoutMerchantsPaysNothing) {
    CCenterOfTrade& center = *m_trade->CreateCenterOfTrade(P(2), false);
    m_trade->AssignAllProvinces();
    TradeValue(2, 10000);
    TradeValue(3, 5000);
    // The return value counts payments. The centre's value is still worked out without any: 10.000
    // + 5.000 from provinces 2 and 3, the other members adding nothing.
    EXPECT_EQ(center.DistributeIncome(), 0);
    EXPECT_EQ(center.GetValue().GetRaw(), 15000);
    EXPECT_EQ(Earned("VEL").GetRaw(), 0);
}

TEST_F(TradeIncomeTest, TheMonthlyPaymentIsATwelfthTruncatedAndTheRecordTwelveOfThem) {
    CCenterOfTrade& center = *m_trade->CreateCenterOfTrade(P(2), false);
    Place(center, "VEL", 1);
    TradeValue(2, 10000);
    // 0.500 a year: 0.041 a month, 0.492 kept as the year's figure.
    EXPECT_EQ(center.DistributeIncome(), 1);
    // 10000 / 20 = 500, and 500 / 12 = 41 with the rest dropped; the record then holds 41 x 12 =
    // 492, not 500.
    EXPECT_EQ(Earned("VEL").GetRaw(), 41);
    EXPECT_EQ(center.GetMerchantRecord(Tag("VEL").GetIndex())->GetValue().GetRaw(), 492);
    EXPECT_EQ(center.GetValue().GetRaw(), 10000);
}

TEST_F(TradeIncomeTest, AnEmbargoingControllerTakesThePayment) {
    CCenterOfTrade& center = *m_trade->CreateCenterOfTrade(P(5), false);
    Place(center, "VEL", 4);
    TradeValue(5, 12000);
    Country("ORM").GetDiplomacyStatus(Tag("VEL").GetIndex())->SetTradeRefusal(true);
    Country("ORM").GetTotalModifier().SetValue(MODIFIER_TRADE_EFFICIENCY, CFixedPoint(500));
    EXPECT_EQ(center.DistributeIncome(), 1);
    // VEL would draw 2.400 a year, 0.200 a month; ORM takes it at half efficiency.
    EXPECT_EQ(Earned("VEL").GetRaw(), 0);
    // The diverted payment counts in the distribution's result, yet the merchant's own record
    // shows nothing earned.
    EXPECT_EQ(center.GetMerchantRecord(Tag("VEL").GetIndex())->GetValue().GetRaw(), 0);
    EXPECT_EQ(Earned("ORM").GetRaw(), 100);
}

TEST_F(TradeIncomeTest, ANegativeTradeValueLowersTheCentresValue) {
    CCenterOfTrade& center = *m_trade->CreateCenterOfTrade(P(2), false);
    m_trade->AssignProvinceToCenter(P(3));
    Place(center, "VEL", 2);
    TradeValue(2, 6000);
    TradeValue(3, -2000);
    // Each of the two member provinces makes its own payment to VEL, and the one from province 3
    // is zero.
    EXPECT_EQ(center.DistributeIncome(), 2) << "a payment of nothing counts";
    EXPECT_EQ(center.GetValue().GetRaw(), 4000);
    // 6.000 x 2/20 = 0.600 a year, 0.050 a month; nothing from province 3.
    EXPECT_EQ(Earned("VEL").GetRaw(), 50);
}

TEST_F(TradeIncomeTest, ADeadCentreReaches100Point100After182MonthsAndGoesAtThe183rd) {
    m_trade->CreateCenterOfTrade(P(2), false);
    for (int32_t month = 1; month <= 182; ++month) m_trade->MonthlyUpdate();
    ASSERT_EQ(m_trade->GetCentersOfTrade().size(), 1u);
    // 182 months at an average of 0.550 give 100.100. The centre still stands at that value; only
    // the next update removes it and lists its province as stagnated.
    EXPECT_EQ(m_trade->GetCentersOfTrade()[0]->GetStagnation().GetRaw(), 100100);
    m_trade->MonthlyUpdate();
    EXPECT_TRUE(m_trade->GetCentersOfTrade().empty());
    // The management owns its centres, so the removed one is gone; the test looks at the province
    // instead of keeping a pointer to the centre.
    EXPECT_EQ(m_trade->GetStagnated(), std::vector<CProvince*>{&P(2)});
    EXPECT_EQ(P(2).GetCenterOfTrade(), nullptr) << "no centre is left to trade in";
}

TEST_F(TradeIncomeTest, ARichCentreWithTwoPaymentsNeverStagnates) {
    CCenterOfTrade& center = *m_trade->CreateCenterOfTrade(P(2), false);
    Place(center, "VEL", 1);
    Place(center, "ORM", 1);
    TradeValue(2, 300000);
    m_trade->MonthlyUpdate();
    EXPECT_EQ(center.GetStagnation().GetRaw(), 0);
    // One thousandth under 150.000, so the two payments alone no longer keep stagnation away.
    TradeValue(2, 149999);
    m_trade->MonthlyUpdate();
    // Below half of 300: 0.500 / 12.
    EXPECT_EQ(center.GetStagnation().GetRaw(), 41);
}

TEST_F(TradeIncomeTest, TheOldestOfMoreThanFiveStagnatedLeavesOneAMonth) {
    // Seven entries: the first month drops province 1, the second drops province 2, and the third
    // drops none because five remain.
    auto trade = ReadTrade("stagnated = 1 stagnated = 2 stagnated = 3 stagnated = 4 stagnated = 5 stagnated = 6 "
                           "stagnated = 7\r\n");
    trade->MonthlyUpdate();
    EXPECT_EQ(trade->GetStagnated().size(), 6u);
    EXPECT_EQ(trade->GetStagnated().front(), &P(2));
    trade->MonthlyUpdate();
    trade->MonthlyUpdate();
    EXPECT_EQ(trade->GetStagnated().size(), 5u);
    EXPECT_EQ(trade->GetStagnated().front(), &P(3));
}

TEST_F(TradeIncomeTest, AMonthMakesACentreWhileFewerThanWantedExist) {
    SetEconomyValue(CDefines::kProvincesPerCenterOfTrade, 4000);
    // A province without its owner's core is no candidate for a centre, so the cores must be there
    // before the first month.
    for (int32_t id = 1; id <= 8; ++id) P(id).AddCore(P(id).GetOwnerTag(), false);
    m_trade->MonthlyUpdate();
    ASSERT_EQ(m_trade->GetCentersOfTrade().size(), 1u);
    // 8 owned provinces / 4.000 gives two wanted centres, but a month adds only one, so the second
    // comes with this update.
    m_trade->MonthlyUpdate();
    ASSERT_EQ(m_trade->GetCentersOfTrade().size(), 2u);
    m_trade->MonthlyUpdate();
    EXPECT_EQ(m_trade->GetCentersOfTrade().size(), 2u) << "two wanted";
    for (int32_t id = 1; id <= 8; ++id) {
        const CCenterOfTrade* center = P(id).GetCenterOfTrade();
        ASSERT_NE(center, nullptr) << id;
        // The province's pointer and the centre's list must agree, with the province listed
        // exactly once even after several months of assigning.
        EXPECT_EQ(std::count(center->GetProvinces().begin(), center->GetProvinces().end(), &P(id)), 1) << id;
    }
}

}  // namespace

TEST_F(TradeIncomeTest, TheMonthThatMakesACentreSendsTheOwnedProvincesToIt) {
    SetEconomyValue(CDefines::kProvincesPerCenterOfTrade, 4000);
    for (int32_t id = 1; id <= 8; ++id) P(id).AddCore(P(id).GetOwnerTag(), false);
    // The month's first pass finds no centre and moves nothing; the centre
    // made after it still takes every owned province that month.
    m_trade->MonthlyUpdate();
    ASSERT_EQ(m_trade->GetCentersOfTrade().size(), 1u);
    // Borrowed from the management's owning pointer, so it is valid only while that centre exists;
    // no further month runs here.
    const CCenterOfTrade* made = m_trade->GetCentersOfTrade()[0].get();
    for (int32_t id = 1; id <= 8; ++id)
        if (P(id).HasOwner()) { EXPECT_EQ(P(id).GetCenterOfTrade(), made) << id; }
}
