/*
 * Trade goods are loaded from short texts into the global database, and their values, log lines
 * and market prices are checked. Load fills the database, with the null goods placed first, and
 * LoadPrices then changes base prices of goods already there, so it has to come after. Both return
 * the lines logged during that one call, which GoodsTexts narrows to a channel. The market test
 * works on a single goods object instead and follows the order reset, add, finish. Fixed-point
 * values are compared as raw thousandths, so 2.5 is 2500.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Keywords.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "rules/ModifierDefinitions.h"
#include "rules/TradeGoods.h"
#include "support/LogCapture.h"
#include "support/TestConditionKeywords.h"
#include "system/Log.h"

namespace {

class TradeGoodsTest : public ::testing::Test {
protected:
    // The database is global; without this the goods of one test would still be there in the next.
    void TearDown() override { DestroyTradeGoodsDatabase(); }

    std::vector<SCapturedLogLine> Load(const std::string& text) {
        CLogCapture capture;
        // The text gets no file name, and error messages then call it memory.
        CInput input = CInput::Text(text);
        GetTradeGoodsDatabase().Load(*input);
        return capture.Lines();
    }
    std::vector<SCapturedLogLine> LoadPrices(const std::string& text) {
        CLogCapture capture;
        CInput input = CInput::Text(text);
        GetTradeGoodsDatabase().LoadPrices(*input);
        return capture.Lines();
    }
};

std::vector<std::string> GoodsTexts(const std::vector<SCapturedLogLine>& lines, uint32_t channel) {
    std::vector<std::string> out;
    for (const auto& l : lines)
        if (l.channel == channel) out.push_back(l.text);
    return out;
}

TEST_F(TradeGoodsTest, ThreeGoodsMakeFourEntriesWithTheNullGoodsFirst) {
    // Makes war a known condition while the modifier of salt is parsed, so it has to be in place
    // before the load.
    const CTestConditionKeywords conditions({KW_WAR});
    const auto lines = Load(
        "grain = { base_price = 2.5 min_demand = 0.2 max_demand = 1.5 color = { 200 100 0 } }\n"
        "salt = { goldtype = yes supply = { factor = 2 } demand = { months = 1 modifier = { factor = 0.5 war = yes } } }\n"
        "gold = { color = { 0.5 1 0.25 0.5 } }\n");
    const std::vector<std::string> expected = {
        "TradeGoods #0 tag = nogoods name = nogoods\n", "TradeGoods #1 tag = grain name = grain\n",
        "TradeGoods #2 tag = salt name = salt\n", "TradeGoods #3 tag = gold name = gold\n"};
    // No text table is loaded here, so each name is simply the tag.
    EXPECT_EQ(GoodsTexts(lines, LOG_SETUP), expected);
    EXPECT_TRUE(GoodsTexts(lines, LOG_ERROR).empty());

    CTradeGoodsDatabase& db = GetTradeGoodsDatabase();
    ASSERT_EQ(db.GetCount(), 4u);
    EXPECT_EQ(db.GetByIndex(0), GetNullTradeGoods());
    // The position in the database and the goods' own index must agree, with 0 for the null goods.
    for (size_t i = 0; i < db.GetCount(); ++i) EXPECT_EQ(db.GetByIndex(i)->GetIndex(), static_cast<int32_t>(i));
    EXPECT_FALSE(db.GetByIndex(0)->IsValid());
    EXPECT_TRUE(db.GetByIndex(1)->IsValid());

    const CTradeGoods* grain = db.Find("grain");
    EXPECT_EQ(grain->GetBasePrice().GetRaw(), 2500);
    EXPECT_EQ(grain->GetMinDemand().GetRaw(), 200);
    EXPECT_EQ(grain->GetMaxDemand().GetRaw(), 1500);
    // Whole numbers such as 200 are scaled by 255, while the fractions of gold below are taken as
    // they are. With three numbers alpha is 1; a fourth one sets it.
    EXPECT_FLOAT_EQ(grain->GetColor().GetRed(), 200.0f / 255.0f);
    EXPECT_FLOAT_EQ(grain->GetColor().GetBlue(), 0.0f);
    EXPECT_FLOAT_EQ(grain->GetColor().GetAlpha(), 1.0f);
    EXPECT_EQ(grain->GetDescription(), "grainDESC");

    const CTradeGoods* salt = db.Find("salt");
    // salt gives no prices or demand limits, so these are the defaults: 1.0, 0.01 and 2.0.
    EXPECT_EQ(salt->GetBasePrice().GetRaw(), 1000);
    EXPECT_EQ(salt->GetMinDemand().GetRaw(), 10);
    EXPECT_EQ(salt->GetMaxDemand().GetRaw(), 2000);
    // A bare factor = 2 counts as 2 days, and months = 1 becomes 30 days.
    EXPECT_EQ(salt->GetSupply().GetDays(), 2);
    EXPECT_EQ(salt->GetDemand().GetDays(), 30);
    ASSERT_EQ(salt->GetDemand().GetModifiers().size(), 1u);
    EXPECT_EQ(salt->GetDemand().GetModifiers()[0]->GetFactor().GetRaw(), 500);

    const auto& color = db.Find("gold")->GetColor();
    EXPECT_FLOAT_EQ(color.GetRed(), 0.5f);
    EXPECT_FLOAT_EQ(color.GetGreen(), 1.0f);
    EXPECT_FLOAT_EQ(color.GetAlpha(), 0.5f);
}

// Anything but yes is false, including 1; other values are not treated as a truth value.
TEST_F(TradeGoodsTest, GoldTypeOnlyForYes) {
    struct SCase {
        const char* value;
        bool gold;
    };
    for (const SCase& c : {SCase{"yes", true}, SCase{"no", false}, SCase{"1", false}, SCase{"gold", false}}) {
        Load(std::string("a = { goldtype = ") + c.value + " }");
        EXPECT_EQ(GetTradeGoodsDatabase().Find("a")->IsGoldType(), c.gold) << c.value;
    }
}

TEST_F(TradeGoodsTest, GoldTypeGivenABlockIsFalseAndTheBlockPassedOverWhole) {
    // If the inner block were entered, its yes or its price 9 could be taken. The price 3 after
    // it, and b at index 2, show that reading goes on at the right brace.
    Load("a = { goldtype = { goldtype = yes base_price = 9 } base_price = 3 }\nb = { }\n");
    const CTradeGoods* a = GetTradeGoodsDatabase().Find("a");
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->IsGoldType());
    EXPECT_EQ(a->GetBasePrice().GetRaw(), 3000);
    ASSERT_NE(GetTradeGoodsDatabase().Find("b"), nullptr);
    EXPECT_EQ(GetTradeGoodsDatabase().Find("b")->GetIndex(), 2);
}

TEST_F(TradeGoodsTest, UnknownKeyIsLoggedAndItsBlockSkipped) {
    const auto lines = Load("a = { weight = { base_price = 9 } base_price = 3 odd = 4 }\nb = { }\n");
    // One message for each unknown key and none for the base_price inside weight, as that block is
    // not entered.
    const std::vector<std::string> expected = {"unknown trade-goods command 'weight' in file memory\n",
                                               "unknown trade-goods command 'odd' in file memory\n"};
    EXPECT_EQ(GoodsTexts(lines, LOG_ERROR), expected);
    EXPECT_EQ(GetTradeGoodsDatabase().Find("a")->GetBasePrice().GetRaw(), 3000);
    EXPECT_NE(GetTradeGoodsDatabase().Find("b"), nullptr);
}

TEST_F(TradeGoodsTest, MarketClampsAndPrice) {
    // All numbers are raw thousandths. The expected prices follow base x (2.25 - supply) x demand,
    // cut to a whole number after each step. For "some supply", 2000 * 2200 / 1000 is 4400, and
    // 4400 * 100 / 1000 is 440. For "glut" the middle term is 2.25 - 2.0 = 0.25, so 250 * 10 /
    // 1000 gives 2, not 2.5.
    struct SCase {
        const char* name;
        int32_t basePrice, minDemand, maxDemand;
        int32_t produced, supplyWeight;  // one province's supply
        int32_t baseTax, demandWeight;   // one province's demand
        int32_t supplyFactor, demandFactor, price;
    };
    const SCase cases[] = {
        // No supply anywhere: 0.01, the largest middle term 2.24.
        {"no supply", 2000, 10, 2000, 0, 1000, 40000, 1000, 10, 10, 2000 * 2240 / 1000 * 10 / 1000},
        // 0.05 x 1.0 x 100 = 5.0, times 0.01 = 0.05.
        {"some supply", 2000, 10, 2000, 5000, 1000, 400000, 1000, 50, 100, 2000 * 2200 / 1000 * 100 / 1000},
        // Supply above 2.0 is clamped.
        {"glut", 1000, 10, 2000, 500000, 1000, 0, 1000, 2000, 10, 1000 * 250 / 1000 * 10 / 1000},
        // Demand above the maximum is clamped to it.
        {"demand cap", 1000, 10, 1500, 0, 1000, 8000000, 1000, 10, 1500, 1000 * 2240 / 1000 * 1500 / 1000},
        // A minimum above the maximum wins.
        {"min over max", 1000, 800, 500, 0, 1000, 8000000, 1000, 10, 800, 2240 * 800 / 1000},
    };
    for (const SCase& c : cases) {
        CTradeGoods goods("x", 1);
        // The text is the inside of a goods block without its braces, because Read is called on
        // the object directly. Dividing by 1000.0 turns raw values back into decimals, for example
        // 10 into 0.010000.
        CInput input = CInput::Text("base_price = " + std::to_string(c.basePrice / 1000.0) + " min_demand = " +
                                    std::to_string(c.minDemand / 1000.0) + " max_demand = " +
                                    std::to_string(c.maxDemand / 1000.0));
        goods.Read(*input);
        EXPECT_EQ(goods.GetPrice().GetRaw(), 0) << c.name << ": before the first market update";
        goods.AddDemandWeighted(CFixedPoint(999), CFixedPoint(777));  // wiped by the reset
        goods.ResetMarket();
        // Supply and demand are summed between ResetMarket and FinishMarket; the factors and the
        // price are checked only after the latter.
        goods.AddSupplyWeighted(CFixedPoint(c.produced), CFixedPoint(c.supplyWeight));
        goods.AddDemandWeighted(CFixedPoint(c.baseTax), CFixedPoint(c.demandWeight));
        // The plain amount produced is reported separately from the weighted supply, and the
        // supply clamp does not touch it: "glut" still shows 500000.
        goods.AddProducedUnits(CFixedPoint(c.produced));
        goods.FinishMarket();
        EXPECT_EQ(goods.GetSupplyFactor().GetRaw(), c.supplyFactor) << c.name;
        EXPECT_EQ(goods.GetDemandFactor().GetRaw(), c.demandFactor) << c.name;
        EXPECT_EQ(goods.GetPrice().GetRaw(), c.price) << c.name;
        EXPECT_EQ(goods.GetProduced().GetRaw(), c.produced) << c.name;
    }
}

// The unknown name between two known ones is logged and its block skipped; it creates no goods,
// and grain after it is still updated.
TEST_F(TradeGoodsTest, PricesUpdateKnownGoodsAndSkipUnknownNames) {
    Load("grain = { base_price = 2 }\nsalt = { base_price = 3 }\n");
    const auto lines = LoadPrices("salt = { base_price = 3.25 }\nnosuch = { base_price = 9 }\ngrain = { base_price = 2.1 }\n");
    // Lines follow the order of the database, not of the price text, which names salt first. The
    // null goods is listed too, with its default price of 1.
    const std::vector<std::string> setup = {
        "TradeGoods price definition #0 tag = nogoods base_price = 1\n",
        "TradeGoods price definition #1 tag = grain base_price = 2.1\n",
        "TradeGoods price definition #2 tag = salt base_price = 3.25\n"};
    EXPECT_EQ(GoodsTexts(lines, LOG_SETUP), setup);
    ASSERT_EQ(GoodsTexts(lines, LOG_ERROR).size(), 1u);
    EXPECT_EQ(GoodsTexts(lines, LOG_ERROR)[0], "unknown trade goods 'nosuch' in file memory\n");
    EXPECT_EQ(GetTradeGoodsDatabase().Find("grain")->GetBasePrice().GetRaw(), 2100);
    EXPECT_EQ(GetTradeGoodsDatabase().Find("nosuch"), nullptr);
}

TEST_F(TradeGoodsTest, TheNullTradeGoodsIsNeverFreedByTheDatabase) {
    // The address is kept to show later that the same object is still in use and was not made
    // anew.
    CTradeGoods* null = GetNullTradeGoods();
    Load("a = { }");
    Load("b = { }");  // a reload empties the database
    // The null goods and b; a went with the reload.
    EXPECT_EQ(GetTradeGoodsDatabase().GetCount(), 2u);
    EXPECT_EQ(GetTradeGoodsDatabase().Find("a"), nullptr);
    DestroyTradeGoodsDatabase();
    EXPECT_EQ(GetNullTradeGoods(), null);
    EXPECT_EQ(null->GetName(), "nogoods");
    EXPECT_EQ(null->GetIndex(), 0);
    EXPECT_FALSE(null->IsValid());
    // After the destroy the database holds nothing, not even the null entry, though the null goods
    // itself lives on.
    EXPECT_EQ(GetTradeGoodsDatabase().GetCount(), 0u);
}

}  // namespace
