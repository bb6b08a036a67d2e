#pragma once
// Rebel types: the kinds of rebels a province may rise with. Read once at
// start-up from "rebel_types.txt" of the common folder, in load order:
//
//   nationalist_rebels = {
//       independence = culture     # whom the rebels try to free
//       defection = none           # whom the rebels join
//       spawn_chance = { factor = 1 modifier = { factor = 2 ... } }
//   }
//
// So far a type keeps its name, its independence and defection rules, the
// government it stands for and its spawn chance; its other keys (units,
// behaviour, sieges, demands, and keys no type knows) are passed over whole,
// a block included. A block where a rule belongs, or a value where the spawn
// chance's block belongs, is passed over whole and logged.
#include <cstdint>
#include <memory>
#include <string>

#include "data/Persistent.h"
#include "rules/Database.h"
#include "script/CountryTag.h"

class CEventScope;
class CMeanTimeToHappen;
class CProvince;
class CReader;
class CWriter;

// The rule of "independence" and "defection": what ties rebels to a nation.
// An unknown keyword is "other".
enum class ERebelRule : int32_t {
    Culture = 0,
    CultureGroup = 1,
    Religion = 2,
    Colonial = 3,
    None = 4,
    Other = 5,
};

// The form of government the rebels stand for ("government"); an unknown
// keyword is "other".
enum class ERebelGovernment : int32_t {
    Republic = 0,
    Monarchy = 1,
    Theocracy = 2,
    Anti = 3,
    Other = 4,
};

class CRebelType : public CPersistent {
public:
    explicit CRebelType(std::string name);
    ~CRebelType() override;
    CRebelType(const CRebelType&) = delete;
    CRebelType& operator=(const CRebelType&) = delete;

    const std::string& GetName() const { return m_name; }
    int32_t GetTokenId() const { return m_tokenId; }

    ERebelRule GetIndependence() const { return m_independence; }
    ERebelRule GetDefection() const { return m_defection; }
    ERebelGovernment GetGovernment() const { return m_government; }
    bool HasIndependenceRule() const { return m_independence != ERebelRule::None; }
    const CMeanTimeToHappen& GetSpawnChance() const { return *m_spawnChance; }
    // The spawn chance's mean time for the scope (thousandths of a day).
    int32_t GetSpawnWeight(CEventScope& scope) const;

    // The nation a faction of this type rising in the province would free:
    // the best scored country that holds no province among the province
    // culture's nation, the province's cores and (by the rule) the countries
    // whose historical capital is the province or beside it; "---" when none
    // or the type has no independence rule.
    CCountryTag ChooseIndependenceTag(const CProvince* province) const;

    // Types are not saved.
    void WriteMembers(CWriter&) const override {}
    // "independence", "defection", "government", "spawn_chance"; every
    // other key is passed over with its whole value.
    void ReadToken(CReader& reader, int32_t keyId) override;

    // Set-up for tests and code-built worlds.
    void SetIndependence(ERebelRule rule) { m_independence = rule; }
    void SetDefection(ERebelRule rule) { m_defection = rule; }
    void SetGovernment(ERebelGovernment government) { m_government = government; }

private:
    std::string m_name;
    int32_t m_tokenId;
    std::unique_ptr<CMeanTimeToHappen> m_spawnChance;
    ERebelRule m_independence = ERebelRule::None;
    ERebelRule m_defection = ERebelRule::None;
    ERebelGovernment m_government = ERebelGovernment::Other;
};

class CRebelTypeDatabase : public CDatabase<CRebelType> {
public:
    // Empties the database, then reads one type per top-level key in file
    // order; a key whose value is no block is logged and passed over. One
    // set-up line per type names it with its place in load order.
    void Load(CReader& reader);
};

CRebelTypeDatabase& GetRebelTypeDatabase();
void DestroyRebelTypeDatabase();
