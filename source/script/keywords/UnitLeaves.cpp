#include "script/keywords/UnitLeaves.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "ai/AIStrategy.h"
#include "country/Country.h"
#include "core/FixedPoint.h"
#include "country/CountryDatabase.h"
#include "data/Keywords.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "rules/UnitType.h"
#include "script/Condition.h"
#include "script/EventScope.h"
#include "script/keywords/LeafTexts.h"

namespace {

// N(k) of a country in thousandths: the summed strength of its regiments of a
// land category (1.000 a full one), or its ships of a naval category x 1000.
int64_t CountUnitLeafForces(const CCountryTag& tag, int32_t category) {
    const CCountry* country = tag.IsValid() ? GetCountry(tag) : nullptr;
    if (!country) return 0;
    int64_t total = 0;
    for (const auto& unit : country->GetUnits()) {
        for (const CSubUnit* sub : unit->GetSubUnits()) {
            const CSubUnitDefinition* type = sub->GetType();
            if (!type || type->GetCategory() != category) continue;
            total += category < UNIT_BIG_SHIP ? sub->GetStrength().GetRaw() : 1000;
        }
    }
    return total;
}

// The country's forces of the category reach the value in whole units, or
// with this (from) the this-country's (from-country's) forces in whole units.
template <int32_t Category>
class CUnitCountLeaf : public CForceTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        return CountUnitLeafForces(scope.GetCountry(), Category) >= GetThreshold(scope) * 1000;
    }
    // The strategy's own country lacking the forces wants the threshold's
    // number of units of the category (not the missing part).
    void AccumulateShortfall(CAIStrategy& strategy, CEventScope& scope, bool negated, int32_t) const override {
        if (negated || strategy.GetOwner().GetIndex() != scope.GetCountry().GetIndex() || Evaluate(scope)) return;
        strategy.AddUnitWeight(Category, static_cast<int32_t>(GetThreshold(scope)));
    }

private:
    int64_t GetThreshold(const CEventScope& scope) const {
        if (IsThis()) return CountUnitLeafForces(scope.GetThisCountry(), Category) / 1000;
        if (IsFrom()) return CountUnitLeafForces(scope.GetFromCountry(), Category) / 1000;
        return GetValue();
    }
};

// The army size (regiments x 1000) or navy size (ships x 1000) of a country.
int64_t CountUnitLeafSize(const CCountryTag& tag, bool navy) {
    const CCountry* country = tag.IsValid() ? GetCountry(tag) : nullptr;
    if (!country) return 0;
    int64_t total = 0;
    for (const auto& unit : country->GetUnits()) {
        if (unit->IsNavy() == navy) total += static_cast<int64_t>(unit->GetSubUnitCount()) * 1000;
    }
    return total;
}

// "army" / "navy": the size reaches the value in whole units, or with this
// (from) the this-country's (from-country's) size in whole units.
template <bool Navy>
class CForceSizeLeaf : public CForceTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        return CountUnitLeafSize(scope.GetCountry(), Navy) >= GetThreshold(scope) * 1000;
    }
    // The strategy's country, when it is the one compared against and the
    // size falls short, raises its army (navy) target by the scope country's
    // current regiments (ships), not by the number wanted.
    void AccumulateShortfall(CAIStrategy& strategy, CEventScope& scope, bool negated, int32_t) const override {
        if (negated) return;
        const CCountryTag compared =
            IsThis() ? scope.GetThisCountry() : IsFrom() ? scope.GetFromCountry() : scope.GetCountry();
        if (strategy.GetOwner().GetIndex() != compared.GetIndex() || Evaluate(scope)) return;
        const int64_t units = CountUnitLeafSize(scope.GetCountry(), Navy) / 1000;
        if (Navy)
            strategy.SetNavy(static_cast<int32_t>(strategy.GetNavy() + units));
        else
            strategy.SetArmy(static_cast<int32_t>(strategy.GetArmy() + units));
    }

private:
    int64_t GetThreshold(const CEventScope& scope) const {
        if (IsThis()) return CountUnitLeafSize(scope.GetThisCountry(), Navy) / 1000;
        if (IsFrom()) return CountUnitLeafSize(scope.GetFromCountry(), Navy) / 1000;
        return GetValue();
    }
};

// The saturated 32-bit form of a count in thousandths.
CFixedPoint UnitLeafFixed(int64_t thousandths) {
    return CFixedPoint(static_cast<int32_t>(std::clamp<int64_t>(thousandths, INT32_MIN, INT32_MAX)));
}

// "infantry_fraction" ... "transport_fraction": the category's share of the
// army (navy), the size counted as at least one unit so an empty force
// shares 0.
template <int32_t Category>
class CUnitFractionLeaf : public CThresholdTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const int64_t size = std::max<int64_t>(CountUnitLeafSize(scope.GetCountry(), Category >= UNIT_BIG_SHIP), 1000);
        return FixedDividedBy(UnitLeafFixed(CountUnitLeafForces(scope.GetCountry(), Category)), UnitLeafFixed(size)) >=
               GetValue();
    }
};

// "army_size_percentage" / "navy_size_percentage": the size's share of the
// force limit (-0.001 without a limit).
template <bool Navy>
class CForceLimitShareLeaf : public CThresholdTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = scope.GetCountry().IsValid() ? GetCountry(scope.GetCountry()) : nullptr;
        if (!country) return false;
        const CFixedPoint limit = Navy ? country->GetNavalForceLimit() : country->GetLandForceLimit();
        return FixedDividedBy(UnitLeafFixed(CountUnitLeafSize(scope.GetCountry(), Navy)), limit) >= GetValue();
    }
};

template <typename T>
std::unique_ptr<CTrigger> MakeUnitLeaf() {
    return std::make_unique<T>();
}

}  // namespace

void RegisterUnitLeaves() {
    RegisterTriggerClass(KW_INFANTRY, MakeUnitLeaf<CUnitCountLeaf<UNIT_INFANTRY>>);
    RegisterTriggerClass(KW_CAVALRY, MakeUnitLeaf<CUnitCountLeaf<UNIT_CAVALRY>>);
    RegisterTriggerClass(KW_ARTILLERY, MakeUnitLeaf<CUnitCountLeaf<UNIT_ARTILLERY>>);
    RegisterTriggerClass(KW_BIG_SHIP, MakeUnitLeaf<CUnitCountLeaf<UNIT_BIG_SHIP>>);
    RegisterTriggerClass(KW_LIGHT_SHIP, MakeUnitLeaf<CUnitCountLeaf<UNIT_LIGHT_SHIP>>);
    RegisterTriggerClass(KW_GALLEY, MakeUnitLeaf<CUnitCountLeaf<UNIT_GALLEY>>);
    RegisterTriggerClass(KW_TRANSPORT, MakeUnitLeaf<CUnitCountLeaf<UNIT_TRANSPORT>>);
    RegisterTriggerClass(KW_ARMY, MakeUnitLeaf<CForceSizeLeaf<false>>);
    RegisterTriggerClass(KW_NAVY, MakeUnitLeaf<CForceSizeLeaf<true>>);
    RegisterTriggerClass(KW_INFANTRY_FRACTION, MakeUnitLeaf<CUnitFractionLeaf<UNIT_INFANTRY>>);
    RegisterTriggerClass(KW_CAVALRY_FRACTION, MakeUnitLeaf<CUnitFractionLeaf<UNIT_CAVALRY>>);
    RegisterTriggerClass(KW_ARTILLERY_FRACTION, MakeUnitLeaf<CUnitFractionLeaf<UNIT_ARTILLERY>>);
    RegisterTriggerClass(KW_BIG_SHIP_FRACTION, MakeUnitLeaf<CUnitFractionLeaf<UNIT_BIG_SHIP>>);
    RegisterTriggerClass(KW_LIGHT_SHIP_FRACTION, MakeUnitLeaf<CUnitFractionLeaf<UNIT_LIGHT_SHIP>>);
    RegisterTriggerClass(KW_GALLEY_FRACTION, MakeUnitLeaf<CUnitFractionLeaf<UNIT_GALLEY>>);
    RegisterTriggerClass(KW_TRANSPORT_FRACTION, MakeUnitLeaf<CUnitFractionLeaf<UNIT_TRANSPORT>>);
    RegisterTriggerClass(KW_ARMY_SIZE_PERCENTAGE, MakeUnitLeaf<CForceLimitShareLeaf<false>>);
    RegisterTriggerClass(KW_NAVY_SIZE_PERCENTAGE, MakeUnitLeaf<CForceLimitShareLeaf<true>>);
}
