#include "military/Unit.h"

#include <utility>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "game/GameState.h"
#include "map/Map.h"
#include "map/Province.h"
#include "military/Leader.h"
#include "military/Regiment.h"
#include "rules/RulesObjects.h"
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
    SetLeader(nullptr);
    SetLocation(nullptr);
    m_subUnits.DeleteAll();
}

void CUnit::SetOwner(const CCountryTag& owner) {
    m_owner = owner;
    for (CSubUnit* subUnit : m_subUnits) subUnit->SetOwner(owner);
}

void CUnit::SetLocation(CProvince* province) {
    if (m_location == province) return;
    if (m_location) m_location->RemoveUnit(this);
    m_location = province;
    if (m_location) m_location->AddUnit(this);
}

CLeader* CUnit::GetLeader() const { return m_leader ? m_leader : GetNullLeader(); }

bool CUnit::CanTakeLeader(const CLeader& leader) const {
    if (IsArmy() ? !leader.IsLandLeader() : !leader.IsNavalLeader()) return false;
    return leader.GetUnit() == nullptr || leader.GetUnit() == this;
}

void CUnit::SetLeader(CLeader* leader) {
    if (leader && !leader->IsRealLeader()) leader = nullptr;
    if (m_leader == leader) return;
    // Each side drops its link before calling the other, so the calls back
    // find nothing left to undo.
    CLeader* old = m_leader;
    m_leader = nullptr;
    if (old) old->SetUnit(nullptr);
    if (leader) leader->SetUnit(this);
    m_leader = leader;
}

void CUnit::AddSubUnit(std::unique_ptr<CSubUnit> subUnit) {
    if (!subUnit) return;
    subUnit->SetOwner(m_owner);
    subUnit->SetUnit(this);
    m_subUnits.PushBack(subUnit.release());
}

void CUnit::DeleteSubUnit(CSubUnit* subUnit) {
    if (m_subUnits.RemoveValue(subUnit)) delete subUnit;
}

CFixedPoint CUnit::GetTotalStrength() const {
    CFixedPoint total(0);
    for (const CSubUnit* subUnit : m_subUnits) total = total + subUnit->GetStrength();
    return total;
}

CFixedPoint CUnit::GetAverageMorale() const {
    if (m_subUnits.GetCount() == 0) return CFixedPoint(0);
    int64_t sum = 0;
    for (const CSubUnit* sub : m_subUnits) sum += sub->GetMorale().GetRaw();
    return CFixedPoint(static_cast<int32_t>(sum / m_subUnits.GetCount()));
}

CFixedPoint CUnit::GetMercenaryShare() const {
    const int64_t count = m_subUnits.GetCount();
    if (count == 0) return CFixedPoint(0);
    int64_t mercenaries = 0;
    for (const CSubUnit* subUnit : m_subUnits)
        if (subUnit->IsMercenary()) ++mercenaries;
    return CFixedPoint(static_cast<int32_t>(mercenaries * 1000 / count));
}

void CUnit::WriteMembers(CWriter& writer) const {
    CReferenceObject::WriteMembers(writer);
    writer.WriteString(KW_NAME, m_name);
    // Only a privateer has a sponsor; every other unit writes no row.
    if (m_sponsor.IsValid()) writer.WriteString(KW_SPONSOR, m_sponsor.GetText());
    if (m_leader) writer.WriteId(KW_LEADER, m_leader->GetId());
    if (m_location) writer.WriteInt(KW_LOCATION, m_location->GetId());
    for (const CSubUnit* subUnit : m_subUnits) writer.WriteObject(GetSubUnitKey(), *subUnit);
}

void CUnit::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_NAME: reader.ReadString(m_name); return;
        case KW_LOCATION: reader.ReadInt(m_readLocation); return;
        case KW_LEADER: {
            // Leaders are read before the units naming them; an id no leader
            // holds leaves the unit without one.
            CId id;
            if (reader.ReadId(id)) SetLeader(dynamic_cast<CLeader*>(FindObjectById(id)));
            return;
        }
        case KW_ID: CReferenceObject::ReadToken(reader, keyId); return;
        case KW_SPONSOR: {
            m_sponsor = ReadUnitSponsor(reader);
            return;
        }
        default:
            if (keyId == GetSubUnitKey()) {
                std::unique_ptr<CSubUnit> subUnit = MakeSubUnit();
                reader.ReadObject(*subUnit);
                AddSubUnit(std::move(subUnit));
                return;
            }
            // Keys of the units to come (path, ...) are passed over.
            reader.SkipBlock();
            return;
    }
}

void CUnit::OnReadDone() {
    if (!GetId().IsNull()) SetId(GetId());
    const CMap* map = GetMap();
    if (map && m_readLocation > 0 && m_readLocation < map->GetProvinceCount()) SetLocation(GetProvince(m_readLocation));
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
        default: CUnit::ReadToken(reader, keyId); return;
    }
}

int32_t CArmy::GetSubUnitKey() const { return KW_REGIMENT; }

std::unique_ptr<CSubUnit> CArmy::MakeSubUnit() const { return std::make_unique<CRegiment>(); }

void CNavy::WriteMembers(CWriter& writer) const {
    CUnit::WriteMembers(writer);
    writer.WriteInt(KW_AT_SEA, m_monthsAtSea);
}

void CNavy::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_AT_SEA) {
        reader.ReadInt(m_monthsAtSea);
        return;
    }
    CUnit::ReadToken(reader, keyId);
}

CArmy::~CArmy() {
    if (m_transport) m_transport->Disembark(*this);
}

CNavy::~CNavy() {
    for (CArmy* army : m_carried) army->m_transport = nullptr;
}

void CNavy::Embark(CArmy& army) {
    if (army.m_transport == this) return;
    if (army.m_transport) army.m_transport->Disembark(army);
    army.m_transport = this;
    m_carried.push_back(&army);
}

void CNavy::Disembark(CArmy& army) {
    if (army.m_transport != this) return;
    std::erase(m_carried, &army);
    army.m_transport = nullptr;
}

int32_t CNavy::GetSubUnitKey() const { return KW_SHIP; }

std::unique_ptr<CSubUnit> CNavy::MakeSubUnit() const { return std::make_unique<CShip>(); }

// The country's side of a deletion: it hands the unit over.
std::unique_ptr<CUnit> CCountry::TakeUnit(const CUnit* unit) {
    for (auto it = m_units.begin(); it != m_units.end(); ++it) {
        if (it->get() != unit) continue;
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
    unit.SetLocation(nullptr);
    CCountry* country = GetCountry(unit.GetOwner());
    std::unique_ptr<CUnit> owned = country ? country->TakeUnit(&unit) : nullptr;
    // A unit no country lists is its caller's to delete.
}
