#pragma once
// War and military access between countries, as far as provinces, owner
// areas and units ask. Until the diplomacy statuses hold wars and access
// rights, both are kept here as pairs of country indexes, set by whoever
// declares them (tests, the set-up); a new game forgets them.
#include <cstdint>

class CCountryTag;
class CProvince;

// False when both name one country; true when the two are at war; otherwise
// true when either is the rebels, the pirates or the natives.
bool IsAtWarWith(const CCountryTag& country, const CCountryTag& other);
// The same country, or one that grants the country military access.
bool HasAccessToCountry(const CCountryTag& country, const CCountryTag& other);
// True in the first case that holds: at war with the province's owner or
// controller; a sea province; access to its controller or owner; an
// unowned province; the country is the rebels.
bool HasAccessToProvince(const CCountryTag& country, const CProvince& province);

// Both directions.
void SetAtWar(const CCountryTag& a, const CCountryTag& b, bool atWar);
// The country may pass through the other's land.
void SetMilitaryAccess(const CCountryTag& country, const CCountryTag& other, bool access);
void ClearWarsAndAccess();
