// The money orders on the strip world: VEL (the local player's country,
// capital A) owns A..D, ORM owns E..H. Each case sets the countries up,
// runs one order from the authority as every machine would, and checks
// the treasury, the ledger, the loans, the sliders and the messages.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/EconomyCommands.h"
#include "country/Country.h"
#include "country/CountryAccess.h"
#include "country/CountryOrders.h"
#include "country/CountrySession.h"
#include "country/DistributionSetting.h"
#include "country/EnvoyPool.h"
#include "country/GameRelations.h"
#include "country/Ledger.h"
#include "country/Loan.h"
#include "country/MessageHandler.h"
#include "country/Relation.h"
#include "data/ObjectId.h"
#include "source/commands/CommandWorld.h"

namespace {

// Checks the money orders in two ways: a table of named cases, and separate tests where the local
// player, the loan id or the current screen matters. In a table case the fixture first lays out
// two countries, the case's own function adds its setup and returns an order, the order is run,
// and only an accepted order has its effects inspected. Amounts are fixed-point values in
// thousandths, so 500000 stands for 500.000. The game, the received messages and the global list
// of relations are shared by the helpers, so each test relies on set-up and tear-down leaving no
// leftovers.
class EconomyCommandsWorld : public CCommandWorld {
protected:
    void SetUp() override {
        // The base set-up comes first, because the lines below already use the game and its
        // provinces.
        CCommandWorld::SetUp();
        // The message types are defined with empty bodies. The tests compare only their names, and
        // one parameter, so no texts or settings are needed.
        Read("BANKLOAN = { } REPAIDLOAN = { } REPAIDLOANOTHER = { } CANCELLOAN = { } CANCELLOANOTHER = { }\r\n"
             "WARTAX = { } WARTAX_OTHER = { }\r\n",
             [](CReader& r) { GetMessageHandler()->ReadMessageTypes(r); });
        Own("VEL", {1, 2, 3, 4});
        Own("ORM", {5, 6, 7, 8});
        Country("VEL").SetCapitalId(1);
        Country("ORM").SetCapitalId(5);
        m_game.SetCountryController(Tag("VEL"), 1);
        // 500.000, the starting figure behind the treasury sums in the cases: paying back 50
        // leaves 450.000, a loan of 74 makes 574.000.
        Country("VEL").SetTreasury(CFixedPoint(500000));
    }
    void TearDown() override {
        // The relations live outside the fixture. Without this, the one left by cancelling ORM's
        // loan would still be there for a later case that expects an empty list or exactly one
        // entry.
        ClearGameRelations();
        CCommandWorld::TearDown();
    }

public:
    // A loan VEL owes (to the bank when the lender is empty), under a fresh id.
    static CLoan* Owe(const char* lender, int32_t amount) {
        // The loan is put on the books without paying its amount into the treasury, so a case that
        // repays 50 starts from the full 500.000 and not from 550.000.
        auto loan = std::make_unique<CLoan>(lender[0] ? Tag(lender) : CCountryTag(), CreateNewId(), 10, amount, 60,
                                            true);
        // The plain pointer is taken before the move, since the unique_ptr is empty afterwards.
        // The country owns the loan from then on, so the pointer is good only while the country
        // keeps it; the cases read the id from it before the order runs.
        CLoan* raw = loan.get();
        Country("VEL").AddLoan(std::move(loan));
        return raw;
    }
    static CFixedPoint Expense(const char* tag, int32_t category) {
        // Reads this month's column of the ledger, so a sum is found only as long as the date has
        // not moved the ledger on to another month.
        return Country(tag).GetLedger().GetThisMonthExpense()[static_cast<size_t>(category)];
    }
    static CFixedPoint Income(const char* tag, int32_t category) {
        return Country(tag).GetLedger().GetThisMonthIncome()[static_cast<size_t>(category)];
    }
    // VEL at war with ORM, its war taxes raised on the day (today is
    // 1450.6.1); the order stops them.
    std::unique_ptr<CCommand> WarTaxesRaisedOn(const char* raised) {
        // The order refuses war taxes at peace, so the war is set first and the country's own war
        // status brought up to date before the taxes are raised.
        SetAtWar(Tag("VEL"), Tag("ORM"), true);
        Country("VEL").UpdateWarStatus();
        const CKT7Date today = m_game.GetCurrentDate();
        // The clock is turned back only while the taxes are raised, so that they carry the earlier
        // day, and is then restored. The order is therefore judged at 1450.6.1 against that day:
        // 1449.7.1 gives eleven months, 1449.6.1 gives twelve.
        m_game.SetCurrentDate(CKT7Date(raised));
        Country("VEL").RaiseWarTaxes();
        m_game.SetCurrentDate(today);
        // Guards the refused case: stopping taxes that were never raised is refused as well, so a
        // failed raise would otherwise look like the month limit at work. It is an EXPECT because
        // a gtest ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(Country("VEL").HasWarTaxes());
        return std::make_unique<CTakeWartaxesCommand>(Tag("VEL"), false);
    }
    // Lists the names in the order the messages are held, so comparing with a one-element vector
    // also proves that nothing else was shown.
    std::vector<std::string> MessageTypes() const {
        std::vector<std::string> names;
        for (const CMessage& message : m_messages.GetMessages()) names.push_back(message.GetType()->GetName());
        return names;
    }
};

struct SEconomyCase {
    // Becomes the last part of the gtest test name, so it has to be unique in the table and made
    // of letters, digits and underscores.
    const char* name;
    // Sets up, returns the order.
    std::function<std::unique_ptr<CCommand>(EconomyCommandsWorld&)> make;
    // The result expected from Run: true when the order is accepted and executed, false when it is
    // refused.
    bool valid;
    // Checks what the execution left (not called for a refused order).
    std::function<void(EconomyCommandsWorld&)> check;
};

// Joins the world with the table parameter. The plain TEST_F tests further down use the world
// alone, so they run once and not once for each case.
class EconomyCommandsTest : public EconomyCommandsWorld, public ::testing::WithParamInterface<SEconomyCase> {};

TEST_P(EconomyCommandsTest, RunsAsGiven) {
    // The setup inside make runs here, after SetUp and before the order, so a case may override
    // what the fixture set, such as the treasury.
    std::unique_ptr<CCommand> command = GetParam().make(*this);
    // An ASSERT, because the checks read things such as the last loan in the list, which may not
    // exist if an order was wrongly refused.
    ASSERT_EQ(Run(*command, 1), GetParam().valid);
    // An empty check is allowed for an accepted order too; then only the result of Run counts.
    if (GetParam().valid && GetParam().check) GetParam().check(*this);
}

// The case functions are free lambdas outside the fixture, so they reach its helpers through this
// function and the alias below.
CCountryTag EconomyTag(const char* text) { return CProvinceWorld::Tag(text); }
using EconomyW = EconomyCommandsWorld;
// Takes the raw value in thousandths, not whole units: EconomyFixed(400) is 0.400 and
// EconomyFixed(1000) is 1.000.
CFixedPoint EconomyFixed(int32_t raw) { return CFixedPoint(raw); }

// Loads VEL with loans from the bank and from ORM, then orders one more from the bank. The two
// counts are separate because only bank loans use up the limit of five: 4 and 1 still allow a
// fifth bank loan, though VEL already has five loans in all, while 5 and 0 do not.
std::unique_ptr<CCommand> BankLoanAfter(int32_t bank, int32_t fromOrm) {
    for (int32_t i = 0; i < bank; ++i) EconomyW::Owe("", 10);
    for (int32_t i = 0; i < fromOrm; ++i) EconomyW::Owe("ORM", 10);
    return std::make_unique<CTakeBankLoanCommand>(EconomyTag("VEL"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EconomyCommandsTest,
    ::testing::Values(
        SEconomyCase{"FifthBankLoanBesideALoanFromOrm", [](EconomyW&) { return BankLoanAfter(4, 1); }, true,
                     [](EconomyW& w) {
                         // A new loan is added at the end of the list, behind the five that the
                         // setup put there.
                         const CLoan& loan = *EconomyW::Country("VEL").GetLoans().back();
                         EXPECT_TRUE(loan.IsBankLoan());
                         // 10000 + 100 x 0, above economy value 10 (5.000): 10.
                         EXPECT_EQ(loan.GetInterest(), 10);
                         // Five years after the current date, 1450.6.1.
                         EXPECT_EQ(loan.GetExpiryDate(), CKT7Date("1455.6.1"));
                         EXPECT_EQ(w.MessageTypes(), std::vector<std::string>{"BANKLOAN"});
                         EXPECT_EQ(w.m_messages.GetMessages()[0].GetParameters().GetParameters()[0].value, "1");
                     }},
        SEconomyCase{"SixthBankLoanRefused", [](EconomyW&) { return BankLoanAfter(5, 0); }, false, nullptr},
        SEconomyCase{"LoanOfSixMonthsIncome",
                     [](EconomyW&) {
                         EconomyW::Country("VEL").SetEstimatedMonthlyIncome(EconomyFixed(12345));
                         return std::make_unique<CTakeBankLoanCommand>(EconomyTag("VEL"));
                     },
                     true,
                     [](EconomyW&) {
                         // 6 x 12.345 = 74.070, truncated.
                         EXPECT_EQ(EconomyW::Country("VEL").GetLoans().back()->GetAmount(), 74);
                         // The truncated amount is what gets paid and booked: 500.000 + 74.000 =
                         // 574.000, with the 0.070 lost in both the treasury and the ledger.
                         EXPECT_EQ(EconomyW::Country("VEL").GetTreasury(), EconomyFixed(574000));
                         EXPECT_EQ(EconomyW::Income("VEL", INCOME_LOANS), EconomyFixed(74000));
                     }},
        SEconomyCase{"LoanBelowOneIsOne",
                     [](EconomyW&) {
                         // 6 x 0.100 = 0.600, which would truncate to 0; the amount is lifted to
                         // the minimum of 1.
                         EconomyW::Country("VEL").SetEstimatedMonthlyIncome(EconomyFixed(100));
                         return std::make_unique<CTakeBankLoanCommand>(EconomyTag("VEL"));
                     },
                     true, [](EconomyW&) { EXPECT_EQ(EconomyW::Country("VEL").GetLoans().back()->GetAmount(), 1); }},
        SEconomyCase{"LoanForNoCountryRefused",
                     [](EconomyW&) { return std::make_unique<CTakeBankLoanCommand>(CCountryTag()); }, false, nullptr},
        SEconomyCase{"ExtendedWhileDue",
                     [](EconomyW&) {
                         CLoan* loan = EconomyW::Owe("", 50);
                         // Due today. Extension is accepted for a loan that has reached its date;
                         // the case further down, which leaves the date as created, is refused.
                         loan->SetExpiryDate(CKT7Date("1450.6.1"));
                         return std::make_unique<CExtendLoanCommand>(EconomyTag("VEL"), loan->GetId());
                     },
                     true,
                     [](EconomyW&) {
                         const CLoan& loan = *EconomyW::Country("VEL").GetLoans().front();
                         EXPECT_EQ(loan.GetInterest(), 13);
                         CKT7Date due("1450.6.1");
                         // The new term is 5 x 365 = 1825 days. The expected date is built with
                         // the date class's own day arithmetic, so the test does not depend on how
                         // that class treats leap years.
                         due.AddDays(1825);
                         EXPECT_EQ(loan.GetExpiryDate(), due);
                     }},
        // Two players of the debtor both decline the due loan: the first
        // extension moves it on, and the second finds it no longer due.
        SEconomyCase{"ExtendingTwiceRefused",
                     [](EconomyW&) {
                         CLoan* loan = EconomyW::Owe("", 50);
                         loan->SetExpiryDate(CKT7Date("1450.6.1"));
                         CExtendLoanCommand first(EconomyTag("VEL"), loan->GetId());
                         // The first extension is part of the setup and has to succeed, or the
                         // second would be testing a loan that is still due.
                         EXPECT_TRUE(EconomyW::Run(first, 1));
                         // The pointer is still used after the first order, which relies on an
                         // extension changing the loan in place and not replacing it.
                         return std::make_unique<CExtendLoanCommand>(EconomyTag("VEL"), loan->GetId());
                     },
                     false, nullptr},
        SEconomyCase{"ExtendingBeforeDueRefused",
                     [](EconomyW&) { return std::make_unique<CExtendLoanCommand>(EconomyTag("VEL"), EconomyW::Owe("", 50)->GetId()); },
                     false, nullptr},
        SEconomyCase{"ExtendingAnotherCountrysLoanRefused",
                     [](EconomyW&) { return std::make_unique<CExtendLoanCommand>(EconomyTag("ORM"), EconomyW::Owe("", 50)->GetId()); },
                     false, nullptr},
        SEconomyCase{"PayingABankLoan",
                     [](EconomyW&) { return std::make_unique<CPayLoanCommand>(EconomyTag("VEL"), EconomyW::Owe("", 50)->GetId()); }, true,
                     [](EconomyW& w) {
                         EXPECT_TRUE(EconomyW::Country("VEL").GetLoans().empty());
                         EXPECT_EQ(EconomyW::Expense("VEL", EXPENSE_LOAN_PAID_BACK), EconomyFixed(50000));
                         EXPECT_EQ(EconomyW::Country("VEL").GetTreasury(), EconomyFixed(450000));
                         // The bank is no country, so its repayment shows up as nobody's income.
                         // The next case shows the counterpart, where the lender ORM books the
                         // same 50.000 that VEL spends.
                         EXPECT_EQ(EconomyW::Income("ORM", INCOME_LOANS), EconomyFixed(0));
                         EXPECT_EQ(w.MessageTypes(), std::vector<std::string>{"REPAIDLOAN"});
                     }},
        SEconomyCase{"PayingOrmsLoan",
                     [](EconomyW&) { return std::make_unique<CPayLoanCommand>(EconomyTag("VEL"), EconomyW::Owe("ORM", 50)->GetId()); },
                     true,
                     [](EconomyW&) {
                         EXPECT_EQ(EconomyW::Expense("VEL", EXPENSE_LOAN_PAID_BACK), EconomyFixed(50000));
                         EXPECT_EQ(EconomyW::Income("ORM", INCOME_LOANS), EconomyFixed(50000));
                     }},
        SEconomyCase{"PayingAnotherCountrysLoanRefused",
                     [](EconomyW&) { return std::make_unique<CPayLoanCommand>(EconomyTag("ORM"), EconomyW::Owe("", 50)->GetId()); }, false,
                     nullptr},
        SEconomyCase{"CancellingOrmsLoan",
                     [](EconomyW&) { return std::make_unique<CCancelLoanCommand>(EconomyTag("VEL"), EconomyW::Owe("ORM", 50)->GetId()); },
                     true,
                     [](EconomyW& w) {
                         EXPECT_TRUE(EconomyW::Country("VEL").GetLoans().empty());
                         EXPECT_EQ(EconomyW::Country("VEL").GetCancelledLoans(), 1);
                         // Cancelling wipes out the debt without moving money; the price is the
                         // count of cancelled loans and the relation checked below.
                         EXPECT_EQ(EconomyW::Country("VEL").GetTreasury(), EconomyFixed(500000));
                         // An ASSERT, since the next lines index the list and would read past its
                         // end if it were empty.
                         ASSERT_EQ(GetGameRelations().size(), 1u);
                         // The direction matters: the lender who lost the money comes first and
                         // the defaulting debtor second.
                         EXPECT_EQ(GetGameRelations()[0]->GetFirst(), EconomyTag("ORM"));
                         EXPECT_EQ(GetGameRelations()[0]->GetSecond(), EconomyTag("VEL"));
                         EXPECT_EQ(w.MessageTypes(), std::vector<std::string>{"CANCELLOAN"});
                     }},
        SEconomyCase{"CancellingABankLoanGivesNoCasusBelli",
                     [](EconomyW&) { return std::make_unique<CCancelLoanCommand>(EconomyTag("VEL"), EconomyW::Owe("", 50)->GetId()); },
                     true, [](EconomyW&) { EXPECT_TRUE(GetGameRelations().empty()); }},
        SEconomyCase{"CancellingAGoneLoanRefused",
                     [](EconomyW&) { return std::make_unique<CCancelLoanCommand>(EconomyTag("VEL"), CId(4713, 999)); }, false,
                     nullptr},
        SEconomyCase{"StabilityBoostAtExactly200",
                     [](EconomyW&) {
                         // A boost costs 200.000 and the limit is inclusive: the treasury may end
                         // at exactly 0. The next case, at 199.999, is one thousandth short and is
                         // refused.
                         EconomyW::Country("VEL").SetTreasury(EconomyFixed(200000));
                         return std::make_unique<CBoostCommand>(EconomyTag("VEL"), "stability");
                     },
                     true,
                     [](EconomyW&) {
                         EXPECT_EQ(EconomyW::Expense("VEL", EXPENSE_STABILITY), EconomyFixed(200000));
                         EXPECT_EQ(EconomyW::Country("VEL").GetTreasury(), EconomyFixed(0));
                         EXPECT_GT(EconomyW::Country("VEL").GetStabilityInvestment(), EconomyFixed(0));
                     }},
        SEconomyCase{"BoostBelow200Refused",
                     [](EconomyW&) {
                         EconomyW::Country("VEL").SetTreasury(EconomyFixed(199999));
                         return std::make_unique<CBoostCommand>(EconomyTag("VEL"), "stability");
                     },
                     false, nullptr},
        SEconomyCase{"TechnologyBoost", [](EconomyW&) { return std::make_unique<CBoostCommand>(EconomyTag("VEL"), "land_tech"); },
                     true,
                     [](EconomyW&) {
                         // The slider decides the ledger column: land_tech is booked as research,
                         // while stability has a column of its own, which has to stay at 0 here.
                         EXPECT_EQ(EconomyW::Expense("VEL", EXPENSE_RESEARCH), EconomyFixed(200000));
                         EXPECT_EQ(EconomyW::Expense("VEL", EXPENSE_STABILITY), EconomyFixed(0));
                         // The slider's own share is back: as the untouched ORM's.
                         EXPECT_EQ(EconomyW::Country("VEL").GetDistribution()[2]->GetShare(),
                                   EconomyW::Country("ORM").GetDistribution()[2]->GetShare());
                     }},
        SEconomyCase{"BoostOfNoSliderRefused",
                     [](EconomyW&) { return std::make_unique<CBoostCommand>(EconomyTag("VEL"), "naval_tech"); }, false, nullptr},
        SEconomyCase{"LiftingUnraisedWarTaxesRefused",
                     [](EconomyW&) { return std::make_unique<CTakeWartaxesCommand>(EconomyTag("VEL"), false); }, false, nullptr},
        SEconomyCase{"RaisingWarTaxesAtPeaceRefused",
                     [](EconomyW&) { return std::make_unique<CTakeWartaxesCommand>(EconomyTag("VEL"), true); }, false, nullptr},
        SEconomyCase{"Maintenance",
                     [](EconomyW&) { return std::make_unique<CChangeMaintenanceCommand>(EconomyTag("VEL"), EconomyFixed(400), EconomyFixed(0)); }, true,
                     [](EconomyW&) {
                         EXPECT_EQ(EconomyW::Country("VEL").GetLandMaintenance(), EconomyFixed(400));
                         EXPECT_EQ(EconomyW::Country("VEL").GetNavalMaintenance(), EconomyFixed(0));
                     }},
        SEconomyCase{"MaintenanceAboveOneRefused",
                     [](EconomyW&) { return std::make_unique<CChangeMaintenanceCommand>(EconomyTag("VEL"), EconomyFixed(1001), EconomyFixed(0)); }, false,
                     nullptr},
        SEconomyCase{"ColonialMaintenance",
                     [](EconomyW&) { return std::make_unique<CChangeColonialMaintenanceCommand>(EconomyTag("VEL"), EconomyFixed(250)); }, true,
                     [](EconomyW&) { EXPECT_EQ(EconomyW::Country("VEL").GetColonialMaintenance(), EconomyFixed(250)); }},
        SEconomyCase{"NegativeMissionaryMaintenanceRefused",
                     [](EconomyW&) { return std::make_unique<CChangeMissionaryMaintenanceCommand>(EconomyTag("VEL"), EconomyFixed(-1)); },
                     false, nullptr},
        SEconomyCase{"InvestmentOfTwoSliders",
                     [](EconomyW&) {
                         // Fewer shares than sliders are accepted. They apply from the first
                         // slider on, and here they add up to exactly 1.000.
                         return std::make_unique<CChangeInvestmentCommand>(EconomyTag("VEL"), std::vector<CFixedPoint>{EconomyFixed(300),
                                                                                                               EconomyFixed(700)});
                     },
                     true,
                     [](EconomyW&) {
                         const auto& sliders = EconomyW::Country("VEL").GetDistribution();
                         EXPECT_EQ(sliders[0]->GetShare(), EconomyFixed(300));
                         EXPECT_EQ(sliders[1]->GetShare(), EconomyFixed(700));
                     }},
        SEconomyCase{"InvestmentSettingTheLocks",
                     [](EconomyW&) {
                         return std::make_unique<CChangeInvestmentCommand>(
                             EconomyTag("VEL"), std::vector<CFixedPoint>{EconomyFixed(300), EconomyFixed(700)},
                             std::vector<int32_t>{1, 0, 1});
                     },
                     true,
                     [](EconomyW&) {
                         const CCountry& vel = EconomyW::Country("VEL");
                         EXPECT_TRUE(vel.IsSliderLocked(0));
                         EXPECT_FALSE(vel.IsSliderLocked(1));
                         EXPECT_TRUE(vel.IsSliderLocked(2));
                         EXPECT_EQ(vel.GetDistribution()[1]->GetShare(), EconomyFixed(700));
                     }},
        SEconomyCase{"InvestmentWithoutLocksLeavesThem",
                     [](EconomyW&) {
                         // The lock is set beforehand, so that an order without a lock list can be
                         // told apart from one that resets every lock to 0.
                         EconomyW::Country("VEL").SetSliderLocked(1, true);
                         return std::make_unique<CChangeInvestmentCommand>(EconomyTag("VEL"),
                                                                           std::vector<CFixedPoint>{EconomyFixed(1000)});
                     },
                     true,
                     [](EconomyW&) {
                         EXPECT_FALSE(EconomyW::Country("VEL").IsSliderLocked(0));
                         EXPECT_TRUE(EconomyW::Country("VEL").IsSliderLocked(1));
                     }},
        SEconomyCase{"InvestmentOfOneThousandAndOneRefused",
                     [](EconomyW&) {
                         return std::make_unique<CChangeInvestmentCommand>(
                             EconomyTag("VEL"), std::vector<CFixedPoint>{EconomyFixed(500), EconomyFixed(1), EconomyFixed(500)});
                     },
                     false, nullptr},
        SEconomyCase{"MoreLocksThanSlidersRefused",
                     [](EconomyW&) {
                         // The values are all valid and the shares are left empty, so the fourth
                         // lock for only three sliders is the reason for the refusal.
                         return std::make_unique<CChangeInvestmentCommand>(EconomyTag("VEL"), std::vector<CFixedPoint>{},
                                                                           std::vector<int32_t>{0, 0, 0, 0});
                     },
                     false, nullptr},
        SEconomyCase{"LockOtherThanZeroOrOneRefused",
                     [](EconomyW&) {
                         return std::make_unique<CChangeInvestmentCommand>(EconomyTag("VEL"), std::vector<CFixedPoint>{},
                                                                           std::vector<int32_t>{2});
                     },
                     false, nullptr},
        SEconomyCase{"StoppingWarTaxesAfterElevenMonthsRefused",
                     [](EconomyW& w) { return w.WarTaxesRaisedOn("1449.7.1"); }, false, nullptr},
        SEconomyCase{"StoppingWarTaxesAfterTwelveMonths", [](EconomyW& w) { return w.WarTaxesRaisedOn("1449.6.1"); }, true,
                     [](EconomyW&) { EXPECT_FALSE(EconomyW::Country("VEL").HasWarTaxes()); }},
        SEconomyCase{"MoreSharesThanSlidersRefused",
                     [](EconomyW&) {
                         return std::make_unique<CChangeInvestmentCommand>(
                             EconomyTag("VEL"), std::vector<CFixedPoint>{EconomyFixed(100), EconomyFixed(100), EconomyFixed(100), EconomyFixed(100)});
                     },
                     false, nullptr},
        SEconomyCase{"MerchantToAProvinceTradingNowhereRefused",
                     [](EconomyW&) { return std::make_unique<CSendMerchantCommand>(EconomyTag("VEL"), 2); }, false, nullptr},
        SEconomyCase{"PriorityOutsideTheMapRefused",
                     [](EconomyW&) { return std::make_unique<CChangePriorityInCotCommand>(EconomyTag("VEL"), 99, 1); }, false,
                     nullptr},
        SEconomyCase{"DestroyingWithoutACentreRefused",
                     [](EconomyW&) { return std::make_unique<CDestroyCoTCommand>(EconomyTag("VEL"), 2); }, false, nullptr}),
    [](const ::testing::TestParamInfo<SEconomyCase>& info) { return std::string(info.param.name); });

// The lender's player hears of a repayment in the other form; a third
// country's player hears nothing.
TEST_F(EconomyCommandsWorld, OnlyTheBorrowerAndTheLenderHearOfARepayment) {
    // Passes the local player's seat from VEL to ORM, so that this machine now sees the repayment
    // from the lender's side.
    m_game.SetCountryController(Tag("VEL"), 0);
    m_game.SetCountryController(Tag("ORM"), 1);
    CPayLoanCommand fromOrm(Tag("VEL"), Owe("ORM", 20)->GetId());
    ASSERT_TRUE(Run(fromOrm, 1));
    EXPECT_EQ(MessageTypes(), std::vector<std::string>{"REPAIDLOANOTHER"});
    // Without clearing, the message from the first repayment would still be in the list and the
    // empty check at the end would fail.
    m_messages.Clear();
    m_game.SetCountryController(Tag("ORM"), 0);
    m_game.SetCountryController(Tag("TAM"), 1);
    // A bank loan has no lending country, so with VEL no longer the local player there is nobody
    // here to tell.
    CPayLoanCommand fromBank(Tag("VEL"), Owe("", 20)->GetId());
    ASSERT_TRUE(Run(fromBank, 1));
    EXPECT_TRUE(MessageTypes().empty());
}

// The bank loan's id is the poster's: every machine creates the loan under
// the carried id, and one of another machine's type, or one already taken,
// is refused.
TEST_F(EconomyCommandsWorld, TheBankLoanTakesTheCarriedId) {
    const CId carried = CreateNewId();
    CTakeBankLoanCommand loan(Tag("VEL"), carried);
    ASSERT_TRUE(Run(loan, 1));
    EXPECT_EQ(Country("VEL").GetLoans().back()->GetId(), carried);
    // The loan has to be registered under the id as well as carry it, and the registry has to hold
    // the very object the country owns, because later orders name a loan by its id alone.
    EXPECT_EQ(FindObjectById(carried), Country("VEL").GetLoans().back().get());
    // VEL has just one bank loan at this point, well below the limit of five, so this refusal and
    // the two after it come from the id.
    CTakeBankLoanCommand again(Tag("VEL"), carried);
    EXPECT_FALSE(Run(again, 1));
    CTakeBankLoanCommand foreign(Tag("VEL"), CId(kRunTimeIdBaseType + 2, 5));
    EXPECT_FALSE(Run(foreign, 1));
    // A number of 0 is refused even under a type that differs from the foreign one above.
    CTakeBankLoanCommand zero(Tag("VEL"), CId(kRunTimeIdBaseType + 1, 0));
    EXPECT_FALSE(Run(zero, 1));
}

// The military tab's maintenance order: executed for the local player's
// country, the country panel's current tab is shown again; for another
// country, or when refused, nothing is.
TEST_F(EconomyCommandsWorld, TheLocalPlayersMaintenanceReshowsTheCountryTab) {
    class CTabCountingScreen : public CKT7Idler {
    public:
        // The base class wants a clock; a constant 0.0 will do, since the test only counts calls.
        CTabCountingScreen() : CKT7Idler(nullptr, [] { return 0.0; }) {}
        void RefreshCountryTab() override { ++reshows; }
        int32_t reshows = 0;
    } screen;
    m_game.SetCurrentScreen(&screen);
    const struct {
        const char* name;
        const char* tag;
        int32_t land;
        bool valid;
        // The running total after the case, not the number of calls it makes: it stays at 1
        // through the foreign and the refused order and reaches 2 with the last one.
        int32_t reshows;
    } cases[] = {
        {"the player's", "VEL", 500, true, 1},
        {"another country's", "ORM", 500, true, 1},
        {"refused", "VEL", 1001, false, 1},
        {"the player's again", "VEL", 0, true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The naval share is 1.000, the highest valid value, in each case, so only the land share
        // decides whether the order is accepted.
        CChangeMaintenanceCommand order(Tag(c.tag), CFixedPoint(c.land), CFixedPoint(1000));
        EXPECT_EQ(Run(order, 1), c.valid);
        EXPECT_EQ(screen.reshows, c.reshows);
    }
    // The counting screen is a local object, so the game is given the fixture's screen back before
    // the local one is destroyed.
    m_game.SetCurrentScreen(&m_screen);
}

// The player's own budget and maintenance orders show the country tab
// again; another country's do not.
TEST_F(EconomyCommandsWorld, OwnBudgetOrdersShowTheCountryTabAgain) {
    struct CCountingScreen : public CKT7Idler {
        using CKT7Idler::CKT7Idler;
        // Counts the requests to show the tab again; nothing is drawn.
        void RefreshCountryTab() override { ++shown; }
        int32_t shown = 0;
    } screen{nullptr, [this] { return m_now; }};
    m_game.SetCurrentScreen(&screen);
    // The expected total holds only if VEL is the local player, so this is checked before any
    // order runs.
    ASSERT_EQ(GetPlayerCountryIndex(), Tag("VEL").GetIndex());
    CChangeColonialMaintenanceCommand colonial(Tag("VEL"), CFixedPoint(500));
    CChangeMissionaryMaintenanceCommand missionary(Tag("VEL"), CFixedPoint(500));
    CChangeInvestmentCommand investment(Tag("VEL"), {CFixedPoint(1000)});
    CChangeInvestmentCommand foreign(Tag("ORM"), {CFixedPoint(1000)});
    // The orders have different types, so the list names the base pointer type explicitly; a bare
    // braced list of these pointers would not compile.
    for (CCommand* command : std::initializer_list<CCommand*>{&colonial, &missionary, &investment, &foreign})
        ASSERT_TRUE(Run(*command, 1));
    // One for each of VEL's three orders. ORM's order is accepted too but adds nothing, so the
    // count follows the country and not mere success.
    EXPECT_EQ(screen.shown, 3);
    m_game.SetCurrentScreen(&m_screen);
}

}  // namespace
