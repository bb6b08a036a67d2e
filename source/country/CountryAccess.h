#pragma once
// War and military access between countries, by tag, as provinces, owner
// areas and units ask. The answers come from the countries' diplomacy
// statuses (the war links of the game's wars, the access marks) and the
// countries' own access rules; SetAtWar and SetMilitaryAccess make the least
// war and access the set-up and the tests need until diplomacy declares
// them.
#include <cstdint>

class CCountryTag;
class CProvince;

// False when both name one country; true when the two are at war; otherwise
// true when either is the rebels, the pirates or the natives.
bool IsAtWarWith(const CCountryTag& country, const CCountryTag& other);
// The country's access rules (CCountry::HasAccessToCountry); without a
// country object only the country itself.
bool HasAccessToCountry(const CCountryTag& country, const CCountryTag& other);
// The country's access rules for a province (CCountry::HasAccessToProvince).
bool HasAccessToProvince(const CCountryTag& country, const CProvince& province);

// A war with a as the attacker and b as the defender begins, or every war
// between the two ends.
void SetAtWar(const CCountryTag& a, const CCountryTag& b, bool atWar);
// The country may pass through the other's land.
void SetMilitaryAccess(const CCountryTag& country, const CCountryTag& other, bool access);
// Every war ends without a truce and every access mark is cleared.
void ClearWarsAndAccess();
