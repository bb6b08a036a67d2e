/*
 * Holds fleets at one sea province and decides at each think whether the blockade goes on. Think
 * first sends idle fleets to the target, then weighs all held ships together, and only then lets
 * the admiral reconsider the target or fails the plan. KeepHeldUnits runs over the fleet list
 * before its pointers are used.
 */
#include "ai/AINavalBlockadePlan.h"

#include <algorithm>

#include "ai/AIAdmiral.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "map/Province.h"
#include "military/Unit.h"

namespace {

// The ships must keep this share of their number in strength
// (thousandths per ship).
constexpr int64_t kBlockadeKeptStrengthPerShip = 330;
constexpr int32_t kBlockadeThinkDays = 2;

}  // namespace

CAINavalBlockadePlan::CAINavalBlockadePlan(CAIAgent& king) : CAIMilitaryPlan(king) {}

CAINavalBlockadePlan::~CAINavalBlockadePlan() = default;

// 0 stands for no target.
int32_t CAINavalBlockadePlan::GetTargetId() const { return GetTarget() ? GetTarget()->GetId() : 0; }

void CAINavalBlockadePlan::Start() {
    SetThinkCountdown(1);
    CAIMilitaryPlan::Start();
}

bool CAINavalBlockadePlan::AddNavy(CUnit& navy) {
    TakeUnit(navy);
    return true;
}

void CAINavalBlockadePlan::RemoveNavy(CUnit& navy) {
    m_navies.erase(std::remove(m_navies.begin(), m_navies.end(), &navy), m_navies.end());
}

void CAINavalBlockadePlan::AbortChildren() {
    KeepHeldUnits(m_navies);
    if (CAIAgent* parent = GetParent()) {
        // The copy keeps the loop valid if the parent's taking a fleet changes m_navies.
        const std::vector<CUnit*> navies = m_navies;
        for (CUnit* navy : navies) parent->AddNavy(*navy);
    }
    CAIMilitaryPlan::AbortChildren();
}

void CAINavalBlockadePlan::Think() {
    KeepHeldUnits(m_navies);
    CProvince* target = GetTarget();
    const std::vector<CUnit*> navies = m_navies;
    if (target)
        for (CUnit* navy : navies) {
            if (navy->IsMoving() || navy->IsInBattle()) continue;
            if (navy->GetLocation() != target) MoveUnit(*navy, *target, 0);
        }
    int64_t ships = 0;
    int64_t strength = 0;
    for (const CUnit* navy : m_navies) {
        ships += navy->GetSubUnitCount();
        strength += navy->GetTotalStrength().GetRaw();
    }
    // Ten ships need a raw strength of 3300: 3300 keeps the plan, 3299 fails it. A plan without
    // ships fails too.
    if (ships > 0 && strength >= kBlockadeKeptStrengthPerShip * ships) {
        const CCountry* country = GetCountryDatabase() ? GetCountry(GetTag()) : nullptr;
        if (country && country->IsAtWar()) {
            CAIAgent* parent = GetParent();
            if (parent && parent->IsAdmiral()) static_cast<CAIAdmiral*>(parent)->ReassignBlockade(*this);
            // Checked after the admiral's turn, so a plan that has failed by then gets no further
            // think.
            if (!HasFailed()) SetThinkCountdown(kBlockadeThinkDays);
            return;
        }
    }
    Fail();
}
