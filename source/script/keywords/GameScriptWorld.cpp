/*
 * Each answer is looked up afresh from the map, the country table, the game state, the papacy or
 * the settings, and nothing is kept between calls. A question about something that does not exist
 * is no error: it yields a default tag, 0, an empty string or null, and the list methods then add
 * nothing. Callers can therefore pass on whatever id or tag a script names without checking it
 * first.
 */
#include "script/keywords/GameScriptWorld.h"

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/EmpireMembers.h"
#include "country/Papacy.h"
#include "game/GameState.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "map/RebelFaction.h"
#include "military/Unit.h"
#include "military/UnitList.h"
#include "rules/Settings.h"

CCountryTag CGameScriptWorld::GetProvinceOwner(int32_t province) const {
    const CMapProvince* found = FindScriptProvince(province);
    return found ? found->GetOwnerTag() : CCountryTag();
}

CCountryTag CGameScriptWorld::GetProvinceController(int32_t province) const {
    const CMapProvince* found = FindScriptProvince(province);
    return found ? found->GetControllerTag() : CCountryTag();
}

// The leading :: calls the free function; without it the name would find this method again and
// recurse without end.
CCountryTag CGameScriptWorld::GetEmperor() const { return GetGameState() ? ::GetEmperor() : CCountryTag(); }

CCountryTag CGameScriptWorld::GetRevolutionTarget() const {
    const CGameState* state = GetGameState();
    return state ? state->GetRevolutionTarget() : CCountryTag();
}

CCountryTag CGameScriptWorld::GetCrusadeTarget() const { return GetPapacy().GetCrusadeTarget(); }

// The tag is tested before the country table is asked, so an invalid tag ends in the default tag
// without a lookup.
CCountryTag CGameScriptWorld::GetOverlord(const CCountryTag& country) const {
    const CCountry* found = country.IsValid() ? GetCountry(country) : nullptr;
    return found ? found->GetOverlord() : CCountryTag();
}

int32_t CGameScriptWorld::GetCapital(const CCountryTag& country) const {
    const CCountry* found = country.IsValid() ? GetCountry(country) : nullptr;
    return found ? found->GetCapital() : 0;
}

int32_t CGameScriptWorld::GetSeaZone(int32_t province) const {
    const CMapProvince* found = FindScriptProvince(province);
    const CProvinceTemplate* shape = found ? found->GetTemplate() : nullptr;
    return shape ? shape->GetPortSeaProvinceId() : 0;
}

// Appends to out without clearing it, so entries the caller already has stay in front.
void CGameScriptWorld::GetAllies(const CCountryTag& country, std::vector<CCountryTag>& out) const {
    const CCountry* found = country.IsValid() ? GetCountry(country) : nullptr;
    if (!found) return;
    for (const CCountryTag& ally : found->GetAllies()) out.push_back(ally);
}

// Tells enemies by unit: one fighting here whose owner differs from the province's owner, not its
// controller. There is one entry per unit, so a country with three units in the battle is listed
// three times.
void CGameScriptWorld::GetLocalEnemies(int32_t province, std::vector<CCountryTag>& out) const {
    const CMapProvince* found = FindScriptProvince(province);
    if (!found) return;
    const int32_t ownerIndex = found->GetOwnerTag().GetIndex();
    for (const CUnit* unit : found->GetUnits().GetUnits()) {
        if (unit && unit->IsInBattle() && unit->GetOwner().GetIndex() != ownerIndex) out.push_back(unit->GetOwner());
    }
}

const CRebelFaction* CGameScriptWorld::FindRebelFaction(const CId& id) const {
    // Ids of the faction type also name rebel armies and regiments: only a
    // faction of the game's list answers.
    const CGameState* state = GetGameState();
    if (!state || id.GetType() != CRebelFaction::kIdType) return nullptr;
    for (const auto& faction : state->GetRebelFactions()) {
        // The pointer is borrowed from the game's list and holds only while the faction stays
        // there.
        if (faction && faction->GetId() == id) return faction.get();
    }
    return nullptr;
}

std::string CGameScriptWorld::GetProvinceName(int32_t province) const {
    const CMapProvince* found = FindScriptProvince(province);
    return found ? found->GetName() : std::string();
}

STextVariantKey CGameScriptWorld::GetTextVariantKey() const { return GetSettings().GetTextVariantKey(); }
