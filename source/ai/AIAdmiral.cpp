#include "ai/AIAdmiral.h"

#include <algorithm>

#include "map/Map.h"
#include "map/Province.h"
#include "military/Regiment.h"
#include "military/Unit.h"

namespace {

// A ship below this strength (thousandths) is damaged.
constexpr int32_t kAdmiralDamagedStrength = 750;

}  // namespace

CAIAdmiral::CAIAdmiral(CAIAgent& king) : CAIPeon(king) {}

CAIAdmiral::~CAIAdmiral() = default;

void CAIAdmiral::Start() {
    m_ownWarships = 0;
    m_enemyWarships = 0;
    CAIPeon::Start();
}

bool CAIAdmiral::AddNavy(CUnit& navy) {
    if (!IsStarted()) return false;
    TakeUnit(navy);
    return true;
}

void CAIAdmiral::RemoveNavy(CUnit& navy) {
    m_navies.erase(std::remove(m_navies.begin(), m_navies.end(), &navy), m_navies.end());
}

bool CAIAdmiral::CanRiskTransports() const {
    if (m_enemyWarships <= 2) return true;
    return m_ownWarships != 0 &&
           static_cast<float>(m_enemyWarships) / static_cast<float>(m_ownWarships) < 0.9f;
}

CUnit* CAIAdmiral::PickEscort(int32_t provinceId) const {
    const CMap* map = GetMap();
    const CProvince* from = map ? map->GetMapProvince(provinceId) : nullptr;
    if (!from) return nullptr;
    CUnit* best = nullptr;
    float bestCost = 1000000.0f;
    for (CUnit* navy : m_navies) {
        const CNavy* fleet = navy->AsNavy();
        if (!fleet || navy->IsInBattle() || fleet->CountTransports() != 0 || navy->IsRetreating() || navy->IsMoving())
            continue;
        const CProvince* at = navy->GetLocation();
        if (!at) continue;
        float cost = static_cast<float>(from->GetNavalDistanceTo(at->GetId()).GetRaw()) / 1000.0f;
        for (const CSubUnit* ship : navy->GetSubUnits())
            if (ship->GetStrength().GetRaw() < kAdmiralDamagedStrength) {
                cost += 100.0f;
                break;
            }
        if (cost < bestCost) {
            best = navy;
            bestCost = cost;
        }
    }
    return best;
}
