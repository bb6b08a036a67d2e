#include "script/keywords/FaithLeaves.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "data/Keywords.h"
#include "map/Province.h"
#include "script/Condition.h"
#include "script/EventScope.h"
#include "script/keywords/GameScriptWorld.h"
#include "script/keywords/LeafTexts.h"

namespace {

const CCountry* FaithLeafCountry(const CCountryTag& tag) { return tag.IsValid() ? GetCountry(tag) : nullptr; }

// "excommunicated": the country's ruler is excommunicated.
class CExcommunicatedTrigger : public CYesNoTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = FaithLeafCountry(scope.GetCountry());
        return country && country->IsExcommunicated() == GetValue();
    }
};

// The province and its owner (null without one).
struct SFaithLeafHolding {
    const CMapProvince* province = nullptr;
    const CCountry* owner = nullptr;
};

SFaithLeafHolding FaithLeafHolding(const CEventScope& scope) {
    SFaithLeafHolding holding;
    holding.province = FindScriptProvince(scope.GetProvince());
    if (holding.province) holding.owner = FaithLeafCountry(holding.province->GetOwnerTag());
    return holding;
}

// "has_owner_culture": the owner's primary culture is the province's.
class CHasOwnerCultureTrigger : public CYesNoTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const SFaithLeafHolding holding = FaithLeafHolding(scope);
        if (!holding.province) return false;
        const bool same = holding.owner && holding.owner->GetPrimaryCulture() == holding.province->GetCulture();
        return same == GetValue();
    }
};

// "has_owner_religion": the owner's religion is the province's.
class CHasOwnerReligionTrigger : public CYesNoTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const SFaithLeafHolding holding = FaithLeafHolding(scope);
        if (!holding.province) return false;
        const bool same = holding.owner && holding.owner->GetReligion() == holding.province->GetReligion();
        return same == GetValue();
    }
};

// "is_capital": the province is its owner's capital; nobody's is none.
class CIsCapitalTrigger : public CYesNoTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const SFaithLeafHolding holding = FaithLeafHolding(scope);
        if (!holding.province) return false;
        const bool capital = holding.owner && holding.owner->GetCapital() == holding.province->GetId();
        return capital == GetValue();
    }
};

// Some of the countries has a religion other than the country's.
bool FaithLeafAnyOtherReligion(const CCountry& country, const std::vector<CCountryTag>& others) {
    for (const CCountryTag& tag : others) {
        const CCountry* other = FaithLeafCountry(tag);
        if (other && other->GetReligion() != country.GetReligion()) return true;
    }
    return false;
}

// "at_war_with_religious_enemy": an enemy of another religion; the yes/no is
// not consulted (= no asks the same).
class CAtWarWithReligiousEnemyTrigger : public CYesNoTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = FaithLeafCountry(scope.GetCountry());
        return country && FaithLeafAnyOtherReligion(*country, country->GetEnemies());
    }
};

// "has_border_with_religious_enemy": a neighbour of another religion; the
// yes/no is not consulted.
class CHasBorderWithReligiousEnemyTrigger : public CYesNoTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = FaithLeafCountry(scope.GetCountry());
        return country && FaithLeafAnyOtherReligion(*country, country->GetNeighbors());
    }
};

// "tolerance_to_this": in a province scope, the owner's tolerance towards the
// province's religion; without a province, the country's towards its own
// religion; at least the value in whole points.
class CToleranceToThisTrigger : public CCountTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = nullptr;
        const CReligion* religion = nullptr;
        if (scope.GetProvince() != 0) {
            const SFaithLeafHolding holding = FaithLeafHolding(scope);
            country = holding.owner;
            religion = holding.province ? holding.province->GetReligion() : nullptr;
        } else {
            country = FaithLeafCountry(scope.GetCountry());
            religion = country ? country->GetReligion() : nullptr;
        }
        return country && static_cast<int64_t>(country->GetTolerance(religion).GetRaw()) >=
                              static_cast<int64_t>(GetValue()) * 1000;
    }
};

template <typename T>
std::unique_ptr<CTrigger> MakeFaithLeaf() {
    return std::make_unique<T>();
}

}  // namespace

void RegisterFaithLeaves() {
    RegisterTriggerClass(KW_EXCOMMUNICATED, MakeFaithLeaf<CExcommunicatedTrigger>);
    RegisterTriggerClass(KW_HAS_OWNER_CULTURE, MakeFaithLeaf<CHasOwnerCultureTrigger>);
    RegisterTriggerClass(KW_HAS_OWNER_RELIGION, MakeFaithLeaf<CHasOwnerReligionTrigger>);
    RegisterTriggerClass(KW_IS_CAPITAL, MakeFaithLeaf<CIsCapitalTrigger>);
    RegisterTriggerClass(KW_AT_WAR_WITH_RELIGIOUS_ENEMY, MakeFaithLeaf<CAtWarWithReligiousEnemyTrigger>);
    RegisterTriggerClass(KW_HAS_BORDER_WITH_RELIGIOUS_ENEMY, MakeFaithLeaf<CHasBorderWithReligiousEnemyTrigger>);
    RegisterTriggerClass(KW_TOLERANCE_TO_THIS, MakeFaithLeaf<CToleranceToThisTrigger>);
}
