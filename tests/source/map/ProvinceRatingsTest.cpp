// A province's worth at its own centre of trade, its peace value in small
// and large countries, its worth share, exposure and threat.
#include <gtest/gtest.h>

#include <string>

#include "country/CountryAccess.h"
#include "country/CountryEconomy.h"
#include "map/CenterOfTrade.h"
#include "rules/Culture.h"
#include "rules/Religion.h"
#include "source/map/ProvinceTextWorld.h"

namespace {

// Checks worth, peace value, worth share, exposure and threat against sums worked out by hand. The
// fixture adds a base tax of 4.000 to province 2, so the peace value and share tests start from a
// worth of 5. Amounts given as CFixedPoint are thousandths, while worth and peace value are
// compared as whole numbers. Where a test changes owners, wars or the capital between checks, the
// later expectations rest on the earlier calls, so their order matters.
class ProvinceRatingsTest : public CProvinceTextWorld {
protected:
    void SetUp() override {
        CProvinceTextWorld::SetUp();
        // Worth 4 + 0 + 1 = 5.
        P(2).SetBaseTax(CFixedPoint(4000), false);
    }

public:
    // Writes the total straight into the country's const totals, so a case can pick any divisor
    // without provinces that add up to it.
    static void SetTotalWorth(const char* tag, int32_t worth) {
        const_cast<SCountryTotals&>(Country(tag).GetTotals()).totalWorth = FixedFromInt(worth);
    }
};

// Tax and manpower are cut to whole units one by one: 4.900 and 2.900 give 4 + 2 = 6, where
// cutting their sum of 7.800 would give 7.
TEST_F(ProvinceRatingsTest, ItsOwnCentreOfTradeAddsTen) {
    P(2).SetBaseTax(CFixedPoint(4900), false);
    P(2).SetManpower(CFixedPoint(2900), false);
    CCenterOfTrade center(&P(2));
    P(1).SetCenterOfTrade(&center);
    P(2).SetCenterOfTrade(&center);
    EXPECT_EQ(P(2).GetWorth(), 4 + 2 + 1 + 10);
    EXPECT_EQ(P(1).GetWorth(), 1) << "a member that is not the location";
    // The centre is a local object, so both provinces must let go of it before the test ends. The
    // last check also shows that the ten goes with it.
    P(1).SetCenterOfTrade(nullptr);
    P(2).SetCenterOfTrade(nullptr);
    EXPECT_EQ(P(2).GetWorth(), 7);
}

struct SPeaceCase {
    const char* name;
    bool bonuses;  // the owner's core, culture and religion
    int32_t totalWorth;
    int32_t expected;
};

class ProvincePeaceValueTest : public ProvinceRatingsTest, public ::testing::WithParamInterface<SPeaceCase> {};

TEST_P(ProvincePeaceValueTest, Value) {
    if (GetParam().bonuses) {
        P(2).AddCore(Tag("VEL"), false);
        P(2).SetCulture(Culture("kelt"), false);
        Country("VEL").SetPrimaryCulture(Culture("kelt"));
        P(2).SetReligion(GetReligionDatabase().Find("aurelic"), false);
        Country("VEL").SetReligion(GetReligionDatabase().Find("aurelic"));
    } else {
        P(2).SetReligion(GetReligionDatabase().Find("aurelic"), false);
        Country("VEL").SetReligion(GetReligionDatabase().Find("umbral"));
    }
    SetTotalWorth("VEL", GetParam().totalWorth);
    EXPECT_EQ(P(2).GetPeaceValue(), GetParam().expected);
}

// Without bonuses 5 x 200 / 500 = 2. A total of 50 would give 20 even without them, but the result
// stops at the worth, 5. A total of 100000 gives 0.01, which is raised to 1, and a total of 0
// yields the worth.
INSTANTIATE_TEST_SUITE_P(
    Countries, ProvincePeaceValueTest,
    ::testing::Values(
        // 5 x 200 x 1.1 x 1.2 x 1.2 / 500 = 3.168.
        SPeaceCase{"LargeCountryWithEveryBonus", true, 500, 3},
        SPeaceCase{"SmallCountryKeepsTheWorth", true, 50, 5},
        SPeaceCase{"LargeCountryWithoutBonuses", false, 500, 2},
        SPeaceCase{"HugeCountryStillOne", false, 100000, 1},
        SPeaceCase{"NoTotalCountedYet", false, 0, 5}),
    [](const ::testing::TestParamInfo<SPeaceCase>& info) { return std::string(info.param.name); });

TEST_F(ProvinceRatingsTest, UnownedPeaceValueIsOne) { EXPECT_EQ(P(3).GetPeaceValue(), 1); }

// The division comes first and is cut to thousandths: 5 / 3 = 1.666, then x 100 = 166.600 rather
// than 166.666. A total of zero or less gives 1.000.
TEST_F(ProvinceRatingsTest, WorthShareIsAPercentage) {
    EXPECT_EQ(P(2).GetWorthShare(50).GetRaw(), 10000);
    EXPECT_EQ(P(2).GetWorthShare(3).GetRaw(), 166600) << "1.666 x 100";
    EXPECT_EQ(P(2).GetWorthShare(0).GetRaw(), 1000);
    EXPECT_EQ(P(2).GetWorthShare(-4).GetRaw(), 1000);
}

TEST_F(ProvinceRatingsTest, ExposureOfAnIslandAndOfTheCapital) {
    // C has no land neighbour: 1 + 1; as the capital 6 + 1.
    EXPECT_EQ(P(4).GetFrontierValue(), 2);
    Country("VEL").SetCapitalId(4);
    EXPECT_EQ(P(4).GetFrontierValue(), 7);
    // B borders A (its own) and the unowned E.
    EXPECT_EQ(P(2).GetFrontierValue(), 2);
}

// Adds one condition at a time: an owner for E, then the war. With the argument true, an enemy
// neighbour is not enough without units there.
TEST_F(ProvinceRatingsTest, ThreatenedByAnEnemyNeighbour) {
    EXPECT_FALSE(P(2).IsThreatened(false)) << "E is unowned";
    Own("ORM", {3});
    EXPECT_FALSE(P(2).IsThreatened(false)) << "at peace";
    SetAtWar(Tag("ORM"), Tag("VEL"), true);
    EXPECT_TRUE(P(2).IsThreatened(false));
    EXPECT_FALSE(P(2).IsThreatened(true)) << "no units in E";
    EXPECT_FALSE(P(1).IsThreatened(false)) << "A borders only B and the sea";
    EXPECT_TRUE(P(3).IsThreatened(false)) << "E borders Velmar's B";
}

// B now belongs to a country at war, yet E has no owner who could be its enemy.
TEST_F(ProvinceRatingsTest, AnUnownedProvinceIsNeverThreatened) {
    Own("ORM", {2});
    SetAtWar(Tag("ORM"), Tag("VEL"), true);
    EXPECT_FALSE(P(3).IsThreatened(false));
}

}  // namespace
