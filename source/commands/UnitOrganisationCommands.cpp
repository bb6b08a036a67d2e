/*
 * Regroups units and the regiments or ships inside them: merging, reinforcing, consolidating,
 * detaching, renaming, disbanding and transferring. The orders fall into three families, holding a
 * list of units, one unit or one subunit, and each family shares its reading, writing and acting
 * country. References are resolved when an order is checked and again when it runs, so a vanished
 * object ends the work early. The three detachments share one Execute and differ in which subunits
 * they choose and when they are allowed. Subunits change units by passing the result of
 * RemoveSubUnit straight to AddSubUnit.
 */
#include "commands/UnitOrganisationCommands.h"

#include <algorithm>
#include <cstdint>

#include "commands/OrderProvince.h"
#include "commands/StandingCommands.h"
#include "country/Country.h"
#include "country/CountrySession.h"
#include "data/Keywords.h"
#include "data/Random.h"
#include "data/Reader.h"
#include "data/ReferenceObject.h"
#include "data/Writer.h"
#include "map/Province.h"
#include "military/CombatManager.h"
#include "military/Leader.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "military/UnitIds.h"
#include "rules/UnitType.h"
#include "session/Session.h"

namespace {

// The cast turns an id that names some other kind of object into null, so callers treat it like an
// id that names nothing.
CUnit* FindUnitById(const CId& id) {
    if (id.IsNull()) return nullptr;
    return dynamic_cast<CUnit*>(FindObjectById(id));
}

// The combat manager looks at a unit that has come to stand in its
// province: a fight or a siege may start or take it in.
void ShowUnitToCombat(CUnit& unit) {
    // Does nothing when there is no combat manager or the unit has no location, so callers need
    // not check either.
    CCombatManager* manager = GetGameCombatManager();
    if (manager && unit.GetLocation()) manager->HandleUnitInProvince(unit, *unit.GetLocation());
}

// The in-simulation flag set for a scope and given back whichever way the
// scope is left.
class CSimulationScope {
public:
    // Remembers the earlier value instead of assuming false: a scope opened while the flag is
    // already set leaves it set on the way out.
    CSimulationScope() : m_was(IsInSimulation()) { SetInSimulation(true); }
    ~CSimulationScope() { SetInSimulation(m_was); }
    CSimulationScope(const CSimulationScope&) = delete;
    CSimulationScope& operator=(const CSimulationScope&) = delete;

private:
    bool m_was;
};

// Full strength of a regiment or a ship.
constexpr int32_t kFullSubUnitStrength = 1000;

// The later unit's leader takes over the merged unit when the merged unit
// has none, or when it rates strictly higher; otherwise it is released with
// its unit and stays its country's.
void MergeLeader(CUnit& target, CUnit& unit) {
    if (!unit.HasLeader()) return;
    CLeader* theirs = unit.GetLeader();
    // A tie keeps the leader already in place: against a value of 5, another 5 is released and a 6
    // takes over.
    if (target.HasLeader() && theirs->GetValue() <= target.GetLeader()->GetValue()) return;
    target.SetLeader(nullptr);
    target.SetLeader(theirs);
}

}  // namespace

// The empty name must be let through before the second test, which refuses it.
bool IsGivableUnitName(const std::string& name) { return name.empty() || IsTypableProvinceName(name); }

// --- the list orders ---------------------------------------------------------------------------

CUnitListCommand::CUnitListCommand(int32_t type, const std::vector<const CUnit*>& units) : CGameCommand(type) {
    // Null pointers are dropped and the order of the rest is kept. That order matters, since the
    // first unit gives the acting country and is the preferred target of a merge.
    for (const CUnit* unit : units)
        if (unit) m_units.emplace_back(*unit);
}

CCountryTag CUnitListCommand::GetActingCountry() const {
    // Only the first reference is asked. If it no longer resolves, the result is the empty tag
    // even when later units still exist.
    const CUnit* first = m_units.empty() ? nullptr : m_units.front().Resolve();
    return first ? first->GetOwner() : CCountryTag();
}

void CUnitListCommand::WriteMembers(CWriter& writer) const {
    // Writes one unit key per reference, in list order. Reading appends one entry per key, so the
    // first unit is still first after a round trip.
    for (const CUnitReference& unit : m_units) unit.Write(writer, KW_UNIT);
    CCommand::WriteMembers(writer);
}

void CUnitListCommand::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_UNIT) {
        CUnitReference unit;
        // A value that is no id block adds nothing.
        if (unit.Read(reader)) m_units.push_back(unit);
        return;
    }
    CCommand::ReadToken(reader, keyId);
}

std::vector<const CUnit*> CUnitListCommand::ResolveUnits() const {
    std::vector<const CUnit*> units;
    units.reserve(m_units.size());
    // A unit that is gone stays in the result as a null entry, so sizes and positions match
    // m_units. Whoever uses the list has to deal with the nulls.
    for (const CUnitReference& unit : m_units) units.push_back(unit.Resolve());
    return units;
}

// --- merge_units -------------------------------------------------------------------------------

CMergeCommand::CMergeCommand() : CUnitListCommand(KW_MERGE_UNITS, {}) {}

CMergeCommand::CMergeCommand(const std::vector<const CUnit*>& units) : CUnitListCommand(KW_MERGE_UNITS, units) {}

bool CMergeCommand::IsValidInGame() const { return CanMergeUnits(ResolveUnits()); }

// Folds the listed units into the first one that still resolves. With A gone and B and C present,
// B becomes the target and C is emptied into it and deleted.
void CMergeCommand::Execute() {
    CUnit* target = nullptr;
    for (const CUnitReference& reference : m_units) {
        CUnit* unit = reference.Resolve();
        if (!unit) continue;
        if (!target) {
            target = unit;
            continue;
        }
        // The target may be listed twice. Without this test the loop below would keep taking its
        // subunits out and putting them back without end.
        if (unit == target) continue;
        while (unit->GetSubUnitCount() > 0) target->AddSubUnit(unit->RemoveSubUnit(*unit->GetSubUnits().begin()));
        // Cargo moves only when both units are fleets, and it has to move before the old fleet is
        // deleted.
        CNavy* fleet = unit->AsNavy();
        CNavy* targetFleet = target->AsNavy();
        if (fleet && targetFleet) {
            // A copy: loading an army aboard the target takes it out of this
            // fleet's list.
            const std::vector<CArmy*> carried = fleet->GetCarriedArmies();
            for (CArmy* army : carried) targetFleet->LoadArmy(*army);
        }
        // The leader is compared while the emptied unit still exists, so this has to come before
        // DeleteUnit.
        MergeLeader(*target, *unit);
        DeleteUnit(*unit);
    }
}

std::unique_ptr<CCommand> CMergeCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CMergeCommand>(*this);
}

// --- reinforce ---------------------------------------------------------------------------------

CReinforceCommand::CReinforceCommand() : CUnitListCommand(KW_REINFORCE, {}) {}

CReinforceCommand::CReinforceCommand(const std::vector<const CUnit*>& units) : CUnitListCommand(KW_REINFORCE, units) {}

bool CReinforceCommand::IsValidInGame() const {
    const std::vector<const CUnit*> units = ResolveUnits();
    // This test has to come first: the comparison below dereferences every entry, while
    // ResolveUnits leaves null for a missing unit, so such lists must already be refused here.
    if (!CanReinforceUnits(units)) return false;
    // The sender holds the first unit's country: the others must be its too.
    return std::all_of(units.begin(), units.end(),
                       [&units](const CUnit* unit) { return unit->GetOwner() == units.front()->GetOwner(); });
}

std::unique_ptr<CCommand> CReinforceCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CReinforceCommand>(*this);
}

// --- consolidate -------------------------------------------------------------------------------

CConsolidateCommand::CConsolidateCommand() : CUnitOrderCommand(KW_CONSOLIDATE, CUnitReference()) {}

CConsolidateCommand::CConsolidateCommand(const CUnit& unit) : CUnitOrderCommand(KW_CONSOLIDATE, CUnitReference(unit)) {}

// Tops up each weak subunit from other weak ones of the same type and the same mercenary status.
// Strengths of 400, 700 and 300 go like this: the first takes 600 from the second and is full, the
// second, now at 100, takes all 300 of the third, and the third is dissolved. That leaves 1000 and
// 400, so the total of 1400 is unchanged.
void CConsolidateCommand::Execute() {
    CUnit* unit = m_unit.Resolve();
    if (!unit) return;
    // The list as it stands; a subunit dissolved on the way is struck out.
    std::vector<CSubUnit*> subUnits(unit->GetSubUnits().begin(), unit->GetSubUnits().end());
    const CFixedPoint full(kFullSubUnitStrength);
    for (size_t q = 0; q < subUnits.size(); ++q) {
        CSubUnit* filled = subUnits[q];
        // Skips entries struck out earlier and subunits that need nothing.
        if (!filled || filled->GetStrength() >= full) continue;
        CFixedPoint need = full - filled->GetStrength();
        for (size_t s = 0; s < subUnits.size(); ++s) {
            CSubUnit* giver = subUnits[s];
            // Only weak subunits give. A full one is left whole, which also protects those filled
            // in earlier rounds from being drained again.
            if (s == q || !giver || giver->GetStrength() >= full) continue;
            // Hired and regular troops never mix, and neither do different types, even when that
            // leaves several weak subunits in the unit.
            if (giver->GetType() != filled->GetType() || giver->IsMercenary() != filled->IsMercenary()) continue;
            // Limited by both sides: with 600 needed and 300 at hand, 300 move and the search goes
            // on with 300 still needed.
            const CFixedPoint taken = std::min(need, giver->GetStrength());
            giver->SetStrength(giver->GetStrength() - taken);
            filled->SetStrength(filled->GetStrength() + taken);
            // A giver that started at zero ends here as well: it hands over nothing and is
            // removed.
            if (giver->GetStrength() <= CFixedPoint(0)) {
                unit->RemoveSubUnit(giver);
                // The copied list would otherwise keep pointing at a subunit that has left the
                // unit, and later rounds would read it.
                subUnits[s] = nullptr;
            }
            need = need - taken;
            if (filled->GetStrength() >= full) break;
        }
    }
}

std::unique_ptr<CCommand> CConsolidateCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CConsolidateCommand>(*this);
}

// --- the detachments ---------------------------------------------------------------------------

void CDetachCommand::Execute() {
    // Builds a new unit beside the old one and moves the chosen subunits into it. Derived orders
    // supply the choice through ChooseSubUnits and the kind of unit through MakesFleet.
    CUnit* unit = m_unit.Resolve();
    CCountry* owner = unit ? FindOrderCountry(unit->GetOwner()) : nullptr;
    CProvince* location = unit ? unit->GetLocation() : nullptr;
    // Leaves before anything is created, since the new unit needs an owner to hold it and a
    // province to stand in.
    if (!owner || !location) return;
    // The choice is collected in its own list first, because moving subunits changes the list they
    // are chosen from.
    const std::vector<CSubUnit*> leaving = ChooseSubUnits(*unit);
    const bool fleet = MakesFleet();
    std::unique_ptr<CUnit> owned;
    if (fleet)
        owned = std::make_unique<CNavy>();
    else
        owned = std::make_unique<CArmy>();
    // The plain pointer is kept because ownership passes to the country in AddUnit below, after
    // which the unique pointer is empty.
    CUnit* made = owned.get();
    // Id and name are set before the country receives the unit, so it never holds this one unnamed
    // or without its id.
    made->SetId(CreateUnitId());
    made->SetName(owner->GenerateUnitName(fleet, location->GetId()));
    owner->AddUnit(std::move(owned));
    made->SetLocation(location);
    for (CSubUnit* subUnit : leaving) made->AddSubUnit(unit->RemoveSubUnit(subUnit));
    // Split off an army aboard a fleet, the new army stays aboard with it.
    if (CArmy* army = unit->AsArmy(); army && army->GetCarrier() && made->AsArmy())
        army->GetCarrier()->LoadArmy(*made->AsArmy());
    // Comes last, so that the combat manager sees the new unit with its province and its subunits
    // already in place.
    ShowUnitToCombat(*made);
}

CDetachMercCommand::CDetachMercCommand() : CDetachCommand(KW_DETACH_MERC, CUnitReference()) {}

CDetachMercCommand::CDetachMercCommand(const CUnit& unit) : CDetachCommand(KW_DETACH_MERC, CUnitReference(unit)) {}

bool CDetachMercCommand::IsValidInGame() const {
    const CUnit* unit = m_unit.Resolve();
    const CCountry* owner = unit ? FindOrderCountry(unit->GetOwner()) : nullptr;
    // A missing unit and an unknown owner are both refused here; the actual conditions are the
    // country's to judge.
    return owner && owner->CanDetachMercenaries(*unit);
}

// Only gathers pointers; the unit stays unchanged until Execute moves the chosen regiments.
std::vector<CSubUnit*> CDetachMercCommand::ChooseSubUnits(const CUnit& unit) const {
    std::vector<CSubUnit*> chosen;
    for (CSubUnit* regiment : unit.GetSubUnits())
        if (regiment->IsMercenary()) chosen.push_back(regiment);
    return chosen;
}

std::unique_ptr<CCommand> CDetachMercCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CDetachMercCommand>(*this);
}

CDetachSiegeCommand::CDetachSiegeCommand() : CDetachCommand(KW_DETACH_SIEGE, CUnitReference()) {}

CDetachSiegeCommand::CDetachSiegeCommand(const CUnit& unit) : CDetachCommand(KW_DETACH_SIEGE, CUnitReference(unit)) {}

bool CDetachSiegeCommand::IsValidInGame() const {
    const CUnit* unit = m_unit.Resolve();
    const CCountry* owner = unit ? FindOrderCountry(unit->GetOwner()) : nullptr;
    return owner && owner->CanDetachSiege(*unit);
}

// Takes infantry regiments in list order until their running total reaches the garrison, and
// leaves the rest with the original unit. If the infantry falls short, all of it is chosen.
std::vector<CSubUnit*> CDetachSiegeCommand::ChooseSubUnits(const CUnit& unit) const {
    std::vector<CSubUnit*> chosen;
    const CProvince* location = unit.GetLocation();
    if (!location) return chosen;
    // Men in thousandths, as the garrison counts them.
    const int64_t garrison = location->GetGarrison().GetRaw();
    int64_t moved = 0;
    for (CSubUnit* regiment : unit.GetSubUnits()) {
        // Other categories are passed over without being counted, so they stay behind and do not
        // bring the total any closer to the garrison.
        if (regiment->GetType()->GetCategory() != UNIT_INFANTRY) continue;
        // Tested before the next regiment is added, so the last one taken may carry the total past
        // the garrison, and a garrison of zero takes none.
        if (moved >= garrison) break;
        // Widened to 64 bits before multiplying: in 32 bits, the factor of 1000000 would overflow
        // for a raw strength above 2147.
        moved += int64_t{regiment->GetStrength().GetRaw()} * 1000000 / 1000;
        chosen.push_back(regiment);
    }
    return chosen;
}

std::unique_ptr<CCommand> CDetachSiegeCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CDetachSiegeCommand>(*this);
}

CDetachBlockadeCommand::CDetachBlockadeCommand() : CDetachCommand(KW_DETACH_BLOCKADE, CUnitReference()) {}

CDetachBlockadeCommand::CDetachBlockadeCommand(const CUnit& unit)
    : CDetachCommand(KW_DETACH_BLOCKADE, CUnitReference(unit)) {}

bool CDetachBlockadeCommand::IsValidInGame() const {
    const CUnit* unit = m_unit.Resolve();
    const CCountry* owner = unit ? FindOrderCountry(unit->GetOwner()) : nullptr;
    return owner && owner->CanDetachForBlockade(*unit);
}

std::vector<CSubUnit*> CDetachBlockadeCommand::ChooseSubUnits(const CUnit& unit) const {
    // One ship: the first.
    std::vector<CSubUnit*> chosen;
    // The count is checked because the first element of an empty list must not be read.
    if (unit.GetSubUnitCount() > 0) chosen.push_back(*unit.GetSubUnits().begin());
    return chosen;
}

std::unique_ptr<CCommand> CDetachBlockadeCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CDetachBlockadeCommand>(*this);
}

// --- rename_unit -------------------------------------------------------------------------------

CRenameUnitCommand::CRenameUnitCommand() : CUnitOrderCommand(KW_RENAME_UNIT, CUnitReference()) {}

CRenameUnitCommand::CRenameUnitCommand(const CUnit& unit, std::string name)
    : CUnitOrderCommand(KW_RENAME_UNIT, CUnitReference(unit)), m_name(std::move(name)) {}

void CRenameUnitCommand::WriteMembers(CWriter& writer) const {
    // Writes the unit itself and then calls CCommand directly; going through CUnitOrderCommand
    // would write the unit key a second time.
    m_unit.Write(writer, KW_UNIT);
    writer.WriteString(KW_NAME, m_name);
    CCommand::WriteMembers(writer);
}

void CRenameUnitCommand::ReadToken(CReader& reader, int32_t keyId) {
    // Takes only the name; the unit and the remaining keys go up through the base class.
    if (keyId == KW_NAME) {
        reader.ReadString(m_name);
        return;
    }
    CUnitOrderCommand::ReadToken(reader, keyId);
}

// The name is judged only here, and Execute sets it as it stands. An empty name is accepted.
bool CRenameUnitCommand::IsValidInGame() const { return m_unit.Resolve() && IsGivableUnitName(m_name); }

void CRenameUnitCommand::Execute() {
    if (CUnit* unit = m_unit.Resolve()) unit->SetName(m_name);
}

std::unique_ptr<CCommand> CRenameUnitCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CRenameUnitCommand>(*this);
}

// --- the subunit orders ------------------------------------------------------------------------

CCountryTag CSubUnitOrderCommand::GetActingCountry() const {
    // Goes through ResolveHeld, so the unit behind the subunit can be asked for its owner without
    // a further null test.
    const CSubUnit* subUnit = ResolveHeld();
    return subUnit ? subUnit->GetUnit()->GetOwner() : CCountryTag();
}

void CSubUnitOrderCommand::WriteMembers(CWriter& writer) const {
    m_subUnit.Write(writer, KW_SUB_UNIT);
    CCommand::WriteMembers(writer);
}

void CSubUnitOrderCommand::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_SUB_UNIT) {
        m_subUnit.Read(reader);
        return;
    }
    CCommand::ReadToken(reader, keyId);
}

// Treats a subunit that belongs to no unit as not found. The methods that call this rely on it and
// use GetUnit without checking the result.
CSubUnit* CSubUnitOrderCommand::ResolveHeld() const {
    CSubUnit* subUnit = m_subUnit.Resolve();
    return subUnit && subUnit->GetUnit() ? subUnit : nullptr;
}

// --- disband_regiment --------------------------------------------------------------------------

CDisbandRegimentCommand::CDisbandRegimentCommand() : CSubUnitOrderCommand(KW_DISBAND_REGIMENT, CSubUnitReference()) {}

CDisbandRegimentCommand::CDisbandRegimentCommand(const CSubUnit& subUnit)
    : CSubUnitOrderCommand(KW_DISBAND_REGIMENT, CSubUnitReference(subUnit)) {}

bool CDisbandRegimentCommand::IsValidInGame() const {
    const CSubUnit* subUnit = ResolveHeld();
    // Taking part in a battle or a siege blocks the order, whichever side the unit is on.
    return subUnit && !subUnit->GetUnit()->IsInBattle() && !subUnit->GetUnit()->IsSieging();
}

void CDisbandRegimentCommand::Execute() {
    // What RemoveSubUnit returns is not passed on to another unit, unlike in a transfer, so the
    // subunit simply leaves.
    if (CSubUnit* subUnit = ResolveHeld()) subUnit->GetUnit()->RemoveSubUnit(subUnit);
}

std::unique_ptr<CCommand> CDisbandRegimentCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CDisbandRegimentCommand>(*this);
}

// --- rename_sub_unit ---------------------------------------------------------------------------

CRenameSubUnitCommand::CRenameSubUnitCommand() : CSubUnitOrderCommand(KW_RENAME_SUB_UNIT, CSubUnitReference()) {}

CRenameSubUnitCommand::CRenameSubUnitCommand(const CSubUnit& subUnit, std::string name)
    : CSubUnitOrderCommand(KW_RENAME_SUB_UNIT, CSubUnitReference(subUnit)), m_name(std::move(name)) {}

void CRenameSubUnitCommand::WriteMembers(CWriter& writer) const {
    // As with renaming a unit, the subunit is written here and the subunit base is bypassed, so
    // that its key appears once.
    m_subUnit.Write(writer, KW_SUB_UNIT);
    writer.WriteString(KW_NAME, m_name);
    CCommand::WriteMembers(writer);
}

void CRenameSubUnitCommand::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_NAME) {
        reader.ReadString(m_name);
        return;
    }
    CSubUnitOrderCommand::ReadToken(reader, keyId);
}

bool CRenameSubUnitCommand::IsValidInGame() const { return ResolveHeld() && IsGivableUnitName(m_name); }

void CRenameSubUnitCommand::Execute() {
    if (CSubUnit* subUnit = ResolveHeld()) subUnit->SetName(m_name);
}

std::unique_ptr<CCommand> CRenameSubUnitCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CRenameSubUnitCommand>(*this);
}

// --- transfer_subunit --------------------------------------------------------------------------

CTransferSubUnitCommand::CTransferSubUnitCommand() : CSubUnitOrderCommand(KW_TRANSFER_SUBUNIT, CSubUnitReference()) {}

// The target is kept as a bare id and looked up only in Execute, so building the order does not
// require the target unit to be at hand.
CTransferSubUnitCommand::CTransferSubUnitCommand(const CId& target, const CSubUnit& subUnit, bool clientOnly)
    : CSubUnitOrderCommand(KW_TRANSFER_SUBUNIT, CSubUnitReference(subUnit)), m_target(target), m_clientOnly(clientOnly) {}

void CTransferSubUnitCommand::WriteMembers(CWriter& writer) const {
    // In this order the unit key names the receiving unit, not the one the subunit leaves; that
    // one is found through the subunit.
    writer.WriteId(KW_UNIT, m_target);
    m_subUnit.Write(writer, KW_SUB_UNIT);
    // Written only when set, so an ordinary transfer carries no such key and the reader leaves the
    // flag at its initial value.
    if (m_clientOnly) writer.WriteBool(KW_CLIENT_ONLY, true);
    CCommand::WriteMembers(writer);
}

void CTransferSubUnitCommand::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_UNIT: {
            CId id;
            // Read into a local first, so a value that is no id leaves the earlier target
            // untouched.
            if (reader.ReadId(id)) m_target = id;
            return;
        }
        case KW_CLIENT_ONLY: reader.ReadBool(m_clientOnly); return;
        default: CSubUnitOrderCommand::ReadToken(reader, keyId); return;
    }
}

// Checks only who may send the client-only form. An ordinary transfer passes whatever it names,
// because the target, the subunit, the owners and the country's rule are all tested in Execute.
bool CTransferSubUnitCommand::IsValidInGame() const {
    // The authority does not execute a client-only transfer: one from
    // anyone else would move the regiment on the clients alone.
    return !m_clientOnly || IsAuthorityMachine(GetMachineId());
}

void CTransferSubUnitCommand::Execute() {
    const CSession* session = GetSession();
    // A client-only order runs on clients alone: it is dropped on the authority and also when
    // there is no session.
    if (m_clientOnly && (!session || session->IsAuthority())) return;
    CUnit* target = FindUnitById(m_target);
    if (!target) return;
    // Held until the method ends, so the flag covers the move and the combat call and is restored
    // on every return below.
    const CSimulationScope simulation;
    CSubUnit* subUnit = ResolveHeld();
    if (!subUnit) return;
    CUnit* from = subUnit->GetUnit();
    // Only into a unit of the same owner: another country's unit would take
    // the regiment from its owner.
    if (target->GetOwner() != from->GetOwner()) return;
    const CCountry* owner = FindOrderCountry(target->GetOwner());
    // Same ownership is not enough; the country's own transfer rule has the last word, and a
    // refusal leaves both units unchanged.
    if (!owner || !owner->CanTransferSubUnits(*from, target)) return;
    CNavy* oldFleet = from->AsNavy();
    CNavy* newFleet = target->AsNavy();
    // The receiving fleet keeps the longer time at sea: 5 months joining 2 gives 5, and 2 joining
    // 5 stays 5. Otherwise moving ships into a fresher fleet would shorten their voyage.
    if (oldFleet && newFleet && oldFleet->GetMonthsAtSea() > newFleet->GetMonthsAtSea())
        newFleet->SetMonthsAtSea(oldFleet->GetMonthsAtSea());
    target->AddSubUnit(from->RemoveSubUnit(subUnit));
    // A count of 1 after the move means the target was empty before, so combat looks at it when
    // its first subunit arrives. A second arrival makes the count 2 and does not repeat the call.
    if (!m_clientOnly && !target->IsSieging() && target->GetSubUnitCount() == 1) ShowUnitToCombat(*target);
}

std::unique_ptr<CCommand> CTransferSubUnitCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CTransferSubUnitCommand>(*this);
}
