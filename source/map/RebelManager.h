#pragma once
// The rebel manager raises rebel armies in a province. Until the world's own
// processes raise them (units, leaders, the rebels' faction), a rising is
// only recorded, in the order asked, for whoever looks (tests, tools).
// Scripts hand it the province, the rebel type (or let it
// choose the type that fits the province), the number of regiments wanted
// and the country the rebels befriend; a number below 1 raises 1.
#include <cstdint>
#include <string>
#include <vector>

#include "rules/CountryTag.h"

class CProvince;
class CRebelType;

struct SRebelRising {
    int32_t province = 0;
    // The rebel type's name; empty when the manager was to choose the type
    // that fits the province.
    std::string type;
    // Regiments raised (at least 1).
    int32_t regiments = 1;
    // The country the rebels befriend (the empty tag: none).
    CCountryTag friendTag;
};

class CRebelManager {
public:
    // Rebels of the type.
    void SpawnRebels(CProvince& province, const CRebelType& type, int32_t regiments, const CCountryTag& friendTag);
    // Rebels of the type that fits the province.
    void SpawnRevolt(CProvince& province, int32_t regiments, const CCountryTag& friendTag);

    // The country becomes independent with the provinces (RebelIndependence.cpp):
    // each passes to it as owner and controller, dated today in the
    // province's history, and it gains a core there. An id outside the map
    // is passed over; an empty tag does nothing.
    void GrantIndependence(const CCountryTag& tag, const std::vector<int32_t>& provinces);

    const std::vector<SRebelRising>& GetRecordedRisings() const { return m_risings; }
    void ClearRecordedRisings() { m_risings.clear(); }

private:
    std::vector<SRebelRising> m_risings;
};

CRebelManager& GetRebelManager();
