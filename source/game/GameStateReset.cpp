// Emptying the game for a new one, and loading a save into the emptied game.
#include "game/GameState.h"
#include "game/GameRunCounts.h"

#include <exception>
#include <string>

#include "country/AdvisorManagement.h"
#include "country/Advisor.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/Empire.h"
#include "country/EmpireMembers.h"
#include "country/GameRelations.h"
#include "country/Monarch.h"
#include "country/Papacy.h"
#include "military/CombatManager.h"
#include "data/Reader.h"
#include "history/HistoryDatabase.h"
#include "map/Province.h"
#include "map/RebelFaction.h"
#include "map/RebelManager.h"
#include "map/TradeManagement.h"
#include "military/Leader.h"
#include "military/UnitIds.h"
#include "military/War.h"
#include "rules/Building.h"
#include "rules/Flags.h"
#include "rules/TradeGoods.h"
#include "rules/Religion.h"
#include "script/EventManager.h"
#include "system/Log.h"

namespace {

// The reader met the end of the input inside a block: the save was cut off.
bool IsSaveCutOff(const CReader& reader) {
    for (const SReaderError& error : reader.GetErrors())
        if (error.token == CReader::kEndOfInput) return true;
    return false;
}

}  // namespace

void CGameState::Reset() {
    // Until the next game is entered the world is set up, not played: what
    // the set-up changes is no event of a game's history.
    m_inGame = false;
    m_clockAccumulator = 0.0f;
    m_revolutionTarget = CCountryTag();
    m_loadedFromSave = false;
    m_outOfSyncShown = false;
    m_gameEnded = false;
    m_speed = 0;
    m_ledgerSorts = {};
    // The opponents go first, while the units, provinces and countries they
    // list still exist: an agent torn down hands its units on and clears the
    // units' links to it, which must not reach units already deleted.
    ClearOpponents();
    ClearRebelFactions();
    // The recorded risings and grants stand for what the game raised: a new
    // game (or a program started again in the same process) has none.
    GetRebelManager().ClearRecordedRisings();
    m_recentPirateZones.clear();
    ClearRecordedFactionIndependence();
    GetEventManager().ClearCandidates();
    // The pools point to advisors that the provinces' histories own: they
    // let go before the provinces are reset.
    if (m_advisors) m_advisors->ClearPools();
    ResetProvinces();
    if (HasCountryDatabase()) {
        CCountryDatabase* countries = GetCountryDatabase();
        for (int32_t index = 0; index < countries->GetCount(); ++index)
            if (CCountry* country = countries->GetCountryByIndex(index)) country->Reset();
    }
    ResetProvinces();
    // No country or province names a ruler any longer: the rulers the last
    // game made go with it.
    DestroyCreatedMonarchs();
    m_trade->Clear();
    // Empty pools, one per technology group of the rules loaded now.
    m_advisors.reset();
    m_diplomacy->Clear();
    m_papacy->Reset();
    m_combats->Clear();
    m_flags->Clear();
    // The statuses are cleared already: the wars go without links, logs or
    // events.
    ClearGameWars();
    m_deletingUnit = false;
    m_deletionQueue.clear();
    m_leaderConversionPending = false;
    // The automatic merchants' own generator starts each game where a new
    // process starts it.
    SeedAutoMerchantGenerator(1);
    if (HasReligionDatabase()) GetReligionDatabase().ResetForNewGame();
    // The month's market and building counts are the last game's figures
    // until the next month: a new game starts without them.
    for (CTradeGoods* good : GetTradeGoodsDatabase().GetEntries()) good->ResetMarket();
    if (CBuildingDatabase* buildings = GetBuildingDatabase())
        for (CBuilding* building : buildings->GetEntries()) building->ResetProvinceCount();
    m_empire->Clear();
    ::SetEmperor(CCountryTag());
    m_opponentAnswers = 0;
    m_runCounts->Clear();
    m_incomeStatistics.Clear();
    m_nationSizeStatistics.Clear();
    m_inflationStatistics.Clear();
    m_statisticsYears = 0;
}

void CGameState::ResetObjectCounters() {
    SetNextMonarchNumber(1);
    m_nextCardinal = 1;
    SetLeaderIdCounter(1);
    SetNextAdvisorNumber(1);
    SetNextRebelNumber(1);
    SetNextUnitNumber(1);
    m_synchronisedIdCounter = 0;
}

bool CGameState::Load(CReader& reader) {
    Reset();
    // The history applied before belongs to another game; the gameplay
    // settings read below may load it again for the daily application.
    GetHistoryDatabase().Clear();
    ResetObjectCounters();
    m_loadedFromSave = true;
    bool failed = false;
    try {
        Read(reader);
        if (IsSaveCutOff(reader)) {
            LogLine(LOG_ERROR, "gamestate", 328) << "Failed to load save file " << reader.GetName()
                                                 << ": the file ends inside a block";
            failed = true;
        }
    } catch (const std::exception& failure) {
        LogLine(LOG_ERROR, "gamestate", 328) << "Failed to load save file File exception: " << failure.what();
        failed = true;
    }
    if (failed) {
        // Half a game is never played on: the caller gets a fresh one.
        Reset();
        ResetObjectCounters();
        return false;
    }
    // A ruler or a leader may be named before the history that defines it
    // is read.
    if (HasCountryDatabase())
        for (int32_t index = 0; index < GetCountryDatabase()->GetCount(); ++index)
            if (CCountry* country = GetCountryDatabase()->GetCountryByIndex(index)) {
                country->ResolveSavedRulers();
                country->ResolveSavedLeaders();
            }
    // Every province from id 1 in its centre of trade. The constructions'
    // map markers were made as each was read into its province.
    m_trade->AssignAllProvinces();
    return true;
}

const std::string& CGameState::GetLedgerSortColumn(int32_t page) const {
    static const std::string kNone;
    return page >= 0 && page < kLedgerPages ? m_ledgerSorts[page].column : kNone;
}

bool CGameState::IsLedgerSortAscending(int32_t page) const {
    return page >= 0 && page < kLedgerPages && m_ledgerSorts[page].ascending;
}

void CGameState::SetLedgerSort(int32_t page, const std::string& column, bool ascending) {
    if (page < 0 || page >= kLedgerPages) return;
    m_ledgerSorts[page] = {column, ascending};
}
