#pragma once
// Deleting a test country's units as the game deletes one: the opponents
// hear of each unit first (whoever holds it lets go), then the country gives
// it up. Taking a unit behind their backs would leave an agent holding it.
#include "ai/AIEvents.h"
#include "country/Country.h"
#include "military/Unit.h"

inline void DeleteCountryUnits(CCountry& country) {
    while (!country.GetUnits().empty()) {
        CUnit* unit = country.GetUnits().back().get();
        if (unit->IsArmy())
            AIOnArmyDeleted(*unit);
        else
            AIOnNavyDeleted(*unit);
        country.TakeUnit(unit);
    }
}
