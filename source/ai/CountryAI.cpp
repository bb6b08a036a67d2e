#include "ai/CountryAI.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "ai/AIFloat.h"
#include "ai/AIKing.h"
#include "ai/AIStrategy.h"
#include "commands/ControlCommands.h"
#include "core/FixedPoint.h"
#include "country/ActiveMission.h"
#include "country/Advisor.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryOrders.h"
#include "country/DiplomaticAction.h"
#include "country/Ledger.h"
#include "game/GameState.h"
#include "rules/GameView.h"
#include "rules/Modifier.h"
#include "rules/ModifierDefinitions.h"
#include "session/Command.h"

namespace {

constexpr int32_t kCountryAIMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// The centre-of-trade search waits for the year's second half.
constexpr int32_t kCountryAIFirstTradeMonth = 6;

CCountry* CountryAICountry(const CCountryTag& tag) {
    return GetCountryDatabase() && tag.IsValid() ? GetCountry(tag) : nullptr;
}

// A ledger entry by category; 0 for a category the table lacks.
float CountryAILedgerEntry(const CLedger::Table& table, int32_t category) {
    return category >= 0 && static_cast<size_t>(category) < table.size() ? AIFloat(table[static_cast<size_t>(category)])
                                                                          : 0.0f;
}

}  // namespace

CCountryAI::CCountryAI(const CCountryTag& tag) : m_tag(tag), m_weights(std::make_unique<CModifier>()) {
    ResetWeights();
    SetKing(std::make_unique<CAIKing>(tag));
    // The king hands out the units it finds: it sees them as the snapshot
    // shows them, and the snapshot lives no longer than the start.
    CCountry* country = CountryAICountry(tag);
    if (country) country->SnapshotSubUnits();
    m_root->Start();
    if (country) country->ClearSubUnitSnapshots();
}

CCountryAI::~CCountryAI() { CCountryAI::Shutdown(); }

void CCountryAI::SetKing(std::unique_ptr<CAIAgent> king) {
    m_root = std::move(king);
    m_king = dynamic_cast<CAIKing*>(m_root.get());
}

void CCountryAI::Shutdown() {
    if (!m_root) return;
    // The king leaves the event lists and lets its agents go before anything
    // is deleted; deleting it then frees the agents it queued.
    m_root->AbortChildren();
    SetKing(nullptr);
}

bool CCountryAI::IsMonthlyDay(int32_t countryIndex, const CKT7Date& date) {
    const int32_t month = date.GetMonth();
    const int32_t length = month >= 0 && month < 12 ? kCountryAIMonthLengths[month] : 31;
    const int32_t index = countryIndex < 0 ? -countryIndex : countryIndex;
    return date.GetDayOfMonth() == index % length;
}

bool CCountryAI::IsMissionOverdue(const CActiveMission& mission, const CKT7Date& today) {
    CKT7Date due = mission.GetStartDate();
    due.AddDays(kMissionDays);
    return due < today;
}

void CCountryAI::DailyTurn() {
    ++m_dailyTurns;
    CCountry* country = CountryAICountry(m_tag);
    // Rebels, natives and pirates are never played; a country without land
    // waits until it holds some again.
    if (!country || country->GetNumOfProvinces() == 0 || m_tag.IsSpecial()) return;
    const CKT7Date today = GetCurrentGameDate();
    const int32_t day = today.GetDayOfMonth();
    const int32_t index = m_tag.GetIndex();
    const bool monthly = IsMonthlyDay(index, today);
    // Nothing the opponent orders runs before its turn ends: the strategy's
    // counts and wishes, asked by one minister after another, are worked
    // out once for the turn.
    CAIStrategy& strategy = country->GetAIStrategy();
    strategy.HoldNeeds();

    UpdateBudget(monthly);
    // The agents see the units as they stand at the start of the turn; the
    // snapshot goes with the turn, so nothing reads one of a unit deleted
    // before the next.
    if (m_root) {
        country->SnapshotSubUnits();
        m_root->DailyUpdate();
        country->ClearSubUnitSnapshots();
    }
    if (index % 10 == day % 10) ChooseAdvisor();
    if (index % 6 == day % 6) HandleOccupiedColonies();
    if (index % 5 == day % 5) AssignLeaders();
    if (monthly) RunMonthlyDay(*country, today);
    UpdateWarTaxes(*country);
    UpdateMaintenance();
    AnswerProposals(*country);
    strategy.ReleaseNeeds();
}

void CCountryAI::RunMonthlyDay(CCountry& country, const CKT7Date& today) {
    ResetWeights();
    ChooseGovernment();
    UpdatePreferredUnits();
    ChooseInvestment();
    if (country.GetFreeIdeaSlots() > 0) ChooseIdea();
    ChoosePolicy();
    DisbandOutdatedShips();
    DisbandMercenaries();
    DisbandWeakestRegiment();
    ChooseCapital();
    TakeDecision();
    if (const CGameState* game = GetGameState()) {
        std::vector<CRebelFaction*> factions;
        game->CollectRebelFactions(m_tag, factions);
        m_rebelCount = static_cast<int32_t>(factions.size());
    }
    CheckMission(country, today);
}

void CCountryAI::UpdateWarTaxes(const CCountry& country) const {
    const CFixedPoint limit = country.GetTotalModifier().GetValue(MODIFIER_MAX_WAR_EXHAUSTION);
    const CFixedPoint exhaustion = country.GetWarExhaustion();
    if (country.IsAtWar() && country.CanRaiseWarTaxes() && exhaustion < FixedDividedBy(limit, FixedFromInt(3)))
        TakeWarTaxes();
    // Raised war taxes run for a year before they may stop.
    if (country.HaveWarTaxesRunOut() && exhaustion >= FixedDividedBy(limit, FixedFromInt(2))) StopWarTaxes();
}

void CCountryAI::PostCommand(std::unique_ptr<CCommand> command) const {
    if (CGameState* game = GetGameState()) game->PostOpponentCommand(std::move(command));
}

void CCountryAI::TakeWarTaxes() const {
    if (CGameState* game = GetGameState()) game->PostOpponentCommand(std::make_unique<CTakeWartaxesCommand>(m_tag, true));
}

void CCountryAI::StopWarTaxes() const {
    if (CGameState* game = GetGameState()) game->PostOpponentCommand(std::make_unique<CTakeWartaxesCommand>(m_tag, false));
}

void CCountryAI::CheckMission(CCountry& country, const CKT7Date& today) const {
    // A mission pursued too long is given up; the command's own check (the
    // five years between cancellations) decides. Without a mission there is
    // nothing to give up, so nothing is sent.
    CActiveMission& mission = country.GetActiveMission();
    if (!mission.HasMission() || !IsMissionOverdue(mission, today)) return;
    if (CGameState* game = GetGameState()) game->PostOpponentCommand(std::make_unique<CCancelMissionCommand>(m_tag));
}

int32_t CCountryAI::ChooseAnswer(int32_t acceptance, int32_t draw) {
    // The remainder keeps the draw's sign, so the comparison is signed.
    return draw % 100 < acceptance ? 2 : 1;
}

void CCountryAI::AnswerProposals(CCountry& country) const {
    CGameState* game = GetGameState();
    if (!game) return;
    // Every offer still waiting is answered once, in the order it came;
    // answers and actions that ask nothing are merely let go.
    for (const std::unique_ptr<CDiplomaticAction>& action : country.GetPendingDiplomaticActions()) {
        if (!action->NeedsAnswer() || action->GetType() != 0) continue;
        const int32_t acceptance = action->GetAnswerAcceptance();
        action->SetType(ChooseAnswer(acceptance, game->GetAIRandom()));
        game->PostOpponentCommand(action->CreateCommand());
        game->CountOpponentAnswer();
    }
    country.ClearPendingDiplomaticActions();
}

// --- the budget --------------------------------------------------------------------------------

float CCountryAI::GetMonthlyCosts(const CCountry& country) {
    float costs = 0.0f;
    for (const CAdvisor* advisor : country.GetAdvisors())
        if (advisor) costs += AIFloat(advisor->GetCost(country.GetTag()));
    const CLedger& ledger = country.GetLedger();
    const CLedger::Table& expense = ledger.GetLastMonthExpense();
    for (const int32_t category : {EXPENSE_ARMY_MAINTENANCE, EXPENSE_FLEET_MAINTENANCE, EXPENSE_MISSIONARY_UPKEEP,
                                   EXPENSE_COLONIAL, EXPENSE_INTEREST})
        costs += CountryAILedgerEntry(expense, category);
    const float subsidies = CountryAILedgerEntry(ledger.GetLastMonthIncome(), INCOME_SUBSIDIES) -
                            CountryAILedgerEntry(expense, EXPENSE_SUBSIDIES);
    return costs + std::max(0.0f, subsidies);
}

bool CCountryAI::IsInDanger() const {
    const CCountry* country = CountryAICountry(m_tag);
    if (!country) return true;
    // What the builder already paid of the strategy's treasury is gone.
    const int32_t goal = m_king ? m_king->GetStrategyTreasury() : country->GetAIStrategy().GetTreasury();
    if (goal < 1) return true;
    return country->IsAtWar() && (country->GetOccupationRatio() > CFixedPoint(0) || country->GetNumOfProvinces() == 1);
}

void CCountryAI::UpdateBudget(bool monthly) {
    const CCountry* country = CountryAICountry(m_tag);
    if (!country || !m_king) return;
    const bool full = !m_budgetInitialised || monthly;
    const float treasury = AIFloat(country->GetTreasury());
    const float costs = GetMonthlyCosts(*country);
    const int32_t month = std::clamp(GetCurrentGameDate().GetMonth(), 0, 11);
    const float available = treasury - costs * static_cast<float>(13 - month);
    if (full) {
        const int32_t strategyTreasury = m_king->GetStrategyTreasury();
        const float goal = std::max(static_cast<float>(strategyTreasury), kMinimumSavingsGoal);
        if (!m_budgetInitialised && !IsInDanger() && strategyTreasury > 0) {
            // A year's costs beyond the treasury save nothing: savings below
            // 0 would let the ministers spend money the country lacks.
            m_king->SetSavings(std::max(0.0f, 0.9f * std::min(available, goal)));
        } else if (month == 0 && m_king->GetSavings() < goal && available > 0.0f && !IsInDanger()) {
            m_king->SetSavings(m_king->GetSavings() + 0.25f * available);
        }
        m_budgetInitialised = true;
    } else if (IsInDanger()) {
        m_king->SetSavings(0.0f);
    }
    m_king->SetSpendable(available - m_king->GetSavings());
}

// --- the month's turn --------------------------------------------------------------------------

void CCountryAI::MonthlyTurn() {
    ++m_monthlyTurns;
    const CCountry* country = CountryAICountry(m_tag);
    const CGameState* game = GetGameState();
    if (!country || country->GetNumOfProvinces() == 0 || !game || !game->IsInGame()) return;
    if (GetCurrentGameDate().GetMonth() < kCountryAIFirstTradeMonth) return;
    if (country->GetAIStrategy().ShouldMerchantsWait()) return;
    const CAIAgent* builder = m_king ? m_king->GetMinister(AI_MINISTER_BUILDER) : nullptr;
    if (builder && !builder->GetChildren().empty()) return;
    CreateCenterOfTrade();
}
