#pragma once
// The elective empire. So far only its electors: the countries whose tags
// the empire counts as electors (saves mark a country with "elector=yes").
// The emperor, the votes and the empire's own save block come with the
// empire's issue.
#include <vector>

#include "rules/CountryTag.h"

class CEmpire {
public:
    bool IsElector(const CCountryTag& tag) const;
    // Appends the tag unless it is listed already.
    void AddElector(const CCountryTag& tag);
    void RemoveElector(const CCountryTag& tag);
    const std::vector<CCountryTag>& GetElectors() const { return m_electors; }
    // The emperor's tag; "---" while the throne is empty.
    const CCountryTag& GetEmperor() const;
    // The electors vote and the winner is crowned.
    void HoldElection();
    void Clear() { m_electors.clear(); }

private:
    std::vector<CCountryTag> m_electors;
};

// The game's empire, made on first use.
CEmpire& GetEmpire();
void DestroyEmpire();
