// How fast a unit walks and when it gets over the next border: the speed
// comes from the military defines by what the unit is made of, the cost from
// the border record of its location; what a route costs, and whether a unit
// may hold or be ordered into a province. Only reads state.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvincePaths.h"
#include "map/ProvinceTemplate.h"
#include "military/Leader.h"
#include "military/PathFind.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "military/UnitList.h"
#include "rules/Defines.h"
#include "rules/GameView.h"
#include "rules/KT7Date.h"
#include "rules/UnitType.h"

namespace {

// Military defines of the speeds.
constexpr size_t kUnitSpeedDefineInfantry = 6;
constexpr size_t kUnitSpeedDefineCavalry = 7;
constexpr size_t kUnitSpeedDefineArtillery = 8;
constexpr size_t kUnitSpeedDefineBigShip = 9;
constexpr size_t kUnitSpeedDefineLightShip = 10;
constexpr size_t kUnitSpeedDefineGalley = 11;
constexpr size_t kUnitSpeedDefineTransport = 12;

}  // namespace

CFixedPoint CUnit::GetMovementSpeed() const {
    // Every category's strength summed in one walk of the regiments, each as
    // GetCategoryStrength sums it.
    std::array<int64_t, UNIT_CATEGORY_COUNT> totals{};
    for (const CSubUnit* subUnit : GetSubUnits()) {
        const int32_t category = subUnit->GetType()->GetCategory();
        if (category >= 0 && category < UNIT_CATEGORY_COUNT)
            totals[static_cast<size_t>(category)] += subUnit->GetStrength().GetRaw();
    }
    const auto has = [&totals](int32_t category) { return static_cast<int32_t>(totals[static_cast<size_t>(category)]) > 0; };
    const CDefines& defines = *GetDefines();
    if (IsNavy()) {
        // The slowest kind sets the pace: galleys, then big ships, then
        // transports; light ships alone sail fastest.
        if (has(UNIT_GALLEY)) return defines.GetMilitaryValue(kUnitSpeedDefineGalley);
        if (has(UNIT_BIG_SHIP)) return defines.GetMilitaryValue(kUnitSpeedDefineBigShip);
        if (has(UNIT_TRANSPORT)) return defines.GetMilitaryValue(kUnitSpeedDefineTransport);
        return defines.GetMilitaryValue(kUnitSpeedDefineLightShip);
    }
    size_t define = kUnitSpeedDefineCavalry;
    if (has(UNIT_ARTILLERY))
        define = kUnitSpeedDefineArtillery;
    else if (has(UNIT_INFANTRY))
        define = kUnitSpeedDefineInfantry;
    const int64_t speed = defines.GetMilitaryValue(define).GetRaw();
    if (!HasLeader()) return CFixedPoint(static_cast<int32_t>(speed));
    // Each point of manuever adds a twentieth.
    return CFixedPoint(static_cast<int32_t>(speed * (1000 + 50 * int64_t{GetLeader()->GetManuever()}) / 1000));
}

CFixedPoint CUnit::GetMoveCost() const {
    const CProvince* location = GetLocation();
    const CProvince* next = GetNextPathProvince();
    if (!location || !next || !location->GetTemplate()) return CFixedPoint(1000);
    const CProvinceTemplate& here = *location->GetTemplate();
    const int32_t record = here.GetNeighborIndex(next->GetId());
    if (record < 0) return CFixedPoint(1000);
    int64_t cost = here.GetNeighborPath(record).cost.GetRaw();
    // Unknown land is slow going for a country's own armies and fleets.
    if (!GetOwner().IsSpecial() && !next->IsDiscoveredBy(GetOwner())) cost *= 3;
    return CFixedPoint(static_cast<int32_t>(std::clamp<int64_t>(cost, INT32_MIN, INT32_MAX)));
}

CKT7Date CUnit::GetArrivalDate() const {
    CKT7Date date = GetCurrentGameDate();
    const int64_t cost = GetMoveCost().GetRaw();
    const int64_t speed = GetMovementSpeed().GetRaw();
    // A border that costs nothing is crossed today; a speed of 0 never
    // arrives, which is shown as today rather than never.
    if (cost <= 0 || speed <= 0) return date;
    const int64_t remaining = cost - GetMovementProgress().GetRaw();
    const int64_t days = std::max<int64_t>(remaining * 1000 / speed, 0);
    date.AddDays((days + 999) / 1000);
    return date;
}

int32_t CUnit::GetPathCost(int32_t from, int32_t to) const {
    std::vector<int32_t> route;
    if (!CPathFind().FindPath(*this, from, to, route)) return 0;
    const CMap* map = GetMap();
    int64_t sum = 0;
    int32_t previous = from;
    for (const int32_t next : route) {
        const CProvinceTemplate* here = map->GetProvinceTemplate(previous);
        const int32_t record = here && next != previous ? here->GetNeighborIndex(next) : -1;
        if (record >= 0) sum += here->GetNeighborPath(record).cost.GetRaw();
        previous = next;
    }
    return static_cast<int32_t>(std::clamp<int64_t>(sum / 1000, INT32_MIN, INT32_MAX));
}

int32_t CUnit::GetTravelTime(const CProvince& from, const CProvince& to) const {
    return GetPathCost(from.GetId(), to.GetId());
}

bool CUnit::CanHoldIn(const CProvince& province) const {
    if (IsNavy()) return true;
    const int64_t hostile = province.GetUnits().GetHostileArmyStrength(GetOwner());
    return hostile == 0 || hostile / 5 <= GetTotalStrength().GetRaw() / 1000;
}

bool CUnit::CanMoveTo(const CProvince& province) const {
    if (!CanEnter(province)) return false;
    const CProvince* location = GetLocation();
    // Aboard a fleet an army lands only on the coast the fleet lies off.
    if (IsArmy() && location && !location->IsLand() && province.IsLand() &&
        (!location->GetTemplate() || !location->GetTemplate()->IsNeighbor(province.GetId())))
        return false;
    if (IsInBattle() && (!CanHoldIn(province) || !province.IsDiscoveredBy(GetOwner()))) return false;
    if (IsNavy())
        for (const CArmy* army : static_cast<const CNavy*>(this)->GetCarriedArmies())
            if (army->IsMoving()) return false;
    return true;
}
