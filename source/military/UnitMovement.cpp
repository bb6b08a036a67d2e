// A unit's movement along its path, one day at a time: progress paid
// towards the next border, the checks made each day, and on arrival the
// boarding and landing of armies, discovery and exploration, the natives'
// answer, the arrival message and attrition. Every draw goes through the
// counted stream in a fixed order, so every machine moves its units alike;
// the map is only told what to show.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ai/AIEvents.h"
#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryAccess.h"
#include "country/CountryDatabase.h"
#include "country/CountryTexts.h"
#include "country/MessageHandler.h"
#include "game/GameRunCounts.h"
#include "game/GameState.h"
#include "ingame/KT7Idler.h"
#include "data/Random.h"
#include "map/GraphicalMap.h"
#include "map/NativeUprising.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "military/Combat.h"
#include "military/CombatManager.h"
#include "military/Leader.h"
#include "military/PathFind.h"
#include "military/Unit.h"
#include "rules/GameView.h"
#include "rules/KT7Date.h"
#include "rules/Settings.h"
#include "system/Log.h"
#include "text/TextFormat.h"

namespace {

// The random log's name for exploration and the natives' rolls.
constexpr int32_t kMovementCaller = 30;
// A battle this young holds its units: orders wait.
constexpr int32_t kBattleDaysBeforeOrders = 5;
// Navy tradition for a fleet that finds a province.
constexpr int32_t kDiscoveryNavyTradition = 10;

bool MovementIsPlayers(const CCountryTag& tag) { return tag.IsValid() && tag.GetIndex() == GetPlayerCountryIndex(); }

CCountry* MovementOwnerOf(const CUnit& unit) {
    return unit.GetOwner().IsValid() && HasCountryDatabase() ? GetCountry(unit.GetOwner()) : nullptr;
}

bool MovementIsExplorer(const CUnit& unit) {
    if (!unit.HasLeader()) return false;
    const int32_t type = unit.GetLeader()->GetType();
    return type == CLeader::CONQUISTADOR || type == CLeader::EXPLORER;
}

bool MovementIsCoastalSea(const CProvince& province) {
    const CProvinceTemplate* shape = province.GetTemplate();
    return shape && shape->IsSea() && shape->IsCoast();
}

// value x 100 / cost, shown as 100 for a border that costs nothing.
int32_t PercentOfCost(int64_t value, int64_t cost) {
    if (cost <= 0) return 100;
    return static_cast<int32_t>(std::clamp<int64_t>(value * 100 / cost, INT32_MIN, INT32_MAX));
}

std::string MovementText(int32_t site, const char* key) {
    return FormatText(GetText(MakeSourceLocation("unitmovement", site), key), GetSettings().GetTextVariantKey());
}

// The player hears that the unit stands in the province.
void PostArrival(const CUnit& unit, CProvince& province) {
    MessageParameterList parameters;
    parameters.Append({"MESSENGER", LocaliseMessageKey("MESSAGE_HEAD_MARS")});
    parameters.Append({"TYPE", MovementText(1, unit.IsArmy() ? "ARMY" : "NAVY")});
    parameters.Append({"NAME", unit.GetName()});
    parameters.Append({"PROV", province.GetName()});
    ShowMessage(CMessage(FindMessageType("UNITARRIVED"), parameters, unit.GetOwner(), &province, CCountryTag(), std::string(),
                         unit.GetId()));
}

// A side of the combat lets the unit go: its country stays while another
// of its units fights on.
void LeaveCombatSide(CCombatant& side, CUnit& unit) {
    if (side.GetUnits().Contains(&unit)) side.RemoveUnit(unit, false);
}

void MovementLog(int32_t site, const std::string& line) {
    if (IsRandomLogEnabled()) LogLine(LOG_RANDOM, "unitmovement", site) << line;
}

std::string MovementIdText(const CUnit& unit) {
    return std::to_string(unit.GetId().GetNumber()) + " " + std::to_string(unit.GetId().GetType());
}

}  // namespace

// --- orders ------------------------------------------------------------------------------------

void CUnit::SetPath(const std::vector<int32_t>& path, bool replace) {
    std::shared_ptr<CCombat> battle = GetBattle();
    if (battle && battle->GetDuration() < kBattleDaysBeforeOrders) return;
    if (const std::shared_ptr<CSiegeCombat> siege = GetSiege()) {
        LeaveCombatSide(siege->GetAttacker(), *this);
        // A siege without besiegers is over.
        if (siege->GetAttacker().GetCountries().empty()) {
            CCombatManager* combats = GetGameCombatManager();
            if (const std::shared_ptr<CCombat> listed = combats ? combats->FindShared(siege.get()) : nullptr)
                combats->RemoveCombat(listed);
        }
        ClearSiege();
    }
    if (battle) {
        if (IsInActiveBattle()) SetRetreating(true);
        // Leaving may end the battle: the last unit of a side loses it.
        battle->RemoveUnit(*this, false);
        ClearBattle();
    }
    if (replace) {
        const bool sameStart = !m_path.empty() && !path.empty() && m_path.front() == path.front();
        if (!sameStart) {
            m_movementProgress = CFixedPoint(0);
            m_arrowPercentage = 0;
        }
        m_path.clear();
    }
    m_path.insert(m_path.end(), path.begin(), path.end());
    StartWalking();
    MovementLog(1, "Add movement for " + MovementIdText(*this) + " at " + GetCurrentGameDate().ToString() +
                       " current progress is " + FixedPointToStringFixed(m_movementProgress, 3));
}

void CUnit::StopMoving() {
    m_movementProgress = CFixedPoint(0);
    m_arrowPercentage = 0;
    m_path.clear();
    m_moveArrow.reset();
    if (m_graphicalMap && m_model && !IsInBattle()) {
        PlayIdle();
        PlaceModel();
        if (m_location) m_graphicalMap->ArrangeUnitModels(*m_location);
    }
    // Standing in the enemy's land with nowhere to go: a siege may start.
    if (m_location && IsAtWarWith(m_location->GetControllerTag(), GetOwner()) && !IsMoving() && !IsRetreating() &&
        !IsSieging() && !IsInBattle()) {
        if (CCombatManager* combats = GetGameCombatManager()) combats->HandleUnitInProvince(*this, *m_location);
    }
}

// --- the day's movement ------------------------------------------------------------------------

void CUnit::UpdateMovement() {
    if (IsInBattle() || GetSubUnitCount() == 0 || !IsMoving()) return;
    CProvince* next = GetNextPathProvince();
    if (!m_location || !next) {
        // A path into a province the map does not have leads nowhere.
        StopMoving();
        return;
    }
    const CFixedPoint speed = GetMovementSpeed();
    const CFixedPoint cost = GetMoveCost();
    m_movementProgress += speed;
    if (IsRandomLogEnabled()) {
        MovementLog(2, "Progress movement for " + MovementIdText(*this) + " at " + GetCurrentGameDate().ToString());
        MovementLog(3, "Speed is " + FixedPointToStringFixed(speed, 3));
        MovementLog(4, "Progress is " + FixedPointToStringFixed(m_movementProgress, 3));
    }
    const bool arriving = m_movementProgress > cost;
    const int32_t dayShare = PercentOfCost(speed.GetRaw(), cost.GetRaw());
    if (m_moveArrow) {
        const int32_t state = m_moveArrow->GetState();
        const int32_t step = arriving ? 100 - ((state + 100) % 100) : dayShare;
        m_moveArrow->SetState(state + step);
        m_arrowPercentage += step;
    } else {
        m_arrowPercentage = arriving ? 100 : m_arrowPercentage + dayShare;
    }
    m_legPercentage = std::min(PercentOfCost(m_movementProgress.GetRaw(), cost.GetRaw()), 100);

    // The border must still be there and open, and unknown land is for
    // explorers (or for marching on an enemy).
    const CProvinceTemplate* here = m_location->GetTemplate();
    const int32_t record = here ? here->GetNeighborIndex(next->GetId()) : -1;
    if (record < 0 || CPathFind::IsStraitBlocked(this, here->GetNeighborEntry(record))) {
        StopMoving();
        return;
    }
    const CCountryTag& owner = GetOwner();
    if (!next->IsDiscoveredBy(owner) && !MovementIsExplorer(*this) && !owner.IsRebels() &&
        !IsComputerControlled(owner.GetIndex()) && !IsAtWarWith(next->GetOwnerTag(), owner)) {
        StopMoving();
        return;
    }
    if (!arriving) return;
    ArriveInNextProvince(cost);
}

void CUnit::ArriveInNextProvince(CFixedPoint cost) {
    CProvince* next = GetNextPathProvince();
    const CCountryTag owner = GetOwner();
    const bool player = MovementIsPlayers(owner);
    if (m_moveArrow) {
        m_legPercentage = 0;
        m_moveArrow->RemoveFirstPart();
    }
    // A patrol turns back at every arrival: the way home is appended.
    if (m_patrolling && m_location) {
        std::vector<int32_t> back;
        const CProvince* destination = GetPathDestination();
        if (destination && CPathFind().FindPath(*this, destination->GetId(), m_location->GetId(), back))
            SetPath(back, false);
    }
    MovementLog(5, "_vMovementProgress: " + FixedPointToStringFixed(m_movementProgress, 3) + " >  vNextTargetCost " +
                       FixedPointToStringFixed(cost, 3));
    m_path.erase(m_path.begin());
    m_movementProgress = CFixedPoint(0);
    m_arrowPercentage = 0;
    m_retreating = false;

    CArmy* army = AsArmy();
    CNavy* leftFleet = nullptr;
    if (army && army->GetCarrier() && CanEnter(*next)) {
        leftFleet = army->GetCarrier();
        m_previous = nullptr;
        leftFleet->UnloadArmy(*army);
        MovementLog(6, "Unload");
        if (next->IsLand()) CountGameRun(EGameRunCount::Landings);
    }

    std::vector<const CSelectable*> discovered;
    bool boarded = false;
    if (army && !next->IsLand()) {
        // Aboard the first fleet there that can take the army.
        CNavy* fleet = nullptr;
        for (CUnit* unit : next->GetUnits().GetUnits())
            if (CNavy* navy = unit->AsNavy(); navy && navy->CanCarry(*army)) {
                fleet = navy;
                break;
            }
        if (!fleet) {
            MovementLog(7, "No ship!");
            StopMoving();
            return;
        }
        if (player && m_location) PostArrival(*this, *m_location);
        fleet->LoadArmy(*army);
        m_previous = m_location;
        SetLocation(next);
        m_path.clear();
        // The player who had the army selected now has the fleet that carries
        // it: only the screen's selection changes.
        if (IsSelected()) {
            CGameState* game = GetGameState();
            if (CKT7Idler* screen = game ? game->GetCurrentScreen() : nullptr) {
                screen->ClearUnitSelection();
                if (!fleet->IsSelected()) screen->SelectUnit(*fleet);
            } else if (m_graphicalMap) {
                SetSelected(false);
                Deselect();
            }
        }
        boarded = true;
    }

    if (!boarded) {
        if (!next->IsDiscoveredBy(owner)) {
            if (IsNavy())
                if (CCountry* country = MovementOwnerOf(*this)) country->ChangeNavyTradition(CFixedPoint(kDiscoveryNavyTradition));
            next->Discover(owner, GetCurrentGameDate(), true, false);
            MovementLog(8, "Discovered1 " + next->GetName() + " at " + GetCurrentGameDate().ToString());
            if (player) discovered.push_back(next);
        }
        if (MovementIsExplorer(*this) && (!next->IsLand() || IsArmy())) {
            const int32_t chance = GetLeader()->GetManuever() + 1;
            const bool onlyLand = !next->IsLand();
            if (const CProvinceTemplate* shape = next->GetTemplate())
                for (int32_t i = 0; i < shape->GetNumNeighbors(); ++i) {
                    CProvince* candidate = GetProvince(shape->GetNeighbor(i));
                    if (!candidate || candidate == next || candidate->IsDiscoveredBy(owner)) continue;
                    if (onlyLand && !candidate->IsLand()) continue;
                    if (GetRandom(kMovementCaller) % 10 >= chance) continue;
                    candidate->Discover(owner, GetCurrentGameDate(), true, false);
                    MovementLog(9, "Discovered2 " + candidate->GetName() + " at " + GetCurrentGameDate().ToString());
                    if (player) discovered.push_back(candidate);
                }
        }
        if (!CanEnter(*next)) {
            StopMoving();
            if (leftFleet && army) leftFleet->LoadArmy(*army);
        } else {
            m_previous = m_location;
            SetLocation(next);
            if (!owner.IsSpecial()) next->ResetPatrol();
            if (CNavy* navy = AsNavy(); navy && next->IsLand()) navy->SetMonthsAtSea(0);
            if (CCombatManager* combats = GetGameCombatManager()) combats->HandleUnitInProvince(*this, *next);
            if (army && next->GetNativeSize() > CFixedPoint(0) &&
                GetRandom(kMovementCaller) % 10 < next->GetNativeHostileness()) {
                MovementLog(10, "Uprising in " + next->GetName() + " at " + GetCurrentGameDate().ToString());
                RaiseNativeUprising(*next, true, 1);
            }
            if (army)
                NotifyArmyMoved(*this);
            else
                NotifyNavyMoved(*this);
        }
    }

    if (!IsInBattle()) {
        if (IsMoving()) {
            if (m_graphicalMap) FaceNextProvince();
        } else {
            FinishPath();
        }
    }

    // Attrition on arrival: armies always, fleets away from the coast.
    if (IsArmy() || !m_location || !MovementIsCoastalSea(*m_location)) {
        int32_t lost = 0;
        ApplyAttrition(lost);
    }
    if (!discovered.empty()) {
        MessageParameterList parameters;
        const std::string names = discovered.size() == 1 ? discovered.front()->GetName() : FormatAndList(discovered);
        parameters.Append({"PROV", names});
        // The province's own discovery text names it so.
        parameters.Append({"PROVINCE", names});
        ShowMessage(CMessage(FindMessageType("DISCOVER"), parameters, owner, static_cast<CProvince*>(nullptr), owner));
    }
}

void CUnit::FinishPath() {
    if (m_location && MovementIsPlayers(GetOwner())) PostArrival(*this, *m_location);
    if (m_graphicalMap) {
        PlayIdle();
        PlaceModel();
        if (m_location) m_graphicalMap->ArrangeUnitModels(*m_location);
    }
    m_moveArrow.reset();
    m_arrowState = 0;
    m_legPercentage = 0;
    m_arrowPercentage = 0;
}
