/*
 * Stores texts with weights and picks one by a number from the caller, either by weight or by
 * plain position. Adding an entry keeps two running sums, one for all entries and one for the
 * unmarked ones, and the weighted pick uses one of them as its range.
 */
#include "rules/WeightedStringTable.h"

#include <cstdlib>
#include <limits>

#include "data/Reader.h"
#include "data/Token.h"

namespace {

int32_t SaturatedSum(int32_t a, int32_t b) {
    // Added in 64 bits, since 32-bit overflow is undefined. Clamping the upper end is enough
    // because Add passes no negative weight.
    const int64_t sum = static_cast<int64_t>(a) + b;
    return sum > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                     : static_cast<int32_t>(sum);
}

}  // namespace

void CWeightedStringTable::Add(const std::string& text, int32_t weight, bool marked) {
    if (weight < 0) weight = 0;
    m_entries.push_back(SWeightedString{text, weight, marked});
    m_totalWeight = SaturatedSum(m_totalWeight, weight);
    if (!marked) m_unmarkedWeight = SaturatedSum(m_unmarkedWeight, weight);
}

const SWeightedString* CWeightedStringTable::Pick(int32_t number, bool includeMarked) const {
    const int32_t weight = includeMarked ? m_totalWeight : m_unmarkedWeight;
    if (weight == 0) return nullptr;
    // The C remainder: a negative number leaves a negative rest, which the
    // first entry taken answers.
    int64_t rest = number % weight;
    // With weights 2, 3 and 5, number 14 leaves 4, which falls to 2 and then to -1, so the second
    // entry is picked.
    for (const SWeightedString& entry : m_entries) {
        if (entry.m_marked && !includeMarked) continue;
        rest -= entry.m_weight;
        if (rest < 0) return &entry;
    }
    return nullptr;
}

const SWeightedString* CWeightedStringTable::GetByIndex(int32_t number) const {
    if (m_entries.empty()) return nullptr;
    const int64_t count = static_cast<int64_t>(m_entries.size());
    int64_t index = number % count;
    // With 3 entries, -4 leaves the remainder -1, and adding 3 gives index 2.
    if (index < 0) index += count;
    return &m_entries[static_cast<size_t>(index)];
}

void CWeightedStringTable::WriteMembers(CWriter&) const {}

void CWeightedStringTable::ReadToken(CReader& reader, int32_t) {
    const int32_t n = reader.GetValueToken().GetInt();
    reader.SkipBlock();
    const bool marked = n < 0;
    // The most negative number has no positive twin: it weighs the most there is.
    const int32_t weight = !marked ? n : (n == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -n);
    Add(reader.GetKeyToken().GetString(), weight, marked);
}
