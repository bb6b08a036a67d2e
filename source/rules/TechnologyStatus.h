#pragma once
// A country's technology: the level reached in each table, the investment
// gathered towards the next level of each, and (in the inherited members) the
// best of every bonus its reached levels give, with every permission, unit
// type, building and government type they unlock. The country owns it and
// reads it through its view; the budget's technology sliders pay into it.
//
// Saved under the country's key "technology", one entry per table:
//   land_tech={ 3 150.500 }
#include <cstdint>
#include <vector>

#include "core/FixedPoint.h"
#include "rules/Technology.h"

class CCountryView;
class CReader;
class CWriter;

// Where a status enters the levels set with a record: the country's history.
class CTechnologyLevelRecorder {
public:
    virtual ~CTechnologyLevelRecorder() = default;
    virtual void RecordTechnologyLevel(int32_t table, int32_t level) = 0;
};

class CTechnologyStatus : public CTechnology {
public:
    // Level 0 and no investment in every table of the technology database,
    // no bonus. The country is read for its group, cities and modifiers.
    explicit CTechnologyStatus(const CCountryView& country);
    ~CTechnologyStatus() override;

    // Table indexes outside the database give 0 (and change nothing).
    // Defined here: the neighbour bonus asks every country's level of every
    // table whenever a country's modifiers are rebuilt.
    int32_t GetLevel(int32_t table) const { return HasTable(table) ? m_levels[static_cast<size_t>(table)] : 0; }
    // The level as stored, for a caller that has checked the table against
    // the database once for many countries (GetLevel asks it every time).
    int32_t GetStoredLevel(int32_t table) const {
        return table >= 0 && static_cast<size_t>(table) < m_levels.size() ? m_levels[static_cast<size_t>(table)] : 0;
    }
    CFixedPoint GetInvestment(int32_t table) const;
    void SetInvestment(int32_t table, CFixedPoint value);
    // Stores the level, kept between 0 and the table's last level (logged
    // when it had to be moved); the bonuses wait for RebuildBonuses. With
    // record, the level stored is entered through the recorder.
    void SetLevel(int32_t table, int32_t level, bool record = false);
    // The country's history (null: none); the caller keeps it alive.
    void SetRecorder(CTechnologyLevelRecorder* recorder) { m_recorder = recorder; }

    // At or beyond the table's last level (always for a table without one).
    bool IsMaxLevel(int32_t table) const;
    // The level's average year minus the current game year.
    int32_t GetYearsAhead(int32_t table, int32_t level) const;
    // The cost of the level after the given one (-1: after the current one);
    // 0 at the last level.
    CFixedPoint GetLevelCost(int32_t table, int32_t level = -1) const;
    // The cities' share of the cost: n / 8, below 8 cities from a table,
    // a tenth of the part above 1.000, at least 0.500.
    CFixedPoint GetCityCostFactor() const;
    static CFixedPoint GetCityCostFactor(int32_t cities);

    // Adds to the table's investment; when it reaches the cost of the next
    // level (taken before the amount was added), pays the cost and gains that
    // one level (never more per call). True when a level was gained. At the
    // last level the investment keeps growing.
    bool AddInvestment(int32_t table, CFixedPoint amount);
    // Every level and investment back to 0, with the bonuses they gave.
    void ResetProgress();
    // Every investment times the factor (truncated: 0.001 by 0.500 is 0).
    void ScaleInvestments(CFixedPoint factor);
    // The bonuses of every level from 0 to the current one of each table.
    void RebuildBonuses();

    // One "<table>={ <level> <investment> }" line per table.
    void WriteMembers(CWriter& writer) const override;
    // A table's name reads its level and investment; other keys are level
    // keys. A level outside the table is kept to it with a log line.
    void ReadToken(CReader& reader, int32_t keyId) override;

private:
    // Reads "{ <whole number> <fixed value> }" up to its matching brace;
    // false, with the problem recorded, when the two values are not there.
    static bool ReadLevelBlock(CReader& reader, int32_t& level, CFixedPoint& investment);
    // The level kept between 0 and the table's last one; logged when moved.
    static int32_t ClampLevel(const CTechnologyTable& table, int32_t level);
    // Within the levels and a table of the database as it stands now (a
    // database read again may hold fewer tables than the levels).
    bool HasTable(int32_t table) const {
        if (table < 0 || static_cast<size_t>(table) >= m_levels.size()) return false;
        const std::vector<CTechnologyTable*>& tables = GetTechnologyDatabase().GetTables();
        return static_cast<size_t>(table) < tables.size() && tables[static_cast<size_t>(table)] != nullptr;
    }

    std::vector<int32_t> m_levels;
    std::vector<CFixedPoint> m_investments;
    const CCountryView* m_country;
    CTechnologyLevelRecorder* m_recorder = nullptr;
};
