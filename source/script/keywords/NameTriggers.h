#pragma once
// Keys that are no keyword but name something of the rules or the map: a
// policy slider, a technology table, a building, trade goods, a religion, an
// advisor type (each a leaf keeping what it names), or a map region (a block
// over the region's provinces). Tried in that order, so a name two databases
// know takes the first. Each leaf reads the scope's country and holds at
// least at its value: the slider's position, the level in the table, the
// owned provinces with the building or producing the goods, the tolerance
// towards the religion, the skill of a hired advisor of the type.
#include <memory>

#include "script/Condition.h"

class CAdvisorType;
class CBuilding;
class CPolicyDefinition;
class CReligion;
class CTechnologyTable;
class CTradeGoods;

template <typename TNamed, typename TBase>
class CNamedTrigger : public TBase {
public:
    explicit CNamedTrigger(const TNamed& named) : m_named(named) {}
    const TNamed& GetNamed() const { return m_named; }

private:
    const TNamed& m_named;
};

class CPoliciesTrigger : public CNamedTrigger<CPolicyDefinition, CIntTrigger> {
public:
    using CNamedTrigger::CNamedTrigger;
    bool Evaluate(CEventScope& scope) const override;
    std::string ConditionText(CEventScope& scope, bool negated, int32_t depth) const override;
};
class CTechnologyTrigger : public CNamedTrigger<CTechnologyTable, CIntTrigger> {
public:
    using CNamedTrigger::CNamedTrigger;
    bool Evaluate(CEventScope& scope) const override;
    std::string ConditionText(CEventScope& scope, bool negated, int32_t depth) const override;
};
class CBuildingCountTrigger : public CNamedTrigger<CBuilding, CIntTrigger> {
public:
    using CNamedTrigger::CNamedTrigger;
    bool Evaluate(CEventScope& scope) const override;
    std::string ConditionText(CEventScope& scope, bool negated, int32_t depth) const override;
    // The strategy's own country short of the count wants the building
    // (anywhere); under a not nothing.
    void AccumulateShortfall(CAIStrategy& strategy, CEventScope& scope, bool negated, int32_t weight) const override;
};
class CTradeGoodsCountTrigger : public CNamedTrigger<CTradeGoods, CIntTrigger> {
public:
    using CNamedTrigger::CNamedTrigger;
    bool Evaluate(CEventScope& scope) const override;
    std::string ConditionText(CEventScope& scope, bool negated, int32_t depth) const override;
};
class CToleranceTrigger : public CNamedTrigger<CReligion, CValueTrigger> {
public:
    using CNamedTrigger::CNamedTrigger;
    bool Evaluate(CEventScope& scope) const override;
    std::string ConditionText(CEventScope& scope, bool negated, int32_t depth) const override;
};
class CAdvisorSkillTrigger : public CNamedTrigger<CAdvisorType, CIntTrigger> {
public:
    using CNamedTrigger::CNamedTrigger;
    bool Evaluate(CEventScope& scope) const override;
    std::string ConditionText(CEventScope& scope, bool negated, int32_t depth) const override;
};

// The condition a name makes, or null when it names none of these.
std::unique_ptr<CTrigger> MakeNamedTrigger(const CToken& key);
