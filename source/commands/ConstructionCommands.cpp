/*
 * Checks and carries out orders on a country's court, colonies, buildings and units, and supplies
 * the province and country lookups that other orders share. IsValidInGame tests the present state;
 * Execute then changes it, looking the country and province up again. Timed work becomes a
 * construction that is given its dates, handed to the province and booked as a ledger expense. A
 * construction holds the ids of its future unit and regiment, so orders that bring ids are checked
 * against every construction on the map. Computer-run countries are let off some affordability
 * tests and charges.
 */
#include "commands/ConstructionCommands.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ai/AIEvents.h"
#include "commands/OrderProvince.h"
#include "country/Advisor.h"
#include "country/AdvisorManagement.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/EnvoyPool.h"
#include "country/Ledger.h"
#include "country/PossibleMercenary.h"
#include "data/Keywords.h"
#include "data/Random.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "game/GameState.h"
#include "ingame/KT7Idler.h"
#include "map/ConstructionKinds.h"
#include "map/Map.h"
#include "map/Province.h"
#include "military/Unit.h"
#include "rules/Building.h"
#include "rules/Defines.h"
#include "rules/GameView.h"
#include "rules/Technology.h"
#include "rules/UnitType.h"
#include "session/Session.h"

namespace {

// Buildings from this one on book under forts (4), those before under
// manufactories (13); without it every building is a manufactory.
constexpr const char* kFirstFortBuilding = "fort1";
constexpr int64_t kNoFortBuildingBound = 100000000;

// With no game state the country counts as computer-run. The answer matters for advisors and
// buildings: it lifts the human-only tests there, and a computer-run country pays no hiring cost
// and no more than its treasury for a building.
bool IsConstructionOrderComputerRun(const CCountryTag& tag) {
    const CGameState* game = GetGameState();
    return !game || game->IsComputerControlled(tag.GetIndex());
}

// Reading does not fail on an unknown or invalid name; it leaves the order without a type, and the
// IsValidInGame methods refuse that.
const CSubUnitDefinition* ReadOrderUnitType(CReader& reader) {
    std::string name;
    reader.ReadString(name);
    const CSubUnitDefinition* type = GetSubUnitDefinitionDatabase().Find(name);
    return type && type->IsValid() ? type : nullptr;
}

void WriteOrderUnitType(CWriter& writer, const CSubUnitDefinition* type) {
    writer.WriteString(KW_UNIT, type ? type->GetName() : std::string());
}

// A type the country can raise: its technology has enabled it, and it
// belongs to no unit group or to the country's own.
bool CanCountryBuildUnitType(const CCountry& country, const CSubUnitDefinition* type) {
    if (!type || !type->IsValid()) return false;
    if (type->GetUnitType() != KW_NONE && type->GetUnitType() != country.GetUnitType()) return false;
    const auto& enabled = country.GetTechnology().GetEnabledUnits();
    return std::find(enabled.begin(), enabled.end(), type) != enabled.end();
}

// The country's own military construction of the type at that position among
// the province's military constructions; null when that one is another's or
// of another type, or there is none.
CMilitaryConstruction* FindCancelledConstruction(const CProvince& province, int32_t count,
                                                 const CSubUnitDefinition* type, const CCountryTag& tag) {
    // The count is a position among military constructions only, so other kinds in the list are
    // passed over. With a building, a regiment A and a regiment B queued, count 1 skips the
    // building, passes A at position 0 and stops at B. A negative count matches nothing.
    int32_t position = 0;
    for (CConstruction* construction : province.GetConstructions()) {
        if (!construction->IsMilitary()) continue;
        if (position++ != count) continue;
        // IsMilitary was tested above, which is what allows the static_cast. Type and country are
        // still compared because the queue may have shifted since the order was posted, and the
        // position would then point at another construction.
        auto* military = static_cast<CMilitaryConstruction*>(construction);
        return military->GetBuiltType() == type && military->GetCountry() == tag ? military : nullptr;
    }
    return nullptr;
}

CKT7Date ConstructionDueIn(int32_t days) {
    CKT7Date due = GetCurrentGameDate();
    // A build or travel time of 0 or less still takes one day, so nothing is due on the day it is
    // ordered.
    due.AddDays(std::max(days, 1));
    return due;
}

// The fort bound of the building categories.
int64_t FirstFortIndex() {
    const CBuilding* fort = GetBuildingDatabase()->Find(kFirstFortBuilding);
    return fort ? fort->GetIndex() : kNoFortBuildingBound;
}

// Where a country may hire mercenaries: a city it controls on its capital's
// continent or in its capital's owner area, with no battle or siege there.
bool IsMercenaryHirePlace(const CCountry& country, const CProvince& province) {
    if (province.GetControllerTag() != country.GetTag() || !province.IsCity()) return false;
    if (province.HasCombat() || province.IsUnderSiege()) return false;
    const CProvince* capital = country.GetCapitalProvince();
    if (!capital) return false;
    // The non-null tests keep two provinces that both lack a continent, or both lack an owner
    // area, from counting as the same place.
    return (capital->GetContinent() && capital->GetContinent() == province.GetContinent()) ||
           (capital->GetOwnerArea() && capital->GetOwnerArea() == province.GetOwnerArea());
}

bool HasMercenaryOffer(const CCountry& country, const CSubUnitDefinition* type, int32_t province) {
    for (const std::unique_ptr<CPossibleMercenary>& offer : country.GetMercenaryOffers())
        if (offer->GetUnitType() == type && offer->GetHome() && offer->GetHome()->GetId() == province) return true;
    return false;
}

}  // namespace

CProvince* FindOrderProvince(int32_t id) {
    const CMap* map = GetMap();
    // Ids run from 1 to the province count less one: with a count of 100, 1 to 99 are accepted.
    // Zero and the -1 that stands for no mercenary are both refused, and callers lean on that.
    if (!map || id < 1 || id >= map->GetProvinceCount()) return nullptr;
    return GetProvince(id);
}

CCountry* FindOrderCountry(const CCountryTag& tag) {
    if (!tag.IsValid() || tag.GetText() == "XXX") return nullptr;
    return GetCountry(tag);
}

bool IsIdFreeOfConstructions(const CId& id) { return AreIdsFreeOfConstructions(id, id); }

bool AreIdsFreeOfConstructions(const CId& first, const CId& second) {
    const CMap* map = GetMap();
    if (!map) return true;
    // One walk of the map for both: every construction list is read once.
    for (int32_t p = 1; p < map->GetProvinceCount(); ++p) {
        const CProvince* province = GetProvince(p);
        if (!province) continue;
        for (const CConstruction* construction : province->GetConstructions()) {
            if (!construction->IsMilitary()) continue;
            const auto* military = static_cast<const CMilitaryConstruction*>(construction);
            // A military construction already holds the ids its unit and regiment will take. Each
            // new id is compared with both, since a unit id in one order could equal a regiment id
            // in another.
            const CId& unit = military->GetUnitId();
            const CId& regiment = military->GetRegimentId();
            if (unit == first || regiment == first || unit == second || regiment == second) return false;
        }
    }
    return true;
}

// --- change_advisor ----------------------------------------------------------------------

CChangeAdvisorCommand::CChangeAdvisorCommand(const CCountryTag& tag, const CId& advisor, int32_t index)
    : CCountryCommand(KW_CHANGE_ADVISOR, tag), m_advisor(advisor), m_index(index) {}

CAdvisor* CChangeAdvisorCommand::FindAdvisor() const {
    // An id of 0 and 0 names no advisor, which makes the order a dismissal. Any other id that does
    // not lead to a valid advisor gives null too, so IsValidInGame looks the id up once more to
    // catch one that belongs to some other object.
    if (m_advisor.GetNumber() == 0 && m_advisor.GetType() == 0) return nullptr;
    auto* advisor = dynamic_cast<CAdvisor*>(FindObjectById(m_advisor));
    return advisor && advisor->IsValid() ? advisor : nullptr;
}

void CChangeAdvisorCommand::WriteMembers(CWriter& writer) const {
    CCountryCommand::WriteMembers(writer);
    writer.WriteInt(KW_INDEX, m_index);
    // The key is left out when the advisor cannot be found at the time of writing, so the written
    // order then names only the seat.
    if (FindAdvisor()) writer.WriteId(KW_ADVISOR, m_advisor);
}

void CChangeAdvisorCommand::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_INDEX: reader.ReadInt(m_index); return;
        case KW_ADVISOR: reader.ReadId(m_advisor); return;
        default: CCountryCommand::ReadToken(reader, keyId); return;
    }
}

std::unique_ptr<CCommand> CChangeAdvisorCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CChangeAdvisorCommand>(*this);
}

bool CChangeAdvisorCommand::IsValidInGame() const {
    const CCountry* country = GetCountry(GetTag());
    const CGameState* game = GetGameState();
    if (!GetTag().IsValid() || !country || !game || m_index < 0) return false;
    const CAdvisor* advisor = FindAdvisor();
    // An id that answers to something other than an advisor is no dismissal.
    if (!advisor && FindObjectById(m_advisor)) return false;
    const std::vector<CAdvisor*>& court = country->GetAdvisors();
    // An index past the court's end means an empty seat, not an error. A hire into it needs
    // CanHireAdvisor, while replacing someone does not, since the occupant leaves before the new
    // advisor joins.
    const bool seatTaken = m_index < static_cast<int32_t>(court.size());
    // A dismissal needs no more checks; on an empty seat Execute does nothing.
    if (!advisor) return true;
    // The advisor must still be on offer: another country may have hired the same one while this
    // order was on its way, and Execute takes a hired advisor out of the pools.
    if (!game->GetAdvisors().IsInAnyPool(advisor)) return false;
    if (!seatTaken && !country->CanHireAdvisor()) return false;
    if (IsConstructionOrderComputerRun(GetTag())) return true;
    // A human's screen may have been open for long: the hire must still be
    // affordable and the vacated seat's advisor must have served a month.
    if (!advisor->CanBeHiredBy(GetTag())) return false;
    if (seatTaken && court[static_cast<size_t>(m_index)]->IsValid() &&
        !court[static_cast<size_t>(m_index)]->HasServedAMonth())
        return false;
    return true;
}

void CChangeAdvisorCommand::Execute() {
    CCountry* country = GetCountry(GetTag());
    CGameState* game = GetGameState();
    if (!country || !game) return;
    CAdvisorManagement& pools = game->GetAdvisors();
    CAdvisor* advisor = FindAdvisor();
    const std::vector<CAdvisor*>& court = country->GetAdvisors();
    // The occupant is picked out before anything changes, because court refers to the country's
    // list and the index may point elsewhere once someone is removed or added.
    CAdvisor* occupant = m_index >= 0 && m_index < static_cast<int32_t>(court.size())
                             ? court[static_cast<size_t>(m_index)]
                             : nullptr;
    // The null advisor fills an empty seat but is never offered for hire.
    const auto vacate = [&] {
        if (!occupant) return;
        country->RemoveAdvisor(occupant);
        if (occupant->IsValid()) pools.AddToPool(occupant);
    };
    // A dismissal swaps the occupant for the null advisor, so the court keeps its length.
    if (!advisor) {
        if (!occupant) return;
        vacate();
        country->AddAdvisor(GetNullAdvisor());
        return;
    }
    advisor->UpdateModifier();
    // Taken out of the pools before joining the court, so the advisor is not on offer and in
    // service at once.
    pools.RemoveFromPools(advisor);
    vacate();
    advisor->SetHireDateToday();
    country->AddAdvisor(advisor);
    // Only a human-run country is charged, matching IsValidInGame, where the computer's hires skip
    // CanBeHiredBy.
    if (!IsConstructionOrderComputerRun(GetTag()))
        country->AddExpense(EXPENSE_ADVISOR_HIRING, advisor->GetHireCost(GetTag(), GetCurrentGameDate()));
}

// --- send_colonist -----------------------------------------------------------------------

CSendColonistCommand::CSendColonistCommand(const CCountryTag& tag, int32_t province)
    : CCountryCommand(KW_SEND_COLONIST, tag), m_province(province) {}

void CSendColonistCommand::WriteMembers(CWriter& writer) const {
    CCountryCommand::WriteMembers(writer);
    writer.WriteInt(KW_LOCATION, m_province);
}

void CSendColonistCommand::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_LOCATION) {
        reader.ReadInt(m_province);
        return;
    }
    CCountryCommand::ReadToken(reader, keyId);
}

std::unique_ptr<CCommand> CSendColonistCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CSendColonistCommand>(*this);
}

bool CSendColonistCommand::IsValidInGame() const {
    const CProvince* province = FindOrderProvince(m_province);
    // A civil construction already under way blocks the colonist; the building order makes the
    // same test.
    if (!GetTag().IsValid() || !GetCountry(GetTag()) || !province || province->HasCivilConstruction()) return false;
    return !province->HasOwner() || province->GetOwnerTag().GetIndex() == GetTag().GetIndex();
}

void CSendColonistCommand::Execute() {
    CCountry* country = GetCountry(GetTag());
    CProvince* province = FindOrderProvince(m_province);
    if (!country || !province) return;
    auto colony = std::make_unique<CColonyConstruction>();
    colony->SetCountry(GetTag());
    colony->SetBuiltType(country->GetCapitalProvince());
    // The dates are set before AddConstruction, since std::move hands the colony over and leaves
    // the local pointer empty.
    colony->SetDates(GetCurrentGameDate(), ConstructionDueIn(country->GetColonistTravelTime(m_province)));
    province->AddConstruction(std::move(colony));
    country->UseEnvoy(ENVOY_COLONISTS);
    country->AddExpense(EXPENSE_COLONISTS, country->GetColonizationCost(m_province));
}

// --- change_prefered_unit ------------------------------------------------------------------

CChangePreferedUnit::CChangePreferedUnit(const CSubUnitDefinition* unit, const CCountryTag& tag)
    : CCountryCommand(KW_CHANGE_PREFERED_UNIT, tag), m_unit(unit) {}

void CChangePreferedUnit::WriteMembers(CWriter& writer) const {
    CCountryCommand::WriteMembers(writer);
    WriteOrderUnitType(writer, m_unit);
}

void CChangePreferedUnit::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_UNIT) {
        m_unit = ReadOrderUnitType(reader);
        return;
    }
    CCountryCommand::ReadToken(reader, keyId);
}

std::unique_ptr<CCommand> CChangePreferedUnit::CloneCommand(const std::string&) const {
    return std::make_unique<CChangePreferedUnit>(*this);
}

bool CChangePreferedUnit::IsValidInGame() const {
    const CCountry* country = GetCountry(GetTag());
    return GetTag().IsValid() && country && CanCountryBuildUnitType(*country, m_unit);
}

void CChangePreferedUnit::Execute() {
    // IsValidInGame has to have passed on this order: it is what rules out a null m_unit. The
    // preference is set for the type's own category.
    if (CCountry* country = GetCountry(GetTag())) country->SetPreferredUnitType(m_unit->GetCategory(), m_unit);
}

// --- constructbuilding ---------------------------------------------------------------------

CConstructBuildingCommand::CConstructBuildingCommand(const CBuilding* building, int32_t province)
    : CGameCommand(KW_CONSTRUCTBUILDING), m_building(building), m_province(province) {}

// The order carries no country of its own: whoever owns the province at the moment of asking is
// the acting country. If the province changes hands before execution, the new owner is the one
// tested and charged. An unknown province gives an empty tag.
CCountryTag CConstructBuildingCommand::GetActingCountry() const {
    const CProvince* province = FindOrderProvince(m_province);
    return province ? province->GetOwnerTag() : CCountryTag();
}

void CConstructBuildingCommand::WriteMembers(CWriter& writer) const {
    CCommand::WriteMembers(writer);
    writer.WriteInt(KW_BUILDING, m_building ? m_building->GetIndex() : 0);
    writer.WriteInt(KW_PROVINCE, m_province);
}

void CConstructBuildingCommand::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_BUILDING: {
            int32_t index = 0;
            reader.ReadInt(index);
            const CBuildingDatabase* buildings = GetBuildingDatabase();
            // Index 0 is what WriteMembers puts for no building, so usable indices start at 1.
            // Anything out of range becomes null and is refused by IsValidInGame rather than
            // looked up in the database.
            m_building = index >= 1 && static_cast<size_t>(index) < buildings->GetCount()
                             ? buildings->GetByIndex(index)
                             : nullptr;
            return;
        }
        case KW_PROVINCE: reader.ReadInt(m_province); return;
        default: CCommand::ReadToken(reader, keyId); return;
    }
}

std::unique_ptr<CCommand> CConstructBuildingCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CConstructBuildingCommand>(*this);
}

bool CConstructBuildingCommand::IsValidInGame() const {
    const CProvince* province = FindOrderProvince(m_province);
    if (!m_building || !m_building->IsValid() || !province || province->HasCivilConstruction()) return false;
    const CCountryTag owner = province->GetOwnerTag();
    const CCountry* country = GetCountry(owner);
    if (!owner.IsValid() || !country) return false;
    // A human-run owner must have the full price in the treasury; a computer-run one may order
    // without it and pays what it has.
    return IsConstructionOrderComputerRun(owner) || country->GetTreasury() >= country->GetBuildingCost(*m_building);
}

void CConstructBuildingCommand::Execute() {
    CProvince* province = FindOrderProvince(m_province);
    CCountry* country = province ? GetCountry(province->GetOwnerTag()) : nullptr;
    if (!country || !m_building) return;
    auto construction = std::make_unique<CBuildingConstruction>();
    construction->SetBuiltType(m_building);
    construction->SetCountry(country->GetTag());
    CKT7Date due = GetCurrentGameDate();
    due.AddMonths(m_building->GetTime());
    construction->SetDates(GetCurrentGameDate(), due);
    province->AddConstruction(std::move(construction));
    CFixedPoint cost = country->GetBuildingCost(*m_building);
    // A cost of 200 against a treasury of 150 is booked as 150 for a computer-run owner, so the
    // building does not push it into debt. A human-run owner was already tested for the full
    // price.
    if (IsConstructionOrderComputerRun(country->GetTag()) && country->GetTreasury() < cost) cost = country->GetTreasury();
    // With fort1 at index 5, a building of index 4 is booked under manufactories and one of index
    // 5 under forts, so the order of the building database decides the category.
    const int32_t category = m_building->GetIndex() < FirstFortIndex() ? EXPENSE_MANUFACTORIES : EXPENSE_FORTS;
    country->AddExpense(category, cost);
    if (!IsConstructionOrderComputerRun(country->GetTag()))
        if (CGameState* game = GetGameState())
            if (CKT7Idler* screen = game->GetCurrentScreen()) screen->RefreshLedger();
    country->UpdateProvinceTotals();
}

// --- buildunit ---------------------------------------------------------------------------

CConstructUnitCommand::CConstructUnitCommand() : CCountryCommand(KW_BUILDUNIT, CCountryTag()) {}

// A mercenary value of 0 or less is stored as -1, the mark for a regular unit; 12 stays 12 and is
// the home province of the company.
CConstructUnitCommand::CConstructUnitCommand(const CCountryTag& tag, const CSubUnitDefinition* unit,
                                             int32_t province, int32_t mercenary)
    : CCountryCommand(KW_BUILDUNIT, tag), m_unit(unit), m_province(province), m_mercenary(mercenary > 0 ? mercenary : -1) {
    // The ids are made once, when the order is created, and travel with it, so the machines that
    // execute it give the unit and regiment the same ids.
    m_unitId = CreateNewId();
    m_regimentId = CreateNewId();
}

CConstructUnitCommand::CConstructUnitCommand(const CCountryTag& tag, const CSubUnitDefinition* unit,
                                             int32_t province, const CId& unitId, const CId& regimentId,
                                             int32_t mercenary)
    : CCountryCommand(KW_BUILDUNIT, tag),
      m_unit(unit),
      m_province(province),
      m_mercenary(mercenary > 0 ? mercenary : -1),
      m_unitId(unitId),
      m_regimentId(regimentId) {}

void CConstructUnitCommand::WriteMembers(CWriter& writer) const {
    CCountryCommand::WriteMembers(writer);
    writer.WriteInt(KW_PROVINCE, m_province);
    WriteOrderUnitType(writer, m_unit);
    writer.WriteId(KW_ID, m_unitId);
    writer.WriteId(KW_REGIMENT, m_regimentId);
    writer.WriteInt(KW_MERCENARY, m_mercenary);
}

void CConstructUnitCommand::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_PROVINCE: reader.ReadInt(m_province); return;
        case KW_UNIT: m_unit = ReadOrderUnitType(reader); return;
        case KW_ID: reader.ReadId(m_unitId); return;
        case KW_REGIMENT: reader.ReadId(m_regimentId); return;
        case KW_MERCENARY: reader.ReadInt(m_mercenary); return;
        default: CCountryCommand::ReadToken(reader, keyId); return;
    }
}

std::unique_ptr<CCommand> CConstructUnitCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CConstructUnitCommand>(*this);
}

bool CConstructUnitCommand::IsSpecialRaiser() const { return GetTag().IsPirates() || GetTag().IsNatives(); }

bool CConstructUnitCommand::IsValidInGame() const {
    const CCountry* country = GetCountry(GetTag());
    CProvince* province = FindOrderProvince(m_province);
    if (!GetTag().IsValid() || !country || !m_unit || !province) return false;
    // The two ids must differ from each other as well as be free, since the unit and its regiment
    // are separate objects.
    if (!IsCarriedIdFree(m_unitId) || !IsCarriedIdFree(m_regimentId) || m_unitId == m_regimentId) return false;
    if (!AreIdsFreeOfConstructions(m_unitId, m_regimentId)) return false;
    // Their companies are tied to the province `mercenary` names.
    if (IsSpecialRaiser()) return FindOrderProvince(m_mercenary) != nullptr;
    const CCountry* checking = GetCountry(province->GetControllerTag());
    if (!checking) return false;
    const bool mercenary = m_mercenary > 0;
    if (checking->GetUnitCost(m_unit->GetCategory(), mercenary) > checking->GetTreasury()) return false;
    // The test is against -1, not for a positive number, because ReadToken stores the value as it
    // came. A 0 or -5 from the stream enters this branch and is refused by FindOrderProvince
    // instead of passing as a regular unit.
    if (m_mercenary != -1)
        return FindOrderProvince(m_mercenary) && HasMercenaryOffer(*country, m_unit, m_mercenary) &&
               IsMercenaryHirePlace(*country, *province);
    // The checking country may raise the type here, and the province offers it.
    if (province->GetControllerTag() != checking->GetTag() || province->HasCombat()) return false;
    // Raw 1000 is 1.0 manpower, needed for land types. A mercenary hire has returned above and is
    // not held to it, just as Execute takes no manpower for one.
    if (m_unit->IsLand() && checking->GetManpower() < CFixedPoint(1000)) return false;
    if (checking->GetUnitCost(m_unit->GetCategory(), false) > checking->GetTreasury()) return false;
    return province->CanRecruitUnitType(m_unit);
}

void CConstructUnitCommand::Execute() {
    CCountry* country = GetCountry(GetTag());
    CProvince* province = FindOrderProvince(m_province);
    if (!country || !province || !m_unit) return;
    auto construction = std::make_unique<CMilitaryConstruction>();
    construction->SetBuiltType(m_unit);
    construction->SetIds(m_unitId, m_regimentId);
    construction->SetCountry(GetTag());
    // Pirates and natives appear without delay or cost: the construction is not queued, so it is
    // told its province by hand and completed on the spot. It stays owned by this method and is
    // destroyed on return.
    if (IsSpecialRaiser()) {
        construction->SetMercenaryProvince(FindOrderProvince(m_mercenary));
        construction->SetProvince(province);
        construction->OnComplete();
        country->UpdateProvinceTotals();
        return;
    }
    const bool mercenary = m_mercenary > 0;
    if (mercenary) {
        construction->SetMercenaryProvince(FindOrderProvince(m_mercenary));
        country->TakeMercenaryOffer(m_unit, m_mercenary);
    } else if (m_unit->IsLand()) {
        // CCancelUnitConstructionCommand gives back this same define value, so the two must change
        // together. Naval types and mercenaries take none.
        country->ChangeManpower(-GetDefines()->GetMilitaryValue(4));
    }
    const int32_t days = country->GetUnitBuildTime(m_unit->GetCategory(), m_province, mercenary);
    construction->SetDates(GetCurrentGameDate(), ConstructionDueIn(days));
    province->AddConstruction(std::move(construction));
    country->AddExpense(m_unit->IsNaval() ? EXPENSE_FLEET : EXPENSE_ARMY,
                        country->GetUnitCost(m_unit->GetCategory(), mercenary));
    country->UpdateProvinceTotals();
}

// --- create_unit -------------------------------------------------------------------------

CCreateUnitCommand::CCreateUnitCommand(const CCountryTag& tag, const CId& unitId, int32_t province, bool navy,
                                       bool clientOnly)
    : CCountryCommand(KW_CREATE_UNIT, tag),
      m_unitId(unitId),
      m_province(province),
      m_navy(navy),
      m_clientOnly(clientOnly) {}

void CCreateUnitCommand::WriteMembers(CWriter& writer) const {
    CCountryCommand::WriteMembers(writer);
    writer.WriteInt(KW_PROVINCE, m_province);
    writer.WriteId(KW_ID, m_unitId);
    if (m_navy) writer.WriteBool(KW_NAVY, true);
    if (m_clientOnly) writer.WriteBool(KW_CLIENT_ONLY, true);
}

void CCreateUnitCommand::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_PROVINCE: reader.ReadInt(m_province); return;
        case KW_ID: reader.ReadId(m_unitId); return;
        case KW_NAVY: reader.ReadBool(m_navy); return;
        case KW_CLIENT_ONLY: reader.ReadBool(m_clientOnly); return;
        default: CCountryCommand::ReadToken(reader, keyId); return;
    }
}

std::unique_ptr<CCommand> CCreateUnitCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CCreateUnitCommand>(*this);
}

bool CCreateUnitCommand::IsValidInGame() const {
    if (!GetTag().IsValid() || !GetCountry(GetTag()) || !FindOrderProvince(m_province)) return false;
    // Only the authority speaks for the other machines alone.
    if (m_clientOnly && !IsAuthorityMachine(GetMachineId())) return false;
    return IsCarriedIdFree(m_unitId) && IsIdFreeOfConstructions(m_unitId);
}

void CCreateUnitCommand::Execute() {
    const CSession* session = GetSession();
    // The authority passes over a client-only order, and so does a machine without a session; the
    // unit is created on the other machines alone.
    if (m_clientOnly && (!session || session->IsAuthority())) return;
    CCountry* country = GetCountry(GetTag());
    CProvince* province = FindOrderProvince(m_province);
    if (!country || !province) return;
    // The simulation flag is raised while the unit is made and then put back to what it was, so an
    // order executed inside the simulation does not clear it for the code around it. The early
    // returns above come before the change and have nothing to restore.
    const bool wasInSimulation = IsInSimulation();
    SetInSimulation(true);
    std::unique_ptr<CUnit> owned;
    if (m_navy)
        owned = std::make_unique<CNavy>();
    else
        owned = std::make_unique<CArmy>();
    // The raw pointer is needed because AddUnit takes ownership, while the location and the
    // notifications follow it. Id and name are set before, so the country receives a unit that is
    // already identified.
    CUnit* unit = owned.get();
    unit->SetId(m_unitId);
    unit->SetName(country->GenerateUnitName(m_navy, m_province));
    country->AddUnit(std::move(owned));
    unit->SetLocation(province);
    // The computer opponents hear of the new unit: created, then arrived.
    if (m_navy) {
        AIOnNavyCreated(*unit);
        NotifyNavyMoved(*unit);
    } else {
        AIOnArmyCreated(*unit);
        NotifyArmyMoved(*unit);
    }
    SetInSimulation(wasInSimulation);
}

// --- cancel_unit -------------------------------------------------------------------------

CCancelUnitConstructionCommand::CCancelUnitConstructionCommand(const CCountryTag& tag,
                                                               const CSubUnitDefinition* unit, int32_t province,
                                                               int32_t count)
    : CCountryCommand(KW_CANCEL_UNIT, tag), m_unit(unit), m_province(province), m_count(count) {}

void CCancelUnitConstructionCommand::WriteMembers(CWriter& writer) const {
    CCountryCommand::WriteMembers(writer);
    writer.WriteInt(KW_PROVINCE, m_province);
    WriteOrderUnitType(writer, m_unit);
    writer.WriteInt(KW_COUNT, m_count);
}

void CCancelUnitConstructionCommand::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_PROVINCE: reader.ReadInt(m_province); return;
        case KW_UNIT: m_unit = ReadOrderUnitType(reader); return;
        case KW_COUNT: reader.ReadInt(m_count); return;
        default: CCountryCommand::ReadToken(reader, keyId); return;
    }
}

std::unique_ptr<CCommand> CCancelUnitConstructionCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CCancelUnitConstructionCommand>(*this);
}

bool CCancelUnitConstructionCommand::IsValidInGame() const {
    const CCountry* country = GetCountry(GetTag());
    const CProvince* province = FindOrderProvince(m_province);
    if (!GetTag().IsValid() || !country || !m_unit || !province) return false;
    // A type the country cannot raise is refused, unless the construction
    // named is the country's own of that type (a mercenary company of a type
    // beyond its technology, or of its unit group before that changed).
    return CanCountryBuildUnitType(*country, m_unit) ||
           FindCancelledConstruction(*province, m_count, m_unit, GetTag()) != nullptr;
}

void CCancelUnitConstructionCommand::Execute() {
    CCountry* country = GetCountry(GetTag());
    CProvince* province = FindOrderProvince(m_province);
    if (!country || !province || !m_unit) return;
    // Only the acting country's own construction of the type.
    CMilitaryConstruction* found = FindCancelledConstruction(*province, m_count, m_unit, GetTag());
    // Validity can pass on the unit type alone, without a matching construction, so finding
    // nothing is an ordinary outcome and changes nothing.
    if (!found) return;
    // Half the regular price, worked on raw thousandths: a cost of 10.5 is 10500, times 1000 over
    // 2000 is 5250, so 5.25. An odd last thousandth is dropped. The price is the one in force now,
    // which need not be the one paid.
    const CFixedPoint refund = CFixedPoint(country->GetUnitCost(m_unit->GetCategory(), false).GetRaw() * 1000 / 2000);
    // A negative expense in the category the order was booked under, so the ledger nets the two.
    country->AddExpense(m_unit->IsNaval() ? EXPENSE_FLEET : EXPENSE_ARMY, -refund);
    // Manpower comes back only where the build order took it: land units that are no mercenaries.
    if (m_unit->IsLand() && !found->GetMercenaryProvince())
        country->ChangeManpower(GetDefines()->GetMilitaryValue(4));
    // This comes last because the construction is still read above and must not be used once
    // destroyed.
    province->DestroyConstruction(found);
}
