#pragma once
// Building types: the rule records a province can hold (a temple, a fort
// level, a manufactory...). A building is a modifier whose values go to the
// province that holds it, plus the rules for building it: cost, time in
// months, capital or port only, the buildings it needs and those that forbid
// it, whether the order asks for confirmation, and the trade goods a
// manufactory makes.
//
// All building types live in one database read once at start-up from
// "buildings.txt" of the common folder. Entry 0 is the shared null building
// "nobuilding", which stands in every empty province building slot. It is
// made when the database first loads (never earlier: its modifier length must
// include every definition, the technology tables' too) and lives for the
// whole program: the database lists it but never deletes it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/FixedPoint.h"
#include "rules/Database.h"
#include "rules/Modifier.h"

class CBuildingDatabase;
class CProvinceView;
class CReader;
class CTradeGoods;

class CBuilding : public CModifier {
public:
    // Finds trade goods by name; null when there are none of that name.
    using TradeGoodsLookup = std::function<const CTradeGoods*(const std::string& name)>;

    // Takes the name's token id and its localised display name now; every
    // other member starts at its default.
    CBuilding(std::string name, int32_t index);
    ~CBuilding() override;
    CBuilding(const CBuilding&) = delete;
    CBuilding& operator=(const CBuilding&) = delete;

    int32_t GetTokenId() const { return m_tokenId; }
    const std::string& GetName() const { return m_name; }
    int32_t GetIndex() const { return m_index; }
    // The localised name, as taken when the building was made.
    std::string GetDisplayName() const override { return m_displayName; }
    // Takes the display name from the texts now in force (the null building
    // outlives the texts it was first named from).
    void LocaliseDisplayName();
    // The localised text of the name followed by "_short".
    std::string GetShortName() const;
    // False only for the null building.
    virtual bool IsValid() const { return true; }

    CFixedPoint GetCost() const { return m_cost; }
    // Construction time in months.
    int32_t GetTime() const { return m_time; }
    bool IsCapitalOnly() const { return m_capitalOnly; }
    bool IsPortOnly() const { return m_portOnly; }
    // A manufactory: shown on the map and paid manufactory income.
    bool IsOnMap() const { return m_onMap; }
    bool NeedsConfirmation() const { return m_confirm; }
    float GetRating() const { return m_rating; }

    // The average year of the last technology level read that allows the
    // building; 9999 (never) until a level names it.
    int32_t GetAvailabilityYear() const { return m_availabilityYear; }
    void SetAvailabilityYear(int32_t year) { m_availabilityYear = year; }

    int32_t GetProvinceCount() const { return m_provinceCount; }
    void ResetProvinceCount() { m_provinceCount = 0; }
    void IncrementProvinceCount() { ++m_provinceCount; }

    const std::vector<const CBuilding*>& GetPrerequisites() const { return m_prerequisites; }
    const std::vector<const CBuilding*>& GetExcludingBuildings() const { return m_excluding; }
    // The names as read, until they are resolved.
    const std::vector<std::string>& GetPrerequisiteNames() const { return m_prerequisiteNames; }
    const std::vector<std::string>& GetExcludingNames() const { return m_excludingNames; }
    const std::vector<std::string>& GetManufactoryGoodsNames() const { return m_manufactoryGoodsNames; }
    const std::vector<const CTradeGoods*>& GetManufactoryGoods() const { return m_manufactoryGoods; }

    // Turns the prerequisite and excluding names into buildings of the
    // database; names of no building and the building's own name are logged
    // on the Error channel and dropped. The name lists are emptied.
    void ResolveBuildingLists(const CBuildingDatabase& database);
    // Turns the manufactory goods names into trade goods; unknown names are
    // logged on the Error channel and dropped. The name list is emptied.
    void ResolveManufactoryGoods(const TradeGoodsLookup& findTradeGoods);
    // True when the goods are among those this manufactory makes.
    bool MakesTradeGoods(const CTradeGoods* goods) const;

    // The building's worth in the given province (the player's capital): the
    // province rating of its modifier, in whole units.
    void UpdateRating(const CProvinceView& capital);

    // Classifications of the ledger, on the raw thousandths of the values.
    // fort_level above 0.020.
    bool IsFort() const;
    // Not on the map, and more than 0.001 local tax modifier, population
    // growth or direct tax percentage, or any local revolt risk.
    bool IsEconomicBuilding() const;
    // Not on the map, and a fort, or more than 0.001 army or navy tradition,
    // local manpower modifier, regiment or ship recruit speed.
    bool IsMilitaryBuilding() const;

    // For a manufactory the income line first ("MANU_INCOME_D" with the goods
    // it makes, else "MANU_INCOME") and a line feed; then the modifier's lines.
    std::string GetEffectsText() const override;

    // Buildings are never written.
    void WriteMembers(CWriter& writer) const override;
    // cost, time, capital, port, onmap, confirm, prerequisites,
    // not_if_x_exists, manufactory; icon and the modifier definitions'
    // keywords go to the modifier; any other key is recorded "Unexpected".
    void ReadToken(CReader& reader, int32_t keyId) override;
    void OnReadDone() override {}

private:
    int32_t m_tokenId;
    std::string m_name;
    std::string m_displayName;
    int32_t m_index;
    CFixedPoint m_cost;
    int32_t m_time = 0;
    bool m_capitalOnly = false;
    bool m_portOnly = false;
    float m_rating = 0.0f;
    bool m_onMap = false;
    int32_t m_provinceCount = 0;
    std::vector<const CBuilding*> m_prerequisites;
    std::vector<std::string> m_prerequisiteNames;
    std::vector<const CBuilding*> m_excluding;
    std::vector<std::string> m_excludingNames;
    std::vector<std::string> m_manufactoryGoodsNames;
    std::vector<const CTradeGoods*> m_manufactoryGoods;
    bool m_confirm = false;
    int32_t m_availabilityYear = 9999;
};

// The shared stand-in for "no building": named "nobuilding", index 0.
class CNullBuilding : public CBuilding {
public:
    CNullBuilding();
    ~CNullBuilding() override;
    bool IsValid() const override { return false; }
};

class CBuildingDatabase : public CDatabase<CBuilding> {
public:
    // Empties the database, lists the null building (making it on first use),
    // reads every "name = { ... }" entry of the file as a building numbered
    // from 1, resolves the building lists and logs one setup line per entry.
    void Load(CReader& reader);
    // Opens the file and loads it; false, with a log line and only the null
    // building in the database, when it cannot be opened.
    bool LoadFile(const std::string& path);
    // The trade goods database calls this once its own file is read: every
    // building, in load order, resolves its manufactory goods.
    void ResolveManufactoryGoods(const CBuilding::TradeGoodsLookup& findTradeGoods);

private:
    // Empties the database and lists the null building alone, as entry 0.
    void StartWithNullBuilding();
};

// The database, made empty on first use.
CBuildingDatabase* GetBuildingDatabase();
// Deletes the database and its buildings (the null building lives on).
void DestroyBuildingDatabase();
// The null building; null until the building database has loaded once.
CBuilding* GetNullBuilding();

// The start-up step: loads "buildings.txt" of the common data folder (the
// mod's copy when the mod has one) and logs "BuildingDatabase Initialized" on
// the setup channel itself. It needs the modifier definitions complete (the
// technology tables' included) and the text database. False when the file
// could not be opened.
bool LoadBuildings();
