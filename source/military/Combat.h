#pragma once
// Battles and sieges, as far as a province asks: a battle is fought in it or
// not, and a siege knows the countries on its besieging side (the first of
// them holds the province while the siege stands). The fighting itself comes
// with the combat manager.
#include <cstdint>
#include <vector>

#include "military/UnitList.h"
#include "rules/CountryTag.h"

// One side of a combat: its units and the countries taking part (the
// owners of its units, no repeats, in order of arrival).
class CCombatant {
public:
    CUnitList& GetUnits() { return m_units; }
    const CUnitList& GetUnits() const { return m_units; }
    const std::vector<CCountryTag>& GetCountries() const { return m_countries; }
    void AddCountry(const CCountryTag& tag) {
        for (const CCountryTag& known : m_countries)
            if (known == tag) return;
        m_countries.push_back(tag);
    }
    void RemoveCountry(const CCountryTag& tag) { std::erase(m_countries, tag); }

private:
    CUnitList m_units;
    std::vector<CCountryTag> m_countries;
};

class CCombat {
public:
    virtual ~CCombat() = default;
    CCombatant& GetAttacker() { return m_attacker; }
    const CCombatant& GetAttacker() const { return m_attacker; }
    CCombatant& GetDefender() { return m_defender; }
    const CCombatant& GetDefender() const { return m_defender; }
    // Daily steps taken.
    int32_t GetDuration() const { return m_duration; }
    void SetDuration(int32_t days) { m_duration = days; }

private:
    CCombatant m_attacker;
    CCombatant m_defender;
    int32_t m_duration = 0;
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

    // An assault is under way: the besiegers storm the walls instead of
    // waiting them out, and get no rest to recover morale.
    bool IsAssault() const { return m_assault; }
    void SetAssault(bool assault) { m_assault = assault; }

private:
    std::vector<CCountryTag> m_besiegers;
    int32_t m_result = 0;
    bool m_assault = false;
};
