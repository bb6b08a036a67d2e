#pragma once
// What a country works out from its provinces, units and relations and keeps
// between recounts (none of it is saved): the province totals, the built-in
// modifiers the modifier cache refills at every rebuild, the triggered
// modifiers that hold, and the historical decisions taken.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/FixedPoint.h"
#include "rules/CountryTag.h"
#include "rules/StaticModifiers.h"

class CCulture;
class CReligion;
class CTriggeredModifier;

// The country's built-in modifiers, in the order the modifier cache uses them.
enum ECountryBuiltInModifier : int32_t {
    BUILTIN_POLICY_RESTRICTED,
    BUILTIN_CONTROLLED_CARDINALS,
    BUILTIN_PLACED_MERCHANTS,
    BUILTIN_TRADE_REFUSAL,
    BUILTIN_TRADE_AGREEMENT,
    BUILTIN_MONOPOLY,
    BUILTIN_LAND_MAINTENANCE,
    BUILTIN_NAVAL_MAINTENANCE,
    BUILTIN_TOTAL_OCCUPATION,
    BUILTIN_UNCONTESTED_CORES,
    BUILTIN_TOTAL_BLOCKADED,
    BUILTIN_WAR_EXHAUSTION,
    BUILTIN_BADBOY,
    BUILTIN_PRESTIGE,
    BUILTIN_STABILITY,
    BUILTIN_POSITIVE_STABILITY,
    BUILTIN_NEGATIVE_STABILITY,
    BUILTIN_INFLATION,
    BUILTIN_BANK_LOAN,
    BUILTIN_CANCELLED_LOAN,
    BUILTIN_TRADE_EFFICIENCY,
    BUILTIN_PRODUCTION_EFFICIENCY,
    BUILTIN_ATTRITION,
    BUILTIN_NEIGHBOR_BONUS,
    BUILTIN_MINIMUM_DIPLOMATS,
    BUILTIN_COUNT
};

// The counts of the province totals; every value is overwritten by the next
// recount.
struct SCountryTotals {
    int32_t revolts = 0;
    int32_t rebelPresence = 0;
    int32_t controlledCities = 0;
    int32_t cities = 0;
    int32_t missionariesAtWork = 0;
    int32_t otherReligionGroup = 0;
    int32_t otherReligionSameGroup = 0;
    int32_t colonies = 0;
    int32_t overseas = 0;
    CFixedPoint totalWorth;
    int32_t totalPorts = 0;
    int32_t ports = 0;
    CFixedPoint navalBase;
    CFixedPoint inlandSeaPortShare;
    std::vector<int32_t> buildings;
    std::vector<int32_t> buildingsUnderConstruction;
    int32_t manufactories = 0;
    std::array<int32_t, 7> units{};
    std::array<int32_t, 7> unitsUnderConstruction{};
    int32_t mercenaries = 0;
    std::vector<int32_t> tradeGoods;
    std::vector<int32_t> religions;
    const CReligion* dominantReligion = nullptr;
    const CCulture* dominantCulture = nullptr;
    std::vector<CCountryTag> neighbors;
    std::vector<CCountryTag> allies;
    std::vector<CCountryTag> guarantors;
    std::vector<CCountryTag> warnings;
    std::vector<CCountryTag> vassals;
    int32_t tradeRefusals = 0;
    int32_t tradeAgreements = 0;
    int32_t alliances = 0;
    int32_t royalMarriages = 0;
    int32_t vassalCount = 0;
    int32_t unions = 0;
    int32_t uncontestedCores = 0;
    int32_t cardinals = 0;
    std::array<int32_t, 4> leaders{};
    int32_t monopolies = 0;
    int32_t centersOfTrade = 0;
    int32_t totalMerchants = 0;
    bool seaRepair = false;
};

struct SCountryEconomy {
    SCountryEconomy();

    SCountryTotals totals;
    std::array<CStaticModifier, BUILTIN_COUNT> builtIn;
    // The static modifier each built-in was last named after (NameAfter).
    std::array<const CStaticModifier*, BUILTIN_COUNT> builtInFrom{};
    // In the order they started to hold.
    std::vector<const CTriggeredModifier*> triggered;
    std::vector<std::string> historicalDecisions;
};

// A rating from the number of countries ahead: 6 below 5, 5 below 10, 4
// below 20, 3 below 50, 2 below 70, else 1.
int32_t GetRatingForCountriesAhead(int32_t ahead);
// How hard a country is to play from the number of countries scoring
// better: 1 up to 4, 2 below 10, 3 below 20, 4 below 50, 5 below 70, else 6.
int32_t GetDifficultyForCountriesAhead(int32_t ahead);

// Whether a triggered modifier's condition holds for a country
// (CTriggeredModifier::IsActiveFor). Tests of the economy that run without
// the script keywords install a hook of their own (null restores the
// game's answer).
using TriggeredConditionHook = bool (*)(const CTriggeredModifier& modifier, const CCountryTag& country);
void SetTriggeredConditionHook(TriggeredConditionHook hook);
bool DoesTriggeredModifierHold(const CTriggeredModifier& modifier, const CCountryTag& country);
