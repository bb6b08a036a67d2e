// What the two countries of a tag change hand each other: the country left
// under the old tag is made a well-formed copy of the one that moved away,
// and both trade names and colours so that each tag keeps its own.
#include <cstddef>
#include <utility>

#include "country/Country.h"
#include "rules/Policy.h"

void CCountry::TakeIdentityOf(const CCountry& moved) {
    m_primaryCulture = moved.m_primaryCulture;
    m_religion = moved.m_religion;
    SetGovernment(moved.m_government, false);
    SetTechnologyGroup(moved.m_technologyGroup, false);
    m_capital = moved.m_capital;
    for (size_t index = 0; index < moved.m_policies.size() && index < m_policies.size(); ++index)
        m_policies[index]->SetPosition(moved.m_policies[index]->GetPosition());
}

void CCountry::ExchangeNamesAndColours(CCountry& other) {
    std::swap(m_leaderNames, other.m_leaderNames);
    std::swap(m_monarchNames, other.m_monarchNames);
    std::swap(m_color, other.m_color);
    std::swap(m_colorGiven, other.m_colorGiven);
    std::swap(m_countryColors, other.m_countryColors);
}
