// How many troops of a country a province feeds and how much attrition that
// country's units suffer there: the province's modifiers, the country's
// relation to whoever holds the province, and its technology. Read-only.
#include <cstdint>
#include <string>

#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryAccess.h"
#include "country/CountryDatabase.h"
#include "country/Relation.h"
#include "map/MapText.h"
#include "map/Province.h"
#include "map/ProvinceTexts.h"
#include "rules/ModifierDefinitions.h"
#include "rules/ProvinceModifier.h"
#include "rules/StaticModifiers.h"

namespace {

// How the asking country stands to the province: the factor on the supply
// limit and the explanation key (null for the plain factor 1).
struct SSupplyRelation {
    int32_t factor = 1;
    const char* key = nullptr;
};

const CDiplomacyStatus* SupplyStatusTowards(const CCountry* country, const CCountryTag& towards) {
    return country ? country->GetDiplomacyStatus(towards.GetIndex()) : nullptr;
}

bool SupplyStatusHoldsAlliance(const CCountry* country, const CCountryTag& towards) {
    const CDiplomacyStatus* status = SupplyStatusTowards(country, towards);
    return status && status->HasAlliance();
}

SSupplyRelation SupplyRelationOf(const CProvince& province, const CCountryTag& tag) {
    const CCountryTag& owner = province.GetOwnerTag();
    const CCountryTag& controller = province.GetControllerTag();
    const bool isController = tag.GetIndex() == controller.GetIndex();
    // Only the owner that also holds the province feeds its troops best.
    if (isController && tag.GetIndex() == owner.GetIndex()) return {5, "SUPPLY_OWNER"};
    const CCountry* country = tag.IsValid() ? GetCountry(tag) : nullptr;
    if (SupplyStatusHoldsAlliance(country, controller)) return {4, "SUPPLY_ALLIED"};
    if (const CDiplomacyStatus* status = SupplyStatusTowards(country, controller); status && status->GetMilitaryAccess())
        return {4, "SUPPLY_ACCESS"};
    if (isController) return {3, "SUPPLY_CONTROLLER"};
    const CCountry* holder = controller.IsValid() ? GetCountry(controller) : nullptr;
    if (SupplyStatusHoldsAlliance(holder, tag)) return {3, "SUPPLY_CONTROLLER_ALLIANCE"};
    if (province.IsUnderSiege()) return {2, "SUPPLY_SIEGE"};
    return {};
}

CFixedPoint SupplyTechnologyLimit(const CCountryTag& tag) {
    const CCountry* country = tag.IsValid() ? GetCountry(tag) : nullptr;
    return country ? country->GetTechnology().GetSupplyLimit() : CFixedPoint(0);
}

}  // namespace

CFixedPoint CProvince::GetSupplyLimit(const CCountryTag& tag) const {
    const CFixedPoint base = m_modifier->GetValue(MODIFIER_SUPPLY_LIMIT) + CFixedPoint(1000);
    const CFixedPoint supply = FixedMultiply(base, FixedFromInt(SupplyRelationOf(*this, tag).factor));
    // No clamp: a supply_limit of -1 or less feeds nobody, or less than nobody.
    return FixedMultiply(supply, CFixedPoint(1000) + SupplyTechnologyLimit(tag));
}

std::string CProvince::GetSupplyLimitText(const CCountryTag& tag) const {
    const float base = static_cast<float>(m_modifier->GetValue(MODIFIER_SUPPLY_LIMIT).GetRaw()) / 1000.0f + 1.0f;
    std::string text = LocaliseMapText(KT7_TEXT_LOCATION, "BASE") + " " + FloatToStringFixed(base, 1) + "\n";
    const SSupplyRelation relation = SupplyRelationOf(*this, tag);
    if (relation.key)
        text += LocaliseMapText(KT7_TEXT_LOCATION, relation.key) + " x" + IntToString(relation.factor) + "\n";
    const CFixedPoint technology =
        FixedFromFloat(static_cast<float>(SupplyTechnologyLimit(tag).GetRaw()) / 1000.0f) + CFixedPoint(1000);
    text += LocaliseMapText(KT7_TEXT_LOCATION, "FROM_TECHNOLOGY") + ": x" + FixedPointToStringFixed(technology, 2) + "\n";
    return TrimProvinceText(text);
}

CFixedPoint CProvince::GetAttritionFor(const CCountryTag& tag) const {
    CFixedPoint attrition = m_modifier->GetValue(MODIFIER_ATTRITION);
    // The winter's share (already in the province's sum) strikes only the
    // owner's enemies.
    if (m_winterModifier && !IsAtWarWith(tag, m_owner)) attrition = attrition - m_winterModifier->GetValue(MODIFIER_ATTRITION);
    return attrition;
}
