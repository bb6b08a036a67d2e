#pragma once
// The narrow, read-only view through which the rules read countries and
// provinces: modifier ratings, modifier texts and province modifiers ask
// these interfaces for the few facts they need. The country and province
// classes implement them; tests use a fake.
#include <cstdint>
#include <string>

#include "core/FixedPoint.h"

class CModifier;
class CCulture;
class CCultureGroup;

class CCountryView {
public:
    virtual ~CCountryView() = default;

    // The country's summed modifier: every modifier that applies to it.
    virtual const CModifier& GetTotalModifier() const = 0;

    // Interests in land and naval warfare, trade, taxes and production, and
    // colonisation, each at most 1.0.
    virtual CFixedPoint GetLandInterest() const = 0;
    virtual CFixedPoint GetNavalInterest() const = 0;
    virtual CFixedPoint GetTradeInterest() const = 0;
    virtual CFixedPoint GetEconomicInterest() const = 0;
    virtual CFixedPoint GetColonialInterest() const = 0;

    virtual CFixedPoint GetStability() const = 0;
    virtual CFixedPoint GetInflation() const = 0;
    virtual CFixedPoint GetBadboy() const = 0;
    virtual CFixedPoint GetBadboyLimit() const = 0;
    virtual CFixedPoint GetDirectTaxIncome() const = 0;
    // The technology value plus the trade_efficiency modifier, at least 0.010.
    virtual CFixedPoint GetTradeEfficiency() const = 0;

    virtual int32_t GetNumOfProvinces() const = 0;
    // Owned provinces of the state religion, of another religion of its
    // group (heretic) and of another group (heathen).
    virtual int32_t GetNumOfProvincesOfStateReligion() const = 0;
    virtual int32_t GetNumOfHereticProvinces() const = 0;
    virtual int32_t GetNumOfHeathenProvinces() const = 0;
    virtual int32_t GetNumOfCities() const = 0;
    virtual int32_t GetNumOfPorts() const = 0;
    virtual int32_t GetNumOfOverseasProvinces() const = 0;
    virtual int32_t GetNumOfCentersOfTrade() const = 0;
    // Connected groups of owned provinces.
    virtual int32_t GetNumOfOwnerAreas() const = 0;
    virtual int32_t GetNumOfLoans() const = 0;

    // The government type's `religion` flag.
    virtual bool HasReligiousGovernment() const = 0;
    // The technology record's land fire value (compared with 1.0 when a
    // leader's fire is rated) and its blockade flag.
    virtual CFixedPoint GetTechnologyFireValue() const = 0;
    virtual bool HasTechnologyBlockadeFlag() const = 0;

    // The primary culture and its group; compared by identity only.
    virtual const CCulture* GetPrimaryCulture() const = 0;
    virtual const CCultureGroup* GetPrimaryCultureGroup() const = 0;
};

class CProvinceView {
public:
    virtual ~CProvinceView() = default;

    // The display name.
    virtual std::string GetName() const = 0;
    // The owner country (the real game hands out the empty country when
    // nobody owns the province).
    virtual const CCountryView& GetOwner() const = 0;
    // The province's own modifier.
    virtual const CModifier& GetModifiers() const = 0;
    virtual CFixedPoint GetBaseTax() const = 0;
    virtual CFixedPoint GetManpower() const = 0;
    // From the population and size; 1.0 below the smallest size step.
    virtual CFixedPoint GetPopulationFactor() const = 0;
    virtual const CCulture* GetCulture() const = 0;
    virtual const CCultureGroup* GetCultureGroup() const = 0;
    // Overseas for the owner.
    virtual bool IsOverseas() const = 0;
    // 6 for the owner's capital, else 1; plus 1 per neighbouring land
    // province of another owner; plus 1 without any neighbouring land.
    virtual int32_t GetFrontierValue() const = 0;
};
