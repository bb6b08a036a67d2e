/*
 * Sails fleets along a chain of sea provinces and takes badly damaged ones off it for repair.
 * BuildRoute turns a zone into the route, and Think gives that route to idle fleets once they
 * stand at its first province. With an empty route the repairs still go on, but no fleet is sent
 * out. The same patrol command is posted to start and to stop a patrol, so IsPatrolling is checked
 * before each use.
 */
#include "ai/AINavalPatrolPlan.h"

#include <algorithm>
#include <memory>

#include "ai/AIAdmiral.h"
#include "commands/MoveOrder.h"
#include "commands/UnitCommands.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "military/Regiment.h"
#include "military/Unit.h"

namespace {

constexpr int32_t kPatrolThinkDays = 2;
// Below this strength (thousandths) a ship at sea sends its fleet for repair.
constexpr int32_t kPatrolRepairStrength = 500;
// Below this a ship marks its fleet damaged: it stays in port.
constexpr int32_t kPatrolDamagedStrength = 990;

// Reads only the first province's template; a missing map, province or template counts as no
// neighbour.
bool PatrolNeighbours(int32_t a, int32_t b) {
    const CMap* map = GetMap();
    const CProvince* province = map ? map->GetMapProvince(a) : nullptr;
    return province && province->GetTemplate() && province->GetTemplate()->IsNeighbor(b);
}

bool PatrolHolds(const std::vector<int32_t>& list, int32_t id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace

CAINavalPatrolPlan::CAINavalPatrolPlan(CAIAgent& king) : CAIMilitaryPlan(king) {}

CAINavalPatrolPlan::~CAINavalPatrolPlan() = default;

void CAINavalPatrolPlan::Start() {
    SetThinkCountdown(1);
    CAIMilitaryPlan::Start();
}

bool CAINavalPatrolPlan::AddNavy(CUnit& navy) {
    TakeUnit(navy);
    return true;
}

void CAINavalPatrolPlan::RemoveNavy(CUnit& navy) {
    m_navies.erase(std::remove(m_navies.begin(), m_navies.end(), &navy), m_navies.end());
}

void CAINavalPatrolPlan::AbortChildren() {
    KeepHeldUnits(m_navies);
    const std::vector<CUnit*> navies = m_navies;
    CAIAgent* parent = GetParent();
    // A parent that is being taken down (the game ends, the king stops)
    // gives no more orders: the next admiral adopts patrolling fleets.
    const bool ordering = parent && parent->IsStarted();
    // The stop command goes out before the handover, so the parent gets the fleet with its patrol
    // already called off.
    for (CUnit* navy : navies) {
        if (ordering && navy->IsPatrolling()) PostCommand(std::make_unique<CPatrolCommand>(*navy));
        if (parent) parent->AddNavy(*navy);
    }
    CAIMilitaryPlan::AbortChildren();
}

// For a chain 1-2-3 given as {3, 1, 2}, province 3 has one neighbour in the zone and starts the
// route; the next passes add 2 and then 1, giving 3, 2, 1.
void CAINavalPatrolPlan::BuildRoute(const std::vector<int32_t>& zone) {
    m_route.clear();
    for (int32_t id : zone) {
        int32_t inZone = 0;
        for (int32_t other : zone)
            if (other != id && PatrolNeighbours(id, other)) ++inZone;
        // A zone of one province has no neighbours inside it and so passes as its own end.
        if (inZone <= 1) {
            m_route.push_back(id);
            break;
        }
    }
    if (m_route.empty()) {
        m_route = zone;
        return;
    }
    while (m_route.size() < zone.size()) {
        const int32_t end = m_route.back();
        bool appended = false;
        for (int32_t id : zone)
            if (!PatrolHolds(m_route, id) && PatrolNeighbours(end, id)) {
                m_route.push_back(id);
                appended = true;
            }
        // A pass that adds nothing must end the loop, or it would run for ever when some of the
        // zone cannot be reached from the route's end.
        if (!appended) break;
    }
}

// Order does not matter: the route 3, 2, 1 matches the zone {1, 2, 3}.
bool CAINavalPatrolPlan::MatchesZone(const std::vector<int32_t>& zone) const {
    if (m_route.size() != zone.size()) return false;
    return std::all_of(m_route.begin(), m_route.end(), [&zone](int32_t id) { return PatrolHolds(zone, id); });
}

void CAINavalPatrolPlan::Think() {
    KeepHeldUnits(m_navies);
    if (m_navies.empty()) {
        Fail();
        return;
    }
    CAIAgent* parent = GetParent();
    CAIAdmiral* admiral = parent && parent->IsAdmiral() ? static_cast<CAIAdmiral*>(parent) : nullptr;
    const CMap* map = GetMap();
    const std::vector<CUnit*> navies = m_navies;
    for (CUnit* navy : navies) {
        if (navy->IsInBattle()) continue;
        // For a moving fleet the destination counts, so one already bound for a port is not sent
        // for repair again.
        const CProvince* place = navy->IsMoving() ? navy->GetPathDestination() : navy->GetLocation();
        bool damaged = false;
        bool repairing = false;
        for (const CSubUnit* ship : navy->GetSubUnits()) {
            const int32_t strength = ship->GetStrength().GetRaw();
            if (strength < kPatrolRepairStrength && place && !place->IsLand()) {
                const CProvince* at = navy->GetLocation();
                CProvince* repair = admiral && at ? admiral->GetNearestControlledProvince(at->GetId()) : nullptr;
                // The patrol is called off before the move to the port is ordered.
                if (navy->IsPatrolling()) PostCommand(std::make_unique<CPatrolCommand>(*navy));
                if (repair) MoveUnit(*navy, *repair, 0);
                // Set even if no port was found, so the fleet gets no patrol orders in this think.
                repairing = true;
                break;
            }
            // A ship at 700 only marks the fleet, while one at 480 sends it for repair if its
            // place is at sea; 990 and above counts as fit.
            if (strength < kPatrolDamagedStrength) damaged = true;
        }
        if (repairing) continue;
        if (damaged && place && place->IsLand()) continue;
        if (navy->IsPatrolling() || navy->IsMoving() || m_route.empty()) continue;
        CProvince* first = map ? map->GetMapProvince(m_route.front()) : nullptr;
        if (!first) continue;
        if (navy->GetLocation() == first) {
            // Starts at 1 because the fleet already stands in the first province.
            for (size_t i = 1; i < m_route.size(); ++i)
                PostCommand(std::make_unique<CMoveOrderCommand>(*navy, m_route[i], false));
            PostCommand(std::make_unique<CPatrolCommand>(*navy));
        } else {
            // The patrol itself begins on a later think, when the fleet is found at the first
            // province.
            MoveUnit(*navy, *first, 0);
        }
    }
    SetThinkCountdown(kPatrolThinkDays);
}
