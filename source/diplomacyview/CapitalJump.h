#pragma once
// The empire's and the papacy's shields take the player to a country's
// capital: it joins the selection (unless it is in it already) and the map
// centres on it. Nothing for a country without a capital on the map.
#include <cstdint>

class CKT7Idler;

void GoToCountryCapital(CKT7Idler& screen, int32_t countryIndex);
