// A war's sides follow a country that takes another tag.
#include <algorithm>

#include "military/War.h"

void CWar::ReplaceCountry(const CCountryTag& from, const CCountryTag& to) {
    std::replace(m_attackers.begin(), m_attackers.end(), from, to);
    std::replace(m_defenders.begin(), m_defenders.end(), from, to);
    if (m_succession == from) m_succession = to;
}
