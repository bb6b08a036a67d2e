#pragma once
// Battles and sieges, as far as a province asks: a battle is fought in it or
// not, and a siege knows the countries on its besieging side (the first of
// them holds the province while the siege stands). The fighting itself comes
// with the combat manager.
#include <cstdint>
#include <vector>

#include "rules/CountryTag.h"

class CCombat {
public:
    virtual ~CCombat() = default;
};

class CSiegeCombat : public CCombat {
public:
    // The besieging countries, in the order they joined.
    const std::vector<CCountryTag>& GetBesiegers() const { return m_besiegers; }
    void AddBesieger(const CCountryTag& tag) { m_besiegers.push_back(tag); }
    // How far the siege has come (0 .. 14).
    int32_t GetResult() const { return m_result; }
    // Adds to the result, kept within 0 .. 14.
    void ChangeResult(int32_t delta) {
        const int64_t result = int64_t{m_result} + delta;
        m_result = static_cast<int32_t>(result < 0 ? 0 : result > kMaxResult ? kMaxResult : result);
    }

    static constexpr int32_t kMaxResult = 14;

private:
    std::vector<CCountryTag> m_besiegers;
    int32_t m_result = 0;
};
