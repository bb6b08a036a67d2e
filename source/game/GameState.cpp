#include "game/GameState.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "data/Random.h"
#include "ingame/KT7Idler.h"
#include "map/Province.h"
#include "military/Unit.h"
#include "session/Session.h"
#include "system/Log.h"

namespace {

CGameState* g_gameState = nullptr;

}  // namespace

CGameState::CGameState() { m_options[GAMEPLAY_DIFFICULTY] = 2; }

CGameState::~CGameState() {
    if (g_gameState == this) SetGameState(nullptr);
}

int32_t CGameState::GetPlayerCountryIndex() const { return m_playerTag.IsValid() ? m_playerTag.GetIndex() : -1; }

bool CGameState::IsComputerControlled(int32_t countryIndex) const {
    if (countryIndex < 0 || countryIndex >= static_cast<int32_t>(m_controllers.size())) return true;
    return m_controllers[static_cast<size_t>(countryIndex)] == CONTROLLER_COMPUTER;
}

int32_t CGameState::GetGameplayOption(int32_t option) const {
    return option >= 0 && option < kGameplayOptionCount ? m_options[static_cast<size_t>(option)] : 0;
}

SPlayerInfo& CGameState::FindPlayer(int32_t machineId) {
    for (SPlayerInfo& player : m_players)
        if (player.machineId == machineId) return player;
    m_defaultPlayer = SPlayerInfo();
    return m_defaultPlayer;
}

const SPlayerInfo* CGameState::FindPlayerEntry(int32_t machineId) const {
    for (const SPlayerInfo& player : m_players)
        if (player.machineId == machineId) return &player;
    return nullptr;
}

const SPlayerInfo* CGameState::GetLocalPlayer() const { return FindPlayerEntry(GetLocalMachineId()); }

void CGameState::AddPlayer(const std::string& name, int32_t machineId) {
    SPlayerInfo player;
    player.name = name;
    player.machineId = machineId;
    m_players.push_back(std::move(player));
    m_playersChanged = true;
}

void CGameState::RemovePlayer(int32_t machineId) {
    std::erase_if(m_players, [machineId](const SPlayerInfo& player) { return player.machineId == machineId; });
    m_playersChanged = true;
}

int32_t CGameState::GetCountryController(const CCountryTag& country) const {
    const int32_t index = country.GetIndex();
    if (index < 0 || index >= static_cast<int32_t>(m_controllers.size())) return CONTROLLER_COMPUTER;
    return m_controllers[static_cast<size_t>(index)];
}

void CGameState::SetCountryController(const CCountryTag& country, int32_t controller) {
    const int32_t index = country.GetIndex();
    if (index < 0) return;
    if (index >= static_cast<int32_t>(m_controllers.size())) m_controllers.resize(static_cast<size_t>(index) + 1, 0);
    m_controllers[static_cast<size_t>(index)] = controller;
    if (controller == CONTROLLER_LOCAL_HUMAN) m_playerTag = country;
}

void CGameState::SetAIControl(const CCountryTag& country) {
    SetCountryController(country, CONTROLLER_COMPUTER);
    // The computer opponents come later; on the authority the country would
    // receive its opponent here.
    const CKT7Idler* screen = m_screen;
    const CSession* session = screen ? screen->GetSession() : nullptr;
    if (!session || session->IsAuthority()) LogLine(LOG_AI, "gamestate", 1) << "AI takes control or " << country.GetName();
}

void CGameState::ClearAllControllers() {
    std::fill(m_controllers.begin(), m_controllers.end(), CONTROLLER_COMPUTER);
    for (SPlayerInfo& player : m_players) player.tag = CCountryTag();
}

int32_t CGameState::GetLocalMachineId() const {
    const CSession* session = m_screen ? m_screen->GetSession() : nullptr;
    return session ? session->GetMachineId() : kLocalMachineWithoutSession;
}

void CGameState::SaveRandomState() {
    m_randomSeed = GameRandomSeed;
    m_randomCount = GameRandomDrawCount;
}

void CGameState::SetGameSpeed(int32_t speed) { m_speed = std::clamp(speed, 0, kFastestSpeed); }

bool CGameState::SetGameplayOptions(const std::vector<int32_t>& options) {
    if (static_cast<int32_t>(options.size()) < kRequiredGameplayOptions) return false;
    const size_t taken = std::min(options.size(), m_options.size());
    std::copy_n(options.begin(), taken, m_options.begin());
    return true;
}

void CGameState::DailyTick(int32_t seed, int32_t count) {
    const int32_t month = m_date.GetMonth();
    const int32_t year = m_date.GetYear();
    m_date.AddDays(1);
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
        // The out-of-sync dialog comes with the in-game screen's dialogs; it
        // is shown once per game.
        m_outOfSyncShown = true;
    }
    SaveRandomState();
    const bool newMonth = m_date.GetMonth() != month;
    const bool newYear = m_date.GetYear() != year;
    if (m_dayWork) m_dayWork(newMonth, newYear);
    DeleteQueuedUnits();
}

void CGameState::QueueUnitDeletion(const CUnit& unit) {
    const CId& id = unit.GetId();
    if (IsRandomLogEnabled())
        LogLine(LOG_RANDOM, "gamestate", 2355) << "Delete unit next " << id.GetNumber() << " " << id.GetType();
    m_deletionQueue.push_back(id);
}

void CGameState::DeleteQueuedUnits() {
    while (!m_deletionQueue.empty()) {
        const CId id = m_deletionQueue.front();
        m_deletionQueue.pop_front();
        if (CUnit* unit = dynamic_cast<CUnit*>(FindObjectById(id))) DeleteUnit(*unit);
    }
}

void CGameState::DeleteUnit(CUnit& unit) {
    const CId id = unit.GetId();
    if (IsRandomLogEnabled())
        LogLine(LOG_RANDOM, "gamestate", 2367) << "Deleting unit " << id.GetNumber() << " " << id.GetType();
    CProvince* location = unit.GetLocation();
    // The natives' men go back to the natives of the province: the strength
    // over 100, in whole natives' thousands.
    if (unit.GetOwner().IsNatives() && location) {
        const int64_t men = static_cast<int64_t>(unit.GetTotalStrength().GetRaw()) * 1000 / 100000;
        location->SetNativeSize(location->GetNativeSize() + CFixedPoint(static_cast<int32_t>(men * 1000)), false);
    }
    CNavy* navy = unit.IsNavy() ? static_cast<CNavy*>(&unit) : nullptr;
    if (m_screen) {
        // A selected navy goes from the selection with the armies it
        // carries: a selection must not keep a deleted unit.
        if (navy)
            for (CArmy* army : navy->GetCarriedArmies()) m_screen->DeselectUnit(*army);
        m_screen->DeselectUnit(unit);
    }
    CCountry* country = GetCountryDatabase() ? GetCountry(unit.GetOwner()) : nullptr;
    std::unique_ptr<CUnit> owned = country ? country->TakeUnit(&unit) : nullptr;
    if (!owned && !unit.IsEmbarked()) {
        const CCountryTag& owner = unit.GetOwner();
        LogLine(LOG_OSTREVAINE_ERROR, "gamestate", 2403) << "pUnit->GetCountry().GetCountry().GetUnits().Contains(pUnit) != true";
        LogLine(LOG_OSTREVAINE_ERROR, "gamestate", 2404)
            << "pUnit->GetCountry(): " << owner.GetName() << " (" << owner.GetIndex() << ") ";
        LogLine(LOG_OSTREVAINE_ERROR, "gamestate", 2405)
            << "pUnit->IsArmy(): " << (unit.IsArmy() ? 1 : 0)
            << "   pUnit->GetLocation(): " << (location ? location->GetName() : std::string());
        LogLine(LOG_OSTREVAINE_ERROR, "gamestate", 2406) << "pUnit->GetNumSubUnits(): " << unit.GetSubUnitCount();
    }
    unit.SetLocation(nullptr);
    // Leaders, battles and combats come with the units' movement and
    // combat; the opponents hear of it with the opponents.
    if (unit.IsArmy()) {
        auto& army = static_cast<CArmy&>(unit);
        if (CNavy* transport = army.GetTransport()) transport->Disembark(army);
    } else if (navy) {
        // Each carried army leaves the list as it goes: walk a copy.
        const std::vector<CArmy*> carried = navy->GetCarriedArmies();
        for (CArmy* army : carried) DeleteUnit(*army);
    }
    OnUnitDeletedForOpponents(unit);
    // A unit no country lists stays with whoever holds it.
    if (!owned) return;
    m_deletingUnit = true;
    owned.reset();
    m_deletingUnit = false;
}

void CGameState::OnUnitDeletedForOpponents(const CUnit& /*unit*/) {}

CId CGameState::CreateSynchronisedId() {
    m_synchronisedIdCounter = static_cast<int32_t>(static_cast<uint32_t>(m_synchronisedIdCounter) + 1u);
    return CId(kRunTimeIdBaseType, m_synchronisedIdCounter);
}

void SetGameState(CGameState* state) {
    g_gameState = state;
    SetGameStateView(state);
}

CGameState* GetGameState() { return g_gameState; }
