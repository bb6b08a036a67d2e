/*
 * Handles conditions whose keyword is itself the name of a game object, such as a building or a
 * religion. MakeNamedTrigger looks the name up in one database after another and builds the
 * condition around the object it finds. Evaluate then measures the scope's country against that
 * object with an at-least test, and ConditionText words the plain or negated form. The databases
 * have to be filled before such a keyword is read, or the name is not found.
 */
#include "script/keywords/NameTriggers.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "ai/AIStrategy.h"
#include "core/Conversions.h"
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
#include "script/ScriptWorld.h"
#include "text/TextFormat.h"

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
        // Id 0 stands for no province and is not counted, even if the lookup returns something for
        // it.
        if (province && id != 0 && test(*province)) ++count;
    }
    return count;
}

}  // namespace

bool CPoliciesTrigger::Evaluate(CEventScope& scope) const {
    const CCountry* country = NameTriggerCountry(scope);
    // The named policy's index picks the country's own copy of the slider. With no country or no
    // such policy the pointer is null and the test fails, whatever the threshold.
    const CPolicy* policy = country ? country->GetPolicy(GetNamed().GetIndex()) : nullptr;
    return policy && policy->GetPosition() >= GetValue();
}

bool CTechnologyTrigger::Evaluate(CEventScope& scope) const {
    const CCountry* country = NameTriggerCountry(scope);
    return country && country->GetTechnology().GetLevel(GetNamed().GetIndex()) >= GetValue();
}

bool CBuildingCountTrigger::Evaluate(CEventScope& scope) const {
    const CCountry* country = NameTriggerCountry(scope);
    // A missing country is not the same as a count of zero: a value of 0 holds for a country
    // without the building, but fails when there is no country.
    if (!country) return false;
    const CBuilding* building = &GetNamed();
    const int32_t count =
        CountNameTriggerProvinces(*country, [building](const CProvince& p) { return p.HasBuilding(building); });
    return count >= GetValue();
}

void CBuildingCountTrigger::AccumulateShortfall(CAIStrategy& strategy, CEventScope& scope, bool negated,
                                                int32_t weight) const {
    // Only the strategy's own country plans for this, and a negated condition asks for no
    // building.
    if (negated || strategy.GetOwner().GetIndex() != scope.GetCountry().GetIndex()) return;
    if (Evaluate(scope)) return;
    // One request is made per failing condition, not one per missing building: with 2 of 5 built,
    // this still runs once.
    strategy.AddBuildingProvince(GetNamed().GetName(), 0, weight);
}

bool CTradeGoodsCountTrigger::Evaluate(CEventScope& scope) const {
    const CCountry* country = NameTriggerCountry(scope);
    if (!country) return false;
    const CTradeGoods* goods = &GetNamed();
    // Goods are matched by address, so a province counts only if it points at the very object this
    // condition was built with.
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
    // One advisor must meet both type and skill; skills are not added up, so two advisors of skill
    // 2 do not satisfy a value of 3. GetAdvisors is called twice, so it has to return the same
    // container each time, not a fresh copy.
    return std::any_of(country->GetAdvisors().begin(), country->GetAdvisors().end(), [type, value](const CAdvisor* a) {
        return a && a->GetType() == type && a->GetSkill() >= value;
    });
}

// --- lines ---------------------------------------------------------------------

namespace {

// These are macros, not constants, so that the compiler can join them to neighbouring literals, as
// NamedValueEnd does with the line break.
#define NAMED_Y "\xA7Y"
#define NAMED_W "\xA7W"

// Each line writer below adds its own offset, 0 to 5, to this base, which keeps their text
// locations distinct.
constexpr int32_t kNamedLines = 7100;

// The key's text with one field filled by a coloured value.
std::string NamedFieldText(int32_t line, const char* key, const char* field, const std::string& value) {
    TextSubstitutionList text = GetText(MakeSourceLocation("trigger", line), key);
    text.AddString(field, NAMED_Y + value + NAMED_W);
    return FormatText(text, GetScriptWorld().GetTextVariantKey());
}

std::string NamedValueEnd(const std::string& value) { return NAMED_Y + value + NAMED_W "\n"; }

}  // namespace

// The slider's localised name fills SLIDER as text: it is no key.
std::string CPoliciesTrigger::ConditionText(CEventScope&, bool negated, int32_t) const {
    const SSourceLocation where = MakeSourceLocation("trigger", kNamedLines);
    TextSubstitutionList text = GetText(where, "POLICY_TRIGGER");
    // The direction is a text key in its own right, so it is looked up and nested as a list
    // instead of being inserted as a plain string.
    text.AddList("DIRECTION", GetText(where, negated ? "L_LESS_THAN" : "L_AT_LEAST"));
    text.AddString("SLIDER", GetNamed().GetDisplayName());
    text.AddString("VALUE", NAMED_Y + IntToString(GetValue()) + NAMED_W);
    // The value sits inside the sentence here, so NamedValueEnd does not close the line and the
    // line break is added by hand.
    return FormatText(text, GetScriptWorld().GetTextVariantKey()) + "\n";
}

std::string CTechnologyTrigger::ConditionText(CEventScope&, bool negated, int32_t) const {
    return NAMED_Y + GetNamed().GetDisplayName() + NAMED_W +
           TriggerText(kNamedLines + 1, negated ? "TECHNOLOGY_LOWER_THAN" : "TECHNOLOGY_HIGHER_THAN") +
           NamedValueEnd(IntToString(GetValue()));
}

// The count alone: the building is not named.
std::string CBuildingCountTrigger::ConditionText(CEventScope&, bool negated, int32_t) const {
    return TriggerText(kNamedLines + 2, negated ? "HAVE_LESS_BULDINGS_THEN" : "HAVE_MORE_BULDINGS_THEN") +
           NamedValueEnd(IntToString(GetValue()));
}

std::string CTradeGoodsCountTrigger::ConditionText(CEventScope&, bool negated, int32_t) const {
    return NamedFieldText(kNamedLines + 3,
                          negated ? "HAVE_LESS_PROVINCE_THAT_PRODUCES_THEN" : "HAVE_MORE_PROVINCE_THAT_PRODUCES_THEN",
                          "GOODS", GetNamed().GetDisplayName()) +
           NamedValueEnd(IntToString(GetValue()));
}

// The trade goods' keys and field, the religion in the goods' place.
std::string CToleranceTrigger::ConditionText(CEventScope&, bool negated, int32_t) const {
    // The raw tolerance counts thousandths: 1500 becomes 1.5 and is shown with one decimal.
    const float tolerance = static_cast<float>(static_cast<double>(GetValue().GetRaw()) / 1000.0);
    return NamedFieldText(kNamedLines + 4,
                          negated ? "HAVE_LESS_PROVINCE_THAT_PRODUCES_THEN" : "HAVE_MORE_PROVINCE_THAT_PRODUCES_THEN",
                          "GOODS", GetNamed().GetDisplayName()) +
           NamedValueEnd(FloatToStringFixed(tolerance, 1));
}

std::string CAdvisorSkillTrigger::ConditionText(CEventScope&, bool negated, int32_t) const {
    return NamedFieldText(kNamedLines + 5, negated ? "ADVISOR_HAVE_LOWER_SKILL_THAN" : "ADVISOR_HAVE_HIGHER_SKILL_THAN",
                          "ADVISORTYPE", GetNamed().GetDisplayName()) +
           NamedValueEnd(IntToString(GetValue()));
}

// The first match wins, so the order of the lookups is part of the behaviour: a name shared by a
// building and a trade good always becomes the building count. A new kind placed earlier would
// take over such names from the kinds after it.
std::unique_ptr<CTrigger> MakeNamedTrigger(const CToken& key) {
    const std::string name = key.GetString();
    if (const CPolicyDefinition* policy = GetPolicyDatabase().Find(name))
        return std::make_unique<CPoliciesTrigger>(*policy);
    if (const CTechnologyTable* table = GetTechnologyDatabase().FindTable(name))
        return std::make_unique<CTechnologyTrigger>(*table);
    // The building database and the map may be absent; their kind is then passed over and the
    // search goes on.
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
    // Null tells the caller that the key names nothing known here, which includes a region name
    // read while there is no map.
    return nullptr;
}
