// The economy tab on the drawn screen: its table from last month's ledger,
// the loan and war tax buttons with their tooltips, the maintenance
// sliders and what leaving the tab posts.
#include <memory>

#include "commands/EconomyCommands.h"
#include "country/CountryAccess.h"
#include "country/Loan.h"
#include "countryview/ViewText.h"
#include "data/Keywords.h"
#include "data/ObjectId.h"
#include "map/ConstructionKinds.h"
#include "rules/Defines.h"
#include "rules/Modifier.h"
#include "rules/ModifierDefinitions.h"
#include "rules/StaticModifiers.h"
#include "source/countryview/EconomyWorld.h"

namespace {

// Builds on the shared world by putting a country into debt or at war in one call. Raw amounts
// here are thousandths: CFixedPoint(10000) is 10.0 ducats and a share of 400 is 40 percent.
class EconomyTabTest : public EconomyWorld {
protected:
    // Takes the amount before the interest, while the CLoan constructor takes them the other way
    // round. Each loan gets a fresh id. The loans count towards GetNumOfBankLoans, which the
    // top-up loop in the loan button test needs in order to end.
    void AddBankLoans(int32_t count, int32_t amount, int32_t interest) {
        for (int32_t i = 0; i < count; ++i)
            m_player->AddLoan(std::make_unique<CLoan>(CCountryTag(), CreateNewId(), interest, amount, 60, true));
    }
    // War with the other country, war taxes raised on the day; today stays.
    void WarTaxesRaisedOn(const char* raised, const char* today) {
        // The order matters: the war and the updated war status come before the taxes are raised,
        // and the clock stands on the raising day while RaiseWarTaxes runs. The date is then
        // simply set to today, so the days between are not played.
        SetAtWar(m_player->GetTag(), m_other->GetTag(), true);
        m_player->UpdateWarStatus();
        State().SetCurrentDate(CKT7Date(raised));
        m_player->RaiseWarTaxes();
        State().SetCurrentDate(CKT7Date(today));
    }
};

// Last month's ledger in ducats: I(n), E(n) as booked.
TEST_F(EconomyTabTest, TheTableComesFromLastMonthsLedger) {
    // The income is booked in the running month and only becomes last month's, which the table
    // shows, through NewMonth. The Reset first keeps anything booked earlier out of the sums. The
    // loan income of 90.0 is large on purpose for the sums: if it slipped into any line, the
    // figures would be far off.
    CLedger& ledger = m_player->GetLedger();
    ledger.Reset();
    const std::pair<int32_t, int32_t> incomes[] = {{INCOME_TAX, 10000},         {INCOME_TRADE, 4000},
                                                   {INCOME_MANUFACTORIES, 3000}, {INCOME_GOLD, 2000},
                                                   {INCOME_PRODUCTION, 5000},   {INCOME_TARIFFS, 1500},
                                                   {INCOME_VASSALS, 700},       {INCOME_SUBSIDIES, 2500},
                                                   {INCOME_EXPORT_DUTIES, 400}, {INCOME_HARBOUR_FEES, 300},
                                                   {INCOME_LOANS, 90000}};
    for (const auto& [category, raw] : incomes) ledger.AddIncome(category, CFixedPoint(raw));
    ledger.AddExpense(EXPENSE_SUBSIDIES, CFixedPoint(1000));
    ledger.NewMonth();
    AddBankLoans(2, 120, 10);
    // With both maintenance settings at zero, the expense total below needs no term for colonies
    // or missionaries.
    m_player->SetColonialMaintenance(CFixedPoint(0));
    m_player->SetMissionaryMaintenance(CFixedPoint(0));
    SetIncome(20000);
    Open();
    // Taxes: I0 + I6 + I13 + I12; the income: I0..I6 + I12 + I13 (the
    // manufactories without a line, the subsidies and the loan outside).
    EXPECT_EQ(Box("domestictext_taxes_value"), "11.4");
    EXPECT_EQ(Box("domestictext_tariffs_value"), "1.5");
    EXPECT_EQ(Box("domestictext_goods_value"), "5.0");
    EXPECT_EQ(Box("domestictext_trading_value"), "4.0");
    EXPECT_EQ(Box("domestictext_mines_value"), "2.0");
    // Subsidies are shown net: 2.5 received less 1.0 paid is 1.5.
    EXPECT_EQ(Box("domestictext_subsidies_value"), "1.5");
    // The shown lines give 11.4 + 1.5 + 5.0 + 4.0 + 2.0 = 23.9, and the manufactories' 3.0, which
    // have no line of their own, bring the total to 26.9.
    EXPECT_EQ(Box("domestictext_incometotal_value"), "26.9");
    // 2 x 120 x 10 / 1200.
    EXPECT_EQ(Box("domestictext_interest_value"), "2.0");
    EXPECT_EQ(Box("domestictext_colonialmaintenance_value"), "0.0");
    // The first slider is the treasury's. What it leaves of the 20.0 estimated income goes to the
    // investments, so the expected figure is read from the slider and not fixed here.
    const float investments = 20.0f - Tab().GetSliderValue(0);
    EXPECT_EQ(Box("domestictext_investments_value"), ViewDecimal(investments, 1));
    const float court = 0.0f;
    // The two costs are added in fixed point and turned into a float only once, by dividing the
    // raw thousandths by 1000.
    const float military = static_cast<float>((m_player->GetLandMaintenanceCost(m_player->GetLandMaintenance()) +
                                               m_player->GetNavalMaintenanceCost(m_player->GetNavalMaintenance()))
                                                  .GetRaw()) /
                           1000.0f;
    EXPECT_EQ(Box("domestictext_militarymaintenance_value"), ViewDecimal(military, 1));
    const float expenses = military + court + 2.0f;
    EXPECT_EQ(Box("domestictext_expensetotal_value"), ViewDecimal(expenses + investments, 1));
    // The net subsidies of 1.5 are added separately because the 26.9 does not contain them. The
    // 2.0 of interest is already inside the expenses.
    EXPECT_EQ(Box("domestictext_balance_value"), ViewDecimal(26.9f - expenses - investments + 1.5f, 1));
    EXPECT_EQ(Box("domestictext_income"), PanelText("INCOME_HEADER"));
    EXPECT_EQ(Box("domestictext_fixedexpense"), PanelText("MONTHLY_EXPENSES") + ":");
    EXPECT_EQ(Box("domestictext_interest"), PanelText("INTERESTS_XPENSE"));
    // Without a tax modifier the taxes are at 100 percent.
    m_player->GetTotalModifier().SetValue(MODIFIER_GLOBAL_TAX_MODIFIER, CFixedPoint(250));
    // A raw modifier of 250 is 25 percent on top of the base 100. UpdateTable alone is enough to
    // show it; the tab need not be opened again.
    Tab().UpdateTable();
    EXPECT_EQ(Box("domestictext_taxes_modifier"), "(125%)");
}

TEST_F(EconomyTabTest, AFifthBankLoanIsRefusedByTheButton) {
    // With four bank loans held the button is still on, so a fifth can be taken; with five it is
    // off. The loans of the first pass stay, so the second pass adds just one more.
    for (const int32_t loans : {4, 5}) {
        SCOPED_TRACE(loans);
        while (m_player->GetNumOfBankLoans() < loans) AddBankLoans(1, 10, 10);
        Open();
        Tab().Refresh();
        EXPECT_EQ(Button("button_take_loan").IsEnabled(), loans == 4);
    }
    // Types() returns every kept order, so the list is emptied first to let the check below demand
    // exactly one order from the click.
    m_orders.orders.clear();
    m_player->TakeLoan(m_player->GetLoans().back().get());
    Tab().Refresh();
    Button("button_take_loan").Click();
    EXPECT_EQ(m_orders.Types(), std::vector<int32_t>{KW_TAKE_BANK_LOAN});
    const STooltipData tip = Tip("button_take_loan");
    EXPECT_NE(tip.header.find(std::to_string(m_player->GetLoanInterest()) + " %"), std::string::npos) << tip.header;
}

TEST_F(EconomyTabTest, WarTaxesStayAYear) {
    // Both cases are looked at on 1450.6.1. Taxes raised on 1449.7.1 are eleven months old and
    // cannot be stopped yet; those raised on 1449.6.1 are exactly a year old and can, so the
    // anniversary itself counts as enough.
    const struct {
        const char* raised;
        bool enabled;
    } cases[] = {{"1449.7.1", false}, {"1449.6.1", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raised);
        // Clears what the previous case raised, so that this case's date is the one that counts.
        m_player->ClearWarTaxes();
        WarTaxesRaisedOn(c.raised, "1450.6.1");
        Open();
        Tab().Refresh();
        CButton& taxes = Button("button_raise_war_taxes");
        EXPECT_EQ(taxes.GetCaption(), PanelText("STOP_WARTAXES"));
        EXPECT_EQ(taxes.IsEnabled(), c.enabled);
        const STooltipData tip = Tip("button_raise_war_taxes");
        if (c.enabled) {
            EXPECT_EQ(tip.header, PanelText("WARTAX_STOP_TIP"));
        } else {
            // The refusal names the first day on which stopping is possible: 1449.7.1 plus one
            // year is 1450.7.1, set between two colour codes.
            EXPECT_EQ(tip.header, PanelText("WARTAX_CANT_STOP_TIP") + "\xa7Y" + CKT7Date("1450.7.1").ToDisplayString() +
                                      "\xa7W");
        }
        EXPECT_NE(tip.text.find(PanelText("WARTAX_TIP_DELAYED")), std::string::npos);
    }
}

TEST_F(EconomyTabTest, AtPeaceTheWarTaxButtonIsOff) {
    // No war is declared in this test, so the button must be off, carry its plain caption and give
    // the missing war as the reason.
    Open();
    Tab().Refresh();
    CButton& taxes = Button("button_raise_war_taxes");
    EXPECT_FALSE(taxes.IsEnabled());
    EXPECT_EQ(taxes.GetCaption(), PanelText("DOMESTIC_WAR_TAXES"));
    EXPECT_EQ(Tip("button_raise_war_taxes").header, PanelText("WT_NOT_AT_WAR"));
}

TEST_F(EconomyTabTest, MaximaFollowOnlyAChangedIncome) {
    SetIncome(12000);
    Open();
    // The reference is held across the refreshes below, so it relies on Refresh changing the
    // existing bars and not making new ones.
    CScrollbar& treasury = *Tab().GetSliders().front()->GetBar();
    EXPECT_FLOAT_EQ(treasury.GetMaximum(), 12.0f);
    // A maximum set by hand stays while the income does.
    Tab().GetSliders().front()->SetMaximum(5.0f);
    Tab().Refresh();
    EXPECT_FLOAT_EQ(treasury.GetMaximum(), 5.0f);
    SetIncome(14500);
    Tab().Refresh();
    for (const auto& slider : Tab().GetSliders()) EXPECT_FLOAT_EQ(slider->GetBar()->GetMaximum(), 14.5f);
}

TEST_F(EconomyTabTest, ColonialMaintenanceColours) {
    // Without a colony the tip would be the fixed text about having none, and no percentage could
    // be found in it.
    ASSERT_GT(m_player->GetNumOfColonies(), 0);
    Open();
    // The colour follows the exact value and the number is rounded: 33.9 reads 34% but is still
    // red, while 34.0 is yellow. In the same way 66.9 reads 67% in yellow and 67.0 is green.
    const struct {
        float value;
        const char* shown;
    } cases[] = {{33.9f, "\xa7R" "34%\xa7W"}, {34.0f, "\xa7Y" "34%\xa7W"}, {66.9f, "\xa7Y" "67%\xa7W"}, {67.0f, "\xa7G" "67%\xa7W"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Only the bar is moved, not the country's setting, so the tip has to come from the bar's
        // present position.
        Bar("colonial_slider").SetValue(c.value, false);
        const std::string header = Tip("domestic_colonial_maintenance_value").header;
        EXPECT_NE(header.find(c.shown), std::string::npos) << header;
    }
    // The slider's down button says nothing.
    EXPECT_TRUE(Tip(*Bar("colonial_slider").GetFirstArrow()).header.empty());
    EXPECT_EQ(Tip(*Bar("colonial_slider").GetSlider()).header, Tip("domestic_colonial_maintenance_value").header);
}

TEST_F(EconomyTabTest, NoColoniesNoColonialCost) {
    // The country's colony count is a stored total, so it must be brought up to date after the
    // owner changes. The assertion then makes sure that this was the last colony.
    m_colony->SetOwner(m_other->GetTag(), State().GetCurrentDate(), false, false);
    m_player->UpdateProvinceTotals();
    ASSERT_EQ(m_player->GetNumOfColonies(), 0);
    Open();
    // Even a slider standing at 80 percent shows no cost when there is nothing to maintain. The
    // missionary slider behaves likewise, as no missionary has been sent here.
    Bar("colonial_slider").SetValue(80.0f, false);
    EXPECT_EQ(Tip("domestic_colonial_maintenance_value").header, PanelText("NO_COLONIAL_MAINT_IRO"));
    EXPECT_EQ(Tip(*Bar("missionary_slider").GetSlider()).header, PanelText("NO_MISSIONARY_MAINT_IRO"));
}

// The monthly cost at a setting: colonies x define 13 / 12 x (1 +
// colonist_cost) x setting, active missionaries x define 14 / 12 x setting.
TEST_F(EconomyTabTest, MaintenanceCostsAndTheInflationText) {
    // The construction is given its country before the city takes ownership of it. With one active
    // missionary and one colony, the expected costs below need no factor for the number of either.
    auto missionary = std::make_unique<CMissionaryConstruction>();
    missionary->SetCountry(m_player->GetTag());
    m_city->AddConstruction(std::move(missionary));
    EXPECT_EQ(m_player->GetNumOfActiveMissionaries(), 1);
    // Dividing by the raw 12000, which is 12.0, turns a yearly define into a monthly amount. Fixed
    // point can lose a remainder at each step and the results are compared exactly, so the order
    // of the operations below matters.
    const CFixedPoint colonyMonth = FixedDividedBy(GetDefines()->GetEconomyValue(13), CFixedPoint(12000));
    const CFixedPoint missionMonth = FixedDividedBy(GetDefines()->GetEconomyValue(14), CFixedPoint(12000));
    const CFixedPoint colonistCost = m_player->GetTotalModifier().GetValue(MODIFIER_COLONIST_COST);
    for (const int32_t setting : {0, 500, 1000}) {
        SCOPED_TRACE(setting);
        EXPECT_EQ(m_player->GetColonialMaintenanceCost(CFixedPoint(setting)),
                  FixedMultiply(FixedMultiply(colonyMonth, CFixedPoint(1000) + colonistCost), CFixedPoint(setting)));
        EXPECT_EQ(m_player->GetMissionaryMaintenanceCost(CFixedPoint(setting)),
                  FixedMultiply(missionMonth, CFixedPoint(setting)));
    }
    Open();
    // The bar runs from 0 to 100 and the cost functions take a share in thousandths, so 50.0
    // stands for a raw 500. The table has to use the bar, since the country's own setting is not
    // touched.
    Bar("missionary_slider").SetValue(50.0f, false);
    Tab().UpdateTable();
    EXPECT_EQ(Box("domestic_missionary_maintenance_value"),
              ViewDecimal(static_cast<float>(FixedMultiply(missionMonth, CFixedPoint(500)).GetRaw()) / 1000.0f, 1));
    // The inflation text is the static modifier scaled by the inflation.
    const CStaticModifier* inflation = GetStaticModifierDatabase()->Find("inflation");
    ASSERT_NE(inflation, nullptr);
    // ChangeInflation adds to the current value, so passing the target less the current inflation
    // lands on exactly 4.0 whatever the world began with.
    m_player->ChangeInflation(CFixedPoint(4000) - m_player->GetInflation());
    // Scaling changes the object itself, so it is done on a copy and the database's shared
    // modifier stays as it is.
    CStaticModifier scaled = *inflation;
    scaled.Scale(CFixedPoint(4000));
    EXPECT_EQ(m_player->GetInflationEffectsText(), scaled.GetEffectsText());
    EXPECT_FALSE(scaled.GetEffectsText().empty());
    EXPECT_EQ(Tip("domestictext_inflation_value").header, scaled.GetEffectsText());
}

// Leaving posts the budget, the colonial and the missionary maintenance,
// changed or not; the maintenance sliders are read on Show only.
TEST_F(EconomyTabTest, LeavingPostsThreeOrdersEvenUnchanged) {
    m_player->SetColonialMaintenance(CFixedPoint(400));
    m_player->SetMissionaryMaintenance(CFixedPoint(750));
    SetIncome(10000);
    Open();
    EXPECT_FLOAT_EQ(Bar("colonial_slider").GetFloatValue(), 40.0f);
    // Changes the country behind the open panel. The slider stays at 40 through the refresh, and
    // leaving then posts 400, the slider's value, and not the country's newer 900.
    m_player->SetColonialMaintenance(CFixedPoint(900));
    Tab().Refresh();
    EXPECT_FLOAT_EQ(Bar("colonial_slider").GetFloatValue(), 40.0f);
    m_orders.orders.clear();
    Leave();
    EXPECT_EQ(m_orders.Types(),
              (std::vector<int32_t>{KW_CHANGE_INVESTMENT, KW_CHANGE_COLONIAL_MAINTENANCE, KW_CHANGE_MISSIONARY_MAINTENANCE}));
    EXPECT_EQ(m_orders.Last<CChangeColonialMaintenanceCommand>()->GetShare(), CFixedPoint(400));
    EXPECT_EQ(m_orders.Last<CChangeMissionaryMaintenanceCommand>()->GetShare(), CFixedPoint(750));
    const CChangeInvestmentCommand* budget = m_orders.Last<CChangeInvestmentCommand>();
    EXPECT_TRUE(budget->HasLocks());
    // The budget order carries one share and one lock for each entry of the country's
    // distribution, so the three lists must stay equally long.
    EXPECT_EQ(budget->GetShares().size(), m_player->GetDistribution().size());
    EXPECT_EQ(budget->GetLocks().size(), m_player->GetDistribution().size());
}

// An estimated income of 0 or below makes no shares: only the two
// maintenance orders go.
TEST_F(EconomyTabTest, NoIncomeNoBudget) {
    for (const int32_t income : {0, -10000}) {
        SCOPED_TRACE(income);
        // The income is set before the tab opens. Leaving at the end of each pass closes the
        // panel, so the second pass shows it afresh.
        SetIncome(income);
        Open();
        Tab().Refresh();
        m_orders.orders.clear();
        Leave();
        EXPECT_EQ(m_orders.Types(),
                  (std::vector<int32_t>{KW_CHANGE_COLONIAL_MAINTENANCE, KW_CHANGE_MISSIONARY_MAINTENANCE}));
    }
}

// The player's own orders, executed, show the tab again: the sliders the
// player moved since Show keep their places; after a Hide the country's
// settings come back.
TEST_F(EconomyTabTest, ShowingAgainKeepsTheMovedSliders) {
    m_player->SetColonialMaintenance(CFixedPoint(400));
    SetIncome(10000);
    Open();
    Bar("colonial_slider").SetValue(70.0f, true);
    CEconomySlider& stability = *Tab().GetSliders()[1];
    stability.GetBar()->SetValue(stability.GetValue() + 1.0f, true);
    Tab().Refresh();
    // Read back after the refresh instead of assuming the old value plus 1, so the test holds
    // wherever the slider comes to rest.
    const float moved = stability.GetValue();
    CChangeMissionaryMaintenanceCommand order(m_player->GetTag(), CFixedPoint(300));
    // As the session executes it.
    order.Execute();
    EXPECT_EQ(m_player->GetMissionaryMaintenance(), CFixedPoint(300));
    EXPECT_FLOAT_EQ(Bar("colonial_slider").GetFloatValue(), 70.0f);
    // The missionary slider was not moved, so it follows the order just executed: 300 becomes 30.
    // The colonial one keeps the player's 70, although the country still has 400.
    EXPECT_FLOAT_EQ(Bar("missionary_slider").GetFloatValue(), 30.0f);
    EXPECT_FLOAT_EQ(stability.GetValue(), moved);
    Tab().Hide();
    Tab().Show();
    // Hiding drops the record of what was moved. No colonial order was executed, so the country's
    // 400 returns as 40.
    EXPECT_FLOAT_EQ(Bar("colonial_slider").GetFloatValue(), 40.0f);
}

}  // namespace
