// Quick figures about a country that peace offers, the computer opponents
// and the set-up screen read: army and navy strength, the will to go on with
// its wars, naval superiority, whether an area can be taken from the sea,
// and how hard the country is to play.
#include <algorithm>
#include <memory>
#include <vector>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryEconomy.h"
#include "country/Monarch.h"
#include "country/Relation.h"
#include "map/Map.h"
#include "map/OwnerArea.h"
#include "map/Province.h"
#include "map/RebelFaction.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "military/War.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Religion.h"
#include "rules/TechnologyStatus.h"
#include "rules/UnitType.h"

namespace {

// +10 % per point of the ruler's MIL, +10 % per general or admiral up to
// +30 %, then the technology's shock of the unit kind.
CFixedPoint ScaleStrength(CFixedPoint s, int32_t mil, int32_t leaders, CFixedPoint shock) {
    // The three factors compound. A strength of 10.000 with MIL 5 and two leaders goes to 15.000,
    // then 18.000, and a shock of 0.500 lifts it to 27.000.
    s = FixedMultiply(s, CFixedPoint(1000 + 100 * mil));
    s = FixedMultiply(s, CFixedPoint(1000 + std::min(300, 100 * leaders)));
    return FixedMultiply(s, CFixedPoint(1000) + shock);
}

// Transports fail this test; CanAttackOwnerArea counts them on its own.
bool IsFightingShip(const CSubUnit& subUnit) {
    const int32_t category = subUnit.GetType()->GetCategory();
    return category == UNIT_BIG_SHIP || category == UNIT_LIGHT_SHIP || category == UNIT_GALLEY;
}

// Looks at ship kinds one by one, since a navy may mix warships with transports.
int32_t CountFightingShips(const CCountry& country) {
    int32_t ships = 0;
    for (const auto& unit : country.GetUnits())
        if (unit->IsNavy())
            for (const CSubUnit* subUnit : unit->GetSubUnits()) ships += IsFightingShip(*subUnit) ? 1 : 0;
    return ships;
}

// Feeds both the land strength and the default attacking force of CanAttackOwnerArea.
int32_t CountArmyRegiments(const CCountry& country) {
    int32_t regiments = 0;
    for (const auto& unit : country.GetUnits())
        if (unit->IsArmy()) regiments += unit->GetSubUnitCount();
    return regiments;
}

// Whether a rebel faction fights for a cause that suits the country; no
// faction declares a cause until the rebels have their demands.
bool RebelFactionSuits(const CRebelFaction*, const CCountryTag&) { return false; }

// Regiments standing in an owner area, as the attacker sees them.
struct SAreaRegiments {
    // Regiments of the holder, of its allies at war with the attacker, and rebels where they are
    // counted.
    int32_t defence = 0;
    // The attacker's own regiments already in place.
    int32_t own = 0;
    // Regiments of other countries at war with the holder.
    int32_t friends = 0;
};

// Adds to sums without clearing them, so one struct can gather an area and then its neighbours.
// Regiments of uninvolved countries are left out.
void CountAreaRegiments(const COwnerArea& area, const CCountry& attacker, const CCountryTag& holder,
                        bool countRebels, SAreaRegiments& sums) {
    const CCountry* holderCountry = ::GetCountry(holder);
    for (const CProvince* province : area.GetProvinces()) {
        for (const CUnit* unit : province->GetUnits().GetUnits()) {
            if (!unit->IsArmy()) continue;
            const int32_t n = unit->GetSubUnitCount();
            const CCountryTag& owner = unit->GetOwner();
            // Rebels are settled before any tag is compared, so with countRebels off they are
            // skipped even where the holder is the rebels.
            if (owner.IsRebels()) {
                if (!countRebels) continue;
                if (RebelFactionSuits(FindRebelFactionOfUnit(*unit), attacker.GetTag()))
                    sums.friends += n;
                else
                    sums.defence += n;
                continue;
            }
            if (owner == holder) {
                sums.defence += n;
            } else if (owner == attacker.GetTag()) {
                // The order of these tests matters: a country at war with the holder is a friend
                // here even if the attacker is fighting it too.
                sums.own += n;
            } else if (const CCountry* other = GetCountry(owner); other && other->IsAtWarWith(holder)) {
                sums.friends += n;
            } else if (holderCountry && attacker.IsAtWarWith(owner)) {
                // A third country strengthens the defence on two conditions: the attacker is at
                // war with it, and the holder is allied to it.
                const CDiplomacyStatus* status = holderCountry->GetDiplomacyStatus(owner.GetIndex());
                if (status && status->HasAlliance()) sums.defence += n;
            }
        }
    }
}

}  // namespace

CFixedPoint CCountry::GetLandStrength() const {
    // Each 24.000 of maximum manpower weighs as much as one standing regiment: 48.000 manpower and
    // 10 regiments give 12.000 before scaling.
    CFixedPoint s = FixedDividedBy(m_maxManpower, CFixedPoint(24000)) + FixedFromInt(CountArmyRegiments(*this));
    return ScaleStrength(s, m_monarch->GetMIL(), CountLeadersOfKind(0), m_technology->GetInfantryShock());
}

// Built like the land figure but without a manpower share; the shock of big ships stands for the
// whole fleet.
CFixedPoint CCountry::GetNavalStrength() const {
    int32_t ships = 0;
    for (const auto& unit : m_units) ships += unit->GetShipCount();
    return ScaleStrength(FixedFromInt(ships), m_monarch->GetMIL(), CountLeadersOfKind(1),
                         m_technology->GetBigShipShock());
}

// Result from 0 to 100: a base scaled by the strength of both sides over all the country's wars,
// less points for revolts and revolt risk.
int32_t CCountry::GetWarResolve() const {
    // Without a map there is no capital, so the base stays 100 and no enemy passes for a
    // neighbour.
    const CProvince* capital = GetMap() ? GetCapitalProvince() : nullptr;
    const int32_t base = capital && capital->GetControllerTag() != m_tag ? 75 : 100;
    const COwnerArea* home = capital ? capital->GetOwnerArea() : nullptr;

    CFixedPoint ownLand, ownNaval, enemyLand, enemyNaval, seaborne;
    // Keeps an ally who shares two wars with the country from being added twice.
    std::vector<CCountryTag> counted;
    for (const auto& war : GetGameWars()) {
        const bool attacker = war->IsAttacker(m_tag);
        if (!attacker && !war->IsDefender(m_tag)) continue;
        for (const CCountryTag& tag : attacker ? war->GetAttackers() : war->GetDefenders()) {
            if (std::find(counted.begin(), counted.end(), tag) != counted.end()) continue;
            counted.push_back(tag);
            const CCountry* member = ::GetCountry(tag);
            if (!member) continue;
            const CFixedPoint land = member->GetLandStrength();
            // Allies lend a fifth of their land strength but their full navy: 20.000 of its own
            // and an ally's 30.000 make 26.000.
            ownLand += member == this ? land : FixedDividedBy(land, CFixedPoint(5000));
            ownNaval += member->GetNavalStrength();
        }
        // An enemy met in two wars weighs twice.
        for (const CCountryTag& tag : attacker ? war->GetDefenders() : war->GetAttackers()) {
            const CCountry* enemy = ::GetCountry(tag);
            if (!enemy) continue;
            const CFixedPoint land = enemy->GetLandStrength();
            const CProvince* enemyCapital = GetMap() ? enemy->GetCapitalProvince() : nullptr;
            const COwnerArea* area = enemyCapital ? enemyCapital->GetOwnerArea() : nullptr;
            // An enemy whose capital area is linked to the home area counts in full; the others
            // count half below.
            if (home && area && home->GetLinks(area) > 0) {
                enemyLand += land;
                continue;
            }
            const CFixedPoint half = FixedDividedBy(land, CFixedPoint(2000));
            enemyLand += half;
            // The sea matters for a distant enemy if both sides have a port; the half then also
            // counts as seaborne.
            if (enemy->GetNumOfPorts() >= 1 && GetNumOfPorts() >= 1) {
                seaborne += half;
                enemyNaval += enemy->GetNavalStrength();
            }
        }
    }

    // Added to both sides of each ratio, it prevents division by zero and softens small numbers:
    // 5.000 against nothing gives 1.500.
    const CFixedPoint margin(10000);
    // Navies matter once over a quarter of the enemy weight is seaborne. With navies of 20.000
    // against 50.000, q is 30 / 60, and own land strength is halved.
    if (enemyLand > CFixedPoint(0) && FixedDividedBy(seaborne, enemyLand) > CFixedPoint(250)) {
        const CFixedPoint q = FixedDividedBy(ownNaval + margin, enemyNaval + margin);
        ownLand = FixedMultiply(ownLand, std::clamp(q, CFixedPoint(250), CFixedPoint(5000)));
    }
    CFixedPoint ratio = std::clamp(FixedDividedBy(ownLand + margin, enemyLand + margin), CFixedPoint(340),
                                   CFixedPoint(3000));
    // Superiority counts half: a ratio of 2.000 becomes 1.500, and the cap of 3.000 becomes 2.000.
    if (ratio > CFixedPoint(1000)) ratio = CFixedPoint(1000) + FixedDividedBy(ratio - CFixedPoint(1000), CFixedPoint(2000));
    // May pass 100 here; the surplus absorbs the deductions below. A base of 100 at ratio 1.500
    // less 60 points still ends at 90.
    int32_t resolve = FixedRound(FixedMultiply(FixedFromInt(base), ratio));

    const int32_t controlled = static_cast<int32_t>(GetControlledProvinces().size());
    // Also guards the division by controlled below.
    if (controlled == 0) return 0;
    // One point per percent of controlled provinces in revolt, fractions dropped: 3 revolts among
    // 20 provinces cost 15.
    resolve -= FixedDividedBy(FixedFromInt(100 * GetNumOfRevolts()), FixedFromInt(controlled)).GetRaw() / 1000;
    CFixedPoint risk;
    FixedMultiplyFloat(risk, m_totalModifier.GetValue(MODIFIER_GLOBAL_REVOLT_RISK), 6.0f);
    // Six points per point of revolt risk, so 2.500 costs 15; a negative risk earns nothing.
    if (risk > CFixedPoint(0)) resolve -= risk.GetRaw() / 1000;
    return std::clamp(resolve, 0, 100);
}

bool CCountry::HasNavalSuperiority() const {
    const int32_t own = CountFightingShips(*this);
    int32_t enemies = 0;
    for (const CCountryTag& tag : m_enemies)
        if (const CCountry* enemy = ::GetCountry(tag)) enemies += CountFightingShips(*enemy);
    // Must come before the test for own ships: against two enemy ships or fewer, even a country
    // without a fleet is superior.
    if (enemies <= 2) return true;
    if (own == 0) return false;
    // The margin is strict: with 20 own ships, 17 enemies pass and 18 do not.
    return static_cast<float>(enemies) / static_cast<float>(own) < 0.9f;
}

// A negative regiments value stands for the whole army. The landlocked test comes before the
// ownership test, so an own landlocked area also gives false.
bool CCountry::CanAttackOwnerArea(const COwnerArea* area, int32_t regiments) const {
    if (!area || area->GetProvinces().empty() || area->IsLandlocked()) return false;
    const CCountryTag holder = area->GetTag();
    if (holder == m_tag) return true;

    SAreaRegiments sums;
    CountAreaRegiments(*area, *this, holder, true, sums);
    // Troops next door can join the fight, so they count as well, but rebels there do not.
    for (const COwnerArea::SAreaNeighbor& neighbor : area->GetNeighbors())
        if (neighbor.area && neighbor.area->GetTag().IsValid())
            CountAreaRegiments(*neighbor.area, *this, holder, false, sums);

    // Regiments already on the spot are taken off because total adds them again: with 30 in all
    // and 6 there, 24 remain to come.
    if (regiments < 0) regiments = CountArmyRegiments(*this) - sums.own;
    const int32_t total = regiments + sums.own + sums.friends;
    if (total == 0) return false;
    // Highest defence per attacking regiment, itself excluded: against 20 attackers, 14 defenders
    // pass and 15 do not.
    float threshold = 0.75f;
    const CCountry* holderCountry = ::GetCountry(holder);
    if (holder.IsRebels())
        threshold = 1.1f;
    else if (holderCountry && holderCountry->GetReligion()->CanBeAnnexed())
        threshold = 3.0f;
    if (static_cast<float>(sums.defence) / static_cast<float>(total) >= threshold) return false;

    int32_t transports = 0;
    for (const auto& unit : m_units)
        if (unit->IsNavy())
            for (const CSubUnit* subUnit : unit->GetSubUnits())
                transports += subUnit->GetType()->GetCategory() == UNIT_TRANSPORT ? 1 : 0;
    // Between 1 and 4, as empty areas were turned away above.
    const int32_t landings = std::min(4, static_cast<int32_t>(area->GetProvinces().size()));
    // The defenders' surplus is spread over the landings: 15 against 3 in three provinces needs 4
    // transports. Without a surplus, none are needed.
    return transports >= (sums.defence - sums.own - sums.friends) / landings;
}

// Ranks the country by a weighted mean of its ratings, so ratings of 9, 6 and 3 score 7. Ties do
// not count as ahead, and the country cannot outrank itself.
int32_t CCountry::GetDifficultyRating() const {
    auto score = [](const CCountry& c) {
        return (3 * c.GetEconomicRating() + 2 * c.GetMilitaryRating() + c.GetDiplomaticRating()) / 6;
    };
    const int32_t mine = score(*this);
    const CCountryDatabase& countries = *GetCountryDatabase();
    int32_t better = 0;
    for (int32_t index = 0; index < countries.GetCount(); ++index) {
        const CCountry* other = countries.GetCountryByIndex(index);
        if (other && !other->GetProvinces().empty() && score(*other) > mine) ++better;
    }
    return GetDifficultyForCountriesAhead(better);
}

// The first five places rate 1; from 70 countries ahead the rating stays at 6.
int32_t GetDifficultyForCountriesAhead(int32_t ahead) {
    if (ahead <= 4) return 1;
    if (ahead < 10) return 2;
    if (ahead < 20) return 3;
    if (ahead < 50) return 4;
    if (ahead < 70) return 5;
    return 6;
}
