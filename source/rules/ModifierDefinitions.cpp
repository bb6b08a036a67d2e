/*
 * Keeps the process-wide table that gives each modifier value its keyword, text key and display
 * flags, where a definition's position is the index CModifier stores its value at.
 * InitModifierDefinitions fills it from a constant list, and the two AddModifierDefinition
 * functions append behind that. CModifier takes its length from GetModifierDefinitionCount when
 * built, and its ReadToken turns a keyword into a slot through FindModifierDefinition. The order
 * is therefore fixed definitions first, then added ones, then the modifiers that are to hold
 * values for them.
 */
#include "rules/ModifierDefinitions.h"

#include <vector>

#include "data/Keywords.h"
#include "rules/Settings.h"
#include "text/TextFormat.h"

namespace {

// One row of the constant list. It holds only plain values and a literal's pointer so that the
// list can be constexpr; InitModifierDefinitions makes the owning objects from it.
struct SFixedDefinition {
    int32_t keywordId;
    // Not unique, so it cannot identify a definition: positions 37 and 38 share MANPOWER, and 77
    // and 79 share SHIP_RECRUIT_SPEED.
    const char* localisationKey;
    // Set per row, not implied by the text key: INFLATION_REDUCTION is false at position 12 and
    // true at 13.
    bool percent;
    // False in the rows for costs, attrition and revolt risk, true in those for income and morale.
    bool goodIfPositive;
};

// The fixed definitions in table order; the position is the index. Never
// renumber: data, saves and rules name values by these positions.
constexpr SFixedDefinition kFixedDefinitions[] = {
    {KW_BUILD_COST, "BUILD_COST", true, false},  // 0
    {KW_MINIMUM_REVOLT_RISK, "MINIMUM_REVOLT_RISK", false, false},  // 1
    {KW_LOCAL_REVOLT_RISK, "LOCAL_REVOLT_RISK", false, false},  // 2
    {KW_GLOBAL_REVOLT_RISK, "GLOBAL_REVOLT_RISK", false, false},  // 3
    {KW_TRADE_EFFICIENCY, "TRADE_EFFICIENCY", true, true},  // 4
    {KW_PRODUCTION_EFFICIENCY, "PRODUCTION_EFFICIENCY", true, true},  // 5
    {KW_TAX_INCOME, "TAX_INCOME", false, true},  // 6
    {KW_LOCAL_TAX_MODIFIER, "LOCAL_TAX_MODIFIER", true, true},  // 7
    {KW_GLOBAL_TAX_MODIFIER, "GLOBAL_TAX_MODIFIER", true, true},  // 8
    {KW_STABILITY_COST, "STABILITY_COST", false, false},  // 9
    {KW_STABILITY_COST_MODIFIER, "STABILITY_COST_MODIFIER", true, false},  // 10
    {KW_STABILITY_INVESTMENT, "STABILITY_INVESTMENT", false, true},  // 11
    {KW_INFLATION_REDUCTION, "INFLATION_REDUCTION", false, true},  // 12
    {KW_INFLATION_REDUCTION_LOCAL, "INFLATION_REDUCTION", true, true},  // 13
    {KW_INTEREST, "INTEREST", true, false},  // 14
    {KW_COLONISTS, "YEARLY_COLONISTS", false, true},  // 15
    {KW_MISSIONARIES, "YEARLY_MISSIONARIES", false, true},  // 16
    {KW_SPIES, "YEARLY_SPIES", false, true},  // 17
    {KW_MERCHANTS, "YEARLY_MERCHANTS", false, true},  // 18
    {KW_DIPLOMATS, "YEARLY_DIPLOMATS", false, true},  // 19
    {KW_MERCHANT_COST, "MERCHANT_COST", true, false},  // 20
    {KW_MERCHANT_PLACEMENT_CHANCE, "MERCHANT_PLACEMENT_CHANCE", true, true},  // 21
    {KW_MERCHANT_COMPETE_CHANCE, "MERCHANT_COMPETE_CHANCE", true, true},  // 22
    {KW_FOREIGN_MERCHANT_COMPETE_CHANCE, "MERCHANT_FOREIGN_COMPETE_CHANCE", true, true},  // 23
    {KW_MERCHANT_OWN_COT_COMPETE_CHANCE, "MERCHANT_OWN_COT_COMPETE_CHANCE", true, true},  // 24
    {KW_MERCHANT_OWN_COT_PLACEMENT_CHANCE, "MERCHANT_OWN_COT_PLACEMENT_CHANCE", true, true},  // 25
    {KW_COLONIST_COST, "COLONIST_COST", true, false},  // 26
    {KW_COLONIST_PLACEMENT_CHANCE, "COLONIST_PLACEMENT_CHANCE", true, true},  // 27
    {KW_LOCAL_COLONIST_COST, "LOCAL_COLONIST_COST", true, false},  // 28
    {KW_LOCAL_COLONIST_PLACEMENT_CHANCE, "LOCAL_COLONIST_PLACEMENT_CHANCE", true, true},  // 29
    {KW_MISSIONARY_COST, "MISSIONARY_COST", true, false},  // 30
    {KW_MISSIONARY_PLACEMENT_CHANCE, "MISSIONARY_PLACEMENT_CHANCE", true, true},  // 31
    {KW_LOCAL_MISSIONARY_COST, "LOCAL_MISSIONARY_COST", true, false},  // 32
    {KW_LOCAL_MISSIONARY_PLACEMENT_CHANCE, "LOCAL_MISSIONARY_PLACEMENT_CHANCE", true, true},  // 33
    {KW_POPULATION_GROWTH, "POPULATION_GROWTH", true, true},  // 34
    {KW_LAND_MORALE, "LAND_MORALE", false, true},  // 35
    {KW_NAVAL_MORALE, "NAVAL_MORALE", false, true},  // 36
    {KW_LOCAL_MANPOWER, "MANPOWER", false, true},  // 37
    {KW_GLOBAL_MANPOWER, "MANPOWER", false, true},  // 38
    {KW_LOCAL_MANPOWER_MODIFIER, "LOCAL_MANPOWER", true, true},  // 39
    {KW_GLOBAL_MANPOWER_MODIFIER, "GLOBAL_MANPOWER", true, true},  // 40
    {KW_LAND_FORCELIMIT, "LAND_FORCELIMIT", false, true},  // 41
    {KW_NAVAL_FORCELIMIT, "NAVAL_FORCELIMIT", false, true},  // 42
    {KW_LAND_FORCELIMIT_MODIFIER, "LAND_FORCELIMIT_MODIFIER", true, true},  // 43
    {KW_NAVAL_FORCELIMIT_MODIFIER, "NAVAL_FORCELIMIT_MODIFIER", true, true},  // 44
    {KW_MERCENARY_COST, "MERCENARY_COST", true, false},  // 45
    {KW_INFANTRY_COST, "INFANTRY_COST", true, false},  // 46
    {KW_CAVALRY_COST, "CAVALRY_COST", true, false},  // 47
    {KW_ARTILLERY_COST, "ARTILLERY_COST", true, false},  // 48
    {KW_BIGSHIP_COST, "BIGSHIP_COST", true, false},  // 49
    {KW_LIGHTSHIP_COST, "LIGHTSHIP_COST", true, false},  // 50
    {KW_GALLEY_COST, "GALLEY_COST", true, false},  // 51
    {KW_TRANSPORT_COST, "TRANSPORT_COST", true, false},  // 52
    {KW_ATTRITION, "ATTRITION", false, false},  // 53
    {KW_LAND_ATTRITION, "LAND_ATTRITION", true, false},  // 54
    {KW_NAVAL_ATTRITION, "NAVAL_ATTRITION", true, false},  // 55
    {KW_MAX_ATTRITION, "MAX_ATTRITION", false, false},  // 56
    {KW_SUPPLY_LIMIT, "SUPPLY_LIMIT", false, true},  // 57
    {KW_WAR_EXHAUSTION, "WAR_EXHAUSTION", false, false},  // 58
    {KW_MAX_WAR_EXHAUSTION, "MAX_WAR_EXHAUSTION", false, false},  // 59
    {KW_OVERSEAS_INCOME, "OVERSEAS_INCOME", true, true},  // 60
    {KW_ARMY_TRADITION, "YEARLY_ARMY_TRADITION", false, true},  // 61
    {KW_NAVY_TRADITION, "YEARLY_NAVY_TRADITION", false, true},  // 62
    {KW_ARMY_TRADITION_DECAY, "YEARLY_ARMY_TRADITION_DECAY", true, false},  // 63
    {KW_NAVY_TRADITION_DECAY, "YEARLY_NAVY_TRADITION_DECAY", true, false},  // 64
    {KW_LEADER_FIRE, "LEADER_FIRE", false, true},  // 65
    {KW_LEADER_SHOCK, "LEADER_SHOCK", false, true},  // 66
    {KW_LEADER_SIEGE, "LEADER_SIEGE", false, true},  // 67
    {KW_LEADER_NAVAL_MANUEVER, "LEADER_MANEUEVER", false, true},  // 68
    {KW_LOCAL_SPY_DEFENCE, "SPY_LOCAL_DEFENCE", true, true},  // 69
    {KW_GLOBAL_SPY_DEFENCE, "SPY_GLOBAL_DEFENCE", true, true},  // 70
    {KW_SPY_EFFICIENCY, "SPY_EFFICIENCY", true, true},  // 71
    {KW_TRADE_INCOME, "TRADE_INCOME", false, true},  // 72
    {KW_FORT_LEVEL, "FORT_LEVEL", false, true},  // 73
    {KW_BLOCKADE_EFFICIENCY, "BLOCKADE_EFFICIENCY", true, true},  // 74
    {KW_BADBOY, "BADBOY", false, false},  // 75
    {KW_BADBOY_LIMIT, "BADBOY_LIMIT", false, true},  // 76
    {KW_SHIP_RECRUIT_SPEED, "SHIP_RECRUIT_SPEED", true, false},  // 77
    {KW_REGIMENT_RECRUIT_SPEED, "REGIMENT_RECRUIT_SPEED", true, false},  // 78
    {KW_GLOBAL_SHIP_RECRUIT_SPEED, "SHIP_RECRUIT_SPEED", true, false},  // 79
    {KW_GLOBAL_REGIMENT_RECRUIT_SPEED, "REGIMENT_RECRUIT_SPEED", true, false},  // 80
    {KW_PRESTIGE, "YEARLY_PRESTIGE", true, true},  // 81
    {KW_PRESTIGE_DECAY, "PRESTIGE_DECAY", true, false},  // 82
    {KW_PRESTIGE_FROM_LAND, "PRESTIGE_FROM_LAND", true, true},  // 83
    {KW_PRESTIGE_FROM_NAVAL, "PRESTIGE_FROM_NAVAL", true, true},  // 84
    {KW_LOCAL_TRADE_INCOME_MODIFIER, "LOCAL_TRADE_INCOME_MODIFIER", true, true},  // 85
    {KW_GLOBAL_TRADE_INCOME_MODIFIER, "GLOBAL_TRADE_INCOME_MODIFIER", true, true},  // 86
    {KW_GARRISON_GROWTH, "GARRISON_GROWTH", true, true},  // 87
    {KW_DIRECT_TAX_PERCENTAGE, "MODIFIER_DIRECT_TAX_PERCENTAGE", true, true},  // 88
    {KW_SPIES_COST, "MODIFIER_SPIES_COST", true, false},  // 89
    {KW_ADVISOR_COST, "MODIFIER_ADVISOR_COST", true, false},  // 90
    {KW_TECHNOLOGY_COST, "MODIFIER_TECHNOLOGY_COST", true, false},  // 91
    {KW_DISCIPLINE, "MODIFIER_DISCIPLINE", true, true},  // 92
    {KW_REINFORCE_SPEED, "MODIFIER_REINFORCE_SPEED", true, true},  // 93
    {KW_RANGE, "MODIFIER_COLONIAL_RANGE", true, true},  // 94
    {KW_GLOBAL_COLONIAL_GROWTH, "MODIFIER_COLONIAL_GROWTH", true, true},  // 95
    {KW_LOCAL_COLONIAL_GROWTH, "MODIFIER_COLONIAL_GROWTH", true, true},  // 96
    {KW_TOLERANCE_OWN, "MODIFIER_TOLERANCE_OWN", false, true},  // 97
    {KW_TOLERANCE_HERETIC, "MODIFIER_TOLERANCE_HERETIC", false, true},  // 98
    {KW_TOLERANCE_HEATHEN, "MODIFIER_TOLERANCE_HEATHEN", false, true},  // 99
    {KW_DEFENSIVENESS, "DEFENSIVENESS", true, true},  // 100
    {KW_LOCAL_DEFENSIVENESS, "LOCAL_DEFENSIVENESS", true, true},  // 101
    {KW_GLOBAL_SHIP_COST, "SHIP_COST", true, false},  // 102
    {KW_GLOBAL_REGIMENT_COST, "REGIMENT_COST", true, false},  // 103
    {KW_LOCAL_TARIFFS, "LOCAL_TARIFF_MODIFIER", true, true},  // 104
    {KW_GLOBAL_TARIFFS, "GLOBAL_TARIFF_MODIFIER", true, true},  // 105
    {KW_DIPLOMATIC_SKILL, "MODIFIER_DIPLO_SKILL", false, true},  // 106
};
// Stops the build when a row is added or removed without MODIFIER_FIXED_COUNT following (107 rows,
// positions 0 to 106). Only the number is checked: two swapped rows still compile, yet exchange
// the meaning of their positions.
static_assert(sizeof(kFixedDefinitions) / sizeof(kFixedDefinitions[0]) == MODIFIER_FIXED_COUNT);

// A local static, so the table exists at the first call even if that comes from another file's
// static initialiser. The entries are held by pointer: growing the vector moves the pointers but
// not the definitions, so addresses handed out earlier stay valid until ClearModifierDefinitions.
// No lock guards it, so additions must not overlap with reads on other threads.
std::vector<std::unique_ptr<CModifierDefinition>>& Table() {
    static std::vector<std::unique_ptr<CModifierDefinition>> table;
    return table;
}

}  // namespace

// The index is stored as given and not compared with the table; whoever adds the definition keeps
// the two equal.
CModifierDefinition::CModifierDefinition(std::string localisationKey, int32_t keywordId, int32_t index, bool percent,
                                         bool goodIfPositive)
    : m_localisationKey(std::move(localisationKey)),
      m_keywordId(keywordId),
      m_index(index),
      m_percent(percent),
      m_goodIfPositive(goodIfPositive) {}

// Built anew at each call from the key and the current settings; no text is kept here, so a
// changed text option shows at the next call.
std::string CModifierDefinition::GetDisplayName() const {
    return FormatText(GetText(KT7_TEXT_LOCATION, m_localisationKey), GetSettings().GetTextVariantKey());
}

// Has index 0 without being a table entry, so the index alone does not tell it from the definition
// at position 0. A default SModifierValue passed to CModifier::AddValue thus adds its 0 to
// position 0, which leaves the sum as it was.
CNullModifier::CNullModifier() : CModifierDefinition("NONE", KW_NONE, 0, false, false) {}

void InitModifierDefinitions() {
    auto& table = Table();
    // A repeated call changes nothing. The test is for any entry at all, so this must run before
    // the first AddModifierDefinition: otherwise the fixed definitions would be left out and the
    // added one would hold position 0.
    if (!table.empty()) return;
    int32_t index = 0;
    for (const SFixedDefinition& d : kFixedDefinitions) {
        table.push_back(
            std::make_unique<CModifierDefinition>(d.localisationKey, d.keywordId, index, d.percent, d.goodIfPositive));
        ++index;
    }
}

void AddModifierDefinition(std::unique_ptr<CModifierDefinition> definition) {
    // Null is dropped, so every entry points to a definition and FindModifierDefinition needs no
    // test. The definition must already carry the current count as its index, because CModifier
    // picks the slot by GetIndex, not by position.
    if (definition) Table().push_back(std::move(definition));
}

int32_t AddModifierDefinition(const std::string& localisationKey, int32_t keywordId, bool percent,
                              bool goodIfPositive) {
    // Read before the push, when the count equals the position the new entry will take: with just
    // the 107 fixed definitions present, the first one added gets 107.
    const int32_t index = GetModifierDefinitionCount();
    Table().push_back(
        std::make_unique<CModifierDefinition>(localisationKey, keywordId, index, percent, goodIfPositive));
    return index;
}

// Modifiers built before a later addition keep their shorter length; CModifier::ReadToken checks
// for that before it writes.
int32_t GetModifierDefinitionCount() { return static_cast<int32_t>(Table().size()); }

const CModifierDefinition* GetModifierDefinition(int32_t index) {
    const auto& table = Table();
    // The negative test comes first, since the cast would turn -1 into a huge position.
    if (index < 0 || static_cast<size_t>(index) >= table.size()) return nullptr;
    return table[static_cast<size_t>(index)].get();
}

const CModifierDefinition* FindModifierDefinition(int32_t keywordId) {
    // A linear walk in index order: if two definitions share a keyword, the lower index is found
    // and the other is reachable only by its index. An unknown keyword costs a walk over the whole
    // table and gives null, which CModifier::ReadToken logs as an unknown modifier.
    for (const auto& d : Table())
        if (d->GetKeywordId() == keywordId) return d.get();
    return nullptr;
}

const CModifierDefinition* GetNullModifierDefinition() {
    // One object with the same address at each call. As it lies outside the table,
    // ClearModifierDefinitions does not invalidate pointers to it.
    static const CNullModifier nullDefinition;
    return &nullDefinition;
}

// Destroys the definitions, so pointers obtained from GetModifierDefinition or
// FindModifierDefinition must not be used afterwards. Existing modifiers keep their values and
// length. With the table empty, InitModifierDefinitions fills it again.
void ClearModifierDefinitions() { Table().clear(); }
