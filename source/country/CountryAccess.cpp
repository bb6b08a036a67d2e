#include "country/CountryAccess.h"

#include <memory>
#include <vector>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/Relation.h"
#include "map/Province.h"
#include "military/War.h"
#include "rules/CountryTag.h"

namespace {

CCountry* AccessCountryOf(const CCountryTag& tag) {
    return tag.GetIndex() != 0 && HasCountryDatabase() ? GetCountry(tag) : nullptr;
}

}  // namespace

bool IsAtWarWith(const CCountryTag& country, const CCountryTag& other) {
    if (country.GetIndex() == other.GetIndex()) return false;
    // The tags alone settle the special ones before any look-up.
    if (country.IsSpecial() || other.IsSpecial()) return true;
    const CCountry* c = AccessCountryOf(country);
    return c && c->IsAtWarWith(other);
}

bool HasAccessToCountry(const CCountryTag& country, const CCountryTag& other) {
    if (country.GetIndex() == other.GetIndex()) return true;
    const CCountry* c = AccessCountryOf(country);
    return c && c->HasAccessToCountry(other);
}

bool HasAccessToProvince(const CCountryTag& country, const CProvince& province) {
    if (const CCountry* c = AccessCountryOf(country)) return c->HasAccessToProvince(province);
    if (!province.IsLand() || !province.GetOwnerTag().IsValid()) return true;
    return country.IsRebels();
}

void SetAtWar(const CCountryTag& a, const CCountryTag& b, bool atWar) {
    if (a.GetIndex() == b.GetIndex()) return;
    if (atWar) {
        if (IsAtWarWith(a, b) && !a.IsSpecial() && !b.IsSpecial()) return;
        // The joins enter the war's history today: its start date.
        CWar* added = AddGameWar(std::make_unique<CWar>());
        added->SetActionDate(GetCurrentGameDate());
        added->AddAttacker(a, true);
        added->AddDefender(b, true);
        const CCountry* actor = AccessCountryOf(a);
        const CDiplomacyStatus* status = actor ? actor->GetDiplomacyStatus(b.GetIndex()) : nullptr;
        added->GenerateName(false, false, status && status->HasCasusBelli());
        return;
    }
    std::vector<CWar*> ended;
    for (const auto& war : GetGameWars())
        if ((war->IsAttacker(a) && war->IsDefender(b)) || (war->IsAttacker(b) && war->IsDefender(a)))
            ended.push_back(war.get());
    for (CWar* war : ended) EndGameWar(war);
}

void SetMilitaryAccess(const CCountryTag& country, const CCountryTag& other, bool access) {
    if (CCountry* c = AccessCountryOf(country))
        if (CDiplomacyStatus* status = c->GetDiplomacyStatus(other.GetIndex())) status->SetMilitaryAccess(access);
}

void ClearWarsAndAccess() {
    ClearGameWars();
    if (!HasCountryDatabase()) return;
    CCountryDatabase* database = GetCountryDatabase();
    for (int32_t i = 0; i < database->GetCount(); ++i)
        if (CCountry* country = database->GetCountryByIndex(i))
            for (const auto& status : country->GetDiplomacyStatuses()) status->SetMilitaryAccess(false);
}
