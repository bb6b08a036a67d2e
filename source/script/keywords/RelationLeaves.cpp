#include "script/keywords/RelationLeaves.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "ai/AIStrategy.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "military/War.h"
#include "script/Condition.h"
#include "script/EventScope.h"
#include "script/keywords/LeafTexts.h"

namespace {

CCountry* RelationLeafCountry(const CCountryTag& tag) { return tag.IsValid() ? GetCountry(tag) : nullptr; }

using RelationCountGetter = int32_t (CCountry::*)() const;

template <RelationCountGetter GetCount>
class CRelationCountLeaf : public CCountTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = RelationLeafCountry(scope.GetCountry());
        return country && (country->*GetCount)() >= GetValue();
    }
};

using RelationStateGetter = bool (CCountry::*)() const;

template <RelationStateGetter GetState>
class CRelationStateLeaf : public CYesNoTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = RelationLeafCountry(scope.GetCountry());
        return country && (country->*GetState)() == GetValue();
    }
};

// "vassal_of": the country is a vassal of the named country. A country the
// strategy's country wants as its vassal and does not have becomes a vassal
// goal; a diplomat courts it, any other personality presses it.
class CVassalOfTrigger : public CRelationTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = RelationLeafCountry(scope.GetCountry());
        return country && country->IsVassal() && country->GetOverlord().GetIndex() == GetTag(scope).GetIndex();
    }
    void AccumulateShortfall(CAIStrategy& strategy, CEventScope& scope, bool negated, int32_t weight) const override {
        if (negated || strategy.GetOwner().GetIndex() != GetTag(scope).GetIndex() || Evaluate(scope)) return;
        const CCountryTag vassal = scope.GetCountry();
        strategy.AddVassal(vassal, weight);
        const bool courts = strategy.GetPersonality() == CAIStrategy::kPersonalityDiplomacy;
        strategy.AddAntagonize(vassal, courts ? -weight : weight);
        strategy.AddBefriend(vassal, courts ? weight : -weight);
    }
};

// The country's statuses of one kind, counted.
using RelationStatusTest = bool (*)(const CDiplomacyStatus& status);

template <RelationStatusTest Test>
class CRelationStatusCountLeaf : public CCountTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = RelationLeafCountry(scope.GetCountry());
        if (!country) return false;
        // The count only grows: once it reaches the value the rest is not
        // read (a record per country, each apart in memory).
        const int32_t wanted = GetValue();
        if (wanted <= 0) return true;
        int32_t count = 0;
        for (const auto& status : country->GetDiplomacyStatuses())
            if (status && Test(*status) && ++count >= wanted) return true;
        return false;
    }
};

bool RelationLeafAllied(const CDiplomacyStatus& status) { return status.HasAlliance(); }
bool RelationLeafTrading(const CDiplomacyStatus& status) { return status.HasTradeAgreement(); }
bool RelationLeafRefusing(const CDiplomacyStatus& status) { return status.GetTradeRefusal(); }
// A status without a dependency holds no vassal: most have none, and the
// dependency's own test is not inline.
bool RelationLeafOverlord(const CDiplomacyStatus& status) { return status.HasDependency() && status.IsOverlordOf(); }

// "senior_union_with": the country leads a personal union over the named one.
class CSeniorUnionWithTrigger : public CRelationTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = RelationLeafCountry(scope.GetCountry());
        const CDiplomacyStatus* status = country ? country->GetDiplomacyStatus(GetTag(scope).GetIndex()) : nullptr;
        return status && status->LeadsUnionWith();
    }
};

// The war score of a side in a war against an enemy, in whole points.
int32_t RelationLeafWarScore(const CWar& war, const CCountryTag& country, const CCountryTag& enemy) {
    return war.GetWarScore(country, enemy);
}

// "war_score": against the first enemy that leads a side of the war the pair
// fights, the war score is at least the value in whole points.
class CWarScoreTrigger : public CThresholdTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = RelationLeafCountry(scope.GetCountry());
        if (!country) return false;
        for (const CCountryTag& enemy : country->GetEnemies()) {
            const CDiplomacyStatus* status = country->GetDiplomacyStatus(enemy.GetIndex());
            const CWar* war = status ? status->GetWar() : nullptr;
            if (!war || !LeadsWarSide(*war, enemy)) continue;
            return RelationLeafWarScore(*war, scope.GetCountry(), enemy) >= GetValue().GetRaw() / 1000;
        }
        return false;
    }

private:
    static bool LeadsWarSide(const CWar& war, const CCountryTag& tag) {
        const auto leads = [&tag](const std::vector<CCountryTag>& side) {
            return !side.empty() && side.front().GetIndex() == tag.GetIndex();
        };
        return leads(war.GetAttackers()) || leads(war.GetDefenders());
    }
};

// "war_with": the country is at war with the named country. The strategy's
// country, on either side, antagonises the other party (whether or not the
// war is on).
class CWarWithTrigger : public CRelationTextLeaf {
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
class CStrategyListLeaf : public CRelationTextLeaf {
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
    RegisterTriggerClass(KW_NUM_OF_ALLIES, MakeRelationLeaf<CRelationStatusCountLeaf<RelationLeafAllied>>);
    RegisterTriggerClass(KW_NUM_OF_TRADE_AGREEMENTS, MakeRelationLeaf<CRelationStatusCountLeaf<RelationLeafTrading>>);
    RegisterTriggerClass(KW_NUM_OF_TRADE_EMBARGOS, MakeRelationLeaf<CRelationStatusCountLeaf<RelationLeafRefusing>>);
    RegisterTriggerClass(KW_NUM_OF_VASSALS, MakeRelationLeaf<CRelationStatusCountLeaf<RelationLeafOverlord>>);
    RegisterTriggerClass(KW_SENIOR_UNION_WITH, MakeRelationLeaf<CSeniorUnionWithTrigger>);
    RegisterTriggerClass(KW_WAR_SCORE, MakeRelationLeaf<CWarScoreTrigger>);
}
