#include "script/keywords/UnitLeaves.h"

#include <cstdint>
#include <memory>

#include "ai/AIStrategy.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "data/Keywords.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "rules/UnitType.h"
#include "script/Condition.h"
#include "script/EventScope.h"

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
class CUnitCountLeaf : public CIntTrigger {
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
}
