#pragma once
// Religions and religion groups, read once at start-up from "religion.txt" of
// the common folder:
//
//   <group> = {
//       <religion> = {
//           color = { r g b }                 values above 1 are out of 255
//           allowed_conversion = { <religion> ... }
//           heretic = { <name> ... }
//           province = { <modifier> = <value> ... }
//           country = { <modifier> = <value> ... }
//           date = <year.month.day>           the religion appears later
//           papacy = yes   annex = yes
//       }
//   }
//
// Religions are numbered from 1 across all groups in file order; 0 is the
// null religion "noreligion", the only member of the null group "none"
// (index -1). A few values change in play: the defender of the faith, the
// date a late religion was enabled and the number of provinces following it.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/FixedPoint.h"
#include "core/HashTable.h"
#include "core/List.h"
#include "data/Persistent.h"
#include "graphics/Color.h"
#include "rules/Culture.h"
#include "rules/KT7Date.h"
#include "rules/StaticModifiers.h"

class CCountryView;
class CReader;
class CReligion;

// What a religion's worth to a country reads of the country.
class CReligionCountryView {
public:
    virtual ~CReligionCountryView() = default;
    virtual const CCountryView& GetCountry() const = 0;
    // Owned provinces that follow the religion.
    virtual int32_t GetNumOfProvincesOfReligion(const CReligion& religion) const = 0;
    virtual int32_t GetNumOfCardinals() const = 0;
    // The religion of the capital province (null without a capital).
    virtual const CReligion* GetCapitalReligion() const = 0;
};

// A plain record: the group's religions in file order, its names and index.
class CReligionGroup {
public:
    // Localises the name, except for the null group "none".
    CReligionGroup(std::string name, int32_t index);
    CReligionGroup(const CReligionGroup&) = delete;
    CReligionGroup& operator=(const CReligionGroup&) = delete;

    CList<CReligion*>& GetReligions() { return m_religions; }
    const CList<CReligion*>& GetReligions() const { return m_religions; }
    const std::string& GetName() const { return m_name; }
    const std::string& GetDisplayName() const { return m_displayName; }
    int32_t GetIndex() const { return m_index; }

private:
    CList<CReligion*> m_religions;
    std::string m_name;
    std::string m_displayName;
    int32_t m_index;
};

class CReligion : public CPersistent {
public:
    // Registers the name as a keyword and localises it.
    CReligion(std::string name, CReligionGroup* group, int32_t index);
    ~CReligion() override;
    CReligion(const CReligion&) = delete;
    CReligion& operator=(const CReligion&) = delete;

    void ReadToken(CReader& reader, int32_t keyId) override;
    virtual bool IsValid() const { return true; }
    // The country modifier's rating, weighted by the country's share of
    // provinces of this religion, its cardinals and its capital's religion.
    virtual CFixedPoint GetValueForCountry(const CReligionCountryView& country) const;

    // Turns the names of "allowed_conversion" into religions of the database
    // (the religion itself and unknown names are left out) and frees them.
    void ResolveConversions(const class CReligionDatabase& database);

    // Localises the name again (the null religion outlives text databases).
    void UpdateDisplayName();

    void SetDefender(const CCountryTag& tag) { m_defender = tag; }
    const CCountryTag& GetDefender() const { return m_defender; }
    bool HasDefender() const { return m_defender.IsValid(); }

    bool CanBeAnnexed() const { return m_annex; }
    bool HasPapacy() const { return m_papacy; }
    // 0.200 when this religion or the other can be annexed, else 1.000.
    CFixedPoint GetAnnexFactor(const CReligion& other) const;

    // Enabled from the start without a start date; otherwise once its enabled
    // date has been set to a year above 1.
    bool IsEnabled() const;
    bool HasStartDate() const { return m_startDate.GetYear() > 1; }
    CKT7Date GetStartDate() const { return m_startDate; }
    CKT7Date GetEnabledDate() const { return m_enabledDate; }
    void SetEnabledDate(const CKT7Date& date) { m_enabledDate = date; }
    void ResetEnabledDate() { m_enabledDate = CKT7Date(); }

    int32_t GetProvinceCount() const { return m_provinceCount; }
    void SetProvinceCount(int32_t count) { m_provinceCount = count; }

    CColor GetColor() const { return m_color; }
    const CStaticModifier& GetModifier() const { return m_provinceModifier; }
    const CStaticModifier& GetCountryModifier() const { return m_countryModifier; }

    const std::string& GetName() const { return m_name; }
    const std::string& GetDisplayName() const { return m_displayName; }
    int32_t GetTokenId() const { return m_tokenId; }
    int32_t GetIndex() const { return m_index; }
    CReligionGroup* GetGroup() const { return m_group; }
    const std::vector<std::string>& GetHereticNames() const { return m_hereticNames; }
    const CList<CReligion*>& GetAllowedConversions() const { return m_allowedConversions; }
    // The names still to resolve (empty after loading).
    const std::vector<std::string>& GetAllowedConversionNames() const { return m_allowedConversionNames; }

private:
    CList<CReligion*> m_allowedConversions;
    std::vector<std::string> m_allowedConversionNames;
    int32_t m_index;
    int32_t m_provinceCount = 0;
    std::vector<std::string> m_hereticNames;
    std::string m_name;
    std::string m_displayName;
    int32_t m_tokenId = 0;
    CReligionGroup* m_group;
    CCountryTag m_defender;
    CColor m_color;
    CKT7Date m_startDate;
    CKT7Date m_enabledDate;
    bool m_papacy = false;
    bool m_annex = false;
    CStaticModifier m_provinceModifier;
    CStaticModifier m_countryModifier;
};

// "noreligion", index 0, the only member of the null group "none".
class CNullReligion : public CReligion {
public:
    // Joins the null group's list ...
    CNullReligion();
    // ... and leaves it.
    ~CNullReligion() override;
    bool IsValid() const override { return false; }
};

class CReligionDatabase {
public:
    CReligionDatabase();
    // Deletes the file's groups and religions, never the null ones.
    ~CReligionDatabase();
    CReligionDatabase(const CReligionDatabase&) = delete;
    CReligionDatabase& operator=(const CReligionDatabase&) = delete;

    // Empties the database and reads the file: the null group and religion,
    // the file's groups and religions, the conversions; then one setup-log
    // line per group.
    void Load(CReader& reader);

    // The religion of that name (the one read last among equal names), or null.
    CReligion* Find(std::string_view name) const;
    // The first group in vector order of that name ("none" included), or null.
    CReligionGroup* FindGroup(std::string_view name) const;

    const std::vector<CReligion*>& GetReligions() const { return m_religions; }
    // Religion i. Indexes come from saves and provinces: one outside the
    // vector is logged and answers the null religion.
    CReligion* GetReligion(int32_t i) const;
    // 1 plus the number of religions read.
    int32_t GetReligionCount() const { return m_religionCount; }
    const std::vector<CReligionGroup*>& GetGroups() const { return m_groups; }

    // Gives every religion the empty defender and no provinces, and disables
    // the late religions again: a new game starts.
    void ResetForNewGame();
    // A new game's start: each late religion whose start date is not after
    // today counts as enabled since its start date.
    void EnableReligionsStartedBy(const CKT7Date& today);

private:
    void Clear();
    void Index(CReligion* religion);

    struct SIndexEntry {
        std::string name;
        CReligion* religion;
    };

    CHashTable<SIndexEntry> m_index;
    std::vector<CReligionGroup*> m_groups;
    std::vector<CReligion*> m_religions;
    int32_t m_religionCount = 1;
    std::vector<std::unique_ptr<CReligionGroup>> m_ownedGroups;
    std::vector<std::unique_ptr<CReligion>> m_ownedReligions;
};

// The database, created empty on first use; destroyed by the teardown.
CReligionDatabase& GetReligionDatabase();
void DestroyReligionDatabase();
bool HasReligionDatabase();

// The null religion and its group "none": made on first use, kept for the run.
CNullReligion* GetNullReligion();
CReligionGroup* GetNullReligionGroup();

// Start-up step: reads "religion.txt" of the common folder (or the mod's
// copy) into GetReligionDatabase(). Throws CFileException when the file
// cannot be opened.
void LoadReligions();
