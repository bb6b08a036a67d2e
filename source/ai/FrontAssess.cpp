// The front's assessment and reorganisation: worn regiments split off to
// refill, withdrawn armies looked after, every front province rated and the
// enemy provinces next to the front listed, the idle armies of a province
// merged or topped up, and the king asked for regiments when the enemy
// outnumbers the front.
#include "ai/Front.h"

#include <algorithm>

#include "ai/AIFloat.h"
#include "ai/AIKing.h"
#include "ai/FrontProvince.h"
#include "ai/FrontShared.h"
#include "game/GameState.h"
#include "map/OwnerArea.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "military/UnitList.h"
#include "rules/UnitType.h"

namespace {

// Strength below which a regiment is worn out (thousandths), and the lower
// mark on the own land where it suffers little attrition.
constexpr int32_t kAssessWornStrength = 340;
constexpr int32_t kAssessWornStrengthAtHome = 150;
// Attrition (percentage points in thousandths) below which the own land
// counts as restful.
constexpr int32_t kAssessRestfulAttrition = 1000;
// Strength every regiment of a refilled army has.
constexpr int32_t kAssessRefilledStrength = 750;
// Regiments an army topped up from another in its province reaches.
constexpr int32_t kAssessTopUpRegiments = 4;

// A regiment's category 0 .. 2, or -1 for any other.
int32_t AssessCategory(const CSubUnit* regiment) {
    // The result is used as an index into three-element arrays, so a regiment without a type and a
    // category outside 0 .. 2 both come back as -1, which callers test before they count.
    const CSubUnitDefinition* type = regiment ? regiment->GetType() : nullptr;
    const int32_t category = type ? type->GetCategory() : -1;
    return category >= 0 && category < 3 ? category : -1;
}

// A human plays the country.
bool AssessHumanPlays(const CCountryTag& tag) {
    const CGameState* game = GetGameState();
    return game && tag.IsValid() && !game->IsComputerControlled(tag.GetIndex());
}

// regiments x 0.25 to the nearest whole number, a half going to the even
// one.
int32_t AssessQuarterRounded(int32_t regiments) {
    // Whole-number arithmetic: 5 gives 1, 7 gives 2. With a rest of 2 the even neighbour wins, so
    // 6 (1.5) gives 2 and 10 (2.5) gives 2 as well.
    const int32_t whole = regiments / 4;
    const int32_t rest = regiments % 4;
    if (rest < 2) return whole;
    if (rest > 2) return whole + 1;
    return whole % 2 == 0 ? whole : whole + 1;
}

}  // namespace

// Walks the neighbours of each front province and counts them by controller, not by owner. The
// count is of contacts: an enemy province touching two front provinces adds 2 for its controller.
CCountryTag CFront::GetMainEnemy() const {
    const CCountry* own = GetOwnCountry();
    // Counts by country, in the order first met.
    std::vector<std::pair<CCountryTag, int32_t>> counts;
    for (const std::unique_ptr<CFrontProvince>& record : m_provinces) {
        const CProvince* province = FrontMapProvince(record->GetProvinceId());
        if (!province) continue;
        FrontForNeighbours(*province, [&](const CProvince& next, int32_t) {
            if (!FrontHasValidOwner(next)) return;
            const CCountryTag& controller = next.GetControllerTag();
            if (!FrontAtWar(own, controller)) return;
            const auto it = std::find_if(counts.begin(), counts.end(),
                                         [&controller](const auto& entry) { return entry.first == controller; });
            if (it == counts.end())
                counts.emplace_back(controller, 1);
            else
                ++it->second;
        });
    }
    CCountryTag best;
    int32_t bestCount = 0;
    // Only a strictly higher count replaces the best, so on ties the country met first stays. With
    // no enemy neighbour the default tag is returned.
    for (const auto& [tag, count] : counts)
        if (count > bestCount) {
            best = tag;
            bestCount = count;
        }
    return best;
}

// Judges by the share of manpower left and the share of provinces controlled by somebody else. The
// marks are looser once armies are withdrawn, so that refitting under way isn't broken off by a
// small setback: with 3 of 10 provinces occupied (0.3) a front doesn't begin to refit, but one
// that has withdrawn armies may go on while manpower is at least 0.1.
bool CFront::CanReorganise(const CCountryTag& enemy) const {
    if (enemy.IsRebels()) return false;
    const CCountry* own = GetOwnCountry();
    if (!own) return false;
    const std::vector<int32_t>& provinces = own->GetProvinces();
    // A country of fewer than four provinces doesn't refit at all; the test also keeps the
    // division by the province count below away from zero.
    if (provinces.size() < 4) return false;
    const int32_t maximum = own->GetMaxManpower().GetRaw();
    // A maximum of zero counts as a share of 0, which fails both marks below.
    const float manpowerShare = maximum > 0 ? AIFloat(own->GetManpower()) / AIFloat(own->GetMaxManpower()) : 0.0f;
    int32_t occupied = 0;
    for (const int32_t id : provinces)
        if (const CProvince* province = FrontMapProvince(id); province && !(province->GetControllerTag() == GetTag()))
            ++occupied;
    const float occupiedShare = static_cast<float>(occupied) / static_cast<float>(provinces.size());
    if (m_withdrawnUnits.empty()) return manpowerShare >= 0.25f && occupiedShare <= 0.2f;
    return manpowerShare >= 0.1f && occupiedShare <= 0.33f;
}

// The id is handed out before the army exists. Its entry in the pending list is what lets
// ManageWithdrawnArmies keep a withdrawn id for which no unit can be found yet.
CId CFront::CreateArmyFor(int32_t provinceId) {
    const CId id = CreateNewId();
    CAIKing* king = GetFrontKing();
    CProvince* province = FrontMapProvince(provinceId);
    if (king && province) king->CreateArmy(id, *province);
    m_pendingUnits.push_back(id);
    return id;
}

// Each army ends in one of three ways: it is left alone, its worn regiments are transferred to a
// new army whose id is listed as withdrawn, or its own id is listed and the whole army refills.
// Armies in battle, retreating or already withdrawn are passed over.
void CFront::SplitWornRegiments() {
    const CCountryTag enemy = GetMainEnemy();
    if (!CanReorganise(enemy)) return;
    CAIKing* king = GetFrontKing();
    if (!king) return;
    const bool humanEnemy = AssessHumanPlays(enemy);
    // The loop runs over a copy, so it stays valid if m_armies changes while armies are created
    // and regiments transferred.
    const std::vector<CUnit*> armies = m_armies;
    for (CUnit* army : armies) {
        CProvince* location = army->GetLocation();
        if (!location || army->IsInBattle() || army->IsRetreating() || IsWithdrawn(*army)) continue;
        // An army under way is judged by the province it is heading for, since that is where it
        // will have to fight or rest.
        const CProvince* place = IsArmyBusy(*army) ? GetArmyHeading(*army) : location;
        if (!place || !FrontHasValidOwner(*place) || !place->GetOwnerArea()) continue;
        // Without a province to refill in, withdrawing would only cost the front its regiments, so
        // the army stays as it is.
        if (king->FindReinforcementProvince(*army) == 0) continue;
        int32_t threshold = kAssessWornStrength;
        // A regiment at 0.300 strength is worn abroad (below 0.340) but not on own land with
        // attrition under one point, where it must fall below 0.150.
        if (place->GetOwnerTag() == GetTag() && army->GetAttrition().GetRaw() < kAssessRestfulAttrition)
            threshold = kAssessWornStrengthAtHome;

        const std::vector<CSubUnit*> regiments = RegimentsOf(*army);
        // An army without regiments has nothing to refill.
        if (regiments.empty()) continue;
        // Counts by category, for the choice of what stays behind. A regiment of no category is
        // missing here but can still be in wornList.
        int32_t total[3] = {};
        int32_t worn[3] = {};
        std::vector<CSubUnit*> wornList;
        for (CSubUnit* regiment : regiments) {
            const int32_t category = AssessCategory(regiment);
            if (category >= 0) ++total[category];
            // Mercenaries are not listed as worn however weak they are. They still count in the
            // army's size, so an army with one of them can't be worn as a whole.
            if (!regiment->IsMercenary() && regiment->GetStrength().GetRaw() < threshold) {
                wornList.push_back(regiment);
                if (category >= 0) ++worn[category];
            }
        }
        // A fit army stays as it is, whoever the enemy.
        if (wornList.empty()) continue;
        const bool allWorn = wornList.size() == regiments.size();
        bool split = !allWorn;
        if (split && humanEnemy) {
            // Against a human, a part-worn army splits only while the enemy
            // around it is weaker than it.
            int32_t around = location->GetUnits().CountHostileRegiments(GetTag());
            FrontForLandNeighbours(*location, [&](const CProvince& next) {
                around += next.GetUnits().CountHostileRegiments(GetTag());
            });
            // An army of 5 with 4 hostile regiments in and around its province still splits; with
            // 5 it doesn't, and the whole army is withdrawn further down.
            split = around < static_cast<int32_t>(regiments.size());
        }
        if (split) {
            // A category the army doesn't have counts as worn (0 == 0). With four worn regiments
            // of category 0, none of category 1 and fresh ones of category 2, nothing is left that
            // could carry on, and the whole army is withdrawn.
            const bool fightersWorn = worn[0] == total[0] && worn[1] == total[1];
            if (!fightersWorn) {
                auto keepFirstOf = [&wornList](int32_t category) {
                    const auto it = std::find_if(wornList.begin(), wornList.end(), [category](const CSubUnit* regiment) {
                        return AssessCategory(regiment) == category;
                    });
                    if (it != wornList.end()) wornList.erase(it);
                };
                // The army that stays must not lose a category entirely: one worn regiment of
                // category 2, and likewise of category 1, is struck off the list and stays. With
                // totals 4, 2, 2 and worn 1, 2, 0, one of category 1 stays and two regiments
                // leave.
                if (total[0] - worn[0] > 0 && total[2] > 0 && worn[2] == total[2]) keepFirstOf(2);
                if (total[1] > 0 && worn[1] == total[1]) keepFirstOf(1);
                // When the only worn regiment was the one kept back, nothing moves and no empty
                // army may be created.
                if (wornList.empty()) continue;
                const CId id = CreateArmyFor(location->GetId());
                for (CSubUnit* regiment : wornList) king->TransferSubUnit(id, *regiment);
                m_withdrawnUnits.push_back(id);
                continue;
            }
        }
        // Reached by armies worn throughout, by those whose categories 0 and 1 are all worn, and
        // by part-worn ones facing too many hostile regiments in a war against a human.
        m_withdrawnUnits.push_back(army->GetId());
    }
}

// An army without regiments passes, a null regiment fails. The mark lies well above the worn
// marks, so an army sent back to fight isn't withdrawn again at once.
bool CFront::IsRefilled(const CUnit& army) const {
    const std::vector<CSubUnit*> regiments = RegimentsOf(army);
    return std::all_of(regiments.begin(), regiments.end(), [](const CSubUnit* regiment) {
        return regiment && regiment->GetStrength().GetRaw() >= kAssessRefilledStrength;
    });
}

// Works on the list of ids, not on units, because a withdrawn army may not exist yet or may be
// gone. Dropping an id only ends the withdrawal: the army itself stays where it is, and if it is
// the front's, Assess counts it again.
void CFront::ManageWithdrawnArmies() {
    const bool allowed = CanReorganise(GetMainEnemy());
    CAIKing* king = GetFrontKing();
    // A copy, because entries are erased from m_withdrawnUnits inside the loop.
    const std::vector<CId> withdrawn = m_withdrawnUnits;
    for (const CId& id : withdrawn) {
        CUnit* army = FindUnitById(id);
        bool drop = false;
        if (!army) {
            // An army still being made keeps its place.
            drop = !IsPendingUnit(id);
        } else if (army->GetAIAgent() != this) {
            // An army held by the king keeps its entry; one under another agent is no longer this
            // front's concern.
            drop = !king || army->GetAIAgent() != king;
        } else if (IsRefilled(*army) || !allowed) {
            // When the country can no longer afford refitting, armies return to the fight even if
            // not refilled.
            drop = true;
        } else if (king && !army->IsRetreating() && !army->IsInBattle()) {
            const int32_t target = king->FindReinforcementProvince(*army);
            const CProvince* place = IsArmyBusy(*army) ? GetArmyHeading(*army) : army->GetLocation();
            // Target 0 means there is nowhere to refill. An army already there or heading there
            // gets no new order, so its march isn't restarted at each think.
            if (target >= 1 && (!place || place->GetId() != target)) SendArmy(*army, target, 0);
        }
        if (drop) {
            const auto it = std::find(m_withdrawnUnits.begin(), m_withdrawnUnits.end(), id);
            if (it != m_withdrawnUnits.end()) m_withdrawnUnits.erase(it);
        }
    }
}

void CFront::Assess() {
    const CCountry* own = GetOwnCountry();
    CAIKing* king = GetFrontKing();
    // 1. Idle armies standing where another front holds the contact line,
    // or in land the country may simply walk through, go back to the king.
    if (king) {
        // Copied because handing an army to the king can take it out of m_armies.
        const std::vector<CUnit*> armies = m_armies;
        for (CUnit* army : armies) {
            const CProvince* location = army->GetLocation();
            if (!location || IsArmyBusy(*army)) continue;
            bool giveBack = false;
            const CFront* holder = location->GetFront();
            // Only a province touching an enemy counts as the other front's contact line; an army
            // standing in its quiet hinterland may stay.
            if (holder && holder != this && BordersEnemy(location->GetId())) {
                giveBack = true;
            } else if (!FrontHasValidOwner(*location)) {
                giveBack = true;
            } else {
                const CCountryTag& controller = location->GetControllerTag();
                giveBack = own && own->HasAccessToCountry(controller) && !(controller == GetTag());
            }
            if (giveBack) king->AddArmy(*army);
        }
    }

    // 2. A fresh count.
    m_ownStrength = 0.0f;
    m_enemyStrength = 0.0f;
    // Stays set until the end of the assessment, while records are filled and pointers to them are
    // held. An early return added below would have to clear it.
    m_busy = true;
    m_friendlyBorders = 0;
    m_enemyRegiments = 0;
    m_facesHuman = false;
    m_targets.clear();
    // Every record is reset before any is filled: an army marching to a
    // later province of the list counts there.
    for (const std::unique_ptr<CFrontProvince>& record : m_provinces) record->Reset();

    std::vector<const CProvince*> met;
    for (const std::unique_ptr<CFrontProvince>& owned : m_provinces) {
        CFrontProvince& record = *owned;
        const CProvince* province = FrontMapProvince(record.GetProvinceId());
        if (!province) continue;

        // 3. Who stands in the province.
        for (CUnit* unit : province->GetUnits().GetUnits()) {
            if (!unit || !unit->IsArmy()) continue;
            const CCountryTag& owner = unit->GetOwner();
            const bool ours = owner == GetTag();
            // Withdrawn armies add neither strength nor regiments, so the front doesn't rely on
            // them.
            if (ours && unit->GetAIAgent() == this && IsWithdrawn(*unit)) continue;
            if (ours && unit->GetAIAgent() == this) {
                // Strength counts where the army stands, its regiments and its entry in the unit
                // list where it is going. An army of 5 in A ordered to B strengthens A and gives B
                // 5 assigned regiments; if B isn't a front province, they are assigned nowhere.
                record.strength += CombatValueAt(*unit, false, true, province, false);
                CFrontProvince* into = &record;
                if (IsArmyBusy(*unit)) {
                    const CProvince* heading = GetArmyHeading(*unit);
                    into = heading ? FindFrontProvince(heading->GetId()) : nullptr;
                }
                if (into) {
                    into->assignedRegiments += CountRegiments(*unit);
                    into->units.push_back(unit);
                }
            } else if (FrontAtWar(own, owner)) {
                m_enemyRegiments += unit->GetSubUnitCount();
            } else if (FrontAllied(own, owner) && !unit->IsMoving() && !unit->IsRetreating()) {
                record.strength += CombatValueAt(*unit, false, true, province, false);
            }
            if ((ours || FrontAllied(own, owner)) && !unit->IsRetreating() && !unit->IsMoving() &&
                GetAssignedTarget(*unit) <= 0)
                record.friendlyRegiments += CountRegiments(*unit);
        }
        m_ownStrength += record.strength;

        // 4. Its neighbours, each once.
        met.clear();
        bool safe = false;
        FrontForNeighbours(*province, [&](const CProvince& next, int32_t) {
            // The list of those met keeps a province reached more than once from being counted
            // again for this record.
            if (!FrontHasValidOwner(next) || FrontHolds(met, &next)) return;
            met.push_back(&next);
            const CCountryTag& controller = next.GetControllerTag();
            if (FrontAtWar(own, controller)) {
                CFrontProvince* target = nullptr;
                // An enemy province may already be listed through an earlier front province. Then
                // no new target is made and its regiments aren't added to m_enemyRegiments again,
                // yet they still threaten this record: 6 regiments next to two front provinces
                // count 6 in the total and 6 in each record.
                for (const std::unique_ptr<CFrontProvince>& listed : m_targets)
                    if (listed->GetProvinceId() == next.GetId()) target = listed.get();
                std::unique_ptr<CFrontProvince> fresh;
                if (!target) fresh = std::make_unique<CFrontProvince>(next.GetId());
                float strength = 0.0f;
                int32_t regiments = 0;
                for (CUnit* unit : next.GetUnits().GetUnits()) {
                    if (!unit || !unit->IsArmy() || !FrontAtWar(own, unit->GetOwner())) continue;
                    const float value = CombatValueAt(*unit, true, false, province, true);
                    record.threat += value;
                    strength += value;
                    if (fresh) fresh->units.push_back(unit);
                    regiments += unit->GetSubUnitCount();
                }
                m_enemyStrength += strength;
                record.adjacentEnemyRegiments += regiments;
                if (fresh) {
                    fresh->strength = strength;
                    fresh->assignedRegiments = regiments;
                    m_enemyRegiments += regiments;
                    if (AssessHumanPlays(controller)) m_facesHuman = true;
                    m_targets.push_back(std::move(fresh));
                }
            } else if (controller == GetTag() || FrontAllied(own, controller)) {
                ++record.friendlyNeighbours;
                if (CFrontProvince* neighbour = FindFrontProvince(next.GetId());
                    neighbour && !FrontHolds(record.neighbourProvinces, neighbour))
                    record.neighbourProvinces.push_back(neighbour);
                // The last friendly neighbour decides.
                safe = true;
                // A friendly neighbour is a safe way out only if no province next to it is held by
                // an enemy; a single one is enough to spoil it.
                FrontForNeighbours(next, [&](const CProvince& beyond, int32_t) {
                    if (FrontHasValidOwner(beyond) && FrontAtWar(own, beyond.GetControllerTag())) safe = false;
                });
            }
        });

        // 5. Exposure.
        m_friendlyBorders += record.friendlyNeighbours;
        // With no friendly neighbour safe is still false, so the province is isolated. With one,
        // it is isolated if that neighbour touches an enemy; with two or more it isn't.
        record.isolated = record.friendlyNeighbours < 2 && !safe;

        // 6. The province's idle armies.
        BalanceProvince(record);
    }

    // 7. More regiments when outnumbered.
    if (m_thinkCount > 10 && king) {
        const int32_t regiments = GetRegimentCount();
        const float threshold = m_facesHuman ? 1.0f : 1.5f;
        // 12 enemy regiments against 10 make 1.2: enough to ask when a human is faced, not
        // otherwise. A front without regiments skips the division and counts as outnumbered.
        if (regiments > 0 &&
            static_cast<float>(m_enemyRegiments) / static_cast<float>(regiments) < threshold) {
            m_requestDelay = 0;
        } else {
            const int32_t wanted = CountWantedRegiments(regiments, GetProvinceCount());
            // Against computer players the first outnumbered assessment only raises the delay and
            // the next one asks; against a human the front asks at once.
            if (m_requestDelay < 1 && !m_facesHuman) {
                ++m_requestDelay;
            } else {
                CProvince* best = nullptr;
                int32_t bestSupply = 0;
                for (const std::unique_ptr<CFrontProvince>& record : m_provinces) {
                    CProvince* province = FrontMapProvince(record->GetProvinceId());
                    if (!province) continue;
                    const int32_t supply = province->GetSupplyLimit(GetTag()).GetRaw();
                    // The new regiments go where the supply limit is highest, the first province
                    // winning ties. The test for null lets even a province with a limit of 0 be
                    // chosen.
                    if (!best || supply > bestSupply) {
                        best = province;
                        bestSupply = supply;
                    }
                }
                if (best) king->ReinforceFront(wanted, *this, best->GetId());
                m_requestDelay = 0;
            }
        }
    }
    m_busy = false;
}

int32_t CFront::CountWantedRegiments(int32_t regiments, int32_t provinces) {
    // 20 regiments for 8 provinces ask for 5. 10 regiments for 15 provinces start from 2, but 12
    // would not cover them, so 5 are asked for.
    int32_t wanted = std::max(AssessQuarterRounded(regiments), 2);
    if (wanted + regiments < provinces) wanted = provinces - regiments;
    return wanted;
}

// With more armies than provinces, armies here merge to free supply and command; otherwise each
// army is needed to hold a province, and small ones are topped up from their neighbours instead.
bool CFront::BalanceProvince(CFrontProvince& record) {
    if (HasEnemyArmies(record.GetProvinceId())) return false;
    CAIKing* king = GetFrontKing();
    auto isFree = [this](const CUnit* army) {
        return army && army->IsArmy() && !army->IsInBattle() && !IsArmyBusy(*army);
    };
    const std::vector<CUnit*> units = record.units;
    for (CUnit* army : units) {
        // The loop runs over a copy, so an army merged away earlier may still come up. Its
        // presence in the record is tested first, before the pointer is used.
        if (!FrontHolds(record.units, army) || !isFree(army)) continue;
        const int32_t room = record.GetSupplyCapacity(GetTag());
        if (GetProvinceCount() < static_cast<int32_t>(m_armies.size())) {
            // Follows the number of armies as it will be after the merge. With 8 armies, 6
            // provinces and room 20, an army of 7 has 13 left: it takes one of 5, skips one of 9,
            // takes one of 4 and stops at 6 armies.
            int32_t counted = static_cast<int32_t>(m_armies.size());
            int32_t left = room - CountRegiments(*army);
            std::vector<CUnit*> taken;
            for (CUnit* other : record.units) {
                if (!(left > 0 && GetProvinceCount() < counted)) break;
                if (other == army || !isFree(other)) continue;
                const int32_t regiments = CountRegiments(*other);
                if (regiments > left) continue;
                taken.push_back(other);
                --counted;
                left -= regiments;
            }
            // The merge waits until the loop over record.units is done, since it may change that
            // list.
            if (!taken.empty()) MergeUnits(*army, &taken, false);
        } else if (king) {
            for (CUnit* other : std::vector<CUnit*>(record.units)) {
                if (other == army || !isFree(other)) continue;
                // The view shrinks and grows with every transfer posted, so
                // the top-up ends.
                while (CountRegiments(*other) < kAssessTopUpRegiments) {
                    CSubUnit* regiment = king->PickRegimentToHandOver(*army);
                    if (!regiment) break;
                    king->TransferSubUnit(other->GetId(), *regiment);
                }
            }
        }
    }
    return true;
}
