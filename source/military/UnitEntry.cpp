// Which provinces a unit may enter, and where a beaten unit falls back to.
// Only reads state, except for the retreat's one draw per scored land
// neighbour when asked to randomize.
#include <cstdint>

#include "country/Country.h"
#include "country/CountryAccess.h"
#include "country/CountryDatabase.h"
#include "country/Relation.h"
#include "data/Random.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "map/RebelFaction.h"
#include "map/RebelType.h"
#include "military/Leader.h"
#include "military/PathFind.h"
#include "military/Unit.h"
#include "military/UnitList.h"
#include "rules/GameView.h"

namespace {

// The caller id of the retreat's draw in the random log.
constexpr int32_t kRetreatCaller = 0;

const CDiplomacyStatus* EntryStatusBetween(const CCountryTag& country, const CCountryTag& other) {
    if (!country.IsValid() || !other.IsValid() || !HasCountryDatabase()) return nullptr;
    const CCountry* c = GetCountry(country);
    return c ? c->GetDiplomacyStatus(other.GetIndex()) : nullptr;
}

bool IsAlliedWith(const CCountryTag& country, const CCountryTag& other) {
    const CDiplomacyStatus* status = EntryStatusBetween(country, other);
    return status && status->HasAlliance();
}

bool IsExploring(const CLeader& leader) {
    return leader.GetType() == CLeader::CONQUISTADOR || leader.GetType() == CLeader::EXPLORER;
}

// Armies of countries at war with the tag stand in the province.
bool HasHostileArmies(const CProvince& province, const CCountryTag& tag) {
    for (const CUnit* unit : province.GetUnits().GetUnits())
        if (unit->IsArmy() && IsAtWarWith(unit->GetOwner(), tag)) return true;
    return false;
}

}  // namespace

bool CUnit::CanEnter(const CProvince& province) const {
    const CCountryTag& owner = GetOwner();
    if (IsDiscoveryOn() && !province.IsDiscoveredBy(owner)) return IsExploring(*GetLeader());
    // The province is known to the owner here (or discovery is off), which
    // settles the rest of the rule: war with its owner, the rebels', natives'
    // and pirates' freedom and an exploring leader only matter once access is
    // granted, and then the known province lets the unit in already.
    return HasAccessToProvince(owner, province);
}

bool CUnit::OwnerMayEnter(const CProvince& province) const {
    const CCountryTag& owner = province.GetOwnerTag();
    if (!owner.IsValid() || !GetOwner().IsValid()) return false;
    if (HasAccessToCountry(GetOwner(), owner)) return true;
    return IsAtWarWith(GetOwner(), owner) && HasAccessToProvince(GetOwner(), province);
}

bool CArmy::CanEnter(const CProvince& province) const {
    if (!province.IsLand()) {
        // At sea an army only goes aboard.
        for (const CUnit* unit : province.GetUnits().GetUnits())
            if (unit->IsNavy() && static_cast<const CNavy*>(unit)->CanCarry(*this)) return true;
        return false;
    }
    // A stranded army may always fall back into its location owner's land.
    if (IsStranded() && GetLocation() && GetLocation()->GetOwnerTag().GetIndex() == province.GetOwnerTag().GetIndex())
        return true;
    return CUnit::CanEnter(province);
}

bool CNavy::CanEnter(const CProvince& province) const {
    if (province.IsLand()) {
        if (!province.IsOwnedPort()) return false;
        const CCountryTag& controller = province.GetControllerTag();
        if (IsAtWarWith(controller, GetOwner()) || !HasAccessToCountry(GetOwner(), controller)) return false;
    }
    return CUnit::CanEnter(province);
}

int32_t CUnit::FindRetreatProvince(bool randomize) const {
    const CCountryTag& owner = GetOwner();
    if (owner.IsNatives()) return 0;
    const CRebelFaction* faction = owner.IsRebels() ? FindRebelFactionOfUnit(*this) : nullptr;
    if (owner.IsRebels() && (!faction || !faction->GetType() || !faction->GetType()->IsResilient())) return 0;
    const CProvince* location = GetLocation();
    const CMap* map = GetMap();
    if (!location || !location->GetTemplate() || !map) return 0;

    const CProvinceTemplate& here = *location->GetTemplate();
    const int64_t strength = GetTotalStrength().GetRaw() / 1000;
    int32_t best = 0;
    int64_t bestScore = 0;
    for (int32_t i = 0; i < here.GetNumNeighbors(); ++i) {
        const SNeighbor& record = here.GetNeighborEntry(i);
        if (!IsUnitProvinceId(record.id)) continue;
        const CProvince* province = map->GetMapProvince(record.id);
        if (!province || !CanEnter(*province) || CPathFind::IsStraitBlocked(this, record)) continue;
        int64_t score = 0;
        if (!province->IsLand()) {
            if (faction) continue;
            score = 3000;
        } else {
            // Off a ship only into the port of the sea it lies in.
            if (!location->IsLand() &&
                (!province->GetTemplate() || province->GetTemplate()->GetPortSeaProvinceId() != location->GetId()))
                continue;
            if (faction && !faction->CanTarget(*province)) continue;
            if (!CanHoldIn(*province)) continue;
            const bool hostile = HasHostileArmies(*province, owner);
            if (hostile && !province->HasCombat())
                score += (strength - province->GetUnits().GetHostileArmyStrength(owner) / 5) * 1000;
            const CCountryTag& provinceOwner = province->GetOwnerTag();
            const CCountryTag& controller = province->GetControllerTag();
            const bool owned = provinceOwner.IsValid() && provinceOwner.GetIndex() == owner.GetIndex();
            const bool controlled = controller.IsValid() && controller.GetIndex() == owner.GetIndex();
            if (!province->HasOwner())
                score += 20;
            else if (owned && controlled)
                score += 4000;
            else if (controlled)
                score += 3000;
            else if (IsAlliedWith(controller, owner))
                score += 2500;
            else if (owned)
                score += 2000;
            else if (IsAlliedWith(provinceOwner, owner))
                score += 1500;
            else
                score += 1000;
            if (randomize) score += int64_t{GetRandom(kRetreatCaller) % 4} * 1000;
            if (!hostile) score *= 200;
            // A garrison stronger than the unit holds its walls against it.
            if (controller.IsValid() && IsAtWarWith(controller, owner) && !province->IsUnderSiege() &&
                province->GetGarrison().GetRaw() / 1000 > GetTotalStrength().GetRaw())
                score = 0;
        }
        if (score > 10 && score > bestScore) {
            best = record.id;
            bestScore = score;
        }
    }
    return best;
}
