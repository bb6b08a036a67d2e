#include "script/keywords/NameTriggers.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "ai/AIStrategy.h"
#include "country/Advisor.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "map/Continent.h"
#include "map/Map.h"
#include "map/Province.h"
#include "rules/AdvisorType.h"
#include "rules/Building.h"
#include "rules/Policy.h"
#include "rules/Religion.h"
#include "rules/Technology.h"
#include "rules/TradeGoods.h"
#include "script/EventScope.h"
#include "script/keywords/BlockTriggers.h"
#include "script/keywords/GameScriptWorld.h"

namespace {

const CCountry* NameTriggerCountry(const CEventScope& scope) {
    return scope.GetCountry().IsValid() ? GetCountry(scope.GetCountry()) : nullptr;
}

// The country's owned provinces that pass the test.
template <typename TTest>
int32_t CountNameTriggerProvinces(const CCountry& country, TTest&& test) {
    int32_t count = 0;
    for (const int32_t id : country.GetProvinces()) {
        const CMapProvince* province = FindScriptProvince(id);
        if (province && id != 0 && test(*province)) ++count;
    }
    return count;
}

}  // namespace

bool CPoliciesTrigger::Evaluate(CEventScope& scope) const {
    const CCountry* country = NameTriggerCountry(scope);
    const CPolicy* policy = country ? country->GetPolicy(GetNamed().GetIndex()) : nullptr;
    return policy && policy->GetPosition() >= GetValue();
}

bool CTechnologyTrigger::Evaluate(CEventScope& scope) const {
    const CCountry* country = NameTriggerCountry(scope);
    return country && country->GetTechnology().GetLevel(GetNamed().GetIndex()) >= GetValue();
}

bool CBuildingCountTrigger::Evaluate(CEventScope& scope) const {
    const CCountry* country = NameTriggerCountry(scope);
    if (!country) return false;
    const CBuilding* building = &GetNamed();
    const int32_t count =
        CountNameTriggerProvinces(*country, [building](const CProvince& p) { return p.HasBuilding(building); });
    return count >= GetValue();
}

void CBuildingCountTrigger::AccumulateShortfall(CAIStrategy& strategy, CEventScope& scope, bool negated,
                                                int32_t weight) const {
    if (negated || strategy.GetOwner().GetIndex() != scope.GetCountry().GetIndex()) return;
    if (Evaluate(scope)) return;
    strategy.AddBuildingProvince(GetNamed().GetName(), 0, weight);
}

bool CTradeGoodsCountTrigger::Evaluate(CEventScope& scope) const {
    const CCountry* country = NameTriggerCountry(scope);
    if (!country) return false;
    const CTradeGoods* goods = &GetNamed();
    const int32_t count =
        CountNameTriggerProvinces(*country, [goods](const CProvince& p) { return p.GetTradeGoods() == goods; });
    return count >= GetValue();
}

bool CToleranceTrigger::Evaluate(CEventScope& scope) const {
    const CCountry* country = NameTriggerCountry(scope);
    return country && country->GetTolerance(&GetNamed()) >= GetValue();
}

bool CAdvisorSkillTrigger::Evaluate(CEventScope& scope) const {
    const CCountry* country = NameTriggerCountry(scope);
    if (!country) return false;
    const CAdvisorType* type = &GetNamed();
    const int32_t value = GetValue();
    return std::any_of(country->GetAdvisors().begin(), country->GetAdvisors().end(), [type, value](const CAdvisor* a) {
        return a && a->GetType() == type && a->GetSkill() >= value;
    });
}

std::unique_ptr<CTrigger> MakeNamedTrigger(const CToken& key) {
    const std::string name = key.GetString();
    if (const CPolicyDefinition* policy = GetPolicyDatabase().Find(name))
        return std::make_unique<CPoliciesTrigger>(*policy);
    if (const CTechnologyTable* table = GetTechnologyDatabase().FindTable(name))
        return std::make_unique<CTechnologyTrigger>(*table);
    if (const CBuildingDatabase* buildings = GetBuildingDatabase()) {
        if (const CBuilding* building = buildings->Find(name)) return std::make_unique<CBuildingCountTrigger>(*building);
    }
    if (const CTradeGoods* goods = GetTradeGoodsDatabase().Find(name))
        return std::make_unique<CTradeGoodsCountTrigger>(*goods);
    if (const CReligion* religion = GetReligionDatabase().Find(name))
        return std::make_unique<CToleranceTrigger>(*religion);
    if (const CAdvisorType* advisor = GetAdvisorTypeDatabase().Find(name))
        return std::make_unique<CAdvisorSkillTrigger>(*advisor);
    if (const CMap* map = GetMap()) {
        if (const CRegion* region = map->FindRegion(name)) return std::make_unique<CRegionScopeTrigger>(*region);
    }
    return nullptr;
}
