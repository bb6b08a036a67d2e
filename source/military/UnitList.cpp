/*
 * Keeps a list of units and answers questions about it as a whole, then settles when single units
 * fight, besiege and blockade. The list stores plain pointers and never deletes a unit. Nearly all
 * totals pass through SumOver, which takes one function to choose units and one to value them,
 * adds in 64 bits and leaves the caller to clamp the result to 32. The fighting rules build on
 * each other: AllWouldFight asks WouldFight of each unit, which ends in IsHostileTo, while
 * CanBlockade rests on IsHostileToController.
 */
#include "military/UnitList.h"

#include <algorithm>

#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryAccess.h"
#include "country/CountryDatabase.h"
#include "data/Random.h"
#include "map/Province.h"
#include "map/RebelFaction.h"
#include "military/Regiment.h"
#include "military/Combat.h"
#include "military/Unit.h"
#include "rules/UnitType.h"
#include "system/Log.h"

bool CUnitList::Contains(const CUnit* unit) const {
    return std::find(m_units.begin(), m_units.end(), unit) != m_units.end();
}

void CUnitList::Add(CUnit* unit) {
    // A unit is held at most once, or every sum below would count it twice.
    if (!Contains(unit)) m_units.push_back(unit);
}

void CUnitList::Remove(const CUnit* unit) {
    const auto it = std::find(m_units.begin(), m_units.end(), unit);
    // Removing a unit that is not listed does nothing. The others keep their order.
    if (it != m_units.end()) m_units.erase(it);
}

namespace {

// Units are handed over non-const because some value functions, such as those applying pending
// losses, change the unit they measure.
template <class Pick, class Value>
int64_t SumOver(const std::vector<CUnit*>& units, Pick pick, Value value) {
    int64_t sum = 0;
    for (CUnit* unit : units)
        if (pick(*unit)) sum += value(*unit);
    return sum;
}

int32_t ClampCount(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

CFixedPoint UnitListClampFixed(int64_t raw) { return CFixedPoint(ClampCount(raw)); }

bool IsArmy(const CUnit& unit) { return unit.IsArmy(); }
bool IsNavy(const CUnit& unit) { return unit.IsNavy(); }
bool Any(const CUnit&) { return true; }
int64_t SubUnits(const CUnit& unit) { return unit.GetSubUnitCount(); }

// Each unit's value weighed by its number of subunits.
template <class Value>
CFixedPoint WeighedMean(const std::vector<CUnit*>& units, Value value) {
    int64_t sum = 0;
    int64_t n = 0;
    for (const CUnit* unit : units) {
        const int64_t count = unit->GetSubUnitCount();
        // Three subunits at 2.000 and one at 1.000 sum to 7000 over 4, giving 1.750. A unit
        // without subunits has no weight.
        sum += int64_t{value(*unit).GetRaw()} * (count * 1000) / 1000;
        n += count;
    }
    // With no subunits at all the mean is zero, which also avoids dividing by zero.
    return n == 0 ? CFixedPoint(0) : UnitListClampFixed(sum * 1000 / (n * 1000));
}

}  // namespace

int32_t CUnitList::CountRegiments(const CCountryTag& tag) const {
    // A tag with index 0, or the none tag, asks for the regiments of every country.
    const bool all = tag.GetIndex() == 0 || tag.IsNone();
    return ClampCount(SumOver(
        m_units, [&](const CUnit& u) { return u.IsArmy() && (all || u.GetOwner().GetIndex() == tag.GetIndex()); },
        SubUnits));
}

int32_t CUnitList::CountShips() const { return ClampCount(SumOver(m_units, IsNavy, SubUnits)); }

int32_t CUnitList::CountWarships() const {
    // Big and light ships only; transports have their own count below.
    return ClampCount(SumOver(m_units, IsNavy, [](const CUnit& u) {
        return u.CountSubUnitsOfCategory(UNIT_BIG_SHIP) + u.CountSubUnitsOfCategory(UNIT_LIGHT_SHIP);
    }));
}

int32_t CUnitList::CountTransports() const {
    return ClampCount(SumOver(m_units, IsNavy, [](const CUnit& u) { return u.CountSubUnitsOfCategory(UNIT_TRANSPORT); }));
}

int32_t CUnitList::CountSubUnits(int32_t category) const {
    return ClampCount(SumOver(m_units, Any, [category](const CUnit& u) { return u.CountSubUnitsOfCategory(category); }));
}

int32_t CUnitList::CountAllSubUnits() const { return ClampCount(SumOver(m_units, Any, SubUnits)); }

int32_t CUnitList::CountAssignedRegiments() const {
    return ClampCount(SumOver(m_units, IsArmy, [](const CUnit& u) { return u.GetAssignedSubUnits().size(); }));
}

int32_t CUnitList::CountAllAssigned() const {
    return ClampCount(SumOver(m_units, Any, [](const CUnit& u) { return u.GetAssignedSubUnits().size(); }));
}

int32_t CUnitList::CountHostileRegiments(const CCountryTag& tag) const {
    return ClampCount(
        SumOver(m_units, [&](const CUnit& u) { return u.IsArmy() && IsAtWarWith(u.GetOwner(), tag); }, SubUnits));
}

int32_t CUnitList::CountHostileSubUnits(const CCountryTag& tag) const {
    return ClampCount(SumOver(m_units, [&](const CUnit& u) { return IsAtWarWith(u.GetOwner(), tag); }, SubUnits));
}

int32_t CUnitList::GetHostileArmyStrength(const CCountryTag& tag) const {
    // The strength is clamped first and then cut to whole units, so 2999 raw gives 2.
    // CUnit::FindRetreatProvince weighs this figure against the retreating unit's own strength.
    return ClampCount(SumOver(m_units, [&](const CUnit& u) { return u.IsArmy() && IsAtWarWith(u.GetOwner(), tag); },
                              [](const CUnit& u) { return u.GetTotalStrength().GetRaw(); }) /
                      1000);
}

int32_t CUnitList::GetHostileFleetStrength(const CCountryTag& tag) const {
    return ClampCount(SumOver(m_units, [&](const CUnit& u) { return u.IsNavy() && IsAtWarWith(u.GetOwner(), tag); },
                              [](const CUnit& u) { return u.GetTotalStrength().GetRaw(); }) /
                      1000);
}

CFixedPoint CUnitList::GetTotal(int32_t category) const {
    return UnitListClampFixed(SumOver(m_units, Any, [category](const CUnit& u) -> int64_t {
        // Each ship counts as a full 1.000 however damaged it is, so three ships give 3000 raw;
        // armies give their actual strength in the category.
        if (u.IsNavy()) return int64_t{u.CountSubUnitsOfCategory(category)} * 1000;
        return u.GetCategoryStrength(category).GetRaw();
    }));
}

CFixedPoint CUnitList::GetTotalStrength() const {
    return UnitListClampFixed(SumOver(m_units, Any, [](const CUnit& u) { return u.GetTotalStrength().GetRaw(); }));
}

CFixedPoint CUnitList::GetArmyStrength() const {
    return UnitListClampFixed(SumOver(m_units, IsArmy, [](const CUnit& u) { return u.GetTotalStrength().GetRaw(); }));
}

CFixedPoint CUnitList::GetAssignedStrength() const {
    return UnitListClampFixed(SumOver(m_units, Any, [](const CUnit& u) { return u.GetAssignedStrength().GetRaw(); }));
}

CFixedPoint CUnitList::ApplyPendingLosses() {
    // More than a query: every unit in the list has its losses applied, in list order, and the sum
    // of what the calls return is the result.
    return UnitListClampFixed(SumOver(m_units, Any, [](CUnit& u) { return u.ApplyPendingLosses().GetRaw(); }));
}

CFixedPoint CUnitList::ApplyPendingLossesOfCategory(int32_t category) {
    return UnitListClampFixed(
        SumOver(m_units, Any, [category](CUnit& u) { return u.ApplyPendingLossesOfCategory(category).GetRaw(); }));
}

CFixedPoint CUnitList::GetAverageMorale() const {
    return WeighedMean(m_units, [](const CUnit& u) { return u.GetAverageMorale(); });
}

CFixedPoint CUnitList::GetMercenaryShare() const {
    return WeighedMean(m_units, [](const CUnit& u) { return u.GetMercenaryShare(); });
}

CFixedPoint CUnitList::GetAverageSailSpeed() const {
    return WeighedMean(m_units, [](const CUnit& u) { return u.GetAverageSailSpeed(); });
}

void CUnitList::MarkStrandedUnits() {
    for (CUnit* unit : m_units) {
        const CProvince* location = unit->GetLocation();
        // Only ever sets the mark. CUnit::DailyUpdate clears it once the unit has access again
        // where it stands.
        if (location && !HasAccessToProvince(unit->GetOwner(), *location)) unit->SetStranded(true);
    }
}

void CUnitList::RemoveDestroyedSubUnits(bool keepRegiments) {
    for (CUnit* unit : m_units) unit->RemoveDestroyedSubUnits(keepRegiments);
    // A second pass, after every unit has dropped its destroyed subunits, so that a fleet's
    // capacity is checked against armies already reduced, wherever they come in the list.
    for (CUnit* unit : m_units)
        if (CNavy* navy = unit->AsNavy()) navy->CheckTransportCapacity();
}

void CUnitList::AssignOwnSubUnits() {
    for (CUnit* unit : m_units) unit->AssignOwnSubUnits();
}

void CUnitList::ClearAssignments() {
    for (CUnit* unit : m_units) unit->ClearAssignments();
}

bool CUnitList::AllWouldFight(const CUnit* unit) const {
    // An empty list must answer no; all_of alone would say yes.
    if (!unit || m_units.empty()) return false;
    return std::all_of(m_units.begin(), m_units.end(), [unit](const CUnit* u) { return u->WouldFight(*unit); });
}

bool CUnit::CanSiege() const {
    // Strength must exceed 0.001, so a unit with exactly one thousandth left cannot besiege.
    const bool strong = GetTotalStrength().GetRaw() > 1;
    if (IsRandomLogEnabled()) {
        if (strong)
            LogLine(LOG_RANDOM, "unit", 4) << "Cant Siege: GetTotalStrength() " << FixedPointToString(GetTotalStrength())
                                           << " > CFixedPoint(0.001f) ";
        else
            LogLine(LOG_RANDOM, "unit", 5) << "GetTotalStrength() " << FixedPointToString(GetTotalStrength())
                                           << " < CFixedPoint(0.001f) ";
    }
    return !IsMoving() && !IsRetreating() && strong;
}

bool CUnit::WouldFight(const CUnit& other) const {
    if (IsStranded() || other.IsStranded()) return false;
    if (this == &other || GetOwner().GetIndex() == other.GetOwner().GetIndex()) return false;
    // Every test only reads and each failing one answers no: the plain
    // flags go before the battles, which are locked to be compared.
    if (IsRetreating() || other.IsRetreating()) return false;
    // Armies fight only armies, and fleets only fleets.
    if (IsArmy() != other.IsArmy()) return false;
    const CProvince* location = GetLocation();
    // This unit must be in its own element: an army at sea or a fleet in port does not fight.
    if (!location || location->IsLand() != IsArmy()) return false;
    const std::shared_ptr<CCombat> battle = GetBattle();
    const std::shared_ptr<CCombat> otherBattle = other.GetBattle();
    // Units in two different battles stay apart. If they share one, or at least one of them is
    // free, the question goes on to hostility.
    if (battle && otherBattle && battle != otherBattle) return false;
    return IsHostileTo(other);
}

bool CUnit::IsHostileTo(const CUnit& other) const {
    // Friendship on either side rules out hostility, even in a war between the owners. Index 0
    // means no friend, and without that test two units lacking a friend could match on it.
    if (GetFriendTag().GetIndex() != 0 && GetFriendTag().GetIndex() == other.GetOwner().GetIndex()) return false;
    if (other.GetFriendTag().GetIndex() != 0 && other.GetFriendTag().GetIndex() == GetOwner().GetIndex()) return false;
    return IsAtWarWith(GetOwner(), other.GetOwner());
}

bool CUnit::IsHostileToController(const CProvince& province) const {
    const CCountryTag& controller = province.GetControllerTag();
    // Most armies stand in their own country's land: no rule below makes a
    // unit hostile to its own country (no war is with oneself), and the
    // look-ups they make change nothing.
    if (GetOwner().GetIndex() == controller.GetIndex()) return false;
    if (GetFriendTag().IsValid() && GetFriendTag() == controller) return false;
    if (controller.IsRebels()) {
        // Rebels holding the province are no enemy to the country their faction serves, so that
        // country's units are let off before the war test.
        if (const CRebelFaction* faction = FindRebelFactionInProvince(province)) {
            const CCountryTag served = faction->GetFriendTag();
            if (served.GetIndex() != 0 && served == GetOwner()) return false;
        }
    }
    return IsAtWarWith(GetOwner(), controller);
}

bool CUnit::CanBlockade(const CProvince& province) const {
    if (IsInBattle() || IsRetreating() || !IsHostileToController(province)) return false;
    const CCountry* owner = HasCountryDatabase() ? GetCountry(GetOwner()) : nullptr;
    // An owner that cannot be found, or lacks the blockade technology, cannot blockade; nor can a
    // unit without subunits.
    return owner && owner->HasTechnologyBlockadeFlag() && GetSubUnitCount() > 0;
}

bool CUnit::MayOperateIn(const CProvince& province) const {
    const CCountryTag& owner = province.GetOwnerTag();
    // Follows the same two steps as CUnit::OwnerMayEnter, but without its early refusal of invalid
    // tags. Being at war is not enough by itself: the province must also be accessible.
    if (HasAccessToCountry(GetOwner(), owner)) return true;
    return IsAtWarWith(GetOwner(), owner) && HasAccessToProvince(GetOwner(), province);
}
