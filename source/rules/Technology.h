#pragma once
// Technology: groups (every country belongs to one; it sets the cost of
// progress and the level a country starts at) and tables (land, naval,
// trade ...), each an ordered list of levels. A level states the year it is
// historically due and what it gives: efficiencies, morale, the fire and
// shock values of every unit category, colonial range, supply limit,
// permissions, idea slots and the unit types, buildings and government types
// it makes available. A country's progress is CTechnologyStatus.
//
// "technology.txt" of the common folder:
//
//   tables = {
//       land_tech = "technology\land.txt"     levels in a file of the common folder
//       naval_tech = { technology = { ... } } or given here
//   }
//   groups = {
//       <group> = { modifier = 1.0 start_level = 2 }
//   }
//
// It loads in two phases: the first reads this file and adds two modifier
// definitions per table (<table>_investment, <table>_cost_modifier) before
// any modifier exists; the second, after the buildings, governments and
// ideas, reads the level files, whose levels name buildings and governments.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/FixedPoint.h"
#include "data/Persistent.h"
#include "rules/Database.h"

class CBuilding;
class CCountryView;
class CGovernment;
class CReader;
class CSubUnitDefinition;
class CWriter;

// One level of a table, and (derived) a country's accumulated technology.
class CTechnology : public CPersistent {
public:
    // The position is the level's index in its table. The allow flags are
    // sized to the building and government databases as they stand now.
    explicit CTechnology(int32_t position);
    ~CTechnology() override;
    CTechnology(const CTechnology&) = delete;
    CTechnology& operator=(const CTechnology&) = delete;

    // Levels are never saved.
    void WriteMembers(CWriter&) const override {}
    // The level keys; `enable` makes a unit type; a building's or a
    // government's name with yes allows it; anything else is logged.
    void ReadToken(CReader& reader, int32_t keyId) override;
    void OnReadDone() override {}

    int32_t GetPosition() const { return m_position; }
    int32_t GetAverageYear() const { return m_averageYear; }
    int32_t GetAllowedIdeas() const { return m_allowedIdeas; }
    CFixedPoint GetTradeEfficiency() const { return m_tradeEfficiency; }
    CFixedPoint GetProductionEfficiency() const { return m_productionEfficiency; }
    CFixedPoint GetLandMorale() const { return m_landMorale; }
    CFixedPoint GetNavalMorale() const { return m_navalMorale; }
    bool MayMonopoly() const { return m_monopoly; }
    bool MayUseMerchants() const { return m_merchants; }
    int32_t GetSpriteLevel() const { return m_spriteLevel; }
    bool MayBlockade() const { return m_blockade; }
    bool HasReducedNavalAttrition() const { return m_reducedNavalAttrition; }
    // Fire and shock by unit category (ESubUnitCategory); 0 outside.
    CFixedPoint GetFire(int32_t category) const;
    CFixedPoint GetShock(int32_t category) const;
    CFixedPoint GetInfantryFire() const { return m_fire[0]; }
    CFixedPoint GetCavalryFire() const { return m_fire[1]; }
    CFixedPoint GetArtilleryFire() const { return m_fire[2]; }
    CFixedPoint GetBigShipFire() const { return m_fire[3]; }
    CFixedPoint GetLightShipFire() const { return m_fire[4]; }
    CFixedPoint GetGalleyFire() const { return m_fire[5]; }
    CFixedPoint GetTransportFire() const { return m_fire[6]; }
    CFixedPoint GetInfantryShock() const { return m_shock[0]; }
    CFixedPoint GetCavalryShock() const { return m_shock[1]; }
    CFixedPoint GetArtilleryShock() const { return m_shock[2]; }
    CFixedPoint GetBigShipShock() const { return m_shock[3]; }
    CFixedPoint GetLightShipShock() const { return m_shock[4]; }
    CFixedPoint GetGalleyShock() const { return m_shock[5]; }
    CFixedPoint GetTransportShock() const { return m_shock[6]; }
    CFixedPoint GetColonialRange() const { return m_range; }
    CFixedPoint GetSupplyLimit() const { return m_supplyLimit; }
    // Not owned: the unit-type database owns them.
    const std::vector<const CSubUnitDefinition*>& GetEnabledUnits() const { return m_enabledUnits; }
    // The flag at the building's or government's index; false outside.
    bool AllowsBuilding(const CBuilding& building) const;
    bool AllowsGovernment(const CGovernment& government) const;
    bool AllowsBuilding(int32_t index) const;
    bool AllowsGovernment(int32_t index) const;

    // Every bonus back to nothing: zeros, no permission, sprite level 1, no
    // unit type, every allow flag cleared (sized to the databases as they
    // stand now). Position and year stay.
    void ClearBonuses();
    // Merges a level into these bonuses: the larger of each value, the
    // permissions and allow flags it sets, the unit types not yet listed.
    void Accumulate(const CTechnology& level);

    // What this level gives the country, as the player reads it: the
    // permissions, the range, the efficiencies and morale above the country's
    // own (its status), the unit types of no group or of the country's, the
    // buildings and government types it allows.
    std::string GetEffectsText(const CCountryView& country) const;

private:
    int32_t m_position;
    int32_t m_averageYear = 1;
    int32_t m_allowedIdeas = 0;
    CFixedPoint m_tradeEfficiency;
    CFixedPoint m_productionEfficiency;
    CFixedPoint m_landMorale;
    CFixedPoint m_navalMorale;
    bool m_monopoly = false;
    bool m_merchants = false;
    int32_t m_spriteLevel = 1;
    bool m_blockade = false;
    bool m_reducedNavalAttrition = false;
    std::array<CFixedPoint, 7> m_fire{};
    std::array<CFixedPoint, 7> m_shock{};
    CFixedPoint m_range;
    CFixedPoint m_supplyLimit;
    std::vector<const CSubUnitDefinition*> m_enabledUnits;
    std::vector<uint8_t> m_allowedBuildings;
    std::vector<uint8_t> m_allowedGovernments;
};

// An ordered list of levels: level i at position i.
class CTechnologyTable : public CPersistent {
public:
    // Registers the name as a keyword: a country's status saves the table
    // under it.
    CTechnologyTable(std::string name, int32_t index);
    ~CTechnologyTable() override;
    CTechnologyTable(const CTechnologyTable&) = delete;
    CTechnologyTable& operator=(const CTechnologyTable&) = delete;

    void WriteMembers(CWriter&) const override {}
    // `technology` blocks become levels; other keys are passed over whole.
    void ReadToken(CReader& reader, int32_t keyId) override;
    void OnReadDone() override {}

    const std::string& GetName() const { return m_name; }
    int32_t GetIndex() const { return m_index; }
    int32_t GetTokenId() const { return m_tokenId; }
    // The localised name, and that of name + "_short".
    std::string GetDisplayName() const;
    std::string GetShortName() const;

    int32_t GetLevelCount() const { return static_cast<int32_t>(m_levels.size()); }
    // Level i; null outside the table (a table may have no level at all).
    const CTechnology* GetTechnology(int32_t level) const;

    int32_t GetInvestmentModifierIndex() const { return m_investmentModifier; }
    int32_t GetCostModifierIndex() const { return m_costModifier; }
    void SetModifierIndexes(int32_t investment, int32_t cost) {
        m_investmentModifier = investment;
        m_costModifier = cost;
    }

    // The level file the second phase reads for this table; empty for a
    // table whose levels were given in the technology file.
    const std::string& GetLevelFile() const { return m_levelFile; }
    void SetLevelFile(std::string path) { m_levelFile = std::move(path); }

private:
    std::vector<std::unique_ptr<CTechnology>> m_levels;
    std::string m_name;
    int32_t m_index;
    int32_t m_tokenId;
    int32_t m_investmentModifier = -1;
    int32_t m_costModifier = -1;
    std::string m_levelFile;
};

class CTechnologyGroup : public CPersistent {
public:
    // The default modifier, 0.010.
    static constexpr int32_t kDefaultModifier = 10;

    // Registers the name as a keyword: unit types and countries hold its id.
    CTechnologyGroup(std::string name, int32_t index);
    ~CTechnologyGroup() override;
    CTechnologyGroup(const CTechnologyGroup&) = delete;
    CTechnologyGroup& operator=(const CTechnologyGroup&) = delete;

    void WriteMembers(CWriter&) const override {}
    // modifier, start_level; other keys are passed over whole. A modifier of
    // 0 or less (the level cost divides by it) is refused with a log line.
    void ReadToken(CReader& reader, int32_t keyId) override;
    void OnReadDone() override {}
    virtual bool IsValid() const { return true; }

    const std::string& GetName() const { return m_name; }
    int32_t GetTokenId() const { return m_tokenId; }
    int32_t GetIndex() const { return m_index; }
    CFixedPoint GetModifier() const { return m_modifier; }
    int32_t GetStartLevel() const { return m_startLevel; }
    std::string GetDisplayName() const;

private:
    std::string m_name;
    int32_t m_tokenId;
    int32_t m_index;
    CFixedPoint m_modifier{kDefaultModifier};
    int32_t m_startLevel = 0;
};

// "notechgroup", index 0: first in the group list, never deleted by it.
class CNullTechnologyGroup : public CTechnologyGroup {
public:
    CNullTechnologyGroup() : CTechnologyGroup("notechgroup", 0) {}
    bool IsValid() const override { return false; }
};

CNullTechnologyGroup* GetNullTechnologyGroup();

class CTechnologyDatabase {
public:
    CTechnologyDatabase() = default;
    CTechnologyDatabase(const CTechnologyDatabase&) = delete;
    CTechnologyDatabase& operator=(const CTechnologyDatabase&) = delete;

    // The first phase: empties the database and the unit types, reads the
    // technology file (tables with their modifier definitions, groups; the
    // levels of tables given in place) and logs one setup line per table,
    // group and unit type. A table whose definitions exist from an earlier
    // read of its name keeps them.
    void Read(CReader& reader);
    // The second phase: each table that names a level file reads it. A file
    // that cannot be opened is logged and leaves its table without levels.
    void ReadLevelFiles();

    int32_t GetTableCount() const { return static_cast<int32_t>(m_tables.GetCount()); }
    // Null outside 0 .. count - 1.
    CTechnologyTable* GetTable(int32_t index) const;
    CTechnologyTable* FindTable(const std::string& name) const { return m_tables.Find(name); }
    const std::vector<CTechnologyTable*>& GetTables() const { return m_tables.GetEntries(); }

    // The null group counts once a groups block was read.
    int32_t GetGroupCount() const { return static_cast<int32_t>(m_groups.GetCount()); }
    CTechnologyGroup* GetGroup(int32_t index) const;
    CTechnologyGroup* FindGroup(const std::string& name) const { return m_groups.Find(name); }
    const std::vector<CTechnologyGroup*>& GetGroups() const { return m_groups.GetEntries(); }

private:
    // `logged`: the reader's errors up to it are logged already.
    void ReadTables(CReader& reader, size_t& logged);
    void ReadGroups(CReader& reader, size_t& logged);

    CDatabase<CTechnologyTable> m_tables;
    CDatabase<CTechnologyGroup> m_groups;
};

// The database, made empty on first use.
CTechnologyDatabase& GetTechnologyDatabase();
void DestroyTechnologyDatabase();

// The start-up steps: the first phase reads "technology.txt" of the common
// folder (CFileException when it cannot be opened) and logs "TechnologyDatabase
// Phase #1 Initialized"; the second reads the level files and logs "... Phase #2
// Initialized".
void LoadTechnologyPhase1();
void LoadTechnologyPhase2();
