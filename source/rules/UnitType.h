#pragma once
// Unit types: the rule record behind every regiment and ship. Each lives in a
// file of its own, "units\<name>.txt" of the common folder, and comes into
// being when a technology level enables it; a level that enables a name twice
// makes two unit types. All of them are listed in one name-keyed database in
// the order they were made.
//
//   type = cavalry             infantry, cavalry, artillery, big_ship,
//                              light_ship, galley, transport
//   unit_type = <group>        the technology group, or none
//   maneuver = 2  offensive_fire = 3 ...  ratings, at most 11
//   hull_size = 40  base_cannons = 20  sail_speed = 8    ships
#include <cstdint>
#include <string>

#include "data/Persistent.h"
#include "rules/Database.h"

class CReader;
class CWriter;

// The category of a unit type; above ARTILLERY the naval ones.
enum ESubUnitCategory : int32_t {
    UNIT_INFANTRY = 0,
    UNIT_CAVALRY = 1,
    UNIT_ARTILLERY = 2,
    UNIT_BIG_SHIP = 3,
    UNIT_LIGHT_SHIP = 4,
    UNIT_GALLEY = 5,
    UNIT_TRANSPORT = 6,
    UNIT_CATEGORY_COUNT = 7
};

class CSubUnitDefinition : public CPersistent {
public:
    // Ratings above this are read as this.
    static constexpr int32_t kMaxRating = 11;

    // The name is the database key and the localisation key; the index is the
    // creation number (0 only for the null unit type).
    CSubUnitDefinition(std::string name, int32_t index);
    ~CSubUnitDefinition() override;
    CSubUnitDefinition(const CSubUnitDefinition&) = delete;
    CSubUnitDefinition& operator=(const CSubUnitDefinition&) = delete;

    // type, unit_type and the ten integers; a category outside the table
    // writes no type.
    void WriteMembers(CWriter& writer) const override;
    // The keys above; any other key is passed over, a block value whole.
    void ReadToken(CReader& reader, int32_t keyId) override;
    void OnReadDone() override {}

    const std::string& GetName() const { return m_name; }
    // The localised name, the localised text of name + "DESCR" and the
    // localised category.
    std::string GetDisplayName() const;
    std::string GetDescription() const;
    std::string GetCategoryName() const { return GetCategoryName(m_category); }
    // The localised name of a category value; "INFANTRY" outside the table.
    static std::string GetCategoryName(int32_t category);
    virtual bool IsValid() const { return true; }

    int32_t GetIndex() const { return m_index; }
    int32_t GetCategory() const { return m_category; }
    bool IsNaval() const { return m_category > UNIT_ARTILLERY; }
    bool IsLand() const { return !IsNaval(); }
    // The technology group's keyword id, or that of "none".
    int32_t GetUnitType() const { return m_unitType; }
    int32_t GetManeuver() const { return m_maneuver; }
    int32_t GetOffensiveMorale() const { return m_offensiveMorale; }
    int32_t GetDefensiveMorale() const { return m_defensiveMorale; }
    int32_t GetOffensiveFire() const { return m_offensiveFire; }
    int32_t GetDefensiveFire() const { return m_defensiveFire; }
    int32_t GetOffensiveShock() const { return m_offensiveShock; }
    int32_t GetDefensiveShock() const { return m_defensiveShock; }
    int32_t GetHullSize() const { return m_hullSize; }
    int32_t GetBaseCannons() const { return m_baseCannons; }
    int32_t GetSailSpeed() const { return m_sailSpeed; }
    // The type's rank among the types of its category, higher preferred:
    // the sum of its ratings (later types rate higher).
    int32_t GetOrderValue() const;

    // The category keyword and the localisation key of a category value;
    // null outside the table.
    static const char* GetCategoryKeyword(int32_t category);
    static const char* GetCategoryKey(int32_t category);

private:
    std::string m_name;
    int32_t m_category = UNIT_INFANTRY;
    int32_t m_unitType;
    int32_t m_maneuver = 0;
    int32_t m_offensiveMorale = 0;
    int32_t m_defensiveMorale = 0;
    int32_t m_offensiveFire = 0;
    int32_t m_defensiveFire = 0;
    int32_t m_offensiveShock = 0;
    int32_t m_defensiveShock = 0;
    int32_t m_hullSize = 0;
    int32_t m_baseCannons = 0;
    int32_t m_sailSpeed = 0;
    int32_t m_index;
};

// "---", index 0, every value at its default: stands in wherever a unit type
// name cannot be found. Never listed in the database, never deleted.
class CNullSubUnitDefinition : public CSubUnitDefinition {
public:
    CNullSubUnitDefinition() : CSubUnitDefinition("---", 0) {}
    bool IsValid() const override { return false; }
};

CNullSubUnitDefinition* GetNullSubUnitDefinition();

using CSubUnitDefinitionDatabase = CDatabase<CSubUnitDefinition>;

// The database, made empty on first use; it owns its unit types.
CSubUnitDefinitionDatabase& GetSubUnitDefinitionDatabase();
void DestroySubUnitDefinitionDatabase();

// The unit type of that name, or the null unit type.
const CSubUnitDefinition* FindSubUnitDefinitionOrNull(const std::string& name);

// Makes the unit type a technology level enables: reads "units\<name>.txt" of
// the common folder (the mod's copy where it has one) and adds it to the
// database under the next creation number (a counter from 1 that is never
// reset). Names that would reach outside the units folder (a folder
// separator, "..") and files that cannot be opened are logged; nothing is made
// then and null is returned.
CSubUnitDefinition* CreateSubUnitDefinition(const std::string& name);
// The creation number the next unit type will get.
int32_t GetNextSubUnitDefinitionIndex();
