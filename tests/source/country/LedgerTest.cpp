/*
 * Exercises a ledger that books income and expense by category, in raw thousandths. An amount goes
 * into this month's and this year's table at once. NewMonth turns the month's table into last
 * month's and starts an empty one, and NewYear does the same for the year; at a year's turn the
 * month is closed first. Saved tables are plain lists read by position, while last month is saved
 * as bare totals.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "country/Ledger.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/text/TextTestSupport.h"
#include "rules/Settings.h"
#include "support/RoundTrip.h"

namespace {

CFixedPoint Amount(int32_t raw) { return CFixedPoint(raw); }

// Turns a table into plain numbers, so that whole tables can be compared in one check.
std::vector<int32_t> Raws(const CLedger::Table& table) {
    std::vector<int32_t> out;
    for (const CFixedPoint value : table) out.push_back(value.GetRaw());
    return out;
}

TEST(LedgerTest, StartsWithFullTablesOfZeros) {
    const CLedger ledger;
    // There are 15 income and 27 expense categories, so valid indexes run from 0 to 14 and from 0
    // to 26.
    EXPECT_EQ(Raws(ledger.GetThisYearIncome()), std::vector<int32_t>(15, 0));
    EXPECT_EQ(Raws(ledger.GetLastMonthExpense()), std::vector<int32_t>(27, 0));
    EXPECT_EQ(ledger.GetYearIncome().GetRaw(), 0);
}

TEST(LedgerTest, ThreeDaysOfMarchRollOverIntoLastMonth) {
    CLedger ledger;
    for (int day = 0; day < 3; ++day) ledger.AddIncome(INCOME_TAX, Amount(1000));
    ledger.AddExpense(EXPENSE_INTEREST, Amount(250));
    ledger.NewMonth();

    EXPECT_EQ(ledger.GetLastMonthIncome()[INCOME_TAX].GetRaw(), 3000);
    EXPECT_EQ(ledger.GetLastMonthIncomeTotal().GetRaw(), 3000);
    EXPECT_EQ(ledger.GetLastMonthExpenseTotal().GetRaw(), 250);
    EXPECT_EQ(ledger.GetThisMonthIncome()[INCOME_TAX].GetRaw(), 0);
    // Closing the month does not touch the year: 3 * 1.000 is still there.
    EXPECT_EQ(ledger.GetThisYearIncome()[INCOME_TAX].GetRaw(), 3000);
    EXPECT_EQ(ledger.GetYearIncome().GetRaw(), 3000);
    EXPECT_EQ(ledger.GetYearExpense().GetRaw(), 250);

    // A category outside the table books nothing.
    ledger.AddIncome(15, Amount(5000));
    ledger.AddExpense(-1, Amount(5000));
    EXPECT_EQ(ledger.GetYearIncome().GetRaw(), 3000);
    EXPECT_EQ(ledger.GetYearExpense().GetRaw(), 250);
}

TEST(LedgerTest, TheFirstDayOfAYearMovesDecemberThenTheYear) {
    CLedger ledger;
    ledger.AddIncome(INCOME_TRADE, Amount(4000));
    ledger.NewMonth();
    ledger.AddIncome(INCOME_TRADE, Amount(2000));  // December
    ledger.AddExpense(EXPENSE_ARMY, Amount(1500));
    ledger.NewMonth();
    ledger.NewYear();

    EXPECT_EQ(ledger.GetLastMonthIncome()[INCOME_TRADE].GetRaw(), 2000);
    // The year gets 4.000 + 2.000 = 6.000, while last month holds December's 2.000 alone.
    EXPECT_EQ(ledger.GetLastYearIncome()[INCOME_TRADE].GetRaw(), 6000);
    EXPECT_EQ(ledger.GetLastYearIncomeTotal().GetRaw(), 6000);
    EXPECT_EQ(ledger.GetLastYearExpenseTotal().GetRaw(), 1500);
    EXPECT_EQ(ledger.GetYearIncome().GetRaw(), 0);
    EXPECT_EQ(Raws(ledger.GetThisMonthExpense()), std::vector<int32_t>(27, 0));

    // Reset also clears the tables of the past month and year, not just the running ones.
    ledger.Reset();
    EXPECT_EQ(ledger.GetLastYearIncomeTotal().GetRaw(), 0);
    EXPECT_EQ(ledger.GetLastMonthIncome()[INCOME_TRADE].GetRaw(), 0);
}

TEST(LedgerTest, SavedListsFillTheTablesByPosition) {
    std::string twenty = "income = {";
    for (int i = 1; i <= 20; ++i) twenty += " " + std::to_string(i) + ".000";
    twenty += " }\n";
    CLedger ledger;
    ReadFromText(ledger, twenty);
    // The values 16 to 20 lie beyond the last category and are dropped.
    std::vector<int32_t> expected;
    for (int i = 1; i <= 15; ++i) expected.push_back(i * 1000);
    EXPECT_EQ(Raws(ledger.GetThisYearIncome()), expected);

    // Ten values leave categories 10 to 14 as they were.
    ReadFromText(ledger, "income = { 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 }\n");
    for (int i = 0; i < 10; ++i) expected[static_cast<size_t>(i)] = 500;
    EXPECT_EQ(Raws(ledger.GetThisYearIncome()), expected);
}

TEST(LedgerTest, LastYearsTotalsAreSummedAfterReadingAndUnknownKeysSkipWhole) {
    CLedger ledger;
    const auto errors = ReadFromText(ledger,
                                     "lastyearincome = { 1.5 2.5 }\nnotes = { income = { 9 } }\n"
                                     "lastyearexpense = { 0.25 }\nlastmonthincome = 7.000\n");
    EXPECT_TRUE(errors.empty());
    // The total is not in the text; it is the sum of the list, 1.500 + 2.500.
    EXPECT_EQ(ledger.GetLastYearIncomeTotal().GetRaw(), 4000);
    EXPECT_EQ(ledger.GetLastYearExpenseTotal().GetRaw(), 250);
    EXPECT_EQ(ledger.GetLastMonthIncomeTotal().GetRaw(), 7000);
    // The 9 stands inside the unknown notes block. If only the key were skipped and not its whole
    // block, the nested income would land here.
    EXPECT_EQ(ledger.GetThisYearIncome()[0].GetRaw(), 0);
}

TEST(LedgerTest, AWrittenLedgerReadsBackTheSame) {
    CLedger ledger;
    ledger.AddIncome(INCOME_TAX, Amount(1234));
    ledger.AddExpense(EXPENSE_MISSIONARY_UPKEEP, Amount(-5));
    ledger.NewMonth();
    ledger.AddIncome(INCOME_DIRECT_TAX, Amount(42));
    // The 42 was booked after NewMonth, so it leaves this year's table here, and the saved income
    // list shows the gold alone.
    ledger.NewYear();
    ledger.AddIncome(INCOME_GOLD, Amount(999));

    const std::string text = WriteText(ledger);
    // The inner find gives the end of the first line and the outer one the end of the second, so
    // this cuts out exactly the first two lines. Gold is category 3 and so the fourth value.
    EXPECT_EQ(text.substr(0, text.find('\n', text.find('\n') + 1) + 1),
              "income={\n    0.000 0.000 0.000 0.999 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 }\n");
    // The sign must survive although the whole part is zero: raw -5 is written as -0.005.
    EXPECT_NE(text.find("lastmonthincome=1.234\nlastmonthexpense=-0.005\n}\n"), std::string::npos) << text;
    ExpectRewrittenUnchanged(ledger, [] { return std::make_unique<CLedger>(); });
}

class LedgerNameTest : public ::testing::Test {
protected:
    CScopedTextDatabase m_texts{"CODE;ENGLISH;\r\nNONE;Nothing;\r\nINCOMETAX;Taxes;\r\nINCOMEDTAX;Direct;\r\n"
                                "EXPENSEAM;Army upkeep;\r\nEXPENSECOURT;Court;\r\nEXPENSEMISSIONARY;Missions;\r\n",
                                GetSettings().GetLanguage()};
};

TEST_F(LedgerNameTest, CategoriesOutsideTheTablesAreNamedNone) {
    // 0 and 14 are the ends of the income table; 15 and -1 lie just outside it.
    const std::pair<int32_t, const char*> income[] = {{0, "Taxes"}, {14, "Direct"}, {15, "Nothing"}, {-1, "Nothing"}};
    for (const auto& [category, name] : income) EXPECT_EQ(GetIncomeCategoryName(category), name) << category;
    // Categories 17 and 18 share one text, so a name does not identify a category.
    const std::pair<int32_t, const char*> expense[] = {
        {0, "Army upkeep"}, {17, "Court"}, {18, "Court"}, {26, "Missions"}, {27, "Nothing"}, {-1, "Nothing"}};
    for (const auto& [category, name] : expense) EXPECT_EQ(GetExpenseCategoryName(category), name) << category;
}

}  // namespace
