#include "script/keywords/DiplomacyLeaves.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "ai/AIStrategy.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Token.h"
#include "map/Province.h"
#include "rules/GameView.h"
#include "script/Condition.h"
#include "script/EventScope.h"
#include "script/keywords/GameScriptWorld.h"
#include "script/keywords/LeafTexts.h"

namespace {

const CCountry* DiplomacyLeafCountry(const CCountryTag& tag) { return tag.IsValid() ? GetCountry(tag) : nullptr; }

// The scope country's status towards the tag (null without either).
const CDiplomacyStatus* DiplomacyLeafStatus(const CEventScope& scope, const CCountryTag& other) {
    const CCountry* country = DiplomacyLeafCountry(scope.GetCountry());
    return country ? country->GetDiplomacyStatus(other.GetIndex()) : nullptr;
}

using DiplomacyStatusTest = bool (CDiplomacyStatus::*)() const;

// A status flag towards the named country.
template <DiplomacyStatusTest Test>
class CDiplomacyStatusLeaf : public CRelationTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CDiplomacyStatus* status = DiplomacyLeafStatus(scope, GetTag(scope));
        return status && (status->*Test)();
    }
};

// "alliance_with" / "marriage_with": the shortfall befriends the other party
// (and antagonises it by the negated weight, or by half of it for a
// marriage); under a not the weight turns round. Not evaluated first.
template <DiplomacyStatusTest Test, bool Marriage>
class CDiplomacyBondLeaf : public CDiplomacyStatusLeaf<Test> {
public:
    void AccumulateShortfall(CAIStrategy& strategy, CEventScope& scope, bool negated, int32_t weight) const override {
        if (negated) weight = -weight;
        const CCountryTag named = this->GetTag(scope);
        const int32_t own = strategy.GetOwner().GetIndex();
        if (own != named.GetIndex() && own != scope.GetCountry().GetIndex()) return;
        const CCountryTag other = own == named.GetIndex() ? scope.GetCountry() : named;
        strategy.AddBefriend(other, weight);
        strategy.AddAntagonize(other, Marriage ? weight / -2 : -weight);
    }
};

// The named country of "casus_belli" and "neighbour": the this-scope's own
// country or from-country, never its province's owner.
CCountryTag DiplomacyLeafPlainTag(const CTagTrigger& trigger, const CEventScope& scope) {
    if (trigger.IsThis()) return scope.GetThisScope().GetCountry();
    if (trigger.IsFrom()) return scope.GetThisScope().GetFromCountry();
    return trigger.GetStoredTag();
}

// A relation leaf that names the this-scope's own country or from-country.
class CPlainRelationLeaf : public CRelationTextLeaf {
protected:
    CCountryTag NamedCountry(const CEventScope& scope) const override { return DiplomacyLeafPlainTag(*this, scope); }
};

// "casus_belli": the country holds a casus belli on the named country.
class CCasusBelliTrigger : public CPlainRelationLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CDiplomacyStatus* status = DiplomacyLeafStatus(scope, DiplomacyLeafPlainTag(*this, scope));
        return status && status->HasCasusBelli();
    }
};

// "neighbour": the named country counts the country among its neighbours.
class CNeighbourTrigger : public CPlainRelationLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* named = DiplomacyLeafCountry(DiplomacyLeafPlainTag(*this, scope));
        if (!named || !scope.GetCountry().IsValid()) return false;
        const std::vector<CCountryTag>& neighbours = named->GetNeighbors();
        const int32_t index = scope.GetCountry().GetIndex();
        return std::any_of(neighbours.begin(), neighbours.end(),
                           [index](const CCountryTag& tag) { return tag.GetIndex() == index; });
    }
};

// "knows_country": every country is known while discovery is off; else one
// whose capital the country has discovered.
class CKnowsCountryTrigger : public CPlainRelationLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        if (!IsDiscoveryOn()) return true;
        const CCountry* named = DiplomacyLeafCountry(DiplomacyLeafPlainTag(*this, scope));
        const CProvince* capital = named ? named->GetCapitalProvince() : nullptr;
        return capital && scope.GetCountry().IsValid() && capital->IsDiscoveredBy(scope.GetCountry());
    }
};

// The countries the scope's country could release as vassals.
std::vector<CCountryTag> DiplomacyLeafReleasable(const CEventScope& scope) {
    std::vector<CCountryTag> list;
    if (const CCountry* country = DiplomacyLeafCountry(scope.GetCountry())) country->GetReleasableCountries(list);
    return list;
}

// "can_create_vassals": the country could release a vassal; the yes/no is not
// consulted (= no asks the same).
class CCanCreateVassalsTrigger : public CYesNoTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override { return !DiplomacyLeafReleasable(scope).empty(); }
};

// "is_possible_vassal": the named country is one the country could release;
// this and from name nobody here (the line names the empty tag).
class CIsPossibleVassalTrigger : public CRelationTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CCountryTag& named = GetStoredTag();
        if (IsThis() || IsFrom() || !named.IsValid()) return false;
        const std::vector<CCountryTag> list = DiplomacyLeafReleasable(scope);
        return std::any_of(list.begin(), list.end(),
                           [&named](const CCountryTag& tag) { return tag.GetIndex() == named.GetIndex(); });
    }

protected:
    CCountryTag NamedCountry(const CEventScope&) const override { return GetStoredTag(); }
};

// "preferred_emperor": the country's preferred emperor is the named country.
// The shortfall makes the other party the strategy country's choice.
class CPreferredEmperorTrigger : public CRelationTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = DiplomacyLeafCountry(scope.GetCountry());
        return country && country->GetPreferredEmperor().GetIndex() == GetTag(scope).GetIndex();
    }
    void AccumulateShortfall(CAIStrategy& strategy, CEventScope& scope, bool negated, int32_t) const override {
        if (negated) return;
        const CCountryTag named = GetTag(scope);
        const int32_t own = strategy.GetOwner().GetIndex();
        if (own == named.GetIndex())
            strategy.SetPreferredEmperor(scope.GetCountry());
        else if (own == scope.GetCountry().GetIndex())
            strategy.SetPreferredEmperor(named);
    }
};

// "relation = { who = tag value = number }": the country's relation value
// towards the target is at least the value. With this (from) the target is
// the this-scope's country (from-country), or, when that is empty, the
// controller of its province (from-province). Other keys are passed over
// with their whole value.
class CRelationTrigger : public CTrigger {
public:
    bool ReadsBlock() const override { return true; }
    void ReadToken(CReader& reader, int32_t keyId) override {
        switch (keyId) {
            case KW_WHO: {
                const CToken& token = reader.GetValueToken();
                SetThis(token.GetType() == KW_THIS);
                SetFrom(token.GetType() == KW_FROM);
                m_tag = IsThis() || IsFrom() ? CCountryTag() : FindCountryTag(token.GetView());
                reader.SkipBlock();
                return;
            }
            case KW_VALUE:
                m_value = reader.GetValueToken().GetInt();
                reader.SkipBlock();
                return;
            default: reader.SkipBlock(); return;
        }
    }
    std::string ConditionText(CEventScope& scope, bool negated, int32_t) const override {
        return RelationValueLeafText(scope.GetCountry(), m_value, Target(scope), negated);
    }
    bool Evaluate(CEventScope& scope) const override {
        const CDiplomacyStatus* status = DiplomacyLeafStatus(scope, Target(scope));
        return status && static_cast<int64_t>(status->GetValue().GetRaw()) >= static_cast<int64_t>(m_value) * 1000;
    }
    // Befriends the other party (antagonises it under a not) when the
    // strategy's country is the target or the scope's country; not evaluated.
    void AccumulateShortfall(CAIStrategy& strategy, CEventScope& scope, bool negated, int32_t weight) const override {
        const CCountryTag target = Target(scope);
        const int32_t own = strategy.GetOwner().GetIndex();
        if (own != target.GetIndex() && own != scope.GetCountry().GetIndex()) return;
        const CCountryTag other = own == target.GetIndex() ? scope.GetCountry() : target;
        if (negated)
            strategy.AddAntagonize(other, weight);
        else
            strategy.AddBefriend(other, weight);
    }

private:
    CCountryTag Target(const CEventScope& scope) const {
        const CEventScope& start = scope.GetThisScope();
        if (IsThis()) return TagOrController(start.GetCountry(), start.GetProvince());
        if (IsFrom()) return TagOrController(start.GetFromCountry(), start.GetFromProvince());
        return m_tag;
    }
    static CCountryTag TagOrController(const CCountryTag& tag, int32_t province) {
        if (tag.IsValid()) return tag;
        const CMapProvince* found = FindScriptProvince(province);
        return found && province != 0 ? found->GetControllerTag() : CCountryTag();
    }
    CCountryTag m_tag;
    int32_t m_value = 0;
};

template <typename T>
std::unique_ptr<CTrigger> MakeDiplomacyLeaf() {
    return std::make_unique<T>();
}

}  // namespace

void RegisterDiplomacyLeaves() {
    RegisterTriggerClass(KW_ALLIANCE_WITH,
                         MakeDiplomacyLeaf<CDiplomacyBondLeaf<&CDiplomacyStatus::HasAlliance, false>>);
    RegisterTriggerClass(KW_MARRIAGE_WITH,
                         MakeDiplomacyLeaf<CDiplomacyBondLeaf<&CDiplomacyStatus::HasRoyalMarriage, true>>);
    RegisterTriggerClass(KW_OPEN_MARKET, MakeDiplomacyLeaf<CDiplomacyStatusLeaf<&CDiplomacyStatus::HasOpenMarket>>);
    RegisterTriggerClass(KW_TRADE_AGREEMENT_WITH,
                         MakeDiplomacyLeaf<CDiplomacyStatusLeaf<&CDiplomacyStatus::HasTradeAgreement>>);
    RegisterTriggerClass(KW_TRADE_EMBARGO_BY,
                         MakeDiplomacyLeaf<CDiplomacyStatusLeaf<&CDiplomacyStatus::GetTradeRefusal>>);
    RegisterTriggerClass(KW_TRUCE_WITH, MakeDiplomacyLeaf<CDiplomacyStatusLeaf<&CDiplomacyStatus::HasTruce>>);
    RegisterTriggerClass(KW_JUNIOR_UNION_WITH,
                         MakeDiplomacyLeaf<CDiplomacyStatusLeaf<&CDiplomacyStatus::IsInUnionUnder>>);
    RegisterTriggerClass(KW_CASUS_BELLI, MakeDiplomacyLeaf<CCasusBelliTrigger>);
    RegisterTriggerClass(KW_KNOWS_COUNTRY, MakeDiplomacyLeaf<CKnowsCountryTrigger>);
    RegisterTriggerClass(KW_CAN_CREATE_VASSALS, MakeDiplomacyLeaf<CCanCreateVassalsTrigger>);
    RegisterTriggerClass(KW_IS_POSSIBLE_VASSAL, MakeDiplomacyLeaf<CIsPossibleVassalTrigger>);
    RegisterTriggerClass(KW_PREFERRED_EMPEROR, MakeDiplomacyLeaf<CPreferredEmperorTrigger>);
    RegisterTriggerClass(KW_NEIGHBOUR, MakeDiplomacyLeaf<CNeighbourTrigger>);
    RegisterTriggerClass(KW_RELATION, MakeDiplomacyLeaf<CRelationTrigger>);
}
