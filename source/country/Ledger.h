#pragma once
// A country's ledger book: per category of income and of expense what was
// booked this month, last month, this year and last year, with the totals of
// last month and last year. The country books every payment into it, rolls it
// over at the end of each month and year and saves it; the economy view and
// the ledger window read it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/FixedPoint.h"
#include "data/Persistent.h"

class CReader;
class CWriter;

// The categories of income and of expense.
enum ELedgerIncome : int32_t {
    INCOME_TAX = 0,
    INCOME_TRADE = 1,
    INCOME_MANUFACTORIES = 2,
    INCOME_GOLD = 3,
    INCOME_PRODUCTION = 4,
    INCOME_TARIFFS = 5,
    INCOME_VASSALS = 6,
    INCOME_LOANS = 7,  // a bank loan taken, a borrower's interest
    INCOME_GIFTS = 8,
    INCOME_EVENTS = 9,
    INCOME_SUBSIDIES = 10,
    INCOME_SALE_OF_WAR = 11,
    INCOME_EXPORT_DUTIES = 12,
    INCOME_HARBOUR_FEES = 13,
    INCOME_DIRECT_TAX = 14,
    INCOME_CATEGORY_COUNT = 15
};

enum ELedgerExpense : int32_t {
    EXPENSE_ARMY_MAINTENANCE = 0,
    EXPENSE_FLEET_MAINTENANCE = 1,
    EXPENSE_ARMY = 2,
    EXPENSE_FLEET = 3,
    EXPENSE_FORTS = 4,
    EXPENSE_COLONISTS = 5,
    EXPENSE_MERCHANTS = 6,
    EXPENSE_MISSIONARIES = 7,
    EXPENSE_MERCENARIES = 8,
    EXPENSE_SPIES = 9,
    EXPENSE_RESEARCH = 10,
    EXPENSE_STABILITY = 11,
    EXPENSE_PEACE_EXPENSES = 12,
    EXPENSE_MANUFACTORIES = 13,
    EXPENSE_LOAN_PAID_BACK = 14,
    EXPENSE_INTEREST = 15,
    EXPENSE_GIFTS = 16,
    EXPENSE_ADVISOR_PAY = 17,      // the monthly pay of hired advisors
    EXPENSE_ADVISOR_HIRING = 18,   // the price of hiring one
    EXPENSE_LEADERS = 19,
    EXPENSE_EVENTS = 20,
    EXPENSE_BRIBES = 21,
    EXPENSE_PEACE = 22,
    EXPENSE_SUBSIDIES = 23,
    EXPENSE_VASSALS = 24,
    EXPENSE_COLONIAL = 25,
    EXPENSE_MISSIONARY_UPKEEP = 26,
    EXPENSE_CATEGORY_COUNT = 27
};

class CLedger : public CPersistent {
public:
    using Table = std::vector<CFixedPoint>;

    // Every table at its full length, every amount and total 0.
    CLedger();

    // Books an amount into this month's and this year's table. A category
    // outside the table books nothing.
    void AddIncome(int32_t category, CFixedPoint amount);
    void AddExpense(int32_t category, CFixedPoint amount);

    // This month becomes last month (with its totals); this month starts at 0.
    void NewMonth();
    // This year becomes last year (with its totals); this year and this month
    // start at 0. On the first day of a year it runs after NewMonth.
    void NewYear();
    // Every amount and total 0.
    void Reset();

    // The sums of this year's tables.
    CFixedPoint GetYearIncome() const;
    CFixedPoint GetYearExpense() const;

    const Table& GetThisMonthIncome() const { return m_thisMonthIncome; }
    const Table& GetThisMonthExpense() const { return m_thisMonthExpense; }
    const Table& GetLastMonthIncome() const { return m_lastMonthIncome; }
    const Table& GetLastMonthExpense() const { return m_lastMonthExpense; }
    const Table& GetThisYearIncome() const { return m_thisYearIncome; }
    const Table& GetThisYearExpense() const { return m_thisYearExpense; }
    const Table& GetLastYearIncome() const { return m_lastYearIncome; }
    const Table& GetLastYearExpense() const { return m_lastYearExpense; }
    CFixedPoint GetLastMonthIncomeTotal() const { return m_lastMonthIncomeTotal; }
    CFixedPoint GetLastMonthExpenseTotal() const { return m_lastMonthExpenseTotal; }
    CFixedPoint GetLastYearIncomeTotal() const { return m_lastYearIncomeTotal; }
    CFixedPoint GetLastYearExpenseTotal() const { return m_lastYearExpenseTotal; }

    // The eight tables, then last month's totals; last year's totals are
    // not saved.
    void WriteMembers(CWriter& writer) const override;
    // Reads the block, then sums last year's tables into their totals (also
    // when the block had errors).
    void Read(CReader& reader) override;
    // A table reads its list by position (surplus values dropped, missing
    // ones keep their amount); other keys are passed over whole.
    void ReadToken(CReader& reader, int32_t keyId) override;

private:
    Table m_lastMonthIncome;
    Table m_lastMonthExpense;
    Table m_thisMonthIncome;
    Table m_thisMonthExpense;
    Table m_lastYearIncome;
    Table m_lastYearExpense;
    Table m_thisYearIncome;
    Table m_thisYearExpense;
    CFixedPoint m_lastYearIncomeTotal;
    CFixedPoint m_lastYearExpenseTotal;
    CFixedPoint m_lastMonthIncomeTotal;
    CFixedPoint m_lastMonthExpenseTotal;
};

// The localised name of a category; the text of "NONE" outside the table.
std::string GetIncomeCategoryName(int32_t category);
std::string GetExpenseCategoryName(int32_t category);
