#pragma once
// The leaf conditions built so far that read game objects: the current year,
// a country's treasury, a province's owner and base tax. Registered with the
// factory by RegisterLeafTriggers (through RegisterScriptKeywords).
#include <cstdint>
#include <string>

#include "script/Condition.h"

// "year": the current year is at least the value.
class CYearTrigger : public CIntTrigger {
public:
    bool Evaluate(CEventScope& scope) const override;
    std::string ConditionText(CEventScope& scope, bool negated, int32_t depth) const override;
};

// "treasury": the scope country's treasury is at least the value.
class CTreasuryTrigger : public CValueTrigger {
public:
    bool Evaluate(CEventScope& scope) const override;
    std::string ConditionText(CEventScope& scope, bool negated, int32_t depth) const override;
    // The strategy's own country lacking the money: the whole required sum
    // (whole ducats) is added to the strategy's treasury target.
    void AccumulateShortfall(CAIStrategy& strategy, CEventScope& scope, bool negated, int32_t weight) const override;
};

// "base_tax": the scope province's base tax is at least the value.
class CBaseTaxTrigger : public CValueTrigger {
public:
    bool Evaluate(CEventScope& scope) const override;
    std::string ConditionText(CEventScope& scope, bool negated, int32_t depth) const override;
};

// "owned_by": the scope's province is owned by the country (this: the
// this-country; from: the scope's own from-country); false without a
// province.
class COwnedByTrigger : public CTagTrigger {
public:
    bool Evaluate(CEventScope& scope) const override;
    std::string ConditionText(CEventScope& scope, bool negated, int32_t depth) const override;
    // A province that should be the strategy's country's (or should not be
    // another's) becomes a conquest goal.
    void AccumulateShortfall(CAIStrategy& strategy, CEventScope& scope, bool negated, int32_t weight) const override;

private:
    CCountryTag GetOwnerTag(const CEventScope& scope) const;
};

void RegisterLeafTriggers();
