#pragma once
// The yearly series behind the ledger's graphs: one named series per
// country (its tag), each point a year and a sampled value. The game state
// keeps three (income, nation size, inflation) and adds a point to each for
// every country once a year.
//
// Block form, one entry per series in the order made or read:
//
//   ledger_data = { ledger_data_y = { 12 13 } ledger_data_x = { 1500 1501 } name = "ABC" }
//
// Empty lists are not written; unknown keys are passed over silently.
#include <cstdint>
#include <string>
#include <vector>

#include "data/Persistent.h"

struct SGraphStatisticsItem : public CPersistent {
    std::string name = "Empty";
    std::vector<int32_t> yValues;
    std::vector<int32_t> xValues;

    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
};

class CGraphStatistics : public CPersistent {
public:
    // Appends the point to the first series of the name, or starts a series
    // of that name at the end.
    void AddPoint(const std::string& name, int32_t value, int32_t x);
    bool HasItems() const { return !m_items.empty(); }
    // The values of the first series of the name; those of the first series
    // when no series has it, and none when there is no series.
    const std::vector<int32_t>& GetYValues(const std::string& name) const;
    const std::vector<int32_t>& GetXValues(const std::string& name) const;
    // The first series of the name; null when none has it (no stand-in of
    // another series).
    const SGraphStatisticsItem* FindSeries(const std::string& name) const;
    const std::vector<SGraphStatisticsItem>& GetItems() const { return m_items; }
    void Clear() { m_items.clear(); }

    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;

private:
    const SGraphStatisticsItem& FindItem(const std::string& name) const;

    std::vector<SGraphStatisticsItem> m_items;
};
