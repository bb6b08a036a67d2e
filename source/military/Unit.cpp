/*
 * Keeps an army's or fleet's parts in step with each other: its subunits, leader, path, place and
 * drawn model, and the armies aboard a fleet. A unit owns its subunits, which enter through
 * AddSubUnit and leave through RemoveSubUnit; the assigned list, the leader and the carrier are
 * plain links, cut on both sides before either end goes. Sums run in 64-bit raw values, a
 * thousandth each, and are narrowed on return. Loading goes row by row through ReadToken, derived
 * classes taking their own keys first, and OnReadDone registers the id. The closing functions move
 * a unit out of its country's list to delete it.
 */
#include "military/Unit.h"

#include <algorithm>
#include <utility>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "game/GameRunCounts.h"
#include "game/GameState.h"
#include "map/GraphicalMap.h"
#include "map/Map.h"
#include "map/Province.h"
#include "military/Combat.h"
#include "military/Leader.h"
#include "military/Regiment.h"
#include "military/UnitIds.h"
#include "rules/RulesObjects.h"
#include "rules/UnitType.h"
#include "system/Log.h"

namespace {

// The sponsor row's tag: a word naming a country of the table. A block is
// malformed (the reader skips it); an unknown tag is logged. Either names none.
CCountryTag ReadUnitSponsor(CReader& reader) {
    std::string text;
    if (!reader.ReadString(text)) return CCountryTag();
    const CCountryTag tag = HasCountryDatabase() ? GetCountryDatabase()->FindTag(text) : CCountryTag();
    if (!tag.IsValid()) LogLine(LOG_ERROR, "unit", 1) << "Sponsor '" << text << "' of a unit in savegame names no country";
    return tag;
}

}  // namespace

CUnit::CUnit() = default;

CUnit::~CUnit() {
    // A subunit can have been assigned elsewhere since, and AssignSubUnit does not take it off
    // this list. Only links that still point here are cleared, so the newer one survives.
    for (CSubUnit* subUnit : m_assigned)
        if (subUnit->GetAssignedUnit() == this) subUnit->SetAssignedUnit(nullptr);
    SetLeader(nullptr);
    // The army or fleet part is gone already: nothing may ask the unit what
    // it is.
    LeaveLocationQuietly();
    // The subunits are owned here, so they go last, after the links that lead to this unit are
    // cut.
    m_subUnits.DeleteAll();
    if (m_model) m_model->Hide();
}

bool IsUnitProvinceId(int32_t id) {
    // Valid ids run from 1 to the count minus one: with a count of 100, 1 and 99 pass while 0 and
    // 100 fail. Without a map every id fails, so the path getters give null.
    const CMap* map = GetMap();
    return map && id >= 1 && id < map->GetProvinceCount();
}

void CUnit::SetOwner(const CCountryTag& owner) {
    for (CSubUnit* subUnit : m_subUnits) subUnit->SetOwner(owner);
    // Compared before m_owner is overwritten. The model is rebuilt only for a real change of
    // country, and only on machines that draw the unit.
    const bool newCountry = owner.GetIndex() != m_owner.GetIndex();
    m_owner = owner;
    if (newCountry && m_graphicalMap) {
        CreateModel();
        PlaceModel();
    }
}

std::string CUnit::GetDisplayName(int32_t maxLength) const {
    // Room is needed for the three dots: a limit of 10 on a 12-byte name gives 7 bytes and the
    // dots, a limit of 3 the dots alone. A limit of 2 or less returns the whole name.
    if (maxLength > 2 && static_cast<size_t>(maxLength) < m_name.size())
        return m_name.substr(0, static_cast<size_t>(maxLength - 3)) + "...";
    return m_name;
}

CProvince* CUnit::GetNextPathProvince() const {
    return m_path.empty() || !IsUnitProvinceId(m_path.front()) ? nullptr : GetProvince(m_path.front());
}

CProvince* CUnit::GetPathDestination() const {
    return m_path.empty() || !IsUnitProvinceId(m_path.back()) ? nullptr : GetProvince(m_path.back());
}

void CUnit::SetRetreating(bool retreating) {
    m_retreating = retreating;
    // A retreat ends the patrol for good; clearing the retreat later does not bring it back.
    if (retreating) m_patrolling = false;
}

void CUnit::SetStranded(bool stranded) {
    // Tested against the owner of the moment, so a unit of a special tag cannot be marked as
    // stranded.
    m_stranded = stranded && !m_owner.IsSpecial();
}

CLeader* CUnit::GetLeader() const { return m_leader ? m_leader : GetNullLeader(); }

bool CUnit::CanTakeLeader(const CLeader& leader) const {
    // An army needs a land leader and any other unit a naval one. The leader must also be free or
    // already lead this unit.
    if (IsArmy() ? !leader.IsLandLeader() : !leader.IsNavalLeader()) return false;
    return leader.GetUnit() == nullptr || leader.GetUnit() == this;
}

void CUnit::SetLeader(CLeader* leader) {
    // A leader that is not real counts as none, so m_leader stays null and WriteMembers leaves out
    // the leader row.
    if (leader && !leader->IsRealLeader()) leader = nullptr;
    if (m_leader == leader) return;
    // Each side drops its link before calling the other, so the calls back
    // find nothing left to undo.
    CLeader* old = m_leader;
    m_leader = nullptr;
    if (old) old->SetUnit(nullptr);
    if (leader) leader->SetUnit(this);
    // Set last, so whatever the leader's SetUnit does to this link in the meantime, it ends at the
    // new leader.
    m_leader = leader;
}

void CUnit::AddSubUnit(std::unique_ptr<CSubUnit> subUnit) {
    if (!subUnit) return;
    // The subunit takes the unit's present owner; a later SetOwner passes the new one on.
    subUnit->SetOwner(m_owner);
    subUnit->SetUnit(this);
    // From here the list owns the subunit: RemoveSubUnit hands it back, or the destructor deletes
    // it.
    m_subUnits.PushBack(subUnit.release());
    RefreshFleetModel();
}

std::unique_ptr<CSubUnit> CUnit::RemoveSubUnit(CSubUnit* subUnit) {
    // A subunit this unit does not hold ends here with null, and nothing else is touched.
    if (!m_subUnits.RemoveValue(subUnit)) return nullptr;
    // No side of a battle or siege may keep the subunit in its rows.
    for (const std::shared_ptr<CCombat>& combat : {GetBattle(), std::shared_ptr<CCombat>(GetSiege())})
        if (combat) {
            // Both sides are asked, so the unit's own side need not be looked up first.
            combat->GetAttacker().RemoveSubUnit(*subUnit);
            combat->GetDefender().RemoveSubUnit(*subUnit);
        }
    subUnit->SetUnit(nullptr);
    // Ownership passes to the caller. One that ignores the result deletes the subunit, as
    // RemoveDestroyedSubUnits does.
    std::unique_ptr<CSubUnit> removed(subUnit);
    RefreshFleetModel();
    return removed;
}

void CUnit::RefreshFleetModel() {
    // The model only: placing the unit again would move it to the end of
    // its province's lists on machines that draw it.
    CNavy* navy = AsNavy();
    if (!navy || !m_graphicalMap || navy->GetModelName() == m_drawnModelName) return;
    CreateModel();
    PlaceModel();
}

bool CUnit::IsInActiveBattle() const {
    const std::shared_ptr<CCombat> battle = GetBattle();
    if (!battle) return false;
    // A battle is active for a unit only while the opposite side still has a country in it.
    if (battle->GetDefender().GetUnits().Contains(this)) return !battle->GetAttacker().GetCountries().empty();
    if (battle->GetAttacker().GetUnits().Contains(this)) return !battle->GetDefender().GetCountries().empty();
    // In a battle but listed on neither side: counted as active.
    return true;
}

bool CUnit::CanMove() const {
    if (m_retreating) return true;
    // In battle only the duration decides: at 4 the unit is held, at 5 it may leave. A retreating
    // unit has passed already.
    if (const std::shared_ptr<CCombat> battle = GetBattle()) return battle->GetDuration() >= 5;
    return m_subUnits.GetCount() > 0;
}

CFixedPoint CUnit::GetTotalStrength() const {
    int64_t total = 0;
    for (const CSubUnit* subUnit : m_subUnits) total += subUnit->GetStrength().GetRaw();
    // A full regiment is 1000 raw, so regiments at 1000, 500 and 250 give 1750, which reads as
    // 1.75.
    return CFixedPoint(static_cast<int32_t>(total));
}

CFixedPoint CUnit::GetCategoryStrength(int32_t category) const {
    int64_t total = 0;
    for (const CSubUnit* subUnit : m_subUnits)
        if (subUnit->GetType()->GetCategory() == category) total += subUnit->GetStrength().GetRaw();
    return CFixedPoint(static_cast<int32_t>(total));
}

int32_t CUnit::CountSubUnitsOfCategory(int32_t category) const {
    int32_t count = 0;
    for (const CSubUnit* subUnit : m_subUnits)
        if (subUnit->GetType()->GetCategory() == category) ++count;
    return count;
}

CFixedPoint CUnit::GetAverageMorale() const {
    if (m_subUnits.GetCount() == 0) return CFixedPoint(0);
    int64_t sum = 0;
    for (const CSubUnit* sub : m_subUnits) sum += sub->GetMorale().GetRaw();
    // The division drops the remainder: morales of 500, 800 and 801 give 2101 / 3 = 700.
    return CFixedPoint(static_cast<int32_t>(sum / m_subUnits.GetCount()));
}

CFixedPoint CUnit::GetMercenaryShare() const {
    const int64_t count = m_subUnits.GetCount();
    if (count == 0) return CFixedPoint(0);
    int64_t mercenaries = 0;
    for (const CSubUnit* subUnit : m_subUnits)
        if (subUnit->IsMercenary()) ++mercenaries;
    // Heads are counted, not strength. Multiplying before dividing keeps the thousandths: one
    // mercenary in three gives 333, or 0.333.
    return CFixedPoint(static_cast<int32_t>(mercenaries * 1000 / count));
}

CFixedPoint CUnit::GetAverageSailSpeed() const {
    const int64_t count = m_subUnits.GetCount();
    if (count == 0) return CFixedPoint(0);
    int64_t sum = 0;
    // The speed is a whole number, so it is scaled to thousandths before the division: speeds 7
    // and 8 give 15000 / 2 = 7500, or 7.5.
    for (const CSubUnit* subUnit : m_subUnits) sum += int64_t{subUnit->GetType()->GetSailSpeed()} * 1000;
    return CFixedPoint(static_cast<int32_t>(sum / count));
}

CFixedPoint CUnit::GetCombatValue(bool lowMoraleCurve, bool reduced,
                                  const std::vector<CSubUnit*>* excluded) const {
    int64_t total = 0;
    for (const CSubUnit* subUnit : m_subUnits) {
        // A null list excludes nobody.
        if (excluded && std::find(excluded->begin(), excluded->end(), subUnit) != excluded->end()) continue;
        total += subUnit->GetCombatValue(lowMoraleCurve, reduced).GetRaw();
    }
    return CFixedPoint(static_cast<int32_t>(total));
}

// Any negative category selects every subunit.
CFixedPoint CUnit::ApplyPendingLosses() { return ApplyPendingLossesOfCategory(-1); }

CFixedPoint CUnit::ApplyPendingLossesOfCategory(int32_t category) {
    int64_t men = 0;
    for (CSubUnit* subUnit : m_subUnits)
        if (category < 0 || subUnit->GetType()->GetCategory() == category)
            men += subUnit->ApplyPendingLosses().GetRaw();
    return CFixedPoint(static_cast<int32_t>(men));
}

void CUnit::RemoveDestroyedSubUnits(bool keepRegiments) {
    // Collected first and removed afterwards, because RemoveSubUnit changes the list being walked.
    // With keepRegiments an army keeps its empty regiments, while a fleet still loses its sunk
    // ships.
    std::vector<CSubUnit*> destroyed;
    for (CSubUnit* subUnit : m_subUnits)
        if (subUnit->GetStrength() <= CFixedPoint(0) && !(keepRegiments && IsArmy())) destroyed.push_back(subUnit);
    // Each leaves the battle's rows with the unit (RemoveSubUnit).
    for (CSubUnit* subUnit : destroyed) {
        // Counted before the removal, which deletes the subunit.
        CountGameRunLoss(*subUnit);
        RemoveSubUnit(subUnit);
    }
}

CFixedPoint CArmy::GetMissingStrength() const {
    int64_t missing = 0;
    // Measured against a full 1000 each: regiments at 1000 and 400 are missing 600, or 0.6.
    for (const CSubUnit* subUnit : GetSubUnits()) missing += 1000 - int64_t{subUnit->GetStrength().GetRaw()};
    return CFixedPoint(static_cast<int32_t>(missing));
}

CFixedPoint CArmy::GetMissingStrengthWithoutMercenaries() const {
    int64_t missing = 0;
    for (const CSubUnit* subUnit : GetSubUnits())
        if (!subUnit->IsMercenary()) missing += 1000 - int64_t{subUnit->GetStrength().GetRaw()};
    return CFixedPoint(static_cast<int32_t>(missing));
}

void CUnit::AssignSubUnit(CSubUnit& subUnit) {
    // A link only: the subunit stays owned by the unit that holds it in its own list.
    m_assigned.push_back(&subUnit);
    subUnit.SetAssignedUnit(this);
}

void CUnit::UnassignSubUnit(CSubUnit& subUnit) {
    subUnit.SetAssignedUnit(nullptr);
    std::erase(m_assigned, &subUnit);
}

void CUnit::AssignOwnSubUnits() {
    for (CSubUnit* subUnit : m_subUnits) AssignSubUnit(*subUnit);
}

CFixedPoint CUnit::GetAssignedStrength() const {
    int64_t total = 0;
    for (const CSubUnit* subUnit : m_assigned) total += subUnit->GetStrength().GetRaw();
    return CFixedPoint(static_cast<int32_t>(total));
}

namespace {

// 100 x the missing strength and 50 x the missing share of the morale;
// the morale term is -0.001 when there is no maximum.
int64_t NeedScore(const CSubUnit& subUnit) {
    const int64_t strength = 100 * (1000 - int64_t{subUnit.GetStrength().GetRaw()});
    const int64_t max = subUnit.GetMaxMorale().GetRaw();
    // Strength 600 and morale 1000 of 2000 score 100 x 400 = 40000 plus 50 x 1000 x 1000 / 2000 =
    // 25000, together 65000. The zero test also keeps the division from failing.
    const int64_t morale = max == 0 ? -1 : 50 * (max - subUnit.GetMorale().GetRaw()) * 1000 / max;
    return strength + morale;
}

}  // namespace

CSubUnit* CUnit::GetNeediestAssigned() const { return GetNeediestAssignedExcept({}); }

CSubUnit* CUnit::GetNeediestSubUnit(const std::vector<CSubUnit*>& excluded) const {
    CSubUnit* best = nullptr;
    int64_t bestScore = 0;
    for (CSubUnit* subUnit : m_subUnits) {
        if (std::find(excluded.begin(), excluded.end(), subUnit) != excluded.end()) continue;
        const int64_t score = NeedScore(*subUnit);
        // The first candidate is taken whatever its score, since a full-strength subunit without a
        // morale maximum scores -1 and would lose to the starting 0. On equal scores the earlier
        // one stays; null comes back only when no candidate is left.
        if (!best || score > bestScore) {
            best = subUnit;
            bestScore = score;
        }
    }
    return best;
}

CSubUnit* CUnit::GetNeediestAssignedExcept(const std::vector<CSubUnit*>& skipped) const {
    CSubUnit* best = nullptr;
    int64_t bestScore = 0;
    for (CSubUnit* subUnit : m_assigned) {
        if (std::find(skipped.begin(), skipped.end(), subUnit) != skipped.end()) continue;
        const int64_t score = NeedScore(*subUnit);
        // The same choice as in GetNeediestSubUnit, but among the assigned subunits, which other
        // units may own.
        if (!best || score > bestScore) {
            best = subUnit;
            bestScore = score;
        }
    }
    return best;
}

namespace {

// A province id of a save: the province, or null (with a log line) when
// the map holds no such province.
CProvince* ReadSavedProvince(CReader& reader, const char* key, const std::string& unit) {
    int32_t id = 0;
    // A value that cannot be read gives null without a log line of its own.
    if (!reader.ReadInt(id)) return nullptr;
    if (IsUnitProvinceId(id)) return GetProvince(id);
    LogLine(LOG_ERROR, "unit", 2) << "Unit '" << unit << "' in savegame has " << key << " " << id
                                  << ", which is no province";
    return nullptr;
}

}  // namespace

void CUnit::WriteMembers(CWriter& writer) const {
    CReferenceObject::WriteMembers(writer);
    // The name comes before the location and path rows, so the log lines written while reading
    // those can name the unit.
    writer.WriteString(KW_NAME, m_name);
    // Only a privateer has a sponsor; every other unit writes no row.
    if (m_sponsor.IsValid()) writer.WriteString(KW_SPONSOR, m_sponsor.GetText());
    if (m_leader) writer.WriteId(KW_LEADER, m_leader->GetId());
    if (m_previous) writer.WriteInt(KW_PREVIOUS, m_previous->GetId());
    writer.WriteFixedPoint(KW_MOVEMENT_PROGRESS, m_movementProgress);
    // Rows at their default are left out here and below, so a loaded unit relies on its members'
    // starting values for them.
    if (m_arrowState != 0) writer.WriteInt(KW_ARROW_STATE, m_arrowState);
    if (!m_path.empty()) writer.WriteIntList(KW_PATH, m_path);
    if (m_location) writer.WriteInt(KW_LOCATION, m_location->GetId());
    if (m_retreating) writer.WriteKeyword(KW_RETREAT, KW_YES);
    if (m_patrolling) writer.WriteKeyword(KW_PATROL, KW_YES);
    for (const CSubUnit* subUnit : m_subUnits)
        if (subUnit->IsRegiment() || subUnit->IsShip())
            writer.WriteObject(subUnit->IsRegiment() ? KW_REGIMENT : KW_SHIP, *subUnit);
    if (m_friend.IsValid()) writer.WriteString(KW_FRIEND, m_friend.GetText());
}

void CUnit::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_NAME: reader.ReadString(m_name); return;
        case KW_LOCATION: {
            // A location outside the map leaves the unit nowhere: its
            // country drops it.
            CProvince* location = ReadSavedProvince(reader, "location", m_name);
            // SetLocation is called only for a real province; otherwise the unit keeps the place
            // it had.
            if (location) SetLocation(location);
            return;
        }
        case KW_PREVIOUS: m_previous = ReadSavedProvince(reader, "previous", m_name); return;
        case KW_MOVEMENT_PROGRESS: reader.ReadFixedPoint(m_movementProgress); return;
        case KW_ARROW_STATE: reader.ReadInt(m_arrowState); return;
        case KW_RETREAT: m_retreating = ReadYesFlag(reader); return;
        case KW_PATROL: m_patrolling = ReadYesFlag(reader); return;
        case KW_PATH: {
            // The path stops before the first id the map does not hold.
            std::vector<int32_t> path;
            if (!reader.ReadIntList(path)) return;
            const auto bad = std::find_if(path.begin(), path.end(), [](int32_t id) { return !IsUnitProvinceId(id); });
            if (bad != path.end()) {
                LogLine(LOG_ERROR, "unit", 3) << "Unit '" << m_name << "' in savegame has " << *bad
                                              << " on its path, which is no province; the path ends before it";
                // With 0 as the first bad id, a path of 12, 40, 0, 7 is cut to 12, 40: the ids
                // after a gap could not be followed.
                path.erase(bad, path.end());
            }
            // Appended, so a second path row would lengthen the path rather than replace it.
            m_path.insert(m_path.end(), path.begin(), path.end());
            return;
        }
        case KW_FRIEND: {
            std::string text;
            // Unlike the sponsor, a tag that names no country is dropped here without a log line.
            if (reader.ReadString(text)) m_friend = HasCountryDatabase() ? GetCountryDatabase()->FindTag(text) : CCountryTag();
            return;
        }
        case KW_LEADER: {
            // Leaders are read before the units naming them; an id no leader
            // holds leaves the unit without one.
            CId id;
            // An id held by some other kind of object fails the cast and becomes null, which
            // SetLeader takes as no leader.
            if (reader.ReadId(id)) SetLeader(dynamic_cast<CLeader*>(FindObjectById(id)));
            return;
        }
        case KW_ID: CReferenceObject::ReadToken(reader, keyId); return;
        case KW_SPONSOR: {
            m_sponsor = ReadUnitSponsor(reader);
            return;
        }
        default:
            // The key depends on the derived class, so it cannot be a case label. A ship row
            // inside an army does not match and is skipped below.
            if (keyId == GetSubUnitKey()) {
                std::unique_ptr<CSubUnit> subUnit = MakeSubUnit();
                reader.ReadObject(*subUnit);
                AddSubUnit(std::move(subUnit));
                return;
            }
            // The value of an unknown key must still be consumed, or the reader would take it for
            // the next key.
            reader.SkipBlock();
            return;
    }
}

void CUnit::OnReadDone() {
    // The location read has placed the unit already.
    RegisterSavedUnitId(*this, m_name);
}

void CArmy::WriteMembers(CWriter& writer) const {
    CUnit::WriteMembers(writer);
    if (m_invasion) writer.WriteKeyword(KW_INVASION, KW_YES);
    writer.WriteInt(KW_TARGET, m_target);
    writer.WriteInt(KW_STAGING_PROVINCE, m_stagingProvince);
}

void CArmy::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_INVASION: m_invasion = ReadYesFlag(reader); return;
        case KW_TARGET: reader.ReadInt(m_target); return;
        case KW_STAGING_PROVINCE: reader.ReadInt(m_stagingProvince); return;
        // Keys the army does not know go on to the unit, which skips those it does not know
        // either.
        default: CUnit::ReadToken(reader, keyId); return;
    }
}

// Must match both the keyword WriteMembers uses for regiments and the class MakeSubUnit builds, or
// saved regiments would not load back.
int32_t CArmy::GetSubUnitKey() const { return KW_REGIMENT; }

std::unique_ptr<CSubUnit> CArmy::MakeSubUnit() const { return std::make_unique<CRegiment>(); }

void CNavy::WriteMembers(CWriter& writer) const {
    CUnit::WriteMembers(writer);
    // Carried armies are written inside the fleet's own block, which is how ReadToken knows their
    // carrier.
    for (const CArmy* army : m_carried) writer.WriteObject(KW_ARMY, *army);
    writer.WriteInt(KW_AT_SEA, m_monthsAtSea);
}

void CNavy::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_AT_SEA) {
        reader.ReadInt(m_monthsAtSea);
        return;
    }
    if (keyId == KW_ARMY) {
        auto army = std::make_unique<CArmy>();
        // Set before the rows are read, because AddSubUnit copies the owner to each regiment as it
        // arrives.
        army->SetOwner(GetOwner());
        reader.ReadObject(*army);
        LoadArmy(*army);
        // m_carried holds plain pointers, so this list is what keeps the army alive. Moving the
        // pointer does not move the army, and the link LoadArmy made stays good.
        m_readArmies.push_back(std::move(army));
        return;
    }
    CUnit::ReadToken(reader, keyId);
}

CArmy::~CArmy() {
    // The fleet must forget the army before it is gone, or m_carried would keep a dead pointer.
    if (m_carrier) m_carrier->UnloadArmy(*this);
}

CNavy::~CNavy() {
    // An army that outlives its fleet would otherwise call UnloadArmy on the destroyed fleet from
    // its own destructor.
    for (CArmy* army : m_carried) army->m_carrier = nullptr;
    m_carried.clear();
}

void CNavy::LoadArmy(CArmy& army) {
    // Loading twice changes nothing, so an army has one entry in the list. Room is not checked
    // here; CanCarry answers that.
    if (army.m_carrier == this) return;
    if (army.m_carrier) army.m_carrier->UnloadArmy(army);
    army.m_carrier = this;
    m_carried.push_back(&army);
}

void CNavy::UnloadArmy(CArmy& army) {
    if (army.m_carrier != this) return;
    std::erase(m_carried, &army);
    army.m_carrier = nullptr;
}

bool CNavy::CanCarry(const CArmy& army) const {
    if (army.GetOwner() != GetOwner() || IsInBattle() || IsMoving() || IsRetreating()) return false;
    // One transport carries one regiment: with 10 transports and 7 regiments aboard, an army of 3
    // fits and one of 4 does not.
    return int64_t{GetCarriedRegimentCount()} + army.GetSubUnitCount() <= CountTransports();
}

int32_t CNavy::GetCarriedRegimentCount() const {
    int32_t count = 0;
    for (const CArmy* army : m_carried) count += army->GetSubUnitCount();
    return count;
}

int32_t CNavy::CountTransports() const { return CountSubUnitsOfCategory(UNIT_TRANSPORT); }

int32_t CNavy::CountWarships() const {
    return CountSubUnitsOfCategory(UNIT_BIG_SHIP) + CountSubUnitsOfCategory(UNIT_LIGHT_SHIP);
}

void CNavy::CheckTransportCapacity() {
    // Most fleets carry nobody: their ships are not counted every day.
    if (m_carried.empty()) return;
    // Counted afresh after each loss: 7 regiments on 5 transports take two rounds. The first
    // carried army with regiments pays until it is empty, then the next one.
    while (GetCarriedRegimentCount() > CountTransports()) {
        CArmy* army = nullptr;
        for (CArmy* carried : m_carried)
            if (carried->GetSubUnitCount() > 0) {
                army = carried;
                break;
            }
        if (!army) return;
        // The returned pointer is dropped at once, which deletes the regiment.
        army->RemoveSubUnit(*army->GetSubUnits().begin());
        // The deletion is only queued, so the emptied army can still be in m_carried on the next
        // round; the search above passes over it.
        if (army->GetSubUnitCount() == 0)
            if (CGameState* state = GetGameState()) state->QueueUnitDeletion(*army);
    }
}

int32_t CNavy::GetSubUnitKey() const { return KW_SHIP; }

std::unique_ptr<CSubUnit> CNavy::MakeSubUnit() const { return std::make_unique<CShip>(); }

// The country's side of a deletion: it hands the unit over.
void CUnit::SnapshotSubUnits() {
    m_subUnitSnapshot.clear();
    m_hasSubUnitSnapshot = true;
    // Nothing is copied yet: the old list is emptied and the copy marked as due, which
    // CopySubUnitSnapshot then settles.
    m_subUnitSnapshotDue = true;
}

void CUnit::CopySubUnitSnapshot() const {
    m_subUnitSnapshotDue = false;
    m_subUnitSnapshot.clear();
    // Pointers are copied, not values: the list of members is frozen, but strength and morale read
    // through it are the current ones.
    for (CSubUnit* subUnit : m_subUnits) m_subUnitSnapshot.push_back(subUnit);
}

CSubUnit* CUnit::PickRegimentToHandOver() const {
    std::vector<CSubUnit*> subUnits;
    for (CSubUnit* subUnit : m_subUnits) subUnits.push_back(subUnit);
    return PickRegimentToHandOver(subUnits);
}

CSubUnit* CUnit::PickRegimentToHandOver(const std::vector<CSubUnit*>& subUnits) {
    CSubUnit* best = nullptr;
    int64_t bestScore = 0;
    for (CSubUnit* subUnit : subUnits) {
        if (!subUnit) continue;
        // Strength and morale weigh the same in raw units: 800 + 500 is chosen over 1000 + 200.
        // Null entries are passed over, and the earlier subunit wins a tie.
        const int64_t score = int64_t{subUnit->GetStrength().GetRaw()} + subUnit->GetMorale().GetRaw();
        if (!best || score > bestScore) {
            best = subUnit;
            bestScore = score;
        }
    }
    return best;
}

void CCountry::SnapshotSubUnits() {
    for (const std::unique_ptr<CUnit>& unit : m_units) unit->SnapshotSubUnits();
}

void CCountry::ClearSubUnitSnapshots() {
    for (const std::unique_ptr<CUnit>& unit : m_units) unit->ClearSubUnitSnapshot();
}

std::unique_ptr<CUnit> CCountry::TakeUnit(const CUnit* unit) {
    for (auto it = m_units.begin(); it != m_units.end(); ++it) {
        if (it->get() != unit) continue;
        // Moved out before the erase, which would otherwise destroy the unit. Returning right
        // after also means the iterator is not used once erase has made it invalid.
        std::unique_ptr<CUnit> taken = std::move(*it);
        m_units.erase(it);
        return taken;
    }
    return nullptr;
}

void DeleteUnit(CUnit& unit) {
    if (CGameState* state = GetGameState()) {
        state->DeleteUnit(unit);
        return;
    }
    // The unit leaves its province while it is still a whole army or fleet; by the time of ~CUnit
    // that part is gone.
    unit.SetLocation(nullptr);
    CCountry* country = GetCountry(unit.GetOwner());
    // The unit is destroyed when this pointer goes out of scope at the end of the function, so the
    // reference passed in is dead for the caller.
    std::unique_ptr<CUnit> owned = country ? country->TakeUnit(&unit) : nullptr;
    // A unit no country lists is its caller's to delete.
}

void DeleteUnitAfterTheDay(CUnit& unit) {
    // Without a game state there is no queue and the unit is deleted at once, so callers must not
    // count on it after this call.
    if (CGameState* state = GetGameState())
        state->QueueUnitDeletion(unit);
    else
        DeleteUnit(unit);
}
