// A battle's day: dice and phases, modifiers, the rows, attacks and losses,
// the end tests and the fate of a beaten side.
//
// Every amount is a fixed-point value; products and quotients are taken one
// by one in the order the rules give them, each truncated, so every machine
// reaches the same losses.
#include "military/Combat.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "commands/MoveOrder.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "data/Random.h"
#include "game/GameRunCounts.h"
#include "game/GameState.h"
#include "ingame/KT7Idler.h"
#include "map/GraphicalMap.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "military/Leader.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "rules/Defines.h"
#include "rules/GameView.h"
#include "rules/Technology.h"
#include "rules/UnitType.h"
#include "session/Session.h"

namespace {

// The attack multipliers of the front row and of back-row artillery
// (military defines).
constexpr size_t kFrontRowDamageDefine = 33;
constexpr size_t kArtilleryDamageDefine = 34;

// From this many steps on the morale test counts, the dead leave the front,
// and the overrun against a shaken side is no longer tried.
constexpr int32_t kBattleSettledDays = 5;
// Days a phase lasts before the dice are rolled again.
constexpr int32_t kBattlePhaseDays = 5;

// The share of strength each attack takes before the table and the dice.
constexpr int32_t kBattleCasualtyShare = 120;
// A side's strength or morale below these counts as none.
constexpr int32_t kBattleLeastStrength = 10;
constexpr int32_t kBattleLeastMorale = 10;
// A side whose mean morale is below this is shaken.
constexpr int32_t kBattleShakenMorale = 250;
// Overrun: the technology groups' cost modifiers may differ by this much.
constexpr int32_t kBattleOverrunGroupGap = -400;

int32_t BattleCategory(const CSubUnit& subUnit) { return subUnit.GetType()->GetCategory(); }

bool BattleIsCategory(const CSubUnit* subUnit, int32_t category) {
    return subUnit && BattleCategory(*subUnit) == category;
}

CCountry* BattleCountryOf(const CCountryTag& tag) {
    if (!tag.IsValid() || !HasCountryDatabase()) return nullptr;
    return GetCountry(tag);
}

// The unit type's ratings together, a whole number, times morale and
// strength: the order the rows are filled in.
CFixedPoint SubUnitCombatWorth(const CSubUnit& subUnit) {
    const CSubUnitDefinition& type = *subUnit.GetType();
    const int32_t sum = type.GetManeuver() + type.GetOffensiveMorale() + type.GetDefensiveMorale() +
                        type.GetOffensiveFire() + type.GetDefensiveFire() + type.GetOffensiveShock() +
                        type.GetDefensiveShock();
    return FixedMultiply(FixedMultiply(FixedFromInt(sum), subUnit.GetMorale()), subUnit.GetStrength());
}

// Inserted after every subunit worth as much or more.
void InsertByWorth(std::vector<CSubUnit*>& list, CSubUnit* subUnit) {
    const CFixedPoint worth = SubUnitCombatWorth(*subUnit);
    auto it = list.begin();
    while (it != list.end() && SubUnitCombatWorth(**it) >= worth) ++it;
    list.insert(it, subUnit);
}

// The mean of the morale values, 0 for none.
CFixedPoint MeanMorale(const std::vector<const CSubUnit*>& subUnits) {
    if (subUnits.empty()) return CFixedPoint(0);
    int64_t sum = 0;
    for (const CSubUnit* subUnit : subUnits) sum += subUnit->GetMorale().GetRaw();
    return CFixedPoint(static_cast<int32_t>(sum / static_cast<int64_t>(subUnits.size())));
}

// This machine gives the game's own orders: a host, a game without a
// network, or a game without a session at all.
bool BattleIsAuthority(const CGameState& game) {
    const CKT7Idler* screen = game.GetCurrentScreen();
    const CSession* session = screen ? screen->GetSession() : nullptr;
    return !session || session->IsAuthority();
}

bool BattleIsPlayerCountry(const std::vector<CCountryTag>& countries) {
    const int32_t player = GetPlayerCountryIndex();
    if (player < 0) return false;
    for (const CCountryTag& tag : countries)
        if (tag.IsValid() && tag.GetIndex() == player) return true;
    return false;
}

}  // namespace

// --- the daily step ------------------------------------------------------------------------

bool CCombat::DailyBattleStep() {
    CCombatant& attacker = *m_attackerSide;
    CCombatant& defender = *m_defenderSide;
    UpdateWarDates();
    ++m_duration;

    if (m_day == -1) {
        attacker.RollDice();
        defender.RollDice();
        m_day = 0;
        if (CheckOverrun(10, false)) return true;
    }
    if (m_day >= kBattlePhaseDays) {
        attacker.RollDice();
        defender.RollDice();
        m_day = 0;
        m_phase = 1 - m_phase;
    }

    attacker.BuildModifiers(m_phase, defender);
    defender.BuildModifiers(m_phase, attacker);
    // Damage stays pending on the targets until both sides have struck.
    attacker.DailyPhase(defender, m_phase);
    defender.DailyPhase(attacker, m_phase);
    const CFixedPoint attackerLoss = attacker.ApplyLosses();
    const CFixedPoint defenderLoss = defender.ApplyLosses();

    // Sunk ships go, and the regiments their transports can no longer carry.
    attacker.GetUnits().RemoveDestroyedSubUnits(true);
    defender.GetUnits().RemoveDestroyedSubUnits(true);

    if (BattleIsPlayerCountry(attacker.GetCountries()) || BattleIsPlayerCountry(defender.GetCountries())) {
        attacker.ShowLossText(attackerLoss);
        defender.ShowLossText(defenderLoss);
    }

    // A beaten side under a tenth of the winner's strength is destroyed;
    // otherwise it falls back.
    const auto settle = [this](CCombatant& loser, CCombatant& winner, bool attackerLost) {
        const CFixedPoint lost = loser.GetUnits().GetTotalStrength();
        const CFixedPoint won = winner.GetUnits().GetTotalStrength();
        if (FixedDividedBy(won, CFixedPoint(10000)) > lost) {
            loser.Annihilate();
            EndBattle(attackerLost);
            loser.DestroyUnits();
        } else {
            EndBattle(attackerLost);
            loser.Retreat();
        }
    };
    if (attacker.IsBeaten()) {
        settle(attacker, defender, true);
        return true;
    }
    if (defender.IsBeaten()) {
        settle(defender, attacker, false);
        return true;
    }
    // An overrun ended here answers on the next step: its side is beaten
    // then and the battle ends once.
    if (m_duration < kBattleSettledDays && GetKind() == COMBAT_LAND) CheckOverrun(2, true);
    ++m_day;
    return false;
}

bool CCombat::CheckOverrun(int32_t ratio, bool onlyShaken) {
    CCombatant& attacker = *m_attackerSide;
    CCombatant& defender = *m_defenderSide;
    CFixedPoint a = attacker.GetUnits().GetTotalStrength();
    CFixedPoint b = defender.GetUnits().GetTotalStrength();

    // A side far behind in its technology group may not overrun.
    bool attackerMay = false;
    bool defenderMay = false;
    if (!attacker.GetCountries().empty() && !defender.GetCountries().empty()) {
        const CCountry* first = BattleCountryOf(attacker.GetCountries().front());
        const CCountry* second = BattleCountryOf(defender.GetCountries().front());
        const CFixedPoint ga = first ? first->GetTechnologyGroup().GetModifier() : CFixedPoint(0);
        const CFixedPoint gd = second ? second->GetTechnologyGroup().GetModifier() : CFixedPoint(0);
        attackerMay = ga - gd >= CFixedPoint(kBattleOverrunGroupGap);
        defenderMay = gd - ga >= CFixedPoint(kBattleOverrunGroupGap);
    }

    // A side without a front line counts for nothing against a stronger one.
    if (!defender.HasFrontLine() && a > b) b = CFixedPoint(0);
    if (!attacker.HasFrontLine() && b > a) a = CFixedPoint(0);

    const CFixedPoint divisor = FixedFromInt(ratio);
    if ((!onlyShaken || defender.IsShaken()) && FixedDividedBy(a, divisor) > b && attackerMay) {
        defender.Annihilate();
        EndBattle(false);
        defender.DestroyUnits();
        return true;
    }
    if ((!onlyShaken || attacker.IsShaken()) && FixedDividedBy(b, divisor) > a && defenderMay) {
        attacker.Annihilate();
        EndBattle(true);
        attacker.DestroyUnits();
        return true;
    }
    return false;
}

// --- modifiers -----------------------------------------------------------------------------

void CCombatant::BuildModifiers(int32_t phase, const CCombatant& enemy) {
    m_modifiers.clear();
    m_modifiers.push_back({"dice", m_dice});

    if (const CLeader* leader = GetLeader()) {
        const auto skill = [phase](const CLeader& l) { return phase == 0 ? l.GetFire() : l.GetShock(); };
        int32_t value = skill(*leader);
        if (const CLeader* opponent = enemy.GetLeader()) value -= skill(*opponent);
        if (value > 0) m_modifiers.push_back({phase == 1 ? "shock" : "fire", value});
    }

    const std::shared_ptr<CCombat> combat = GetCombat();
    if (!m_attacker || !combat || combat->GetKind() != COMBAT_LAND) return;
    if (const int32_t defender = combat->GetTerrainDefender(); defender != 0) m_modifiers.push_back({"terrain", -defender});

    // The hardest crossing of the attacking units: from the sea (no
    // previous province) or over a strait, then over a river.
    int32_t crossing = 0;
    for (const CUnit* unit : m_units.GetUnits()) {
        const CProvince* previous = unit->GetPreviousProvince();
        if (!previous) {
            if (unit->GetOwner().IsSpecial()) continue;
            crossing = -2;
            break;
        }
        const CProvince* here = unit->GetLocation();
        const CProvinceTemplate* shape = previous->GetTemplate();
        if (!here || !shape) continue;
        const int32_t index = shape->GetNeighborIndex(here->GetId());
        if (index < 0) continue;
        const int32_t kind = shape->GetNeighborEntry(index).kind;
        if (kind == NEIGHBOR_RIVER) {
            crossing = -1;
        } else if (kind == NEIGHBOR_SEA) {
            crossing = -2;
            break;
        }
    }
    if (crossing != 0) m_modifiers.push_back({"crossing", crossing});
}

int32_t CCombatant::GetModifierTotal() const {
    int32_t total = 0;
    for (const SCombatModifier& modifier : m_modifiers)
        if (modifier.name != "dice") total += modifier.value;
    return total;
}

// --- attacks -------------------------------------------------------------------------------

CSubUnit* CCombatant::FindTarget(const CCombatant& enemy, int32_t slot, int32_t reach) const {
    const auto live = [&enemy](int32_t s) -> CSubUnit* {
        if (s < 0 || s > CLandCombatant::kPositionCount) return nullptr;
        CSubUnit* subUnit = enemy.GetFrontSlot(s);
        return subUnit && subUnit->CanFight() ? subUnit : nullptr;
    };
    if (CSubUnit* ahead = live(slot)) return ahead;
    // Only the slots 0 .. 30 can hold a target: a reach from a data file
    // may be far wider than the rows.
    const int64_t first = std::max<int64_t>(int64_t{slot} - reach, 0);
    const int64_t last = std::min<int64_t>(int64_t{slot} + reach, CLandCombatant::kPositionCount);
    for (int64_t s = first; s <= last; ++s)
        if (CSubUnit* found = live(static_cast<int32_t>(s))) return found;
    return nullptr;
}

void CCombatant::Attack(CCombatant& enemy, CSubUnit& attacker, int32_t slot, int32_t modifierTotal,
                        CFixedPoint damage, int32_t phase) {
    const CSubUnitDefinition& own = *attacker.GetType();
    CSubUnit* target = FindTarget(enemy, slot, own.GetManeuver());
    if (!target) {
        attacker.SetTarget(nullptr);
        return;
    }
    const CSubUnitDefinition& their = *target->GetType();
    const bool shock = phase == 1;
    int32_t value = shock ? own.GetOffensiveShock() - their.GetDefensiveShock()
                          : own.GetOffensiveFire() - their.GetDefensiveFire();

    // The artillery behind the target covers it, alive or not.
    for (int32_t k = 0; k < CLandCombatant::kPositionCount; ++k) {
        const int32_t s = CLandCombatant::SlotOfPosition(k);
        if (enemy.GetFrontSlot(s) != target) continue;
        const CSubUnit* behind = enemy.GetBackSlot(s);
        if (BattleIsCategory(behind, UNIT_ARTILLERY)) {
            const CSubUnitDefinition& guns = *behind->GetType();
            value -= (shock ? guns.GetDefensiveShock() : guns.GetDefensiveFire()) / 2;
        }
        break;
    }
    value += modifierTotal;
    if (BattleCategory(attacker) == UNIT_CAVALRY) {
        const std::shared_ptr<CCombat> combat = GetCombat();
        if (combat) value -= combat->GetTerrainDefender();
    }

    const CCountry* owner = BattleCountryOf(attacker.GetOwner());
    const CFixedPoint tech = attacker.GetTechnologyValue(shock);
    const bool disciplined = !attacker.IsMercenary() && owner;
    const CFixedPoint discipline = owner ? owner->GetDiscipline() : CFixedPoint(1000);

    CFixedPoint strengthLoss = FixedMultiply(CombatCasualtyFactor(m_dice + value), damage);
    strengthLoss = FixedMultiply(strengthLoss, tech);
    strengthLoss = FixedMultiply(strengthLoss, CFixedPoint(kBattleCasualtyShare));
    strengthLoss = FixedMultiply(strengthLoss, attacker.GetStrength());
    if (disciplined) strengthLoss = FixedMultiply(strengthLoss, discipline);

    const CFixedPoint morale = owner ? owner->GetLandMorale() : CFixedPoint(0);
    CFixedPoint moraleLoss = FixedDividedBy(morale, CFixedPoint(3000));
    moraleLoss = FixedMultiply(
        moraleLoss, CombatCasualtyFactor(m_dice + own.GetOffensiveMorale() - their.GetDefensiveMorale()));
    moraleLoss = FixedMultiply(moraleLoss, attacker.GetStrength());
    if (disciplined) moraleLoss = FixedMultiply(moraleLoss, discipline);
    moraleLoss = FixedMultiply(moraleLoss, tech);

    attacker.SetTarget(target);
    target->AddPendingLosses(strengthLoss, moraleLoss);
}

void CLandCombatant::DailyPhase(CCombatant& enemy, int32_t phase) {
    Reinforce(enemy);
    const int32_t total = GetModifierTotal();
    const CDefines& defines = *GetDefines();
    const CFixedPoint front = defines.GetMilitaryValue(kFrontRowDamageDefine);
    const CFixedPoint guns = defines.GetMilitaryValue(kArtilleryDamageDefine);
    for (int32_t k = 0; k < kPositionCount; ++k) {
        const int32_t slot = SlotOfPosition(k);
        if (CSubUnit* subUnit = m_front[slot]) Attack(enemy, *subUnit, slot, total, front, phase);
        if (CSubUnit* behind = m_back[slot]; BattleIsCategory(behind, UNIT_ARTILLERY))
            Attack(enemy, *behind, slot, total, guns, phase);
    }
}

// --- the rows ------------------------------------------------------------------------------

void CLandCombatant::Deploy(const CCombatant& enemy) {
    if (m_deployed) return;
    m_deployed = true;

    std::vector<CSubUnit*> artillery;
    std::vector<CSubUnit*> cavalry;
    std::vector<CSubUnit*> others;
    for (const CUnit* unit : m_units.GetUnits())
        for (CSubUnit* subUnit : unit->GetSubUnits()) {
            if (!subUnit->CanFight()) {
                m_reserves.push_back(subUnit);
                continue;
            }
            const int32_t category = BattleCategory(*subUnit);
            InsertByWorth(category == UNIT_ARTILLERY ? artillery : category == UNIT_CAVALRY ? cavalry : others,
                          subUnit);
        }

    const int32_t inf = static_cast<int32_t>(others.size());
    const int32_t cav = static_cast<int32_t>(cavalry.size());
    int32_t flank = cav / 2;
    int32_t front = inf;
    // Too many for one row: the flanks go to the cavalry.
    if (inf + cav > kPositionCount) {
        int32_t c = 7;
        for (int32_t x = inf + 14; x < kPositionCount; x += 2) ++c;
        flank = std::min(flank, c);
        if (inf + 2 * c > kPositionCount) front = kPositionCount - 2 * c;
    }
    front = std::min(front, enemy.GetUnits().CountRegiments(CCountryTag()));
    if (flank < 1 && cav > 0) flank = 1;

    const auto toFront = [this](int32_t position, CSubUnit* subUnit) { m_front[SlotOfPosition(position)] = subUnit; };
    const auto toBackIfFree = [this](int32_t position, CSubUnit* subUnit) {
        CSubUnit*& slot = m_back[SlotOfPosition(position)];
        if (position < kPositionCount && !slot)
            slot = subUnit;
        else
            m_reserves.push_back(subUnit);
    };

    for (int32_t k = 0; k < static_cast<int32_t>(artillery.size()); ++k) {
        if (k < flank + front && k < kPositionCount)
            m_back[SlotOfPosition(k)] = artillery[static_cast<size_t>(k)];
        else
            m_reserves.push_back(artillery[static_cast<size_t>(k)]);
    }
    for (int32_t j = 0; j < inf; ++j) {
        CSubUnit* subUnit = others[static_cast<size_t>(j)];
        if (j < front && j < kPositionCount)
            toFront(j, subUnit);
        else if (j < 2 * front && j - front < kPositionCount)
            toBackIfFree(j - front, subUnit);
        else
            m_reserves.push_back(subUnit);
    }
    for (int32_t k = 0; k < cav; ++k) {
        CSubUnit* subUnit = cavalry[static_cast<size_t>(k)];
        const int32_t p = front + k;
        const int32_t q = 2 * front + k - kPositionCount;
        if (p < kPositionCount)
            toFront(p, subUnit);
        else if (q < kPositionCount)
            toBackIfFree(q, subUnit);
        else
            m_reserves.push_back(subUnit);
    }
}

void CLandCombatant::Reinforce(const CCombatant& enemy) {
    const std::shared_ptr<CCombat> combat = GetCombat();
    const bool settled = combat && combat->GetDuration() >= kBattleSettledDays;

    bool withdrawn = false;
    for (int32_t k = 0; k < kPositionCount; ++k) {
        const int32_t slot = SlotOfPosition(k);
        CSubUnit*& front = m_front[slot];
        if (settled && front && !front->CanFight()) {
            m_retreat.push_back(front);
            front = nullptr;
        }
        // One subunit a day with nobody in reach goes back to the reserves.
        if (front && !withdrawn && !FindTarget(enemy, slot, front->GetType()->GetManeuver())) {
            m_reserves.push_back(front);
            front = nullptr;
            withdrawn = true;
        }
        CSubUnit*& back = m_back[slot];
        if (!back) continue;
        if (!front) {
            front = back;
            back = nullptr;
        } else if (slot + 1 < kPositionCount && !m_front[slot + 1]) {
            m_front[slot + 1] = back;
            back = nullptr;
        } else if (slot - 1 >= 0 && !m_front[slot - 1]) {
            m_front[slot - 1] = back;
            back = nullptr;
        }
    }

    // The back row fills from the reserves: first behind the gaps the enemy
    // stands before, then behind any gap, then wherever the back is free.
    const auto fill = [this](auto wanted) {
        for (int32_t k = 0; k < kPositionCount; ++k) {
            const int32_t slot = SlotOfPosition(k);
            if (!wanted(slot)) continue;
            auto it = std::find_if(m_reserves.begin(), m_reserves.end(), [](const CSubUnit* s) { return s->CanFight(); });
            if (it == m_reserves.end()) return;
            m_back[slot] = *it;
            m_reserves.erase(it);
        }
    };
    fill([this, &enemy](int32_t s) { return !m_back[s] && !m_front[s] && enemy.GetFrontSlot(s); });
    fill([this](int32_t s) { return !m_back[s] && !m_front[s]; });
    fill([this](int32_t s) { return !m_back[s]; });

    // The line closes towards the centre.
    for (int32_t slot = 1; slot <= 28; ++slot) {
        if (m_front[slot]) continue;
        const int32_t from = slot < 15 ? slot - 1 : slot + 1;
        m_front[slot] = m_front[from];
        m_front[from] = nullptr;
    }
}

// --- the day's losses ----------------------------------------------------------------------

CFixedPoint CCombatant::ApplyLosses() {
    const bool land = GetCombatKind() == COMBAT_LAND;
    if (IsNaval()) {
        // A ship sunk today counts whole; the rest of its damage is not.
        for (CUnit* unit : m_units.GetUnits())
            for (const CSubUnit* ship : unit->GetSubUnits())
                if (ship->GetStrength() - ship->GetPendingStrengthLoss() < CFixedPoint(1)) {
                    AddCategoryLosses(BattleCategory(*ship), CFixedPoint(1000));
                    m_losses += CFixedPoint(1000);
                }
        m_units.ApplyPendingLosses();
    }
    CFixedPoint day(0);
    for (int32_t category = 0; category < kCategoryCount; ++category) {
        const CFixedPoint lost = m_units.ApplyPendingLossesOfCategory(category);
        AddCategoryLosses(category, lost);
        day += lost;
        if (land) m_losses += lost;
    }
    return day;
}

// Only drawing: the loss floats over the province on a map that shows it.
void CCombatant::ShowLossText(CFixedPoint loss) const {
    if (loss < CFixedPoint(1000)) return;
    CGraphicalMap* map = GetGraphicalMap();
    const std::shared_ptr<CCombat> combat = GetCombat();
    if (!map || !combat || !combat->GetLocation()) return;
    map->ShowProvinceText(*combat->GetLocation(), "CombatLoss", "-" + std::to_string(loss.GetRaw() / 1000), 3.0f);
}

// --- end tests -----------------------------------------------------------------------------

bool CCombatant::IsBeaten() const {
    if (m_annihilated || m_units.GetTotalStrength() < CFixedPoint(kBattleLeastStrength)) return true;
    const std::shared_ptr<CCombat> combat = GetCombat();
    return combat && combat->GetDuration() >= kBattleSettledDays && IsBroken();
}

CFixedPoint CCombatant::GetMorale() const { return m_units.GetAverageMorale(); }

bool CCombatant::IsBroken() const { return GetMorale() < CFixedPoint(kBattleLeastMorale); }

bool CCombatant::IsShaken() const {
    std::vector<const CSubUnit*> all;
    for (const CUnit* unit : m_units.GetUnits())
        for (const CSubUnit* subUnit : unit->GetSubUnits()) all.push_back(subUnit);
    return MeanMorale(all) < CFixedPoint(kBattleShakenMorale) || !HasFrontLine();
}

bool CLandCombatant::IsBroken() const {
    if (IsInSiege()) return CCombatant::IsBroken();
    // The front and the spent who left it.
    std::vector<const CSubUnit*> line;
    for (const CSubUnit* subUnit : m_front)
        if (subUnit) line.push_back(subUnit);
    line.insert(line.end(), m_retreat.begin(), m_retreat.end());
    return line.empty() || MeanMorale(line) <= CFixedPoint(kBattleLeastMorale);
}

CFixedPoint CLandCombatant::GetMorale() const {
    std::vector<const CSubUnit*> counted;
    if (IsInSiege()) {
        for (const CUnit* unit : m_units.GetUnits())
            for (const CSubUnit* subUnit : unit->GetSubUnits())
                if (BattleCategory(*subUnit) == UNIT_INFANTRY) counted.push_back(subUnit);
        return MeanMorale(counted);
    }
    const std::shared_ptr<CCombat> combat = GetCombat();
    if (!combat) return CFixedPoint(0);
    const CCombatant& enemy = m_attacker ? combat->GetDefender() : combat->GetAttacker();
    // Only those with an enemy in reach hold the line.
    for (int32_t k = 0; k < kPositionCount; ++k) {
        const int32_t slot = SlotOfPosition(k);
        const CSubUnit* subUnit = m_front[slot];
        if (subUnit && FindTarget(enemy, slot, subUnit->GetType()->GetManeuver())) counted.push_back(subUnit);
    }
    return MeanMorale(counted);
}

bool CLandCombatant::HasFrontLine() const {
    for (int32_t k = 0; k < kPositionCount; ++k)
        if (m_front[SlotOfPosition(k)]) return true;
    return false;
}

// --- a beaten side -------------------------------------------------------------------------

void CCombatant::Annihilate() {
    m_annihilated = true;
    for (const CUnit* unit : m_units.GetUnits())
        for (CSubUnit* subUnit : unit->GetSubUnits()) {
            AddCategoryLosses(BattleCategory(*subUnit), FixedMultiply(subUnit->GetStrength(), subUnit->GetSizeModifier()));
            if (unit->GetOwner().IsNatives()) subUnit->SetStrength(CFixedPoint(0));
        }
}

void CCombatant::DestroyUnits() {
    const std::shared_ptr<CCombat> combat = GetCombat();
    // A copy: each unit leaves the side before it goes, so that no row or
    // list keeps a subunit of a deleted unit.
    const std::vector<CUnit*> units = m_units.GetUnits();
    for (CUnit* unit : units) {
        if (combat && unit->GetBattle() == combat)
            combat->RemoveUnit(*unit, true);
        else
            RemoveUnit(*unit, true);
        CountGameRunLosses(*unit);
        DeleteUnit(*unit);
    }
}

void CCombatant::Retreat() {
    const std::shared_ptr<CCombat> combat = GetCombat();
    CGameState* game = GetGameState();
    const CMap* map = GetMap();
    const std::vector<CUnit*> units = m_units.GetUnits();
    for (CUnit* unit : units) {
        if (combat && unit->GetBattle() == combat)
            unit->ClearBattle();
        else if (combat && unit->GetSiege() && unit->GetSiege().get() == combat.get())
            unit->ClearSiege();
        RemoveUnit(*unit, true);

        // Every machine seeks the way back (the search draws) and marks the
        // unit; the authority alone gives the order, which every machine
        // then executes before the next day.
        const int32_t destination = unit->FindRetreatProvince(true);
        const CProvince* province = destination > 0 && map ? map->GetMapProvince(destination) : nullptr;
        if (!province) {
            CountGameRunLosses(*unit);
            DeleteUnit(*unit);
            continue;
        }
        if (game && BattleIsAuthority(*game) && unit->CanMoveTo(*province)) {
            const bool wasInSimulation = IsInSimulation();
            SetInSimulation(true);
            game->PostAuthorityCommand(std::make_unique<CMoveOrderCommand>(*unit, destination, true));
            SetInSimulation(wasInSimulation);
        }
        unit->SetRetreating(true);
    }
}

CFixedPoint CombatCasualtyFactor(int32_t roll) {
    // By roll + 2, the index held within the table.
    static constexpr int32_t kTable[15] = {10, 20, 30, 50, 50, 100, 150, 200, 250, 300, 350, 400, 450, 500, 600};
    const int64_t index = std::clamp<int64_t>(int64_t{roll} + 2, 0, 14);
    return CFixedPoint(kTable[index]);
}
