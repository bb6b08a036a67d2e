/*
 * Lets a test state the facts that code under test reads: the test writes public fields, and the
 * overrides hand them back through CCountryView, CProvinceView and CGameStateView. The country's
 * facts are independent of each other, so a test that sets provinces must also set the religion
 * counts that should go with it. A province view points at a country view built before it, while
 * the game state view installs itself through SetGameStateView. Getters read the fields when they
 * are called, so a field changed between two calls shows in the second.
 */
#pragma once
// Settable stand-ins for the game's read-only views of a country, a province
// and the running game: every fact starts at a neutral value and a test sets
// what it needs. Build them after the modifier definitions, so that their
// modifiers have every value.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "core/FixedPoint.h"
#include "rules/GameView.h"
#include "rules/KT7Date.h"
#include "rules/Modifier.h"
#include "rules/Technology.h"

class CFakeCountryView : public CCountryView {
public:
    // Returns the member itself, so a reference taken once follows later edits of total and is
    // valid only as long as this view.
    const CModifier& GetTotalModifier() const override { return total; }
    CFixedPoint GetLandInterest() const override { return landInterest; }
    CFixedPoint GetNavalInterest() const override { return navalInterest; }
    CFixedPoint GetTradeInterest() const override { return tradeInterest; }
    CFixedPoint GetEconomicInterest() const override { return economicInterest; }
    CFixedPoint GetColonialInterest() const override { return colonialInterest; }
    CFixedPoint GetStability() const override { return stability; }
    CFixedPoint GetInflation() const override { return inflation; }
    CFixedPoint GetBadboy() const override { return badboy; }
    CFixedPoint GetBadboyLimit() const override { return badboyLimit; }
    CFixedPoint GetDirectTaxIncome() const override { return directTaxIncome; }
    CFixedPoint GetTradeEfficiency() const override { return tradeEfficiency; }
    int32_t GetNumOfProvinces() const override { return provinces; }
    int32_t GetNumOfProvincesOfStateReligion() const override { return stateReligionProvinces; }
    int32_t GetNumOfHereticProvinces() const override { return hereticProvinces; }
    int32_t GetNumOfHeathenProvinces() const override { return heathenProvinces; }
    int32_t GetNumOfCities() const override { return cities; }
    int32_t GetNumOfPorts() const override { return ports; }
    int32_t GetNumOfOverseasProvinces() const override { return overseasProvinces; }
    int32_t GetNumOfCentersOfTrade() const override { return centersOfTrade; }
    int32_t GetNumOfOwnerAreas() const override { return ownerAreas; }
    int32_t GetNumOfLoans() const override { return loans; }
    bool HasReligiousGovernment() const override { return religiousGovernment; }
    CFixedPoint GetTechnologyFireValue() const override { return technologyFireValue; }
    bool HasTechnologyBlockadeFlag() const override { return technologyBlockadeFlag; }
    // Null until a test sets it, as is the culture group below; the two are separate fields, so
    // setting a culture does not bring its group along.
    const CCulture* GetPrimaryCulture() const override { return primaryCulture; }
    const CCultureGroup* GetPrimaryCultureGroup() const override { return primaryCultureGroup; }
    // The result is a reference and cannot say "none", so an unset pointer falls back to the
    // object of GetNullTechnologyGroup.
    const CTechnologyGroup& GetTechnologyGroup() const override {
        return technologyGroup ? *technologyGroup : *GetNullTechnologyGroup();
    }
    int32_t GetUnitType() const override { return unitType; }
    // A test that asks for the technology sets it first.
    const CTechnologyStatus& GetTechnology() const override { return *technology; }

    CModifier total;
    CFixedPoint landInterest{0}, navalInterest{0}, tradeInterest{0}, economicInterest{0}, colonialInterest{0};
    CFixedPoint stability{0}, inflation{0}, badboy{0}, badboyLimit{0}, directTaxIncome{0}, tradeEfficiency{0};
    int32_t provinces = 0, stateReligionProvinces = 0, hereticProvinces = 0, heathenProvinces = 0;
    int32_t cities = 0, ports = 0, overseasProvinces = 0, centersOfTrade = 0, ownerAreas = 0, loans = 0;
    bool religiousGovernment = false;
    CFixedPoint technologyFireValue{0};
    bool technologyBlockadeFlag = false;
    const CCulture* primaryCulture = nullptr;
    const CCultureGroup* primaryCultureGroup = nullptr;
    const CTechnologyGroup* technologyGroup = nullptr;
    int32_t unitType = 0;
    const CTechnologyStatus* technology = nullptr;
};

class CFakeProvinceView : public CProvinceView {
public:
    // Keeps the owner's address, not a copy: the country view must outlive the province view, and
    // changes made to it later are seen through GetOwner.
    explicit CFakeProvinceView(const CCountryView& ownerView) : owner(&ownerView) {}

    std::string GetName() const override { return name; }
    const CCountryView& GetOwner() const override { return *owner; }
    const CModifier& GetModifiers() const override { return modifiers; }
    CFixedPoint GetBaseTax() const override { return baseTax; }
    CFixedPoint GetManpower() const override { return manpower; }
    CFixedPoint GetPopulationFactor() const override { return populationFactor; }
    const CCulture* GetCulture() const override { return culture; }
    const CCultureGroup* GetCultureGroup() const override { return cultureGroup; }
    bool IsOverseas() const override { return overseas; }
    int32_t GetFrontierValue() const override { return frontierValue; }

    // A pointer, not a reference, so that a test can hand the province to another country
    // afterwards; it must not be set to null, because GetOwner dereferences it.
    const CCountryView* owner;
    std::string name = "Province";
    CModifier modifiers;
    // Unlike the tax and manpower beside it, the population factor does not start at zero, so
    // expected values must allow for it unless the test overwrites it.
    CFixedPoint baseTax{0}, manpower{0}, populationFactor{1000};
    const CCulture* culture = nullptr;
    const CCultureGroup* cultureGroup = nullptr;
    bool overseas = false;
    int32_t frontierValue = 1;
};

// Installed while it lives: the running game's date, player and gameplay
// options are its own.
class CFakeGameStateView : public CGameStateView {
public:
    // The date is copied before the constructor's body runs, so the view is already complete when
    // it is installed.
    explicit CFakeGameStateView(const CKT7Date& current) : date(current) { SetGameStateView(this); }
    // Leaves no view installed and does not bring back an earlier one, so two of these must not
    // overlap. Copying is ruled out below for the same reason: a copy's end would remove the
    // original.
    ~CFakeGameStateView() override { SetGameStateView(nullptr); }
    CFakeGameStateView(const CFakeGameStateView&) = delete;
    CFakeGameStateView& operator=(const CFakeGameStateView&) = delete;

    const CKT7Date& GetCurrentDate() const override { return date; }
    int32_t GetPlayerCountryIndex() const override { return playerCountry; }
    bool IsComputerControlled(int32_t countryIndex) const override {
        // A country is computer-run when it is neither the local player's nor in humans. With
        // playerCountry 2 and humans {5}, countries 2 and 5 give false and 7 gives true.
        return countryIndex != playerCountry &&
               std::find(humans.begin(), humans.end(), countryIndex) == humans.end();
    }
    int32_t GetGameplayOption(int32_t option) const override {
        // Options 0 to 13 read the array; an index outside it, such as -1 or 14, gives 0, the same
        // as an option left unset.
        return option >= 0 && option < static_cast<int32_t>(std::size(gameplayOptions)) ? gameplayOptions[option] : 0;
    }
    bool IsInGame() const override { return inGame; }
    bool IsDiscoveryOn() const override { return discoveryOn; }
    bool IsFogOfWarOn() const override { return fogOfWarOn; }

    // The view's own copy: a test moves time by assigning here, and the date given to the
    // constructor stays as it was.
    CKT7Date date;
    // No player: every country is computer-run.
    int32_t playerCountry = -1;
    // Countries other humans play (at other machines).
    std::vector<int32_t> humans;
    int32_t gameplayOptions[14] = {};
    // Set up, not played; both switches off.
    bool inGame = false;
    bool discoveryOn = false;
    bool fogOfWarOn = false;
};
