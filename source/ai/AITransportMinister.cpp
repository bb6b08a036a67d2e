#include "ai/AITransportMinister.h"

#include <algorithm>
#include <memory>

#include "ai/AIAdmiral.h"
#include "ai/AIKing.h"
#include "commands/UnitCommands.h"
#include "game/GameState.h"
#include "map/Map.h"
#include "map/MapTypes.h"
#include "map/OwnerArea.h"
#include "map/Port.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "military/Unit.h"

namespace {

bool TransportErase(std::vector<CUnit*>& list, const CUnit* unit) {
    const auto it = std::find(list.begin(), list.end(), unit);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

const CProvince* TransportProvince(int32_t id) {
    const CMap* map = GetMap();
    return map ? map->GetMapProvince(id) : nullptr;
}

}  // namespace

CAITransportMinister::CAITransportMinister(CAIAgent& king) : CAIPlan(king) {}

CAITransportMinister::~CAITransportMinister() = default;

void CAITransportMinister::Start() {
    CAIPlan::Start();
    SetPriority(kPriority);
}

void CAITransportMinister::AbortChildren() {
    std::vector<CUnit*> escorts;
    escorts.swap(m_escorts);
    if (CAIAgent* king = GetKing())
        for (CUnit* escort : escorts) king->AddNavy(*escort);
    CAIPlan::AbortChildren();
}

bool CAITransportMinister::AddArmy(CUnit& army) {
    if (!IsStarted()) return false;
    if (std::find(m_armies.begin(), m_armies.end(), &army) != m_armies.end()) return true;
    if (army.IsMoving() && !army.IsRetreating())
        if (CGameState* game = GetGameState()) game->PostOpponentCommand(std::make_unique<CCancelMovementCommand>(army));
    TakeUnit(army);
    return true;
}

void CAITransportMinister::RemoveArmy(CUnit& army) {
    TransportErase(m_armies, &army);
    if (CArmy* land = army.AsArmy()) {
        land->SetTarget(0);
        land->SetStagingProvince(0);
        land->SetInvasion(false);
        // Left with a destination, the next hand-out would bring it straight
        // back here.
        land->SetTransportDestination(0);
        land->SetTransportFlag(0);
    }
}

bool CAITransportMinister::AddNavy(CUnit& navy) {
    if (!IsStarted()) return false;
    TakeUnit(navy);
    return true;
}

void CAITransportMinister::RemoveNavy(CUnit& navy) {
    TransportErase(m_navies, &navy);
    TransportErase(m_escorts, &navy);
}

void CAITransportMinister::HandAllUnitsToKing() {
    CAIAgent* king = GetKing();
    if (!king || !king->IsStarted()) return;
    // Each hand-over takes the unit out of these lists: walk copies.
    const std::vector<CUnit*> armies = m_armies;
    for (CUnit* army : armies) king->AddArmy(*army);
    const std::vector<CUnit*> navies = m_navies;
    for (CUnit* navy : navies) king->AddNavy(*navy);
}

bool CAITransportMinister::IsPendingUnit(const CId& /*id*/) const { return false; }

int32_t CAITransportMinister::GetPortSeaZone(int32_t provinceId) {
    if (provinceId <= 0) return 0;
    const CProvince* province = TransportProvince(provinceId);
    if (!province || !province->IsLand()) return 0;
    if (province->IsOwnedPort()) return province->GetPort()->GetSeaProvince();
    const CProvinceTemplate* shape = province->GetTemplate();
    if (!shape) return 0;
    for (const SNeighbor& record : shape->GetNeighbors()) {
        const CProvince* next = TransportProvince(record.id);
        if (next && !next->IsLand()) return record.id;
    }
    return 0;
}

bool CAITransportMinister::CanTransport(CUnit& army, const CProvince& province) {
    int32_t transports = 0;
    for (CUnit* navy : m_navies)
        if (const CNavy* fleet = navy->AsNavy()) transports += fleet->CountTransports();
    if (transports == 0) return false;
    const CProvince* goal = TransportProvince(GetPortSeaZone(province.GetId()));
    if (!goal) return false;
    CAIAgent* king = GetKing();
    const CAIKing* royal = king && king->IsKing() ? static_cast<const CAIKing*>(king) : nullptr;
    const auto* admiral = royal ? dynamic_cast<const CAIAdmiral*>(royal->GetMinister(AI_MINISTER_ADMIRAL)) : nullptr;
    if (!admiral || !admiral->CanRiskTransports()) return false;
    if (const CArmy* land = army.AsArmy(); land && land->GetCarrier()) {
        const CProvince* at = land->GetCarrier()->GetLocation();
        return at && CanReachBySea(*at, *goal);
    }
    const CProvince* location = army.GetLocation();
    if (!location) return false;
    const COwnerArea* area = location->GetOwnerArea();
    if (!area) {
        auto coastal = [](const CProvince* p) { return p && p->IsLand() && p->GetTemplate() && p->GetTemplate()->IsCoastal(); };
        if (coastal(location)) return true;
        if (const CProvinceTemplate* shape = location->GetTemplate())
            for (const SNeighbor& record : shape->GetNeighbors())
                if (record.kind != NEIGHBOR_IMPASSABLE && coastal(TransportProvince(record.id))) return true;
        return false;
    }
    for (const CProvince* member : area->GetProvinces()) {
        if (!member || !member->GetTemplate() || !member->GetTemplate()->IsCoastal()) continue;
        const CProvince* sea = TransportProvince(GetPortSeaZone(member->GetId()));
        if (sea && CanReachBySea(*sea, *goal)) return true;
    }
    return false;
}
