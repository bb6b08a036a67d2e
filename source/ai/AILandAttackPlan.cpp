/*
 * Marches a set of armies towards one target province and passes each of them back to the king
 * once it has nothing more to do for the attack. Think decides about one army at a time and acts
 * through posted commands, MoveUnit and HandToKing. The target is kept as an id and looked up at
 * each use, so a province that cannot be found sends the armies back instead of being followed.
 * Init has to set the target first, since the default id 0 finds no province.
 */
#include "ai/AILandAttackPlan.h"

#include <algorithm>
#include <memory>

#include "ai/AIKing.h"
#include "commands/UnitCommands.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "map/Map.h"
#include "map/Province.h"
#include "military/PathFind.h"
#include "military/Unit.h"
#include "military/UnitList.h"

namespace {

// Ids of 0 or below and an absent map both give null.
CProvince* LandAttackProvince(int32_t id) {
    const CMap* map = GetMap();
    return map && id > 0 ? map->GetMapProvince(id) : nullptr;
}

const CCountry* LandAttackCountry(const CCountryTag& tag) { return tag.IsValid() ? GetCountry(tag) : nullptr; }

}  // namespace

CAILandAttackPlan::CAILandAttackPlan(CAIAgent& king) : CAIPlan(king) {}

CAILandAttackPlan::~CAILandAttackPlan() = default;

// SetParent also settles the root plan, which is the parent's root, or this plan itself when the
// parent is no plan.
void CAILandAttackPlan::Init(CAIAgent* parent, int32_t provinceId) {
    SetParent(parent);
    m_target = provinceId;
}

void CAILandAttackPlan::Start() {
    CAIPlan::Start();
    // Set after the base start, so the 1 stands whatever that start did to the countdown.
    SetThinkCountdown(1);
}

bool CAILandAttackPlan::AddArmy(CUnit& army) {
    TakeUnit(army);
    return true;
}

// An army that is not listed is ignored, so HandToKing can call this after the king has already
// taken the army over.
void CAILandAttackPlan::RemoveArmy(CUnit& army) {
    if (const auto it = std::find(m_armies.begin(), m_armies.end(), &army); it != m_armies.end()) m_armies.erase(it);
}

int32_t CAILandAttackPlan::CountRegiments() const {
    int32_t regiments = 0;
    for (const CUnit* army : m_armies) regiments += army->GetSubUnitCount();
    return regiments;
}

// Null both without a king and with a king of another type, so callers must check it.
CAIKing* CAILandAttackPlan::GetPlanKing() { return dynamic_cast<CAIKing*>(GetKing()); }

void CAILandAttackPlan::HandToKing(CUnit& army) {
    if (CAIAgent* king = GetKing()) king->AddArmy(army);
    // A king that would not take it still must not leave it listed here.
    RemoveArmy(army);
}

void CAILandAttackPlan::PostCancelMovement(const CUnit& army) {
    PostCommand(std::make_unique<CCancelMovementCommand>(army));
}

void CAILandAttackPlan::AbortChildren() {
    // A game being torn down deletes the units before the opponents: only
    // armies the country still has are stopped and handed on (the list is
    // compared by address, never read through).
    std::vector<const CUnit*> live;
    // Without a country the live list stays empty and no army is stopped or handed on.
    if (const CCountry* own = LandAttackCountry(GetTag()))
        for (const std::unique_ptr<CUnit>& unit : own->GetUnits()) live.push_back(unit.get());
    std::vector<CUnit*> armies;
    for (CUnit* army : m_armies)
        if (std::find(live.begin(), live.end(), army) != live.end()) armies.push_back(army);
    // Emptied before the handover, so that pointers to deleted armies are gone before the parent
    // is called.
    m_armies.clear();
    CAIAgent* parent = GetParent();
    for (CUnit* army : armies) {
        if (!army->IsRetreating()) PostCancelMovement(*army);
        if (parent) parent->AddArmy(*army);
    }
    CAIPlan::AbortChildren();
}

bool CAILandAttackPlan::CanAttack() const {
    if (m_armies.empty()) return false;
    const CProvince* target = LandAttackProvince(m_target);
    const CCountry* own = LandAttackCountry(GetTag());
    if (!target || !own) return false;
    int64_t strength = 0;
    for (const CUnit* army : m_armies) strength += army->GetTotalStrength().GetRaw();
    // Raw strength is in thousandths, hence the 1000: a raw 4500 passes against a hostile strength
    // of 4 (4000) and fails against 5 (5000). A tie passes.
    if (strength < int64_t{1000} * target->GetUnits().GetHostileArmyStrength(GetTag())) return false;
    const CCountryTag current = target->GetCurrentController();
    // War with either of the two controllers is enough.
    if (!own->IsAtWarWith(target->GetControllerTag()) && !own->IsAtWarWith(current)) return false;
    // A target held by rebels counts only when the country itself owns it.
    return target->GetOwnerTag() == GetTag() || !current.IsRebels();
}

void CAILandAttackPlan::Think() {
    SetThinkCountdown(8);
    CProvince* target = LandAttackProvince(m_target);
    const CCountry* own = LandAttackCountry(GetTag());
    // A copy, because HandToKing erases from m_armies while this loop runs.
    const std::vector<CUnit*> armies = m_armies;
    for (CUnit* army : armies) {
        // These armies stay in the plan untouched and are looked at again on a later think.
        if (army->IsInBattle() || army->IsRetreating()) continue;
        CProvince* location = army->GetLocation();
        if (!target || !own || !location || location == target) {
            HandToKing(*army);
            continue;
        }
        if (CAIKing::IsArmyWornOut(*army)) {
            if (army->IsMoving()) PostCancelMovement(*army);
            HandToKing(*army);
            continue;
        }
        if (army->IsMoving() && army->GetPathDestination() == target) {
            // Enemy control alone is not enough: the land must also belong to an enemy or to this
            // country, so a third country's province under enemy control does not become the goal.
            const CCountryTag& owner = location->GetOwnerTag();
            if (own->IsAtWarWith(location->GetControllerTag()) && (own->IsAtWarWith(owner) || owner == GetTag())) {
                // Stopped short in enemy hands: this province is the goal now.
                PostCancelMovement(*army);
                HandToKing(*army);
                // The id and the local pointer change together, so armies later in this same loop
                // are already steered to the new target.
                m_target = location->GetId();
                target = location;
                continue;
            }
            const CProvince* next = army->GetNextPathProvince();
            // Hostile regiments in the target itself are no reason to turn aside, as that is where
            // the army is meant to go.
            if (next && next != target && next->GetUnits().CountHostileRegiments(GetTag()) > 0) {
                std::vector<int32_t> path;
                if (!CSafePathFind().FindPath(*army, location->GetId(), target->GetId(), path)) {
                    PostCancelMovement(*army);
                    HandToKing(*army);
                } else if (!path.empty() && path.front() != next->GetId() &&
                           MoveUnit(*army, *target, 0) != AI_MOVE_ORDERED) {
                    PostCancelMovement(*army);
                    HandToKing(*army);
                }
                continue;
            }
        }
        // Reached by standing armies, those bound elsewhere and those whose next step is clear;
        // all get a move order to the target.
        if (!army->IsSieging()) {
            if (MoveUnit(*army, *target, 0) != AI_MOVE_ORDERED) HandToKing(*army);
            continue;
        }
        // What is left is an army sieging a province other than the target.
        HandToKing(*army);
    }
}
