#pragma once
// The outliner's categories and the collectors that gather the provinces of
// its siege and battle categories.
//
// A category keeps its number (0 to 14, its place among the outliner's),
// whether it is shown and whether the player wants it, and its rows, which
// it owns. The outliner's update makes shown follow wanted at the end of
// each category's turn; ticking a category in the outliner's configuration
// changes only wanted.
//
// The collectors append to a list the caller owns: each province at most
// once over the whole list (the entries it held before the call too), in
// the order of the first unit (or controlled province) that qualifies. They
// read the country's units and provinces and change nothing else.
#include <cstdint>
#include <vector>

#include "core/List.h"

class CCountry;
class COutLinerMember;
class CProvince;

struct SOutLinerCategory {
    explicit SOutLinerCategory(int32_t number) : m_number(number) {}
    ~SOutLinerCategory() { DeleteMembers(); }
    SOutLinerCategory(const SOutLinerCategory&) = delete;
    SOutLinerCategory& operator=(const SOutLinerCategory&) = delete;

    // Appends the row; the category owns it from now on.
    void AddMember(COutLinerMember* member) { m_members.PushBack(member); }
    void SetShownAndWanted(bool on) { m_shown = m_wanted = on; }
    bool IsShown() const { return m_shown; }
    // Only wanted: shown keeps its value until the outliner's next update.
    void SetWanted(bool wanted) { m_wanted = wanted; }
    bool IsWanted() const { return m_wanted; }
    int32_t GetNumber() const { return m_number; }
    // The rows themselves, for walking, appending and unlinking.
    CList<COutLinerMember*>& GetMembers() { return m_members; }
    // Deletes every row (null entries are passed over) and empties the list;
    // the flags stay.
    void DeleteMembers();

private:
    int32_t m_number;
    bool m_shown = false;
    bool m_wanted = false;
    CList<COutLinerMember*> m_members;
};

// The provinces where the country's units besiege (category 2).
void CollectSiegeLocations(std::vector<CProvince*>& provinces, const CCountry& country);
// The provinces the country controls that are under siege (category 3).
void CollectBesiegedProvinces(std::vector<CProvince*>& provinces, const CCountry& country);
// The provinces where the country's units fight a battle of the kind
// (CCombat::GetKind: 1 land, category 4; 2 naval, category 11).
void CollectBattleLocations(std::vector<CProvince*>& provinces, const CCountry& country, int32_t kind);
