// How fast a unit walks and when it gets over the next border: the speed
// comes from the military defines by what the unit is made of, the cost from
// the border record of its location. Only reads state.
#include <algorithm>
#include <cstdint>

#include "map/Province.h"
#include "map/ProvincePaths.h"
#include "map/ProvinceTemplate.h"
#include "military/Leader.h"
#include "military/Unit.h"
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
    const auto has = [this](int32_t category) { return GetCategoryStrength(category).GetRaw() > 0; };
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
    const int64_t remaining = int64_t{GetMoveCost().GetRaw()} - GetMovementProgress().GetRaw();
    const int64_t speed = GetMovementSpeed().GetRaw();
    // A speed of 0 never arrives; it is shown as today rather than never.
    const int64_t days = speed > 0 ? std::max<int64_t>(remaining * 1000 / speed, 0) : 0;
    CKT7Date date = GetCurrentGameDate();
    date.AddDays((days + 999) / 1000);
    return date;
}
