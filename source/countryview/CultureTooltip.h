#pragma once
// The culture tooltip the country views share: the primary culture with its
// group (a blank and "UNION_TAG_DESC" when the country is the group's union
// tag), then "same_culture_group" with the group's other cultures, then the
// accepted key with the accepted cultures, each culture on a line of its own
// in yellow. Either list is left out when empty.
#include <string>

class CCountry;

void BuildCultureTooltip(const CCountry& country, const char* primaryKey, const char* acceptedKey,
                         std::string& header, std::string& text);
