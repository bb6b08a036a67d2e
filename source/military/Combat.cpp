// The combat model: sides, units joining and leaving, the kinds' setup.
#include "military/Combat.h"

#include <algorithm>

#include "data/Keywords.h"
#include "data/Random.h"
#include "map/Province.h"
#include "map/Terrain.h"
#include "military/Leader.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "rules/UnitType.h"

namespace {

// Both per-category arrays have 7 entries, so categories 0 to 6 pass. The accessors below rely on
// this test: an invalid category reads as 0, and an amount added to one is dropped.
bool ValidCategory(int32_t category) { return category >= 0 && category < CCombatant::kCategoryCount; }

int32_t CategoryOf(const CSubUnit& subUnit) { return subUnit.GetType()->GetCategory(); }

// Matches by address, takes out every occurrence and does nothing when the subunit is not listed.
void EraseSubUnit(std::vector<CSubUnit*>& list, const CSubUnit* subUnit) {
    std::erase(list, subUnit);
}

}  // namespace

// --- CCombatant ----------------------------------------------------------------------------

void CCombatant::AddUnit(CUnit& unit) {
    for (CSubUnit* subUnit : unit.GetSubUnits()) subUnit->SetTarget(nullptr);
    m_units.Add(&unit);
    AddCountry(unit.GetOwner());
}

// The keep flag has no effect at this level; CCombat::RemoveUnit reads it for the unit's
// presentation.
void CCombatant::RemoveUnit(CUnit& unit, bool) {
    m_units.Remove(&unit);
    // Rebuilt rather than erasing the owner's tag, because another unit of the same country may
    // still be on the side.
    RebuildCountries();
}

// The base side has no rows, reserves or retreat list to clean; land sides override this.
void CCombatant::RemoveSubUnit(const CSubUnit&) {}

void CCombatant::DailyPhase(CCombatant&, int32_t) {}

bool CCombatant::WouldFightUnit(const CUnit& unit) const { return m_units.AllWouldFight(&unit); }

// The linear search keeps the order of arrival, so the first country stays first while units join.
void CCombatant::AddCountry(const CCountryTag& tag) {
    for (const CCountryTag& known : m_countries)
        if (known == tag) return;
    m_countries.push_back(tag);
}

void CCombatant::RebuildCountries() {
    m_countries.clear();
    for (const CUnit* unit : m_units.GetUnits()) AddCountry(unit->GetOwner());
}

void CCombatant::RollDice() { m_dice = GetRandom(5) % 10; }

CFixedPoint CCombatant::GetStartNumber(int32_t category) const {
    return ValidCategory(category) ? m_startNumber[category] : CFixedPoint(0);
}

void CCombatant::AddStartNumber(int32_t category, CFixedPoint amount) {
    // Amounts add up as units join. RemoveUnit never lowers them, so the figure covers units that
    // have since left.
    if (ValidCategory(category)) m_startNumber[category] += amount;
}

CFixedPoint CCombatant::GetCategoryLosses(int32_t category) const {
    return ValidCategory(category) ? m_categoryLosses[category] : CFixedPoint(0);
}

void CCombatant::AddCategoryLosses(int32_t category, CFixedPoint amount) {
    if (ValidCategory(category)) m_categoryLosses[category] += amount;
}

CLeader* CCombatant::GetLeader() const {
    // Units are asked in list order, so with several leaders the earliest listed unit's leader
    // commands.
    for (const CUnit* unit : m_units.GetUnits())
        if (unit->HasLeader()) return unit->GetLeader();
    return nullptr;
}

void CCombatant::ReleaseUnits() {
    // The caller must still hold the combat: with the weak link expired, the list would empty but
    // no unit would have its link cleared.
    const std::shared_ptr<CCombat> combat = GetCombat();
    // A copy: restoring a model must not disturb the walk.
    const std::vector<CUnit*> units = m_units.GetUnits();
    for (CUnit* unit : units) {
        // Only links to this very combat are cut, so a unit already tied to another fight keeps
        // that one. A battle also restores the idle presentation; a siege link is just cleared.
        if (combat && unit->GetBattle() == combat) {
            unit->ClearBattle();
            unit->RestoreIdlePresentation();
        } else if (combat && unit->GetSiege() && unit->GetSiege().get() == combat.get()) {
            unit->ClearSiege();
        }
    }
    m_units.Clear();
}

int32_t CCombatant::GetCombatKind() const {
    const std::shared_ptr<CCombat> combat = GetCombat();
    return combat ? combat->GetKind() : COMBAT_NONE;
}

// --- CNavalCombatant -----------------------------------------------------------------------

void CNavalCombatant::AddUnit(CUnit& unit) {
    CCombatant::AddUnit(unit);
    // Each ship counts as a flat 1000 whatever its strength: three ships of one category add 3000
    // to it.
    for (const CSubUnit* ship : unit.GetSubUnits()) AddStartNumber(CategoryOf(*ship), CFixedPoint(1000));
}

// --- CLandCombatant ------------------------------------------------------------------------

int32_t CLandCombatant::SlotOfPosition(int32_t position) {
    // Odd positions go left of the centre and even ones right. Position 3 gives step 2 and slot
    // 14, position 4 gives step 2 and slot 18. Position 29 gives step 15 and slot 1, so slots 0
    // and 31 are never produced.
    const int32_t step = (position + 1) / 2;
    return kCentreSlot + (position % 2 == 1 ? -step : step);
}

// Also false when the side has no combat, so CCombat::Setup must run before units are added, or a
// siege side would be treated as one in battle.
bool CLandCombatant::IsInSiege() const { return GetCombatKind() == COMBAT_SIEGE; }

void CLandCombatant::AddUnit(CUnit& unit) {
    // Only a battle side records start numbers and fills reserves; a siege side takes the other
    // path below.
    if (!IsInSiege()) {
        CCombatant::AddUnit(unit);
        for (const CSubUnit* regiment : unit.GetSubUnits())
            AddStartNumber(CategoryOf(*regiment), FixedMultiply(regiment->GetStrength(), regiment->GetSizeModifier()));
        // A side already placed takes the newcomers into its reserves. (A
        // save lists a side's units before its rows, so a loading side is
        // never placed yet here.)
        if (m_deployed)
            for (CSubUnit* subUnit : unit.GetSubUnits())
                if (std::find(m_reserves.begin(), m_reserves.end(), subUnit) == m_reserves.end())
                    m_reserves.push_back(subUnit);
        return;
    }
    const std::shared_ptr<CCombat> combat = GetCombat();
    CProvince* province = combat ? combat->GetLocation() : nullptr;
    // The holder is read before and after the unit joins, and the province is told only if it
    // differs, with the old holder passed on.
    const CCountryTag before = province ? province->GetCurrentController() : CCountryTag();
    CCombatant::AddUnit(unit);
    if (province && !(province->GetCurrentController() == before)) province->OnHolderChanged(before);
}

void CLandCombatant::RemoveUnit(CUnit& unit, bool keep) {
    const std::shared_ptr<CCombat> combat = GetCombat();
    // Left null in a battle, which switches off both holder checks below.
    CProvince* province = combat && IsInSiege() ? combat->GetLocation() : nullptr;
    const CCountryTag before = province ? province->GetCurrentController() : CCountryTag();
    CCombatant::RemoveUnit(unit, keep);
    // The unit's regiments must leave the rows and lists too, or those would keep pointing at
    // subunits no longer on this side.
    for (const CSubUnit* subUnit : unit.GetSubUnits()) RemoveSubUnit(*subUnit);
    if (province && !(province->GetCurrentController() == before)) province->OnHolderChanged(before);
}

void CLandCombatant::RemoveSubUnit(const CSubUnit& subUnit) {
    // Slots are emptied in place, so the neighbours keep their positions; the reserves and retreat
    // lists close up instead.
    for (CSubUnit*& slot : m_front)
        if (slot == &subUnit) slot = nullptr;
    for (CSubUnit*& slot : m_back)
        if (slot == &subUnit) slot = nullptr;
    EraseSubUnit(m_reserves, &subUnit);
    EraseSubUnit(m_retreat, &subUnit);
}

CSubUnit* CLandCombatant::GetFrontSlot(int32_t slot) const {
    // Slot 30 is included because it is the highest one SlotOfPosition gives, for position 28.
    return slot >= 0 && slot <= kPositionCount ? m_front[slot] : nullptr;
}

CSubUnit* CLandCombatant::GetBackSlot(int32_t slot) const {
    return slot >= 0 && slot <= kPositionCount ? m_back[slot] : nullptr;
}

void CLandCombatant::SetFrontSlot(int32_t slot, CSubUnit* subUnit) {
    if (slot >= 0 && slot < kSlotCount) m_front[slot] = subUnit;
}

void CLandCombatant::SetBackSlot(int32_t slot, CSubUnit* subUnit) {
    if (slot >= 0 && slot < kSlotCount) m_back[slot] = subUnit;
}

// --- CCombat -------------------------------------------------------------------------------

CCombat::CCombat() = default;

// Units on a side hold weak links only: they read as in no combat once it
// is gone.
CCombat::~CCombat() = default;

void CCombat::Setup() {
    // Empty until a shared pointer owns the combat, so this cannot be done in a constructor. The
    // manager calls it right after creating the combat, before any unit joins.
    const std::weak_ptr<CCombat> self = weak_from_this();
    m_attackerSide->SetCombat(self);
    m_defenderSide->SetCombat(self);
}

bool CCombat::DailyUpdate() { return false; }

int32_t CCombat::GetTerrainDefender() const { return m_terrain ? m_terrain->GetDefender() : 0; }

void CCombat::AddAttackerUnit(CUnit& unit) {
    m_attackerSide->AddUnit(unit);
    // The cast holds because CSiegeCombat is the only kind for which IsBattle is false; another
    // such kind would need its own branch. shared_from_this throws if no shared pointer owns the
    // combat.
    if (IsBattle())
        unit.SetBattle(shared_from_this());
    else
        unit.SetSiege(std::static_pointer_cast<CSiegeCombat>(shared_from_this()));
    unit.PlayBattleFire(true);
}

void CCombat::AddDefenderUnit(CUnit* unit) {
    // A siege starts with no defending unit, and StartCombat then passes null.
    if (!unit) return;
    m_defenderSide->AddUnit(*unit);
    if (IsBattle())
        unit->SetBattle(shared_from_this());
    else
        unit->SetSiege(std::static_pointer_cast<CSiegeCombat>(shared_from_this()));
    unit->PlayBattleFire(false);
}

void CCombat::RemoveUnit(CUnit& unit, bool keep) {
    if (!IsBattle()) {
        unit.ClearSiege();
    } else {
        // The battle is settled while the leaving unit is still listed and linked. With attackers
        // A and defenders B and C, removing A calls EndBattle(true), while removing B settles
        // nothing because C fights on.
        const std::vector<CUnit*>& attackers = m_attackerSide->GetUnits().GetUnits();
        const std::vector<CUnit*>& defenders = m_defenderSide->GetUnits().GetUnits();
        if (attackers.size() == 1 && attackers.front() == &unit)
            EndBattle(true);
        else if (defenders.size() == 1 && defenders.front() == &unit)
            EndBattle(false);
        unit.ClearBattle();
    }
    if (!keep) unit.RestoreIdlePresentation();
    // Both sides are asked, since the unit does not say which one it stood on.
    m_attackerSide->RemoveUnit(unit, keep);
    m_defenderSide->RemoveUnit(unit, keep);
}

bool CCombat::JoinUnit(CUnit& unit) {
    const bool hostileToAttacker = m_attackerSide->WouldFightUnit(unit);
    const bool hostileToDefender = m_defenderSide->WouldFightUnit(unit);
    // A unit joins the side it would not fight against the one it would. Hostile to both or to
    // neither, it stays out.
    if (hostileToDefender && !hostileToAttacker) {
        AddAttackerUnit(unit);
        return true;
    }
    if (hostileToAttacker && !hostileToDefender) {
        AddDefenderUnit(&unit);
        return true;
    }
    return false;
}

void CCombat::End() {
    // Units go first, even when there is no province to notify.
    m_attackerSide->ReleaseUnits();
    m_defenderSide->ReleaseUnits();
    if (!m_location) return;
    // Only this combat: a combat ended a second time must not take the
    // province from the one fighting there now.
    if (IsBattle()) {
        if (m_location->GetCombat().get() == this) m_location->ClearCombat();
    } else if (m_location->GetSiege() == this) {
        m_location->OnSiegeEnded();
    }
}

// --- the kinds -----------------------------------------------------------------------------

CLandCombat::CLandCombat() {
    // Each kind must create both sides here, because Setup and the side accessors dereference them
    // without a check.
    m_attackerSide = std::make_unique<CLandCombatant>(true);
    m_defenderSide = std::make_unique<CLandCombatant>(false);
}

// The manager writes the combat under this keyword and picks the class to create from it on
// loading, so the two must agree.
int32_t CLandCombat::GetType() const { return KW_LAND_COMBAT; }

CNavalCombat::CNavalCombat() {
    m_attackerSide = std::make_unique<CNavalCombatant>(true);
    m_defenderSide = std::make_unique<CNavalCombatant>(false);
}

int32_t CNavalCombat::GetType() const { return KW_NAVAL_COMBAT; }

CSiegeCombat::CSiegeCombat() {
    m_attackerSide = std::make_unique<CLandCombatant>(true);
    // The fortress side tests hostility through the province's controller instead of its units, so
    // besiegers can join while no defending unit is listed.
    m_defenderSide = std::make_unique<CFortressCombatant>();
}

int32_t CSiegeCombat::GetType() const { return KW_SIEGE_COMBAT; }

bool CSiegeCombat::JoinUnit(CUnit& unit) {
    // Newcomers can only join the besiegers. One already sieging is refused, which keeps it from
    // being added twice, and so is one on the move.
    if (!GetDefender().WouldFightUnit(unit) || unit.IsSieging() || unit.IsMoving()) return false;
    AddAttackerUnit(unit);
    return true;
}
