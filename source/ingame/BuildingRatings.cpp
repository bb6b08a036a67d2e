/*
 * Picks one reference province and hands it to every building in the database, so that all ratings
 * are measured against the same place.
 */
#include "ingame/BuildingRatings.h"

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "game/GameState.h"
#include "map/Map.h"
#include "map/Province.h"
#include "rules/Building.h"

void UpdateBuildingRatings(const CGameState& state) {
    const CMap* map = GetMap();
    if (!map) return;
    const CProvince* capital = nullptr;
    const CCountryTag& player = state.GetPlayerTag();
    if (player.IsValid() && HasCountryDatabase()) {
        if (const CCountry* country = GetCountryDatabase()->GetCountryByIndex(player.GetIndex()))
            capital = map->GetMapProvince(country->GetCapital());
    }
    // One null test covers an invalid player tag, an unknown country and a capital the map lacks.
    if (!capital) capital = map->GetMapProvince(0);
    if (!capital) return;
    for (CBuilding* building : GetBuildingDatabase()->GetEntries()) building->UpdateRating(*capital);
}
