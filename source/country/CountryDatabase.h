#pragma once
// The table of all countries: one country per tag of the countries list,
// made at start-up and kept for the whole run, each at its tag's index. The
// table turns tag texts into tag values through 64 buckets chosen by the sum
// of the three letters in upper case, so a look-up finds a tag whatever the
// case of the text. Index 0 is the placeholder country, found under "XXX".
//
// "countries.txt" of the common folder names each country's file (a path
// below the common folder) or gives its block in place:
//
//   REB = "countries\rebels.txt"
//   VEL = { color = { 40 90 160 } ... }
//
// "country_colors.txt" gives each tag its three flag colours:
//
//   VEL = { color1 = { 40 90 160 } color2 = { 255 255 255 } color3 = { 0 0 0 } }
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/SingletonOwner.h"
#include "rules/CountryTag.h"

class CCountry;
class CReader;

class CCountryDatabase {
public:
    static constexpr int32_t kBucketCount = 64;

    // Empty: no tags, no countries.
    CCountryDatabase();
    ~CCountryDatabase();
    CCountryDatabase(const CCountryDatabase&) = delete;
    CCountryDatabase& operator=(const CCountryDatabase&) = delete;

    // The tag of a three-letter text, compared without regard to case; the
    // empty tag "---" with index 0 when none matches. Logs nothing.
    CCountryTag FindTag(std::string_view text) const;

    // Reads the countries list: the placeholder first, then one country per
    // three-letter key in order (other keys are passed over; "XXX", "---"
    // and a tag listed before are refused with a log line), each read from
    // its block or its file; then the diplomacy statuses, one setup line per
    // country and per bucket and the checks of every country from index 2.
    void Load(CReader& reader);
    // Reads the flag colours: color1, color2, color3 by key, for the country
    // of each tag (the placeholder for an unknown one).
    void LoadColors(CReader& reader);

    // Empties the table and puts in the placeholder country alone.
    void Reset();
    // Appends a country of the text with the next index and returns its tag.
    CCountryTag AddTag(std::string_view text);
    // The number of countries, the placeholder included (0 before Reset).
    int32_t GetCount() const { return m_count; }
    // The country at the tag's index; null outside the table. Defined here:
    // every pass over countries, provinces and centres asks them, millions
    // of times a month on a large map.
    CCountry* GetCountry(const CCountryTag& tag) const { return GetCountryByIndex(tag.GetIndex()); }
    CCountry* GetCountryByIndex(int32_t index) const {
        if (index < 0 || static_cast<size_t>(index) >= m_countries.size()) return nullptr;
        return m_countries[static_cast<size_t>(index)].get();
    }
    // Exchanges the countries at the two tags' indexes; tags and buckets stay.
    void SwapCountries(const CCountryTag& a, const CCountryTag& b);

    // The unit types some country of the table fields, which every
    // country's daily mercenary pool asks after (CCountry fills it): kept
    // until a country's unit type, preferred infantry or tag changes or the
    // table itself does (each calls NoteUnitTypesChanged).
    struct SFieldedUnitTypes {
        bool known = false;
        std::vector<int32_t> types;
    };
    SFieldedUnitTypes& GetFieldedUnitTypes() const { return m_fieldedUnitTypes; }
    void NoteUnitTypesChanged() { m_fieldedUnitTypes.known = false; }

    // The bucket of a text: the sum of its first three characters in upper
    // case, as signed bytes, taken modulo 64 with a non-negative remainder.
    static int32_t GetBucket(std::string_view text);
    int32_t GetBucketSize(int32_t bucket) const;

private:
    // Reads one entry's block or file into the new country.
    void ReadCountry(CReader& reader, CCountry& country);
    // The setup lines and the checks after loading.
    void LogCountries() const;

    int32_t m_count = 0;
    std::vector<std::unique_ptr<CCountry>> m_countries;
    std::array<std::vector<CCountryTag>, kBucketCount> m_buckets;
    // Derived from the countries alone, so asking may fill it.
    mutable SFieldedUnitTypes m_fieldedUnitTypes;
};

// The one table, created empty on first use; destroying it also empties the
// name and adjective tables.
inline CCountryDatabase* GetCountryDatabase() { return &CSingletonOwner<CCountryDatabase>::Get(); }
void DestroyCountryDatabase();
bool HasCountryDatabase();

// The country of a tag in the table (made empty first when needed); null
// outside it.
inline CCountry* GetCountry(const CCountryTag& tag) { return GetCountryDatabase()->GetCountry(tag); }

// The tag a value's text names in the table (index 0 when none).
CCountryTag ReadCountryTag(CReader& reader);

// The start-up step: "countries.txt", then "country_colors.txt" of the
// common folder (CFileException when either cannot be opened).
void LoadCountryDatabase();
