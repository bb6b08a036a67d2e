/*
 * Runs a group of armies that is first brought together into one stack and then hunts with it.
 * Think picks the phase by the number of armies held: several go through Gather and on to
 * MergeArmies, a single one passes checks for assault, rebels, morale and losses before it gets a
 * target. ChooseTarget filters provinces with IsCandidateTarget and ranks the rest with
 * ScoreTarget. m_bestScore carries the current target's score from one think to the next, so that
 * a marching army can weigh a new find against the one it is heading for.
 */
#include "ai/AIBigArmyPlan.h"

#include <algorithm>
#include <memory>

#include "ai/AIKing.h"
#include "ai/FrontShared.h"
#include "commands/UnitCommands.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "game/GameState.h"
#include "map/Map.h"
#include "map/MapTypes.h"
#include "map/OwnerArea.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "map/RebelFaction.h"
#include "map/RebelType.h"
#include "military/Unit.h"
#include "military/UnitList.h"

namespace {

// A target must score below this to be chosen at all.
constexpr float kBigArmyScoreBound = 10000.0f;
// A marching army turns only for a target this much better.
constexpr float kBigArmyDivertMargin = 10.0f;

bool BigArmyIdle(const CUnit& army) { return !army.IsInBattle() && !army.IsMoving() && !army.IsRetreating(); }

// Strength in whole regiments.
int32_t BigArmyWhole(const CUnit& unit) { return unit.GetTotalStrength().GetRaw() / 1000; }

// The faction's type raises rebels who side with someone or fight for a
// nation: clearing them is worth more than a plain enemy province.
bool BigArmyFactionHasCause(const CRebelFaction* faction, bool defectionOnly) {
    // Callers pass the result of a faction lookup straight in, so a null faction is accepted and
    // counts as having no cause.
    const CRebelType* type = faction ? faction->GetType() : nullptr;
    if (!type) return false;
    if (defectionOnly) return type->GetDefection() != ERebelRule::None;
    return type->GetDefection() != ERebelRule::None || type->GetIndependence() != ERebelRule::None;
}

}  // namespace

void FindEnemyArmiesNear(const CCountryTag& tag, const COwnerArea& area, std::vector<CUnit*>& out) {
    const CCountry* own = FrontCountry(tag);
    if (!own) return;
    const CProvince* best = nullptr;
    int32_t most = 0;
    auto look = [&](const COwnerArea& where) {
        for (const CProvince* province : where.GetProvinces()) {
            if (!province) continue;
            const int32_t regiments = province->GetUnits().CountHostileRegiments(tag);
            // The count must be strictly higher, and most starts at 0, so a province without
            // hostile regiments is never picked. With counts of 3, 5 and 5 the second province
            // wins.
            if (regiments > most) {
                most = regiments;
                best = province;
            }
        }
    };
    look(area);
    for (const COwnerArea::SAreaNeighbor& neighbour : area.GetNeighbors()) {
        const COwnerArea* next = neighbour.area;
        if (!next || next->GetProvinces().empty() || !own->IsAtWarWith(next->GetTag())) continue;
        // Access is tested on the area's first province only and stands for the whole area.
        const CProvince* first = next->GetProvinces().front();
        if (first && own->HasAccessToProvince(*first)) look(*next);
    }
    if (!best) return;
    // Units are added behind whatever the list already holds; it is not cleared here.
    for (CUnit* unit : best->GetUnits().GetUnits())
        if (unit && own->IsAtWarWith(unit->GetOwner())) out.push_back(unit);
}

CAIBigArmyPlan::CAIBigArmyPlan(CAIAgent& king) : CAILandAttackPlan(king) {}

CAIBigArmyPlan::~CAIBigArmyPlan() = default;

void CAIBigArmyPlan::Init(CAIAgent* parent, int32_t provinceId) {
    SetParent(parent);
    m_target = 0;
    m_bestScore = kNoTarget;
    m_gatherProvince = provinceId;
    m_reinforcing = false;
    m_armyLost = false;
}

void CAIBigArmyPlan::Start() {
    // Gathering comes before the base start, so an army lost on this first attempt already shows
    // in HasWork when the base class takes over.
    Gather();
    CAIPlan::Start();
    SetThinkCountdown(1);
}

bool CAIBigArmyPlan::HasWork() const {
    // Once set, m_armyLost stays set until Init runs again, so a plan that lost an army has no
    // work from then on, whatever its other armies do.
    if (m_armies.empty() || m_armyLost) return false;
    for (const CUnit* army : m_armies)
        if (army->IsInBattle() || army->IsSieging() || army->IsMoving()) return true;
    // When nobody fights, besieges or marches, the first army's area alone decides whether enemies
    // are near.
    const CProvince* location = m_armies.front()->GetLocation();
    const COwnerArea* area = location ? location->GetOwnerArea() : nullptr;
    if (!area) return false;
    std::vector<CUnit*> enemies;
    FindEnemyArmiesNear(GetTag(), *area, enemies);
    return !enemies.empty();
}

CProvince* CAIBigArmyPlan::GetLargestArmyLocation() const {
    const CUnit* largest = nullptr;
    for (const CUnit* army : m_armies)
        if (!largest || army->GetSubUnitCount() > largest->GetSubUnitCount()) largest = army;
    if (largest) return largest->GetLocation();
    const CCountry* own = FrontCountry(GetTag());
    return own ? own->GetCapitalProvince() : nullptr;
}

void CAIBigArmyPlan::Gather() {
    const CProvince* gather = FrontMapProvince(m_gatherProvince);
    // Checked on each call, so a gathering province that falls to someone else is replaced before
    // any orders go out. The id becomes 0 when there is neither an army location nor a capital.
    if (!gather || !(gather->GetCurrentController() == GetTag())) {
        const CProvince* largest = GetLargestArmyLocation();
        m_gatherProvince = largest ? largest->GetId() : 0;
    }
    CProvince* province = FrontMapProvince(m_gatherProvince);
    // The loop runs over a copy, so handing an army over may change m_armies without upsetting the
    // iteration.
    const std::vector<CUnit*> armies = m_armies;
    for (CUnit* army : armies) {
        if (army->GetLocation() == province) continue;
        // An army already on its way keeps its path instead of being ordered again at each think.
        if (army->IsMoving() && army->GetPathDestination() == province) continue;
        if (army->IsRetreating() || army->IsInBattle()) continue;
        // Without a gathering province, or when the move is not ordered, the army goes back to the
        // king and the plan is marked as having lost one.
        if (!province || MoveUnit(*army, *province, 0) != AI_MOVE_ORDERED) {
            HandToKing(*army);
            m_armyLost = true;
        }
    }
    // The unit count covers the whole province and not just this plan's armies, so MergeArmies
    // checks again which of its own stand there idle.
    if (province && m_armies.size() > 1 && province->GetUnits().GetCount() > 1) MergeArmies();
}

void CAIBigArmyPlan::MergeArmies() {
    const CProvince* province = FrontMapProvince(m_gatherProvince);
    CUnit* first = nullptr;
    for (CUnit* army : m_armies)
        if (army->GetLocation() == province && BigArmyIdle(*army)) {
            first = army;
            break;
        }
    if (!first) return;
    std::vector<CUnit*> joining;
    // A copy again, because RemoveArmy changes m_armies during the walk.
    for (CUnit* army : std::vector<CUnit*>(m_armies))
        if (army != first && army->GetLocation() == province && BigArmyIdle(*army)) {
            // The army leaves the plan before the merge, so m_armies keeps no pointer to a unit
            // that is absorbed into the first one.
            RemoveArmy(*army);
            joining.push_back(army);
        }
    MergeUnits(*first, &joining, true);
}

// One passing rule is enough, and the tests run from cheap to costly. This only says that the army
// may go there; whether it is worth it is left to ScoreTarget.
bool CAIBigArmyPlan::IsCandidateTarget(const CUnit& army, const CProvince& province) const {
    const CCountryTag& tag = GetTag();
    if (province.GetOwnerTag() == tag || province.GetCurrentController() == tag) return true;
    // The raw limit is cut to whole regiments: 12500 gives 12, so 12 regiments pass and 13 need
    // one of the other rules.
    if (province.GetSupplyLimit(tag).GetRaw() / 1000 >= army.GetSubUnitCount()) return true;
    if (province.HasNeighborControlledBy(tag)) return true;
    const CCountry* own = FrontCountry(tag);
    // Last rule: an enemy now in the army's own province is marching into this one, so the army
    // may follow it regardless of supply.
    if (const CProvince* location = army.GetLocation(); own && location)
        for (const CUnit* unit : location->GetUnits().GetUnits())
            if (unit && own->IsAtWarWith(unit->GetOwner()) && unit->IsMoving() &&
                unit->GetNextPathProvince() == &province)
                return true;
    return false;
}

float CAIBigArmyPlan::ScoreTarget(const CUnit& army, const CProvince& province) const {
    const CCountry* own = FrontCountry(GetTag());
    const CProvince* location = army.GetLocation();
    if (!own || !location) return kNoTarget;
    const CGameState* game = GetGameState();
    int32_t enemyRegiments = 0, friendlyRegiments = 0, rebelRegiments = 0;
    float enemyStrength = 0.0f, friendlyStrength = 0.0f, rebelStrength = 0.0f;
    bool retreatsFromHere = false;
    for (const CUnit* unit : province.GetUnits().GetUnits()) {
        if (!unit || unit->IsNavy() || unit == &army) continue;
        const bool still = !unit->IsMoving() && !unit->IsRetreating();
        const CCountryTag& owner = unit->GetOwner();
        // Units of countries that grant access count as friends. Of the others only those at war
        // count, and neutral units are left out of both sums.
        if (!own->HasAccessToCountry(owner)) {
            if (!own->IsAtWarWith(owner)) continue;
            // This stands before the check for standing units, so even a rebel band on the march
            // rules the province out.
            if (owner.IsRebels() && !(province.GetOwnerTag() == GetTag())) {
                const CRebelFaction* faction = game ? game->FindRebelFactionOfUnit(*unit) : nullptr;
                // Rebels who would join this country are left to do so.
                if (faction && faction->WouldDefectTo(GetTag())) return kNoTarget;
            }
            // Enemies on their way out are not counted here; the neighbour loop below counts those
            // on their way in.
            if (!still) continue;
            enemyRegiments += unit->GetSubUnitCount();
            enemyStrength += static_cast<float>(BigArmyWhole(*unit));
            if (owner.IsRebels()) {
                rebelRegiments += unit->GetSubUnitCount();
                rebelStrength += static_cast<float>(BigArmyWhole(*unit));
            }
        } else if (still) {
            friendlyRegiments += unit->GetSubUnitCount();
            friendlyStrength += static_cast<float>(BigArmyWhole(*unit));
        }
    }
    FrontForLandNeighbours(province, [&](const CProvince& next) {
        for (const CUnit* unit : next.GetUnits().GetUnits()) {
            if (!unit || unit->IsNavy() || !own->IsAtWarWith(unit->GetOwner())) continue;
            if (!(unit->IsMoving() || unit->IsRetreating()) || unit->GetNextPathProvince() != &province) continue;
            enemyRegiments += unit->GetSubUnitCount();
            enemyStrength += static_cast<float>(BigArmyWhole(*unit));
            // The enemy is fleeing from the army's own province into this one, which makes it a
            // pursuit and earns a bonus further down.
            if (unit->IsRetreating() && &next == location) retreatsFromHere = true;
        }
    });
    // Friends hold it well enough.
    if (friendlyRegiments >= 1 && !retreatsFromHere && enemyStrength < friendlyStrength) return kNoTarget;
    const float distance = static_cast<float>(location->GetDistanceToProvince(province).GetRaw()) / 1000.0f;
    // Nobody to fight, so this is about taking ground. A besieging army stays at its siege and a
    // marching one is not diverted, which means only enemy stacks can turn an army under way.
    if (enemyRegiments == 0) {
        if (army.IsSieging() && IsCandidateTarget(army, *location)) return kNoTarget;
        if (army.IsMoving()) return kNoTarget;
        if (!own->IsAtWarWith(province.GetControllerTag())) return kNoTarget;
        if (province.GetOwnerTag() == GetTag() && province.GetControllerTag().IsRebels() && game &&
            BigArmyFactionHasCause(game->FindRebelFactionInProvince(province), true))
            return distance + 10.0f;
        // The 2000 puts plain enemy provinces behind nearby fights. At distance 120 such a
        // province scores 2120, one held by defecting rebels 130, and a plain fight 120.
        return distance + 2000.0f;
    }
    const float armyRegiments = static_cast<float>(army.GetSubUnitCount());
    const float armyStrength = static_cast<float>(BigArmyWhole(army));
    // The added ones keep both divisors above zero. For 10 enemy regiments of strength 9 against
    // 12 of strength 11 with 3 friends of strength 3, r1 is 11/16, r2 is 10/15, and the ratio is
    // about 0.68.
    const float r1 = (static_cast<float>(enemyRegiments) + 1.0f) /
                     (armyRegiments + static_cast<float>(friendlyRegiments) + 1.0f);
    const float r2 = (enemyStrength + 1.0f) / (armyStrength + friendlyStrength + 1.0f);
    const float ratio = (r1 + r2) * 0.5f;
    float threshold = 1.0f;
    // On the country's own land the accepted odds rise with the rebel share of the enemy: 1.5 when
    // all are rebels, 1.25 when half of them are, 1.0 when none are.
    if (province.GetOwnerTag() == GetTag())
        threshold = 1.0f + 0.25f * (static_cast<float>(rebelRegiments) /
                                        static_cast<float>(std::max(enemyRegiments, 1)) +
                                    rebelStrength / std::max(enemyStrength, 0.01f));
    if (ratio > threshold) return kNoTarget;
    float score = distance;
    // A ratio above 1 gets this far only on own land against rebels. There a bigger stack is more
    // urgent: 8 regiments at distance 50 score 26.
    if (ratio > 1.0f) score = distance - 3.0f * static_cast<float>(enemyRegiments);
    if (province.GetId() == own->GetCapital()) score -= 10.0f;
    if (retreatsFromHere) score -= 20.0f;
    return score;
}

CProvince* CAIBigArmyPlan::ChooseTarget(const CUnit& army) {
    const CProvince* location = army.GetLocation();
    const COwnerArea* area = location ? location->GetOwnerArea() : nullptr;
    const CCountry* own = FrontCountry(GetTag());
    if (!area || !own) return nullptr;
    CProvince* target = nullptr;
    // The bound lies well below kNoTarget, so a province that ScoreTarget refuses can never win.
    float best = kBigArmyScoreBound;
    auto consider = [&](const COwnerArea& where) {
        for (CProvince* province : where.GetProvinces()) {
            if (!province || !IsCandidateTarget(army, *province)) continue;
            const float score = ScoreTarget(army, *province);
            if (score < best) {
                best = score;
                target = province;
            }
        }
    };
    consider(*area);
    for (const COwnerArea::SAreaNeighbor& neighbour : area->GetNeighbors()) {
        const COwnerArea* next = neighbour.area;
        if (!next || next->GetProvinces().empty()) continue;
        const CCountryTag holder = next->GetTag();
        const CProvince* first = next->GetProvinces().front();
        // The country's own areas are searched without further tests; others need both war and
        // access to their first province.
        if (holder == GetTag() || (own->IsAtWarWith(holder) && first && own->HasAccessToProvince(*first)))
            consider(*next);
    }
    // Written only on success, so the caller has to reset the score itself when null comes back.
    if (target) m_bestScore = best;
    return target;
}

void CAIBigArmyPlan::Think() {
    // Set before anything else, so each early return below still leads to another think.
    SetThinkCountdown(1);
    if (m_armies.size() > 1) {
        Gather();
        return;
    }
    if (m_armies.empty()) return;
    CUnit& army = *m_armies.front();
    if (army.IsRetreating() || army.IsInBattle()) return;
    CAIKing* king = GetPlanKing();
    // Assaults that the king orders use up this think; otherwise the besieging army may still look
    // for a target.
    if (army.IsSieging() && !army.IsMoving() && king && king->OrderAssaults(m_armies)) return;
    const CCountry* own = FrontCountry(GetTag());
    CProvince* location = army.GetLocation();
    if (!own || !location) return;
    if (location->GetOwnerTag() == GetTag() && location->GetControllerTag().IsRebels()) {
        const CGameState* game = GetGameState();
        if (game && BigArmyFactionHasCause(game->FindRebelFactionInProvince(*location), false)) {
            // Rebels with a cause hold it: the army stays to win it back.
            if (army.IsMoving()) PostCancelMovement(army);
            return;
        }
    }
    // A tired army gets no new orders while no hostile regiment shares its province. With a land
    // morale of 3000 raw, an average of 1499 waits and 1500 goes on.
    const int64_t halfMorale = int64_t{own->GetLandMorale().GetRaw()} / 2;
    if (army.GetAverageMorale().GetRaw() < halfMorale &&
        location->GetUnits().CountHostileRegiments(GetTag()) == 0)
        return;
    const int64_t strength = army.GetTotalStrength().GetRaw();
    const int64_t regiments = army.GetSubUnitCount();
    if (own->IsAtWar() && own->GetManpower().GetRaw() > 2000) {
        // A full regiment is 1000 raw, so 10 regiments go to refill once they drop below 3400.
        if (strength < 340 * regiments && king) {
            if (CProvince* refill = FrontMapProvince(king->FindReinforcementProvince(army))) {
                m_reinforcing = true;
                if (location != refill && army.GetPathDestination() != refill) MoveUnit(army, *refill, 0);
            }
        }
        // The higher limit here keeps the army from leaving half filled: 10 regiments that began
        // refilling below 3400 wait until 7500. An occupation ratio of 300 raw or more sends them
        // out early.
        if (m_reinforcing && strength < 750 * regiments && own->GetOccupationRatio().GetRaw() < 300) return;
    }
    // Saved first, because ChooseTarget overwrites m_bestScore.
    const float oldScore = m_bestScore;
    m_reinforcing = false;
    CProvince* target = ChooseTarget(army);
    if (!target) {
        // After this reset, a target found later beats the old score by far more than the divert
        // margin.
        m_bestScore = kNoTarget;
        return;
    }
    if (!army.IsMoving()) {
        MoveUnit(army, *target, 0);
        return;
    }
    const CProvince* destination = army.GetPathDestination();
    // Turning needs a gain above the margin, a different destination and more than one step left
    // to go. From 150 to 138 the army turns, from 150 to 141 it marches on.
    if (oldScore - m_bestScore > kBigArmyDivertMargin && destination != target &&
        army.GetNextPathProvince() != destination) {
        MoveUnit(army, *target, 0);
        return;
    }
    // The march continues, so the score of the present destination is put back; otherwise small
    // gains would shift the baseline for the next comparison.
    m_bestScore = oldScore;
}
