// The ledger's money pages over the tiny world: the ledger book's income
// and costs, the loans taken and given, the world market and the country
// overview, each read cell by cell from the table the page built.
#include <memory>
#include <string>
#include <vector>

#include "country/Ledger.h"
#include "country/Loan.h"
#include "data/ObjectId.h"
#include "ingame/InGameProvincePanel.h"
#include "rules/TradeGoods.h"
#include "source/ledger/LedgerFixture.h"
#include "ostrevainelib/data/DataTestSupport.h"

namespace {

constexpr int32_t kCountryOverviewPage = 8;
constexpr int32_t kIncomePage = 20;
constexpr int32_t kCostsPage = 21;
constexpr int32_t kLoansPage = 22;
constexpr int32_t kTradeGoodsPage = 26;

class EconomyPagesTest : public LedgerFixture {
protected:
    // The model's row of the key, its cell texts joined by tabs.
    std::string RowText(const std::string& key) const {
        std::string text;
        const CTableLedgerRow row = Model()->GetRow(key);
        for (size_t i = 0; i < row.size(); ++i) text += (i ? "\t" : "") + row[i].GetText();
        return text;
    }
    // Every row of the model in the table's order, as RowText.
    std::vector<std::string> AllRows() const {
        std::vector<std::string> rows;
        for (const CTableLedgerRow& row : Model()->GetSortedRows()) rows.push_back(RowText(row[0].GetRowKey()));
        return rows;
    }
    CLedger& Book() { return m_player->GetLedger(); }
};

// --- income and costs ------------------------------------------------------------------------

// What the book holds, as each category's row shows it: last year, this
// year, and the truncated share of this year's total.
TEST_F(EconomyPagesTest, TheBookPagesShowEachCategoryWithItsShare) {
    struct SCase {
        const char* name;
        int32_t page;
        void (*book)(CLedger&);
        std::vector<std::pair<int32_t, std::string>> rows;  // category, its row
    };
    const SCase cases[] = {
        {"a new game", kIncomePage, [](CLedger&) {},
         {{INCOME_TAX, "Taxes\t\xA4" "0.0\t\xA4" "0.0\t0%"}, {INCOME_DIRECT_TAX, "Direct tax\t\xA4" "0.0\t\xA4" "0.0\t0%"}}},
        {"shares truncated", kIncomePage,
         [](CLedger& b) {
             b.AddIncome(INCOME_TAX, CFixedPoint(359));
             b.AddIncome(INCOME_TRADE, CFixedPoint(641));
         },
         {{INCOME_TAX, "Taxes\t\xA4" "0.0\t\xA4" "0.4\t35%"}, {INCOME_TRADE, "Trade\t\xA4" "0.0\t\xA4" "0.6\t64%"}}},
        {"three equal", kIncomePage,
         [](CLedger& b) {
             for (int32_t category : {INCOME_TAX, INCOME_TRADE, INCOME_GOLD}) b.AddIncome(category, CFixedPoint(2000));
         },
         {{INCOME_TAX, "Taxes\t\xA4" "0.0\t\xA4" "2.0\t33%"}, {INCOME_GOLD, "Gold\t\xA4" "0.0\t\xA4" "2.0\t33%"}}},
        {"after the roll-over", kIncomePage,
         [](CLedger& b) {
             b.AddIncome(INCOME_TAX, CFixedPoint(12500));
             b.NewMonth();
             b.NewYear();
         },
         {{INCOME_TAX, "Taxes\t\xA4" "12.5\t\xA4" "0.0\t0%"}}},
        {"a refund below zero", kCostsPage,
         [](CLedger& b) {
             b.AddExpense(EXPENSE_ARMY, CFixedPoint(3000));
             b.AddExpense(EXPENSE_GIFTS, CFixedPoint(-1500));
         },
         {{EXPENSE_GIFTS, "Gifts\t\xA4" "0.0\t\xA4" "-1.5\t-100%"},
          {EXPENSE_ARMY, "Recruiting regiments\t\xA4" "0.0\t\xA4" "3.0\t200%"}}},
        {"the court's two categories", kCostsPage,
         [](CLedger& b) {
             b.AddExpense(EXPENSE_ADVISOR_PAY, CFixedPoint(1000));
             b.AddExpense(EXPENSE_ADVISOR_HIRING, CFixedPoint(3000));
         },
         {{EXPENSE_ADVISOR_PAY, "Court\t\xA4" "0.0\t\xA4" "1.0\t25%"},
          {EXPENSE_ADVISOR_HIRING, "Court\t\xA4" "0.0\t\xA4" "3.0\t75%"}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Book().Reset();
        c.book(Book());
        Open(c.page);
        EXPECT_EQ(Text("header"), c.page == kIncomePage ? "Income" : "Costs");
        EXPECT_EQ(Headers(), (std::vector<std::string>{"Category", "Last year", "This year", "Share"}));
        EXPECT_EQ(Model()->GetRowCount(), c.page == kIncomePage ? 15u : 27u);
        for (const auto& [category, row] : c.rows) EXPECT_EQ(RowText(std::to_string(category)), row);
        // Every row's last year is 0.0 in a new game.
        if (std::string(c.name) == "a new game") {
            for (const std::string& row : AllRows()) EXPECT_NE(row.find("\t\xA4" "0.0\t"), std::string::npos) << row;
        }
        m_screen->OnLedgerButton();
        Frame();
    }
}

// The share column sorts by the unrounded share: three shares all shown
// as 33% keep their order of size.
TEST_F(EconomyPagesTest, TheShareColumnTakesClicksAndSortsByValue) {
    Book().AddIncome(INCOME_TAX, CFixedPoint(1004));
    Book().AddIncome(INCOME_TRADE, CFixedPoint(1002));
    Book().AddIncome(INCOME_GOLD, CFixedPoint(1000));
    Open(kIncomePage);
    ClickHeader(3);
    std::vector<std::string> order;
    for (const CTableLedgerRow& row : Model()->GetSortedRows()) order.push_back(row[0].GetRowKey());
    const std::vector<std::string> largest = {std::to_string(INCOME_TAX), std::to_string(INCOME_TRADE),
                                              std::to_string(INCOME_GOLD)};
    if (Model()->IsAscending())
        EXPECT_EQ(std::vector<std::string>(order.end() - 3, order.end()),
                  std::vector<std::string>(largest.rbegin(), largest.rend()));
    else
        EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 3), largest);
}

// --- loans ---------------------------------------------------------------------------------

// The player's own loans first (a bank loan without a lender, the
// localised date), then those others owe it (the date as data text), two of
// one borrower in two rows; loans between others are not listed.
TEST_F(EconomyPagesTest, TheLoansPageListsTakenAndGivenLoans) {
    const CCountryTag player = m_player->GetTag();
    auto loan = [](const CCountryTag& lender, int32_t interest, int32_t amount) {
        return std::make_unique<CLoan>(lender, CreateNewId(), interest, amount, 12, true);
    };
    auto bank = loan(CCountryTag(), 5, 250);
    const std::string bankKey = std::to_string(bank->GetId().GetNumber());
    const std::string bankDue = bank->GetExpiryDate().ToDisplayString();
    m_player->AddLoan(std::move(bank));
    auto owed = loan(m_others[0]->GetTag(), 10, 100);
    const std::string owedKey = std::to_string(owed->GetId().GetNumber());
    m_player->AddLoan(std::move(owed));
    auto lent = loan(player, 5, 250);
    const std::string lentDue = lent->GetExpiryDate().ToString();
    m_others[1]->AddLoan(std::move(lent));
    m_others[1]->AddLoan(loan(player, 3, 40));
    m_others[2]->AddLoan(loan(m_others[3]->GetTag(), 4, 10));

    Open(kLoansPage);
    EXPECT_EQ(Text("header"), "Loans");
    EXPECT_EQ(Headers(),
              (std::vector<std::string>{"Lender", "Borrower", "Due", "Amount", "Interest", "Yearly cost"}));
    EXPECT_EQ(Model()->GetRowCount(), 4u);
    const std::string us = m_player->GetName();
    EXPECT_EQ(RowText(bankKey), "\t" + us + "\t" + bankDue + "\t\xA4" "250.0\t5%\t\xA4" "12.5");
    EXPECT_EQ(RowText(owedKey), m_others[0]->GetName() + "\t" + us + "\t" + Model()->GetRow(owedKey)[2].GetText() +
                                    "\t\xA4" "100.0\t10%\t\xA4" "10.0");
    EXPECT_EQ(RowText("0" + us), us + "\t" + m_others[1]->GetName() + "\t" + lentDue + "\t\xA4" "250.0\t5%\t\xA4" "12.5");
    EXPECT_EQ(RowText("1" + us), us + "\t" + m_others[1]->GetName() + "\t" + Model()->GetRow("1" + us)[2].GetText() +
                                     "\t\xA4" "40.0\t3%\t\xA4" "1.2");
    EXPECT_NE(lentDue.find('.'), std::string::npos) << "year.month.day";
}

// --- the world market ------------------------------------------------------------------------

// Every good but the null one, its price from the market: base 2.000 at
// supply and demand 1.000 costs 2.5; supply tops at 200%, demand 0.755
// shows 75%.
TEST_F(EconomyPagesTest, TheMarketListsEveryGoodWithItsPrice) {
    const auto& goods = GetTradeGoodsDatabase().GetEntries();
    ASSERT_GE(goods.size(), 3u);
    CTradeGoods& first = *goods[1];
    CTradeGoods& second = *goods[2];
    CInput prices = CInput::Text(first.GetName() + " = { base_price = 2.000 }\r\n" + second.GetName() +
                                 " = { base_price = 1.000 }\r\n");
    GetTradeGoodsDatabase().LoadPrices(*prices);
    // The market's factors as its monthly update leaves them.
    auto market = [](CTradeGoods& good, int32_t produced, int32_t baseTax) {
        good.ResetMarket();
        good.AddSupplyWeighted(CFixedPoint(produced), CFixedPoint(1000));
        good.AddDemandWeighted(CFixedPoint(baseTax), CFixedPoint(10000));
        good.FinishMarket();
    };
    market(first, 100000, 400000);
    market(second, 900000, 302000);
    ASSERT_EQ(second.GetSupplyFactor(), CFixedPoint(2000));
    ASSERT_EQ(second.GetDemandFactor(), CFixedPoint(755));

    Open(kTradeGoodsPage);
    EXPECT_EQ(Text("header"), "Trade goods");
    EXPECT_EQ(Headers(), (std::vector<std::string>{"Name", "Base price", "Supply", "Demand", "Price"}));
    EXPECT_EQ(Model()->GetRowCount(), goods.size() - 1) << "the null good is never listed";
    EXPECT_TRUE(Model()->GetRow("0").empty());
    EXPECT_EQ(RowText("1"), first.GetDisplayName() + "\t\xA4" "2.0\t100%\t100%\t\xA4" "2.5");
    EXPECT_EQ(RowText("2"), second.GetDisplayName() + "\t\xA4" "1.0\t200%\t75%\t\xA4" "0.2");
}

// --- the country overview ---------------------------------------------------------------------

// A row for every owned province under its id (two of one name keep both),
// sorted by name at every build whatever the player sorted by last, the
// player's sort kept by a refresh; the table is 30 wider than the frame's.
TEST_F(EconomyPagesTest, TheCountryOverviewListsEveryProvinceByNameAtEachBuild) {
    CProvince& capital = *m_land[0];
    CProvince& second = *m_land[1];
    const std::string name = capital.GetName();
    second.SetName(name);
    capital.SetManpower(CFixedPoint(1250), false);

    Open(kIncomePage);
    const int32_t standard = Table()->GetTableWidth();
    Press("ledger_national_stastistics");
    ASSERT_EQ(Ledger().GetCurrentPage(), kCountryOverviewPage);
    EXPECT_EQ(Table()->GetTableWidth(), standard + 30);
    EXPECT_EQ(Text("header"), "Our provinces");
    EXPECT_EQ(Headers(), (std::vector<std::string>{"Province", "Tax", "Tariffs", "Production", "Manpower", "Culture",
                                                   "Religion", "Goods", "Fort"}));
    EXPECT_EQ(Model()->GetRowCount(), 2u) << "two provinces of one name";
    const CTableLedgerRow row = Model()->GetRow(std::to_string(capital.GetId()));
    ASSERT_EQ(row.size(), 9u);
    EXPECT_EQ(row[0].GetText(), name);
    EXPECT_EQ(row[4].GetText(), std::to_string(capital.GetMaxManpower().GetRaw()));
    EXPECT_EQ(row[2].GetText(), "\xA4" "0.0") << "not overseas: no tariffs";

    // A header click at 540 falls in both the religion and the goods box:
    // the first, religion, takes it.
    ClickTable(540, 15);
    EXPECT_EQ(Model()->GetSortKey(), "Religion");
    ClickHeader(4);
    EXPECT_EQ(Model()->GetSortKey(), "Manpower");
    const bool ascending = Model()->IsAscending();
    Ledger().Refresh();
    EXPECT_EQ(Model()->GetSortKey(), "Manpower") << "a refresh keeps the player's sort";
    EXPECT_EQ(Model()->IsAscending(), ascending);
    Press("next_button");
    Press("previous_button");
    EXPECT_EQ(Model()->GetSortKey(), "Name") << "a build sorts by name again";
    EXPECT_TRUE(Model()->IsAscending());
}

// A row click selects the province, opens its panel and closes the ledger.
TEST_F(EconomyPagesTest, ACountryOverviewRowOpensTheProvinceAndClosesTheLedger) {
    Open(kCountryOverviewPage);
    ASSERT_FALSE(Table()->GetRowAreas().empty());
    const std::string key = Table()->GetRowAreas()[0].second.GetRowKey();
    ClickRow(0, 50);
    EXPECT_TRUE(m_screen->IsLedgerCloseRequested());
    EXPECT_EQ(m_screen->GetLedgerPage(), kCountryOverviewPage);
    ASSERT_NE(m_screen->GetProvincePanel(), nullptr);
    ASSERT_NE(m_screen->GetProvincePanel()->GetProvince(), nullptr);
    EXPECT_EQ(std::to_string(m_screen->GetProvincePanel()->GetProvince()->GetId()), key);
    EXPECT_GE(m_screen->GetSelectionCount(), 1);
    Frame();
    EXPECT_EQ(m_screen->GetLedger(), nullptr);
}

}  // namespace
