// What a province earns and is worth: goods, trade value, production, tax,
// tariffs, export duties, manpower and the whole-number worth. Every figure
// is a read-only query in thousandths; each product is taken in 64 bits and
// truncated on its own, in the order written, so every machine agrees.
#include <algorithm>
#include <cstdint>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "map/CenterOfTrade.h"
#include "map/Province.h"
#include "rules/Defines.h"
#include "rules/ModifierDefinitions.h"
#include "rules/ProvinceModifier.h"
#include "rules/TradeGoods.h"

namespace {

// Gold is worth this much per unit produced, whatever its price.
constexpr int32_t kIncomeGoldPerUnit = 40000;
// A city's export duties start from its goods plus this much.
constexpr int32_t kIncomeCityExportBase = 10000;
// Manpower grows with goods produced over this many units.
constexpr int32_t kIncomeManpowerDivisor = 8000;
// The economy define of the tariff share.
constexpr size_t kIncomeTariffDefine = 34;

CFixedPoint IncomeAtLeastZero(CFixedPoint value) { return std::max(value, CFixedPoint(0)); }

}  // namespace

const CModifier& CProvince::GetRulerModifier() const {
    // Rebels, natives and pirates rule nothing of their own: the owner's set
    // applies while they hold the province.
    if (const CCountry* ruler = GetCountry(m_controller.IsSpecial() ? m_owner : m_controller))
        return ruler->GetTotalModifier();
    static const CModifier noRuler;
    return noRuler;
}

CFixedPoint CProvince::GetTradeValue() const {
    const CFixedPoint price = m_tradeGoods ? m_tradeGoods->GetPrice() : CFixedPoint(0);
    CFixedPoint value = IncomeAtLeastZero(FixedMultiply(GetGoodsProduced(), price));
    value += m_modifier->GetValue(MODIFIER_TRADE_INCOME);
    const CFixedPoint factor = CFixedPoint(1000) + GetRulerModifier().GetValue(MODIFIER_GLOBAL_TRADE_INCOME_MODIFIER) +
                               m_modifier->GetValue(MODIFIER_LOCAL_TRADE_INCOME_MODIFIER);
    return FixedMultiply(value, factor);
}

CFixedPoint CProvince::GetGrossProduction() const {
    if (m_tradeGoods && m_tradeGoods->IsGoldType()) return FixedMultiply(GetGoodsProduced(), CFixedPoint(kIncomeGoldPerUnit));
    const CCountry* controller = GetControllerCountry();
    const CFixedPoint efficiency = controller ? controller->GetProductionEfficiency() : CFixedPoint(0);
    return FixedMultiply(GetTradeValue(), efficiency);
}

CFixedPoint CProvince::GetProductionIncome() const {
    if (!IsPopulated() || IsOverseas(m_controller)) return CFixedPoint(0);
    return GetGrossProduction();
}

CFixedPoint CProvince::GetTaxIncome() const {
    const CModifier& ruler = GetRulerModifier();
    const CFixedPoint base = m_baseTax + m_modifier->GetValue(MODIFIER_TAX_INCOME);
    CFixedPoint rate = ruler.GetValue(MODIFIER_GLOBAL_TAX_MODIFIER) + m_modifier->GetValue(MODIFIER_LOCAL_TAX_MODIFIER);
    if (IsOverseas(m_controller)) rate += ruler.GetValue(MODIFIER_OVERSEAS_INCOME);
    // Only the rate is held at 0: a negative base gives a negative tax.
    return FixedMultiply(base, IncomeAtLeastZero(rate));
}

CFixedPoint CProvince::GetTariffIncome() const {
    if (!IsOverseas(m_owner)) return CFixedPoint(0);
    const CFixedPoint sum = GetGrossProduction() + m_modifier->GetValue(MODIFIER_TAX_INCOME) + m_baseTax;
    CFixedPoint tariff = FixedMultiply(sum, GetDefines()->GetEconomyValue(kIncomeTariffDefine));
    const CCountry* controller = GetControllerCountry();
    tariff = FixedMultiply(tariff, controller ? controller->GetTariffEfficiency() : CFixedPoint(0));
    const CFixedPoint factor = CFixedPoint(1000) + GetRulerModifier().GetValue(MODIFIER_GLOBAL_TARIFFS) +
                               m_modifier->GetValue(MODIFIER_LOCAL_TARIFFS);
    return FixedMultiply(tariff, IncomeAtLeastZero(factor));
}

CFixedPoint CProvince::GetExportDuties() const {
    if (m_owner.GetIndex() != m_controller.GetIndex() || IsUnderSiege() || IsOverseas(m_controller))
        return CFixedPoint(0);
    const CFixedPoint base =
        IsCity() ? GetGoodsProduced() + CFixedPoint(kIncomeCityExportBase) : FixedFromInt(GetColonyLevel());
    const CCountry* owner = GetOwnerCountry();
    return FixedMultiply(base, owner ? owner->GetTradeEfficiency() : CFixedPoint(0));
}

CFixedPoint CProvince::GetManpowerFactor() const {
    return FixedDividedBy(GetGoodsProduced(), CFixedPoint(kIncomeManpowerDivisor));
}

CFixedPoint CProvince::GetMaxManpower() const {
    CFixedPoint manpower = FixedMultiply(m_manpower, GetManpowerFactor());
    manpower += m_modifier->GetValue(MODIFIER_LOCAL_MANPOWER);
    // The owner's own set, not the ruler's: occupation does not move manpower.
    const CCountry* owner = GetOwnerCountry();
    const CFixedPoint global = owner ? owner->GetTotalModifier().GetValue(MODIFIER_GLOBAL_MANPOWER_MODIFIER) : CFixedPoint(0);
    const CFixedPoint rate = CFixedPoint(1000) + global + m_modifier->GetValue(MODIFIER_LOCAL_MANPOWER_MODIFIER);
    return IncomeAtLeastZero(FixedMultiply(manpower, IncomeAtLeastZero(rate)));
}

int32_t CProvince::GetWorth() const {
    if (!m_owner.IsValid() || IsColony()) return 1;
    int32_t worth = m_baseTax.GetRaw() / 1000 + m_manpower.GetRaw() / 1000 + 1;
    // The province that holds its own centre of trade is worth ten more.
    if (m_centerOfTrade && m_centerOfTrade->GetLocation() == this) worth += 10;
    if (IsOverseas(m_owner))
        worth /= 5;
    else
        worth += GetFortLevel();
    return std::max(worth, 1);
}
