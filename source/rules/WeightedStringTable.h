#pragma once
// A list of names with weights from which one is drawn by a random number
// (a country's names for its leaders, ships and the like). A name written with
// a negative weight is "marked": it counts only when marked names are
// included in the draw.
#include <cstdint>
#include <string>
#include <vector>

#include "data/Persistent.h"

struct SWeightedString {
    std::string m_text;
    int32_t m_weight = 0;  // never negative
    bool m_marked = false;
};

class CWeightedStringTable : public CPersistent {
public:
    // Appends an entry. A negative weight counts as 0. The weight sums stop
    // at the largest 32-bit number instead of running over.
    void Add(const std::string& text, int32_t weight, bool marked);

    // An entry drawn by the number: with marked entries, by the number's C
    // remainder by the total weight; without, by its remainder by the
    // unmarked weight, skipping marked entries. The walk subtracts each
    // weight until the rest is below 0 and answers that entry. Null when the
    // weight is 0 or the entries run out.
    const SWeightedString* Pick(int32_t number, bool includeMarked) const;
    // The entry at the number modulo the entry count, the remainder taken as
    // non-negative (so -1 is the last entry); null when there is no entry.
    const SWeightedString* GetByIndex(int32_t number) const;
    int32_t GetCount() const { return static_cast<int32_t>(m_entries.size()); }

    int32_t GetTotalWeight() const { return m_totalWeight; }
    int32_t GetUnmarkedWeight() const { return m_unmarkedWeight; }
    const std::vector<SWeightedString>& GetEntries() const { return m_entries; }

    // The list is only read from data: nothing is written.
    void WriteMembers(CWriter& writer) const override;
    // Every entry, whatever its key: the key's text with the value converted
    // as a decimal number; negative marks the entry, its size is the weight.
    void ReadToken(CReader& reader, int32_t keyId) override;

private:
    int32_t m_totalWeight = 0;
    int32_t m_unmarkedWeight = 0;
    std::vector<SWeightedString> m_entries;
};
