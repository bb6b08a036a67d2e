#pragma once
// The rebel manager rolls the countries' revolts and raises rebels in a
// province (Revolt.cpp): scripts and the roll hand it the province, the
// rebel type (or let it choose the type that fits the province), the number
// of regiments wanted and the country the rebels befriend; a number below 1
// raises 1. The rebels join the faction of their cause there or rise as a
// new one. Each rising asked is also noted, in order, for whoever looks
// (tests, tools).
#include <cstdint>
#include <string>
#include <vector>

#include "core/FixedPoint.h"
#include "rules/CountryTag.h"

class CCountry;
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
    // Rebels of the type that fits the province (none when no type fits).
    void SpawnRebelsOfFittingType(CProvince& province, int32_t regiments, const CCountryTag& friendTag);

    // Every day for every country: the country rolls its revolts once a
    // month, on the 0-based day of the month equal to its index modulo the
    // month's length (not the rebels, natives or pirates, nor a country
    // without provinces).
    void DailyRevoltCheck(CCountry& country);
    // Each province the country controls (colonies aside), with `extra`
    // whole points of revolt risk added, revolts with chance / divisor and
    // then one in twelve, raising rebels of the fitting type.
    void RollRevolts(CCountry& country, int32_t extra);
    static bool IsRevoltRollDay(int32_t countryIndex, int32_t dayOfMonth, int32_t month);
    // 1000 for a human's province; for the computer 1500 in the capital's
    // owner area, 2000 on its continent, 4000 elsewhere, 1000 more when the
    // country is lucky.
    static int32_t GetRevoltDivisor(const CCountry& country, const CProvince& province);
    // The risk in whole units times ten, ties to even (5.000 gives 50).
    static int32_t GetRevoltChance(CFixedPoint risk);
    // Regiments of a revolt: base tax / 2 + manpower, halved on an island,
    // whole units, at least one.
    static int32_t GetRevoltSize(const CProvince& province);
    // A country overrun by rebels (never one at war, the rebels, natives or
    // pirates) breaks; true when it broke.
    bool CheckBreakCountry(CCountry& country);
    // The regiments of each kind for a rising of `size` by the type's
    // shares (truncated); the rest are infantry.
    static void SplitRegiments(const CRebelType& type, int32_t size, int32_t& infantry, int32_t& cavalry,
                               int32_t& artillery);

    // The country becomes independent with the provinces (RebelIndependence.cpp):
    // each passes to it as owner and controller, dated today in the
    // province's history, and it gains a core there; it and each former
    // owner may not declare war on each other today; a parentless colonial
    // nation takes the freed culture and its country as parent; its capital
    // is made valid and the world is told. An id outside the map is passed
    // over; an empty tag does nothing.
    void MakeIndependent(const CCountryTag& tag, const std::vector<int32_t>& provinces);
    void GrantIndependence(const CCountryTag& tag, const std::vector<int32_t>& provinces) {
        MakeIndependent(tag, provinces);
    }
    // The province defects to the country, owner and controller, with the
    // defection messages (nothing for a country without land).
    void DefectProvince(CCountry& country, CProvince& province);

    const std::vector<SRebelRising>& GetRecordedRisings() const { return m_risings; }
    void ClearRecordedRisings() { m_risings.clear(); }

private:
    void RaiseRebels(CProvince& province, const CRebelType& type, int32_t regiments, const CCountryTag& friendTag);

    int32_t m_nextRebelId = 1;
    std::vector<SRebelRising> m_risings;
    // The day of the month and the month of the date last asked for by the
    // daily roll check (every country asks each day for the same date):
    // a pure function of the date's count, found again when it differs.
    uint64_t m_rollDateCount = UINT64_MAX;
    int32_t m_rollDayOfMonth = 0;
    int32_t m_rollMonth = 0;
};

CRebelManager& GetRebelManager();
