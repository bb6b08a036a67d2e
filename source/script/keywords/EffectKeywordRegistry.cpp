/*
 * Fills the action factory so that script keys can be turned into effect objects. Fixed keywords
 * are bound to their classes, partly here and partly in three group functions. Two fallbacks are
 * then installed for the other keys: a lookup by name and a maker of context blocks. Nothing is
 * carried out at this point.
 */
#include "script/keywords/EffectKeywordRegistry.h"

#include <memory>

#include "data/Keywords.h"
#include "map/Map.h"
#include "map/RebelType.h"
#include "rules/Policy.h"
#include "rules/Technology.h"
#include "script/keywords/CountryActionEffects.h"
#include "script/keywords/EventEffects.h"
#include "script/keywords/LeaderEffects.h"
#include "script/keywords/ModifierEffects.h"
#include "script/keywords/ProvinceEffects.h"
#include "script/keywords/ScopeEffects.h"

namespace {

// A key that is no action keyword, by its name.
std::unique_ptr<CEffect> MakeNamedEffect(const std::string& name) {
    // The order settles a name known to more than one database: one that is both a policy and a
    // rebel type gives the policy effect. The effect keeps the bare pointer to the record found,
    // so the record has to outlive it.
    if (const CPolicyDefinition* policy = GetPolicyDatabase().Find(name))
        return std::make_unique<CPolicyEffect>(policy);
    if (const CTechnologyTable* table = GetTechnologyDatabase().FindTable(name))
        return std::make_unique<CTechnologyInvestmentEffect>(table);
    if (const CRebelType* type = GetRebelTypeDatabase().Find(name)) return std::make_unique<CCreateRebelsEffect>(type);
    // Without a map no region can be found, so a region name looked up before the map exists ends
    // in null like an unknown name.
    if (const CMap* map = GetMap())
        if (const CRegion* region = map->FindRegion(name)) return std::make_unique<CRegionScopeEffect>(region);
    return nullptr;
}

}  // namespace

// Each line ties one keyword id to one class, so a new action with a fixed keyword needs its own
// line here or in a group function.
void RegisterEffectKeywords() {
    RegisterEffectType<CAnyCountryEffect>(KW_ANY_COUNTRY);
    RegisterEffectType<CAnyNeighborCountryEffect>(KW_ANY_NEIGHBOR_COUNTRY);
    RegisterEffectType<CAnyNeighborProvinceEffect>(KW_ANY_NEIGHBOR_PROVINCE);
    RegisterEffectType<CAnyOwnedEffect>(KW_ANY_OWNED);
    RegisterEffectType<CRivalCountriesEffect>(KW_RIVAL_COUNTRIES);
    RegisterEffectType<CThreatCountriesEffect>(KW_THREAT_COUNTRIES);
    RegisterEffectType<CRandomCountryEffect>(KW_RANDOM_COUNTRY);
    RegisterEffectType<CRandomOwnedEffect>(KW_RANDOM_OWNED);
    RegisterEffectType<CRandomNeighborProvinceEffect>(KW_RANDOM_NEIGHBOR_PROVINCE);
    RegisterEffectType<CRandomCenterOfTradeEffect>(KW_RANDOM_CENTER_OF_TRADE);
    RegisterEffectType<CRandomEmptyNeighborProvinceEffect>(KW_RANDOM_EMPTY_NEIGHBOR_PROVINCE);
    RegisterEffectType<CRandomEffect>(KW_RANDOM);
    RegisterEffectType<CRandomListEffect>(KW_RANDOM_LIST);
    RegisterEffectType<CCountryEventEffect>(KW_COUNTRY_EVENT);
    RegisterEffectType<CProvinceEventEffect>(KW_PROVINCE_EVENT);
    RegisterEffectType<CSetCountryFlagEffect>(KW_SET_COUNTRY_FLAG);
    RegisterEffectType<CClrCountryFlagEffect>(KW_CLR_COUNTRY_FLAG);
    RegisterEffectType<CSetProvinceFlagEffect>(KW_SET_PROVINCE_FLAG);
    RegisterEffectType<CClrProvinceFlagEffect>(KW_CLR_PROVINCE_FLAG);
    RegisterEffectType<CSetGlobalFlagEffect>(KW_SET_GLOBAL_FLAG);
    RegisterEffectType<CClrGlobalFlagEffect>(KW_CLR_GLOBAL_FLAG);
    RegisterEffectType<CSetVariableEffect>(KW_SET_VARIABLE);
    RegisterEffectType<CChangeVariableEffect>(KW_CHANGE_VARIABLE);
    RegisterEffectType<CAddCountryModifierEffect>(KW_ADD_COUNTRY_MODIFIER);
    RegisterEffectType<CAddProvinceModifierEffect>(KW_ADD_PROVINCE_MODIFIER);
    RegisterEffectType<CRemoveCountryModifierEffect>(KW_REMOVE_COUNTRY_MODIFIER);
    RegisterEffectType<CRemoveProvinceModifierEffect>(KW_REMOVE_PROVINCE_MODIFIER);
    RegisterCountryActionEffects();
    RegisterLeaderEffects();
    RegisterProvinceEffects();
    // Only the function is handed over; the databases and the map are searched each time it is
    // called, not now.
    SetEffectNameLookup(MakeNamedEffect);
    // One class serves many keys here, so each object is given the key token it was made for.
    SetContextEffectMaker([](const CToken& key) { return std::make_unique<CContextEffect>(key); });
}
