/*
 * Keeps a country's income and expense per category by adding each booking to a month table and a
 * year table at once. Closing a period copies its tables into those of the last period, adds up
 * their totals on the way and sets the running tables back to 0. Every table has one slot per
 * category and must keep that length, because booking and rolling go by position.
 */
#include "country/Ledger.h"

#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "rules/RulesObjects.h"

namespace {

// Entry i is the text key of the ELedgerIncome value i, so a new category needs its key at the
// same place; with one key too few the last entry would be a null pointer.
constexpr const char* kIncomeKeys[INCOME_CATEGORY_COUNT] = {
    "INCOMETAX",   "INCOMETRADE", "INCOMEMANUFAC", "INCOMEGOLD",         "INCOMEPROD",
    "INCOMETARRIFFS", "INCOMEVASSAL", "INCOMELOAN", "INCOMEGIFT",       "INCOMEEVENT",
    "INCOMESUBS",  "INCOMESOW",   "INCOMEEXPORTDUTIES", "INCOMEHARBORFEES", "INCOMEDTAX",
};

// Pay and hiring of advisors share their key.
constexpr const char* kExpenseKeys[EXPENSE_CATEGORY_COUNT] = {
    "EXPENSEAM",      "EXPENSEFM",      "EXPENSEARMY",     "EXPENSEFLEET",      "EXPENSEFORT",
    "EXPENSECOL",     "EXPENSETRA",     "EXPENSEMIS",      "EXPENSEMER",        "EXPENSESPIES",
    "EXPENSERSR",     "EXPENSESTAB",    "EXPENSEPE",       "EXPENSEMAN",        "EXPENSELOAN",
    "EXPENSEINTEREST", "EXPENSEGIFT",   "EXPENSECOURT",    "EXPENSECOURT",      "EXPENSELEADERS",
    "EXPENSEEVENTS",  "EXPENSEBRIBES",  "EXPENSEPEACE",    "EXPENSESUBS",       "EXPENSEVASSAL",
    "EXPENSECOLONIAL", "EXPENSEMISSIONARY",
};

CFixedPoint Sum(const CLedger::Table& table) {
    CFixedPoint sum(0);
    for (const CFixedPoint value : table) sum += value;
    return sum;
}

// Moves `from` into `to`, adding it to the total.
void Roll(const CLedger::Table& from, CLedger::Table& to, CFixedPoint& total) {
    // No bounds are checked: `to` must be at least as long as `from`. The total is added to, not
    // set, so the caller zeroes it first.
    for (size_t i = 0; i < from.size(); ++i) {
        to[i] = from[i];
        total += from[i];
    }
}

// Keeps the table's length; an empty table would make Book turn away every category.
void Zero(CLedger::Table& table) { table.assign(table.size(), CFixedPoint(0)); }

void Book(CLedger::Table& month, CLedger::Table& year, int32_t category, CFixedPoint amount) {
    // Both tables have the same length, so testing the month's covers the year's too. Income
    // category 15 is dropped silently, as the slots run from 0 to 14.
    if (category < 0 || static_cast<size_t>(category) >= month.size()) return;
    month[static_cast<size_t>(category)] += amount;
    year[static_cast<size_t>(category)] += amount;
}

std::string CategoryName(const char* const* keys, int32_t count, int32_t category) {
    return LocaliseKey(category >= 0 && category < count ? keys[category] : "NONE");
}

}  // namespace

CLedger::CLedger()
    : m_lastMonthIncome(INCOME_CATEGORY_COUNT),
      m_lastMonthExpense(EXPENSE_CATEGORY_COUNT),
      m_thisMonthIncome(INCOME_CATEGORY_COUNT),
      m_thisMonthExpense(EXPENSE_CATEGORY_COUNT),
      m_lastYearIncome(INCOME_CATEGORY_COUNT),
      m_lastYearExpense(EXPENSE_CATEGORY_COUNT),
      m_thisYearIncome(INCOME_CATEGORY_COUNT),
      m_thisYearExpense(EXPENSE_CATEGORY_COUNT) {}

void CLedger::AddIncome(int32_t category, CFixedPoint amount) {
    Book(m_thisMonthIncome, m_thisYearIncome, category, amount);
}

void CLedger::AddExpense(int32_t category, CFixedPoint amount) {
    Book(m_thisMonthExpense, m_thisYearExpense, category, amount);
}

void CLedger::NewMonth() {
    // Roll adds onto these, so without the reset the totals would pile up from month to month.
    // With 2.000 of tax and 3.000 of gold booked, last month's income total becomes 5.000.
    m_lastMonthIncomeTotal = m_lastMonthExpenseTotal = CFixedPoint(0);
    Roll(m_thisMonthExpense, m_lastMonthExpense, m_lastMonthExpenseTotal);
    Zero(m_thisMonthExpense);
    Roll(m_thisMonthIncome, m_lastMonthIncome, m_lastMonthIncomeTotal);
    Zero(m_thisMonthIncome);
}

void CLedger::NewYear() {
    m_lastYearIncomeTotal = m_lastYearExpenseTotal = CFixedPoint(0);
    Roll(m_thisYearIncome, m_lastYearIncome, m_lastYearIncomeTotal);
    Roll(m_thisYearExpense, m_lastYearExpense, m_lastYearExpenseTotal);
    Zero(m_thisYearExpense);
    // The month tables are emptied without being copied, which is why NewMonth has to run first:
    // otherwise the closing month would never reach last month's tables.
    Zero(m_thisMonthExpense);
    Zero(m_thisYearIncome);
    Zero(m_thisMonthIncome);
}

void CLedger::Reset() {
    for (Table* table : {&m_lastMonthIncome, &m_lastMonthExpense, &m_thisMonthIncome, &m_thisMonthExpense,
                         &m_lastYearIncome, &m_lastYearExpense, &m_thisYearIncome, &m_thisYearExpense})
        Zero(*table);
    // The totals are stored apart from the tables, so zeroing the tables alone would leave the old
    // sums standing.
    m_lastYearIncomeTotal = m_lastYearExpenseTotal = CFixedPoint(0);
    m_lastMonthIncomeTotal = m_lastMonthExpenseTotal = CFixedPoint(0);
}

// Summed anew on each call, since the running year has no stored total.
CFixedPoint CLedger::GetYearIncome() const { return Sum(m_thisYearIncome); }

CFixedPoint CLedger::GetYearExpense() const { return Sum(m_thisYearExpense); }

void CLedger::WriteMembers(CWriter& writer) const {
    writer.WriteFixedPointList(KW_INCOME, m_thisYearIncome);
    writer.WriteFixedPointList(KW_EXPENSE, m_thisYearExpense);
    writer.WriteFixedPointList(KW_THISMONTHINCOME, m_thisMonthIncome);
    writer.WriteFixedPointList(KW_THISMONTHEXPENSE, m_thisMonthExpense);
    // The key ending in TABLE holds last month's amounts by category; the similar key without it,
    // further down, holds their total.
    writer.WriteFixedPointList(KW_LASTMONTHINCOMETABLE, m_lastMonthIncome);
    writer.WriteFixedPointList(KW_LASTMONTHEXPENSETABLE, m_lastMonthExpense);
    writer.WriteFixedPointList(KW_LASTYEARINCOME, m_lastYearIncome);
    writer.WriteFixedPointList(KW_LASTYEAREXPENSE, m_lastYearExpense);
    writer.WriteFixedPoint(KW_LASTMONTHINCOME, m_lastMonthIncomeTotal);
    writer.WriteFixedPoint(KW_LASTMONTHEXPENSE, m_lastMonthExpenseTotal);
}

void CLedger::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        // Each key must fill the same member that WriteMembers saves under it; the plain income
        // and expense keys mean this year.
        case KW_INCOME: reader.ReadFixedPointList(m_thisYearIncome); return;
        case KW_EXPENSE: reader.ReadFixedPointList(m_thisYearExpense); return;
        case KW_THISMONTHINCOME: reader.ReadFixedPointList(m_thisMonthIncome); return;
        case KW_THISMONTHEXPENSE: reader.ReadFixedPointList(m_thisMonthExpense); return;
        case KW_LASTMONTHINCOMETABLE: reader.ReadFixedPointList(m_lastMonthIncome); return;
        case KW_LASTMONTHEXPENSETABLE: reader.ReadFixedPointList(m_lastMonthExpense); return;
        case KW_LASTYEARINCOME: reader.ReadFixedPointList(m_lastYearIncome); return;
        case KW_LASTYEAREXPENSE: reader.ReadFixedPointList(m_lastYearExpense); return;
        case KW_LASTMONTHINCOME: reader.ReadFixedPoint(m_lastMonthIncomeTotal); return;
        case KW_LASTMONTHEXPENSE: reader.ReadFixedPoint(m_lastMonthExpenseTotal); return;
        default: reader.SkipBlock(); return;
    }
}

void CLedger::Read(CReader& reader) {
    CPersistent::Read(reader);
    // These totals have no key in the save, so they are rebuilt once the tables are in. Last
    // month's totals are taken from the save as they stand.
    m_lastYearIncomeTotal = Sum(m_lastYearIncome);
    m_lastYearExpenseTotal = Sum(m_lastYearExpense);
}

std::string GetIncomeCategoryName(int32_t category) {
    return CategoryName(kIncomeKeys, INCOME_CATEGORY_COUNT, category);
}

std::string GetExpenseCategoryName(int32_t category) {
    return CategoryName(kExpenseKeys, EXPENSE_CATEGORY_COUNT, category);
}
