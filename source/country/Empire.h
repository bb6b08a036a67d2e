#pragma once
// The elective empire. So far only its electors: the countries whose tags
// the empire counts as electors (saves mark a country with "elector=yes").
// The emperor, the votes and the empire's own save block come with the
// empire's issue.
#include <vector>

#include "country/CountryRecords.h"
#include "rules/CountryTag.h"

class CEmpire {
public:
    bool IsElector(const CCountryTag& tag) const;
    // Appends the tag unless it is listed already: a save holds one
    // elector mark per country, so a second entry would not survive a load.
    // With record the country's history gets the change all the same.
    void AddElector(const CCountryTag& tag, bool record = false);
    void RemoveElector(const CCountryTag& tag, bool record = false);
    // With record (and a country for the tag) its history gets the change.
    void SetEmperor(const CCountryTag& tag, bool record);
    // A real country with land, of the emperor's religion group, no regency,
    // theocracy or republic, no subject and no revolution target.
    bool CanBeEmperor(const CCountryTag& tag) const;
    // The first country of the table with the strictly highest total (100.0
    // a vote, 0.5 for a fit emperor); the empty tag when nobody votes.
    CCountryTag ElectEmperor() const;
    const std::vector<CCountryIntDate>& GetPastEmperors() const { return m_pastEmperors; }
    // A past emperor's record read from a save, at the end of the list.
    void AddPastEmperor(const CCountryIntDate& record) { m_pastEmperors.push_back(record); }
    const std::vector<CCountryTag>& GetElectors() const { return m_electors; }
    // The emperor's tag; "---" while the throne is empty.
    const CCountryTag& GetEmperor() const;
    // The electors vote and the winner is crowned.
    void HoldElection();
    void Clear() {
        m_electors.clear();
        m_pastEmperors.clear();
    }

private:
    std::vector<CCountryTag> m_electors;
    std::vector<CCountryIntDate> m_pastEmperors;
};

// The running game's empire (the installed game state's; one made on first
// use while none is installed).
CEmpire& GetEmpire();
void DestroyEmpire();
