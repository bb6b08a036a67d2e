// The front's deployment and attacks: hopeless attacks stopped, idle armies
// sent to the front line, the enemy provinces next to the front scored and
// attacked when enough strength gathers, the departures timed so that the
// armies arrive together.
#include "ai/Front.h"

#include <algorithm>
#include <optional>

#include "ai/AIFloat.h"
#include "ai/AIKing.h"
#include "ai/AIStrategy.h"
#include "ai/FrontProvince.h"
#include "ai/FrontShared.h"
#include "game/GameState.h"
#include "map/OwnerArea.h"
#include "map/RebelFaction.h"
#include "military/Unit.h"

namespace {

// Below this share of the defence an attack is called off.
constexpr float kAttackHopelessRatio = 0.66f;
// From this share on a target counts as attacked already.
constexpr float kAttackSettledRatio = 3.0f;
// The ratio of a target nobody defends.
constexpr float kAttackUndefendedRatio = 1000000.0f;
// Marches longer than this many days neither stretch the others' waiting
// nor count as coming to the defence.
constexpr int32_t kAttackLongMarchDays = 60;

// Attack over defence: 0 without attack, 1,000,000 without defence.
float AttackRatio(const CFrontProvince& target) {
    // The attack is tested first, so a target with neither attackers nor defenders gives 0, not
    // the undefended ratio. Both tests for zero come before the division, which therefore never
    // divides by zero. An attack of 9 against a defence of 6 gives 1.5.
    const float attack = target.GetAttackStrength();
    if (attack == 0.0f) return 0.0f;
    const float defence = target.GetDefenceStrength();
    if (defence == 0.0f) return kAttackUndefendedRatio;
    return attack / defence;
}

// The army stands still, without an order, a siege or a battle.
bool AttackIsFree(const CFront& front, const CUnit& army) {
    return !front.IsArmyBusy(army) && !army.IsSieging() && !army.IsInBattle();
}

}  // namespace

// Works in two passes over the front's armies. The first rebuilds each target's attacker list just
// to judge the attacks under way and empties it again; the second hands out marches to idle
// armies. Stopping comes first, so an army halted in the first pass can be given a new march in
// the second, if the checks there let it through.
void CFront::CheckAttacksAndDeploy() {
    const CCountry* own = GetOwnCountry();
    CAIKing* king = GetFrontKing();

    // Part one: attacks that have become hopeless stop; armies that would
    // only march through a target stop there.
    for (const std::unique_ptr<CFrontProvince>& owned : m_targets) {
        CFrontProvince& target = *owned;
        const CProvince* province = FrontMapProvince(target.GetProvinceId());
        if (!province) continue;
        target.attackers.clear();
        // The loop runs over a copy, so a change to m_armies while orders are being cancelled
        // cannot upset the iteration.
        const std::vector<CUnit*> armies = m_armies;
        for (CUnit* army : armies) {
            const CProvince* location = army->GetLocation();
            if (!location || army->IsRetreating() || army->IsSieging() || IsWithdrawn(*army)) continue;
            if (location == province) {
                // An army already standing in the target counts as an attacker, whether it has an
                // order or not.
                target.attackers.push_back(army);
            } else if (army->IsMoving() && army->GetNextPathProvince() == province) {
                // The target is the next step of the march. If it is also the last, the army is an
                // attacker; otherwise it would only pass through and is halted before it enters.
                if (army->GetPathDestination() == province)
                    target.attackers.push_back(army);
                else
                    StopArmy(*army);
            } else {
                // This catches armies whose next step is not the target but whose heading is, for
                // instance one still waiting for its departure. Only those in a neighbouring
                // province count, so armies still far away don't make an attack look stronger.
                const CProvince* heading = GetArmyHeading(*army);
                if (heading == province && FrontIsNeighbour(*province, *location)) target.attackers.push_back(army);
            }
        }
        if (!target.attackers.empty()) {
            const float attack = target.GetAttackStrength();
            const float defence = target.GetDefenceStrength();
            // An attack of 6 against a defence of 10 gives 0.6 and is stopped; 7 against 10 gives
            // 0.7 and goes on. With no defence the division is skipped and the attack goes on,
            // unless its own strength is 0.
            if (attack == 0.0f || (defence != 0.0f && attack / defence < kAttackHopelessRatio))
                for (CUnit* army : std::vector<CUnit*>(target.attackers))
                    if (IsArmyBusy(*army)) StopArmy(*army);
        }
        // The list was only scratch space here; PlanAttacks fills it anew by its own rules.
        target.attackers.clear();
    }

    // Part two: idle armies away from the contact line go to it.
    const int64_t halfMorale = own ? int64_t{own->GetLandMorale().GetRaw()} * 500 / 1000 : 0;
    const std::vector<CUnit*> armies = m_armies;
    for (CUnit* army : armies) {
        // The copy may still name an army that has left m_armies since the loop began; such an
        // army is passed over.
        if (!FrontHolds(m_armies, army)) continue;
        CProvince* location = army->GetLocation();
        if (!location || army->IsRetreating() || army->IsInBattle() || army->IsSieging() || location->HasCombat())
            continue;
        // An idle army below half morale stays where it is instead of being sent to the line.
        if (!IsArmyBusy(*army) && army->GetAverageMorale().GetRaw() < halfMorale) continue;
        if (IsWithdrawn(*army) || BordersEnemy(location->GetId()) || IsArmyBusy(*army)) continue;
        // With enemy regiments around it, the army is kept in place even though its province
        // doesn't border the enemy.
        if (king && king->CountEnemyRegimentsAround(*location, true, nullptr) > 0) continue;

        CProvince* destination = nullptr;
        CFrontProvince* record = nullptr;
        // The first neighbour with a front record wins; once it is found, the remaining calls
        // return at once.
        FrontForNeighbours(*location, [&](CProvince& next, int32_t) {
            if (record) return;
            if (CFrontProvince* found = FindFrontProvince(next.GetId())) {
                record = found;
                destination = &next;
            }
        });
        // No front province is adjacent, so the army heads for the nearest one, or rather for a
        // province just behind it. From there a later call finds the front province as a neighbour
        // and takes the last step through the search above.
        if (!destination) {
            CProvince* nearest = nullptr;
            float best = 100000.0f;
            for (const std::unique_ptr<CFrontProvince>& owned : m_provinces) {
                CProvince* province = FrontMapProvince(owned->GetProvinceId());
                if (!province) continue;
                const float distance = AIFloat(location->GetDistanceTo(province->GetId()));
                if (distance < best) {
                    best = distance;
                    nearest = province;
                }
            }
            if (!nearest) continue;
            destination = nearest;
            float bestNext = 0.0f;
            CProvince* behind = nullptr;
            // Among the land neighbours of the nearest front province, those the country may enter
            // and that don't border the enemy are compared, and the one closest to the army is
            // taken. If there is none, the front province itself stays the destination.
            FrontForLandNeighbours(*nearest, [&](CProvince& next) {
                if (!FrontHasValidOwner(next) || !own || !own->HasAccessToProvince(next) || BordersEnemy(next.GetId()))
                    return;
                const float distance = AIFloat(location->GetDistanceTo(next.GetId()));
                if (!behind || distance < bestNext) {
                    behind = &next;
                    bestNext = distance;
                }
            });
            if (behind) destination = behind;
        }
        if (destination == location) continue;
        if (MoveUnit(*army, *destination, 0) == AI_MOVE_ORDERED) AssignArmy(*army, destination->GetId(), 0);
        // Only a front province found next to the army is credited with it here. On the long way
        // round record is still null, so nothing is booked.
        if (record) {
            record->assignedRegiments += CountRegiments(*army);
            record->units.push_back(army);
        }
    }
}

// Returns the strongest army that can leave source for target, or null when none is left. It
// changes nothing itself: the caller must add the result to target.attackers before asking again,
// or the same army would come back.
CUnit* CFront::PickArmyToSend(CFrontProvince& source, CFrontProvince& target, const std::vector<CUnit*>& taken) {
    const CProvince* from = FrontMapProvince(source.GetProvinceId());
    const CProvince* into = FrontMapProvince(target.GetProvinceId());
    if (!from || from->HasCombat()) return nullptr;
    const CCountry* own = GetOwnCountry();
    const CFixedPoint landMorale = own ? own->GetLandMorale() : CFixedPoint(0);
    CUnit* best = nullptr;
    float bestValue = 0.0f;
    for (CUnit* army : source.units) {
        if (!army || !army->IsArmy() || IsArmyBusy(*army) || army->IsRetreating() || army->IsSieging()) continue;
        if (army->GetLocation() != from || CountRegiments(*army) < 1) continue;
        // An army is used for one attack at a time: taken holds those launched at earlier targets,
        // target.attackers those already gathered for this one.
        if (FrontHolds(taken, army) || FrontHolds(target.attackers, army) || IsWithdrawn(*army)) continue;
        // Armies below a fifth of the country's land morale are not sent. With a land morale of 3,
        // an army at 0.5 has about 0.17 and stays.
        if (AIFloat(FixedDividedBy(army->GetAverageMorale(), landMorale)) < 0.2f) continue;
        const float value = CombatValueAt(*army, true, true, into, false);
        // The first eligible army is accepted whatever its value, so even one worth 0 can be
        // returned. On a tie the earlier one in the list is kept.
        if (!best || value > bestValue) {
            best = army;
            bestValue = value;
        }
    }
    return best;
}

// Runs in two stages: the targets are flagged, filtered and ranked, then each in turn draws armies
// from the neighbouring front provinces and is attacked if the ratio suffices. Better targets
// choose first, because an army launched at one is no longer available to those after it. The
// round counter rises on each call and lowers the ratio asked for next time.
int32_t CFront::PlanAttacks() {
    CCountry* own = GetOwnCountry();
    CAIKing* king = GetFrontKing();
    if (!own) {
        ++m_attackRounds;
        return 1;
    }

    // 1. The candidates, best score first.
    for (const std::unique_ptr<CFrontProvince>& owned : m_targets) {
        CFrontProvince& target = *owned;
        const CProvince* province = FrontMapProvince(target.GetProvinceId());
        if (!province) continue;
        const CCountryTag& holder = province->GetControllerTag();
        const CCountry* holderCountry = FrontCountry(holder);
        int32_t held = 0;
        FrontForLandNeighbours(*province, [&](const CProvince& next) {
            if (!FrontHasValidOwner(next)) return;
            const CCountryTag& controller = next.GetControllerTag();
            if (controller == holder || FrontAllied(holderCountry, controller)) ++held;
            if (controller == GetTag() || FrontAllied(own, controller)) {
                const CFront* other = next.GetFront();
                if (other && other != this && other->GetTag() == GetTag() && other->GetProvinceCount() > 0)
                    target.nearOtherFront = true;
            }
        });
        target.isolated = held < 2;
    }
    std::vector<CFrontProvince*> candidates;
    for (const std::unique_ptr<CFrontProvince>& owned : m_targets) {
        CFrontProvince& target = *owned;
        CProvince* province = FrontMapProvince(target.GetProvinceId());
        // A province the country may not enter can't become a candidate, however valuable it is.
        if (!province || !own->HasAccessToProvince(*province)) continue;
        const CCountryTag holder = province->GetControllerTag();
        const bool ownsIt = province->GetOwnerTag() == GetTag();
        if (holder.IsRebels()) {
            // Rebels about to join the country are left alone.
            const CGameState* game = GetGameState();
            const CRebelFaction* faction = game ? game->FindRebelFactionInProvince(*province) : nullptr;
            if (!ownsIt && faction && faction->WouldDefectTo(GetTag())) continue;
        } else if (const CCountry* holderCountry = FrontCountry(holder)) {
            for (const std::unique_ptr<CUnit>& unit : holderCountry->GetUnits()) {
                if (!unit->IsArmy() || !unit->IsMoving() || !unit->GetLocation()) continue;
                if (!FrontHolds(unit->GetPath(), province->GetId())) continue;
                if (unit->GetTravelTime(*unit->GetLocation(), *province) <= kAttackLongMarchDays) continue;
                target.units.push_back(unit.get());
                target.strength += CombatValueAt(*unit, false, false, province, false);
            }
        }
        // Neighbours the country controls give 100 each, and 50 more if it owns them too. An
        // occupied province of its own adds 10,000, so with two owned and controlled neighbours it
        // scores 10,300, or 15,300 if it is the capital. For foreign land the strategy's conquest
        // value takes the place of the 10,000.
        int32_t score = 0;
        FrontForNeighbours(*province, [&](const CProvince& next, int32_t) {
            if (!(next.GetControllerTag() == GetTag())) return;
            score += 100;
            if (next.GetOwnerTag() == GetTag()) score += 50;
        });
        if (ownsIt)
            score += 10000;
        else
            score += own->GetAIStrategy().GetConquerValue(province->GetId());
        if (!ownsIt && holder.IsRebels())
            score -= 1000;
        else if (province->IsCapitalOfOwner())
            score += 5000;
        target.sortKey = score;
        // Inserting before the first strictly lower score keeps the list in descending order, and
        // targets with equal scores keep their order from m_targets.
        const auto at = std::find_if(candidates.begin(), candidates.end(),
                                     [score](const CFrontProvince* listed) { return listed->sortKey < score; });
        candidates.insert(at, &target);
    }

    // 2. Gather and launch.
    std::vector<CUnit*> launched;
    std::vector<CFrontProvince*> sources;
    // The standard falls by 0.15 with each round. Ordinary targets need 1.5, then 1.35, then 1.25
    // from the third call on. Targets held by rebels or near another front need 1.0 at first, 0.9
    // at a counter of 4 and 0.75 from 5 on.
    const float base = 1.5f - 0.15f * static_cast<float>(m_attackRounds);
    for (CFrontProvince* target : candidates) {
        CProvince* province = FrontMapProvince(target->GetProvinceId());
        if (!province) continue;
        float required = std::max(base, 1.25f);
        if (target->nearOtherFront || province->GetControllerTag().IsRebels())
            required = std::max(std::min(base, 1.0f), 0.75f);

        // The sources are the front provinces next to the target, ordered by how few enemy-held
        // neighbours they have. The least exposed thus give up their armies first. Their sortKey
        // is rewritten for each target they border.
        sources.clear();
        for (const std::unique_ptr<CFrontProvince>& owned : m_provinces) {
            const CProvince* from = FrontMapProvince(owned->GetProvinceId());
            if (!from) continue;
            bool next = false;
            FrontForNeighbours(*province, [&](const CProvince& around, int32_t) {
                if (&around == from) next = true;
            });
            if (!next) continue;
            int32_t enemies = 0;
            FrontForNeighbours(*from, [&](const CProvince& around, int32_t) {
                if (FrontHasValidOwner(around) && FrontAtWar(own, around.GetControllerTag())) ++enemies;
            });
            owned->sortKey = enemies;
            sources.push_back(owned.get());
        }
        std::stable_sort(sources.begin(), sources.end(),
                         [](const CFrontProvince* a, const CFrontProvince* b) { return a->sortKey < b->sortKey; });

        target->attackers.clear();
        // All the country's armies are looked at, not just this front's, so attacks from elsewhere
        // count too. A moving army counts by its destination, a standing one by its order, and one
        // without an order by where it stands.
        for (const std::unique_ptr<CUnit>& unit : own->GetUnits()) {
            if (!unit->IsArmy()) continue;
            const CProvince* heading = unit->IsMoving() ? unit->GetPathDestination() : nullptr;
            if (!unit->IsMoving()) {
                const int32_t order = GetAssignedTarget(*unit);
                heading = order > 0 ? FrontMapProvince(order) : unit->GetLocation();
            }
            if (heading == province) target->attackers.push_back(unit.get());
        }
        // With a defence of 10, attackers worth 30 already on their way are enough and no more are
        // added. For an undefended target, any attack strength at all suffices.
        if (!target->attackers.empty() && AttackRatio(*target) >= kAttackSettledRatio) continue;

        for (CFrontProvince* source : sources) {
            CProvince* from = FrontMapProvince(source->GetProvinceId());
            if (!from) continue;
            const int32_t incoming = king ? king->CountEnemyRegimentsAround(*from, true, nullptr) : 0;
            // The capital gives up armies only while its units outnumber the enemy regiments
            // around it. With 8 enemies near, 8 standing regiments all stay, while 9 allow a
            // departure.
            if (own->GetCapital() == from->GetId()) {
                int32_t standing = 0;
                for (const CUnit* unit : source->units) standing += unit->GetSubUnitCount();
                if (incoming >= standing) continue;
            }
            CUnit* army = PickArmyToSend(*source, *target, launched);
            if (!army) continue;
            // An isolated source without an owned port attacks only if at least two of the
            // target's neighbours are friendly, provided the main area's group has more than two
            // provinces. The source borders the target, so when the country controls it, it is one
            // of the two.
            if (source->isolated && !from->IsOwnedPort()) {
                const COwnerArea* main = GetMainOwnerArea();
                const CAreaGroup* group = main ? main->GetGroup() : nullptr;
                if (group && group->GetProvinceCount() > 2) {
                    int32_t friendly = 0;
                    FrontForNeighbours(*province, [&](const CProvince& around, int32_t) {
                        const CCountryTag& controller = around.GetControllerTag();
                        if (controller == GetTag()) {
                            ++friendly;
                            return;
                        }
                        if (!FrontHasValidOwner(around)) return;
                        const CDiplomacyStatus* status =
                            controller.IsValid() ? own->GetDiplomacyStatus(controller.GetIndex()) : nullptr;
                        if (status && (status->HasAlliance() || status->GetMilitaryAccess())) ++friendly;
                    });
                    if (friendly < 2) continue;
                }
            }
            // Each army added is excluded from the next pick, which is what ends this loop. All
            // eligible armies of the source are gathered; the strength is compared only once every
            // source has been asked.
            while (army) {
                target->attackers.push_back(army);
                army = PickArmyToSend(*source, *target, launched);
            }
        }

        // Too weak, so the gathering is dissolved. These armies have not been added to launched
        // and remain free for the next target. An empty gathering has a ratio of 0 and ends here
        // as well.
        if (AttackRatio(*target) < required) {
            target->attackers.clear();
            continue;
        }
        // Each march is reckoned once: the orders posted below run only
        // after the turn, so no army's way changes in between.
        const std::vector<CUnit*> attackers = target->attackers;
        std::vector<std::optional<int32_t>> marches(attackers.size());
        // The location is dereferenced unchecked, so callers must first make sure that the army
        // has one.
        auto marchOf = [&](size_t i) {
            if (!marches[i]) marches[i] = attackers[i]->GetTravelTime(*attackers[i]->GetLocation(), *province);
            return *marches[i];
        };
        int32_t maxDays = 0;
        // The slowest march within the limit sets the common arrival day. Armies already under way
        // or fighting are left out, as their timing can no longer be chosen.
        for (size_t i = 0; i < attackers.size(); ++i) {
            if (!AttackIsFree(*this, *attackers[i]) || !attackers[i]->GetLocation()) continue;
            const int32_t days = marchOf(i);
            if (days <= kAttackLongMarchDays) maxDays = std::max(maxDays, days);
        }
        // All attackers are marked, including those counted as already on their way, so that no
        // later target picks them.
        for (CUnit* army : attackers) launched.push_back(army);
        for (size_t i = 0; i < attackers.size(); ++i) {
            CUnit* army = attackers[i];
            if (!AttackIsFree(*this, *army) || !army->GetLocation()) continue;
            // Joining an attack ends a withdrawal: while the mark stayed, deployment and
            // PickArmyToSend would pass the army over.
            const auto withdrawn = std::find(m_withdrawnUnits.begin(), m_withdrawnUnits.end(), army->GetId());
            if (withdrawn != m_withdrawnUnits.end()) m_withdrawnUnits.erase(withdrawn);
            // With marches of 12 and 5 days, the first army leaves now and the second waits 7
            // days. A 70-day march was left out of maxDays, so its wait is negative and it leaves
            // at once.
            const int32_t wait = maxDays - marchOf(i);
            if (wait > 0)
                AssignArmy(*army, province->GetId(), wait);
            else if (MoveUnit(*army, *province, 0) == AI_MOVE_ORDERED)
                AssignArmy(*army, province->GetId(), wait);
        }
    }
    // The round counts even if nothing was launched, so a front that found no good attack accepts
    // a poorer ratio next time.
    ++m_attackRounds;
    return 1;
}
