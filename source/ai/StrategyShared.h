#pragma once
// What the strategy's own files share: the whole numbers of thousandths, the
// countries that play and a country's capital area.
#include <algorithm>
#include <cstdint>

#include "country/Country.h"
#include "map/Map.h"
#include "map/Province.h"

// The nearest whole number, a half going to the even one, exact for any
// 64-bit count of thousandths and held to 32 bits.
inline int32_t StrategyNearestWhole(int64_t thousandths) {
    int64_t whole = thousandths / 1000;
    int64_t rest = thousandths % 1000;
    if (rest < 0) {
        rest += 1000;
        --whole;
    }
    if (rest > 500 || (rest == 500 && (whole & 1) != 0)) ++whole;
    return static_cast<int32_t>(std::clamp<int64_t>(whole, INT32_MIN, INT32_MAX));
}

// A country that plays: not the placeholder, "XXX", the rebels, natives or
// pirates, and holding land.
inline bool StrategyIsRealCountry(const CCountry* country) {
    if (!country) return false;
    const CCountryTag& tag = country->GetTag();
    return tag.IsValid() && !tag.IsSpecial() && !country->GetProvinces().empty();
}

// The owner area that holds the capital; null without one (or a map).
inline const COwnerArea* StrategyCapitalArea(const CCountry& country) {
    const CProvince* capital = GetMap() ? country.GetCapitalProvince() : nullptr;
    return capital ? capital->GetOwnerArea() : nullptr;
}
