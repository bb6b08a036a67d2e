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

class CId;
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
    // The id type of everything the rebels own: factions, their armies and
    // the armies' regiments.
    static constexpr int32_t kRebelIdType = 40;

    // The id (40, counter); the counter moves on, from the highest number a
    // save holds back to 1.
    CId NewRebelId();
    // The number the next rebel id gets (1 in a new game); the game state
    // saves it under "rebel" and sets it back when a save is read.
    int32_t GetRebelIdCounter() const { return m_nextRebelId; }
    void SetRebelIdCounter(int32_t counter) { m_nextRebelId = counter; }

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
    int32_t m_nextRebelId = 1;
    std::vector<SRebelRising> m_risings;
};

CRebelManager& GetRebelManager();
