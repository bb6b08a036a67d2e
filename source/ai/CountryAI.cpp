#include "ai/CountryAI.h"

#include <memory>
#include <utility>

#include "ai/AIAgent.h"
#include "commands/ControlCommands.h"
#include "country/ActiveMission.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/DiplomaticAction.h"
#include "game/GameState.h"
#include "session/Command.h"
#include "rules/GameView.h"

namespace {

constexpr int32_t kCountryAIMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

}  // namespace

CCountryAI::CCountryAI(const CCountryTag& tag) : m_tag(tag) {}

CCountryAI::~CCountryAI() = default;

void CCountryAI::SetKing(std::unique_ptr<CAIAgent> king) { m_king = std::move(king); }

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
    CCountry* country = GetCountry(m_tag);
    // Rebels, natives and pirates are never played; a country without land
    // waits until it holds some again.
    if (!country || country->GetNumOfProvinces() == 0 || m_tag.IsSpecial()) return;
    const CKT7Date& today = GetCurrentGameDate();
    if (IsMonthlyDay(m_tag.GetIndex(), today)) CheckMission(*country, today);
    AnswerProposals(*country);
}

void CCountryAI::CheckMission(CCountry& country, const CKT7Date& today) const {
    // A mission pursued too long is given up; the command's own check (the
    // five years between cancellations) decides. Without a mission there is
    // nothing to give up, so nothing is sent.
    CActiveMission& mission = country.GetActiveMission();
    if (!mission.HasMission() || !IsMissionOverdue(mission, today)) return;
    if (CGameState* game = GetGameState()) game->PostAuthorityCommand(std::make_unique<CCancelMissionCommand>(m_tag));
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
        game->PostAuthorityCommand(action->CreateCommand());
    }
    country.ClearPendingDiplomaticActions();
}

// The month's turn counts itself until the opponents decide anything there.
void CCountryAI::MonthlyTurn() { ++m_monthlyTurns; }

void CCountryAI::Shutdown() {}
