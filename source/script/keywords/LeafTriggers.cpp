/*
 * Tests four script conditions against the live game state, writes their tooltip lines and, for
 * treasury and province ownership, turns an unmet condition into a goal for the AI. Evaluate
 * answers the plain question and knows nothing of negation; the negated flag reaches only the text
 * and shortfall methods, which must allow for it themselves. A missing game state, country or
 * province makes a test false instead of raising an error.
 */
#include "script/keywords/LeafTriggers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ai/AIStrategy.h"
#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "data/Keywords.h"
#include "game/GameState.h"
#include "map/Province.h"
#include "rules/KT7Date.h"
#include "script/EventScope.h"
#include "script/keywords/GameScriptWorld.h"

namespace {

// The hex escapes end where they should because Y and W are not hex digits; a letter from A to F
// placed straight after \xA7 would be read as part of the escape.
constexpr const char* kLeafValueStart = "\xA7Y";
constexpr const char* kLeafValueEnd = "\xA7W\n";
constexpr const char* kLeafMoneyEnd = "\xA4\xA7W\n";

// An invalid tag gives null without a lookup, so callers test one pointer for both cases.
const CCountry* LeafScopeCountry(const CEventScope& scope) {
    return scope.GetCountry().IsValid() ? GetCountry(scope.GetCountry()) : nullptr;
}

template <typename T>
std::unique_ptr<CTrigger> MakeLeafTrigger() {
    return std::make_unique<T>();
}

}  // namespace

bool CYearTrigger::Evaluate(CEventScope&) const {
    const CGameState* state = GetGameState();
    // With a value of 1500 this holds from the first day of 1500 onwards, and its negation through
    // the end of 1499.
    return state && state->GetCurrentDate().GetYear() >= GetValue();
}

std::string CYearTrigger::ConditionText(CEventScope&, bool negated, int32_t) const {
    return TriggerText(40, negated ? "THE_YEAR_IS_BEFORE" : "THE_YEAR_IS_AFTER") + kLeafValueStart +
           IntToString(GetValue()) + kLeafValueEnd;
}

bool CTreasuryTrigger::Evaluate(CEventScope& scope) const {
    const CCountry* country = LeafScopeCountry(scope);
    return country && country->GetTreasury() >= GetValue();
}

std::string CTreasuryTrigger::ConditionText(CEventScope&, bool negated, int32_t) const {
    return TriggerText(41, negated ? "HAVE_LESS_THAN" : "HAVE_MORE_THAN") + kLeafValueStart +
           FixedPointToStringFixed(GetValue(), 1) + kLeafMoneyEnd;
}

void CTreasuryTrigger::AccumulateShortfall(CAIStrategy& strategy, CEventScope& scope, bool negated, int32_t) const {
    if (negated || strategy.GetOwner().GetIndex() != scope.GetCountry().GetIndex() || Evaluate(scope)) return;
    // The raw value counts thousandths, so 2500 is 2.5 ducats, and lround takes halves away from
    // zero, adding 3 to the target.
    const float ducats = static_cast<float>(GetValue().GetRaw()) / 1000.0f;
    // Many failing conditions must not wrap the target.
    const int64_t target = static_cast<int64_t>(strategy.GetTreasury()) + std::lround(ducats);
    strategy.SetTreasury(static_cast<int32_t>(std::clamp<int64_t>(target, INT32_MIN, INT32_MAX)));
}

bool CBaseTaxTrigger::Evaluate(CEventScope& scope) const {
    const CMapProvince* province = FindScriptProvince(scope.GetProvince());
    return province && province->GetBaseTax() >= GetValue();
}

std::string CBaseTaxTrigger::ConditionText(CEventScope&, bool negated, int32_t) const {
    return TriggerText(42, negated ? "BASE_TAX_LESS_THAN" : "BASE_TAX_MORE_THAN") + "\xA7Y " +
           FixedPointToStringFixed(GetValue(), 1) + kLeafMoneyEnd;
}

// Evaluate, the tooltip and the AI goal all resolve the country here, so they agree on whom the
// condition means; "this" wins over "from".
CCountryTag COwnedByTrigger::GetOwnerTag(const CEventScope& scope) const {
    if (IsThis()) return scope.GetThisCountry();
    if (IsFrom()) return scope.GetFromCountry();
    return GetStoredTag();
}

bool COwnedByTrigger::Evaluate(CEventScope& scope) const {
    if (scope.GetProvince() == 0) return false;
    const CMapProvince* province = FindScriptProvince(scope.GetProvince());
    return province && province->GetOwnerTag() == GetOwnerTag(scope);
}

std::string COwnedByTrigger::ConditionText(CEventScope& scope, bool negated, int32_t) const {
    return TriggerText(43, negated ? "NOT_OWNED_BY" : "OWNED_BY") + kLeafValueStart + GetOwnerTag(scope).GetName() +
           kLeafValueEnd;
}

void COwnedByTrigger::AccumulateShortfall(CAIStrategy& strategy, CEventScope& scope, bool negated,
                                          int32_t weight) const {
    if (scope.GetProvince() == 0) return;
    const bool ours = GetOwnerTag(scope).GetIndex() == strategy.GetOwner().GetIndex();
    const bool holds = Evaluate(scope);
    // Only two cases call for conquest: we should own the province and do not, or another country
    // should not own it and does. Wanting a rival to gain it, or ourselves to lose it, adds no
    // goal.
    if ((!negated && ours && !holds) || (negated && !ours && holds))
        strategy.AddConquerProvince(scope.GetProvince(), weight);
}

void RegisterLeafTriggers() {
    RegisterTriggerClass(KW_YEAR, MakeLeafTrigger<CYearTrigger>);
    RegisterTriggerClass(KW_TREASURY, MakeLeafTrigger<CTreasuryTrigger>);
    RegisterTriggerClass(KW_BASE_TAX, MakeLeafTrigger<CBaseTaxTrigger>);
    RegisterTriggerClass(KW_OWNED_BY, MakeLeafTrigger<COwnedByTrigger>);
}
