/*
 * Ties culture loading to the country table, which is fetched afresh at each look-up.
 */
#include "main/CultureLoading.h"

#include "country/CountryDatabase.h"
#include "rules/Culture.h"

void LoadCultures() {
    SetCountryTagFinder([](std::string_view text) { return GetCountryDatabase()->FindTag(text); });
    LoadCultureFile();
}
