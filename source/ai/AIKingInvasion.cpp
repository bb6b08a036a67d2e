// The king's overseas invasions: which enemy coast no front reaches is worth
// taking, how many regiments it takes, where to ship them from, and which
// armies go (over land when they can, else with the transport minister).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "ai/AIAdmiral.h"
#include "ai/AIFloat.h"
#include "ai/AIKing.h"
#include "ai/AIStrategy.h"
#include "ai/AITransportMinister.h"
#include "ai/FrontShared.h"
#include "country/Country.h"
#include "country/CountryProvinces.h"
#include "map/OwnerArea.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "military/Unit.h"
#include "military/UnitList.h"

namespace {

// The areas touch over some border.
bool InvasionBorders(const COwnerArea& a, const COwnerArea& b) {
    // An area does not count as bordering itself, so callers for whom the same area matters test
    // for it separately, as the near check and the source choice do.
    if (&a == &b) return false;
    return std::any_of(a.GetNeighbors().begin(), a.GetNeighbors().end(),
                       [&b](const COwnerArea::SAreaNeighbor& link) { return link.area == &b; });
}

// Strength in whole regiments of the armies in the province whose owner the
// country is at war with.
float InvasionEnemyStrength(const CCountry& own, const CProvince& province) {
    float strength = 0.0f;
    for (const CUnit* unit : province.GetUnits().GetUnits())
        if (unit && unit->IsArmy() && FrontAtWar(&own, unit->GetOwner())) strength += AIFloat(unit->GetTotalStrength());
    return strength;
}

// A tag that is not valid, or a country without a diplomacy status, counts as no ally, so callers
// can pass a province's owner unchecked.
bool InvasionAllied(const CCountry& own, const CCountryTag& other) {
    const CDiplomacyStatus* status = other.IsValid() ? own.GetDiplomacyStatus(other.GetIndex()) : nullptr;
    return status && status->HasAlliance();
}

// Adds up the transports of the navies this one agent holds; a null agent or a missing list gives
// 0. Step 6 of InvadeOverseas counts the country's whole fleet instead, so the two totals can
// differ.
int32_t InvasionTransports(CAIAgent* agent) {
    int32_t transports = 0;
    if (std::vector<CUnit*>* navies = agent ? agent->GetNavies() : nullptr)
        for (CUnit* navy : *navies)
            if (const CNavy* fleet = navy ? navy->AsNavy() : nullptr) transports += fleet->CountTransports();
    return transports;
}

}  // namespace

// The upper bounds are inclusive: 10 transports allow one invasion, 11 allow two, 41 allow four.
// With none the answer is 0, which stops InvadeOverseas even when nothing is running.
int32_t CAIKing::InvasionsAllowed(int32_t transports) {
    if (transports <= 0) return 0;
    if (transports <= 10) return 1;
    if (transports <= 20) return 2;
    if (transports <= 40) return 3;
    return 4;
}

// Weighs the enemy armies in and around the province's area against the friendly ones. The answer
// is 0 only when the area or the country is missing; otherwise it is at least 1.
int32_t CAIKing::RegimentsNeededFor(const CProvince& province) const {
    const COwnerArea* area = province.GetOwnerArea();
    const CCountry* own = FrontCountry(GetTag());
    if (!area || !own) return 0;
    const CCountryTag& controller = province.GetControllerTag();
    float enemyThreat = 0.0f;
    float closeEnemy = 0.0f;
    float friendThreat = 0.0f;
    for (const CProvince* member : area->GetProvinces()) {
        if (!member) continue;
        for (const CUnit* unit : member->GetUnits().GetUnits()) {
            if (!unit || !unit->IsArmy()) continue;
            const float threat = UnitThreatValue(*unit, province);
            if (own->IsAtWarWith(unit->GetOwner())) {
                enemyThreat += threat;
                // An army whose threat is at least its whole strength also goes into closeEnemy,
                // the part of the result that friendly armies cannot reduce.
                if (AIFloat(unit->GetTotalStrength()) <= threat) closeEnemy += threat;
            } else if (own->HasAccessToCountry(unit->GetOwner())) {
                friendThreat += threat;
            }
        }
    }
    for (const COwnerArea::SAreaNeighbor& link : area->GetNeighbors()) {
        const COwnerArea* next = link.area;
        if (!next || next->GetProvinces().empty()) continue;
        const CCountryTag holder = next->GetTag();
        // A neighbouring area is friendly when it is the country's own, or when the country has
        // access to its holder and that holder fights the target's controller.
        const bool friendly = holder == GetTag() ||
                              (own->HasAccessToCountry(holder) && controller.IsValid() && IsAtWarWith(controller, holder));
        for (const CProvince* member : next->GetProvinces()) {
            if (!member) continue;
            float threat = 0.0f;
            for (const CUnit* unit : member->GetUnits().GetUnits()) {
                if (!unit || !unit->IsArmy()) continue;
                const CCountryTag& owner = unit->GetOwner();
                if (friendly) {
                    // In a friendly area an army counts only if its owner is at war with the
                    // target's controller and is the country itself or one it has access to.
                    if (controller.IsValid() && IsAtWarWith(owner, controller) &&
                        (owner == GetTag() || own->HasAccessToCountry(owner)))
                        threat += UnitThreatValue(*unit, province);
                } else if (own->IsAtWarWith(holder) && own->IsAtWarWith(owner)) {
                    threat += UnitThreatValue(*unit, province);
                }
            }
            if (friendly) {
                bool touches = false;
                FrontForNeighbours(*member, [&](CProvince& beside, int32_t) {
                    if (beside.GetOwnerArea() == area) touches = true;
                });
                // Friendly threat counts double, but only from provinces that touch the target's
                // area; deeper in the friendly area it counts for nothing.
                if (touches) friendThreat += 2.0f * threat;
            } else if (own->IsAtWarWith(holder)) {
                const float distance = AIFloat(province.GetDistanceToProvince(*member));
                // Enemies beyond the area count for a quarter at most, less with distance: a
                // threat of 8 at distance 10 adds 8 * 0.5 * 0.25 = 1. Below 5 the closeness stays
                // 1, which also keeps a distance of 0 out of the division.
                const float closeness = distance < 5.0f ? 1.0f : 5.0f / distance;
                enemyThreat += threat * closeness * 0.25f;
            }
        }
    }
    // With closeEnemy 5, enemyThreat 12 and friendThreat 9 the result is max(5, 3) = 5. A need of
    // 1 or 2 is raised to 3, while 0 or less becomes 1, so an undefended coast still asks for one
    // regiment.
    const int32_t n = std::max(static_cast<int32_t>(std::lround(closeEnemy)),
                               static_cast<int32_t>(std::lround(enemyThreat - friendThreat)));
    if (n == 1 || n == 2) return 3;
    return std::max(n, 1);
}

// Chooses at most one target per call. The steps up to the eighth only read and may return at any
// point; orders and new armies come in the ninth.
void CAIKing::InvadeOverseas() {
    CAIAdmiral* admiral = GetAdmiral();
    CAITransportMinister* transport = GetTransportMinister();
    CCountry* own = FrontCountry(GetTag());
    if (!admiral || !admiral->CanRiskTransports() || !transport || !transport->IsStarted() || !own) return;
    const COwnerArea* capitalArea = own->GetCapitalArea();
    if (!capitalArea) return;
    // 2. How many invasions the transports allow.
    const int32_t transports = InvasionTransports(transport) + InvasionTransports(admiral);
    const int32_t running = transport->CountInvasionTargets();
    // Invasions already under way use up the allowance: with 15 transports and two running, no
    // third is looked for.
    if (running >= InvasionsAllowed(transports)) return;
    // 3. The capital's port, asked before the armies are gathered: without
    // it none go, and the gathering reads every unit of the country.
    const CProvince* capitalPort = FrontMapProvince(capitalArea->GetPort());
    if (!capitalPort || !capitalPort->IsOwnedPort()) return;
    // An enemy area open to an invasion, as far as the armies at hand do not
    // decide it: without one there is no target, and the armies need not be
    // gathered (every test of the gathering only reads).
    const auto openArea = [&](const CCountryTag& enemy, const COwnerArea* area) {
        // The test for an empty area must stay ahead of the line below, which reads the area's
        // first province. Areas bordering the capital's area are left out.
        if (!area || area->GetProvinces().empty() || area->IsLandlocked() || InvasionBorders(*area, *capitalArea))
            return false;
        // Land held by rebels qualifies only when the area's first province belongs to the
        // country.
        return !enemy.IsRebels() || area->GetProvinces().front()->GetOwnerTag() == GetTag();
    };
    const bool anyOpenArea = std::any_of(m_enemies.begin(), m_enemies.end(), [&](const CCountryTag& enemy) {
        if (!own->IsAtWarWith(enemy)) return false;
        const std::vector<COwnerArea*>& areas = GetCountryProvinces(enemy).GetOwnerAreas();
        return std::any_of(areas.begin(), areas.end(), [&](const COwnerArea* area) { return openArea(enemy, area); });
    });
    if (!anyOpenArea) return;
    // 4. The armies that may go.
    std::vector<CUnit*> candidates;
    int32_t available = 0;
    for (const std::unique_ptr<CUnit>& owned : own->GetUnits()) {
        CUnit* army = owned.get();
        if (!army->IsArmy() || army->IsInBattle() || army->IsSieging() || army->IsRetreating()) continue;
        const CAIAgent* holder = army->GetAIAgent();
        // Fronts, the transport minister and the current army plan keep their armies; what other
        // agents hold may be taken.
        if (holder && (holder->IsFront() || holder == transport || holder == m_armyPlan)) continue;
        const CProvince* location = army->GetLocation();
        // This test is what lets the later steps read a candidate's location without checking it
        // for null.
        if (!location || location->GetId() <= 0 || location->BordersEnemyOf(GetTag())) continue;
        const COwnerArea* area = location->GetOwnerArea();
        const CProvince* port = area ? FrontMapProvince(area->GetPort()) : nullptr;
        if (!port || !port->IsOwnedPort()) continue;
        // A single regiment that is the only unit in a one-province area stays, so the area is not
        // emptied.
        if (ViewRegiments(*army) == 1 && area->GetProvinces().size() == 1 && location->GetUnits().GetCount() == 1)
            continue;
        if (location->GetOwnerTag() != GetTag() && IsUnitBusy(*army)) continue;
        candidates.push_back(army);
        available += ViewRegiments(*army);
    }
    // 5. The target.
    CProvince* target = nullptr;
    float bestScore = -100000.0f;
    const bool discovery = IsDiscoveryOn();
    for (const CCountryTag& enemy : m_enemies) {
        if (!own->IsAtWarWith(enemy)) continue;
        for (const COwnerArea* area : GetCountryProvinces(enemy).GetOwnerAreas()) {
            if (!openArea(enemy, area) || !own->CanAttackOwnerArea(area, available)) continue;
            const float areaSize = static_cast<float>(area->GetProvinces().size());
            for (CProvince* province : area->GetProvinces()) {
                if (!province || !province->IsOwnedPort()) continue;
                // Land the country does not know cannot be ordered into:
                // the armies would sail there and never go ashore.
                if (discovery && !province->IsDiscoveredBy(GetTag())) continue;
                const CCountryTag& owner = province->GetOwnerTag();
                // The port's owner may be the country itself, an enemy or an ally; a third party's
                // port is passed over even in an enemy's area.
                if (!(owner == GetTag()) && !own->IsAtWarWith(owner) && !InvasionAllied(*own, owner)) continue;
                const int32_t need = RegimentsNeededFor(*province);
                // The ships are shared among the running invasions and this one. With 12
                // transports and one running the share is 6, so a need of 12 passes (12 / 2 = 6)
                // and 13 does not.
                if (need > available ||
                    static_cast<float>(need) / 2.0f > static_cast<float>(transports) / static_cast<float>(running + 1))
                    continue;
                const float enemyStrength = InvasionEnemyStrength(*own, *province);
                // A port 300 away without enemy armies, in a two-province area and with conquer
                // value 5, scores -300 + 1 + 1000 + 50 = 751. One regiment of enemy strength costs
                // 100.
                float score = -AIFloat(capitalPort->GetNavalDistanceTo(province->GetId())) + 1.0f - 100.0f * enemyStrength;
                if (areaSize == 1.0f) score += 2000.0f;
                else if (areaSize == 2.0f) score += 1000.0f;
                else if (areaSize == 3.0f) score += 500.0f;
                if (owner == GetTag()) score += 500.0f;
                score += 10.0f * static_cast<float>(own->GetAIStrategy().GetConquerValue(province->GetId()));
                CProvince* landing = nullptr;
                FrontForLandNeighbours(*province, [&](CProvince& next) {
                    // The first port next door that the country controls becomes the landing. The
                    // neighbours after it are skipped, so they add no further penalty.
                    if (landing || !FrontHasValidOwner(next)) return;
                    if (own->IsAtWarWith(next.GetControllerTag())) score -= 20.0f * enemyStrength;
                    if (next.GetControllerTag() == GetTag() && next.IsOwnedPort()) {
                        landing = &next;
                        score += 3000.0f;
                    }
                });
                if (!landing) {
                    bool near = false;
                    for (const CUnit* army : candidates) {
                        const COwnerArea* at = army->GetLocation()->GetOwnerArea();
                        if (at == area || (at && InvasionBorders(*at, *area))) near = true;
                    }
                    // An army in the area or beside it earns the same 3000 as a landing, and the
                    // two never add up.
                    if (near) score += 3000.0f;
                }
                if (score > bestScore) {
                    bestScore = score;
                    // The target may now be the country's own port beside the enemy one, so the
                    // need is worked out again for it below.
                    target = landing ? landing : province;
                }
            }
        }
    }
    if (!target) return;
    // 6. The regiments it takes, no more than the ships can carry.
    int32_t need = RegimentsNeededFor(*target);
    const COwnerArea* targetArea = target->GetOwnerArea();
    if (need < 3 && targetArea && targetArea->GetProvinces().size() > 3 && available > 2 && transports > 2) need = 3;
    int32_t ownTransports = 0;
    for (const std::unique_ptr<CUnit>& owned : own->GetUnits())
        if (const CNavy* fleet = owned->AsNavy()) ownTransports += fleet->CountTransports();
    // One transport is reckoned per regiment: a need of 8 with 5 transports becomes 5.
    need = std::min(need, ownTransports);
    if (need <= 0) return;
    // 7. The area to ship them from.
    auto regimentsIn = [&](const COwnerArea* area) {
        int32_t regiments = 0;
        for (const CUnit* army : candidates)
            if (army->GetLocation()->GetOwnerArea() == area) regiments += ViewRegiments(*army);
        return regiments;
    };
    const CProvince* targetPort = targetArea ? FrontMapProvince(targetArea->GetPort()) : nullptr;
    const int32_t targetSea = targetPort && targetPort->GetTemplate() ? targetPort->GetTemplate()->GetPortSeaProvinceId() : 0;
    const COwnerArea* source = nullptr;
    // An area must score above zero to ship anything. One missing 2 garrison regiments needs more
    // than 8 candidate regiments to do so.
    float bestSource = 0.0f;
    for (const COwnerArea* area : GetCountryProvinces(GetTag()).GetOwnerAreas()) {
        const CProvince* port = area ? FrontMapProvince(area->GetPort()) : nullptr;
        if (!port || area == targetArea || (targetArea && InvasionBorders(*area, *targetArea))) continue;
        const bool threatened = area->IsThreatened();
        int32_t missing = area->GetGarrisonMissing();
        // An unthreatened capital area gets 10 off its missing garrison, worth 40 points: with
        // nothing missing and 6 regiments it scores 40 + 6 = 46, then 69 after the factor below.
        // That factor is kept from negative scores, which it would push lower.
        if (area == capitalArea && !threatened) missing -= 10;
        float score = -4.0f * static_cast<float>(missing) + static_cast<float>(regimentsIn(area));
        if (score > 0.0f && area == capitalArea) score *= 1.5f;
        bool seaBeside = false;
        FrontForNeighbours(*port, [&](CProvince& next, int32_t) {
            if (!next.IsLand()) seaBeside = true;
        });
        if (!seaBeside) score = (score - 1.0f) * 1.5f;
        if (threatened) score *= 0.5f;
        if (port->GetFortLevel() < 1) score *= 0.5f;
        const int32_t portSea = port->GetTemplate() ? port->GetTemplate()->GetPortSeaProvinceId() : 0;
        const CProvince* sea = FrontMapProvince(targetSea);
        const float distance = sea ? AIFloat(sea->GetNavalDistanceTo(portSea)) : 0.0f;
        // Distance scales the score down: 250 halves it. The floor of 0.001 keeps a positive score
        // positive at 500 and beyond, so a far source still beats none.
        score *= std::max((500.0f - distance) / 500.0f, 0.001f);
        if (score > bestSource) {
            bestSource = score;
            source = area;
        }
    }
    if (!source) return;
    // 8. The port to embark in.
    CProvince* port = nullptr;
    float bestPort = -1.0f;
    for (CProvince* province : source->GetProvinces()) {
        if (!province || !province->IsOwnedPort()) continue;
        // The start of 1 lets a port with no army near it be chosen. With 4 regiments in the port
        // and 6 next door the score is 1 + 4 + 3 = 8.
        float score = 1.0f;
        for (const CUnit* army : candidates) {
            const CProvince* at = army->GetLocation();
            if (at->GetOwnerArea() != source) continue;
            if (at == province)
                score += static_cast<float>(ViewRegiments(*army));
            else if (FrontIsNeighbour(*province, *at))
                score += 0.5f * static_cast<float>(ViewRegiments(*army));
        }
        if (score > bestPort) {
            bestPort = score;
            port = province;
        }
    }
    if (!port) return;
    // 9. Armies go until the need is on its way.
    int32_t sent = 0;
    bool launched = false;
    while (sent < need) {
        CUnit* chosen = nullptr;
        // Armies outside the source start at -999, still above this bound, so they are taken once
        // no army of the source can go.
        float best = -2000.0f;
        for (CUnit* army : candidates) {
            const CProvince* at = army->GetLocation();
            float score = at->GetOwnerArea() == source ? 1.0f : -999.0f;
            if (at == port)
                score += static_cast<float>(ViewRegiments(*army));
            else if (FrontIsNeighbour(*port, *at))
                score += 0.5f * static_cast<float>(ViewRegiments(*army));
            if (score <= best || !army->CanMove() || !transport->CanTransport(*army, *target)) continue;
            best = score;
            chosen = army;
        }
        if (!chosen) break;
        // Taken out before anything else is decided, so each pass shortens the list and the loop
        // ends even when the army stays.
        candidates.erase(std::find(candidates.begin(), candidates.end(), chosen));
        CProvince* at = chosen->GetLocation();
        int32_t going = ViewRegiments(*chosen);
        const COwnerArea* area = at->GetOwnerArea();
        const bool alone = area && area->GetProvinces().size() == 1 && at->GetUnits().GetCount() == 1;
        // The surplus stays behind in a new army (a lone army keeps one).
        int32_t stay = std::max(going - (need - sent), 0);
        // With a need of 10, 7 sent and an army of 6, stay is 6 - 3 = 3. A lone army of one
        // regiment gets stay 1, equal to its size, and does not go.
        if (alone) stay = std::max(stay, 1);
        if (stay > 0 && stay < going) {
            const CId id = CreateArmyAt(*at);
            for (int32_t i = 0; i < stay; ++i)
                if (CSubUnit* regiment = PickRegimentToHandOver(*chosen)) TransferSubUnit(id, *regiment);
            // Counted again because a regiment may not have been found to hand over; sent has to
            // grow by what really goes.
            going = ViewRegiments(*chosen);
        } else if (stay >= going) {
            continue;
        }
        sent += going;
        launched = true;
        // The way over land is tried first; the transport minister gets the army only if no move
        // was ordered.
        if (SendUnit(*chosen, *target) != AI_MOVE_ORDERED) SendArmyByTransport(*chosen, *target, 1);
    }
    if (launched) ++m_invasionsLaunched;
}
