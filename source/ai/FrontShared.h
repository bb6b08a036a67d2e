#pragma once
// What the front's own files share: the map's provinces by id, a
// province's passable neighbours, and who is enemy or ally of the front's
// country.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "country/Country.h"
#include "country/CountryAccess.h"
#include "country/CountryDatabase.h"
#include "country/Relation.h"
#include "map/Map.h"
#include "map/MapTypes.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"

// The list holds the item.
template <class T>
bool FrontHolds(const std::vector<T>& list, const T& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

inline CProvince* FrontMapProvince(int32_t id) {
    const CMap* map = GetMap();
    return map && id > 0 ? map->GetMapProvince(id) : nullptr;
}

inline CCountry* FrontCountry(const CCountryTag& tag) {
    return tag.IsValid() && GetCountryDatabase() ? GetCountry(tag) : nullptr;
}

// Calls visit(neighbour, kind) for every neighbour reached over a border
// that is not impassable.
template <class TVisit>
void FrontForNeighbours(const CProvince& province, TVisit visit) {
    const CProvinceTemplate* shape = province.GetTemplate();
    if (!shape) return;
    for (const SNeighbor& record : shape->GetNeighbors()) {
        if (record.kind == NEIGHBOR_IMPASSABLE) continue;
        CProvince* next = FrontMapProvince(record.id);
        if (next && next != &province) visit(*next, record.kind);
    }
}

// The same for the land neighbours only.
template <class TVisit>
void FrontForLandNeighbours(const CProvince& province, TVisit visit) {
    FrontForNeighbours(province, [&visit](CProvince& next, int32_t) {
        if (next.IsLand()) visit(next);
    });
}

// The province is a neighbour of the other over any border record.
inline bool FrontIsNeighbour(const CProvince& province, const CProvince& other) {
    const CProvinceTemplate* shape = province.GetTemplate();
    if (!shape) return false;
    for (const SNeighbor& record : shape->GetNeighbors())
        if (record.id == other.GetId()) return true;
    return false;
}

// The province's owner is a country of the table (not "XXX").
inline bool FrontHasValidOwner(const CProvince& province) { return province.GetOwnerTag().IsValid(); }

// An enemy of the country: one it is at war with, or the rebels, who fight
// everybody.
inline bool FrontAtWar(const CCountry* own, const CCountryTag& other) {
    return own && other.IsValid() && IsAtWarWith(own->GetTag(), other);
}

// The relation record of the two countries holds an alliance.
inline bool FrontAllied(const CCountry* own, const CCountryTag& other) {
    if (!own || !other.IsValid()) return false;
    const CDiplomacyStatus* status = own->GetDiplomacyStatus(other.GetIndex());
    return status && status->HasAlliance();
}
