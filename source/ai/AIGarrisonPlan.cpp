// The garrison minister's planning run: how many regiments each owner area
// of the country should hold, how the minister's armies of the area spread
// over its most valuable provinces (splitting armies where a province needs
// fewer than an army brings), which armies each area can spare, and where
// those spare armies go, on foot or by ship. It leaves the wanted, held and
// missing regiments on every area for the king.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "ai/AIFloat.h"
#include "ai/AIGarrisonMinister.h"
#include "ai/AIKing.h"
#include "ai/AIStrategy.h"
#include "ai/AITransportMinister.h"
#include "ai/Front.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryProvinces.h"
#include "map/Map.h"
#include "map/OwnerArea.h"
#include "map/Province.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "military/UnitList.h"
#include "rules/Religion.h"
#include "rules/UnitType.h"

namespace {

// A whole-country garrison never needs more than this many regiments from
// the size of an area alone.
constexpr float kGarrisonPlanMaxBaseNeed = 10.0f;
// The capital area with a port is reached by sea: it needs a third, and at
// most this many.
constexpr float kGarrisonPlanMaxPortCapitalNeed = 20.0f;

// Ids of 0 or below stand for no province, so an army without a transport destination or an area
// without a port gives null here. Callers test the result.
CProvince* GarrisonPlanProvince(int32_t id) {
    const CMap* map = GetMap();
    return map && id > 0 ? map->GetMapProvince(id) : nullptr;
}

// To the nearest whole number, halves to the even one.
int32_t GarrisonPlanRound(float value) {
    // NaN would come through the clamp unchanged, and converting it to an integer is undefined, so
    // it counts as 0.
    if (std::isnan(value)) return 0;
    const float lower = std::floor(value);
    const float fraction = value - lower;
    float rounded = lower;
    // Only an exact half looks at the lower number: 2.5 stays at 2 because 2 is even, 3.5 becomes
    // 4, and -2.5 becomes -2.
    if (fraction > 0.5f || (fraction == 0.5f && std::fmod(lower, 2.0f) != 0.0f)) rounded = lower + 1.0f;
    // The limit lies inside the int32_t range, so huge or infinite values still convert with a
    // defined result.
    constexpr float kLimit = 1.0e9f;
    return static_cast<int32_t>(std::clamp(rounded, -kLimit, kLimit));
}

// Compares addresses, not contents. Null is found only in a list that holds null.
template <class T>
bool GarrisonPlanHolds(const std::vector<T*>& list, const T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Gives 0 to 2, or -1 for a null regiment, one without a type or any other category. Callers must
// rule out -1 before using it as an index into GarrisonCounts.
int32_t GarrisonPlanCategory(const CSubUnit* regiment) {
    const CSubUnitDefinition* type = regiment ? regiment->GetType() : nullptr;
    const int32_t category = type ? type->GetCategory() : -1;
    return category >= 0 && category < 3 ? category : -1;
}

int32_t GarrisonPlanSum(const GarrisonCounts& counts) { return counts[0] + counts[1] + counts[2]; }

// Regiments of armies in the province whose country the own one fights.
int32_t GarrisonPlanEnemyRegimentsIn(const CProvince& province, const CCountry& own) {
    int32_t regiments = 0;
    for (const CUnit* unit : province.GetUnits().GetUnits())
        if (unit && unit->IsArmy() && own.IsAtWarWith(unit->GetOwner())) regiments += unit->GetSubUnitCount();
    return regiments;
}

// The regiments the minister's count puts in each province asked about,
// over one area plan's armies: asked for every army of a garrisoned
// province and every province the plan looks at, and the same until the
// plan orders something (a split or a move), which forgets them all.
class CGarrisonPlanCounts {
public:
    // The province id is the only key, so one object must serve a single army list. The counts are
    // returned as a copy because a later call may grow the vector and move its entries.
    GarrisonCounts At(const CAIGarrisonMinister& minister, const std::vector<CUnit*>& armies, int32_t provinceId) {
        for (const auto& [id, counts] : m_counted)
            if (id == provinceId) return counts;
        const GarrisonCounts counts = minister.CountGarrisonAt(armies, provinceId);
        m_counted.emplace_back(provinceId, counts);
        return counts;
    }
    // Has to run before an order changes where regiments stand or go; otherwise At would keep
    // answering with the old counts.
    void Forget() { m_counted.clear(); }

private:
    std::vector<std::pair<int32_t, GarrisonCounts>> m_counted;
};

}  // namespace

// PlanGarrisons makes a fresh one for each area. PlanAreaNeed fills it, and DistributeInArea and
// the methods it calls then read it.
struct CAIGarrisonMinister::SAreaPlan {
    COwnerArea* area = nullptr;
    // The minister's armies of the area, and the provinces to garrison by
    // garrison value, highest first.
    std::vector<CUnit*> armies;
    std::vector<CProvince*> provinces;
    // Sum of the listed provinces' garrison values in whole units, the divisor of every share. The
    // small start keeps it from being zero: values of 6000 and 4000 give 10.001.
    float valueTotal = 0.001f;
    // Taken over all provinces of the area, also those that get no garrison.
    float supplyTotal = 0.0f;
    int32_t supplyCap = 0;
    // The listed armies plus those being shipped here and, in a defended area, those of nearby
    // fronts.
    int32_t held = 0;
    // Only the listed armies, which are the ones DistributeInArea can share out.
    int32_t armyRegiments = 0;
    int32_t want = 0;
    // Negative when the area can spare regiments.
    int32_t missing = 0;
    // Set for a threatened area that is to be held. Province targets may then exceed the supply
    // limit.
    bool defended = false;
    // CountGarrisonAt over the armies, kept while nothing is ordered.
    mutable CGarrisonPlanCounts counted;
};

// The order matters: threats and war targets are gathered over all areas first, because each
// area's need depends on them. Every area is then planned, and only when all missing figures are
// known do spare armies move between areas.
void CAIGarrisonMinister::PlanGarrisons() {
    m_threatened.clear();
    m_sortedAreas.clear();
    m_surplus.clear();
    const CCountry* country = GetOwnCountry();
    CAIKing* king = GetGarrisonKing();
    if (!country || !king) return;
    RateNeighbourCountries();
    // A copy of the list, walked several times below.
    const std::vector<COwnerArea*> areas = GetCountryProvinces(GetTag()).GetOwnerAreas();
    // One area next to a war target sets this for the whole country; PlanAreaNeed then lowers what
    // the areas away from that border want.
    m_bordersWarTarget = false;
    for (const COwnerArea* area : areas)
        for (const SAICountryValue& target : king->GetWarTargets())
            if (area && area->BordersCountry(target.tag)) m_bordersWarTarget = true;
    const COwnerArea* capitalArea = country->GetCapitalArea();
    // Stays true when no area is threatened at all. MoveSurplusBetweenAreas checks it once more
    // against the missing figures.
    m_onlyCapitalThreatened = true;
    for (COwnerArea* area : areas)
        if (area && area->IsThreatened()) {
            m_threatened.push_back(area);
            if (area != capitalArea) m_onlyCapitalThreatened = false;
        }

    for (COwnerArea* area : areas) {
        if (!area || area->GetProvinces().empty()) continue;
        SAreaPlan plan;
        plan.area = area;
        // Must come before DistributeInArea, which needs the province list, the value total and
        // the defended flag.
        PlanAreaNeed(plan);
        DistributeInArea(plan);
        // With a single area there is nowhere to send spare armies.
        if (plan.missing < 0 && country->GetNumOfOwnerAreas() > 1) {
            // A local tally only. The area's stored figure stays negative until
            // MoveSurplusBetweenAreas really sends something, since that is how it recognises a
            // source.
            int32_t missing = plan.missing;
            while (missing < 0) {
                // Armies already picked are passed as the ones to skip. Whole armies are listed,
                // so the sum may overshoot: with 5 to spare, armies of 3 and 4 are both taken (-5,
                // -2, 2).
                CUnit* spare = PickSurplusArmy(*area, m_surplus);
                if (!spare) break;
                if (!GarrisonPlanHolds(m_surplus, spare)) m_surplus.push_back(spare);
                missing += CountRegiments(*spare);
            }
        }
    }
    MoveSurplusBetweenAreas();
    // The lists hold bare pointers to areas and armies, so none are kept beyond the run.
    m_threatened.clear();
    m_sortedAreas.clear();
    m_surplus.clear();
}

// Collects the area's armies and provinces, works out wanted, held and missing regiments, writes
// them on the area and files it in m_sortedAreas. It uses country and king unchecked:
// PlanGarrisons has already returned if either is null.
void CAIGarrisonMinister::PlanAreaNeed(SAreaPlan& plan) {
    COwnerArea& area = *plan.area;
    const CCountry& country = *GetOwnCountry();
    CAIKing& king = *GetGarrisonKing();
    const COwnerArea* capitalArea = country.GetCapitalArea();
    const bool isCapitalArea = &area == capitalArea;
    const bool isThreatened = GarrisonPlanHolds(m_threatened, plan.area);

    // The armies of the area: where they go, or where they stand.
    for (CUnit* army : m_armies) {
        if (!(army->GetOwner() == GetTag())) continue;
        // An army on its way counts for the area it goes to, not the one it is leaving, so two
        // areas never both count it.
        const CProvince* place = army->IsMoving() ? army->GetPathDestination() : GetArmyHeading(*army);
        if (!place) place = army->GetLocation();
        if (place && place->GetOwnerArea() == &area) plan.armies.push_back(army);
    }
    for (const CUnit* army : plan.armies) plan.armyRegiments += CountRegiments(*army);
    plan.held = plan.armyRegiments;
    // Armies already being shipped here count as held.
    if (CAIAgent* transport = king.GetMinister(AI_MINISTER_TRANSPORT))
        if (const std::vector<CUnit*>* shipped = transport->GetArmies())
            for (CUnit* army : *shipped) {
                const CArmy* land = army->AsArmy();
                const CProvince* goal = land ? GarrisonPlanProvince(land->GetTransportDestination()) : nullptr;
                // These raise held but not armyRegiments: they lower what is missing, yet are not
                // there to be shared out among the provinces.
                if (goal && goal->GetOwnerArea() == &area) plan.held += CountRegiments(*army);
            }

    // The provinces worth a garrison, highest value first (equals in the
    // area's order).
    for (CProvince* province : area.GetProvinces()) {
        plan.supplyTotal += AIFloat(province->GetSupplyLimit(GetTag()));
        // RateProvince also stores the garrison value read on the next line, so it has to run
        // first. The cast drops fractions, so a province rated 0.9 gets no garrison.
        if (static_cast<int32_t>(RateProvince(*province)) <= 0) continue;
        const int32_t value = province->GetGarrisonValue();
        const auto at = std::find_if(plan.provinces.begin(), plan.provinces.end(),
                                     [value](const CProvince* listed) { return listed->GetGarrisonValue() < value; });
        plan.provinces.insert(at, province);
        plan.valueTotal += static_cast<float>(value) / 1000.0f;
    }
    // When nothing rates a garrison, the first province not under siege stands in with a value of
    // 10, so the area's armies still have a place to go. If all are besieged the list stays empty
    // and nothing is distributed.
    if (plan.provinces.empty())
        for (CProvince* province : area.GetProvinces())
            if (!province->IsUnderSiege()) {
                province->SetGarrisonValue(10000);
                plan.provinces.push_back(province);
                plan.valueTotal += 10.0f;
                break;
            }

    // Only as many garrisoned provinces as the regiments held can fill at
    // the area's average supply, and a sixth of the area at least. An area
    // that feeds nobody keeps only that sixth: its average is 0.
    plan.supplyCap = GarrisonPlanRound(plan.supplyTotal);
    const int32_t count = static_cast<int32_t>(area.GetProvinces().size());
    const float average = plan.supplyTotal / static_cast<float>(count);
    int32_t keep = std::max(count / 6, 1);
    // For example 12 provinces with a supply total of 60 average 5. With 23 regiments held, 23 / 5
    // = 4.6 rounds to 5, more than the sixth (2), so five provinces stay.
    if (average > 0.0f) keep = std::max(keep, GarrisonPlanRound(static_cast<float>(plan.held) / average));
    // The list is sorted, so the least valuable go first. The total shrinks with them to keep the
    // remaining shares adding up, and the zeroed value stops a dropped province from being
    // preferred as a destination in MoveSurplusBetweenAreas.
    while (static_cast<int32_t>(plan.provinces.size()) > keep) {
        CProvince* last = plan.provinces.back();
        plan.provinces.pop_back();
        plan.valueTotal -= static_cast<float>(last->GetGarrisonValue()) / 1000.0f;
        last->SetGarrisonValue(0);
    }

    // The area's own need: its land, its unrest, the armies next door.
    float need = 0.0f;
    bool nonCore = false;
    for (const CProvince* province : area.GetProvinces()) {
        const bool core = province->HasCore(GetTag());
        if (!core) nonCore = true;
        // A core province with a revolt risk of 5 adds 0.5 + 0.5 = 1; the same province without a
        // core adds 1.5.
        need += (core ? 0.5f : 1.0f) + AIFloat(province->GetRevoltRisk()) / 10.0f;
    }
    // The limit comes before the neighbours are added, so it holds back land and unrest only;
    // strong neighbours can push the need beyond it.
    need = std::min(need, kGarrisonPlanMaxBaseNeed);
    const CAIStrategy& strategy = country.GetAIStrategy();
    for (const COwnerArea::SAreaNeighbor& record : area.GetNeighbors()) {
        const COwnerArea* next = record.area;
        if (!next) continue;
        const CCountryTag holderTag = next->GetTag();
        if (holderTag.IsRebels() || holderTag.IsNatives() || holderTag.IsPirates() || !holderTag.IsValid()) continue;
        const CCountry* holder = ::GetCountry(holderTag);
        if (!holder) continue;
        // Antagonism and threat adding up to 200 count each neighbouring regiment once, and the
        // limit of 2 is reached at 400. The reductions below multiply: at factor 1, an area that
        // is not its holder's capital area counts half, so 8 regiments there add 4.
        float factor = static_cast<float>(strategy.GetAntagonize(holderTag) + strategy.GetThreat(holderTag)) / 200.0f;
        factor = std::min(factor, 2.0f);
        if (isCapitalArea && strategy.GetPersonality() == CAIStrategy::kPersonalityColonial) factor *= 0.5f;
        if (next != holder->GetCapitalArea()) factor *= 0.5f;
        if (holder->GetReligion() && holder->GetReligion()->CanBeAnnexed()) factor *= 0.25f;
        // The capital's own neighbours are the capital area's business.
        if (!isCapitalArea && capitalArea && next->GetLinks(capitalArea) > 0) factor = 0.0f;
        int32_t regiments = 0;
        // Counts the holder's own regiments only, not those of other countries standing in its
        // area.
        for (const CProvince* province : next->GetProvinces()) regiments += province->GetUnits().CountRegiments(holderTag);
        need += static_cast<float>(regiments) * factor;
    }
    if (isCapitalArea && country.GetNumOfOwnerAreas() > 1) {
        const CProvince* port = GarrisonPlanProvince(area.GetPort());
        // A need of 45 falls to 14.85, and one of 90 to the limit of 20 instead of 29.7.
        if (port && port->IsOwnedPort()) need = std::min(need * 0.33f, kGarrisonPlanMaxPortCapitalNeed);
    }

    int32_t want = std::max(GarrisonPlanRound(need), 1);
    // Outlying conquests of a mostly occupied homeland are given up.
    const bool abandoned = !isCapitalArea && country.GetOccupationRatio().GetRaw() > 200 && !nonCore && !isThreatened;
    if (abandoned) want = 0;
    if (!m_threatened.empty() && !isThreatened) {
        // Other areas are under threat, so this one keeps a quarter: 9 becomes 2 at war and 1 at
        // peace.
        want = std::max(want / 4, 1);
        if (want > 1 && !country.IsAtWar()) want = 1;
    }
    // An area that feeds nobody ends up wanting 0, whatever the minimum of 1 above.
    want = std::min(want, plan.supplyCap);
    int32_t missing = want - plan.held;

    if (isThreatened && !abandoned && (isCapitalArea || !area.IsLandlocked())) {
        plan.defended = true;
        // Armies of fronts whose main area is this one, or is linked to it, help to defend it. The
        // missing figure worked out above does not see them; only the comparison with the enemy
        // below does.
        for (CFront* front : king.GetFronts()) {
            const COwnerArea* main = front->GetMainOwnerArea();
            if (!main || (main != &area && main->GetLinks(&area) <= 0)) continue;
            if (const std::vector<CUnit*>* armies = front->GetArmies())
                for (const CUnit* army : *armies) plan.held += CountRegiments(*army);
        }
        int32_t enemyNear = 0;
        for (const COwnerArea::SAreaNeighbor& record : area.GetNeighbors()) {
            const COwnerArea* next = record.area;
            if (!next || next->GetProvinces().empty()) continue;
            const CCountryTag holderTag = next->GetTag();
            if (!holderTag.IsValid() || !country.IsAtWarWith(holderTag)) continue;
            // Access is tested on the area's first province and taken to hold for the whole area.
            if (!country.HasAccessToProvince(*next->GetProvinces().front())) continue;
            // Only provinces touching one the country controls count; enemies deeper inside the
            // area are ignored.
            for (const CProvince* province : next->GetProvinces())
                if (province->HasNeighborControlledBy(GetTag()))
                    enemyNear += GarrisonPlanEnemyRegimentsIn(*province, country);
        }
        // Aims at twice the enemy strength. With 3 own regiments, 4 wanted, 5 at fronts and 6
        // enemies near, missing is the larger of 1 and 12 - 8 = 4.
        missing = std::max(missing, 2 * enemyNear - plan.held);
        // While the capital area is not threatened itself, the defended area's figure counts
        // fourfold, which moves it forward in m_sortedAreas: 4 becomes 16, before the supply limit
        // below.
        if (!GarrisonPlanHolds(m_threatened, capitalArea)) missing = GarrisonPlanRound(static_cast<float>(missing) * 4.0f);
    }

    bool targetHere = false;
    if (m_bordersWarTarget)
        for (const COwnerArea::SAreaNeighbor& record : area.GetNeighbors()) {
            const CCountryTag holderTag = record.area ? record.area->GetTag() : CCountryTag();
            if (!holderTag.IsValid() || !king.IsWarTarget(holderTag.GetIndex())) continue;
            // Raises missing until held matches the enemy in that area. The first neighbouring
            // area of a war target settles it; further ones are not added.
            missing = std::max(missing, king.CountEnemyRegimentsInArea(*record.area) - plan.held);
            targetHere = true;
            break;
        }
    if (!plan.defended && !targetHere && m_bordersWarTarget) {
        // Regiments go to the border with the war target.
        if (want > 1) want = GarrisonPlanRound(static_cast<float>(want) * 0.5f);
        missing = want - plan.held;
    }
    // Held and missing together never exceed what the area feeds. With 12 held and supply for 10,
    // missing is at most -2, so even a defended area gives up regiments.
    missing = std::min(missing, plan.supplyCap - plan.held);

    // From here on the figure on the area is the one that counts: MoveSurplusBetweenAreas reads
    // and updates it, not the plan's copy.
    area.SetGarrisonMissing(missing);
    area.SetGarrisonWanted(want);
    area.SetGarrisonHeld(plan.held);
    plan.want = want;
    plan.missing = missing;
    // Keeps the list ordered from most missing to most spare. This relies on the stored figures
    // staying unchanged until every area is filed.
    const auto at = std::find_if(m_sortedAreas.begin(), m_sortedAreas.end(),
                                 [missing](const COwnerArea* listed) { return listed->GetGarrisonMissing() < missing; });
    m_sortedAreas.insert(at, plan.area);
}

// Goes through the provinces from the most valuable down, gives each a target in proportion to its
// value, and draws armies through ChooseArmyFor until the target is met or none is suitable.
void CAIGarrisonMinister::DistributeInArea(SAreaPlan& plan) {
    const CCountry& country = *GetOwnCountry();
    for (CProvince* province : plan.provinces) {
        const int32_t cap = province->GetSupplyLimit(GetTag()).GetRaw() / 1000;
        GarrisonCounts counts = plan.counted.At(*this, plan.armies, province->GetId());
        const int32_t assigned = GarrisonPlanSum(counts);
        // For example a value of 6000 in a total of 10.001 with 15 regiments gives 8.999, so a
        // target of 9.
        int32_t target = GarrisonPlanRound(static_cast<float>(province->GetGarrisonValue()) / 1000.0f /
                                           plan.valueTotal * static_cast<float>(plan.armyRegiments));
        if (!plan.defended) target = std::min(target, cap);
        // Comes after the supply limit on purpose of order: enemies standing in the province raise
        // the target even beyond what it feeds.
        target = std::max(target, GarrisonPlanEnemyRegimentsIn(*province, country));
        int32_t deficit = target - assigned;
        if (deficit <= 0) continue;
        // How badly off the province is: 3 short with 6 present is 0.5, and an empty province
        // counts as 4. It is set once and not updated as armies are assigned.
        const float destRatio =
            assigned > 0 ? static_cast<float>(deficit) / static_cast<float>(assigned) : 4.0f;
        while (deficit > 0) {
            int32_t take = 0;
            CUnit* army = ChooseArmyFor(plan, *province, deficit, destRatio, assigned, counts, take);
            if (!army) break;
            // What follows splits or moves armies: the counts change.
            plan.counted.Forget();
            const int32_t regiments = CountRegiments(*army);
            // Only an army larger than the deficit is cut, down to take: with a deficit of 3 and a
            // take of 2, an army of 7 leaves 5 behind, while an army of 3 goes whole.
            if (regiments > take && regiments > deficit) SplitArmy(plan, *army, take, counts);
            // The deficit falls whether or not the move is ordered, so a refused order cannot keep
            // the loop running. Counted after the split, when the army has only what it takes
            // along.
            deficit -= CountRegiments(*army);
            if (MoveUnit(*army, *province, 0) == AI_MOVE_ORDERED) AssignArmy(*army, province->GetId());
        }
    }
}

// The lowest score wins, and on equal scores the army listed first. An army outside the garrisoned
// provinces is scored by distance alone. The result is null, with take left untouched, if no army
// fits.
CUnit* CAIGarrisonMinister::ChooseArmyFor(const SAreaPlan& plan, const CProvince& target, int32_t deficit,
                                          float destRatio, int32_t assigned, const GarrisonCounts& targetCounts,
                                          int32_t& take) {
    const CAIKing* king = GetGarrisonKing();
    const float targetShare = static_cast<float>(target.GetGarrisonValue()) / 1000.0f / plan.valueTotal;
    CUnit* best = nullptr;
    float bestScore = 0.0f;
    std::vector<CSubUnit*> scratch;
    for (CUnit* army : plan.armies) {
        const CProvince* location = army->GetLocation();
        if (!location || army->IsInBattle() || army->IsSieging() || army->IsRetreating() || army->IsStranded())
            continue;
        // The reference may point into scratch, which the next army's read reuses, so it must not
        // be kept beyond this pass.
        const std::vector<CSubUnit*>& regiments = ReadRegiments(*army, scratch);
        if (regiments.empty()) continue;
        const bool busy = IsBusy(*army);
        // A busy army is judged by the province it is bound for, since that is the one losing it,
        // while distance is measured from where it stands now.
        const CProvince* place = busy ? GetArmyHeading(*army) : location;
        if (!place) place = location;
        // An idle army with enemies around it holds its ground.
        if (!busy && king && king->CountEnemyRegimentsAround(*location, false, nullptr) > 0) continue;
        if (place == &target) continue;
        int32_t armyTake = std::min(static_cast<int32_t>(regiments.size()), deficit);
        const float distance = AIFloat(location->GetDistanceTo(target.GetId()));
        float score = distance;
        if (GarrisonPlanHolds(plan.provinces, place)) {
            // An army of another garrisoned province leaves only what that
            // province can spare, and only to a province worse off.
            const float placeShare = static_cast<float>(place->GetGarrisonValue()) / 1000.0f / plan.valueTotal;
            // The same share as in DistributeInArea, but without raising it for enemies in the
            // province.
            int32_t placeTarget = GarrisonPlanRound(placeShare * static_cast<float>(plan.armyRegiments));
            if (!plan.defended) placeTarget = std::min(placeTarget, place->GetSupplyLimit(GetTag()).GetRaw() / 1000);
            const GarrisonCounts placeCounts = plan.counted.At(*this, plan.armies, place->GetId());
            const int32_t placeAssigned = GarrisonPlanSum(placeCounts);
            // The last regiment of a garrisoned province is never drawn away.
            if (placeAssigned <= 1) continue;
            // With 8 regiments there and a target of 5, at most 3 may go; a province at or below
            // its target gives none.
            armyTake = std::min(armyTake, placeAssigned - placeTarget);
            if (armyTake < 1) continue;
            const int32_t remain = placeAssigned - armyTake;
            // How short the source would be afterwards: a target of 5 with 6 remaining gives
            // -0.17. Emptying it counts as 4, the same as an empty destination, so that alone does
            // not justify the move.
            const float srcRatio =
                remain > 0 ? static_cast<float>(placeTarget - remain) / static_cast<float>(remain) : 4.0f;
            if (destRatio <= srcRatio) continue;
            // Between equal provinces this would only swap the counts, 3 and 2 becoming 2 and 3,
            // and a later run could send the regiment back.
            if (regiments.size() == 1 && targetShare == placeShare && placeAssigned == assigned + 1) continue;
            score = srcRatio * 100.0f + static_cast<float>(place->GetGarrisonValue()) / 1000.0f + distance;
            for (int32_t category = 0; category < 3; ++category) {
                const size_t c = static_cast<size_t>(category);
                // A category counts as lacking when the target is at least two behind the source:
                // with 4 infantry there and 1 here, each infantry regiment of the army lowers the
                // score by 20.
                if (targetCounts[c] >= placeCounts[c] - 1) continue;
                const auto ofCategory = std::count_if(regiments.begin(), regiments.end(), [category](const CSubUnit* r) {
                    return GarrisonPlanCategory(r) == category;
                });
                score -= 20.0f * static_cast<float>(ofCategory);
            }
        }
        if (!best || score < bestScore) {
            best = army;
            bestScore = score;
            take = armyTake;
        }
    }
    return best;
}

// The given army keeps take regiments and is moved by the caller; the rest go to a new army that
// stays in its place. Without a king or a location nothing is split, and the caller moves the army
// whole.
void CAIGarrisonMinister::SplitArmy(const SAreaPlan& plan, CUnit& army, int32_t take, GarrisonCounts& targetCounts) {
    CAIKing* king = GetGarrisonKing();
    CProvince* location = army.GetLocation();
    if (!king || !location) return;
    // The rest of a busy army takes over its old destination, so the province it was bound for
    // still gets them.
    const CProvince* heading = IsBusy(army) ? GetArmyHeading(army) : nullptr;
    const CProvince* place = heading ? heading : location;
    const CId id = CreateNewId();
    king->CreateArmy(id, *location);
    m_pendingUnits.push_back(id);
    const GarrisonCounts here = CountGarrisonAt(plan.armies, location->GetId());
    SGarrisonPlacement placement;
    placement.provinceId = place->GetId();
    placement.armyId = id;
    // The view shrinks with every transfer posted, so the count ends.
    const int32_t times = CountRegiments(army) - take;
    for (int32_t i = 0; i < times; ++i) {
        const std::vector<CSubUnit*> regiments = RegimentsOf(army);
        // The army itself always keeps at least one regiment.
        if (regiments.size() <= 1) break;
        CSubUnit* choice = nullptr;
        for (int32_t category = 0; category < 3; ++category) {
            const size_t c = static_cast<size_t>(category);
            // Leaves behind categories the target already has nearly as many of as this province.
            // The loop does not stop at the first match, so artillery is preferred to cavalry and
            // cavalry to infantry.
            if (targetCounts[c] < here[c] - 1) continue;
            const auto first = std::find_if(regiments.begin(), regiments.end(), [category](const CSubUnit* r) {
                return GarrisonPlanCategory(r) == category;
            });
            if (first != regiments.end()) choice = *first;
        }
        if (!choice) choice = regiments.back();
        king->TransferSubUnit(id, *choice);
        if (const int32_t category = GarrisonPlanCategory(choice); category >= 0) {
            ++placement.regiments[static_cast<size_t>(category)];
            ++targetCounts[static_cast<size_t>(category)];
        }
    }
    // Stored only now, with its final counts. CountGarrisonAt includes placements, so the new
    // army's regiments count at their province before it exists.
    m_placements.push_back(placement);
}

// Serves the areas from most missing down and draws on m_surplus, first by keeping armies from
// shipping out, then on foot, then by ship. Missing figures are corrected on both sides as armies
// are assigned, so later areas see what is left.
void CAIGarrisonMinister::MoveSurplusBetweenAreas() {
    const CCountry& country = *GetOwnCountry();
    CAIKing& king = *GetGarrisonKing();
    const COwnerArea* capitalArea = country.GetCapitalArea();
    if (m_onlyCapitalThreatened)
        for (const COwnerArea* area : m_sortedAreas)
            if (area != capitalArea && area->GetGarrisonMissing() > 0) m_onlyCapitalThreatened = false;
    // Null if there is no such minister, hence the tests below.
    auto* transport = dynamic_cast<CAITransportMinister*>(king.GetMinister(AI_MINISTER_TRANSPORT));

    for (COwnerArea* area : m_sortedAreas) {
        if (m_surplus.empty()) break;
        int32_t need = area->GetGarrisonMissing();
        // When nothing else is in need, the capital area gathers spare armies: it asks for at
        // least 10 even if it misses none.
        if (m_onlyCapitalThreatened && need < 10 && area == capitalArea)
            need = 10;
        else if (need <= 0)
            continue;

        // Armies about to ship out of this area to where they are not
        // missed stay instead.
        if (transport)
            if (const std::vector<CUnit*>* shipping = transport->GetArmies()) {
                // A copy, because AddArmy takes the army over from the transport minister whose
                // list this is.
                const std::vector<CUnit*> armies = *shipping;
                for (CUnit* army : armies) {
                    if (need <= 0) break;
                    const CArmy* land = army->AsArmy();
                    const CProvince* goal = land ? GarrisonPlanProvince(land->GetTransportDestination()) : nullptr;
                    const CProvince* location = army->GetLocation();
                    if (!goal || army->IsEmbarked() || !location || location->GetOwnerArea() != area) continue;
                    COwnerArea* goalArea = goal->GetOwnerArea();
                    if (!goalArea || goalArea == area || !(goal->GetControllerTag() == GetTag())) continue;
                    if (goalArea->GetGarrisonMissing() >= 0) continue;
                    const int32_t regiments = CountRegiments(*army);
                    // The army must fit both sides. With 4 needed here and 3 spare at the goal, an
                    // army of 3 stays: the goal goes to 0 and 1 is still needed.
                    if (regiments > std::min(need, -goalArea->GetGarrisonMissing())) continue;
                    AddArmy(*army);
                    // The goal area had counted this army as held, so losing it uses up part of
                    // its surplus.
                    goalArea->SetGarrisonMissing(goalArea->GetGarrisonMissing() + regiments);
                    need -= regiments;
                }
            }

        CProvince* best = nullptr;
        CProvince* bestPort = nullptr;
        for (CProvince* province : area->GetProvinces()) {
            if (!(province->GetControllerTag() == GetTag())) continue;
            if (!best || province->GetGarrisonValue() > best->GetGarrisonValue()) best = province;
            if (province->IsOwnedPort() && (!bestPort || province->GetGarrisonValue() > bestPort->GetGarrisonValue()))
                bestPort = province;
        }

        // The index advances only past armies that stay listed; after an erase the next army has
        // moved into the same slot.
        for (size_t i = 0; i < m_surplus.size() && need > 0;) {
            CUnit* spare = m_surplus[i];
            if (spare->GetAIAgent() != this) {
                m_surplus.erase(m_surplus.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            CProvince* location = spare->GetLocation();
            if (location && location->GetOwnerArea() == area) {
                // Of no use to its own area, but kept for the areas still to come.
                ++i;
                continue;
            }
            // Searched from the back, where the areas with the most to spare were filed. An army
            // whose area was not planned, or has nothing left to give, is dropped for the rest of
            // the run.
            const auto source = std::find(m_sortedAreas.rbegin(), m_sortedAreas.rend(),
                                          location ? location->GetOwnerArea() : nullptr);
            if (!location || source == m_sortedAreas.rend() || (*source)->GetGarrisonMissing() >= 0) {
                m_surplus.erase(m_surplus.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            COwnerArea* from = *source;
            // With 5 needed and 3 to spare at the source, the cap is 3.
            const int32_t cap = std::min(need, -from->GetGarrisonMissing());
            const bool walk = best && spare->GetTravelTime(*location, *best) > 0;
            const bool ship = bestPort && transport && transport->CanTransport(*spare, *bestPort);
            if (CountRegiments(*spare) > cap && (walk || ship)) {
                // What the area needs goes; the rest stays where it stands.
                CId split;
                bool made = false;
                SGarrisonPlacement placement;
                placement.provinceId = location->GetId();
                std::vector<CSubUnit*> regiments = RegimentsOf(*spare);
                // An army of 8 for a need of 5 leaves 3 behind. The new army is created only with
                // the first regiment to leave, so no empty one is posted.
                while (static_cast<int32_t>(regiments.size()) > need && regiments.size() > 1) {
                    if (!made) {
                        split = CreateArmyFor(location->GetId());
                        made = true;
                    }
                    CSubUnit* last = regiments.back();
                    king.TransferSubUnit(split, *last);
                    if (const int32_t category = GarrisonPlanCategory(last); category >= 0)
                        ++placement.regiments[static_cast<size_t>(category)];
                    // Read again after each transfer so that a regiment already posted is not
                    // picked twice.
                    regiments = RegimentsOf(*spare);
                }
                if (made) {
                    placement.armyId = split;
                    m_placements.push_back(placement);
                }
            }
            // Counted after the split, so only the regiments that really leave are booked.
            const int32_t regiments = CountRegiments(*spare);
            if (walk) {
                m_surplus.erase(m_surplus.begin() + static_cast<std::ptrdiff_t>(i));
                need -= regiments;
                from->SetGarrisonMissing(from->GetGarrisonMissing() + regiments);
                if (MoveUnit(*spare, *best, 0) == AI_MOVE_ORDERED) AssignArmy(*spare, best->GetId());
                continue;
            }
            if (!bestPort) break;
            // A refused shipment ends the search for this area, but the army stays listed and may
            // still serve the next one.
            if (king.SendArmyByTransport(*spare, *bestPort, 0) != AI_MOVE_ORDERED) break;
            m_surplus.erase(m_surplus.begin() + static_cast<std::ptrdiff_t>(i));
            need -= regiments;
            from->SetGarrisonMissing(from->GetGarrisonMissing() + regiments);
        }
        // What could not be covered stays on the area. For a capital area raised to 10 this is the
        // rest of that figure: after 6 arrive it shows 4.
        area->SetGarrisonMissing(need);
    }
}
