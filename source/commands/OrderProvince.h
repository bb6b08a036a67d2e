#pragma once
// The province and country a player's order names, looked up without
// trusting them: orders arrive from other machines.
#include <cstdint>

class CCountry;
class CCountryTag;
class CProvince;

// The live province of an id from 1 to below the map's count; null for any
// other id or without a map (nothing is logged).
CProvince* FindOrderProvince(int32_t id);

// The country of a tag that names one of the table (not "---", not "XXX");
// null otherwise.
CCountry* FindOrderCountry(const CCountryTag& tag);
