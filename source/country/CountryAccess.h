#pragma once
// War and military access between countries, by tag, as provinces, owner
// areas and units ask. The answers come from the countries' diplomacy
// statuses (the war links of the game's wars, the access marks) and the
// countries' own access rules; SetAtWar and SetMilitaryAccess make the least
// war and access the set-up and the tests need until diplomacy declares
// them.
#include <cstdint>

class CCountry;
class CCountryTag;
class CProvince;

// While one lives on a thread, HasAccessToProvince keeps its answers for land
// provinces to the first country that asks: a land province's answer rests
// only on the asking country, the province's owner and controller and, for a
// country at war, whether the province lies in the empire, so a province
// agreeing with an earlier one in all of these gets that one's answer.
// Whoever opens it holds the world still while it lives (no war, access,
// treaty, owner, controller, emperor or empire member changes): a unit's path
// search, which asks every province on its way. They nest; the innermost
// serves.
class CProvinceAccessMemo {
public:
    // Opened (false: a memo that keeps nothing and leaves the one open as it
    // is, for callers that open one only sometimes).
    explicit CProvinceAccessMemo(bool open = true);
    ~CProvinceAccessMemo();
    CProvinceAccessMemo(const CProvinceAccessMemo&) = delete;
    CProvinceAccessMemo& operator=(const CProvinceAccessMemo&) = delete;

    // HasAccessToProvince for a land province, from what is kept when it can.
    bool AnswerLand(const CCountryTag& country, const CProvince& province);
    // The memo open on this thread (null: none).
    static CProvinceAccessMemo* Current();

private:
    struct SEntry {
        uint64_t owner;
        uint64_t controller;
        bool empire;
        bool answer;
    };
    static constexpr int32_t kRoom = 16;
    SEntry m_entries[kRoom];
    int32_t m_count = 0;
    // The country the answers are kept for (its whole tag), its object and
    // whether it is at war.
    bool m_claimed = false;
    uint64_t m_asker = 0;
    const CCountry* m_askerCountry = nullptr;
    bool m_askerAtWar = false;
    bool m_open = false;
    CProvinceAccessMemo* m_outer = nullptr;
};

// False when both name one country; true when the two are at war; otherwise
// true when either is the rebels, the pirates or the natives.
bool IsAtWarWith(const CCountryTag& country, const CCountryTag& other);
// The country's access rules (CCountry::HasAccessToCountry); without a
// country object only the country itself.
bool HasAccessToCountry(const CCountryTag& country, const CCountryTag& other);
// The country's access rules for a province (CCountry::HasAccessToProvince).
bool HasAccessToProvince(const CCountryTag& country, const CProvince& province);

// A war with a as the attacker and b as the defender begins, or every war
// between the two ends.
void SetAtWar(const CCountryTag& a, const CCountryTag& b, bool atWar);
// The country may pass through the other's land.
void SetMilitaryAccess(const CCountryTag& country, const CCountryTag& other, bool access);
// Every war ends without a truce and every access mark is cleared.
void ClearWarsAndAccess();
