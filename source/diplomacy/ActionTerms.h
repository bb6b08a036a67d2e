#pragma once
// The terms the diplomatic kinds share in their conditions, acceptance
// figures and effects. A value in thousandths is made whole by a division
// that truncates toward zero, as every acceptance figure takes it.
#include <cstdint>
#include <memory>

#include "core/FixedPoint.h"
#include "rules/CountryTag.h"
#include "rules/KT7Date.h"

class CCountry;
class CDiplomacyStatus;
class CRelation;

// The live country of the tag (null for "---" and tags of no country).
CCountry* FindTermCountry(const CCountryTag& tag);
// The first country's status towards the second (null when either is none).
CDiplomacyStatus* FindTermStatus(const CCountryTag& from, const CCountryTag& to);

// The whole part of a value in thousandths.
inline int32_t TermWhole(CFixedPoint value) { return value.GetRaw() / 1000; }
// The status's relation value made whole (0 without a status).
int32_t TermRelation(const CDiplomacyStatus* status);
// The ruler's diplomatic skill (0 without a ruler).
int32_t TermRulerDIP(const CCountry& country);
// The country's diplomatic skill modifier times the factor, a fixed-point
// product, made whole.
int32_t TermSkill(const CCountry& country, float factor);
// The state religions are one, or of one group (false when either has none).
bool TermSameReligion(const CCountry& first, const CCountry& second);
bool TermSameReligionGroup(const CCountry& first, const CCountry& second);
// The primary cultures are of one real group.
bool TermSameCultureGroup(const CCountry& first, const CCountry& second);
// The government lets its ruler marry into another house.
bool TermAllowsRoyalMarriage(const CCountry& country);
// The regiments of the country's armies (ships are not counted).
int32_t TermCountRegiments(const CCountry& country);

// A new relation of the kind between the two from the date, linked into
// both statuses and kept by the game's list.
template <class TRelation>
CRelation* CreateTermRelation(const CCountryTag& first, const CCountryTag& second, const CKT7Date& start);
// Redraws the map's relation colours while a game is in play.
void QueueTermMapRefresh();
