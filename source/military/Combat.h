#pragma once
// Battles and sieges, as far as a province asks: a battle is fought in it or
// not, and a siege knows the countries on its besieging side (the first of
// them holds the province while the siege stands). The fighting itself comes
// with the combat manager.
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

private:
    std::vector<CCountryTag> m_besiegers;
};
