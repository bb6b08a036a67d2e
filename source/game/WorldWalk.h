// Walks over the countries of the table and the provinces of the map, for
// the game's start and its daily, monthly and yearly work.
#pragma once

#include <cstdint>

#include "country/CountryDatabase.h"
#include "map/Map.h"
#include "map/Province.h"

// Countries by index from `first` up; nothing without a country table.
template <class Work>
void ForEachWorldCountry(int32_t first, Work&& work) {
    const CCountryDatabase* table = GetCountryDatabase();
    if (!table) return;
    for (int32_t index = first; index < table->GetCount(); ++index)
        if (CCountry* country = table->GetCountryByIndex(index)) work(*country);
}

// Provinces by id from `first` up; nothing without a map.
template <class Work>
void ForEachWorldProvince(int32_t first, Work&& work) {
    const CMap* map = GetMap();
    if (!map) return;
    for (int32_t id = first; id < map->GetProvinceCount(); ++id)
        if (CProvince* province = map->GetMapProvince(id)) work(*province);
}
