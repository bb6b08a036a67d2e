#pragma once
// A script's text key turned into display text with its placeholders filled
// from a scope: where the script is, what caused it, the ruler, the capital,
// the year. Every screen and message that shows an event's, decision's,
// mission's or on-action's text goes through here.
//
// The text country is the scope's country when valid, else the controller of
// the scope's province. Placeholders, each only when its part is there:
//   THISCOUNTRY FROMCOUNTRY FROM                    the this-scope, the cause
//   COUNTRY COUNTRY_ADJ MONARCH MONARCHTITLE        the text country
//   CAPITAL CAPITAL_CITY COUNTRY_RELIGION PRIMARY_CULTURE
//   <ADVISOR TYPE>                                  each hired advisor's name
//   YEAR                                            always
//   PROVINCENAME PROVINCECAPITAL PROVINCECULTURE    the scope's province
//   REGIONNAME CONTINENTNAME OWNERNAME
// A country with only the null ruler names its ruler by the text of
// OUR_RULER (the local player's country) or THEIR_RULER.
#include <string>

#include "script/CountryTag.h"

class CEventScope;

// ownerTag, when valid, names the province's owner in OWNERNAME in place of
// the province's own owner; callers pass the empty tag otherwise.
std::string LocaliseWithScope(const CEventScope& scope, const std::string& key, const CCountryTag& ownerTag = CCountryTag());
