// The month of a unit: attrition, the transport check, the refill of an
// army's regiments from the owner's manpower, the repair of a fleet's ships,
// morale recovery and a fleet's months at sea. The country's monthly pass
// runs it for each of its units in list order; every step reads and writes
// only game state, so every machine of a game gets the same month.
#include <algorithm>

#include "country/Country.h"
#include "country/CountryAccess.h"
#include "country/CountryDatabase.h"
#include "country/CountryEconomy.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "map/RebelFaction.h"
#include "map/RebelType.h"
#include "military/Combat.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "rules/Defines.h"
#include "rules/GameView.h"
#include "rules/ModifierDefinitions.h"
#include "rules/StaticModifiers.h"
#include "rules/Technology.h"
#include "rules/TechnologyStatus.h"

namespace {

// Military defines: the monthly refill of a regiment and repair of a ship
// at full maintenance.
constexpr size_t kArmyReinforceDefine = 28;
constexpr size_t kFleetRepairDefine = 29;

CCountry* OwnerCountry(const CUnit& unit) {
    return HasCountryDatabase() ? GetCountry(unit.GetOwner()) : nullptr;
}

// A sea province bordering land.
bool IsCoastalSea(const CProvince& province) {
    const CProvinceTemplate* shape = province.GetTemplate();
    return shape && shape->IsSea() && shape->IsCoast();
}

// The morale mercenaries fight up to: the owner's technology alone, with
// the land morale that army upkeep gives, not the country's own bonuses.
CFixedPoint MercenaryMaxMorale(const CCountry& owner) {
    CFixedPoint maximum = owner.GetTechnology().GetLandMorale();
    if (const CStaticModifierDatabase* statics = GetStaticModifierDatabase())
        if (const CStaticModifier* upkeep = statics->GetFixed(STATIC_LAND_MAINTENANCE))
            maximum += upkeep->GetValue(MODIFIER_LAND_MORALE);
    return maximum;
}

// The refill of the army's regiments; gives the strength drawn from the
// owner's manpower. Without apply nothing changes. Manpower is drawn
// regiment by regiment, so the first regiments are served first when it
// runs short.
CFixedPoint ReinforceRegiments(const CArmy& army, bool apply, const CFixedPoint* pool = nullptr) {
    const CFixedPoint rate = army.GetReinforceRate();
    const bool rebels = army.GetOwner().IsRebels();
    CCountry* owner = OwnerCountry(army);
    int64_t drawn = 0;
    for (CSubUnit* regiment : army.GetSubUnits()) {
        // Mercenaries of a country are paid to fight, not refilled; the
        // rebels refill every regiment without any manpower.
        if (regiment->IsMercenary() && !rebels) continue;
        CFixedPoint gain = std::min(rate, CFixedPoint(1000) - regiment->GetStrength());
        if (gain <= CFixedPoint(0)) continue;
        if (!rebels) {
            gain = std::min(gain, pool ? *pool : owner ? owner->GetManpower() : CFixedPoint(0));
            if (gain <= CFixedPoint(0)) continue;
            drawn += gain.GetRaw();
            if (apply) owner->ChangeManpower(CFixedPoint(0) - gain);
        }
        if (apply) regiment->SetStrength(regiment->GetStrength() + gain);
    }
    return CFixedPoint(static_cast<int32_t>(std::min<int64_t>(drawn, INT32_MAX)));
}

}  // namespace

// --- the monthly pass ----------------------------------------------------------------

void CUnit::MonthlyUpdate(int32_t& lost) {
    lost = 0;
    CCountry* owner = OwnerCountry(*this);
    if (!IsInBattle()) {
        // Attrition and the refill only while the game is played, not while
        // a save is read or a new game is set up; morale recovers either way.
        if (IsGameInProgress()) {
            int32_t attrition = 0;
            ApplyAttrition(attrition);
            lost += attrition;
            if (CNavy* navy = AsNavy()) navy->CheckTransportCapacity();
            if (!IsRetreating() && !IsEmbarked()) {
                CFixedPoint drawn;
                Reinforce(drawn, true);
            }
        }
        const std::shared_ptr<CSiegeCombat> siege = GetSiege();
        if (!siege || !siege->IsAssault()) RecoverMorale();
    }

    // Months at sea count only away from the owner's shores: not beside its
    // land, not in a coastal sea within its colonial range, nor with the
    // technology that spares its fleets.
    if (CNavy* navy = AsNavy(); navy && m_location && !m_location->IsLand()) {
        const bool nearHome = m_location->HasNeighborOwnedOrControlledBy(GetOwner());
        const bool inRange = owner && IsCoastalSea(*m_location) &&
                             owner->IsInColonialRange(m_location->GetId(), CFixedPoint(1000));
        const bool spared = owner && owner->GetTechnology().HasReducedNavalAttrition();
        if (!nearHome && !inRange && !spared) navy->SetMonthsAtSea(navy->GetMonthsAtSea() + 1);
    }

    // Peacetime losses at home are not the country's concern.
    if (owner && !owner->IsAtWar() && m_location && m_location->GetOwnerTag() == GetOwner()) lost = 0;
}

void CUnit::RecoverMorale() {
    const CCountry* owner = OwnerCountry(*this);
    if (!owner) return;
    const CFixedPoint regular = IsArmy() ? owner->GetLandMorale() : owner->GetNavalMorale();
    const CFixedPoint mercenary = IsArmy() ? MercenaryMaxMorale(*owner) : regular;
    for (CSubUnit* subUnit : m_subUnits) {
        const CFixedPoint maximum = subUnit->IsMercenary() ? mercenary : regular;
        if (subUnit->GetMorale() < maximum) subUnit->RecoverMorale(maximum);
    }
}

// --- armies: the refill -----------------------------------------------------------------

CFixedPoint CArmy::GetReinforceLocationFactor() const {
    const CProvince* location = GetLocation();
    if (!location) return CFixedPoint(0);
    const CCountryTag& owner = GetOwner();
    if (location->GetOwnerTag() == owner) return CFixedPoint(2000);
    if (owner.IsRebels()) {
        // Only a faction of a kind that gathers men on the march refills.
        const CRebelFaction* faction = FindRebelFactionOfUnit(*this);
        if (!faction || !faction->GetType() || !faction->GetType()->IsReinforcing()) return CFixedPoint(0);
        return location->GetControllerTag() == owner ? CFixedPoint(1000) : CFixedPoint(500);
    }
    if (!location->HasOwner()) return CFixedPoint(0);
    if (IsAtWarWith(location->GetControllerTag(), owner))
        return location->HasAccessibleNeighbor(owner) ? CFixedPoint(500) : CFixedPoint(100);
    return CFixedPoint(1000);
}

CFixedPoint CArmy::GetReinforceRate() const {
    const CCountry* owner = OwnerCountry(*this);
    if (!owner) return CFixedPoint(0);
    CFixedPoint rate = FixedMultiply(owner->GetLandMaintenance(), GetDefines()->GetMilitaryValue(kArmyReinforceDefine));
    rate = FixedMultiply(rate, GetReinforceLocationFactor());
    return FixedMultiply(rate, CFixedPoint(1000) + owner->GetTotalModifier().GetValue(MODIFIER_REINFORCE_SPEED));
}

void CArmy::Reinforce(CFixedPoint& out, bool apply) { out = ReinforceRegiments(*this, apply); }

CFixedPoint CArmy::GetReinforcementNeed() const { return ReinforceRegiments(*this, false); }

CFixedPoint CArmy::GetReinforcementNeed(CFixedPoint pool) const { return ReinforceRegiments(*this, false, &pool); }

// --- fleets: the repair ------------------------------------------------------------------

void CNavy::Reinforce(CFixedPoint& out, bool /*apply*/) {
    // Repair costs no manpower and the monthly pass is its only caller, so
    // it repairs whatever apply says.
    out = CFixedPoint(0);
    const CCountry* owner = OwnerCountry(*this);
    const CProvince* location = GetLocation();
    if (!owner || !location) return;
    const bool repairs = location->IsOwnedPort() || (owner->GetTotals().seaRepair && IsCoastalSea(*location)) ||
                         GetOwner().IsPirates();
    if (!repairs) return;
    const CFixedPoint rate = FixedMultiply(GetDefines()->GetMilitaryValue(kFleetRepairDefine), owner->GetNavalMaintenance());
    for (CSubUnit* ship : GetSubUnits()) ship->SetStrength(ship->GetStrength() + rate);
}
