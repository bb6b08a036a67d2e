#include "main/CultureLoading.h"

#include "country/CountryDatabase.h"
#include "rules/Culture.h"

bool LoadCultures() {
    SetCountryTagFinder([](std::string_view text) {
        const CCountryTag tag = GetCountryDatabase()->FindTag(text);
        return SCountryRef{tag.GetText(), tag.GetIndex()};
    });
    return LoadCultureFile();
}
