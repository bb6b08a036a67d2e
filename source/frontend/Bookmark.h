#pragma once
// A bookmark: a named start date with a description and the countries
// suggested for it. The bookmarks file of the "common" folder fills one
// list at start-up; the set-up screen shows it, and a chosen bookmark
// travels to every machine inside selectbookmark, so the file and the
// command share the one text form (keys, never the shown texts: each
// machine shows them in its own language).
//
//   bookmark = {
//       name = "BM_NAME" desc = "BM_DESC" date = "1450.1.1"
//       country = "KEL" country = "MIR"
//   }
#include <cstdint>
#include <string>
#include <vector>

#include "data/Persistent.h"
#include "rules/CountryTag.h"
#include "rules/KT7Date.h"

class CReader;
class CWriter;

class CBookmark : public CPersistent {
public:
    // Empty texts, no countries, the default date.
    CBookmark();
    CBookmark(const CBookmark&) = default;
    CBookmark& operator=(const CBookmark&) = default;
    ~CBookmark() override;

    // name, desc, date, a line break, then each country and a line break.
    void WriteMembers(CWriter& writer) const override;
    // "name" and "desc" keep their keys and show the keys' texts; "date" is
    // a date text; "country" adds a tag that exists (another is logged and
    // left out). Any other key is the reader's error.
    void ReadToken(CReader& reader, int32_t keyId) override;

    const std::string& GetName() const { return m_name; }
    std::string GetDescription() const { return m_description; }
    const std::string& GetNameKey() const { return m_nameKey; }
    const std::string& GetDescriptionKey() const { return m_descriptionKey; }
    const std::vector<CCountryTag>& GetCountries() const { return m_countries; }
    const CKT7Date& GetDate() const { return m_date; }

    // The keys with their shown texts (empty key: empty text).
    void SetNameKey(const std::string& key);
    void SetDescriptionKey(const std::string& key);
    void SetDate(const CKT7Date& date) { m_date = date; }
    void AddCountry(const CCountryTag& tag) { m_countries.push_back(tag); }

private:
    std::string m_name;
    std::string m_description;
    std::string m_nameKey;
    std::string m_descriptionKey;
    std::vector<CCountryTag> m_countries;
    CKT7Date m_date;
};

// The bookmarks read at start-up, in file order (made empty on first use).
std::vector<CBookmark>& GetBookmarks();
// Empties the list, then reads entries `key = { ... }` until the file ends;
// the first entry the reader finds fault with ends the reading ("Failed to
// read bookmarkfile."), the entries before it stay.
void ReadBookmarkFile(std::vector<CBookmark>& list, CReader& reader);
// The list goes (the application's end).
void DeleteBookmarks();
