#include "game/GameState.h"
#include "game/GameRunCounts.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "ai/AIEventLists.h"
#include "ai/AIEvents.h"
#include "ai/CountryAI.h"
#include "country/AdvisorManagement.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/Empire.h"
#include "country/GameRelations.h"
#include "country/Papacy.h"
#include "military/CombatManager.h"
#include "data/Random.h"
#include "game/EventFiring.h"
#include "ingame/KT7Idler.h"
#include "map/Map.h"
#include "map/Province.h"
#include "military/Combat.h"
#include "map/RebelFaction.h"
#include "map/RebelManager.h"
#include "map/TradeManagement.h"
#include "military/Unit.h"
#include "rules/Flags.h"
#include "script/EventManager.h"
#include "session/Command.h"
#include "session/Session.h"
#include "system/Log.h"

namespace {

CGameState* g_gameState = nullptr;

}  // namespace

CGameState::CGameState()
    : m_flags(std::make_unique<CFlags>()),
      m_empire(std::make_unique<CEmpire>()),
      m_papacy(std::make_unique<CPapacy>()),
      m_diplomacy(std::make_unique<CDiplomacy>()),
      m_combats(std::make_unique<CCombatManager>()),
      m_trade(std::make_unique<CTradeManagement>()),
      m_aiRandom(std::make_unique<CRandomGenerator>()),
      m_eventChoiceRandom(std::make_unique<CRandomGenerator>()) {
    m_runCounts = std::make_unique<CGameRunCounts>();
    m_aiEventLists = std::make_unique<CAIEventLists>();
    m_aiRandom->SeedFromTime();
    m_eventChoiceRandom->SeedFromTime();
}

int32_t CGameState::GetAIRandom() {
    ++m_aiRandomDraws;
    return m_aiRandom->Next();
}

void CGameState::SeedAIRandom(int32_t seed) { m_aiRandom->Seed(seed); }

int32_t CGameState::GetEventChoiceRandom() { return m_eventChoiceRandom->Next(); }

void CGameState::SeedEventChoiceRandom(int32_t seed) { m_eventChoiceRandom->Seed(seed); }

CGameState::~CGameState() {
    if (g_gameState == this) SetGameState(nullptr);
    // The statuses let go of the relations while the countries are there
    // (asking for a country of a table that is gone would make a new one).
    if (HasCountryDatabase()) m_diplomacy->Clear();
    ClearRebelFactions();
}

void CGameState::ClearRebelFactions() {
    // An ending faction hands its provinces back to their owners, and handing
    // one back asks the list which faction holds it: the list is emptied
    // before the first faction ends, so no look-up walks a half-destroyed one.
    std::vector<std::unique_ptr<CRebelFaction>> ending;
    ending.swap(m_rebelFactions);
    ending.clear();
}

CFlags& CGameState::GetFlags() { return *m_flags; }

CEmpire& CGameState::GetEmpire() { return *m_empire; }
CPapacy& CGameState::GetPapacy() { return *m_papacy; }
const CPapacy& CGameState::GetPapacy() const { return *m_papacy; }

CDiplomacy& CGameState::GetDiplomacy() { return *m_diplomacy; }

CTradeManagement& CGameState::GetTrade() { return *m_trade; }

CAdvisorManagement& CGameState::GetAdvisors() const {
    if (!m_advisors) m_advisors = std::make_unique<CAdvisorManagement>();
    return *m_advisors;
}

CRebelFaction& CGameState::AddRebelFaction(std::unique_ptr<CRebelFaction> faction) {
    faction->SetId(GetRebelManager().NewRebelId());
    m_rebelFactions.push_back(std::move(faction));
    return *m_rebelFactions.back();
}

int32_t CGameState::GetNextRebelNumber() const { return GetRebelManager().GetRebelIdCounter(); }

void CGameState::SetNextRebelNumber(int32_t number) { GetRebelManager().SetRebelIdCounter(number); }

int32_t CGameState::GetPlayerCountryIndex() const { return m_playerTag.IsValid() ? m_playerTag.GetIndex() : -1; }

bool CGameState::IsComputerControlled(int32_t countryIndex) const {
    if (countryIndex < 0 || countryIndex >= static_cast<int32_t>(m_controllers.size())) return true;
    return m_controllers[static_cast<size_t>(countryIndex)] == CONTROLLER_COMPUTER;
}

void CGameState::ListHumanControlled(int32_t count, std::vector<int32_t>& out) const {
    out.clear();
    const size_t end = std::min(m_controllers.size(), static_cast<size_t>(std::max(count, 0)));
    const int32_t* controllers = m_controllers.data();
    // Nearly every country is the computer's, and every opponent asks each
    // think: a block of eight all the computer's is passed over in one test,
    // without a branch per country. The list keeps its rising order.
    constexpr size_t kBlock = 8;
    size_t index = 0;
    for (; index + kBlock <= end; index += kBlock) {
        int32_t differs = 0;
        for (size_t k = 0; k < kBlock; ++k) differs |= controllers[index + k] ^ CONTROLLER_COMPUTER;
        if (differs == 0) continue;
        for (size_t k = 0; k < kBlock; ++k)
            if (controllers[index + k] != CONTROLLER_COMPUTER) out.push_back(static_cast<int32_t>(index + k));
    }
    for (; index < end; ++index)
        if (controllers[index] != CONTROLLER_COMPUTER) out.push_back(static_cast<int32_t>(index));
}

int32_t CGameState::GetGameplayOption(int32_t option) const {
    return m_gamePlaySettings.GetOption(option);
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

SPlayerInfo* CGameState::FindPlayerByName(const std::string& name) {
    for (SPlayerInfo& player : m_players)
        if (player.name == name) return &player;
    return nullptr;
}

void CGameState::ReleaseMachineId(int32_t machineId) {
    for (SPlayerInfo& player : m_players)
        if (player.machineId == machineId) {
            player.machineId = -1;
            m_playersChanged = true;
        }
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

void CGameState::ClearAllControllers() {
    std::fill(m_controllers.begin(), m_controllers.end(), CONTROLLER_COMPUTER);
    for (SPlayerInfo& player : m_players) player.tag = CCountryTag();
}

void CGameState::ClearControllers() {
    m_players.clear();
    m_playersChanged = true;
    std::fill(m_controllers.begin(), m_controllers.end(), CONTROLLER_COMPUTER);
    m_playerTag = CCountryTag();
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
    return m_gamePlaySettings.SetOptions(options);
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
    // The battle and the siege drop the unit (leaving may end the battle).
    if (const std::shared_ptr<CCombat> battle = unit.GetBattle()) battle->RemoveUnit(unit, false);
    if (const std::shared_ptr<CSiegeCombat> siege = unit.GetSiege()) siege->RemoveUnit(unit, false);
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
    // The leader is free again (a leader of a unit no country lists too).
    unit.SetLeader(nullptr);
    if (unit.IsArmy()) {
        auto& army = static_cast<CArmy&>(unit);
        if (CNavy* carrier = army.GetCarrier()) carrier->UnloadArmy(army);
    } else if (navy) {
        // Each carried army leaves the list as it goes: walk a copy.
        const std::vector<CArmy*> carried = navy->GetCarriedArmies();
        for (CArmy* army : carried) DeleteUnit(*army);
    }
    // No battle's side may keep the unit, whatever its links said.
    if (const CMap* map = GetMap())
        for (int32_t id = 0; id < map->GetProvinceCount(); ++id)
            if (const CProvince* province = map->GetMapProvince(id))
                if (const std::shared_ptr<CCombat> combat = province->GetCombat()) {
                    combat->GetAttacker().RemoveUnit(unit, false);
                    combat->GetDefender().RemoveUnit(unit, false);
                }
    // Nor may a siege: it runs from the manager's list, whether or not its
    // province or the unit still names it (a besieger whose link had gone
    // would otherwise stay on the side after a merge deleted it).
    if (CCombatManager* combats = GetGameCombatManager())
        for (const std::shared_ptr<CCombat>& combat : combats->GetCombats()) {
            combat->GetAttacker().RemoveUnit(unit, false);
            combat->GetDefender().RemoveUnit(unit, false);
        }
    unit.ClearSiege();
    if (unit.IsArmy())
        AIOnArmyDeleted(unit);
    else
        AIOnNavyDeleted(unit);
    // A unit no country lists stays with whoever holds it.
    if (!owned) return;
    m_deletingUnit = true;
    owned.reset();
    m_deletingUnit = false;
}

CId CGameState::CreateSynchronisedId() {
    m_synchronisedIdCounter = static_cast<int32_t>(static_cast<uint32_t>(m_synchronisedIdCounter) + 1u);
    return CId(kRunTimeIdBaseType, m_synchronisedIdCounter);
}

void SetGameState(CGameState* state) {
    g_gameState = state;
    SetGameStateView(state);
    // The event passes walk this game's countries and provinces.
    SetEventWorld(state ? &GetGameEventWorld() : nullptr);
}

CGameState* GetGameState() { return g_gameState; }

void CGameState::PostOpponentCommand(std::unique_ptr<CCommand> command) {
    if (!command) return;
    command->SetMarked(true);
    PostAuthorityCommand(std::move(command));
}
