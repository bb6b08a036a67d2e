#include "main/CultureLoading.h"

#include "country/CountryDatabase.h"
#include "rules/Culture.h"

bool LoadCultures() {
    SetCountryTagFinder([](std::string_view text) { return GetCountryDatabase()->FindTag(text); });
    return LoadCultureFile();
}
