// The game clock and the daily tick: real seconds gathered into days, the
// daily tick with its out-of-sync check, and the daily, monthly and yearly
// work of the world in its fixed order.
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ai/CountryAI.h"
#include "commands/ControlCommands.h"
#include "core/LargePages.h"
#include "country/AdvisorManagement.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/DiplomaticAction.h"
#include "country/GameRelations.h"
#include "country/Papacy.h"
#include "diplomacy/OpenProposals.h"
#include "data/Random.h"
#include "game/GameState.h"
#include "game/WorldWalk.h"
#include "ingame/KT7Idler.h"
#include "map/Map.h"
#include "map/NativeUprising.h"
#include "map/Province.h"
#include "map/RebelFaction.h"
#include "map/TradeManagement.h"
#include "map/WorldMarket.h"
#include "military/CombatManager.h"
#include "rules/Building.h"
#include "rules/Settings.h"
#include "script/EventManager.h"
#include "session/Session.h"
#include "system/Log.h"
#include "system/System.h"
#include "text/TextFormat.h"

namespace {

// Real seconds per game day by speed; the fastest speed runs as fast as the
// opponents finish their turns.
constexpr std::array<float, CGameState::kFastestSpeed + 1> kClockDayLengths = {5.0f, 2.0f, 1.0f, 0.5f, 0.001f};

// The screen's session; null without a screen or session.
CSession* ClockSession(const CKT7Idler* screen) { return screen ? screen->GetSession() : nullptr; }

// A game without a session (tests, tools) is its own authority.
bool ClockIsAuthority(const CKT7Idler* screen) {
    const CSession* session = ClockSession(screen);
    return !session || session->IsAuthority();
}

// An opponent plays on while its country holds land.
bool ClockOpponentHasLand(const CCountryAI& opponent) {
    const CCountry* country = GetCountryDatabase() ? GetCountry(opponent.GetTag()) : nullptr;
    return country && country->GetNumOfProvinces() > 0;
}

std::string ClockLocalisedText(const char* key) {
    return FormatText(GetText(MakeSourceLocation("gamestate", 770), key), GetSettings().GetTextVariantKey());
}

}  // namespace

float CGameState::GetDayLength(int32_t speed) {
    return kClockDayLengths[static_cast<size_t>(std::clamp(speed, 0, kFastestSpeed))];
}

void CGameState::AdvanceTime(float seconds) {
    m_clockAccumulator += seconds;
    if (m_clockAccumulator < GetDayLength(m_speed)) return;
    // Held until the opponents are done and what they posted has gone out;
    // the seconds stay, so the tick follows as soon as it may.
    CSession* session = ClockSession(m_screen);
    if (!session || !session->IsAuthority() || !m_opponentQueue.empty() || m_outboxHeld || !m_outbox.empty()) return;
    m_clockAccumulator = 0.0f;
    session->PostCommand(std::make_unique<CDailyTickCommand>(m_randomSeed, m_randomCount));
}

int32_t CGameState::RunOpponentTurns(std::deque<CCountryAI*>& queue, double sliceSeconds) {
    if (queue.empty()) return 0;
    // A slice of 0 or less runs one opponent, an unlimited one all of them;
    // neither reads the clock.
    const bool timed = sliceSeconds > 0.0 && sliceSeconds < kUnlimitedSliceSeconds;
    CSystem* system = timed ? GetSystem() : nullptr;
    const double start = system ? system->GetTime() : 0.0;
    int32_t ran = 0;
    do {
        CCountryAI* opponent = queue.front();
        queue.pop_front();
        SetInSimulation(true);
        opponent->DailyTurn();
        SetInSimulation(false);
        ++ran;
        if (sliceSeconds <= 0.0) break;
    } while (!queue.empty() && !(system && system->GetTime() - start > sliceSeconds));
    return ran;
}

void CGameState::RunAISlice(double sliceSeconds) { RunAISlice(sliceSeconds, nullptr); }

void CGameState::RunAISlice(const std::function<void()>& beforeOutbox) { RunAISlice(m_aiSliceSeconds, &beforeOutbox); }

void CGameState::RunAISlice(double sliceSeconds, const std::function<void()>* beforeOutbox) {
    if (RunOpponentTurns(m_opponentQueue, sliceSeconds) > 0 && m_opponentQueue.empty() && beforeOutbox && *beforeOutbox)
        (*beforeOutbox)();
    // The tick's opponents are done: what the authority posted since the
    // tick, or since the last flush while the session executed what it
    // flushed, goes out in the order posted.
    if (!m_opponentQueue.empty() || (!m_outboxHeld && m_outbox.empty())) return;
    m_outboxHeld = false;
    std::vector<std::unique_ptr<CCommand>> posted;
    posted.swap(m_outbox);
    CSession* session = ClockSession(m_screen);
    if (!session) return;
    for (std::unique_ptr<CCommand>& command : posted) session->PostCommand(std::move(command));
}

void CGameState::PostAuthorityCommand(std::unique_ptr<CCommand> command) {
    CSession* session = ClockSession(m_screen);
    // While the session executes a command (a flushed order whose execution
    // an opponent hears of) the post waits for the next slice as well: the
    // next tick is held until it has gone out, so no frame timing decides
    // on which day it runs.
    if (m_outboxHeld || (session && session->IsExecuting() && session->IsAuthority())) {
        m_outboxHeld = true;
        m_outbox.push_back(std::move(command));
        return;
    }
    if (session) session->PostCommand(std::move(command));
}

void CGameState::ClearOpponents() {
    // Out of the queue first: nothing may run a deleted opponent.
    m_opponentQueue.clear();
    for (const std::unique_ptr<CCountryAI>& opponent : m_opponents) opponent->Shutdown();
    m_opponents.clear();
    m_outbox.clear();
    m_outboxHeld = false;
    m_clockAccumulator = 0.0f;
}

void CGameState::DailyTick(int32_t seed, int32_t count) {
    const int32_t month = m_date.GetMonth();
    const int32_t year = m_date.GetYear();
    m_date.AddDays(1);
    // The authority holds what it posts from here until the opponents of
    // this day are done.
    if (ClockSession(m_screen) && ClockIsAuthority(m_screen)) m_outboxHeld = true;
    LogLine(LOG_RANDOM, "gamestate", 750) << "Daily tick on " << m_date.ToString();
    if (count != m_randomCount || seed != m_randomSeed) {
        const std::string line = "Games out of synch: Seed is " + std::to_string(m_randomSeed) + ", should be " +
                                 std::to_string(seed) + " Count is " + std::to_string(m_randomCount) +
                                 ", should be " + std::to_string(count) + " on " + m_date.ToString();
        LogLine(LOG_ERROR, "gamestate", 757) << line;
        LogLine(LOG_RANDOM, "gamestate", 763) << line;
        GameRandomSeed = seed;
        GameRandomDrawCount = count;
        RestoreGameRandom();
        if (!m_outOfSyncShown && m_screen) m_screen->ShowInfoDialog(ClockLocalisedText("OOS_TITLE"), ClockLocalisedText("OOS_DESC"));
        m_outOfSyncShown = true;
    }
    SaveRandomState();
    const bool newMonth = m_date.GetMonth() != month;
    const bool newYear = m_date.GetYear() != year;
    if (m_dayWork) {
        m_dayWork(newMonth, newYear);
    } else {
        DailyUpdate();
        if (newMonth) {
            MonthlyUpdate();
            if (m_screen) m_screen->OnNewMonth();
        }
        if (newYear) {
            YearlyUpdate();
            if (m_screen) m_screen->OnNewYear();
        }
    }
    DeleteQueuedUnits();
    // A month's temporary tables leave holes in the heap between blocks that
    // live on; handing their pages back once the memory has grown by 64 MB
    // keeps a long campaign's memory near what it holds. No game state is
    // touched.
    if (newMonth) ReleaseFreeHeapOnceGrown(size_t(64) << 20);
    if (m_tickObserver) m_tickObserver();
}

void CGameState::DailyUpdate() {
    UpdateSuccessionWars();
    UpdatePirates();
    if (GetGameplayOption(GAMEPLAY_ADVISOR) == 1) GetAdvisors().DailyUpdate();
    GetTrade().DailyUpdate();
    m_papacy->DailyUpdate();
    ForEachWorldCountry(0, [](CCountry& country) { country.UpdateDaily(); });
    const CProvince::SDayTerms dayTerms = CProvince::GetDayTerms();
    ForEachWorldProvince(0, [&dayTerms](CProvince& province) { province.DailyUpdate(dayTerms); });
    UpdateRebelFactionsDaily();
    m_combats->DailyUpdate();
    // A tutorial fires no events.
    if (!m_tutorial) GetEventManager().DailyPass();
    if (m_screen) m_screen->OnNewDay();
    // The player's view of the day's world (this machine's alone).
    if (m_screen) m_screen->UpdateVisibility();
    if (m_tutorial) {
        // The tutorial's computer countries take no turns: they accept what
        // they were offered.
        AcceptTutorialOffers();
        return;
    }
    // The opponents whose country holds land take their turns over the next
    // frames.
    SetInSimulation(true);
    for (const std::unique_ptr<CCountryAI>& opponent : m_opponents)
        if (ClockOpponentHasLand(*opponent)) m_opponentQueue.push_back(opponent.get());
    SetInSimulation(false);
}

void CGameState::AcceptTutorialOffers() {
    // Only the machine whose opponents run a country keeps its offers, so
    // only the authority posts these answers.
    ForEachWorldCountry(0, [this](CCountry& country) {
        if (!IsComputerControlled(country.GetTag().GetIndex())) return;
        for (const std::unique_ptr<CDiplomaticAction>& action : country.GetPendingDiplomaticActions()) {
            if (!action->NeedsAnswer() || action->GetType() != 0) continue;
            action->SetType(2);
            PostAuthorityCommand(action->CreateCommand());
        }
        country.ClearPendingDiplomaticActions();
    });
}

void CGameState::MonthlyUpdate() {
    // A proposal the month's changes overtook can no longer be answered.
    m_diplomacy->GetOpenProposals().DropImpossible();
    UpdateTradeGoods();
    GetTrade().MonthlyUpdate();
    ForEachWorldProvince(1, [](CProvince& province) { province.MonthlyUpdate(); });
    CheckNativeUprisings();
    ForEachWorldCountry(1, [](CCountry& country) { country.UpdateMonthly(); });
    GetAdvisors().MonthlyUpdate();
    SetInSimulation(true);
    if (!m_tutorial && ClockIsAuthority(m_screen))
        for (const std::unique_ptr<CCountryAI>& opponent : m_opponents)
            if (ClockOpponentHasLand(*opponent)) opponent->MonthlyTurn();
    SetInSimulation(false);
    if (!m_tutorial) GetEventManager().UpdateCandidates();
    UpdateRebelFactionsMonthly();
}

void CGameState::YearlyUpdate() {
    ForEachWorldCountry(1, [](CCountry& country) { country.UpdateYearly(); });
    AddYearlyStatistics();
}

void CGameState::UpdateTradeGoods() {
    ::UpdateTradeGoods();
    CBuildingDatabase* buildings = GetBuildingDatabase();
    if (!buildings) return;
    const std::vector<CBuilding*>& entries = buildings->GetEntries();
    for (CBuilding* building : entries) building->ResetProvinceCount();
    // What HasBuilding asks, read inline for every province and entry: the
    // slot at the entry's index holds a valid building. Most slots hold the
    // null building, which is never valid: it is passed without asking.
    const CBuilding* none = GetNullBuilding();
    ForEachWorldProvince(0, [&entries, none](const CProvince& province) {
        const std::vector<const CBuilding*>& slots = province.GetBuildings();
        for (CBuilding* building : entries) {
            if (!building) continue;
            const int32_t index = building->GetIndex();
            if (index < 0 || static_cast<size_t>(index) >= slots.size()) continue;
            const CBuilding* slot = slots[static_cast<size_t>(index)];
            if (slot && slot != none && slot->IsValid()) building->IncrementProvinceCount();
        }
    });
}

void CGameState::UpdateRebelFactionsDaily() {
    // A finished faction leaves the list as the walk passes it; the factions
    // after it still have their day.
    for (size_t index = 0; index < m_rebelFactions.size();) {
        CRebelFaction& faction = *m_rebelFactions[index];
        faction.DailyUpdate();
        if (faction.IsFinished()) {
            // It ends out of the list: ending hands its provinces back, which
            // asks the list who holds them, so the list must be whole.
            std::unique_ptr<CRebelFaction> ending = std::move(m_rebelFactions[index]);
            m_rebelFactions.erase(m_rebelFactions.begin() + static_cast<std::ptrdiff_t>(index));
            ending.reset();
        } else {
            ++index;
        }
    }
}

void CGameState::UpdateRebelFactionsMonthly() {
    for (const std::unique_ptr<CRebelFaction>& faction : m_rebelFactions) faction->MonthlyUpdate();
}

void CGameState::AddYearlyStatistics() {
    const int32_t year = m_date.GetYear();
    ForEachWorldCountry(0, [this, year](const CCountry& country) {
        const std::string tag(country.GetTag().GetText());
        m_nationSizeStatistics.AddPoint(tag, country.GetNumOfProvinces(), year);
        m_inflationStatistics.AddPoint(tag, country.GetInflation().GetRaw() / 1000, year);
        // A yearly figure: twelve months of the whole part of the estimated
        // monthly income.
        const int32_t monthly = country.GetEstimatedMonthlyIncome().GetRaw() / 1000;
        m_incomeStatistics.AddPoint(tag, static_cast<int32_t>(static_cast<float>(monthly) * 12.0f), year);
    });
    ++m_statisticsYears;
}
