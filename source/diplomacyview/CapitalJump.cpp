/*
 * Resolves a country index to its capital province through the country database and the map,
 * giving up silently at the first missing link, and otherwise selects the province before centring
 * on it.
 */
#include "diplomacyview/CapitalJump.h"

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "ingame/KT7Idler.h"
#include "map/Map.h"
#include "map/Province.h"

void GoToCountryCapital(CKT7Idler& screen, int32_t countryIndex) {
    if (countryIndex < 1 || !HasCountryDatabase() || !GetMap()) return;
    const CCountry* country = GetCountryDatabase()->GetCountryByIndex(countryIndex);
    if (!country || country->GetCapital() <= 0) return;
    CProvince* capital = GetMap()->GetMapProvince(country->GetCapital());
    if (!capital) return;
    if (!capital->IsSelected()) screen.SelectObject(*capital);
    screen.CentreOnProvince(*capital);
}
