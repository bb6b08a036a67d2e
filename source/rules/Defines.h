#pragma once
// The game-wide numeric constants of the rules: four lists of fixed-point
// values addressed by position (economy, military, diplomacy, country) and the
// game's start and end dates, read from "defines.txt" of the common folder.
// The list entries have no names anywhere: code asks for economy value 12 or
// military value 33. Every value the file does not give keeps its default.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/FixedPoint.h"
#include "data/Persistent.h"
#include "rules/KT7Date.h"

class CReader;

class CDefines : public CPersistent {
public:
    static constexpr size_t kEconomyCount = 35;
    static constexpr size_t kMilitaryCount = 37;
    static constexpr size_t kDiplomacyCount = 15;
    static constexpr size_t kCountryCount = 16;
    // Economy value 5, owned provinces per wanted centre of trade, divides:
    // it is kept at 1.000 or more.
    static constexpr size_t kProvincesPerCenterOfTrade = 5;
    // Diplomacy value 6, the odds against a cardinal's death, divides the
    // papacy's daily draw: it is kept at 1.000 or more too.
    static constexpr size_t kCardinalDeathOdds = 6;

    // Every entry at its default, both dates at 1.1.1.
    CDefines();

    // Reads the file. False, with a log line and the values unchanged, when
    // the file cannot be opened.
    bool Load(const std::string& path);

    // The value at index i of a list. An index outside the list is a
    // programming error: std::out_of_range.
    CFixedPoint GetEconomyValue(size_t i) const { return m_economyValues.at(i); }
    CFixedPoint GetMilitaryValue(size_t i) const { return m_militaryValues.at(i); }
    CFixedPoint GetDiplomacyValue(size_t i) const { return m_diplomacyValues.at(i); }
    CFixedPoint GetCountryValue(size_t i) const { return m_countryValues.at(i); }

    const CKT7Date& GetStartDate() const { return m_startDate; }
    const CKT7Date& GetEndDate() const { return m_endDate; }

    // start_date, end_date, economy, military, diplomacy, country; every
    // other key is passed over without an error.
    void ReadToken(CReader& reader, int32_t keyId) override;

private:
    // Puts economy value 5 back to 1.000 when the file made it smaller.
    void CheckEconomyValues();
    // Puts diplomacy value 6 back to 1.000 when the file made it smaller.
    void CheckDiplomacyValues();

    CKT7Date m_startDate;
    CKT7Date m_endDate;
    std::vector<CFixedPoint> m_economyValues;
    std::vector<CFixedPoint> m_militaryValues;
    std::vector<CFixedPoint> m_diplomacyValues;
    std::vector<CFixedPoint> m_countryValues;
};

// The one defines object of the program, made with its defaults on first use.
CDefines* GetDefines();
// Deletes it; the next GetDefines makes a new one.
void DestroyDefines();
