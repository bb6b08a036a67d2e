// A naval battle's day: the sides' positioning, each ship keeping, aiming or
// losing its target, the ships' fire; and the ships the winner takes.
//
// The day itself (dice, phases, overruns, the end tests) is the land
// battle's. Every amount is a fixed-point value, products and quotients
// taken one by one in the order below, each truncated.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "data/Random.h"
#include "map/Terrain.h"
#include "military/Combat.h"
#include "military/Leader.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "rules/ModifierDefinitions.h"
#include "rules/UnitType.h"
#include "system/Log.h"

namespace {

// Every draw of the naval day and of the capture.
constexpr int32_t kNavalCaller = 6;
// The draw that places a side at the start.
constexpr int32_t kPositioningCaller = 31;
// The enemy ships a ship may aim at: a larger fleet's further ships are
// out of sight for new targets (a kept target still counts).
constexpr size_t kMostEnemyShips = 1024;

// Positioning: the start, its growth and the floor it grows towards.
constexpr CFixedPoint kPositioningBase{100};
constexpr CFixedPoint kPositioningPerManuever{100};
constexpr CFixedPoint kPositioningPerSailSpeed{20};
constexpr CFixedPoint kPositioningPerModifier{50};
constexpr CFixedPoint kPositioningFloor{400};
constexpr CFixedPoint kPositioningStep{20};
// From this positioning on a ship always keeps its target.
constexpr CFixedPoint kSteadyPositioning{200};
// A confused ship fires on its own side this often (percent), less the
// admiral's manuever.
constexpr int32_t kConfusionChance = 10;
// Aiming tries per whole positioning.
constexpr int32_t kTriesPerPositioning = 20;
// The share of the shot that tells on the hull.
constexpr CFixedPoint kNavalStrengthShare{120};

int32_t NavalManuever(const CLeader* leader) { return leader ? leader->GetManuever() : 0; }

CCountry* NavalCountry(const CCountryTag& tag) {
    if (!tag.IsValid() || !HasCountryDatabase()) return nullptr;
    return GetCountry(tag);
}

// The ship's hull as a divisor: a type read without a hull counts as one.
CFixedPoint NavalHull(const CSubUnit& ship) { return FixedFromInt(std::max(ship.GetType()->GetHullSize(), 1)); }

// How much a shot of v's guns tells on the candidate: none on a hull of 0,
// so such a ship is never picked.
CFixedPoint AimValue(const CSubUnit& ship, const CSubUnit& candidate) {
    CFixedPoint value;
    FixedDivide(value, FixedFromInt(ship.GetType()->GetBaseCannons()), FixedFromInt(candidate.GetType()->GetHullSize()));
    return value;
}

}  // namespace

// --- the day -------------------------------------------------------------------------------

bool CNavalCombat::DailyUpdate() { return DailyBattleStep(); }

// --- positioning ---------------------------------------------------------------------------

void CNavalCombatant::InitPositioning(const CCombatant&) {
    CFixedPoint p = kPositioningBase;
    if (const CLeader* leader = GetLeader())
        p += FixedMultiply(kPositioningPerManuever, FixedFromInt(leader->GetManuever()));
    p += FixedMultiply(kPositioningPerSailSpeed, m_units.GetAverageSailSpeed());
    if (!m_countries.empty())
        if (const CCountry* country = NavalCountry(m_countries.front()))
            p += FixedMultiply(kPositioningPerModifier,
                               country->GetTotalModifier().GetValue(MODIFIER_LEADER_NAVAL_MANUEVER));
    const CFixedPoint luck = FixedFromFloat(GetRandomFloat(kPositioningCaller));
    m_positioning = FixedMultiply(p, luck) + FixedDividedBy(p, CFixedPoint(3000));
}

// --- the ships' fighting -------------------------------------------------------------------

void CNavalCombatant::DailyPhase(CCombatant& enemy, int32_t phase) {
    const int32_t modifierTotal = GetModifierTotal();
    const CLeader* leader = GetLeader();

    // The fleet finds its place day by day up to what its admiral allows.
    CFixedPoint floor = kPositioningFloor;
    if (leader) floor += FixedMultiply(kPositioningPerManuever, FixedFromInt(leader->GetManuever()));
    if (m_positioning < floor) m_positioning += kPositioningStep;
    if (IsRandomLogEnabled())
        LogLine(LOG_RANDOM, "navalbattle", 1) << "Positioning " << m_positioning.GetRaw() << " vMin = " << floor.GetRaw();

    std::vector<CSubUnit*> enemies;
    for (const CUnit* unit : enemy.GetUnits().GetUnits())
        for (CSubUnit* ship : unit->GetSubUnits()) {
            if (enemies.size() >= kMostEnemyShips) break;
            enemies.push_back(ship);
        }
    if (enemies.empty()) return;

    const int32_t pct = static_cast<int32_t>(int64_t{m_positioning.GetRaw()} * 100 / 1000);
    const int32_t tries = static_cast<int32_t>(int64_t{m_positioning.GetRaw()} * kTriesPerPositioning / 1000);
    const int32_t confusion = kConfusionChance - NavalManuever(leader);
    int32_t ownShips = 0;
    for (const CUnit* unit : m_units.GetUnits()) ownShips += unit->GetSubUnitCount();

    const std::shared_ptr<CCombat> combat = GetCombat();
    const CTerrain* terrain = combat ? combat->GetTerrain() : nullptr;
    const bool inland = terrain && terrain->IsInlandSea();
    const bool shock = phase == 1;

    // A copy: a ship's fire never changes the lists, but the walk stays
    // safe whatever the targets' owners do.
    const std::vector<CUnit*> units = m_units.GetUnits();
    for (const CUnit* unit : units) {
        for (CSubUnit* ship : unit->GetSubUnits()) {
            CSubUnit* target = ship->GetTarget();
            if (target) {
                bool keep = m_positioning >= kSteadyPositioning || GetRandom(kNavalCaller) % 20 <= pct;
                if (keep) {
                    if (target->GetOwner() == ship->GetOwner())
                        keep = GetRandom(kNavalCaller) % 100 >= 50;
                    else
                        keep = target->GetUnit() && enemy.GetUnits().Contains(target->GetUnit());
                }
                if (!keep) target = nullptr;
            }
            if (!target) {
                if (GetRandom(kNavalCaller) % 100 > pct) {
                    // Confused: now and then it fires on a ship of its own
                    // side.
                    if (GetRandom(kNavalCaller) % 100 < confusion) {
                        int32_t n = GetRandom(kNavalCaller) % ownShips;
                        for (const CUnit* own : m_units.GetUnits()) {
                            for (CSubUnit* other : own->GetSubUnits()) {
                                if (other == ship) continue;
                                if (n-- == 0) {
                                    target = other;
                                    break;
                                }
                            }
                            if (target) break;
                        }
                    }
                } else {
                    CFixedPoint best(0);
                    for (int32_t t = 0; t < tries; ++t) {
                        CSubUnit* candidate = enemies[static_cast<size_t>(GetRandom(kNavalCaller)) % enemies.size()];
                        const CFixedPoint value = AimValue(*ship, *candidate);
                        if (value > best) {
                            best = value;
                            target = candidate;
                        }
                    }
                }
            }
            ship->SetTarget(target);
            if (!target) continue;

            const CSubUnitDefinition& type = *ship->GetType();
            int32_t galley = 0;
            if (type.GetCategory() == UNIT_GALLEY) galley = inland ? 1 : -2;
            const CFixedPoint factor = CombatCasualtyFactor(m_dice + galley + modifierTotal);
            CFixedPoint shot = FixedMultiply(factor, FixedFromInt(type.GetBaseCannons()));
            shot = FixedDividedBy(shot, FixedMultiply(CFixedPoint(2000), NavalHull(*target)));
            shot = FixedMultiply(shot, ship->GetTechnologyValue(shock));

            const CCountry* owner = NavalCountry(ship->GetOwner());
            const CFixedPoint morale = owner ? owner->GetNavalMorale() : CFixedPoint(0);
            const CFixedPoint moraleLoss =
                FixedMultiply(FixedMultiply(FixedDividedBy(morale, CFixedPoint(3000)), shot), ship->GetStrength());
            const CFixedPoint strengthLoss =
                FixedMultiply(FixedMultiply(kNavalStrengthShare, shot), ship->GetStrength());
            target->AddPendingLosses(strengthLoss, moraleLoss);
        }
    }
}

// --- ship capture --------------------------------------------------------------------------

void CCombat::CaptureShips(bool attackerLost) {
    m_capturedShips.clear();
    CCombatant& winner = attackerLost ? GetDefender() : GetAttacker();
    CCombatant& loser = attackerLost ? GetAttacker() : GetDefender();
    if (winner.GetUnits().IsEmpty()) return;
    CUnit& prizeHolder = *winner.GetUnits().GetUnits().front();

    // The better admiral takes more, and more surely; without one the
    // winner still takes a ship or two.
    const CLeader* winnerLeader = winner.GetLeader();
    const int32_t edge = NavalManuever(winnerLeader) - NavalManuever(loser.GetLeader());
    const int32_t chance = std::max(edge, 1);
    int64_t budget = winnerLeader ? int64_t{chance} * winnerLeader->GetManuever() : chance;

    // A copy: the loser's units stay, but their ship lists change.
    const std::vector<CUnit*> units = loser.GetUnits().GetUnits();
    for (CUnit* unit : units) {
        if (budget < 0) break;
        // Pirates scuttle rather than strike their colours.
        if (unit->GetOwner().IsPirates()) continue;
        std::vector<CSubUnit*> ships;
        for (CSubUnit* ship : unit->GetSubUnits()) ships.push_back(ship);
        for (CSubUnit* ship : ships) {
            if (budget < 0) break;
            if (!ship->IsShip()) continue;
            if (GetRandom(kNavalCaller) % 10 >= chance) continue;
            std::unique_ptr<CSubUnit> taken = unit->RemoveSubUnit(ship);
            if (!taken) continue;
            taken->SetTarget(nullptr);
            m_capturedShips.push_back(static_cast<const CShip*>(ship));
            prizeHolder.AddSubUnit(std::move(taken));
            --budget;
        }
        if (CNavy* navy = unit->AsNavy()) navy->CheckTransportCapacity();
    }
}
