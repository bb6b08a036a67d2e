#include "script/keywords/CourtLeaves.h"

#include <cstdint>
#include <memory>
#include <string>

#include "country/Advisor.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/Monarch.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "map/Map.h"
#include "map/Province.h"
#include "military/Leader.h"
#include "rules/Flags.h"
#include "rules/Variables.h"
#include "script/Condition.h"
#include "script/EventScope.h"
#include "script/keywords/GameScriptWorld.h"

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
class CRulerSkillLeaf : public CIntTrigger {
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
class CRulerFactLeaf : public CBoolTrigger {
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
class CHasRulerTrigger : public CStringTrigger {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CMonarch* ruler = CourtLeafRuler(scope);
        return ruler && ruler->GetName() == GetValue();
    }
};

// "has_leader": a leader of the country has the name.
class CHasLeaderTrigger : public CStringTrigger {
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
class CLeaderCountLeaf : public CIntTrigger {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = CourtLeafCountry(scope);
        return country && country->CountLeadersOfKind(Kind) >= GetValue();
    }
};

// "has_advisor": at least one advisor is hired; the yes/no is not consulted.
class CHasAdvisorTrigger : public CBoolTrigger {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = CourtLeafCountry(scope);
        return country && !country->GetAdvisors().empty();
    }
};

class CTotalIdeasTrigger : public CIntTrigger {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = CourtLeafCountry(scope);
        return country && country->GetNumOfIdeas() >= GetValue();
    }
};

class CFreeIdeasTrigger : public CIntTrigger {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = CourtLeafCountry(scope);
        return country && country->GetFreeIdeaSlots() >= GetValue();
    }
};

// Available envoys of the kind (thousandths) at least the value in whole
// envoys: two spies need 2.000, 1.999 is not enough.
template <int32_t Kind>
class CEnvoyLeaf : public CIntTrigger {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = CourtLeafCountry(scope);
        return country &&
               static_cast<int64_t>(country->GetEnvoys(Kind).GetRaw()) >= static_cast<int64_t>(GetValue()) * 1000;
    }
};

// "has_country_flag": the country's flag is set (asking makes none).
class CHasCountryFlagTrigger : public CStringTrigger {
public:
    bool Evaluate(CEventScope& scope) const override {
        CCountry* country = CourtLeafCountry(scope);
        return country && country->GetFlags().HasFlag(GetValue());
    }
};

// "last_mission": the name of the country's last mission.
class CLastMissionTrigger : public CStringTrigger {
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

private:
    std::string m_name;
    CFixedPoint m_value{0};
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
}
