#pragma once
// The modifier definition table: one entry per kind of game effect (tax
// income, revolt risk, morale...). A definition fixes the keyword its value is
// written under, its position in every modifier, whether it is shown as a
// percentage and which sign is good for the holder. The table holds the 107
// fixed definitions after InitModifierDefinitions; the technology loader then
// appends two per technology table. Every CModifier built afterwards has one
// value per definition, in table order.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class CModifierDefinition {
public:
    CModifierDefinition(std::string localisationKey, int32_t keywordId, int32_t index, bool percent,
                        bool goodIfPositive);
    virtual ~CModifierDefinition() = default;
    CModifierDefinition(const CModifierDefinition&) = delete;
    CModifierDefinition& operator=(const CModifierDefinition&) = delete;

    const std::string& GetLocalisationKey() const { return m_localisationKey; }
    int32_t GetKeywordId() const { return m_keywordId; }
    int32_t GetIndex() const { return m_index; }
    bool IsPercent() const { return m_percent; }
    bool IsGoodIfPositive() const { return m_goodIfPositive; }

    // The localised text of the key in the user's language and grammar.
    std::string GetDisplayName() const;

    // True for every definition, the null one included.
    virtual bool IsModifierDefinition() const { return true; }

private:
    std::string m_localisationKey;
    int32_t m_keywordId;
    int32_t m_index;
    bool m_percent;
    bool m_goodIfPositive;
};

// The definition a value record holds before its filler names the one it
// means: keyword none, index 0, key "NONE". Never in the table.
class CNullModifier : public CModifierDefinition {
public:
    CNullModifier();
    virtual bool IsValid() const { return false; }
};

// Indices of the fixed definitions that code names directly.
enum EModifierIndex : int32_t {
    MODIFIER_BUILD_COST = 0,
    MODIFIER_MINIMUM_REVOLT_RISK = 1,
    MODIFIER_LOCAL_REVOLT_RISK = 2,
    MODIFIER_GLOBAL_REVOLT_RISK = 3,
    MODIFIER_TRADE_EFFICIENCY = 4,
    MODIFIER_PRODUCTION_EFFICIENCY = 5,
    MODIFIER_TAX_INCOME = 6,
    MODIFIER_LOCAL_TAX_MODIFIER = 7,
    MODIFIER_GLOBAL_TAX_MODIFIER = 8,
    MODIFIER_STABILITY_COST = 9,
    MODIFIER_STABILITY_COST_MODIFIER = 10,
    MODIFIER_STABILITY_INVESTMENT = 11,
    MODIFIER_INFLATION_REDUCTION = 12,
    MODIFIER_INFLATION_REDUCTION_LOCAL = 13,
    MODIFIER_INTEREST = 14,
    MODIFIER_COLONISTS = 15,
    MODIFIER_MISSIONARIES = 16,
    MODIFIER_SPIES = 17,
    MODIFIER_MERCHANTS = 18,
    MODIFIER_DIPLOMATS = 19,
    MODIFIER_MERCHANT_COST = 20,
    MODIFIER_MERCHANT_PLACEMENT_CHANCE = 21,
    MODIFIER_MERCHANT_COMPETE_CHANCE = 22,
    MODIFIER_FOREIGN_MERCHANT_COMPETE_CHANCE = 23,
    MODIFIER_MERCHANT_OWN_COT_COMPETE_CHANCE = 24,
    MODIFIER_MERCHANT_OWN_COT_PLACEMENT_CHANCE = 25,
    MODIFIER_COLONIST_COST = 26,
    MODIFIER_COLONIST_PLACEMENT_CHANCE = 27,
    MODIFIER_LOCAL_COLONIST_COST = 28,
    MODIFIER_LOCAL_COLONIST_PLACEMENT_CHANCE = 29,
    MODIFIER_MISSIONARY_COST = 30,
    MODIFIER_MISSIONARY_PLACEMENT_CHANCE = 31,
    MODIFIER_LOCAL_MISSIONARY_COST = 32,
    MODIFIER_LOCAL_MISSIONARY_PLACEMENT_CHANCE = 33,
    MODIFIER_POPULATION_GROWTH = 34,
    MODIFIER_LAND_MORALE = 35,
    MODIFIER_NAVAL_MORALE = 36,
    MODIFIER_LOCAL_MANPOWER = 37,
    MODIFIER_GLOBAL_MANPOWER = 38,
    MODIFIER_LOCAL_MANPOWER_MODIFIER = 39,
    MODIFIER_GLOBAL_MANPOWER_MODIFIER = 40,
    MODIFIER_LAND_FORCELIMIT = 41,
    MODIFIER_NAVAL_FORCELIMIT = 42,
    MODIFIER_LAND_FORCELIMIT_MODIFIER = 43,
    MODIFIER_NAVAL_FORCELIMIT_MODIFIER = 44,
    MODIFIER_MERCENARY_COST = 45,
    MODIFIER_INFANTRY_COST = 46,
    MODIFIER_CAVALRY_COST = 47,
    MODIFIER_ARTILLERY_COST = 48,
    MODIFIER_BIGSHIP_COST = 49,
    MODIFIER_LIGHTSHIP_COST = 50,
    MODIFIER_GALLEY_COST = 51,
    MODIFIER_TRANSPORT_COST = 52,
    MODIFIER_ATTRITION = 53,
    MODIFIER_LAND_ATTRITION = 54,
    MODIFIER_NAVAL_ATTRITION = 55,
    MODIFIER_MAX_ATTRITION = 56,
    MODIFIER_SUPPLY_LIMIT = 57,
    MODIFIER_WAR_EXHAUSTION = 58,
    MODIFIER_MAX_WAR_EXHAUSTION = 59,
    MODIFIER_OVERSEAS_INCOME = 60,
    MODIFIER_ARMY_TRADITION = 61,
    MODIFIER_NAVY_TRADITION = 62,
    MODIFIER_ARMY_TRADITION_DECAY = 63,
    MODIFIER_NAVY_TRADITION_DECAY = 64,
    MODIFIER_LEADER_FIRE = 65,
    MODIFIER_LEADER_SHOCK = 66,
    MODIFIER_LEADER_SIEGE = 67,
    MODIFIER_LEADER_NAVAL_MANUEVER = 68,
    MODIFIER_LOCAL_SPY_DEFENCE = 69,
    MODIFIER_GLOBAL_SPY_DEFENCE = 70,
    MODIFIER_SPY_EFFICIENCY = 71,
    MODIFIER_TRADE_INCOME = 72,
    MODIFIER_FORT_LEVEL = 73,
    MODIFIER_BLOCKADE_EFFICIENCY = 74,
    MODIFIER_BADBOY = 75,
    MODIFIER_BADBOY_LIMIT = 76,
    MODIFIER_SHIP_RECRUIT_SPEED = 77,
    MODIFIER_REGIMENT_RECRUIT_SPEED = 78,
    MODIFIER_GLOBAL_SHIP_RECRUIT_SPEED = 79,
    MODIFIER_GLOBAL_REGIMENT_RECRUIT_SPEED = 80,
    MODIFIER_PRESTIGE = 81,
    MODIFIER_PRESTIGE_DECAY = 82,
    MODIFIER_PRESTIGE_FROM_LAND = 83,
    MODIFIER_PRESTIGE_FROM_NAVAL = 84,
    MODIFIER_LOCAL_TRADE_INCOME_MODIFIER = 85,
    MODIFIER_GLOBAL_TRADE_INCOME_MODIFIER = 86,
    MODIFIER_GARRISON_GROWTH = 87,
    MODIFIER_DIRECT_TAX_PERCENTAGE = 88,
    MODIFIER_SPIES_COST = 89,
    MODIFIER_ADVISOR_COST = 90,
    MODIFIER_TECHNOLOGY_COST = 91,
    MODIFIER_DISCIPLINE = 92,
    MODIFIER_REINFORCE_SPEED = 93,
    MODIFIER_RANGE = 94,
    MODIFIER_GLOBAL_COLONIAL_GROWTH = 95,
    MODIFIER_LOCAL_COLONIAL_GROWTH = 96,
    MODIFIER_TOLERANCE_OWN = 97,
    MODIFIER_TOLERANCE_HERETIC = 98,
    MODIFIER_TOLERANCE_HEATHEN = 99,
    MODIFIER_DEFENSIVENESS = 100,
    MODIFIER_LOCAL_DEFENSIVENESS = 101,
    MODIFIER_GLOBAL_SHIP_COST = 102,
    MODIFIER_GLOBAL_REGIMENT_COST = 103,
    MODIFIER_LOCAL_TARIFFS = 104,
    MODIFIER_GLOBAL_TARIFFS = 105,
    MODIFIER_DIPLOMATIC_SKILL = 106,
    MODIFIER_FIXED_COUNT = 107,
};

// Builds the 107 fixed definitions; does nothing when the table is not empty.
void InitModifierDefinitions();
// Appends a definition; the table owns it. The caller gives it the index
// GetModifierDefinitionCount() had before the call.
void AddModifierDefinition(std::unique_ptr<CModifierDefinition> definition);
// Builds and appends a definition at the next index; returns that index.
int32_t AddModifierDefinition(const std::string& localisationKey, int32_t keywordId, bool percent,
                              bool goodIfPositive);
int32_t GetModifierDefinitionCount();
// The definition at an index below the count; null outside the table.
const CModifierDefinition* GetModifierDefinition(int32_t index);
// The first definition in index order with that keyword id, or null.
const CModifierDefinition* FindModifierDefinition(int32_t keywordId);
// The null definition, made on first use and kept for the whole run.
const CModifierDefinition* GetNullModifierDefinition();
// Deletes every definition of the table and empties it (teardown).
void ClearModifierDefinitions();
