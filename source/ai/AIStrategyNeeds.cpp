/*
 * Works out how many regiments, ships, transports and buildings a country wants, which spending is
 * pressing, and which ministers should therefore hold back. The Work methods do the sums from the
 * owner's country and the strategy's lists; the short getters in the middle pass each result
 * through Need under a key of its own; the Should...Wait methods combine those getters, and the
 * order of their tests sets which need goes first. The questions lean on one another in one
 * direction, so none ends up asking itself: keep it so when adding one. The last part gathers
 * conquest targets for peace terms and scales a list down to a cap.
 */
#include "ai/AIStrategy.h"
#include "ai/AIFloat.h"
#include "ai/StrategyShared.h"

// What a computer-run country needs before its ministers spend: instead of a
// central budget each minister asks these before it pays, and holds back so
// that the others can save. Pure questions: nothing here changes the world.
// The sizes are worked in single-precision floats, as the ministers have
// always weighed them; every machine rounds them alike.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/Ledger.h"
#include "country/Relation.h"
#include "map/Map.h"
#include "map/OwnerArea.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "military/War.h"
#include "rules/Building.h"
#include "rules/Culture.h"
#include "rules/Defines.h"
#include "rules/GameView.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Religion.h"
#include "rules/Technology.h"
#include "rules/TechnologyStatus.h"

namespace {

// The nearest whole number, a half going to the even one.
int64_t NeedsNearest(float value) {
    // Floor leaves a rest from 0 to below 1 for negative values too, so one test serves both
    // signs: 2.5 gives 2, 3.5 gives 4, and -2.5 goes down to -3, whose odd low bit lifts it to -2.
    // The value must fit an int64_t, or the cast is undefined.
    const float down = std::floor(value);
    const float rest = value - down;
    int64_t whole = static_cast<int64_t>(down);
    if (rest > 0.5f || (rest == 0.5f && (whole & 1) != 0)) ++whole;
    return whole;
}

int32_t NeedsClamp(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

bool NeedsAreaBorders(const COwnerArea& area, const COwnerArea* other) {
    // Areas are matched by address. A null here would match a neighbour without an area, so the
    // caller tests both areas first.
    for (const COwnerArea::SAreaNeighbor& neighbor : area.GetNeighbors())
        if (neighbor.area == other) return true;
    return false;
}

CFixedPoint NeedsInterestThisMonth(const CCountry& country) {
    const CLedger::Table& expense = country.GetLedger().GetLastMonthExpense();
    return static_cast<size_t>(EXPENSE_INTEREST) < expense.size() ? expense[EXPENSE_INTEREST] : CFixedPoint(0);
}

}  // namespace

// Counts provinces, not borders: the break after the first foreign neighbour makes a province that
// touches three other countries count once.
int32_t CAIStrategy::CountBorderProvinces() const {
    const CCountry* owner = m_owner.IsValid() ? GetCountry(m_owner) : nullptr;
    if (!owner || !GetMap()) return 0;
    int32_t count = 0;
    for (int32_t id : owner->GetProvinces()) {
        const CProvince* province = GetProvince(id);
        const CProvinceTemplate* shape = province ? province->GetTemplate() : nullptr;
        if (!shape) continue;
        for (const SNeighbor& neighbour : shape->GetNeighbors()) {
            if (neighbour.kind == NEIGHBOR_IMPASSABLE) continue;
            const CProvince* next = GetProvince(neighbour.id);
            if (!next || !next->IsLand()) continue;
            const CCountryTag& holder = next->GetOwnerTag();
            if (holder.IsValid() && holder.GetIndex() != m_owner.GetIndex()) {
                ++count;
                break;
            }
        }
    }
    return count;
}

bool CAIStrategy::WorkCanColonise() const {
    // Either list will do. During a refresh m_colonyTargets is filled well before the colonisation
    // scores are worked out, and this answer decides whether they are worked out at all.
    if (m_colonyTargets.empty() && m_colonize.empty()) return false;
    const CCountry* owner = m_owner.IsValid() ? GetCountry(m_owner) : nullptr;
    // A country of 3 provinces or fewer never colonises, nor one whose
    // technology group learns too slowly.
    return owner && owner->GetTechnologyGroup().GetModifier() >= CFixedPoint(800) && owner->GetNumOfProvinces() > 3;
}

// Adds up pairs of building and province: one cheap building that could stand in four provinces
// counts four times. WorkBuilding measures this total against the number of provinces.
int32_t CAIStrategy::WorkAffordableBuildings() const {
    const CCountry* owner = m_owner.IsValid() ? GetCountry(m_owner) : nullptr;
    const CBuildingDatabase* buildings = GetBuildingDatabase();
    if (!owner || !buildings || !GetMap()) return 0;
    // Only the cheap buildings count, not the manufactories; those the
    // technology refuses are left out once here rather than in every province.
    const CTechnologyStatus& technology = owner->GetTechnology();
    std::vector<const CBuilding*> cheap;
    cheap.reserve(buildings->GetEntries().size());
    for (const CBuilding* building : buildings->GetEntries())
        if (building && !building->IsOnMap() && building->GetCost() < CFixedPoint(200000) &&
            technology.AllowsBuilding(*building))
            cheap.push_back(building);
    if (cheap.empty()) return 0;
    int32_t count = 0;
    for (int32_t id : owner->GetProvinces()) {
        const CProvince* province = GetProvince(id);
        if (!province || province->GetControllerTag() != m_owner) continue;
        count += owner->CountBuildableBuildings(cheap, id);
    }
    return count;
}

// Takes the smaller of what the income can feed and what the force limit allows. With an income of
// 50 and an upkeep of 0.5, 0.3 * 50 / 0.5 gives 30; the military personality makes it 45, and a
// force limit of 32 times 1.25 then bounds it at 40.
int32_t CAIStrategy::WorkWantedRegiments() const {
    const CCountry* owner = m_owner.IsValid() ? GetCountry(m_owner) : nullptr;
    if (!owner) return std::max(m_army, 1);
    const CDefines* defines = GetDefines();
    const CFixedPoint upkeep =
        FixedDividedBy(FixedMultiply(owner->GetUnitCost(kUnitInfantry, false), defines->GetEconomyValue(11)),
                       CFixedPoint(12000));
    const float affordable = 0.3f * AIFloat(owner->GetEstimatedMonthlyIncome()) / AIFloat(upkeep);
    // Free or nearly free infantry makes the money no bound at all: the
    // force limit alone bounds the army then.
    const bool unbounded = upkeep.GetRaw() <= 0 || !std::isfinite(affordable) || std::fabs(affordable) >= 1.0e9f;
    // A float that is infinite, not a number or far too large must not reach the cast, whose
    // result would be undefined. The 0 is replaced by the bound further down.
    int64_t n = unbounded ? 0 : static_cast<int64_t>(affordable);
    float limitFactor = 1.0f;
    if (m_personality == kPersonalityMilitary) {
        n = NeedsNearest(static_cast<float>(n) * 1.5f);
        limitFactor = 1.25f;
    }
    // Only peace cuts the army: 30 regiments become 10 for the capital or colonial personality and
    // 15 for the diplomatic one.
    if (!owner->IsAtWar()) {
        if (m_personality == kPersonalityCapital || m_personality == kPersonalityColonial)
            n /= 3;
        else if (m_personality == kPersonalityDiplomacy)
            n /= 2;
    }
    const int64_t bound = NeedsNearest(AIFloat(owner->GetLandForceLimit()) * limitFactor);
    n = unbounded ? bound : std::min(n, bound);
    // m_army is applied after the bound, so it can lift the answer above the force limit.
    return NeedsClamp(std::max<int64_t>({n, m_army, 1}));
}

// Starts from four ships for each port within the naval limit, rises to match the strongest fleet
// that could come by sea, and last takes the overseas provinces and m_navy as floors. Those two
// floors are not held to the limit.
int32_t CAIStrategy::WorkWantedShips() const {
    const CCountry* owner = m_owner.IsValid() ? GetCountry(m_owner) : nullptr;
    if (!owner) return std::max(m_navy, 0);
    const int32_t limit = owner->GetNavalForceLimit().GetRaw() / 1000;
    int64_t n = std::min<int64_t>(limit, 4 * static_cast<int64_t>(owner->GetTotalNumOfPorts()));
    const COwnerArea* ownArea = StrategyCapitalArea(*owner);
    if (owner->GetNumOfPorts() > 0) {
        // The fleets of the feared and the hated that could sail against the
        // capital rather than march on it.
        int32_t most = 0;
        for (const std::vector<CCountryValue>* list : {&m_threat, &m_antagonize})
            for (size_t i = 0; i < list->size(); ++i) {
                const CCountryValue& record = (*list)[i];
                // The first entry of each list counts however small its value; the others need
                // more than 200. The loop goes on past a low value, so the later entries need not
                // be sorted.
                if (record.GetValue() <= 200 && i != 0) continue;
                const CCountry* other = GetCountry(record.GetId());
                if (!other || other->GetNumOfPorts() <= 0) continue;
                const COwnerArea* otherArea = StrategyCapitalArea(*other);
                if (!ownArea || !otherArea || NeedsAreaBorders(*ownArea, otherArea)) continue;
                most = std::max(most, other->CountWarships());
            }
        // With a limit of 40 and 5 ports n is 20; a rival fleet of 30 lifts it to 30, one of 55
        // only to 40.
        if (n < most) n = std::min(most, limit);
    }
    n = std::max<int64_t>(n, owner->GetNumOfOverseasProvinces());
    return NeedsClamp(std::max<int64_t>(n, m_navy));
}

int32_t CAIStrategy::WorkWantedTransports() const {
    const int32_t weight = m_unitWeights[static_cast<size_t>(kUnitTransport)];
    const CCountry* owner = m_owner.IsValid() ? GetCountry(m_owner) : nullptr;
    if (!owner) return std::max(weight, 1);
    // Half the greatest manpower plus one, but no more than a third of the naval limit: a manpower
    // of 25 gives 12.5, rounded to 12, plus 1 is 13, and a limit of 30 holds it to 10. The 3000
    // below divides by three and takes off the thousandths in one step.
    int64_t t = NeedsNearest(AIFloat(owner->GetMaxManpower()) * 0.5f) + 1;
    const int64_t byLimit = owner->GetNavalForceLimit().GetRaw() / 3000;
    if (byLimit < t) t = byLimit;
    t = std::max<int64_t>(t, 1);
    return NeedsClamp(std::max<int64_t>(t, weight));
}

bool CAIStrategy::WorkColonyToGrow() const {
    if (!CanColonise()) return false;
    const CCountry* owner = m_owner.IsValid() ? GetCountry(m_owner) : nullptr;
    if (!owner || owner->GetEnvoys(0) < CFixedPoint(1000) || !GetMap()) return false;
    for (const CProvinceValue& record : m_colonize) {
        const CProvince* province = GetProvince(record.GetId());
        if (province && province->GetOwnerTag() == m_owner && province->GetCulture() != owner->GetPrimaryCulture())
            return true;
    }
    return false;
}

bool CAIStrategy::WorkMissionaries() const {
    const CCountry* owner = m_owner.IsValid() ? GetCountry(m_owner) : nullptr;
    if (!owner || !GetMap()) return false;
    // Either a whole envoy at hand or a modifier of at least 0.5 is enough to go on; both must
    // fall short to end the question here.
    if (owner->GetEnvoys(2) < CFixedPoint(1000) &&
        owner->GetTotalModifier().GetValue(MODIFIER_MISSIONARIES) < CFixedPoint(500))
        return false;
    const int32_t capital = owner->GetCapital();
    // The listed targets come first: those worth 100 or more, and the capital whatever its value.
    // If none fits, the loop further down goes through the country's own provinces, listed or not.
    for (const CProvinceValue& record : m_convertProvinces)
        if ((record.GetId() == capital || record.GetValue() > 99) && owner->IsMissionaryTarget(record.GetId()))
            return true;
    const CReligion* state = owner->GetReligion();
    const bool stateAnnexable = state && state->CanBeAnnexed();
    for (int32_t id : owner->GetProvinces()) {
        if (!owner->IsMissionaryTarget(id)) continue;
        const CProvince* province = GetProvince(id);
        const CReligion* religion = province ? province->GetReligion() : nullptr;
        if ((religion && religion->CanBeAnnexed() && !stateAnnexable) || id == capital) return true;
    }
    return false;
}

bool CAIStrategy::WorkRegiments() const {
    const CCountry* owner = m_owner.IsValid() ? GetCountry(m_owner) : nullptr;
    if (!owner) return false;
    // The raw 1 is a thousandth, so even a very small occupation calls for regiments, whatever the
    // size of the army.
    if (owner->GetOccupationRatio() >= CFixedPoint(1)) return true;
    const int32_t regiments = owner->CountLandRegiments();
    const int32_t wanted = GetWantedRegiments();
    float share = 0.75f;
    if (const COwnerArea* area = StrategyCapitalArea(*owner))
        for (const COwnerArea::SAreaNeighbor& neighbor : area->GetNeighbors())
            if (neighbor.area && owner->IsAtWarWith(neighbor.area->GetTag())) {
                share = 1.25f;
                break;
            }
    // The fraction is dropped: of 10 wanted, 7 are enough in quiet times and 12 with an enemy
    // beside the capital's area. Of 1 wanted, 0.75 becomes 0, and the second test below still asks
    // for a first regiment.
    const int64_t enough = static_cast<int64_t>(share * static_cast<float>(wanted));
    return !(regiments >= enough && regiments > 0);
}

bool CAIStrategy::WorkShips() const {
    const CCountry* owner = m_owner.IsValid() ? GetCountry(m_owner) : nullptr;
    if (!owner) return false;
    const int32_t ships = owner->CountWarships();
    // Unlike with the regiments, reaching three quarters does not end the need: with 8 wanted the
    // mark is 6, and it takes a seventh warship to pass it. With 1 wanted the mark is 0, and one
    // ship is enough.
    const int32_t wanted = GetWantedShips();
    // Wanting none is no need, even with none afloat: a country without a
    // port would otherwise hold every other minister back for ever.
    if (wanted > 0 && static_cast<int64_t>(0.75f * static_cast<float>(wanted)) >= ships) return true;
    return owner->GetNumOfBigAndLightShips() < owner->GetNumOfOverseasProvinces();
}

bool CAIStrategy::WorkAffordColonies() const {
    const CCountry* owner = m_owner.IsValid() ? GetCountry(m_owner) : nullptr;
    if (!owner) return false;
    const float income = AIFloat(owner->GetEstimatedMonthlyIncome());
    // Interest above a third of the income rules out colonies whatever they cost. With a negative
    // income even no interest at all is more than that third, so the answer is no.
    if (AIFloat(NeedsInterestThisMonth(*owner)) > income / 3.0f) return false;
    const float share = m_personality == kPersonalityColonial ? 0.33f : 0.2f;
    return AIFloat(owner->GetColonyUpkeep()) <= share * income;
}

bool CAIStrategy::WorkColonists() const {
    // A colony still to be won over asks for colonists at once; the tests of money and of the
    // number of colonies below do not apply to it.
    if (HasColonyToGrow()) return true;
    const CCountry* owner = m_owner.IsValid() ? GetCountry(m_owner) : nullptr;
    if (!owner || !GetMap()) return false;
    if (!CanAffordColonies() || !CanColonise() || owner->GetEnvoys(0) < CFixedPoint(1000) || m_colonize.empty())
        return false;
    const CDefines* defines = GetDefines();
    const float globalGrowth = AIFloat(owner->GetTotalModifier().GetValue(MODIFIER_GLOBAL_COLONIAL_GROWTH));
    int32_t count = 0;
    for (const CProvinceValue& record : m_colonize) {
        const CProvince* province = GetProvince(record.GetId());
        if (!province) continue;
        const bool ownHomeland =
            province->GetOwnerTag() == m_owner && province->GetCulture() == owner->GetPrimaryCulture();
        if (!ownHomeland) {
            ++count;
            continue;
        }
        const float local = AIFloat(province->GetModifiers().GetValue(MODIFIER_LOCAL_COLONIAL_GROWTH));
        // The 100 turns fractions into points: a local 0.02, a global 0.03 and a base of 3 would
        // give 8, below 10, so the province counts as needing settlers.
        const float growth = (local + globalGrowth) * 100.0f + AIFloat(defines->GetCountryValue(12));
        if (growth < 10.0f) ++count;
    }
    return count > 0 && owner->GetNumOfColonies() < 5;
}

bool CAIStrategy::WorkBuilding() const {
    const CCountry* owner = m_owner.IsValid() ? GetCountry(m_owner) : nullptr;
    if (!owner || owner->IsAtWar()) return false;
    const int32_t provinces = owner->GetNumOfProvinces();
    // Nothing to build is no wish to build: a country of one or two
    // provinces would otherwise want a building for ever (0 >= 2 / 3).
    const int32_t affordable = CountAffordableBuildings();
    // Whole-number division: 10 provinces need 3 possible buildings, or 10 under the military
    // personality.
    if (affordable > 0 && affordable >= provinces / (m_personality == kPersonalityMilitary ? 1 : 3)) return true;
    // Else a first fort that needs nothing standing before it.
    const CBuildingDatabase* buildings = GetBuildingDatabase();
    if (!buildings) return false;
    const CBuilding* fort = nullptr;
    // The first such fort in the database's order is the one candidate; if the technology refuses
    // it, no later fort is tried.
    for (const CBuilding* building : buildings->GetEntries())
        if (building && building->GetValue(MODIFIER_FORT_LEVEL) > CFixedPoint(0) && building->GetPrerequisites().empty()) {
            fort = building;
            break;
        }
    if (!fort || !owner->GetTechnology().AllowsBuilding(*fort)) return false;
    for (int32_t id : owner->GetProvinces())
        if (owner->CanBuildBuilding(*fort, id)) return true;
    return false;
}

// --- the kept answers ------------------------------------------------------------------------

int32_t CAIStrategy::CountAffordableBuildings() const {
    // Each getter pairs one key with one Work method. A kept answer goes stale when the lists, the
    // personality or the world behind it change, so the refresh steps call ForgetNeeds first.
    return Need(kNeedAffordableBuildings, [this] { return WorkAffordableBuildings(); });
}

int32_t CAIStrategy::GetWantedRegiments() const {
    return Need(kNeedWantedRegiments, [this] { return WorkWantedRegiments(); });
}

int32_t CAIStrategy::GetWantedShips() const {
    return Need(kNeedWantedShips, [this] { return WorkWantedShips(); });
}

int32_t CAIStrategy::GetWantedTransports() const {
    return Need(kNeedWantedTransports, [this] { return WorkWantedTransports(); });
}

bool CAIStrategy::CanColonise() const {
    return Need(kNeedCanColonise, [this] { return WorkCanColonise() ? 1 : 0; }) != 0;
}

bool CAIStrategy::HasColonyToGrow() const {
    return Need(kNeedColonyToGrow, [this] { return WorkColonyToGrow() ? 1 : 0; }) != 0;
}

bool CAIStrategy::WantsMissionaries() const {
    return Need(kNeedMissionaries, [this] { return WorkMissionaries() ? 1 : 0; }) != 0;
}

bool CAIStrategy::NeedsRegiments() const {
    return Need(kNeedRegiments, [this] { return WorkRegiments() ? 1 : 0; }) != 0;
}

bool CAIStrategy::NeedsShips() const {
    return Need(kNeedShips, [this] { return WorkShips() ? 1 : 0; }) != 0;
}

bool CAIStrategy::CanAffordColonies() const {
    return Need(kNeedAffordColonies, [this] { return WorkAffordColonies() ? 1 : 0; }) != 0;
}

bool CAIStrategy::WantsColonistsNow() const {
    return Need(kNeedColonists, [this] { return WorkColonists() ? 1 : 0; }) != 0;
}

bool CAIStrategy::WantsBuildingNow() const {
    return Need(kNeedBuilding, [this] { return WorkBuilding() ? 1 : 0; }) != 0;
}

bool CAIStrategy::ShouldExpansionWait() const {
    if (NeedsRegiments() || (!WantsColonistsNow() && WantsBuildingNow())) return true;
    // This must stand before the tests below: a colony still to be won over goes on even when
    // ships are short or the upkeep is too high.
    if (HasColonyToGrow()) return false;
    if (NeedsShips()) return true;
    return !CanAffordColonies();
}

bool CAIStrategy::ShouldBuilderWait() const {
    if (NeedsRegiments() || NeedsShips() || HasColonyToGrow()) return true;
    // The builder yields to wanted colonists only when the expansion itself need not wait.
    // ShouldExpansionWait does not ask this method in return, which would go round without end.
    return !WantsBuildingNow() && ((WantsColonistsNow() && !ShouldExpansionWait()) || WantsMissionaries());
}

bool CAIStrategy::ShouldMerchantsWait() const {
    return WantsBuildingNow() || WantsColonistsNow() || WantsMissionaries() || NeedsRegiments() || NeedsShips();
}

bool CAIStrategy::ShouldMissionariesWait() const {
    if (NeedsRegiments()) return true;
    // A wish for missionaries shields them from every other need but regiments; the interest test
    // at the end still applies.
    if (!WantsMissionaries() &&
        (WantsBuildingNow() || (WantsColonistsNow() && !ShouldExpansionWait()) || NeedsShips()))
        return true;
    const CCountry* owner = m_owner.IsValid() ? GetCountry(m_owner) : nullptr;
    if (!owner) return false;
    return AIFloat(NeedsInterestThisMonth(*owner)) > AIFloat(owner->GetEstimatedMonthlyIncome()) / 3.0f;
}

bool CAIStrategy::ShouldEnvoysWait() const {
    if (ShouldMerchantsWait()) return true;
    const CCountry* owner = m_owner.IsValid() ? GetCountry(m_owner) : nullptr;
    if (!owner) return false;
    float yearly = AIFloat(owner->GetEstimatedMonthlyIncome()) * 12.0f;
    if (m_personality == kPersonalityDiplomacy) yearly *= 0.5f;
    // A monthly income of 20 makes 240 a year, enough to go ahead; halved to 120 for the
    // diplomatic personality it is not, so that one needs twice the income.
    return yearly < 200.0f;
}

bool CAIStrategy::ShouldArmyWait() const {
    const CCountry* owner = m_owner.IsValid() ? GetCountry(m_owner) : nullptr;
    if ((owner && owner->IsAtWar()) || NeedsRegiments()) return false;
    return (WantsColonistsNow() && !ShouldExpansionWait()) || WantsMissionaries() || WantsBuildingNow();
}

bool CAIStrategy::ShouldNavyWait() const {
    if (NeedsRegiments()) return true;
    return !NeedsShips() &&
           ((WantsColonistsNow() && !ShouldExpansionWait()) || WantsMissionaries() || WantsBuildingNow());
}

bool CAIStrategy::ShouldTransportsWait() const {
    const CCountry* owner = m_owner.IsValid() ? GetCountry(m_owner) : nullptr;
    if (!owner) return false;
    if (NeedsRegiments() || (owner->IsAtWar() && !owner->HasNavalSuperiority())) return true;
    const bool busy = (WantsColonistsNow() && !ShouldExpansionWait()) || WantsMissionaries() || WantsBuildingNow();
    if (!busy) return false;
    const int32_t wanted = GetWantedTransports();
    const int32_t transports = owner->CountTransports();
    // Half the wanted number is enough to let the others go first: of 7 wanted, 3 transports do
    // not make the buyer wait, since 6 is below 7, but 4 do.
    return transports * 2 >= wanted && (transports > 0 || wanted == 0);
}

// --- peace terms -----------------------------------------------------------------------------

namespace {

// Whether a conquest target in the other country counts for peace terms;
// the capital (unless asked for) only when `capitalCounts` says so.
bool PeaceTargetCounts(const CCountryTag& own, const CCountryTag& other, const CProvinceValue& record,
                       bool onlyHeld, bool includeCapital, int32_t capital, bool capitalCounts) {
    const CProvince* province = GetProvince(record.GetId());
    if (!province || province->GetOwnerTag().GetIndex() != other.GetIndex()) return false;
    const int32_t controller = province->GetControllerTag().GetIndex();
    // A province occupied by a third country does not count: its controller must be its owner or
    // us.
    if (controller != other.GetIndex() && controller != own.GetIndex()) return false;
    if (!includeCapital && record.GetId() == capital && !capitalCounts) return false;
    if (onlyHeld && controller != own.GetIndex() && !province->HasCore(own)) return false;
    return true;
}

}  // namespace

int32_t CAIStrategy::GetConquerValueIn(const CCountryTag& tag, bool onlyHeld, bool includeCapital) const {
    const CCountry* other = tag.IsValid() ? GetCountry(tag) : nullptr;
    if (!other || !GetMap()) return 0;
    const int32_t capital = other->GetCapital();
    bool capitalCounts = includeCapital || other->GetProvinces().size() < 2;
    if (!capitalCounts) {
        const CProvince* capitalProvince = GetProvince(capital);
        capitalCounts = capitalProvince && capitalProvince->IsCutOffFromOwner();
    }
    if (!capitalCounts) {
        const CCountry* own = m_owner.IsValid() ? GetCountry(m_owner) : nullptr;
        const CDiplomacyStatus* status = own ? own->GetDiplomacyStatus(tag.GetIndex()) : nullptr;
        const CWar* war = status ? status->GetWar() : nullptr;
        capitalCounts = war && war->IsRevolution();
    }
    int64_t sum = 0;
    for (const CProvinceValue& record : m_conquer)
        if (PeaceTargetCounts(m_owner, tag, record, onlyHeld, includeCapital, capital, capitalCounts))
            sum += record.GetValue();
    return NeedsClamp(sum);
}

// Adds to the list without clearing it, so what is there must already run from lowest to highest.
// The pointers lead into m_conquer and must not be used once that list has changed.
void CAIStrategy::CollectConquerTargetsIn(const CCountryTag& tag, bool onlyHeld, bool includeCapital,
                                          std::vector<const CProvinceValue*>& out) const {
    const CCountry* other = tag.IsValid() ? GetCountry(tag) : nullptr;
    if (!other || !GetMap()) return;
    const int32_t capital = other->GetCapital();
    const CProvince* capitalProvince = GetProvince(capital);
    const bool capitalCounts = capitalProvince && capitalProvince->IsCutOffFromOwner();
    for (const CProvinceValue& record : m_conquer) {
        if (!PeaceTargetCounts(m_owner, tag, record, onlyHeld, includeCapital, capital, capitalCounts)) continue;
        // Lowest first; a record goes before its equals.
        const auto at = std::find_if(out.begin(), out.end(),
                                     [&record](const CProvinceValue* entry) { return entry->GetValue() >= record.GetValue(); });
        // Targets worth 30, 10, 20 and again 20 come out as 10, the later 20, the earlier 20, 30.
        out.insert(at, &record);
    }
}

// Takes the first entry as the largest, so the list must run from highest to lowest. With a cap of
// 400 and values of 800, 300 and 100 the factor is 2.0 and the list becomes 400, 150, 50.
void CAIStrategy::Normalize(std::vector<CCountryValue>& list, int32_t cap) {
    if (list.empty() || cap <= 0 || list.front().GetValue() <= cap) return;
    // Worked out before the first value is overwritten, or the factor would come out as 1.0.
    const CFixedPoint factor = FixedDividedBy(FixedFromInt(list.front().GetValue()), FixedFromInt(cap));
    list.front().SetValue(cap);
    for (size_t i = 1; i < list.size(); ++i)
        list[i].SetValue(FixedRound(FixedDividedBy(FixedFromInt(list[i].GetValue()), factor)));
}
