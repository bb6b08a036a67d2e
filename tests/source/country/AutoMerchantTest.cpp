#include <gtest/gtest.h>

#include <cstdint>

#include "CountryTestSupport.h"
#include "country/Ledger.h"

namespace {

class AutoMerchantTest : public CCountryFixture {
protected:
    void SetUp() override {
        CCountryFixture::SetUp();
        LoadTwoCountries();
    }
    // Last month's only booking: army maintenance of the given amount.
    void LastMonthLoss(CCountry& country, int32_t raw) {
        country.GetLedger().AddExpense(0, CFixedPoint(raw));
        country.GetLedger().NewMonth();
    }
    CFakeGameStateView m_view{CKT7Date("1500.6.15")};
};

struct SMoneyCase {
    const char* name;
    const char* today;
    int32_t loss;
    int32_t treasury;
    bool shortOfMoney;
};

// Whether the treasury after the cost would run out within this year at last
// month's loss; a loss of 0.050 or less never holds a merchant back.
TEST_F(AutoMerchantTest, ShortOfMoneyThisYear) {
    const SMoneyCase cases[] = {
        {"small_loss_never_blocks", "1500.6.15", 50, 0, false},
        {"runs_out_in_june", "1500.6.15", 1000, 500, true},
        {"one_month_in_june", "1500.6.15", 1000, 1500, true},
        {"one_month_in_december", "1500.12.15", 1000, 1500, false},
        {"under_a_month_in_december", "1500.12.15", 1000, 900, true},
        {"seven_months_in_june", "1500.6.15", 1000, 7000, false},
    };
    for (const SMoneyCase& c : cases) {
        SCOPED_TRACE(c.name);
        CCountry& vel = Country("VEL");
        vel.GetLedger().Reset();
        LastMonthLoss(vel, c.loss);
        vel.SetTreasury(CFixedPoint(c.treasury));
        m_view.date = CKT7Date(c.today);
        EXPECT_EQ(vel.GetExpectedMonthlyBalance(), CFixedPoint(-c.loss));
        EXPECT_EQ(vel.IsShortOfMoneyThisYear(CFixedPoint(0)), c.shortOfMoney);
    }
}

// Without a merchant to send nothing is chosen.
TEST_F(AutoMerchantTest, NoMerchantNoChoice) {
    CCountry& vel = Country("VEL");
    vel.AutoSendMerchant();
    EXPECT_TRUE(vel.GetAutoMerchantTargets().empty());
}

}  // namespace
