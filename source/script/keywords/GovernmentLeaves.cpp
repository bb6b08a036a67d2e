#include "script/keywords/GovernmentLeaves.h"

#include <memory>
#include <string>

#include "core/FixedPoint.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "data/Keywords.h"
#include "data/Token.h"
#include "map/Continent.h"
#include "map/Map.h"
#include "map/Province.h"
#include "rules/Government.h"
#include "rules/Religion.h"
#include "rules/Technology.h"
#include "script/Condition.h"
#include "script/EventScope.h"
#include "script/keywords/GameScriptWorld.h"
#include "script/keywords/LeafTexts.h"

namespace {

const CCountry* GovernmentLeafCountry(const CCountryTag& tag) { return tag.IsValid() ? GetCountry(tag) : nullptr; }

// "government": the country's government is the value's; the words republic,
// monarchy and theocracy also hold for any government of that kind.
class CGovernmentTrigger : public CTrigger {
public:
    void ReadValue(const CToken& token) override {
        m_republic = token.GetType() == KW_REPUBLIC;
        m_monarchy = token.GetType() == KW_MONARCHY;
        m_theocracy = token.GetType() == KW_THEOCRACY;
        const CGovernment* found = GetGovernmentDatabase().Find(token.GetView());
        m_government = found && found->IsValid() ? found : nullptr;
    }
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = GovernmentLeafCountry(scope.GetCountry());
        const CGovernment* government = country ? country->GetGovernment() : nullptr;
        if (!government || !government->IsValid()) return false;
        if (m_republic && government->IsRepublic()) return true;
        if (m_monarchy && government->IsMonarchy()) return true;
        if (m_theocracy && government->IsReligious()) return true;
        return government == m_government;
    }
    // The kind's word, or the government's name; empty for a name no
    // government has.
    std::string ConditionText(CEventScope& scope, bool negated, int32_t) const override {
        std::string shown;
        if (m_republic || m_monarchy || m_theocracy)
            shown = TriggerText(kKindLine, m_republic ? "REPUBLIC" : m_monarchy ? "MONARCHY" : "THEOCRACY");
        else if (m_government)
            shown = m_government->GetDisplayName();
        return NameLeafText(GetKeyId(), shown, scope, negated);
    }

private:
    static constexpr int32_t kKindLine = 7120;
    bool m_republic = false;
    bool m_monarchy = false;
    bool m_theocracy = false;
    const CGovernment* m_government = nullptr;
};

// "technology_group": the country's technology group is the value's, or with
// this the this-country's, with from the scope's from-country's.
class CTechnologyGroupTrigger : public CTrigger {
public:
    void ReadValue(const CToken& token) override {
        SetThis(token.GetType() == KW_THIS);
        SetFrom(token.GetType() == KW_FROM);
        if (IsThis() || IsFrom()) return;
        const CTechnologyGroup* found = GetTechnologyDatabase().FindGroup(token.GetString());
        m_group = found && found->IsValid() ? found : nullptr;
    }
    bool Evaluate(CEventScope& scope) const override {
        const CTechnologyGroup* group = m_group;
        if (IsThis() || IsFrom()) group = GroupOf(IsThis() ? scope.GetThisCountry() : scope.GetFromCountry());
        return group && GroupOf(scope.GetCountry()) == group;
    }
    // A group no name found makes no line.
    std::string ConditionText(CEventScope& scope, bool negated, int32_t) const override {
        const CTechnologyGroup* group = m_group;
        if (IsThis() || IsFrom()) group = GroupOf(IsThis() ? scope.GetThisCountry() : scope.GetFromCountry());
        if (!group) return {};
        return TriggerText(negated ? 3523 : 3524, negated ? "HAVENT_TECHNOLOGY_GROUP" : "HAVE_TECHNOLOGY_GROUP") +
               "\xA7Y" + group->GetDisplayName() + "\xA7W\n";
    }

private:
    static const CTechnologyGroup* GroupOf(const CCountryTag& tag) {
        const CCountry* country = GovernmentLeafCountry(tag);
        if (!country) return nullptr;
        const CTechnologyGroup& group = country->GetTechnologyGroup();
        return group.IsValid() ? &group : nullptr;
    }
    const CTechnologyGroup* m_group = nullptr;
};

// "continent": the scope's province lies on the value's continent, or with
// this (from) on that of the this-country's (the scope's from-country's)
// capital.
class CContinentTrigger : public CTrigger {
public:
    void ReadValue(const CToken& token) override {
        SetThis(token.GetType() == KW_THIS);
        SetFrom(token.GetType() == KW_FROM);
        if (IsThis() || IsFrom()) return;
        const CMap* map = GetMap();
        m_continent = map ? map->FindContinent(token.GetString()) : nullptr;
    }
    bool Evaluate(CEventScope& scope) const override {
        const CMapProvince* province = FindScriptProvince(scope.GetProvince());
        if (!province || scope.GetProvince() == 0) return false;
        const CContinent* continent = ComparedContinent(scope);
        return continent && province->GetContinent() == continent;
    }
    // "<province> lies on <continent>"; a continent no name found makes no
    // line.
    std::string ConditionText(CEventScope& scope, bool negated, int32_t) const override {
        const CContinent* continent = ComparedContinent(scope);
        if (!continent) return {};
        return "\xA7Y" + GetScriptWorld().GetProvinceName(scope.GetProvince()) + "\xA7W" +
               TriggerText(negated ? 4552 : 4553, negated ? "IS_NOT_ON_THE_CONTINET" : "IS_ON_THE_CONTINET") +
               "\xA7Y" + continent->GetDisplayName() + "\xA7W\n";
    }

private:
    // The value's continent, or with this (from) that of the this-country's
    // (the scope's from-country's) capital.
    const CContinent* ComparedContinent(const CEventScope& scope) const {
        if (!IsThis() && !IsFrom()) return m_continent;
        const CCountry* country = GovernmentLeafCountry(IsThis() ? scope.GetThisCountry() : scope.GetFromCountry());
        const CProvince* capital = country ? country->GetCapitalProvince() : nullptr;
        return capital ? capital->GetContinent() : nullptr;
    }
    const CContinent* m_continent = nullptr;
};

// "defender_of_faith": the country is the defender of its religion's faith.
class CDefenderOfFaithTrigger : public CYesNoTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = GovernmentLeafCountry(scope.GetCountry());
        if (!country) return false;
        const CReligion* religion = country->GetReligion();
        const bool defender = religion && religion->GetDefender().GetIndex() == country->GetTag().GetIndex();
        return defender == GetValue();
    }
};

// "range": the scope's province lies within the scope country's colonial
// range (the plain range, factor 1.0), compared with the value.
class CRangeTrigger : public CYesNoTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = GovernmentLeafCountry(scope.GetCountry());
        // An id the map does not have lies in nobody's range.
        const bool inRange = country && scope.GetProvince() != 0 && FindScriptProvince(scope.GetProvince()) &&
                             country->IsInColonialRange(scope.GetProvince(), CFixedPoint(1000));
        return inRange == GetValue();
    }
};

template <typename T>
std::unique_ptr<CTrigger> MakeGovernmentLeaf() {
    return std::make_unique<T>();
}

}  // namespace

void RegisterGovernmentLeaves() {
    RegisterTriggerClass(KW_GOVERNMENT, MakeGovernmentLeaf<CGovernmentTrigger>);
    RegisterTriggerClass(KW_TECHNOLOGY_GROUP, MakeGovernmentLeaf<CTechnologyGroupTrigger>);
    RegisterTriggerClass(KW_CONTINENT, MakeGovernmentLeaf<CContinentTrigger>);
    RegisterTriggerClass(KW_DEFENDER_OF_FAITH, MakeGovernmentLeaf<CDefenderOfFaithTrigger>);
    RegisterTriggerClass(KW_RANGE, MakeGovernmentLeaf<CRangeTrigger>);
}
