#pragma once
// Pirates put to sea at a province. Until the world's own processes raise
// their fleets, a rising is only recorded, in the order asked, for whoever
// looks (tests, tools).
#include <vector>

#include "rules/CountryTag.h"

class CProvince;

struct SPirateRising {
    int32_t province = 0;
    // The country the pirates spare (the empty tag: none).
    CCountryTag friendTag;
};

void SpawnPirates(CProvince& province, const CCountryTag& friendTag);
const std::vector<SPirateRising>& GetRecordedPirateRisings();
void ClearRecordedPirateRisings();
