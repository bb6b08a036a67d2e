#include "country/CountryAccess.h"

#include <set>
#include <utility>

#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "rules/CountryTag.h"

namespace {

using SPair = std::pair<int32_t, int32_t>;

std::set<SPair>& Wars() {
    static std::set<SPair> wars;
    return wars;
}

std::set<SPair>& Access() {
    static std::set<SPair> access;
    return access;
}

bool HasWar(const CCountryTag& a, const CCountryTag& b) {
    return a.GetIndex() != b.GetIndex() && Wars().count({a.GetIndex(), b.GetIndex()}) != 0;
}

}  // namespace

bool IsAtWarWith(const CCountryTag& country, const CCountryTag& other) {
    if (country.GetIndex() == other.GetIndex()) return false;
    if (HasWar(country, other)) return true;
    return country.IsSpecial() || other.IsSpecial();
}

bool HasAccessToCountry(const CCountryTag& country, const CCountryTag& other) {
    if (country.GetIndex() == other.GetIndex()) return true;
    return Access().count({country.GetIndex(), other.GetIndex()}) != 0;
}

bool HasAccessToProvince(const CCountryTag& country, const CProvince& province) {
    if (HasWar(country, province.GetOwnerTag()) || HasWar(country, province.GetControllerTag())) return true;
    if (!province.IsLand()) return true;
    if (HasAccessToCountry(country, province.GetControllerTag()) || HasAccessToCountry(country, province.GetOwnerTag()))
        return true;
    if (!province.GetOwnerTag().IsValid()) return true;
    return country.IsRebels();
}

void SetAtWar(const CCountryTag& a, const CCountryTag& b, bool atWar) {
    if (a.GetIndex() == b.GetIndex()) return;
    if (atWar) {
        Wars().insert({a.GetIndex(), b.GetIndex()});
        Wars().insert({b.GetIndex(), a.GetIndex()});
    } else {
        Wars().erase({a.GetIndex(), b.GetIndex()});
        Wars().erase({b.GetIndex(), a.GetIndex()});
    }
}

void SetMilitaryAccess(const CCountryTag& country, const CCountryTag& other, bool access) {
    if (access)
        Access().insert({country.GetIndex(), other.GetIndex()});
    else
        Access().erase({country.GetIndex(), other.GetIndex()});
}

void ClearWarsAndAccess() {
    Wars().clear();
    Access().clear();
}
