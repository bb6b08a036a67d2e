#pragma once
// Keys that are no keyword but name something of the rules or the map: a
// policy slider, a technology table, a building, trade goods, a religion, an
// advisor type (each a leaf keeping what it names), or a map region (a block
// over the region's provinces). Tried in that order, so a name two databases
// know takes the first. The leaves' tests come with their families; until
// then they never hold.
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
    bool Evaluate(CEventScope&) const override { return false; }

private:
    const TNamed& m_named;
};

class CPoliciesTrigger : public CNamedTrigger<CPolicyDefinition, CIntTrigger> {
    using CNamedTrigger::CNamedTrigger;
};
class CTechnologyTrigger : public CNamedTrigger<CTechnologyTable, CIntTrigger> {
    using CNamedTrigger::CNamedTrigger;
};
class CBuildingCountTrigger : public CNamedTrigger<CBuilding, CIntTrigger> {
    using CNamedTrigger::CNamedTrigger;
};
class CTradeGoodsCountTrigger : public CNamedTrigger<CTradeGoods, CIntTrigger> {
    using CNamedTrigger::CNamedTrigger;
};
class CToleranceTrigger : public CNamedTrigger<CReligion, CValueTrigger> {
    using CNamedTrigger::CNamedTrigger;
};
class CAdvisorSkillTrigger : public CNamedTrigger<CAdvisorType, CIntTrigger> {
    using CNamedTrigger::CNamedTrigger;
};

// The condition a name makes, or null when it names none of these.
std::unique_ptr<CTrigger> MakeNamedTrigger(const CToken& key);
