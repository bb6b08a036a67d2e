#include "script/keywords/NameTriggers.h"

#include <string>

#include "map/Continent.h"
#include "map/Map.h"
#include "rules/AdvisorType.h"
#include "rules/Building.h"
#include "rules/Policy.h"
#include "rules/Religion.h"
#include "rules/Technology.h"
#include "rules/TradeGoods.h"
#include "script/keywords/BlockTriggers.h"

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
