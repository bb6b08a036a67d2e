#include "script/keywords/GameLeaves.h"

#include <cstdint>
#include <memory>

#include "ai/AIStrategy.h"
#include "core/Conversions.h"
#include "country/CountryQueryHooks.h"
#include "country/Empire.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "game/GameState.h"
#include "map/Province.h"
#include "rules/Flags.h"
#include "rules/KT7Date.h"
#include "rules/Religion.h"
#include "script/Condition.h"
#include "script/EventScope.h"
#include "script/keywords/FlagTrigger.h"
#include "script/ScriptWorld.h"
#include "script/keywords/GameScriptWorld.h"
#include "script/keywords/LeafTexts.h"

namespace {

bool GameLeafIsScopeCountry(const CCountryTag& tag, const CEventScope& scope) {
    return tag.GetIndex() == scope.GetCountry().GetIndex();
}

bool GameLeafIsStrategyCountry(const CAIStrategy& strategy, const CEventScope& scope) {
    return strategy.GetOwner().GetIndex() == scope.GetCountry().GetIndex();
}

// "ai": no human controls the scope's country.
class CIsAiTrigger : public CYesNoTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CGameState* state = GetGameState();
        const bool computer = !state || state->IsComputerControlled(scope.GetCountry().GetIndex());
        return computer == GetValue();
    }
};

// "controls": the scope's country controls the province of the id.
class CControlsTrigger : public CForceTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CMapProvince* province = FindScriptProvince(GetValue());
        return province && GameLeafIsScopeCountry(province->GetControllerTag(), scope);
    }
};

// "owns": the scope's country owns the province of the id; a province the
// strategy's country lacks becomes a conquest goal.
class COwnsTrigger : public CForceTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CMapProvince* province = FindScriptProvince(GetValue());
        return province && GameLeafIsScopeCountry(province->GetOwnerTag(), scope);
    }
    void AccumulateShortfall(CAIStrategy& strategy, CEventScope& scope, bool negated, int32_t weight) const override {
        if (negated || !GameLeafIsStrategyCountry(strategy, scope) || Evaluate(scope)) return;
        strategy.AddConquerProvince(GetValue(), weight);
    }
};

// "has_discovered": with a number, the scope's country knows that province;
// with this (from), the this-country (from-country) knows the scope's province.
class CHasDiscoveredTrigger : public CForceTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CMapProvince* province = FindScriptProvince(GetDiscoveredProvince(scope));
        if (!province) return false;
        const CCountryTag country =
            IsThis() ? scope.GetThisCountry() : (IsFrom() ? scope.GetFromCountry() : scope.GetCountry());
        return province->IsDiscoveredBy(country);
    }
    void AccumulateShortfall(CAIStrategy& strategy, CEventScope& scope, bool negated, int32_t weight) const override {
        if (negated || !GameLeafIsStrategyCountry(strategy, scope) || Evaluate(scope)) return;
        strategy.AddExploreProvince(GetDiscoveredProvince(scope), weight);
    }

private:
    int32_t GetDiscoveredProvince(const CEventScope& scope) const {
        return IsThis() || IsFrom() ? scope.GetProvince() : GetValue();
    }
};

// "has_global_flag": the game's flag of the text is set (asking makes none).
class CHasGlobalFlagTrigger : public CFlagTrigger {
public:
    bool Evaluate(CEventScope&) const override {
        CGameState* state = GetGameState();
        return state && IsSetIn(state->GetFlags());
    }
};

// "elector": the scope's country is an elector of the empire.
class CElectorTrigger : public CYesNoTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        return GetEmpire().IsElector(scope.GetCountry()) == GetValue();
    }
};

// "num_of_electors": the empire has at least that many electors.
class CNumOfElectorsTrigger : public CCountTextLeaf {
public:
    bool Evaluate(CEventScope&) const override {
        return static_cast<int64_t>(GetEmpire().GetElectors().size()) >= GetValue();
    }
};

// "is_emperor": the scope's country is the emperor. For the strategy's own
// country the strategy's interest in the empire follows the wish, held or not.
class CEmperorTrigger : public CYesNoTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        return GameLeafIsScopeCountry(GetScriptWorld().GetEmperor(), scope) == GetValue();
    }
    void AccumulateShortfall(CAIStrategy& strategy, CEventScope& scope, bool negated, int32_t) const override {
        if (GameLeafIsStrategyCountry(strategy, scope)) strategy.SetHREInterest(negated != GetValue());
    }
};

// "is_papal_controller": the scope's country controls the curia.
class CIsPapalControllerTrigger : public CYesNoTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CCountryTag& controller = GetPapalController();
        return (controller.GetIndex() != 0 && GameLeafIsScopeCountry(controller, scope)) == GetValue();
    }
};

// "is_revolution_target": the game's revolution target is the scope's country.
class CRevolutionTargetTrigger : public CYesNoTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CCountryTag target = GetScriptWorld().GetRevolutionTarget();
        return (target.GetIndex() != 0 && GameLeafIsScopeCountry(target, scope)) == GetValue();
    }
};

// "revolution_target_exists": the game has a revolution target.
class CRevolutionTargetExistsTrigger : public CYesNoTextLeaf {
public:
    bool Evaluate(CEventScope&) const override { return GetScriptWorld().GetRevolutionTarget().IsValid() == GetValue(); }
};

// "month": the month of the current date, counted from 0 (January), is at least
// the value.
class CMonthTrigger : public CCountTextLeaf {
public:
    bool Evaluate(CEventScope&) const override {
        const CGameState* state = GetGameState();
        if (!state) return false;
        static constexpr int32_t kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        int32_t rest = state->GetCurrentDate().GetDayOfYear();
        int32_t month = 0;
        while (month < 11 && rest - kMonthLengths[month] >= 0) rest -= kMonthLengths[month++];
        return month >= GetValue();
    }
};

// Names a religion; an unknown name never holds.
class CReligionEnabledTrigger : public CNamedItemTextLeaf {
public:
    void ReadValue(const CToken& token) override {
        KeepName(token);
        m_religion = GetReligionDatabase().Find(token.GetView());
    }
    bool Evaluate(CEventScope&) const override { return m_religion && m_religion->IsEnabled(); }

protected:
    bool FoundName(std::string& shown) const override {
        if (!m_religion) return false;
        shown = m_religion->GetDisplayName();
        return true;
    }

private:
    const CReligion* m_religion = nullptr;
};

// "religion_years = { religion = years }": the religion has been in the game
// for at least that many whole years of 365 days. A religion not yet in the
// game is -1 years old. A later entry replaces an earlier one; a block where
// the years belong is passed over whole.
class CReligionYearsTrigger : public CTrigger {
public:
    bool ReadsBlock() const override { return true; }
    void ReadToken(CReader& reader, int32_t) override {
        m_religion = GetReligionDatabase().Find(reader.GetKeyToken().GetView());
        m_years = 0;
        if (!reader.ReadInt(m_years)) m_religion = nullptr;
    }
    bool Evaluate(CEventScope&) const override {
        const CGameState* state = GetGameState();
        if (!m_religion || !state) return false;
        int64_t age = -1;
        if (m_religion->IsEnabled()) {
            const CKT7Date& now = state->GetCurrentDate();
            const CKT7Date start = m_religion->GetStartDate();
            const int64_t today = static_cast<int64_t>(now.GetYear()) * 365 + now.GetDayOfYear();
            const int64_t first = static_cast<int64_t>(start.GetYear()) * 365 + start.GetDayOfYear();
            age = (today - first) / 365;
        }
        return age >= m_years;
    }

    // No line without a religion; the years' word is looked up first.
    std::string ConditionText(CEventScope&, bool negated, int32_t) const override {
        if (!m_religion) return {};
        const std::string years = TriggerText(kYearsLine, "bg_years");
        return "\xA7Y" + m_religion->GetDisplayName() + "\xA7W" +
               TriggerText(kYearsLine, negated ? "ENABLED_FOR_LESS_THAN" : "ENABLED_FOR_AT_LEAST") + "\xA7Y" +
               IntToString(m_years) + "\xA7W" + years + ".\n";
    }

private:
    static constexpr int32_t kYearsLine = 7140;
    const CReligion* m_religion = nullptr;
    int32_t m_years = 0;
};

template <typename T>
std::unique_ptr<CTrigger> MakeGameLeaf() {
    return std::make_unique<T>();
}

}  // namespace

void RegisterGameLeaves() {
    RegisterTriggerClass(KW_AI, MakeGameLeaf<CIsAiTrigger>);
    RegisterTriggerClass(KW_CONTROLS, MakeGameLeaf<CControlsTrigger>);
    RegisterTriggerClass(KW_ELECTOR, MakeGameLeaf<CElectorTrigger>);
    RegisterTriggerClass(KW_HAS_DISCOVERED, MakeGameLeaf<CHasDiscoveredTrigger>);
    RegisterTriggerClass(KW_HAS_GLOBAL_FLAG, MakeGameLeaf<CHasGlobalFlagTrigger>);
    RegisterTriggerClass(KW_IS_EMPEROR, MakeGameLeaf<CEmperorTrigger>);
    RegisterTriggerClass(KW_IS_PAPAL_CONTROLLER, MakeGameLeaf<CIsPapalControllerTrigger>);
    RegisterTriggerClass(KW_IS_RELIGION_ENABLED, MakeGameLeaf<CReligionEnabledTrigger>);
    RegisterTriggerClass(KW_IS_REVOLUTION_TARGET, MakeGameLeaf<CRevolutionTargetTrigger>);
    RegisterTriggerClass(KW_MONTH, MakeGameLeaf<CMonthTrigger>);
    RegisterTriggerClass(KW_NUM_OF_ELECTORS, MakeGameLeaf<CNumOfElectorsTrigger>);
    RegisterTriggerClass(KW_OWNS, MakeGameLeaf<COwnsTrigger>);
    RegisterTriggerClass(KW_RELIGION_YEARS, MakeGameLeaf<CReligionYearsTrigger>);
    RegisterTriggerClass(KW_REVOLUTION_TARGET_EXISTS, MakeGameLeaf<CRevolutionTargetExistsTrigger>);
}
