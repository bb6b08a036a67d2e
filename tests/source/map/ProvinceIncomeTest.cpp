// What a province earns and is worth: goods, tax, production, tariffs,
// export duties, manpower and worth, with the ruler's set and the overseas
// distance at its boundary.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "military/Combat.h"
#include "rules/TradeGoods.h"
#include "source/map/ProvinceWorld.h"

namespace {

// A and B on the western continent, C and D on the eastern one.
class ProvinceIncomeTest : public CProvinceWorld {
protected:
    // Replaces the base's map with one where the distances between the continents lie right at the
    // overseas limit.
    SMicroMap Map() const override { return TwoContinentsMap(); }

    // VEL holds both sides of the sea with its capital at 1, so province 2 is its home case and
    // province 3 its overseas case. The sets are emptied last, after the changes of owner, so that
    // nothing those changes put there counts.
    void SetUp() override {
        CProvinceWorld::SetUp();
        Country("VEL").SetCapitalId(1);
        Country("ORM").SetCapitalId(4);
        Own("VEL", {1, 2, 3});
        Own("ORM", {4});
        for (int32_t id = 1; id <= 4; ++id) Local(id).Clear();
    }

public:
    // The province's own set, written directly so that each case decides
    // its values: a rebuild would add the test world's static modifiers.
    static CModifier& Local(int32_t id) { return const_cast<CModifier&>(P(id).GetModifiers()); }
    // Mixes two scales: people is a whole number that is multiplied here, while baseTax is already
    // raw. City(2, 61000, 6000) means 61000 inhabitants and a base tax of 6.000. The product is a
    // 32-bit integer, so people must not exceed 2147483.
    static void City(int32_t id, int32_t people, int32_t baseTax) {
        P(id).SetCitySize(CFixedPoint(people * 1000), false, false);
        P(id).SetBaseTax(CFixedPoint(baseTax), false);
    }
};

TEST_F(ProvinceIncomeTest, OverseasFromTwoHundredOn) {
    EXPECT_FALSE(P(2).IsOverseas(Tag("VEL"))) << "same continent";
    EXPECT_TRUE(P(3).IsOverseas(Tag("VEL"))) << "200.000 from the capital";
    // Moving the capital from 1 to 2 brings province 3 one unit closer. It is still on the other
    // continent, so the distance decides here: 200.000 counts as overseas and 199.000 does not.
    Country("VEL").SetCapitalId(2);
    EXPECT_FALSE(P(3).IsOverseas(Tag("VEL"))) << "199.000 from the capital";
    EXPECT_TRUE(P(4).IsOverseas(Tag("VEL"))) << "200.000 from the capital";
}

// A case holds functions, not values, because the list is built when the tests are registered,
// before SetUp has made a world. The change runs first, then the figure is taken.
struct SIncomeCase {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    std::function<void()> change;
    std::function<CFixedPoint()> figure;
    // In thousandths, so 1900 means 1.900.
    int32_t expected;
};

class ProvinceIncomeCaseTest : public ProvinceIncomeTest, public ::testing::WithParamInterface<SIncomeCase> {};

TEST_P(ProvinceIncomeCaseTest, Figure) {
    GetParam().change();
    EXPECT_EQ(GetParam().figure().GetRaw(), GetParam().expected);
}

using T = ProvinceIncomeTest;

// These helpers and the lambdas stand outside the fixture, so they reach the world through its
// public static members.
CFixedPoint Goods(int32_t id) { return T::P(id).GetGoodsProduced(); }
CFixedPoint Tax(int32_t id) { return T::P(id).GetTaxIncome(); }
// Writes into the country's total set, which counts for a province only when that country is the
// one the figure looks at.
void SetGlobal(const char* tag, int32_t slot, int32_t raw) {
    T::Country(tag).GetTotalModifier().SetValue(slot, CFixedPoint(raw));
}

// The first cases fix the goods that later figures build on. The same city yields 1.900 at home
// but 1.000 overseas. Settlers count by the thousand, so 500 give 0.500 and 900 give 0.900, while
// a province with nobody in it yields 1.000.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProvinceIncomeCaseTest,
    ::testing::Values(
        SIncomeCase{"GoodsOfACityAtHome", [] { T::City(2, 61000, 6000); }, [] { return Goods(2); }, 1900},
        SIncomeCase{"GoodsOfACityOverseas", [] { T::City(3, 61000, 6000); }, [] { return Goods(3); }, 1000},
        SIncomeCase{"GoodsOfFiveHundredSettlers", [] { T::City(2, 500, 0); }, [] { return Goods(2); }, 500},
        SIncomeCase{"GoodsOfNineHundredSettlers", [] { T::City(2, 900, 0); }, [] { return Goods(2); }, 900},
        SIncomeCase{"GoodsOfAnEmptyProvince", [] {}, [] { return Goods(2); }, 1000},
        SIncomeCase{"TaxAtRateThreeQuarters",
                    [] {
                        T::P(2).SetBaseTax(CFixedPoint(5000), false);
                        // The ruler's and the province's rates are added: 5.000 x (0.500 + 0.250)
                        // = 3.750.
                        SetGlobal("VEL", MODIFIER_GLOBAL_TAX_MODIFIER, 500);
                        T::Local(2).SetValue(MODIFIER_LOCAL_TAX_MODIFIER, CFixedPoint(250));
                    },
                    [] { return Tax(2); }, 3750},
        SIncomeCase{"TaxRateClampedToZero",
                    [] {
                        T::P(2).SetBaseTax(CFixedPoint(5000), false);
                        // The rates sum to -1.000, which would give -5.000. The rate stops at
                        // zero, and so does the tax.
                        SetGlobal("VEL", MODIFIER_GLOBAL_TAX_MODIFIER, -500);
                        T::Local(2).SetValue(MODIFIER_LOCAL_TAX_MODIFIER, CFixedPoint(-500));
                    },
                    [] { return Tax(2); }, 0},
        SIncomeCase{"NegativeBaseGivesNegativeTax",
                    [] {
                        T::P(2).SetBaseTax(CFixedPoint(1000), false);
                        // Only the rate is clamped, not the base: (1.000 - 3.000) x 0.500 =
                        // -1.000.
                        T::Local(2).SetValue(MODIFIER_TAX_INCOME, CFixedPoint(-3000));
                        SetGlobal("VEL", MODIFIER_GLOBAL_TAX_MODIFIER, 500);
                    },
                    [] { return Tax(2); }, -1000},
        SIncomeCase{"OverseasIncomeForTheController",
                    [] {
                        T::P(3).SetBaseTax(CFixedPoint(4000), false);
                        SetGlobal("VEL", MODIFIER_GLOBAL_TAX_MODIFIER, 500);
                        // The overseas entry joins the rate rather than the base: 4.000 x (0.500 -
                        // 0.250) = 1.000.
                        SetGlobal("VEL", MODIFIER_OVERSEAS_INCOME, -250);
                    },
                    [] { return Tax(3); }, 1000},
        SIncomeCase{"RebelsRuleByTheOwnersSet",
                    [] {
                        T::P(2).SetBaseTax(CFixedPoint(5000), false);
                        SetGlobal("VEL", MODIFIER_GLOBAL_TAX_MODIFIER, 500);
                        // A decoy: by the rebels' own set the tax would be 4.500, by the owner's
                        // 0.500 it is 2.500.
                        SetGlobal("REB", MODIFIER_GLOBAL_TAX_MODIFIER, 900);
                        T::P(2).SetController(T::Tag("REB"), CKT7Date("1450.1.1"), false);
                        // Emptied again after the change of controller, so that nothing the change
                        // put into the province's set counts.
                        T::Local(2).Clear();
                    },
                    [] { return Tax(2); }, 2500},
        SIncomeCase{"AForeignControllerRulesByItsOwn",
                    [] {
                        T::P(2).SetBaseTax(CFixedPoint(5000), false);
                        SetGlobal("VEL", MODIFIER_GLOBAL_TAX_MODIFIER, 500);
                        // Unlike rebels, a foreign country rules by its own rate: 5.000 x 0.200 =
                        // 1.000, where the owner's would give 2.500.
                        SetGlobal("ORM", MODIFIER_GLOBAL_TAX_MODIFIER, 200);
                        T::P(2).SetController(T::Tag("ORM"), CKT7Date("1450.1.1"), false);
                        T::Local(2).Clear();
                    },
                    [] { return Tax(2); }, 1000},
        SIncomeCase{"TradeValueOfBarley",
                    [] {
                        // Price 2.000 x (2.25 - 0) x 0 demand is 0: the market
                        // has not run, so only trade_income counts.
                        T::P(2).SetTradeGoods(GetTradeGoodsDatabase().Find("barley"), false);
                        T::Local(2).SetValue(MODIFIER_TRADE_INCOME, CFixedPoint(2000));
                        // The two modifiers add up before they are applied: 2.000 x (1 + 0.250 +
                        // 0.250) = 3.000. Applied one after the other they would give 3.125.
                        T::Local(2).SetValue(MODIFIER_LOCAL_TRADE_INCOME_MODIFIER, CFixedPoint(250));
                        SetGlobal("VEL", MODIFIER_GLOBAL_TRADE_INCOME_MODIFIER, 250);
                    },
                    [] { return T::P(2).GetTradeValue(); }, 3000},
        SIncomeCase{"ProductionOfAnEmptyProvinceIsNothing",
                    [] { T::Local(2).SetValue(MODIFIER_TRADE_INCOME, CFixedPoint(2000)); },
                    [] { return T::P(2).GetProductionIncome(); }, 0},
        SIncomeCase{"ProductionAtHomeByEfficiency",
                    [] {
                        T::City(2, 2000, 0);
                        T::Local(2).SetValue(MODIFIER_TRADE_INCOME, CFixedPoint(2000));
                        // The efficiency is a plain factor, not a bonus on top of one: 2.000 x
                        // 0.500 = 1.000. Without any efficiency the goods would earn nothing.
                        SetGlobal("VEL", MODIFIER_PRODUCTION_EFFICIENCY, 500);
                    },
                    [] { return T::P(2).GetProductionIncome(); }, 1000},
        SIncomeCase{"ProductionOverseasIsNothing",
                    [] {
                        // The same people, trade income and efficiency as in the case above, so
                        // the zero comes from the distance alone.
                        T::City(3, 2000, 0);
                        T::Local(3).SetValue(MODIFIER_TRADE_INCOME, CFixedPoint(2000));
                        SetGlobal("VEL", MODIFIER_PRODUCTION_EFFICIENCY, 500);
                    },
                    [] { return T::P(3).GetProductionIncome(); }, 0},
        SIncomeCase{"TariffsOnlyOverseasForTheOwner",
                    [] {
                        // Overseas for the controller ORM (200.000 from D),
                        // at home for the owner VEL.
                        T::City(2, 61000, 6000);
                        T::P(2).SetController(T::Tag("ORM"), CKT7Date("1450.1.1"), false);
                        // A rate of 1.000 for the controller makes sure that tariffs would show up
                        // if its distance were the one that counted.
                        SetGlobal("ORM", MODIFIER_GLOBAL_TARIFFS, 1000);
                    },
                    [] { return T::P(2).GetTariffIncome(); }, 0},
        SIncomeCase{"ExportDutiesOfACity",
                    [] {
                        T::City(2, 61000, 6000);
                        // This city at 5.950 is the yardstick for the cases that follow: occupied,
                        // besieged or overseas, the same people, base tax and efficiency give
                        // nothing.
                        SetGlobal("VEL", MODIFIER_TRADE_EFFICIENCY, 500);
                    },
                    [] { return T::P(2).GetExportDuties(); }, 5950},
        SIncomeCase{"ExportDutiesOfAColony",
                    [] {
                        // Below a thousand inhabitants the duties do not vanish but shrink, here
                        // to 3.500.
                        T::City(2, 700, 0);
                        SetGlobal("VEL", MODIFIER_TRADE_EFFICIENCY, 500);
                    },
                    [] { return T::P(2).GetExportDuties(); }, 3500},
        SIncomeCase{"ExportDutiesWhileOccupied",
                    [] {
                        T::City(2, 61000, 6000);
                        SetGlobal("VEL", MODIFIER_TRADE_EFFICIENCY, 500);
                        // The efficiency belongs to the owner VEL and stays in place, so the loss
                        // is due to ORM holding the province.
                        T::P(2).SetController(T::Tag("ORM"), CKT7Date("1450.1.1"), false);
                    },
                    [] { return T::P(2).GetExportDuties(); }, 0},
        SIncomeCase{"ExportDutiesWhileBesieged",
                    [] {
                        T::City(2, 61000, 6000);
                        SetGlobal("VEL", MODIFIER_TRADE_EFFICIENCY, 500);
                        // The siege has to be running when the figure is taken, since the duties
                        // stop for as long as it lasts.
                        T::HoldSiege(T::P(2));
                    },
                    [] { return T::P(2).GetExportDuties(); }, 0},
        SIncomeCase{"ExportDutiesOverseas",
                    [] {
                        T::City(3, 61000, 6000);
                        SetGlobal("VEL", MODIFIER_TRADE_EFFICIENCY, 500);
                    },
                    [] { return T::P(3).GetExportDuties(); }, 0},
        SIncomeCase{"ManpowerOfAnEmptyProvince",
                    [] {
                        // Goods 1.000 over 8.000 is 0.125; 16.000 x 0.125 is
                        // 2.000, plus 1.000 local, times 1.5.
                        T::P(2).SetManpower(CFixedPoint(16000), false);
                        T::Local(2).SetValue(MODIFIER_LOCAL_MANPOWER, CFixedPoint(1000));
                        T::Local(2).SetValue(MODIFIER_LOCAL_MANPOWER_MODIFIER, CFixedPoint(250));
                        // The local and global quarters add up to the 1.5: (2.000 + 1.000) x 1.5 =
                        // 4.500. The local 1.000 is therefore multiplied too.
                        SetGlobal("VEL", MODIFIER_GLOBAL_MANPOWER_MODIFIER, 250);
                    },
                    [] { return T::P(2).GetMaxManpower(); }, 4500},
        SIncomeCase{"ManpowerTakesTheOwnersSetUnderOccupation",
                    [] {
                        T::P(2).SetManpower(CFixedPoint(16000), false);
                        SetGlobal("VEL", MODIFIER_GLOBAL_MANPOWER_MODIFIER, 500);
                        // Another decoy: the controller's -0.900 would leave 0.200, while the
                        // owner's 0.500 gives 2.000 x 1.5 = 3.000. Tax goes the other way and
                        // follows a foreign controller.
                        SetGlobal("ORM", MODIFIER_GLOBAL_MANPOWER_MODIFIER, -900);
                        T::P(2).SetController(T::Tag("ORM"), CKT7Date("1450.1.1"), false);
                        T::Local(2).Clear();
                    },
                    [] { return T::P(2).GetMaxManpower(); }, 3000},
        SIncomeCase{"ManpowerNeverBelowZero",
                    [] {
                        T::P(2).SetManpower(CFixedPoint(16000), false);
                        // 2.000 - 5.000 would be -3.000. Manpower stops at zero, whereas tax may
                        // turn negative.
                        T::Local(2).SetValue(MODIFIER_LOCAL_MANPOWER, CFixedPoint(-5000));
                    },
                    [] { return T::P(2).GetMaxManpower(); }, 0}),
    [](const ::testing::TestParamInfo<SIncomeCase>& info) { return std::string(info.param.name); });

TEST_F(ProvinceIncomeTest, GoldIgnoresPriceAndEfficiency) {
    CTradeGoods gold("goldore", 99);
    Read("base_price = 9 goldtype = yes\r\n", [&](CReader& r) { gold.Read(r); });
    // Stops before the province is given the goods, so leaving early here cannot leave it pointing
    // at a destroyed object.
    ASSERT_TRUE(gold.IsGoldType());
    City(2, 61000, 6000);
    P(2).SetTradeGoods(&gold, false);
    // An efficiency of 3.000 would triple the income if it counted, and the price of 9 would make
    // it 17.100 before that.
    SetGlobal("VEL", MODIFIER_PRODUCTION_EFFICIENCY, 3000);
    // 1.900 goods x 40 = 76.000, and the production income below equals the gross figure because
    // no efficiency is applied.
    EXPECT_EQ(P(2).GetGrossProduction().GetRaw(), 76000);
    EXPECT_EQ(P(2).GetProductionIncome().GetRaw(), 76000);
    // The goods end with this test, so the province must stop pointing at them first.
    P(2).SetTradeGoods(nullptr, false);
}

// One province's state and its worth. Unlike the income cases, the people, the fort level and the
// expected worth are whole numbers, not thousandths.
struct SWorthCase {
    const char* name;
    int32_t province;
    int32_t people;  // whole inhabitants
    int32_t fortLevel;
    bool owned;
    int32_t expected;
};

class ProvinceWorthTest : public ProvinceIncomeTest, public ::testing::WithParamInterface<SWorthCase> {};

TEST_P(ProvinceWorthTest, Worth) {
    const SWorthCase& c = GetParam();
    CProvince& p = P(c.province);
    // The owner goes first, before the fort level is written, so that a change to the province's
    // set cannot undo that value.
    if (!c.owned) p.SetOwner(CCountryTag(), CKT7Date(), false, false);
    p.SetCitySize(CFixedPoint(c.people * 1000), false, false);
    // The fractions show that nothing is rounded up: 4.900 and 2.900 would make 8 if each were
    // rounded, but the worth at home is 7.
    p.SetBaseTax(CFixedPoint(4900), false);
    p.SetManpower(CFixedPoint(2900), false);
    // The slot holds a fixed-point value, so the whole level is converted: 2 becomes 2.000.
    Local(c.province).SetValue(MODIFIER_FORT_LEVEL, FixedFromInt(c.fortLevel));
    EXPECT_EQ(p.GetWorth(), c.expected);
}

// At home a fort of level two lifts the worth from 7 to 9. Overseas it changes nothing, and the
// worth is 1 with or without it. The unowned province and the colony of 500 have the same fort and
// also come to 1, so being owned, settled and at home are each needed for the full worth.
INSTANTIATE_TEST_SUITE_P(Cases, ProvinceWorthTest,
                         ::testing::Values(SWorthCase{"AtHome", 2, 5000, 0, true, 7},
                                           SWorthCase{"Overseas", 3, 5000, 0, true, 1},
                                           SWorthCase{"FortLevelTwoAtHome", 2, 5000, 2, true, 9},
                                           SWorthCase{"FortsDoNotCountOverseas", 3, 5000, 2, true, 1},
                                           SWorthCase{"Unowned", 2, 5000, 2, false, 1},
                                           SWorthCase{"Colony", 2, 500, 2, true, 1}),
                         [](const ::testing::TestParamInfo<SWorthCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
