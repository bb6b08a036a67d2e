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

// Provinces by id from `first` up; nothing without a map. The provinces are
// large objects apart from each other, and most days' work reads little of
// each: the first lines of the province a few ids on are fetched while this
// one is worked on, so that its misses do not stall the walk one at a time.
template <class Work>
void ForEachWorldProvince(int32_t first, Work&& work) {
    const CMap* map = GetMap();
    if (!map) return;
    constexpr int32_t kFetchAhead = 4;
    constexpr int32_t kFetchedBytes = 256;
    for (int32_t id = first; id < map->GetProvinceCount(); ++id) {
        if (id + kFetchAhead < map->GetProvinceCount())
            if (const CProvince* ahead = map->GetMapProvince(id + kFetchAhead))
                for (int32_t at = 0; at < kFetchedBytes; at += 64)
                    __builtin_prefetch(reinterpret_cast<const char*>(ahead) + at);
        if (CProvince* province = map->GetMapProvince(id)) work(*province);
    }
}
