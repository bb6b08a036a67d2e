#pragma once
// The narrow, read-only views through which the rules read countries,
// provinces and the running game: modifier ratings, modifier texts, province
// modifiers and technology costs ask these interfaces for the few facts they
// need. The country, province and game-state classes implement them; tests
// use fakes.
#include <cstdint>
#include <string>
#include <vector>

#include "core/FixedPoint.h"

class CModifier;
class CCulture;
class CCultureGroup;
class CKT7Date;
class CTechnologyGroup;
class CTechnologyStatus;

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

    // The technology group (the null group when the country has none), the
    // unit type (a technology group's keyword id, which the unit types it may
    // build carry) and the country's own technology.
    virtual const CTechnologyGroup& GetTechnologyGroup() const = 0;
    virtual int32_t GetUnitType() const = 0;
    virtual const CTechnologyStatus& GetTechnology() const = 0;
};

class CProvinceView {
public:
    virtual ~CProvinceView() = default;

    // The display name.
    virtual std::string GetName() const = 0;
    // The province id (0 for a view of no province).
    virtual int32_t GetId() const { return 0; }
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

class CGameStateView {
public:
    virtual ~CGameStateView() = default;

    // The date of the running game.
    virtual const CKT7Date& GetCurrentDate() const = 0;
    // The index of the country played at this machine; -1 for none.
    virtual int32_t GetPlayerCountryIndex() const { return -1; }
    // No human plays the country of that index.
    virtual bool IsComputerControlled(int32_t countryIndex) const { return countryIndex != GetPlayerCountryIndex(); }
    // The indices from 0 below count of the countries humans play, rising,
    // into out (emptied first): those IsComputerControlled says no to. A
    // view that keeps its controllers in a table scans it instead of asking
    // country by country.
    virtual void ListHumanControlled(int32_t count, std::vector<int32_t>& out) const;
    // A gameplay option of the game's settings (EGameplayOption); 0, the
    // normal choice, for every option the game does not set.
    virtual int32_t GetGameplayOption(int32_t) const { return 0; }
    // A game is being played (the in-game screen is up), not set up or
    // loaded.
    virtual bool IsInGame() const { return false; }
    // The game-wide discovery switch: while it is off every province counts
    // as discovered by every country.
    virtual bool IsDiscoveryOn() const { return false; }
    // The game-wide fog-of-war switch: while it is off no province is under
    // the fog.
    virtual bool IsFogOfWarOn() const { return false; }
    // A tutorial is being played: its messages are not posted.
    virtual bool IsTutorial() const { return false; }
};

// The gameplay options the rules read, by their place in the settings.
enum EGameplayOption : int32_t {
    // 1: history decides the rulers.
    GAMEPLAY_RULER = 0,
    // 1: history decides the advisors.
    GAMEPLAY_ADVISOR = 1,
    // 2: no inflation changes.
    GAMEPLAY_INFLATION = 6,
    // (value + 1) hundred settlers a colonist brings.
    GAMEPLAY_COLONISTS = 7,
    // 0 very easy .. 4 very hard; 2, normal, is the game's default.
    GAMEPLAY_DIFFICULTY = 8,
    // How eager the computer opponents are for war: 0 normal, 1 low, 2 high.
    GAMEPLAY_AI_AGGRESSIVENESS = 9,
    // Years until knowledge of a land (10) or sea (11) province spreads: 0
    // for 25, 1 for 50, 2 for 75, 3 for 100, 4 for 200; any other value 50.
    GAMEPLAY_LAND_SPREAD = 10,
    GAMEPLAY_SEA_SPREAD = 11,
    // 1: spies cost nothing.
    GAMEPLAY_SPY = 12,
};

// Installs the running game's view (null: none); the caller keeps it alive
// while it is installed.
void SetGameStateView(const CGameStateView* view);
const CGameStateView* GetGameStateView();
// The running game's date; the program's default date (1.1.1) while no game
// is installed.
const CKT7Date& GetCurrentGameDate();
// The local player's country index; -1 while no game is installed.
int32_t GetPlayerCountryIndex();
// Whether the country of that index is computer-run; every country is while
// no game is installed.
bool IsComputerControlled(int32_t countryIndex);
// The running game's human-played country indices below count, rising;
// none while no game is installed.
void ListHumanControlled(int32_t count, std::vector<int32_t>& out);
// The running game's gameplay option; 0 while no game is installed.
int32_t GetGameplayOption(int32_t option);
// The running game's state and switches; all false while no game is
// installed.
bool IsGameInProgress();
bool IsDiscoveryOn();
bool IsFogOfWarOn();
bool IsTutorialGame();
