#pragma once
// Cultures and culture groups, read once at start-up from "cultures.txt" of
// the common folder:
//
//   <group> = {
//       union = <tag>                   the country that may unite the group
//       <culture> = { primary = <tag> } the culture's own country
//       ...
//   }
//
// Every culture belongs to exactly one group. The culture database indexes
// cultures by name but lists groups: group 0 is the null group
// "noculturegroup" holding the null culture "noculture", the file's groups
// follow from 1. Provinces and countries point to cultures and write them by
// their keyword.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/List.h"
#include "data/Persistent.h"
#include "graphics/Color.h"
#include "rules/CountryTag.h"
#include "rules/Database.h"

class CCultureGroup;
class CReader;


class CCulture : public CPersistent {
public:
    // Registers the name as a keyword and localises it.
    CCulture(std::string name, CCultureGroup* group);
    ~CCulture() override;
    CCulture(const CCulture&) = delete;
    CCulture& operator=(const CCulture&) = delete;

    // "primary" names the culture's country; other keys are passed over.
    void ReadToken(CReader& reader, int32_t keyId) override;
    virtual bool IsValid() const { return true; }

    // A copy of the localised name.
    std::string GetName() const { return m_displayName; }
    const std::string& GetDisplayName() const { return m_displayName; }
    // The name in the file: the database key and the keyword written in saves.
    const std::string& GetKey() const { return m_name; }
    int32_t GetTokenId() const { return m_tokenId; }
    const CCountryTag& GetPrimaryTag() const { return m_primary; }
    CCultureGroup* GetGroup() const { return m_group; }

    // Localises the name again (the null culture outlives text databases).
    void UpdateDisplayName();

private:
    int32_t m_tokenId = 0;
    CCountryTag m_primary;
    std::string m_name;
    std::string m_displayName;
    CCultureGroup* m_group;
};

// "noculture", the culture of whatever has none; member of the null group.
class CNullCulture : public CCulture {
public:
    // Joins the null group's list ...
    CNullCulture();
    // ... and leaves it.
    ~CNullCulture() override;
    bool IsValid() const override { return false; }
};

class CCultureGroup : public CList<CCulture*>, public CPersistent {
public:
    // Localises the name, except for the null group's.
    CCultureGroup(std::string name, int32_t index);
    ~CCultureGroup() override;
    CCultureGroup(const CCultureGroup&) = delete;
    CCultureGroup& operator=(const CCultureGroup&) = delete;

    // "union" names the group's country; every other key is a culture whose
    // block follows. A culture key without a block is passed over.
    void ReadToken(CReader& reader, int32_t keyId) override;

    // A copy of the localised name (empty for the null group).
    std::string GetName() const { return m_displayName; }
    const std::string& GetDisplayName() const { return m_displayName; }
    const std::string& GetKey() const { return m_name; }
    int32_t GetIndex() const { return m_index; }
    const CCountryTag& GetUnionTag() const { return m_union; }
    // The group's colour on the map (white until the game's set-up gives one).
    const CColor& GetColor() const { return m_color; }
    void SetColor(const CColor& color) { m_color = color; }
    // The group's own cultures in the order read.
    const std::vector<std::unique_ptr<CCulture>>& GetCultures() const { return m_owned; }

private:
    CCountryTag m_union;
    CColor m_color;
    std::string m_name;
    std::string m_displayName;
    int32_t m_index;
    // The group's own cultures (the null culture belongs to nobody).
    std::vector<std::unique_ptr<CCulture>> m_owned;
};

// "noculturegroup", index 0: it holds only the null culture.
class CNullCultureGroup : public CCultureGroup {
public:
    CNullCultureGroup();
};

// Indexes cultures by name, lists groups in load order.
using CCultureDatabase = CDatabase<CCulture, CCultureGroup>;

// The database, created empty on first use; destroyed by the teardown.
// Destroying it deletes the file's groups and their cultures, never the null
// group or the null culture.
CCultureDatabase& GetCultureDatabase();
void DestroyCultureDatabase();
bool HasCultureDatabase();

// The null culture and the null group: made on first use, kept for the run.
CNullCulture* GetNullCulture();
CNullCultureGroup* GetNullCultureGroup();

// Empties the database and fills it from the reader: the null group and
// culture, then the file's groups numbered from 1; then one setup-log line
// per group.
void LoadCultureDatabase(CCultureDatabase& database, CReader& reader);
// Reads "cultures.txt" of the common folder (or the mod's copy) into
// GetCultureDatabase(), with the country look-up installed at that time
// (start-up uses LoadCultures of main/CultureLoading.h, which installs the
// country table's). Throws CFileException when the file cannot be opened.
void LoadCultureFile();
