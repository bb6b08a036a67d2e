#include "script/keywords/CourtLeaves.h"

#include <cstdint>
#include <memory>
#include <string>

#include "country/ActiveMission.h"
#include "country/Advisor.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/EnvoyPool.h"
#include "country/Monarch.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "map/CenterOfTrade.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/TradeManagement.h"
#include "military/Leader.h"
#include "rules/AdvisorType.h"
#include "rules/Flags.h"
#include "rules/Idea.h"
#include "rules/StaticModifiers.h"
#include "rules/Variables.h"
#include "script/Condition.h"
#include "script/EventScope.h"
#include "script/Mission.h"
#include "script/keywords/FlagTrigger.h"
#include "script/keywords/GameScriptWorld.h"
#include "script/keywords/LeafTexts.h"

namespace {

CCountry* CourtLeafCountry(const CEventScope& scope) {
    return scope.GetCountry().IsValid() ? GetCountry(scope.GetCountry()) : nullptr;
}

const CMonarch* CourtLeafRuler(const CEventScope& scope) {
    const CCountry* country = CourtLeafCountry(scope);
    return country ? country->GetMonarch() : nullptr;
}

// The integer classes here read this and from as 0.
using RulerSkillReader = int32_t (*)(const CMonarch& ruler);

template <RulerSkillReader ReadSkill>
class CRulerSkillLeaf : public CCountTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CMonarch* ruler = CourtLeafRuler(scope);
        return ruler && ReadSkill(*ruler) >= GetValue();
    }
};

int32_t CourtLeafADM(const CMonarch& ruler) { return ruler.GetADM(); }
int32_t CourtLeafDIP(const CMonarch& ruler) { return ruler.GetDIP(); }
int32_t CourtLeafMIL(const CMonarch& ruler) { return ruler.GetMIL(); }

using CADMTrigger = CRulerSkillLeaf<CourtLeafADM>;
using CDIPTrigger = CRulerSkillLeaf<CourtLeafDIP>;
using CMILTrigger = CRulerSkillLeaf<CourtLeafMIL>;

using RulerFactReader = bool (*)(const CMonarch& ruler);

template <RulerFactReader ReadFact>
class CRulerFactLeaf : public CYesNoTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CMonarch* ruler = CourtLeafRuler(scope);
        return ruler && ReadFact(*ruler) == GetValue();
    }
};

bool CourtLeafIsRegent(const CMonarch& ruler) { return ruler.IsRegent(); }
bool CourtLeafIsFemale(const CMonarch& ruler) { return ruler.IsFemale(); }
bool CourtLeafLeads(const CMonarch& ruler) { return ruler.HasLeader(); }

using CRegencyTrigger = CRulerFactLeaf<CourtLeafIsRegent>;
using CFemaleTrigger = CRulerFactLeaf<CourtLeafIsFemale>;
using CIsMonarchLeaderTrigger = CRulerFactLeaf<CourtLeafLeads>;

// "has_ruler": the ruler's whole name, case and all.
class CHasRulerTrigger : public CNameTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CMonarch* ruler = CourtLeafRuler(scope);
        return ruler && ruler->GetName() == GetValue();
    }
};

// "has_leader": a leader of the country has the name.
class CHasLeaderTrigger : public CNameTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = CourtLeafCountry(scope);
        if (!country) return false;
        for (const CLeader* leader : country->GetLeaders())
            if (leader && leader->GetName() == GetValue()) return true;
        return false;
    }
};

// The country has at least that many leaders of the kind.
template <int32_t Kind>
class CLeaderCountLeaf : public CCountTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = CourtLeafCountry(scope);
        return country && country->CountLeadersOfKind(Kind) >= GetValue();
    }
};

// "has_advisor": at least one advisor is hired; the yes/no is not consulted.
class CHasAdvisorTrigger : public CYesNoTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = CourtLeafCountry(scope);
        return country && !country->GetAdvisors().empty();
    }
};

class CTotalIdeasTrigger : public CCountTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = CourtLeafCountry(scope);
        return country && country->GetNumOfIdeas() >= GetValue();
    }
};

class CFreeIdeasTrigger : public CCountTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = CourtLeafCountry(scope);
        return country && country->GetFreeIdeaSlots() >= GetValue();
    }
};

// Available envoys of the kind (thousandths) at least the value in whole
// envoys: two spies need 2.000, 1.999 is not enough.
template <int32_t Kind>
class CEnvoyLeaf : public CCountTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = CourtLeafCountry(scope);
        return country &&
               static_cast<int64_t>(country->GetEnvoys(Kind).GetRaw()) >= static_cast<int64_t>(GetValue()) * 1000;
    }
};

// "has_country_flag": the country's flag is set (asking makes none).
class CHasCountryFlagTrigger : public CFlagTrigger {
public:
    bool Evaluate(CEventScope& scope) const override {
        CCountry* country = CourtLeafCountry(scope);
        return country && IsSetIn(country->GetFlags());
    }
};

// "last_mission": the name of the country's last mission.
class CLastMissionTrigger : public CNameTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = CourtLeafCountry(scope);
        return country && country->GetLastMission() == GetValue();
    }
};

// "check_variable = { which = name value = number }": the variable of the
// scope's province (or, without one, of its country) is at least the value. A
// variable never set is 0, and asking makes none. Other keys are passed over
// with their whole value.
class CVariableTrigger : public CTrigger {
public:
    bool ReadsBlock() const override { return true; }
    void ReadToken(CReader& reader, int32_t keyId) override {
        switch (keyId) {
            case KW_WHICH:
                if (!reader.ReadString(m_name)) m_name.clear();
                return;
            case KW_VALUE:
                m_value = ParseTriggerFixedPoint(reader.GetValueToken());
                reader.SkipBlock();
                return;
            default: reader.SkipBlock(); return;
        }
    }
    bool Evaluate(CEventScope& scope) const override {
        if (scope.GetProvince() != 0) {
            if (!FindScriptProvince(scope.GetProvince())) return false;
            CMapProvince* province = GetProvince(scope.GetProvince());
            return province && province->GetVariables().GetVariable(m_name) >= m_value;
        }
        CCountry* country = CourtLeafCountry(scope);
        return country && country->GetVariables().GetVariable(m_name) >= m_value;
    }
    std::string ConditionText(CEventScope&, bool negated, int32_t) const override {
        return VariableLeafText(m_name, m_value, negated);
    }

private:
    std::string m_name;
    CFixedPoint m_value{0};
};

// "advisor": one of the hired advisors is of the named type.
class CAdvisorTypeTrigger : public CNamedItemTextLeaf {
public:
    void ReadValue(const CToken& token) override {
        KeepName(token);
        m_type = GetAdvisorTypeDatabase().Find(token.GetView());
    }
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = CourtLeafCountry(scope);
        if (!m_type || !country) return false;
        for (const CAdvisor* advisor : country->GetAdvisors())
            if (advisor && advisor->GetType() == m_type) return true;
        return false;
    }

protected:
    bool FoundName(std::string& shown) const override {
        if (!m_type) return false;
        shown = m_type->GetDisplayName();
        return true;
    }

private:
    const CAdvisorType* m_type = nullptr;
};

// "idea": the country holds the named national idea.
class CIdeaTrigger : public CNamedItemTextLeaf {
public:
    void ReadValue(const CToken& token) override {
        KeepName(token);
        m_idea = GetIdeaDatabase().Find(token.GetView());
    }
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = CourtLeafCountry(scope);
        return m_idea && country && country->HasIdea(m_idea);
    }

protected:
    bool FoundName(std::string& shown) const override {
        if (!m_idea) return false;
        shown = m_idea->GetDisplayName();
        return true;
    }

private:
    const CIdea* m_idea = nullptr;
};

// "has_country_modifier": one of the country's timed modifiers is the named
// one.
class CHasCountryModifierTrigger : public CNamedItemTextLeaf {
public:
    void ReadValue(const CToken& token) override {
        KeepName(token);
        m_modifier = GetStaticModifierDatabase()->Find(token.GetView());
    }
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = CourtLeafCountry(scope);
        return m_modifier && country && country->HasTimedModifier(m_modifier);
    }

protected:
    bool FoundName(std::string& shown) const override {
        if (!m_modifier) return false;
        shown = m_modifier->GetDisplayName();
        return true;
    }

private:
    const CStaticModifier* m_modifier = nullptr;
};

// "total_merchants": the whole merchants available plus those placed in the
// centres of trade.
class CTotalMerchantsTrigger : public CCountTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = CourtLeafCountry(scope);
        if (!country) return false;
        int64_t total = country->GetEnvoys(ENVOY_MERCHANTS).GetRaw() / 1000;
        const int32_t index = scope.GetCountry().GetIndex();
        // Placed merchants only add: once the total reaches the value the
        // other centres are not read.
        if (total >= GetValue()) return true;
        if (const CTradeManagement* trade = GetTradeManagement()) {
            for (const auto& center : trade->GetCentersOfTrade())
                if (const CCoTMerchant* record = center->GetMerchantRecord(index)) {
                    total += record->GetMerchantCount();
                    if (total >= GetValue()) return true;
                }
        }
        return false;
    }
};

// "active_mission": the country pursues the named mission. The line names the
// mission by its title; a name that matched no mission shows as written.
class CActiveMissionTrigger : public CNameTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        CCountry* country = CourtLeafCountry(scope);
        if (!country) return false;
        const CActiveMission& mission = country->GetActiveMission();
        return mission.HasMission() && mission.GetName() == GetValue();
    }

protected:
    bool ShownName(std::string& shown) const override {
        shown = GetMissionDatabase().Find(GetValue()) ? TriggerText(kMissionTitleLine, GetValue() + "_title")
                                                      : GetValue();
        return true;
    }

private:
    static constexpr int32_t kMissionTitleLine = 6780;
};

// The active mission of the this-scope's own country (no owner fallback);
// null when it pursues none.
const CActiveMission* CourtLeafThisMission(const CEventScope& scope) {
    const CCountryTag tag = scope.GetThisScope().GetCountry();
    CCountry* country = tag.IsValid() ? GetCountry(tag) : nullptr;
    if (!country || !country->GetActiveMission().HasMission()) return nullptr;
    return &country->GetActiveMission();
}

// "is_mission_country": the scope's country is the target of the this-country's
// mission, compared with the value.
class CIsMissionCountryTrigger : public CYesNoTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CActiveMission* mission = CourtLeafThisMission(scope);
        const bool target = mission && mission->GetTargetCountry().GetIndex() == scope.GetCountry().GetIndex();
        return target == GetValue();
    }
};

// "is_mission_province": the scope's province is the target of the
// this-country's mission, compared with the value.
class CIsMissionProvinceTrigger : public CYesNoTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CActiveMission* mission = CourtLeafThisMission(scope);
        const bool target = mission && mission->GetTargetProvince() == scope.GetProvince();
        return target == GetValue();
    }
};

// "remove_fow": the scope's country (the owner of the scope's province when
// there is one) lets the this-country see through its fog of war, compared
// with the value.
class CFoWRemovedTrigger : public CYesNoTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        CCountryTag tag = scope.GetCountry();
        if (scope.GetProvince() != 0) {
            const CMapProvince* province = FindScriptProvince(scope.GetProvince());
            tag = province ? province->GetOwnerTag() : CCountryTag();
        }
        const CCountry* country = tag.IsValid() ? GetCountry(tag) : nullptr;
        const bool removed = country && country->IsFogOfWarRemoved(scope.GetThisCountry().GetIndex());
        return removed == GetValue();
    }
};

template <typename T>
std::unique_ptr<CTrigger> MakeCourtLeaf() {
    return std::make_unique<T>();
}

}  // namespace

void RegisterCourtLeaves() {
    RegisterTriggerClass(KW_ADM, MakeCourtLeaf<CADMTrigger>);
    RegisterTriggerClass(KW_DIP, MakeCourtLeaf<CDIPTrigger>);
    RegisterTriggerClass(KW_MIL, MakeCourtLeaf<CMILTrigger>);
    RegisterTriggerClass(KW_REGENCY, MakeCourtLeaf<CRegencyTrigger>);
    RegisterTriggerClass(KW_FEMALE, MakeCourtLeaf<CFemaleTrigger>);
    RegisterTriggerClass(KW_IS_MONARCH_LEADER, MakeCourtLeaf<CIsMonarchLeaderTrigger>);
    RegisterTriggerClass(KW_HAS_RULER, MakeCourtLeaf<CHasRulerTrigger>);
    RegisterTriggerClass(KW_HAS_LEADER, MakeCourtLeaf<CHasLeaderTrigger>);
    RegisterTriggerClass(KW_GENERAL, MakeCourtLeaf<CLeaderCountLeaf<CLeader::GENERAL>>);
    RegisterTriggerClass(KW_ADMIRAL, MakeCourtLeaf<CLeaderCountLeaf<CLeader::ADMIRAL>>);
    RegisterTriggerClass(KW_CONQUISTADOR, MakeCourtLeaf<CLeaderCountLeaf<CLeader::CONQUISTADOR>>);
    RegisterTriggerClass(KW_EXPLORER, MakeCourtLeaf<CLeaderCountLeaf<CLeader::EXPLORER>>);
    RegisterTriggerClass(KW_HAS_ADVISOR, MakeCourtLeaf<CHasAdvisorTrigger>);
    RegisterTriggerClass(KW_TOTAL_IDEAS, MakeCourtLeaf<CTotalIdeasTrigger>);
    RegisterTriggerClass(KW_FREE_IDEAS, MakeCourtLeaf<CFreeIdeasTrigger>);
    RegisterTriggerClass(KW_COLONISTS, MakeCourtLeaf<CEnvoyLeaf<0>>);
    RegisterTriggerClass(KW_MERCHANTS, MakeCourtLeaf<CEnvoyLeaf<1>>);
    RegisterTriggerClass(KW_MISSIONARIES, MakeCourtLeaf<CEnvoyLeaf<2>>);
    RegisterTriggerClass(KW_SPIES, MakeCourtLeaf<CEnvoyLeaf<3>>);
    RegisterTriggerClass(KW_DIPLOMATS, MakeCourtLeaf<CEnvoyLeaf<4>>);
    RegisterTriggerClass(KW_HAS_COUNTRY_FLAG, MakeCourtLeaf<CHasCountryFlagTrigger>);
    RegisterTriggerClass(KW_LAST_MISSION, MakeCourtLeaf<CLastMissionTrigger>);
    RegisterTriggerClass(KW_CHECK_VARIABLE, MakeCourtLeaf<CVariableTrigger>);
    RegisterTriggerClass(KW_ADVISOR, MakeCourtLeaf<CAdvisorTypeTrigger>);
    RegisterTriggerClass(KW_IDEA, MakeCourtLeaf<CIdeaTrigger>);
    RegisterTriggerClass(KW_HAS_COUNTRY_MODIFIER, MakeCourtLeaf<CHasCountryModifierTrigger>);
    RegisterTriggerClass(KW_TOTAL_MERCHANTS, MakeCourtLeaf<CTotalMerchantsTrigger>);
    RegisterTriggerClass(KW_ACTIVE_MISSION, MakeCourtLeaf<CActiveMissionTrigger>);
    RegisterTriggerClass(KW_IS_MISSION_COUNTRY, MakeCourtLeaf<CIsMissionCountryTrigger>);
    RegisterTriggerClass(KW_IS_MISSION_PROVINCE, MakeCourtLeaf<CIsMissionProvinceTrigger>);
    RegisterTriggerClass(KW_REMOVE_FOW, MakeCourtLeaf<CFoWRemovedTrigger>);
}
