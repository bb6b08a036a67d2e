/*
 * Collects what the player sees in a scratch table and only then touches the provinces. The table
 * starts with everything hidden; one pass over the provinces and one over the countries' units
 * clear entries in it, and a last pass compares it with the flags. Clearing is one-way, so the
 * order of the two collecting passes does not matter, but both must be finished before the flags
 * are written.
 */
#include "ingame/FogOfWar.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "map/Construction.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "military/Unit.h"
#include "rules/GameView.h"

namespace {

// The direction matters: this is the record the first country keeps about the second. An invalid
// tag or an absent country gives null, so callers test the result before asking it anything.
const CDiplomacyStatus* RecordTowards(const CCountryTag& from, const CCountryTag& to) {
    if (!from.IsValid() || !to.IsValid()) return nullptr;
    const CCountry* country = GetCountry(from);
    return country ? country->GetDiplomacyStatus(to.GetIndex()) : nullptr;
}

// The single-province rules, in their order: the first that holds shows it.
bool IsSeenAlone(const CProvince& province, const CCountryTag& player) {
    const CCountryTag& owner = province.GetOwnerTag();
    const CDiplomacyStatus* ownerRecord = RecordTowards(owner, player);
    const CDiplomacyStatus* controllerRecord = RecordTowards(province.GetControllerTag(), player);
    if (ownerRecord && ownerRecord->IsComradeInArms()) return true;
    if (controllerRecord && controllerRecord->IsComradeInArms()) return true;
    if (ownerRecord && ownerRecord->HasAlliance()) return true;
    if (ownerRecord && ownerRecord->HasUnion()) return true;
    if (ownerRecord && ownerRecord->IsVassalOf()) return true;
    if (const CCountry* country = owner.IsValid() ? GetCountry(owner) : nullptr;
        country && country->IsFogOfWarRemoved(player.GetIndex()))
        return true;
    // The first colony construction found settles the question: when another country is founding
    // it, the answer is no and later constructions are not looked at.
    for (const CConstruction* construction : province.GetConstructions())
        if (construction->GetType() == KW_COLONY_CONSTRUCTION) return construction->GetCountry() == player;
    return false;
}

class CVisibility {
public:
    explicit CVisibility(int32_t count) : m_hidden(static_cast<size_t>(count > 0 ? count : 0), 1) {}
    void See(int32_t id) {
        // Neighbour ids come from the map's templates, so an id outside the table is dropped here
        // rather than written past its end.
        if (id >= 0 && static_cast<size_t>(id) < m_hidden.size()) m_hidden[static_cast<size_t>(id)] = 0;
    }
    void SeeWithNeighbours(const CProvince& province) {
        See(province.GetId());
        if (const CProvinceTemplate* shape = province.GetTemplate())
            for (const SNeighbor& neighbour : shape->GetNeighbors()) See(neighbour.id);
    }
    // Unlike See this checks no range: the id must lie below the count the table was built with.
    bool IsHidden(int32_t id) const { return m_hidden[static_cast<size_t>(id)] != 0; }

private:
    std::vector<uint8_t> m_hidden;
};

}  // namespace

void UpdatePlayerFogOfWar(const CCountryTag& player) {
    const CMap* map = GetMap();
    if (!map) return;
    const int32_t count = map->GetProvinceCount();
    // This return comes before the discovery rule, so with the switch off undiscovered provinces
    // lose their flag as well.
    if (!IsFogOfWarOn()) {
        for (int32_t id = 0; id < count; ++id)
            if (CProvince* province = map->GetMapProvince(id); province && province->HasFogOfWarFlag())
                province->SetFogOfWar(false);
        return;
    }
    CVisibility table(count);
    for (int32_t id = 0; id < count; ++id) {
        const CProvince* province = map->GetMapProvince(id);
        if (!province) continue;
        if (player.IsValid() && (province->GetOwnerTag() == player || province->GetControllerTag() == player))
            table.SeeWithNeighbours(*province);
        else if (player.IsValid() && IsSeenAlone(*province, player))
            table.See(id);
    }
    if (const CCountryDatabase* countries = player.IsValid() ? GetCountryDatabase() : nullptr)
        for (int32_t index = 0; index < countries->GetCount(); ++index) {
            const CCountry* country = countries->GetCountryByIndex(index);
            if (!country) continue;
            const CDiplomacyStatus* record = RecordTowards(country->GetTag(), player);
            // Only the player's own units and those of allies give sight; a union, a vassal or a
            // comrade in arms counts for provinces above but not for units.
            if (country->GetTag() != player && !(record && record->HasAlliance())) continue;
            for (const std::unique_ptr<CUnit>& unit : country->GetUnits())
                if (const CProvince* at = unit->GetLocation()) table.SeeWithNeighbours(*at);
        }
    // With 5 provinces, a player holding only province 2 with neighbours 1 and 3, and no other
    // sight, the table reads 1, 0, 0, 0, 1 here: provinces 0 and 4 are hidden.
    for (int32_t id = 0; id < count; ++id) {
        CProvince* province = map->GetMapProvince(id);
        if (!province) continue;
        if (IsDiscoveryOn() && !province->IsDiscoveredBy(player)) continue;
        const bool hidden = table.IsHidden(id);
        if (province->HasFogOfWarFlag() != hidden) province->SetFogOfWar(hidden);
    }
}
