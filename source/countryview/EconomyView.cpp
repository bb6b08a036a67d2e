/*
 * Fills the economy tab and turns what the player sets there into commands. The scrollbars and
 * budget sliders hold the player's unsent choice, and the table takes its colonial, missionary and
 * investment figures from them, so a change is previewed before it is ordered. Show loads the
 * widgets from the country, Refresh balances the sliders and notes a move, and CommitChanges posts
 * the positions. The cached income ties these together: the sliders' maxima, the investments line
 * and the posted shares all rest on it.
 */
#include "countryview/EconomyView.h"

#include <cstdio>

#include "commands/EconomyCommands.h"
#include "core/Conversions.h"
#include "country/Advisor.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountrySession.h"
#include "country/DistributionSetting.h"
#include "country/Ledger.h"
#include "country/Loan.h"
#include "countryview/TabWidgets.h"
#include "countryview/ViewText.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/GuiObject.h"
#include "gui/InstantTextBox.h"
#include "gui/Scrollbar.h"
#include "gui/TooltipData.h"
#include "ingame/InGameIdler.h"
#include "gui/GuiType.h"
#include "rules/Defines.h"
#include "rules/ModifierDefinitions.h"
#include "rules/StaticModifiers.h"
#include "session/Session.h"

namespace {

constexpr int32_t kEconomyTab = 2;
constexpr const char* kColonialSlider = "colonial_slider";
constexpr const char* kMissionarySlider = "missionary_slider";

// The table's labels: box, key.
constexpr std::pair<const char*, const char*> kTableLabels[] = {
    {"domestictext_income", "INCOME_HEADER"},
    {"domestictext_taxes", "TAX"},
    {"domestictext_tariffs", "TARIFFS"},
    {"domestictext_goods", "PROD_INCOME"},
    {"domestictext_trading", "TRADE_INCOME"},
    {"domestictext_mines", "GOLD_INCOME"},
    {"domestictext_subsidies", "WARSUBSIDIES_ECOVIEW"},
    {"domestictext_advisorcost", "MAINTENANCE_COURT"},
    {"domestictext_militarymaintenance", "MAINTENANCE_EXPENSE"},
    {"domestictext_colonialmaintenance", "COLONIAL_MAINTENANCE"},
    {"domestictext_missionarymaintenance", "MISSIONARY_MAINTENANCE"},
    {"domestictext_interest", "INTERESTS_XPENSE"},
    {"domestictext_investments", "INVESTS_EXPENSE"},
    {"domestictext_balance", "BALANCE"},
    {"domestictext_inflation", "INFLATION"},
};

// Fixed-point values count in thousandths, so a raw 12500 becomes 12.5. It serves for rates and
// percentages as well as for money.
float Ducats(CFixedPoint value) { return static_cast<float>(value.GetRaw()) / 1000.0f; }

std::string ValueText(float value) { return ViewDecimal(value, 1); }

std::string ModifierText(float percent) { return "(" + ViewDecimal(percent, 0) + "%)"; }

// The tooltip of a maintenance slider: how many places it pays for, what
// each costs a month at the slider's position, in the colour of the
// chance it buys.
struct SMaintenanceTip {
    const char* key;
    const char* noneKey;
    const char* countName;
    const char* colourName;
    const char* eachName;
    const char* singular;
    const char* plural;
    // Index for GetEconomyValue, whose result is taken as the cost of one place at full
    // maintenance, before inflation.
    int32_t define;
};

constexpr SMaintenanceTip kColonialTip = {"COLONIAL_MAINT_IRO", "NO_COLONIAL_MAINT_IRO", "NUM_COLONIES", "GROWTH",
                                          "COLONIES_EACH", "COLONIES_EACH_SINGULAR", "COLONIES_EACH_PLURAL", 13};
constexpr SMaintenanceTip kMissionaryTip = {
    "MISSIONARY_MAINT_IRO", "NO_MISSIONARY_MAINT_IRO", "NUM_MISSIONARIES", "CHANCE",
    "MISSIONARIES_EACH",    "MISSIONARIES_EACH_SINGULAR", "MISSIONARIES_EACH_PLURAL", 14};

bool IsOneOf(const std::string& name, std::initializer_list<const char*> names) {
    for (const char* candidate : names)
        if (name == candidate) return true;
    return false;
}

// The colour of a maintenance percentage.
const char* MaintenanceColour(float percent) {
    // Each bound belongs to the next colour up: 33.9 still gets R, 34 gets Y and 67 gets G.
    if (percent < 34.0f) return "\xa7R";
    if (percent < 67.0f) return "\xa7Y";
    return "\xa7G";
}

// With no places to pay for, the tip is its "none" text and no cost is worked out. Otherwise the
// cost of one place follows the slider and the inflation: a define of 2.0 at 50 percent with an
// inflation of 10 gives 2.0 * 0.5 * 1.1 = 1.1. It is not multiplied by the count.
std::string MaintenanceTooltip(const SMaintenanceTip& tip, int32_t count, float percent, const CCountry& country) {
    if (count <= 0) return ViewText(tip.noneKey);
    const float inflation = Ducats(country.GetInflation());
    const float cost =
        Ducats(GetDefines()->GetEconomyValue(tip.define)) * percent / 100.0f * (1.0f + inflation / 100.0f);
    return ViewText(tip.key, {{tip.countName, std::to_string(count)},
                              {"COST", ViewDecimal(cost, 1)},
                              {tip.colourName, MaintenanceColour(percent) + ViewDecimal(percent, 0) + "%\xa7W"},
                              {tip.eachName, ViewText(count == 1 ? tip.singular : tip.plural)}});
}

// The amount is expected to be positive, because the minus of an expense is plain text put before
// it: 2.5 reads "-2.50". The closing line break lets callers join lines without a separator.
std::string LedgerLine(const std::string& name, CFixedPoint amount, bool expense) {
    return name + (expense ? " \xa7R-" : " \xa7G") + FixedPointToStringFixed(amount, 2) + "\xa7W\n";
}

}  // namespace

CEconomyView::CEconomyView(CInGameIdler& owner)
    : CCountryTab(owner),
      m_takeLoanGlue(this, &CEconomyView::OnTakeBankLoan),
      m_warTaxGlue(this, &CEconomyView::OnWarTaxes) {
    const SCountryTabInfo& info = GetCountryTabInfo(kEconomyTab);
    CFixedWindow* window = CreateTabWindow(info.window, info.tag);
    // Without a window no slider is made either. The methods that fill or commit the tab test
    // GetWindow first, so such a tab simply does nothing there.
    if (!window) return;
    if (CButton* loan = window->GetButton("button_take_loan")) loan->AddObserver(&m_takeLoanGlue);
    if (CButton* taxes = window->GetButton("button_raise_war_taxes")) taxes->AddObserver(&m_warTaxGlue);
    const CCountry* country = Player();
    // A count of zero when there is no player country also keeps the loop below from using the
    // null pointer.
    const size_t count = country ? country->GetDistribution().size() : 0;
    // Slider k stands for entry k of the distribution, and Tooltip relies on the two sharing an
    // index. Only the locks run the other way: with five entries, slider 0 reads lock 4 and slider
    // 4 reads lock 0.
    for (size_t k = 0; k < count; ++k) {
        auto slider = std::make_unique<CEconomySlider>(owner, static_cast<int32_t>(k));
        // The country's lock list runs from the last slider.
        if (country->IsSliderLocked(static_cast<int32_t>(count - 1 - k))) slider->DisableThumb();
        if (CFixedWindow* own = slider->GetWindow())
            window->AddChildWindow(country->GetDistribution()[k]->GetKey(), own);
        m_sliders.push_back(std::move(slider));
    }
}

// The glues are members of this view, so the buttons must drop them before the view goes; a later
// click would otherwise reach a destroyed object. When the window is already gone there is nothing
// to detach from.
CEconomyView::~CEconomyView() {
    if (CFixedWindow* window = GetWindow()) {
        if (CButton* loan = window->GetButton("button_take_loan")) loan->RemoveObserver(&m_takeLoanGlue);
        if (CButton* taxes = window->GetButton("button_raise_war_taxes")) taxes->RemoveObserver(&m_warTaxGlue);
    }
}

const CCountry* CEconomyView::Player() const { return EconomyPlayer(GetOwner()); }

void CEconomyView::Show() {
    // Taken before the base class shows the tab, since it must tell whether the tab was open
    // already.
    const bool again = IsShown();
    CCountryTab::Show();
    CFixedWindow* window = GetWindow();
    const CCountry* country = Player();
    if (!window || !country) return;
    // This first pass brings the sliders' maxima up to the present income, which has to happen
    // before ShowSliders gives the sliders their values.
    UpdateTable();
    // A budget moved by the player survives only while the tab stays open. After a Hide the
    // sliders are reloaded, whatever the flag still says from the last time.
    ShowSliders(again && m_budgetMoved);
    if (!again) m_budgetMoved = false;
    SetTabText(window, "domestic_colonial_maintenance", ViewText("COLONIAL_MAINTENANCE"));
    SetMaintenanceSlider(kColonialSlider, country->GetColonialMaintenance(), m_colonialShown, again);
    SetTabText(window, "domestic_missionary_maintenance", ViewText("MISSIONARY_MAINTENANCE"));
    SetMaintenanceSlider(kMissionarySlider, country->GetMissionaryMaintenance(), m_missionaryShown, again);
    // The second pass is needed because the table reads the maintenance and investment figures
    // from the widgets, which have only now received their values.
    UpdateTable();
}

// Loads one maintenance scrollbar from the country and remembers in "shown" what it displayed. A
// later call with keepMoved compares the bar with that number: if they differ, the player has
// moved the bar and it is left alone; if they match, the country's current setting is loaded
// again.
void CEconomyView::SetMaintenanceSlider(const char* name, CFixedPoint setting, float& shown, bool keepMoved) {
    CScrollbar* bar = GetWindow() ? GetWindow()->GetScrollbar(name) : nullptr;
    if (!bar) return;
    // A slider the player moved since the tab was shown keeps the move.
    if (keepMoved && bar->GetFloatValue() != shown) return;
    // The setting is a fraction and the bar a percentage, so 0.75 becomes 75. The bar is read back
    // instead of keeping the computed number, so that any adjustment the bar makes is not later
    // mistaken for a move by the player.
    bar->SetValue(Ducats(setting) * 100.0f, false);
    shown = bar->GetFloatValue();
}

void CEconomyView::ShowSliders(bool keepMoved) {
    if (m_sliders.empty()) return;
    // Keeping the player's budget means touching neither values nor positions; the windows only
    // have to be made visible again.
    if (keepMoved) {
        for (const auto& slider : m_sliders)
            if (CFixedWindow* own = slider->GetWindow()) own->Show();
        return;
    }
    CGui& gui = GetOwner().GetGui();
    SGuiPoint at = gui.GetTemplatePosition("domestic_eco_slider_start");
    const SGuiPoint step = gui.GetTemplatePosition("domestic_eco_slider_offset");
    float released = 0.0f;
    // Runs from the last slider to the first, so the last one takes the start position and the
    // treasury, slider 0, ends up furthest along. With a start of (10, 100) and a step of (0, 30),
    // three sliders land at y 100, 130 and 160, the treasury at 160.
    for (auto it = m_sliders.rbegin(); it != m_sliders.rend(); ++it) {
        CEconomySlider& slider = **it;
        if (CFixedWindow* own = slider.GetWindow()) {
            own->SetPosition(PackGuiPosition(at));
            own->Show();
            own->BringToTop();
        }
        slider.ResetFromSetting();
        // Gathered during the loop and handed over only after it, because the treasury is reset
        // last and a reset would overwrite anything added to it earlier.
        released += slider.GetReleasedShare();
        at.x = static_cast<int16_t>(at.x + step.x);
        at.y = static_cast<int16_t>(at.y + step.y);
    }
    // What the maxed sliders gave up goes to the treasury.
    CEconomySlider& treasury = *m_sliders.front();
    treasury.SetValue(treasury.GetValue() + released);
    treasury.HideBoostButton();
}

// Gives the bar's percentage, or 0 when the window or the bar is missing. Callers therefore
// compute a cost of zero maintenance instead of having to test for null.
float CEconomyView::MaintenanceValue(const char* name) const {
    const CScrollbar* bar = GetWindow() ? GetWindow()->GetScrollbar(name) : nullptr;
    return bar ? bar->GetFloatValue() : 0.0f;
}

float CEconomyView::GetSliderValue(size_t index) const {
    return index < m_sliders.size() ? m_sliders[index]->GetValue() : 0.0f;
}

// Recomputes the whole table from the ledger, the country and the current widget positions. It
// posts nothing, so Show and Refresh can run it as often as they like; its lasting effect beyond
// the texts is the cached income with the sliders' maxima.
void CEconomyView::UpdateTable() {
    CFixedWindow* window = GetWindow();
    const CCountry* country = Player();
    if (!window || !country) return;
    // The bars run in percent while the cost methods take a fraction, so a bar at 40 is passed as
    // 0.4.
    const CFixedPoint colonialSetting = FixedFromFloat(MaintenanceValue(kColonialSlider) * 0.01f);
    const CFixedPoint missionarySetting = FixedFromFloat(MaintenanceValue(kMissionarySlider) * 0.01f);
    const float colonial = Ducats(country->GetColonialMaintenanceCost(colonialSetting));
    const float missionary = Ducats(country->GetMissionaryMaintenanceCost(missionarySetting));
    SetTabText(window, "domestic_colonial_maintenance_value", ValueText(colonial));
    SetTabText(window, "domestic_missionary_maintenance_value", ValueText(missionary));

    float court = 0.0f;
    for (const CAdvisor* advisor : country->GetAdvisors())
        if (advisor) court += Ducats(advisor->GetCost(country->GetTag()));
    // Army and navy have no slider on this tab, so their cost is taken at the country's own
    // settings.
    const float military = Ducats(country->GetLandMaintenanceCost(country->GetLandMaintenance()) +
                                  country->GetNavalMaintenanceCost(country->GetNavalMaintenance()));
    // Interest is a yearly percentage, and 1200 is 100 percent times 12 months: a loan of 200 at 6
    // costs 200 * 6 / 1200 = 1 ducat a month.
    float interest = 0.0f;
    for (const auto& loan : country->GetLoans())
        interest += static_cast<float>(loan->GetAmount()) * static_cast<float>(loan->GetInterest()) / 1200.0f;
    const float expenses = military + court + colonial + missionary + interest;

    const float income = Ducats(country->GetEstimatedMonthlyIncome());
    // The maxima are touched only when the estimate differs from the cached one. CommitChanges
    // uses the same cached number, so it must change together with the sliders.
    if (income != m_cachedIncome) {
        m_cachedIncome = income;
        for (const auto& slider : m_sliders) slider->SetMaximum(income);
    }
    const CLedger::Table& in = country->GetLedger().GetLastMonthIncome();
    const CLedger::Table& out = country->GetLedger().GetLastMonthExpense();
    // Reads a category as 0 when the ledger table is too short to hold it, so the sums below need
    // no checks of their own.
    const auto I = [&in](int32_t n) { return static_cast<size_t>(n) < in.size() ? Ducats(in[static_cast<size_t>(n)]) : 0.0f; };
    const auto E = [&out](int32_t n) {
        return static_cast<size_t>(n) < out.size() ? Ducats(out[static_cast<size_t>(n)]) : 0.0f;
    };
    // What the treasury slider does not keep is counted as invested: with an income of 20 and the
    // treasury at 5, investments are 15. This holds as long as the sliders together share out the
    // whole income.
    const float investments = m_cachedIncome - GetSliderValue(0);
    // Subsidies are left out of the total and enter the balance on their own, so counting them
    // here as well would add them twice.
    const float total = I(INCOME_TAX) + I(INCOME_TRADE) + I(INCOME_MANUFACTORIES) + I(INCOME_GOLD) +
                        I(INCOME_PRODUCTION) + I(INCOME_TARIFFS) + I(INCOME_VASSALS) + I(INCOME_EXPORT_DUTIES) +
                        I(INCOME_HARBOUR_FEES);
    // Net of received and paid, and thus negative for a country that pays more than it gets.
    const float subsidies = I(INCOME_SUBSIDIES) - E(EXPENSE_SUBSIDIES);
    // For example, a total of 50 with expenses of 30, investments of 15 and subsidies of -2 leaves
    // 3.
    const float balance = total - expenses - investments + subsidies;

    for (const auto& [box, key] : kTableLabels) SetTabText(window, box, ViewText(key));
    SetTabText(window, "domestictext_fixedexpense", ViewText("MONTHLY_EXPENSES") + ":");
    // The modifier is an addition to a base of 100 percent, so 0.25 shows as 125%. The
    // efficiencies in the table are shown as they are, without that base.
    const float taxModifier = Ducats(country->GetTotalModifier().GetValue(MODIFIER_GLOBAL_TAX_MODIFIER));
    const std::pair<const char*, std::string> values[] = {
        {"domestictext_taxes_value",
         ValueText(I(INCOME_TAX) + I(INCOME_VASSALS) + I(INCOME_HARBOUR_FEES) + I(INCOME_EXPORT_DUTIES))},
        {"domestictext_taxes_modifier", ModifierText(100.0f * (1.0f + taxModifier))},
        {"domestictext_tariffs_value", ValueText(I(INCOME_TARIFFS))},
        {"domestictext_tariffs_modifier", ModifierText(100.0f * Ducats(country->GetTariffEfficiency()))},
        {"domestictext_goods_value", ValueText(I(INCOME_PRODUCTION))},
        {"domestictext_goods_modifier", ModifierText(100.0f * Ducats(country->GetProductionEfficiency()))},
        {"domestictext_trading_value", ValueText(I(INCOME_TRADE))},
        {"domestictext_trading_modifier", ModifierText(100.0f * Ducats(country->GetTradeEfficiency()))},
        {"domestictext_mines_value", ValueText(I(INCOME_GOLD))},
        {"domestictext_subsidies_value", ValueText(subsidies)},
        {"domestictext_incometotal_value", ValueText(total)},
        {"domestictext_advisorcost_value", ValueText(court)},
        {"domestictext_militarymaintenance_value", ValueText(military)},
        {"domestictext_colonialmaintenance_value", ValueText(colonial)},
        {"domestictext_missionarymaintenance_value", ValueText(missionary)},
        {"domestictext_interest_value", ValueText(interest)},
        {"domestictext_investments_value", ValueText(investments)},
        {"domestictext_expensetotal_value", ValueText(expenses + investments)},
        {"domestictext_balance_value", ValueText(balance)},
        {"domestictext_inflation_value", ValueText(Ducats(country->GetInflation()))},
    };
    // Every box is rewritten on each call, labels included, so no text depends on what an earlier
    // call left behind.
    for (const auto& [box, text] : values) SetTabText(window, box, text);
}

void CEconomyView::UpdateButtons() {
    CFixedWindow* window = GetWindow();
    const CCountry* country = Player();
    if (!window || !country) return;
    if (CButton* loan = window->GetButton("button_take_loan")) {
        // Enabled first and then disabled if need be, so a button shut by an earlier refresh opens
        // again once the condition is gone.
        loan->Enable();
        if (!country->CanTakeBankLoan()) loan->Disable();
    }
    if (CButton* taxes = window->GetButton("button_raise_war_taxes")) {
        taxes->Enable();
        // One button serves both orders, and this state decides its caption and which rule can
        // close it: unraised taxes need permission to be raised, raised ones must have run their
        // term before they can be stopped.
        const bool raised = country->HasWarTaxes();
        taxes->SetCaption(ViewText(raised ? "STOP_WARTAXES" : "DOMESTIC_WAR_TAXES"), nullptr);
        // Raised war taxes stay for a year.
        if ((!country->CanRaiseWarTaxes() && !raised) || (raised && !country->HaveWarTaxesRunOut())) taxes->Disable();
    }
}

void CEconomyView::Refresh() {
    if (!GetWindow() || !Player()) return;
    UpdateButtons();
    // The table goes first because it may give the sliders new maxima, and balancing should work
    // with the present ones.
    UpdateTable();
    BalanceEconomySliders(m_sliders);
    // Refresh only ever sets the flag; Show clears it on a fresh opening. A move seen in one
    // refresh is thus still known to a later Show.
    for (const auto& slider : m_sliders)
        if (slider->WasChanged()) m_budgetMoved = true;
}

// Sends the tab's positions as orders without comparing them with the country's settings. The
// country is not changed here; without a session, a window or a player country nothing is sent.
void CEconomyView::CommitChanges() {
    CSession* session = GetOwner().GetSession();
    const CCountryTag tag = GetOwner().GetPlayerTag();
    if (!session || !GetWindow() || !Player()) return;
    // The income passed is the one the maxima were last set to, so slider values and scale belong
    // together. An empty result leaves out the budget order, while both maintenance orders still
    // go out.
    std::vector<CFixedPoint> shares = EconomySliderShares(m_sliders, m_cachedIncome);
    if (!shares.empty())
        session->PostCommand(std::make_unique<CChangeInvestmentCommand>(tag, std::move(shares), EconomySliderLocks(m_sliders)));
    session->PostCommand(std::make_unique<CChangeColonialMaintenanceCommand>(
        tag, FixedFromFloat(MaintenanceValue(kColonialSlider) * 0.01f)));
    session->PostCommand(std::make_unique<CChangeMissionaryMaintenanceCommand>(
        tag, FixedFromFloat(MaintenanceValue(kMissionarySlider) * 0.01f)));
}

// The player's order goes through the screen's session, as every order of
// the tab does (the country's own request is the authority's monthly path).
void CEconomyView::OnTakeBankLoan() {
    CSession* session = GetOwner().GetSession();
    if (session && Player()) session->PostCommand(std::make_unique<CTakeBankLoanCommand>(GetOwner().GetPlayerTag()));
}

void CEconomyView::OnWarTaxes() {
    const CCountry* country = Player();
    if (!country) return;
    // Asks for the opposite of the present state, which makes a single button raise and stop the
    // taxes.
    country->PostWarTaxesCommand(!country->HasWarTaxes());
}

// Picks the tooltip by the widget's type name, or by its own name when it has no type. Returns
// false for a widget this tab does not explain.
bool CEconomyView::Tooltip(STooltipData& record, const CGuiObject& widget) const {
    const CCountry* country = Player();
    if (!country) return false;
    // Cleared first, so that nothing from an earlier widget stays in the fields a branch leaves
    // unset.
    record = STooltipData();
    const std::string& type = widget.GetType() ? widget.GetType()->GetName() : widget.GetName();
    if (type == "button_take_loan") {
        record.header = ViewText("TAKE_BANK_LOAN", {{"AMOUNT", std::to_string(country->GetLoanAmount())},
                                                    {"SUPPORT", std::to_string(country->GetSupportValue())}}) +
                        "\n" + ViewText("INTEREST") + ": " + std::to_string(country->GetLoanInterest()) + " %";
        return true;
    }
    if (type == "button_raise_war_taxes") {
        // The first matching case gives the header. Peace is tested before the raised cases, so a
        // country at peace reads that it is not at war even while its taxes run. At war, with none
        // raised and none allowed, the header stays empty.
        const bool raised = country->HasWarTaxes();
        if (country->CanRaiseWarTaxes() && !raised)
            record.header = ViewText("WARTAX_TIP");
        else if (!country->IsAtWar())
            record.header = ViewText("WT_NOT_AT_WAR");
        else if (raised && country->HaveWarTaxesRunOut())
            record.header = ViewText("WARTAX_STOP_TIP");
        else if (raised)
            record.header = ViewText("WARTAX_CANT_STOP_TIP") + "\xa7Y" + country->GetWarTaxesEndDate().ToDisplayString() +
                            "\xa7W";
        // If the modifier is not in the database, only its effects are missing; the closing line
        // is still shown.
        const CStaticModifier* taxes = GetStaticModifierDatabase()->Find("war_taxes");
        record.text = (taxes ? taxes->GetEffectsText() : std::string()) + "\n" + ViewText("WARTAX_TIP_DELAYED");
        return true;
    }
    // The percentage comes from the scrollbar and not from the country, so the tip follows a
    // slider whose position has not been ordered yet.
    if (IsOneOf(type, {"domestic_colonial_maintenance_value", "colonialslider_SliderButton",
                       "colonialslider_TrackButton", "colonialslider_upButton"})) {
        record.header =
            MaintenanceTooltip(kColonialTip, country->GetNumOfColonies(), MaintenanceValue(kColonialSlider), *country);
        return true;
    }
    if (IsOneOf(type, {"domestic_missionary_maintenance_value", "missionaryslider_SliderButton",
                       "missionaryslider_TrackButton", "missionaryslider_upButton"})) {
        record.header = MaintenanceTooltip(kMissionaryTip, country->GetNumOfActiveMissionaries(),
                                           MaintenanceValue(kMissionarySlider), *country);
        return true;
    }
    if (IsOneOf(type, {"domestictext_inflation", "domestictext_inflation_value"})) {
        record.header = country->GetInflationEffectsText();
        return true;
    }
    if (type == "domestictext_tariffs_modifier") {
        record.header = ViewText("TARIFF_TOOLTIP", {{"NUM_OVERSEAS", std::to_string(country->GetNumOfOverseasProvinces())},
                                                    {"NUM_SHIPS", std::to_string(country->CountTariffShips())}});
        return true;
    }
    if (type == "domestictext_taxes_modifier") {
        const CLedger& ledger = country->GetLedger();
        const CLedger::Table& in = ledger.GetLastMonthIncome();
        const CLedger::Table& out = ledger.GetLastMonthExpense();
        std::string lines = LedgerLine(GetIncomeCategoryName(INCOME_TAX), in[INCOME_TAX], false);
        // At most one vassal line appears, and a payment to an overlord takes precedence over
        // income from vassals.
        if (out[EXPENSE_VASSALS].GetRaw() > 0)
            lines += LedgerLine(GetExpenseCategoryName(EXPENSE_VASSALS), out[EXPENSE_VASSALS], true);
        else if (in[INCOME_VASSALS].GetRaw() > 0)
            lines += LedgerLine(GetIncomeCategoryName(INCOME_VASSALS), in[INCOME_VASSALS], false);
        // This year's table only decides whether the two lines below appear; the amounts printed
        // are last month's. A source that paid earlier this year but not last month is therefore
        // listed with 0.00.
        const CLedger::Table& year = ledger.GetThisYearIncome();
        if (year[INCOME_HARBOUR_FEES].GetRaw() > 0)
            lines += LedgerLine(GetIncomeCategoryName(INCOME_HARBOUR_FEES), in[INCOME_HARBOUR_FEES], false);
        if (year[INCOME_EXPORT_DUTIES].GetRaw() > 0)
            lines += LedgerLine(GetIncomeCategoryName(INCOME_EXPORT_DUTIES), in[INCOME_EXPORT_DUTIES], false);
        record.header = lines;
        return true;
    }
    if (IsOneOf(type, {"domesticpanel_slider_progress", "actual_slider", "ds_TrackButton", "ds_SliderButton",
                       "ds_downButton", "ds_upButton"})) {
        const auto& distribution = country->GetDistribution();
        // All budget sliders share the same widget types, so the type cannot tell which one is
        // meant. The widget's tag is matched with the entry's key, and the index found then serves
        // for the slider too.
        for (size_t index = 0; index < distribution.size(); ++index) {
            if (distribution[index]->GetKey() != widget.GetTag()) continue;
            const float estimated = Ducats(country->GetEstimatedMonthlyIncome());
            // The entry's tooltip wants a share, not ducats: a slider at 5 with an estimated
            // income of 20 passes 0.25.
            const float fraction = GetSliderValue(index) / estimated;
            record = distribution[index]->GetTooltip(FixedFromFloat(fraction));
            return true;
        }
        return false;
    }
    return false;
}
