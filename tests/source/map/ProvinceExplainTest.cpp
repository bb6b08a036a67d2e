// The explanation texts of a province's tax, tariff and production income
// and of its revolt risk, byte for byte. In the expected texts '~' stands
// for the colour byte 0xA7 and '^' for the gold icon byte 0xA4.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "map/LikelyRebels.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "rules/Building.h"
#include "rules/Culture.h"
#include "rules/TradeGoods.h"
#include "rules/UnitType.h"
#include "source/map/ProvinceTextWorld.h"

namespace {

// Works on its own copy and swaps the two placeholders byte by byte. An expected text therefore
// cannot contain a literal '~' or '^'.
std::string Bytes(std::string text) {
    for (char& c : text) {
        if (c == '~') c = '\xA7';
        if (c == '^') c = '\xA4';
    }
    return text;
}

// Builds the title from the province's name alone, so the expected line does not depend on how
// likely rebels are worked out.
class CFixedRebels : public CLikelyRebels {
public:
    std::string GetLikelyRebelsTitle(const CProvince& province) const override {
        return "Zealots of " + province.GetName();
    }
};

class ProvinceExplainTest : public CProvinceTextWorld {
protected:
    // The rebel source is a global hook that a test points at its own local object. It is cleared
    // before the base takes the world down, also when a test stops early at an ASSERT.
    void TearDown() override {
        SetLikelyRebels(nullptr);
        CProvinceTextWorld::TearDown();
    }

public:
    // Gives the country's total set by reference, so entries added here count at once in the
    // texts.
    CModifier& Ruler(const char* tag) { return Country(tag).GetTotalModifier(); }
};

// --- tax --------------------------------------------------------------------------------

TEST_F(ProvinceExplainTest, TaxWithoutSourcesShowsTheTwoBasesAndTheDirectTax) {
    // The raw value is in thousandths: 7900 is 7.900, and the text shows 7 because the fraction is
    // cut, not rounded.
    P(2).SetBaseTax(CFixedPoint(7900), false);
    EXPECT_EQ(P(2).GetTaxIncomeText(), Bytes("Base ~Y7~W^\nBase ~Y0%~W\nDirect ~G0.0%~W at once"));
}

TEST_F(ProvinceExplainTest, TaxListsEverySourceInItsPlace) {
    P(2).SetBaseTax(CFixedPoint(5000), false);
    // The same raw scale reads differently by slot: 1500 in tax income is shown as +1.50, while
    // 250 in a rate slot is a quarter and is shown as +25.0%.
    Local(2).Add(Named("harvest_fair", MODIFIER_TAX_INCOME, 1500));
    Local(2).Add(Named("royal_decree", MODIFIER_LOCAL_TAX_MODIFIER, 250));
    Local(2).Add(Named("harvest_fair", MODIFIER_DIRECT_TAX_PERCENTAGE, 250));
    Ruler("VEL").Add(Named("royal_decree", MODIFIER_GLOBAL_TAX_MODIFIER, 500));
    // Province 2 is at home, so this entry must leave no trace in the first text and appear only
    // for province 4 below.
    Ruler("VEL").Add(Named("harvest_fair", MODIFIER_OVERSEAS_INCOME, -300));
    // The order is fixed: the base and its additions, the rate with the province's entries before
    // the ruler's, then the direct tax with its sources. Both decrees share a name, so only 25.0%
    // and 50.0% tell the local one from the global one.
    EXPECT_EQ(P(2).GetTaxIncomeText(), Bytes("Base ~Y5~W^\n"
                                             "Harvest fair: ~G+1.50~W\n"
                                             "Base ~Y0%~W\n"
                                             "Royal decree: ~G+25.0%~W\n"
                                             "Royal decree: ~G+50.0%~W\n"
                                             "Direct ~G25.0%~W at once\n"
                                             "Harvest fair: ~G+25.0%~W"))
        << "no overseas line at home";
    // Province 4 has its own set, so the fair and the local decree of province 2 drop out and only
    // the ruler's entries remain. The overseas line comes before the global rate.
    Own("VEL", {4});
    P(4).SetBaseTax(CFixedPoint(5000), false);
    // An entry of zero adds no line of its own. The single +50.0% expected below still comes from
    // the 500 added earlier.
    Ruler("VEL").Add(Named("royal_decree", MODIFIER_GLOBAL_TAX_MODIFIER, 0));
    EXPECT_EQ(P(4).GetTaxIncomeText(), Bytes("Base ~Y5~W^\n"
                                             "Base ~Y0%~W\n"
                                             "Harvest fair: ~R-30.0%~W\n"
                                             "Royal decree: ~G+50.0%~W\n"
                                             "Direct ~G0.0%~W at once"))
        << "overseas for the controller";
}

// --- tariffs ---------------------------------------------------------------------------

TEST_F(ProvinceExplainTest, NoTariffsAtHome) { EXPECT_EQ(P(2).GetTariffIncomeText(), "No tariffs"); }

TEST_F(ProvinceExplainTest, TariffsShowShipsAndOverseasProvincesOnlyToTheController) {
    P(4).SetBaseTax(CFixedPoint(4000), false);
    Local(4).Add(Named("harvest_fair", MODIFIER_LOCAL_TARIFFS, 200));
    Ruler("VEL").Add(Named("royal_decree", MODIFIER_GLOBAL_TARIFFS, -100));
    // A base tax of 4.000 gives a tariff base of 0.48. These lines are the same for whoever looks;
    // only the last line changes with the player, so it is added in each check.
    const std::string lines = "Base ~Y0.48~W^\nHarvest fair: ~G+20.0%~W\nRoyal decree: ~R-10.0%~W\n";
    // ORM does not control province 4, so the ship and province counts are replaced by question
    // marks.
    m_view.playerCountry = Tag("ORM").GetIndex();
    EXPECT_EQ(P(4).GetTariffIncomeText(), Bytes(lines + "Eff 0.0% ?/?"));
    m_view.playerCountry = Tag("VEL").GetIndex();
    EXPECT_EQ(P(4).GetTariffIncomeText(), Bytes(lines + "Eff 0.0% 0/0"));
    // The ships shown are those the efficiency counts: big and light ones,
    // not galleys.
    auto fleet = std::make_unique<CNavy>();
    for (const char* body : {"type = big_ship\r\n", "type = light_ship\r\n", "type = galley\r\n"}) {
        // The character at index 7 is the first letter of the type, so the three bodies give
        // ship_b, ship_l and ship_g with the ids 188, 198 and 193. Another body needs a different
        // first letter there, or name and id would clash.
        CSubUnitDefinition* type = GetSubUnitDefinitionDatabase().Add(
            std::make_unique<CSubUnitDefinition>(std::string("ship_") + body[7], 90 + body[7]));
        ReadInto(*type, body);
        auto ship = std::make_unique<CShip>();
        // The ship refers to a definition owned by the database, so the definition is added and
        // read before a ship uses it.
        ship->SetType(type);
        fleet->AddSubUnit(std::move(ship));
    }
    // The fleet passes to the country, and the local pointer is empty afterwards. Only the first
    // count changes, from 0 to 2.
    Country("VEL").AddUnit(std::move(fleet));
    EXPECT_EQ(P(4).GetTariffIncomeText(), Bytes(lines + "Eff 0.0% 2/0"));
}

// --- production ------------------------------------------------------------------------

TEST_F(ProvinceExplainTest, ProductionOfGoodsWithTheEfficiencyInGreen) {
    // No market has run: trade_income alone gives the trade value.
    P(2).SetTradeGoods(GetTradeGoodsDatabase().Find("salt"), false);
    // The size is raw as well: 1000000 stands for 1000.000 inhabitants.
    P(2).SetCitySize(CFixedPoint(1000000), false, false);
    Local(2).SetValue(MODIFIER_TRADE_INCOME, CFixedPoint(3000));
    // An efficiency of 500 is one half, so a trade value of 3.00 gives a total of 1.50.
    Ruler("VEL").SetValue(MODIFIER_PRODUCTION_EFFICIENCY, CFixedPoint(500));
    EXPECT_EQ(P(2).GetProductionIncomeText(), Bytes("Goods ~Y3.00^~W\nEfficiency ~G50.00~W%\nTotal ~Y1.50^~W"));
}

// Two buildings stand in the province, but only the mill gives a line. Efficiency acts on the
// goods and not on the mill: 2.00 x 0.50 is 1.00, plus 12.00 makes 13.00.
TEST_F(ProvinceExplainTest, EveryBuildingOnTheMapShowsTheManufactoryOnce) {
    P(2).SetTradeGoods(GetTradeGoodsDatabase().Find("barley"), false);
    P(2).SetCitySize(CFixedPoint(1000000), false, false);
    P(2).AddBuilding(Building("fort"), false);
    P(2).AddBuilding(Building("mill"), false);
    Local(2).SetValue(MODIFIER_TRADE_INCOME, CFixedPoint(2000));
    Ruler("VEL").SetValue(MODIFIER_PRODUCTION_EFFICIENCY, CFixedPoint(500));
    EXPECT_EQ(P(2).GetProductionIncomeText(),
              Bytes("Goods ~Y2.00^~W\nEfficiency ~G50.00~W%\nmill ~Y12.00^~W\nTotal ~Y13.00^~W"));
}

TEST_F(ProvinceExplainTest, GoldShowsFortyPerUnitWithoutEfficiency) {
    CTradeGoods gold("goldore", 99);
    ReadInto(gold, "base_price = 9 goldtype = yes\r\n");
    // With 61000 inhabitants and a base tax of 6.000 the province produces 1.900 goods, and 1.900
    // x 40 is 76.00. The base price of 9 plays no part.
    P(2).SetCitySize(CFixedPoint(61000000), false, false);
    P(2).SetBaseTax(CFixedPoint(6000), false);
    P(2).SetTradeGoods(&gold, false);
    EXPECT_EQ(P(2).GetProductionIncomeText(), Bytes("Gold ~Y76.00^~W\nTotal ~Y76.00^~W"));
    // The province only points at the goods, which are local to this test, so the pointer is taken
    // back before they are destroyed.
    P(2).SetTradeGoods(nullptr, false);
}

TEST_F(ProvinceExplainTest, OverseasProductionIsOneLineEvenWithAManufactory) {
    // Even the mill, which adds 12.00 at home, must not bring out a line here.
    P(4).AddBuilding(Building("mill"), false);
    EXPECT_EQ(P(4).GetProductionIncomeText(), "No production");
}

// --- revolt risk ------------------------------------------------------------------------

TEST_F(ProvinceExplainTest, RevoltRiskUnderTheFogIsOneLine) {
    m_view.fogOfWarOn = true;
    // Both the view's switch and the province's own flag are set. The text then gives away neither
    // rebels nor sources.
    P(2).SetFogOfWar(true);
    EXPECT_EQ(P(2).GetRevoltRiskText(), "Fog");
}

TEST_F(ProvinceExplainTest, RevoltRiskNamesTheRebelsAndEverySource) {
    CFixedRebels rebels;
    SetLikelyRebels(&rebels);
    P(2).SetRevoltRisk(CFixedPoint(2000), false);
    Ruler("VEL").Add(Named("royal_decree", MODIFIER_GLOBAL_REVOLT_RISK, 1000));
    Local(2).Add(Named("harvest_fair", MODIFIER_LOCAL_REVOLT_RISK, -4000));
    Local(2).SetValue(MODIFIER_MINIMUM_REVOLT_RISK, CFixedPoint(3000));
    // The pure risk is the plain sum 2.000 + 1.000 - 4.000 = -1.000 and may be negative. The
    // minimum of 3.000 is applied only in GetRevoltRisk.
    EXPECT_EQ(P(2).GetPureRevoltRisk().GetRaw(), -1000);
    EXPECT_EQ(P(2).GetRevoltRisk().GetRaw(), 3000);
    // The colours are reversed compared with the tax text: a rise in risk is red and a fall is
    // green. The minimum closes the text.
    EXPECT_EQ(P(2).GetRevoltRiskText(), Bytes("Rebels: ~YZealots of PROV2~W\n"
                                              "Base~R+2.00~W\n"
                                              "Royal decree: ~R+1.00~W\n"
                                              "Harvest fair: ~G-4.00~W\n"
                                              "Minimum: ~Y3.00%~W"));
}

TEST_F(ProvinceExplainTest, NationalismEndsAfterTheFieldAndTheDefinedYears) {
    P(3).SetOwner(Tag("ORM"), CKT7Date("1440.1.1"), true, false);
    // The end date counts from this second change of owner, not from the one in 1440.
    P(3).SetOwner(Tag("VEL"), CKT7Date("1447.1.1"), true, false);
    P(3).SetCulture(Culture("kelt"), false);
    P(3).AddNationalism(2);
    ASSERT_EQ(P(3).GetNationalismYears(), 29);
    CKT7Date end("1447.1.1");
    // The span is the 2 years of the field plus 30 defined years, each counted as 365 days.
    end.AddDays(32 * 365);
    EXPECT_EQ(P(3).GetRevoltRiskText(), Bytes("(Until " + end.ToDisplayString() + ")\nMinimum: ~Y0.00%~W"));
    // The end date adds the field also for the owner's own culture, while
    // the years left do not.
    Country("VEL").SetPrimaryCulture(Culture("kelt"));
    // The owner's own culture takes the field's 2 years away from the 29 left, yet the text below
    // keeps the same end date.
    ASSERT_EQ(P(3).GetNationalismYears(), 27);
    EXPECT_EQ(P(3).GetRevoltRiskText(), Bytes("(Until " + end.ToDisplayString() + ")\nMinimum: ~Y0.00%~W"));
}

TEST_F(ProvinceExplainTest, AColonyHasNoNationalismLine) {
    P(3).SetOwner(Tag("ORM"), CKT7Date("1440.1.1"), true, false);
    P(3).SetOwner(Tag("VEL"), CKT7Date("1447.1.1"), true, false);
    // The change of owner is the same as in the test before. With only 5.000 inhabitants the
    // province is a colony, and the date line disappears.
    P(3).SetCitySize(CFixedPoint(5000), false, false);
    EXPECT_EQ(P(3).GetRevoltRiskText(), Bytes("Minimum: ~Y0.00%~W"));
}

}  // namespace
