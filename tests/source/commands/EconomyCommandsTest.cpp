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

class EconomyCommandsWorld : public CCommandWorld {
protected:
    void SetUp() override {
        CCommandWorld::SetUp();
        Read("BANKLOAN = { } REPAIDLOAN = { } REPAIDLOANOTHER = { } CANCELLOAN = { } CANCELLOANOTHER = { }\r\n"
             "WARTAX = { } WARTAX_OTHER = { }\r\n",
             [](CReader& r) { GetMessageHandler()->ReadMessageTypes(r); });
        Own("VEL", {1, 2, 3, 4});
        Own("ORM", {5, 6, 7, 8});
        Country("VEL").SetCapitalId(1);
        Country("ORM").SetCapitalId(5);
        m_game.SetCountryController(Tag("VEL"), 1);
        Country("VEL").SetTreasury(CFixedPoint(500000));
    }
    void TearDown() override {
        ClearGameRelations();
        CCommandWorld::TearDown();
    }

public:
    // A loan VEL owes (to the bank when the lender is empty), under a fresh id.
    static CLoan* Owe(const char* lender, int32_t amount) {
        auto loan = std::make_unique<CLoan>(lender[0] ? Tag(lender) : CCountryTag(), CreateNewId(), 10, amount, 60,
                                            true);
        CLoan* raw = loan.get();
        Country("VEL").AddLoan(std::move(loan));
        return raw;
    }
    static CFixedPoint Expense(const char* tag, int32_t category) {
        return Country(tag).GetLedger().GetThisMonthExpense()[static_cast<size_t>(category)];
    }
    static CFixedPoint Income(const char* tag, int32_t category) {
        return Country(tag).GetLedger().GetThisMonthIncome()[static_cast<size_t>(category)];
    }
    std::vector<std::string> MessageTypes() const {
        std::vector<std::string> names;
        for (const CMessage& message : m_messages.GetMessages()) names.push_back(message.GetType()->GetName());
        return names;
    }
};

struct SEconomyCase {
    const char* name;
    // Sets up, returns the order.
    std::function<std::unique_ptr<CCommand>(EconomyCommandsWorld&)> make;
    bool valid;
    // Checks what the execution left (not called for a refused order).
    std::function<void(EconomyCommandsWorld&)> check;
};

class EconomyCommandsTest : public EconomyCommandsWorld, public ::testing::WithParamInterface<SEconomyCase> {};

TEST_P(EconomyCommandsTest, RunsAsGiven) {
    std::unique_ptr<CCommand> command = GetParam().make(*this);
    ASSERT_EQ(Run(*command, 1), GetParam().valid);
    if (GetParam().valid && GetParam().check) GetParam().check(*this);
}

CCountryTag T(const char* text) { return CProvinceWorld::Tag(text); }
using W = EconomyCommandsWorld;
CFixedPoint F(int32_t raw) { return CFixedPoint(raw); }

std::unique_ptr<CCommand> BankLoanAfter(int32_t bank, int32_t fromOrm) {
    for (int32_t i = 0; i < bank; ++i) W::Owe("", 10);
    for (int32_t i = 0; i < fromOrm; ++i) W::Owe("ORM", 10);
    return std::make_unique<CTakeBankLoanCommand>(T("VEL"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EconomyCommandsTest,
    ::testing::Values(
        SEconomyCase{"FifthBankLoanBesideALoanFromOrm", [](W&) { return BankLoanAfter(4, 1); }, true,
                     [](W& w) {
                         const CLoan& loan = *W::Country("VEL").GetLoans().back();
                         EXPECT_TRUE(loan.IsBankLoan());
                         // 10000 + 100 x 0, above economy value 10 (5.000): 10.
                         EXPECT_EQ(loan.GetInterest(), 10);
                         EXPECT_EQ(loan.GetExpiryDate(), CKT7Date("1455.6.1"));
                         EXPECT_EQ(w.MessageTypes(), std::vector<std::string>{"BANKLOAN"});
                         EXPECT_EQ(w.m_messages.GetMessages()[0].GetParameters().GetParameters()[0].value, "1");
                     }},
        SEconomyCase{"SixthBankLoanRefused", [](W&) { return BankLoanAfter(5, 0); }, false, nullptr},
        SEconomyCase{"LoanOfSixMonthsIncome",
                     [](W&) {
                         W::Country("VEL").SetEstimatedMonthlyIncome(F(12345));
                         return std::make_unique<CTakeBankLoanCommand>(T("VEL"));
                     },
                     true,
                     [](W&) {
                         // 6 x 12.345 = 74.070, truncated.
                         EXPECT_EQ(W::Country("VEL").GetLoans().back()->GetAmount(), 74);
                         EXPECT_EQ(W::Country("VEL").GetTreasury(), F(574000));
                         EXPECT_EQ(W::Income("VEL", INCOME_LOANS), F(74000));
                     }},
        SEconomyCase{"LoanBelowOneIsOne",
                     [](W&) {
                         W::Country("VEL").SetEstimatedMonthlyIncome(F(100));
                         return std::make_unique<CTakeBankLoanCommand>(T("VEL"));
                     },
                     true, [](W&) { EXPECT_EQ(W::Country("VEL").GetLoans().back()->GetAmount(), 1); }},
        SEconomyCase{"LoanForNoCountryRefused",
                     [](W&) { return std::make_unique<CTakeBankLoanCommand>(CCountryTag()); }, false, nullptr},
        SEconomyCase{"ExtendedTwice",
                     [](W&) {
                         CLoan* loan = W::Owe("", 50);
                         CExtendLoanCommand first(T("VEL"), loan->GetId());
                         EXPECT_TRUE(W::Run(first, 1));
                         return std::make_unique<CExtendLoanCommand>(T("VEL"), loan->GetId());
                     },
                     true,
                     [](W&) {
                         const CLoan& loan = *W::Country("VEL").GetLoans().front();
                         EXPECT_EQ(loan.GetInterest(), 16);
                         CKT7Date due("1455.6.1");
                         due.AddDays(3650);
                         EXPECT_EQ(loan.GetExpiryDate(), due);
                     }},
        SEconomyCase{"ExtendingAnotherCountrysLoanRefused",
                     [](W&) { return std::make_unique<CExtendLoanCommand>(T("ORM"), W::Owe("", 50)->GetId()); },
                     false, nullptr},
        SEconomyCase{"PayingABankLoan",
                     [](W&) { return std::make_unique<CPayLoanCommand>(T("VEL"), W::Owe("", 50)->GetId()); }, true,
                     [](W& w) {
                         EXPECT_TRUE(W::Country("VEL").GetLoans().empty());
                         EXPECT_EQ(W::Expense("VEL", EXPENSE_LOAN_PAID_BACK), F(50000));
                         EXPECT_EQ(W::Country("VEL").GetTreasury(), F(450000));
                         EXPECT_EQ(W::Income("ORM", INCOME_LOANS), F(0));
                         EXPECT_EQ(w.MessageTypes(), std::vector<std::string>{"REPAIDLOAN"});
                     }},
        SEconomyCase{"PayingOrmsLoan",
                     [](W&) { return std::make_unique<CPayLoanCommand>(T("VEL"), W::Owe("ORM", 50)->GetId()); },
                     true,
                     [](W&) {
                         EXPECT_EQ(W::Expense("VEL", EXPENSE_LOAN_PAID_BACK), F(50000));
                         EXPECT_EQ(W::Income("ORM", INCOME_LOANS), F(50000));
                     }},
        SEconomyCase{"PayingAnotherCountrysLoanRefused",
                     [](W&) { return std::make_unique<CPayLoanCommand>(T("ORM"), W::Owe("", 50)->GetId()); }, false,
                     nullptr},
        SEconomyCase{"CancellingOrmsLoan",
                     [](W&) { return std::make_unique<CCancelLoanCommand>(T("VEL"), W::Owe("ORM", 50)->GetId()); },
                     true,
                     [](W& w) {
                         EXPECT_TRUE(W::Country("VEL").GetLoans().empty());
                         EXPECT_EQ(W::Country("VEL").GetCancelledLoans(), 1);
                         EXPECT_EQ(W::Country("VEL").GetTreasury(), F(500000));
                         ASSERT_EQ(GetGameRelations().size(), 1u);
                         EXPECT_EQ(GetGameRelations()[0]->GetFirst(), T("ORM"));
                         EXPECT_EQ(GetGameRelations()[0]->GetSecond(), T("VEL"));
                         EXPECT_EQ(w.MessageTypes(), std::vector<std::string>{"CANCELLOAN"});
                     }},
        SEconomyCase{"CancellingABankLoanGivesNoCasusBelli",
                     [](W&) { return std::make_unique<CCancelLoanCommand>(T("VEL"), W::Owe("", 50)->GetId()); },
                     true, [](W&) { EXPECT_TRUE(GetGameRelations().empty()); }},
        SEconomyCase{"CancellingAGoneLoanRefused",
                     [](W&) { return std::make_unique<CCancelLoanCommand>(T("VEL"), CId(4713, 999)); }, false,
                     nullptr},
        SEconomyCase{"StabilityBoostAtExactly200",
                     [](W&) {
                         W::Country("VEL").SetTreasury(F(200000));
                         return std::make_unique<CBoostCommand>(T("VEL"), "stability");
                     },
                     true,
                     [](W&) {
                         EXPECT_EQ(W::Expense("VEL", EXPENSE_STABILITY), F(200000));
                         EXPECT_EQ(W::Country("VEL").GetTreasury(), F(0));
                         EXPECT_GT(W::Country("VEL").GetStabilityInvestment(), F(0));
                     }},
        SEconomyCase{"BoostBelow200Refused",
                     [](W&) {
                         W::Country("VEL").SetTreasury(F(199999));
                         return std::make_unique<CBoostCommand>(T("VEL"), "stability");
                     },
                     false, nullptr},
        SEconomyCase{"TechnologyBoost", [](W&) { return std::make_unique<CBoostCommand>(T("VEL"), "land_tech"); },
                     true,
                     [](W&) {
                         EXPECT_EQ(W::Expense("VEL", EXPENSE_RESEARCH), F(200000));
                         EXPECT_EQ(W::Expense("VEL", EXPENSE_STABILITY), F(0));
                         // The slider's own share is back: as the untouched ORM's.
                         EXPECT_EQ(W::Country("VEL").GetDistribution()[2]->GetShare(),
                                   W::Country("ORM").GetDistribution()[2]->GetShare());
                     }},
        SEconomyCase{"BoostOfNoSliderRefused",
                     [](W&) { return std::make_unique<CBoostCommand>(T("VEL"), "naval_tech"); }, false, nullptr},
        SEconomyCase{"LiftingUnraisedWarTaxesRefused",
                     [](W&) { return std::make_unique<CTakeWartaxesCommand>(T("VEL"), false); }, false, nullptr},
        SEconomyCase{"RaisingWarTaxesAtPeaceRefused",
                     [](W&) { return std::make_unique<CTakeWartaxesCommand>(T("VEL"), true); }, false, nullptr},
        SEconomyCase{"Maintenance",
                     [](W&) { return std::make_unique<CChangeMaintenanceCommand>(T("VEL"), F(400), F(0)); }, true,
                     [](W&) {
                         EXPECT_EQ(W::Country("VEL").GetLandMaintenance(), F(400));
                         EXPECT_EQ(W::Country("VEL").GetNavalMaintenance(), F(0));
                     }},
        SEconomyCase{"MaintenanceAboveOneRefused",
                     [](W&) { return std::make_unique<CChangeMaintenanceCommand>(T("VEL"), F(1001), F(0)); }, false,
                     nullptr},
        SEconomyCase{"ColonialMaintenance",
                     [](W&) { return std::make_unique<CChangeColonialMaintenanceCommand>(T("VEL"), F(250)); }, true,
                     [](W&) { EXPECT_EQ(W::Country("VEL").GetColonialMaintenance(), F(250)); }},
        SEconomyCase{"NegativeMissionaryMaintenanceRefused",
                     [](W&) { return std::make_unique<CChangeMissionaryMaintenanceCommand>(T("VEL"), F(-1)); },
                     false, nullptr},
        SEconomyCase{"InvestmentOfTwoSliders",
                     [](W&) {
                         return std::make_unique<CChangeInvestmentCommand>(T("VEL"), std::vector<CFixedPoint>{F(300),
                                                                                                               F(700)});
                     },
                     true,
                     [](W&) {
                         const auto& sliders = W::Country("VEL").GetDistribution();
                         EXPECT_EQ(sliders[0]->GetShare(), F(300));
                         EXPECT_EQ(sliders[1]->GetShare(), F(700));
                     }},
        SEconomyCase{"MoreSharesThanSlidersRefused",
                     [](W&) {
                         return std::make_unique<CChangeInvestmentCommand>(
                             T("VEL"), std::vector<CFixedPoint>{F(100), F(100), F(100), F(100)});
                     },
                     false, nullptr},
        SEconomyCase{"MerchantToAProvinceTradingNowhereRefused",
                     [](W&) { return std::make_unique<CSendMerchantCommand>(T("VEL"), 2); }, false, nullptr},
        SEconomyCase{"PriorityOutsideTheMapRefused",
                     [](W&) { return std::make_unique<CChangePriorityInCotCommand>(T("VEL"), 99, 1); }, false,
                     nullptr},
        SEconomyCase{"DestroyingWithoutACentreRefused",
                     [](W&) { return std::make_unique<CDestroyCoTCommand>(T("VEL"), 2); }, false, nullptr}),
    [](const ::testing::TestParamInfo<SEconomyCase>& info) { return std::string(info.param.name); });

// The lender's player hears of a repayment in the other form; a third
// country's player hears nothing.
TEST_F(EconomyCommandsWorld, OnlyTheBorrowerAndTheLenderHearOfARepayment) {
    m_game.SetCountryController(Tag("VEL"), 0);
    m_game.SetCountryController(Tag("ORM"), 1);
    CPayLoanCommand fromOrm(Tag("VEL"), Owe("ORM", 20)->GetId());
    ASSERT_TRUE(Run(fromOrm, 1));
    EXPECT_EQ(MessageTypes(), std::vector<std::string>{"REPAIDLOANOTHER"});
    m_messages.Clear();
    m_game.SetCountryController(Tag("ORM"), 0);
    m_game.SetCountryController(Tag("TAM"), 1);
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
    EXPECT_EQ(FindObjectById(carried), Country("VEL").GetLoans().back().get());
    CTakeBankLoanCommand again(Tag("VEL"), carried);
    EXPECT_FALSE(Run(again, 1));
    CTakeBankLoanCommand foreign(Tag("VEL"), CId(kRunTimeIdBaseType + 2, 5));
    EXPECT_FALSE(Run(foreign, 1));
    CTakeBankLoanCommand zero(Tag("VEL"), CId(kRunTimeIdBaseType + 1, 0));
    EXPECT_FALSE(Run(zero, 1));
}

}  // namespace
