#include "script/keywords/CountryLeaves.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "ai/AIStrategy.h"
#include "core/Conversions.h"
#include "core/FixedPoint.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/Ledger.h"
#include "data/Keywords.h"
#include "script/Condition.h"
#include "script/EventScope.h"
#include "script/keywords/LeafTexts.h"

namespace {

const CCountry* CountryLeafCountry(const CCountryTag& tag) { return tag.IsValid() ? GetCountry(tag) : nullptr; }

// A quantity of the country at least the value.
using CountryAmountGetter = CFixedPoint (CCountry::*)() const;

template <CountryAmountGetter GetAmount>
class CCountryAmountLeaf : public CThresholdTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = CountryLeafCountry(scope.GetCountry());
        return country && (country->*GetAmount)() >= GetValue();
    }
};

// A count of the country at least the value (this and from read as 0).
using CountryCountGetter = int32_t (CCountry::*)() const;

template <CountryCountGetter GetCount>
class CCountryCountLeaf : public CCountTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = CountryLeafCountry(scope.GetCountry());
        return country && (country->*GetCount)() >= GetValue();
    }
};

// A state of the country equal to the value.
using CountryStateGetter = bool (CCountry::*)() const;

template <CountryStateGetter GetState>
class CCountryStateLeaf : public CYesNoTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = CountryLeafCountry(scope.GetCountry());
        return country && (country->*GetState)() == GetValue();
    }
};

// "num_of_monopolys": strictly more monopolies than the value (1 needs two).
class CMonopolyTrigger : public CCountTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = CountryLeafCountry(scope.GetCountry());
        return country && country->GetNumOfMonopolies() > GetValue();
    }
};

// "num_of_cities": at least the value, or with this (from) at least the
// this-country's (from-country's) number of cities.
class CNumOfCitiesTrigger : public CForceTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = CountryLeafCountry(scope.GetCountry());
        if (!country) return false;
        if (!IsThis() && !IsFrom()) return country->GetNumOfCities() >= GetValue();
        const CCountry* other = CountryLeafCountry(IsThis() ? scope.GetThisCountry() : scope.GetFromCountry());
        return other && country->GetNumOfCities() >= other->GetNumOfCities();
    }
};

// "capital": the capital's province id is the value.
class CCapitalTrigger : public CForceTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = CountryLeafCountry(scope.GetCountry());
        return country && country->GetCapital() == GetValue();
    }
};

// "land_forcelimit": the whole force limit (truncated) at least the value.
class CLandForceLimitTrigger : public CCountTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = CountryLeafCountry(scope.GetCountry());
        return country && country->GetLandForceLimit().GetRaw() / 1000 >= GetValue();
    }
};

// "naval_forcelimit": the force limit at least the value in whole ships.
class CNavalForceLimitTrigger : public CCountTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = CountryLeafCountry(scope.GetCountry());
        return country &&
               static_cast<int64_t>(country->GetNavalForceLimit().GetRaw()) >= static_cast<int64_t>(GetValue()) * 1000;
    }
};

// "badboy": the share of the badboy limit reached is at least the value. Its
// line shows the amount the share stands for under the scope country's limit.
class CBadboyTrigger : public CValueTrigger {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = CountryLeafCountry(scope.GetCountry());
        return country && FixedDividedBy(country->GetBadboy(), country->GetBadboyLimit()) >= GetValue();
    }
    std::string ConditionText(CEventScope& scope, bool negated, int32_t) const override {
        const CCountry* country = CountryLeafCountry(scope.GetCountry());
        const float limit = country ? static_cast<float>(country->GetBadboyLimit().GetRaw()) / 1000.0f : 0.0f;
        const float amount = static_cast<float>(GetValue().GetRaw()) / 1000.0f * limit;
        return TriggerText(negated ? 1199 : 1200, negated ? "HAVE_LESS_BADBOY_THAN" : "HAVE_MORE_BADBOY_THAN") +
               "\xA7Y" + FloatToStringFixed(amount, 2) + "\xA7W\n";
    }
};

// "max_manpower": the maximum manpower at least the value. Unlike the other
// lines, the negated one says "more".
class CMaxManpowerTrigger : public CCountryAmountLeaf<&CCountry::GetMaxManpower> {
public:
    std::string ConditionText(CEventScope&, bool negated, int32_t) const override {
        return TriggerText(negated ? 1101 : 1102,
                           negated ? "HAVE_MORE_MANPOWER_THEN_MAXIMUM" : "HAVE_LESS_MANPOWER_THEN_MAXIMUM") +
               "\xA7Y" + FixedPointToStringFixed(GetValue(), 1) + "%\xA7W\n";
    }
};

// "tariff_efficiency": the strategy's own country short of it wants a navy
// for its colonies: the colonies times the value, in whole ships.
class CTariffEfficiencyTrigger : public CCountryAmountLeaf<&CCountry::GetTariffEfficiency> {
public:
    void AccumulateShortfall(CAIStrategy& strategy, CEventScope& scope, bool negated, int32_t) const override {
        if (negated || strategy.GetOwner().GetIndex() != scope.GetCountry().GetIndex() || Evaluate(scope)) return;
        const CCountry* country = CountryLeafCountry(scope.GetCountry());
        if (!country) return;
        const int64_t ships = static_cast<int64_t>(country->GetNumOfColonies()) * 1000 * GetValue().GetRaw() / 1000 / 1000;
        strategy.SetNavy(static_cast<int32_t>(std::clamp<int64_t>(strategy.GetNavy() + ships, INT32_MIN, INT32_MAX)));
    }
};

// "gold_income_percentage" / "trade_income_percentage": the category's share
// of last month's income; never holds after a month without income.
template <int32_t Category>
class CIncomeShareLeaf : public CThresholdTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = CountryLeafCountry(scope.GetCountry());
        if (!country) return false;
        const CLedger& ledger = country->GetLedger();
        const CFixedPoint total = ledger.GetLastMonthIncomeTotal();
        if (total.GetRaw() == 0) return false;
        const CLedger::Table& table = ledger.GetLastMonthIncome();
        const CFixedPoint part = static_cast<size_t>(Category) < table.size() ? table[Category] : CFixedPoint(0);
        return FixedDividedBy(part, total) >= GetValue();
    }
};

// "is_bankrupt": the years of a bankruptcy (from the defines) have not all
// passed, compared with the value.
class CBankruptTrigger : public CYesNoTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = CountryLeafCountry(scope.GetCountry());
        return country && country->IsRecentlyBankrupt() == GetValue();
    }
};

// "manpower_percentage": the pool's share of the maximum; never holds without
// a maximum (the share has no value then).
class CManpowerPercentTrigger : public CThresholdTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = CountryLeafCountry(scope.GetCountry());
        if (!country || country->GetMaxManpower().GetRaw() == 0) return false;
        const int64_t share =
            static_cast<int64_t>(country->GetManpower().GetRaw()) * 1000 / country->GetMaxManpower().GetRaw();
        return share >= GetValue().GetRaw();
    }
};

// A share of two counts (in thousandths); -0.001 when the divisor is 0.
CFixedPoint CountryLeafShare(int32_t part, int32_t whole) {
    return FixedDividedBy(CFixedPoint(part * 1000), CFixedPoint(whole * 1000));
}

// "overseas_provinces_percentage": a country without provinces has the share
// -0.001, so even 0 fails.
class COverseasProvincesPercentageTrigger : public CThresholdTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = CountryLeafCountry(scope.GetCountry());
        return country &&
               CountryLeafShare(country->GetNumOfOverseasProvinces(), country->GetNumOfProvinces()) >= GetValue();
    }
};

// "revolt_percentage": the share of the cities in revolt; false without cities.
class CNumOfRevoltsFractionTrigger : public CThresholdTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = CountryLeafCountry(scope.GetCountry());
        if (!country || country->GetNumOfCities() == 0) return false;
        return CountryLeafShare(country->GetNumOfRevolts(), country->GetNumOfCities()) >= GetValue();
    }
};

// "exists": with a tag, that country owns a province (yes/no not consulted);
// with yes or no, whether the scope's country owns one. A country wished gone
// that exists is antagonised.
class CExistsTrigger : public CTagTrigger {
public:
    void ReadValue(const CToken& token) override {
        m_yesNo = token.GetType() == KW_YES || token.GetType() == KW_NO;
        m_wanted = token.GetType() != KW_NO;
        if (!m_yesNo) CTagTrigger::ReadValue(token);
    }
    bool Evaluate(CEventScope& scope) const override {
        const CCountryTag named = m_yesNo ? CCountryTag() : GetStoredTag();
        if (named.IsValid()) return OwnsLand(named);
        return OwnsLand(scope.GetCountry()) == (m_yesNo ? m_wanted : true);
    }
    void AccumulateShortfall(CAIStrategy& strategy, CEventScope& scope, bool negated, int32_t weight) const override {
        if (negated && Evaluate(scope)) strategy.AddAntagonize(m_yesNo ? CCountryTag() : GetStoredTag(), weight);
    }
    // Names the stored country, or without one the scope's own; with yes or
    // no the line denies existence when the flag equals the value.
    std::string ConditionText(CEventScope& scope, bool negated, int32_t) const override {
        const bool stored = !m_yesNo && GetStoredTag().IsValid();
        const CCountryTag named = stored ? GetStoredTag() : scope.GetCountry();
        return RelationLeafText(GetKeyId(), named.GetName(), stored ? negated : negated == m_wanted);
    }

private:
    static bool OwnsLand(const CCountryTag& tag) {
        const CCountry* country = CountryLeafCountry(tag);
        return country && !country->GetProvinces().empty();
    }
    bool m_yesNo = false;
    bool m_wanted = true;
};

template <typename T>
std::unique_ptr<CTrigger> MakeCountryLeaf() {
    return std::make_unique<T>();
}

}  // namespace

void RegisterCountryLeaves() {
    RegisterTriggerClass(KW_ARMY_TRADITION, MakeCountryLeaf<CCountryAmountLeaf<&CCountry::GetArmyTradition>>);
    RegisterTriggerClass(KW_INFLATION, MakeCountryLeaf<CCountryAmountLeaf<&CCountry::GetInflation>>);
    RegisterTriggerClass(KW_LAND_MAINTENANCE, MakeCountryLeaf<CCountryAmountLeaf<&CCountry::GetLandMaintenance>>);
    RegisterTriggerClass(KW_MANPOWER, MakeCountryLeaf<CCountryAmountLeaf<&CCountry::GetManpower>>);
    RegisterTriggerClass(KW_MAX_MANPOWER, MakeCountryLeaf<CMaxManpowerTrigger>);
    RegisterTriggerClass(KW_BLOCKADE, MakeCountryLeaf<CCountryAmountLeaf<&CCountry::GetBlockade>>);
    RegisterTriggerClass(KW_GOLD_INCOME_PERCENTAGE, MakeCountryLeaf<CIncomeShareLeaf<INCOME_GOLD>>);
    RegisterTriggerClass(KW_TRADE_INCOME_PERCENTAGE, MakeCountryLeaf<CIncomeShareLeaf<INCOME_TRADE>>);
    RegisterTriggerClass(KW_IS_BANKRUPT, MakeCountryLeaf<CBankruptTrigger>);
    // Despite its name it reads the pool, as "manpower" does.
    RegisterTriggerClass(KW_MAX_MANPOWER_GREATER_THAN, MakeCountryLeaf<CCountryAmountLeaf<&CCountry::GetManpower>>);
    RegisterTriggerClass(KW_MONTHLY_INCOME,
                         MakeCountryLeaf<CCountryAmountLeaf<&CCountry::GetEstimatedMonthlyIncome>>);
    RegisterTriggerClass(KW_NAVAL_MAINTENANCE, MakeCountryLeaf<CCountryAmountLeaf<&CCountry::GetNavalMaintenance>>);
    RegisterTriggerClass(KW_NAVY_TRADITION, MakeCountryLeaf<CCountryAmountLeaf<&CCountry::GetNavyTradition>>);
    RegisterTriggerClass(KW_PRESTIGE, MakeCountryLeaf<CCountryAmountLeaf<&CCountry::GetPrestige>>);
    RegisterTriggerClass(KW_PRODUCTION_EFFICIENCY,
                         MakeCountryLeaf<CCountryAmountLeaf<&CCountry::GetProductionEfficiency>>);
    RegisterTriggerClass(KW_STABILITY, MakeCountryLeaf<CCountryAmountLeaf<&CCountry::GetStability>>);
    RegisterTriggerClass(KW_TARIFF_EFFICIENCY, MakeCountryLeaf<CTariffEfficiencyTrigger>);
    RegisterTriggerClass(KW_TRADE_EFFICIENCY, MakeCountryLeaf<CCountryAmountLeaf<&CCountry::GetTradeEfficiency>>);
    RegisterTriggerClass(KW_WAR_EXHAUSTION, MakeCountryLeaf<CCountryAmountLeaf<&CCountry::GetWarExhaustion>>);
    RegisterTriggerClass(KW_FORCE_CONVERTED, MakeCountryLeaf<CCountryStateLeaf<&CCountry::IsForceConverted>>);
    RegisterTriggerClass(KW_IS_COLONIAL, MakeCountryLeaf<CCountryStateLeaf<&CCountry::IsColonial>>);
    RegisterTriggerClass(KW_LUCK, MakeCountryLeaf<CCountryStateLeaf<&CCountry::IsLucky>>);
    RegisterTriggerClass(KW_WAR, MakeCountryLeaf<CCountryStateLeaf<&CCountry::IsAtWar>>);
    RegisterTriggerClass(KW_WARTAX, MakeCountryLeaf<CCountryStateLeaf<&CCountry::HasWarTaxes>>);
    RegisterTriggerClass(KW_NUM_OF_CARDINALS, MakeCountryLeaf<CCountryCountLeaf<&CCountry::GetNumOfCardinals>>);
    RegisterTriggerClass(KW_NUM_OF_COTS, MakeCountryLeaf<CCountryCountLeaf<&CCountry::GetNumOfCentersOfTrade>>);
    RegisterTriggerClass(KW_NUM_OF_PORTS, MakeCountryLeaf<CCountryCountLeaf<&CCountry::GetNumOfPorts>>);
    RegisterTriggerClass(KW_NUM_OF_REVOLTS, MakeCountryLeaf<CCountryCountLeaf<&CCountry::GetNumOfRevolts>>);
    RegisterTriggerClass(KW_NUMBER_OF_COLONIES, MakeCountryLeaf<CCountryCountLeaf<&CCountry::GetNumOfColonies>>);
    RegisterTriggerClass(KW_NUMBER_OF_LOANS, MakeCountryLeaf<CCountryCountLeaf<&CCountry::GetNumOfBankLoans>>);
    RegisterTriggerClass(KW_TOTAL_NUM_OF_PORTS, MakeCountryLeaf<CCountryCountLeaf<&CCountry::GetTotalNumOfPorts>>);
    RegisterTriggerClass(KW_NUM_OF_MONOPOLYS, MakeCountryLeaf<CMonopolyTrigger>);
    RegisterTriggerClass(KW_NUM_OF_CITIES, MakeCountryLeaf<CNumOfCitiesTrigger>);
    RegisterTriggerClass(KW_CAPITAL, MakeCountryLeaf<CCapitalTrigger>);
    RegisterTriggerClass(KW_LAND_FORCELIMIT, MakeCountryLeaf<CLandForceLimitTrigger>);
    RegisterTriggerClass(KW_NAVAL_FORCELIMIT, MakeCountryLeaf<CNavalForceLimitTrigger>);
    RegisterTriggerClass(KW_BADBOY, MakeCountryLeaf<CBadboyTrigger>);
    RegisterTriggerClass(KW_MANPOWER_PERCENTAGE, MakeCountryLeaf<CManpowerPercentTrigger>);
    RegisterTriggerClass(KW_OVERSEAS_PROVINCES_PERCENTAGE, MakeCountryLeaf<COverseasProvincesPercentageTrigger>);
    RegisterTriggerClass(KW_REVOLT_PERCENTAGE, MakeCountryLeaf<CNumOfRevoltsFractionTrigger>);
    RegisterTriggerClass(KW_EXISTS, MakeCountryLeaf<CExistsTrigger>);
}
