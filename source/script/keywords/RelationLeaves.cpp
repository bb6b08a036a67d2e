#include "script/keywords/RelationLeaves.h"

#include <cstdint>
#include <memory>

#include "ai/AIStrategy.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "data/Keywords.h"
#include "script/Condition.h"
#include "script/EventScope.h"

namespace {

CCountry* RelationLeafCountry(const CCountryTag& tag) { return tag.IsValid() ? GetCountry(tag) : nullptr; }

using RelationCountGetter = int32_t (CCountry::*)() const;

template <RelationCountGetter GetCount>
class CRelationCountLeaf : public CIntTrigger {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = RelationLeafCountry(scope.GetCountry());
        return country && (country->*GetCount)() >= GetValue();
    }
};

using RelationStateGetter = bool (CCountry::*)() const;

template <RelationStateGetter GetState>
class CRelationStateLeaf : public CBoolTrigger {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = RelationLeafCountry(scope.GetCountry());
        return country && (country->*GetState)() == GetValue();
    }
};

// "vassal_of": the country is a vassal of the named country.
class CVassalOfTrigger : public CTagTrigger {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = RelationLeafCountry(scope.GetCountry());
        return country && country->IsVassal() && country->GetOverlord().GetIndex() == GetTag(scope).GetIndex();
    }
};

// "war_with": the country is at war with the named country. The strategy's
// country, on either side, antagonises the other party (whether or not the
// war is on).
class CWarWithTrigger : public CTagTrigger {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = RelationLeafCountry(scope.GetCountry());
        return country && country->IsAtWarWith(GetTag(scope));
    }
    void AccumulateShortfall(CAIStrategy& strategy, CEventScope& scope, bool negated, int32_t weight) const override {
        if (negated) return;
        const CCountryTag named = GetTag(scope);
        const int32_t own = strategy.GetOwner().GetIndex();
        if (own == named.GetIndex())
            strategy.AddAntagonize(scope.GetCountry(), weight);
        else if (own == scope.GetCountry().GetIndex())
            strategy.AddAntagonize(named, weight);
    }
};

// "is_rival" / "is_threat": the named country weighs above 0 in the country's
// strategy's rival (threat) list.
template <bool Threat>
class CStrategyListLeaf : public CTagTrigger {
public:
    bool Evaluate(CEventScope& scope) const override {
        CCountry* country = RelationLeafCountry(scope.GetCountry());
        if (!country) return false;
        const CAIStrategy& strategy = country->GetAIStrategy();
        const CCountryTag named = GetTag(scope);
        return (Threat ? strategy.GetThreat(named) : strategy.GetRival(named)) > 0;
    }
};

template <typename T>
std::unique_ptr<CTrigger> MakeRelationLeaf() {
    return std::make_unique<T>();
}

}  // namespace

void RegisterRelationLeaves() {
    RegisterTriggerClass(KW_NUM_OF_ROYAL_MARRIAGES,
                         MakeRelationLeaf<CRelationCountLeaf<&CCountry::GetNumOfRoyalMarriages>>);
    RegisterTriggerClass(KW_NUM_OF_UNIONS, MakeRelationLeaf<CRelationCountLeaf<&CCountry::GetNumOfUnions>>);
    RegisterTriggerClass(KW_IS_LESSER_IN_UNION, MakeRelationLeaf<CRelationStateLeaf<&CCountry::IsLesserInUnion>>);
    RegisterTriggerClass(KW_IS_SUBJECT, MakeRelationLeaf<CRelationStateLeaf<&CCountry::IsSubject>>);
    RegisterTriggerClass(KW_VASSAL_OF, MakeRelationLeaf<CVassalOfTrigger>);
    RegisterTriggerClass(KW_WAR_WITH, MakeRelationLeaf<CWarWithTrigger>);
    RegisterTriggerClass(KW_IS_RIVAL, MakeRelationLeaf<CStrategyListLeaf<false>>);
    RegisterTriggerClass(KW_IS_THREAT, MakeRelationLeaf<CStrategyListLeaf<true>>);
}
