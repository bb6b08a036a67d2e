/*
 * Runs the warship fleets of an AI country: it parts them from transports, spreads and merges them
 * among ports, answers enemy fleets, and gives navies to child plans for blockades and patrols. A
 * think rebuilds the port list before the steps that read it, and refreshes the fleet counts
 * before starting plans, because those counts decide how many blockades and whether patrols may
 * run. Patrol zones and blockade candidates are kept between thinks and rebuilt when empty or by
 * chance. Orders given during a think are remembered in a destination table that the next think
 * clears.
 */
#include "ai/AIAdmiral.h"

#include <algorithm>
#include <array>
#include <memory>

#include "ai/AIKing.h"
#include "ai/AINavalBlockadePlan.h"
#include "ai/AINavalPatrolPlan.h"
#include "ai/FrontShared.h"
#include "commands/UnitCommands.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryProvinces.h"
#include "data/ObjectId.h"
#include "map/Map.h"
#include "map/MapTypes.h"
#include "map/OwnerArea.h"
#include "map/Port.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "military/PathFind.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "military/UnitList.h"
#include "rules/GameView.h"
#include "rules/Technology.h"
#include "rules/UnitType.h"

namespace {

// Ship strengths in thousandths: a ship is fit at 0.99, damaged below 0.75.
constexpr int32_t kAdmiralFitStrength = 990;
constexpr int32_t kAdmiralDamagedStrength = 750;
// The starting bound of the search for the weakest ship, so a ship at full strength is not chosen.
constexpr int32_t kAdmiralFullStrength = 1000;
// The countdown set when there is nothing to command: no ports, no ships in the country, or none
// held here.
constexpr int32_t kAdmiralIdleDays = 30;
// Both the number of fit ships a fleet needs for a blockade and the size it is then cut towards.
// PickExplorer also splits fleets above it.
constexpr int32_t kAdmiralBlockadeFleet = 4;
constexpr int32_t kAdmiralPatrolFleet = 3;
constexpr float kAdmiralPatrolPriority = 100.0f;

// Keys the destination table by the unit's id rather than its address, so an entry holds no
// pointer to a unit that may be gone.
std::pair<int32_t, int32_t> AdmiralKey(const CUnit& unit) {
    return {unit.GetId().GetType(), unit.GetId().GetNumber()};
}

// Gives -1 for a missing ship or type. Code that indexes by category must reject negatives first,
// as BalancePortFleets does.
int32_t ShipCategory(const CSubUnit* ship) {
    const CSubUnitDefinition* type = ship ? ship->GetType() : nullptr;
    return type ? type->GetCategory() : -1;
}

// Raw distances are thousandths: a raw 2500 becomes 2.5.
float AdmiralDistance(const CProvince& a, const CProvince& b) {
    return static_cast<float>(a.GetDistanceToProvince(b).GetRaw()) / 1000.0f;
}

// The sea zone of a port province (0 without a port).
int32_t PortSeaZone(const CProvince& province) {
    const CPort* port = province.GetPort();
    return port ? port->GetSeaProvince() : 0;
}

bool IsInlandSea(const CProvince& sea) { return sea.GetTemplate() && sea.GetTemplate()->IsLake(); }

bool HasRealOwner(const CProvince& province) { return province.GetOwnerTag().IsValid(); }

// Visits the passable neighbours that exist on the map. The visitor cannot end the walk, so
// callers wanting the first match keep their own flag and return early.
template <class TVisit>
void ForNeighbours(const CProvince& province, TVisit visit) {
    const CProvinceTemplate* shape = province.GetTemplate();
    if (!shape) return;
    for (const SNeighbor& record : shape->GetNeighbors()) {
        if (record.kind == NEIGHBOR_IMPASSABLE) continue;
        CProvince* next = FrontMapProvince(record.id);
        if (next && next != &province) visit(*next, record);
    }
}

}  // namespace

CAIAdmiral::CAIAdmiral(CAIAgent& king) : CAIPeon(king) {}

CAIAdmiral::~CAIAdmiral() = default;

// The result is null when the owning agent is not a CAIKing, so callers test it before giving
// orders through it.
CAIKing* CAIAdmiral::King() const {
    CAIAgent* king = const_cast<CAIAdmiral*>(this)->GetKing();
    return dynamic_cast<CAIKing*>(king);
}

// The tag and the database are both tested before the lookup. Callers treat null as a country that
// cannot act.
CCountry* CAIAdmiral::Country() const {
    return GetTag().IsValid() && GetCountryDatabase() ? GetCountry(GetTag()) : nullptr;
}

void CAIAdmiral::Start() {
    CAIPeon::Start();
    m_ownWarships = 0;
    m_enemyWarships = 0;
    m_largestEnemyFleet = 0;
    m_allowedBlockades = 0;
    RebuildPorts();
    if (!m_ports.empty()) {
        // Candidates come before the counts, because UpdateFleetCounts derives the allowed
        // blockades from the number of candidates.
        RebuildBlockadeCandidates();
        UpdateFleetCounts();
    }
    SetThinkCountdown(1);
}

// Clearing the zones as well makes the next think that has ports build them afresh.
void CAIAdmiral::AbortChildren() {
    m_navyDestinations.clear();
    m_patrolZones.clear();
    CAIPeon::AbortChildren();
}

// Refused before Start, and the caller learns it from the result.
bool CAIAdmiral::AddNavy(CUnit& navy) {
    if (!IsStarted()) return false;
    TakeUnit(navy);
    return true;
}

// Takes the navy out of the list without touching the unit itself. A navy that is not listed
// changes nothing.
void CAIAdmiral::RemoveNavy(CUnit& navy) {
    m_navies.erase(std::remove(m_navies.begin(), m_navies.end(), &navy), m_navies.end());
}

// --- ships as the opponents see them -----------------------------------------------------------

std::vector<CSubUnit*> CAIAdmiral::ShipsOf(const CUnit& navy) const {
    // The king's view comes first, and the navy's own list serves when there is no king. Loops
    // that transfer ships and count again rely on this view shrinking with each transfer.
    if (const CAIKing* king = King()) return king->GetSubUnitsView(navy);
    std::vector<CSubUnit*> ships;
    for (CSubUnit* ship : navy.GetSubUnits()) ships.push_back(ship);
    return ships;
}

int32_t CAIAdmiral::CountShips(const CUnit& navy) const { return static_cast<int32_t>(ShipsOf(navy).size()); }

int32_t CAIAdmiral::CountFitShips(const CUnit& navy) const {
    int32_t fit = 0;
    for (const CSubUnit* ship : ShipsOf(navy))
        if (ship->GetStrength().GetRaw() >= kAdmiralFitStrength) ++fit;
    return fit;
}

int32_t CAIAdmiral::CountTransportsOf(const CUnit& navy) const {
    int32_t transports = 0;
    for (const CSubUnit* ship : ShipsOf(navy))
        if (ShipCategory(ship) == UNIT_TRANSPORT) ++transports;
    return transports;
}

// One ship under the damage bound marks the whole navy; a navy without ships is not damaged.
bool CAIAdmiral::HasDamagedShip(const CUnit& navy) const {
    const std::vector<CSubUnit*> ships = ShipsOf(navy);
    return std::any_of(ships.begin(), ships.end(),
                       [](const CSubUnit* ship) { return ship->GetStrength().GetRaw() < kAdmiralDamagedStrength; });
}

// Null when no ship is below full strength. Among equals the first wins: strengths of 1000, 800
// and 800 give the second ship.
CSubUnit* CAIAdmiral::GetWeakestShip(const CUnit& navy) const {
    CSubUnit* weakest = nullptr;
    int32_t lowest = kAdmiralFullStrength;
    for (CSubUnit* ship : ShipsOf(navy))
        if (ship->GetStrength().GetRaw() < lowest) {
            lowest = ship->GetStrength().GetRaw();
            weakest = ship;
        }
    return weakest;
}

// --- the destination table ---------------------------------------------------------------------

void CAIAdmiral::SetNavyDestination(const CUnit& navy, int32_t provinceId) {
    const auto key = AdmiralKey(navy);
    const auto it = m_navyDestinations.find(key);
    // Province 0 means no destination and removes the entry.
    if (provinceId == 0) {
        if (it != m_navyDestinations.end()) m_navyDestinations.erase(it);
        return;
    }
    // A changed destination keeps the date of the first order; a new entry takes today's date.
    if (it != m_navyDestinations.end()) {
        it->second.province = provinceId;
        return;
    }
    m_navyDestinations[key] = SDestination{provinceId, GetCurrentGameDate()};
}

bool CAIAdmiral::HasNavyDestination(const CUnit& navy) const {
    // A navy under way is judged by its own path. The table answers for those that have been given
    // an order but do not move yet.
    if (navy.IsMoving()) return true;
    const auto it = m_navyDestinations.find(AdmiralKey(navy));
    return it != m_navyDestinations.end() && it->second.province > 0;
}

CProvince* CAIAdmiral::GetNavyDestination(const CUnit& navy) const {
    if (navy.IsMoving()) return navy.GetPathDestination();
    const auto it = m_navyDestinations.find(AdmiralKey(navy));
    return it != m_navyDestinations.end() ? FrontMapProvince(it->second.province) : nullptr;
}

// Tells whether a busy navy is merely going to one of the chosen bases, in which case other tasks
// may claim it.
bool CAIAdmiral::HeadsForPort(const CUnit& navy) const {
    const CProvince* destination = GetNavyDestination(navy);
    return destination && IsPort(destination->GetId());
}

// --- answers to other agents -------------------------------------------------------------------

bool CAIAdmiral::CanRiskTransports() const {
    // Up to two enemy warships are accepted whatever the own fleet. Beyond that the enemy must
    // stay under nine tenths of it: 8 against 10 passes, 9 against 10 does not. The zero test
    // guards the division.
    if (m_enemyWarships <= 2) return true;
    return m_ownWarships != 0 &&
           static_cast<float>(m_enemyWarships) / static_cast<float>(m_ownWarships) < 0.9f;
}

bool CAIAdmiral::IsPort(int32_t provinceId) const {
    return std::find(m_ports.begin(), m_ports.end(), provinceId) != m_ports.end();
}

// Finds the cheapest navy without transports that is idle or bound for a port; null when none
// qualifies or the province is unknown.
CUnit* CAIAdmiral::PickEscort(int32_t provinceId) const {
    const CProvince* from = FrontMapProvince(provinceId);
    if (!from) return nullptr;
    KeepHeldUnits(m_navies);
    CUnit* best = nullptr;
    float bestCost = 1000000.0f;
    for (CUnit* navy : m_navies) {
        if (!navy->IsNavy() || navy->IsInBattle() || CountTransportsOf(*navy) != 0 || navy->IsRetreating()) continue;
        if (!IsIdle(*navy) && !HeadsForPort(*navy)) continue;
        const CProvince* at = navy->GetLocation();
        if (!at) continue;
        float cost = static_cast<float>(from->GetNavalDistanceTo(at->GetId()).GetRaw()) / 1000.0f;
        // Damage costs distance instead of ruling the navy out: a damaged one at 30 counts as 130
        // and loses to a sound one at 120.
        if (HasDamagedShip(*navy)) cost += 100.0f;
        if (cost < bestCost) {
            best = navy;
            bestCost = cost;
        }
    }
    return best;
}

// Unlike PickEscort this rules damaged navies out, and it measures plain distance to the sea
// rather than naval distance.
CUnit* CAIAdmiral::PickExplorer(const CProvince& sea) {
    KeepHeldUnits(m_navies);
    CUnit* best = nullptr;
    float bestDistance = 1000000.0f;
    for (CUnit* navy : m_navies) {
        if (navy->IsInBattle() || CountTransportsOf(*navy) != 0 || navy->IsRetreating() || HasDamagedShip(*navy))
            continue;
        if (!IsIdle(*navy) && !HeadsForPort(*navy)) continue;
        const CProvince* at = navy->GetLocation();
        if (!at) continue;
        const float distance = AdmiralDistance(*at, sea);
        if (distance < bestDistance) {
            best = navy;
            bestDistance = distance;
        }
    }
    // A fleet of up to four ships goes whole; a larger one is cut down below.
    if (!best || CountShips(*best) <= kAdmiralBlockadeFleet) return best;
    // A fleet on its way to port is halted and its remembered destination dropped before ships are
    // taken from it.
    if (!IsIdle(*best)) {
        SetNavyDestination(*best, 0);
        StopUnit(*best);
    }
    CAIKing* king = King();
    CProvince* at = best->GetLocation();
    CId id;
    if (king && at && CreateNavyAt(*at, id))
        for (CSubUnit* ship : ShipsOf(*best)) {
            // Ships leave until four remain, so a fleet of seven gives up three. The walk runs
            // over a copy of the ship list, which the transfers do not disturb.
            if (CountShips(*best) < 5) break;
            king->TransferSubUnit(id, *ship);
        }
    return best;
}

// Null for an unknown country. An unknown starting province leaves the search without a result.
CProvince* CAIAdmiral::GetNearestControlledProvince(int32_t provinceId) const {
    const CCountry* country = Country();
    const CProvince* from = FrontMapProvince(provinceId);
    if (!country) return nullptr;
    CProvince* best = nullptr;
    float bestDistance = 1000000000.0f;
    if (from)
        for (int32_t id : country->GetControlledProvinces()) {
            CProvince* province = FrontMapProvince(id);
            if (!province) continue;
            const float distance = AdmiralDistance(*province, *from);
            if (distance < bestDistance) {
                best = province;
                bestDistance = distance;
            }
        }
    // The capital area's main province stands in only for a country that controls nothing. One
    // that has provinces but found no nearest gets null.
    if (best || !country->GetControlledProvinces().empty()) return best;
    const COwnerArea* area = country->GetCapitalArea();
    return area ? FrontMapProvince(area->GetMainProvince()) : nullptr;
}

// Adds up the worth of the hostile ports round a sea. A port of base tax 4 under siege with one
// strait to an own province gives 4 + 50 + 300 = 354; zero means not worth blockading.
float CAIAdmiral::GetBlockadeValue(const CProvince& sea) const {
    const CCountry* country = Country();
    if (!country) return 0.0f;
    const bool mayBlockade = country->HasTechnologyBlockadeFlag();
    float value = 0.0f;
    ForNeighbours(sea, [&](CProvince& port, const SNeighbor&) {
        if (!HasRealOwner(port) || !port.IsOwnedPort()) return;
        // Owner and controller must both be at war with the country, so an enemy port already
        // taken by a friend or by the country itself adds nothing.
        if (!country->IsAtWarWith(port.GetOwnerTag()) || !country->IsAtWarWith(port.GetControllerTag())) return;
        // Tax and siege count only with the blockade technology. The strait bonus below does not
        // depend on it.
        if (mayBlockade) {
            value += static_cast<float>(port.GetBaseTax().GetRaw()) / 1000.0f;
            if (port.IsUnderSiege()) value += 50.0f;
        }
        if (const CProvinceTemplate* shape = port.GetTemplate())
            for (const SNeighbor& record : shape->GetNeighbors()) {
                // The link must be a crossing that runs through this very sea. A far shore
                // controlled by the country makes the sea a passage for armies.
                if (record.kind != NEIGHBOR_SEA || record.through != sea.GetId()) continue;
                const CProvince* across = FrontMapProvince(record.id);
                if (across && across->GetControllerTag() == GetTag()) value += 300.0f;
            }
    });
    return value;
}

// --- the think ---------------------------------------------------------------------------------

void CAIAdmiral::Think() {
    // Destinations are dropped even when the agent is not started, so the table holds only orders
    // given since the latest think began.
    m_navyDestinations.clear();
    if (!IsStarted()) return;
    KeepHeldUnits(m_navies);
    const CCountry* country = Country();
    int32_t held = 0;
    for (const CUnit* navy : m_navies) held += navy->GetSubUnitCount();
    const int32_t ports = country ? country->GetTotalNumOfPorts() : 0;
    int32_t shipsOfCountry = 0;
    if (country)
        for (const std::unique_ptr<CUnit>& unit : country->GetUnits())
            if (unit->IsNavy()) shipsOfCountry += unit->GetSubUnitCount();
    // Country ships and held ships are tested apart, because other agents may hold navies of the
    // same country.
    if (ports < 1 || shipsOfCountry < 1 || held < 1) {
        SetThinkCountdown(kAdmiralIdleDays);
        // Without a single port the held navies are disbanded. The walk uses a copy of the list,
        // as do the other steps that give orders.
        if (ports < 1)
            for (CUnit* navy : std::vector<CUnit*>(m_navies)) PostCommand(std::make_unique<CDisbandCommand>(*navy));
    } else {
        // A split has made a new navy, so the rest of the think is left for the next countdown,
        // which is set to the shortest wait.
        if (SplitOffTransports()) {
            SetThinkCountdown(1);
            return;
        }
        RebuildPorts();
        AdoptPatrollingNavies();
        if (!m_ports.empty()) {
            RedirectNaviesAtSea();
            BalancePortFleets();
            CounterEnemyFleets();
            SendIdleNaviesToPort();
            // Rebuilt when empty, else on about one think in twenty. The random number is not
            // drawn for an empty list, so reordering the test would change the sequence of draws.
            if (m_patrolZones.empty() || AIRandom() % 20 == 11) BuildPatrolZones();
            if (m_blockadeCandidates.empty() || AIRandom() % 20 == 12) RebuildBlockadeCandidates();
            // Has to follow the candidates and precede the two calls below, which read the allowed
            // blockades and the warship counts it sets.
            UpdateFleetCounts();
            StartBlockades();
            ManagePatrols();
        }
        // These steps also run when no base was chosen; the merge then simply finds no ports to
        // look at.
        BlockStraitCrossings();
        WithdrawThreatenedNavies();
        MergeNaviesInPorts();
        // At war the countdown is the shortest; in peace a random part spreads the thinks out.
        SetThinkCountdown(country && country->IsAtWar() ? 1 : 1 + AIRandom() % 5);
    }
    // Both the unit's own count and the king's view must show no ships, so a navy that either
    // still credits with one is kept.
    for (CUnit* navy : std::vector<CUnit*>(m_navies))
        if (navy->GetSubUnitCount() < 1 && CountShips(*navy) < 1) PostCommand(std::make_unique<CDisbandCommand>(*navy));
}

// The id is made here and returned, so callers can transfer ships to the new navy by id without
// holding the unit. On false no navy was asked for and id is unchanged.
bool CAIAdmiral::CreateNavyAt(CProvince& province, CId& id) {
    CAIKing* king = King();
    if (!king) return false;
    id = CreateNewId();
    king->CreateNavy(id, province);
    return true;
}

// Warships move out to a new navy and the transports stay in the old one, which goes to the
// transport minister. Of 5 ships with 2 transports, 3 are moved. True tells Think that a new navy
// was made.
bool CAIAdmiral::SplitOffTransports() {
    CAIKing* king = King();
    CAIAgent* transport = king ? king->GetMinister(AI_MINISTER_TRANSPORT) : nullptr;
    bool split = false;
    for (CUnit* navy : std::vector<CUnit*>(m_navies)) {
        const int32_t transports = CountTransportsOf(*navy);
        if (transports <= 0 || !IsIdle(*navy)) continue;
        CProvince* at = navy->GetLocation();
        if (transports < CountShips(*navy) && at) {
            CId id;
            if (CreateNavyAt(*at, id)) {
                for (CSubUnit* ship : ShipsOf(*navy))
                    if (ShipCategory(ship) != UNIT_TRANSPORT) king->TransferSubUnit(id, *ship);
                split = true;
            }
        }
        // Navies made up of transports alone come here directly. Without such a minister the navy
        // stays with the admiral.
        if (transport) transport->AddNavy(*navy);
    }
    return split;
}

// Leaves the list empty when the country has no ports or no base is chosen, which makes Think pass
// over the steps that need one.
void CAIAdmiral::RebuildPorts() {
    m_ports.clear();
    const CCountry* country = Country();
    if (!country || country->GetTotalNumOfPorts() < 1) return;
    std::vector<CProvince*> bases;
    // The number of bases asked for follows the number of warships.
    country->ChooseNavalBases(bases, country->CountWarships());
    for (const CProvince* base : bases)
        if (base) m_ports.push_back(base->GetId());
}

// Route and target are set before the plan starts, and the navy is handed over once the plan is a
// running child. The zone's order becomes the order given to BuildRoute.
CAINavalPatrolPlan& CAIAdmiral::MakePatrolPlan(const std::vector<int32_t>& zone, CProvince* target, CUnit& navy) {
    auto* plan = new CAINavalPatrolPlan(*GetKing());
    plan->SetParent(this);
    plan->BuildRoute(zone);
    plan->SetTarget(target);
    plan->Start();
    AddChild(*plan);
    plan->SetPriority(kAdmiralPatrolPriority);
    plan->AddNavy(navy);
    ++m_patrolsStarted;
    return *plan;
}

// Gives navies already on patrol a plan of their own, built from where they are and the path they
// follow.
void CAIAdmiral::AdoptPatrollingNavies() {
    for (CUnit* navy : std::vector<CUnit*>(m_navies)) {
        if (!navy->IsPatrolling()) continue;
        std::vector<int32_t> zone;
        // A patrol path passes the same seas again on its way back, so repeats are dropped and the
        // first order is kept.
        auto addOnce = [&zone](int32_t id) {
            if (id > 0 && std::find(zone.begin(), zone.end(), id) == zone.end()) zone.push_back(id);
        };
        CProvince* at = navy->GetLocation();
        if (at) addOnce(at->GetId());
        for (int32_t id : navy->GetPath()) addOnce(id);
        // Fewer than two different provinces make no route. A bare patrol command is posted for
        // the navy instead of a plan.
        if (zone.size() < 2) {
            PostCommand(std::make_unique<CPatrolCommand>(*navy));
            continue;
        }
        MakePatrolPlan(zone, at, *navy);
    }
}

// Returns 0 when there are no bases or no place to measure from. With byDestination a busy navy is
// measured from where it is going.
int32_t CAIAdmiral::GetNearestPort(const CUnit& navy, bool byDestination) const {
    if (m_ports.empty()) return 0;
    // A single base is the answer whatever the distance, so not even the navy's location is
    // needed.
    if (m_ports.size() == 1) return m_ports.front();
    const CProvince* from = navy.GetLocation();
    if (byDestination && !IsIdle(navy))
        if (const CProvince* destination = GetNavyDestination(navy)) from = destination;
    if (!from) return 0;
    int32_t best = 0;
    int64_t bestDistance = 999999;
    for (int32_t port : m_ports) {
        // The division drops the fraction, so raw 1200 and 1900 both count as 1 and the base
        // listed earlier wins.
        const int64_t distance = from->GetDistanceTo(port).GetRaw() / 1000;
        if (distance < bestDistance) {
            best = port;
            bestDistance = distance;
        }
    }
    return best;
}

// Orders a move unless the first stretch looks too dangerous, and records the destination when the
// order was accepted. The result tells the caller which of these happened.
int32_t CAIAdmiral::MoveNavySafely(CUnit& navy, CProvince& province) {
    CProvince* at = navy.GetLocation();
    if (at && at->IsLand()) {
        // From a port the test is on the sea outside it: with a balance under 1 the navy stays in.
        const CProvince* sea = FrontMapProvince(PortSeaZone(*at));
        if (sea && GetNavalBalance(*sea, true) < 1.0f) return AI_MOVE_CANNOT_MOVE;
    } else if (at) {
        std::vector<int32_t> path;
        // At sea a safe path must exist, and the first province on it must have a balance of at
        // least 1. Later steps are left to the path search.
        if (!CSafePathFind().FindPath(navy, at->GetId(), province.GetId(), path)) return AI_MOVE_NO_WAY;
        if (!path.empty())
            if (const CProvince* first = FrontMapProvince(path.front());
                first && GetNavalBalance(*first, false) < 1.0f)
                return AI_MOVE_CANNOT_MOVE;
    }
    const int32_t result = MoveUnit(navy, province, 0);
    if (result == AI_MOVE_ORDERED) SetNavyDestination(navy, province.GetId());
    return result;
}

// Looks at navies bound for a sea where no enemy strength is left, and finds them a new goal.
void CAIAdmiral::RedirectNaviesAtSea() {
    for (CUnit* navy : std::vector<CUnit*>(m_navies)) {
        if (IsIdle(*navy) || navy->IsInBattle() || navy->IsRetreating()) continue;
        CProvince* destination = GetNavyDestination(*navy);
        if (!destination || destination->IsLand()) continue;
        const float own = GetNavalStrength({navy}, true, false, false);
        const float enemy = GetNavalStrength(destination->GetUnits().GetUnits(), false, true, false);
        if (enemy != 0.0f) continue;
        CProvince* goal = nullptr;
        // The first neighbouring sea with an enemy no stronger than the navy is taken. With own
        // strength 10, a fleet of 12 is passed over and one of 8 is chosen.
        ForNeighbours(*destination, [&](CProvince& next, const SNeighbor&) {
            if (goal || next.IsLand()) return;
            const float there = GetNavalStrength(next.GetUnits().GetUnits(), false, true, false);
            if (there > 0.0f && there <= own) goal = &next;
        });
        // With no beatable enemy next door the navy goes to the nearest base, measured from where
        // it is now.
        if (!goal) goal = FrontMapProvince(GetNearestPort(*navy, false));
        if (goal) MoveNavySafely(*navy, *goal);
    }
}

// In peace, evens out the ship kinds among at least two bases by sending part of an idle navy from
// a base with too many to one with too few.
void CAIAdmiral::BalancePortFleets() {
    const CCountry* country = Country();
    CAIKing* king = King();
    if (!country || !king || m_ports.size() < 2 || country->IsAtWar()) return;
    constexpr int32_t kCategories = 7;
    const size_t portCount = m_ports.size();
    std::vector<std::array<int32_t, kCategories>> counts(portCount);
    for (auto& row : counts) row.fill(0);
    std::array<int32_t, kCategories> totals{};
    // The country's other navies without transports are counted too, though only those held here
    // are moved.
    for (const std::unique_ptr<CUnit>& unit : country->GetUnits()) {
        if (!unit->IsNavy() || CountTransportsOf(*unit) > 0) continue;
        // Navies under way are counted at the base nearest their destination, so ships already
        // sent are not sent for again.
        const int32_t port = GetNearestPort(*unit, true);
        const auto it = std::find(m_ports.begin(), m_ports.end(), port);
        if (it == m_ports.end()) continue;
        const size_t index = static_cast<size_t>(it - m_ports.begin());
        for (const CSubUnit* ship : ShipsOf(*unit)) {
            const int32_t category = ShipCategory(ship);
            if (category < 0 || category >= kCategories) continue;
            ++counts[index][static_cast<size_t>(category)];
            ++totals[static_cast<size_t>(category)];
        }
    }
    const int32_t balanced[] = {UNIT_BIG_SHIP, UNIT_LIGHT_SHIP, UNIT_GALLEY};
    const int32_t ports = static_cast<int32_t>(portCount);
    for (size_t r = 0; r < portCount; ++r) {
        std::array<int32_t, kCategories> lack{};
        bool lacking = false;
        for (int32_t category : balanced) {
            const size_t c = static_cast<size_t>(category);
            const int32_t average = totals[c] / ports;
            // One ship either side of the average is tolerated. With 10 ships on 2 bases the
            // average is 5: a base with 3 lacks 1, a base with 7 may give 1, and they end at 4 and
            // 6.
            if (counts[r][c] < average - 1) {
                lack[c] = average - counts[r][c] - 1;
                lacking = true;
            }
        }
        if (!lacking) continue;
        CProvince* receiver = FrontMapProvince(m_ports[r]);
        for (size_t q = 0; q < portCount && receiver; ++q) {
            if (q == r) continue;
            std::array<int32_t, kCategories> give{};
            bool gives = false;
            for (int32_t category : balanced) {
                const size_t c = static_cast<size_t>(category);
                const int32_t average = totals[c] / ports;
                if (counts[q][c] > average + 1 && lack[c] > 0) {
                    give[c] = std::min(lack[c], counts[q][c] - average - 1);
                    gives = gives || give[c] > 0;
                }
            }
            CProvince* giver = FrontMapProvince(m_ports[q]);
            // Bases without a sea route between them do not trade ships.
            if (!gives || !giver || !CanReachBySea(*giver, *receiver)) continue;
            for (CUnit* navy : std::vector<CUnit*>(m_navies)) {
                if (navy->GetLocation() != giver || !IsIdle(*navy)) continue;
                std::vector<CSubUnit*> picked;
                const std::vector<CSubUnit*> ships = ShipsOf(*navy);
                for (CSubUnit* ship : ships) {
                    const int32_t category = ShipCategory(ship);
                    if (category < 0 || category >= kCategories) continue;
                    const size_t c = static_cast<size_t>(category);
                    if (give[c] <= 0) continue;
                    picked.push_back(ship);
                    --give[c];
                    --lack[c];
                    --counts[q][c];
                    ++counts[r][c];
                }
                if (picked.empty()) continue;
                // The picked ships stay in this navy, which then sails; the others move to a new
                // navy that remains at the giving base. A navy picked whole needs no split.
                if (ships.size() > picked.size()) {
                    CId id;
                    if (!CreateNavyAt(*giver, id)) continue;
                    for (CSubUnit* ship : ships)
                        if (std::find(picked.begin(), picked.end(), ship) == picked.end())
                            king->TransferSubUnit(id, *ship);
                }
                if (MoveUnit(*navy, *receiver, 0) == AI_MOVE_ORDERED) SetNavyDestination(*navy, receiver->GetId());
                if (std::all_of(lack.begin(), lack.end(), [](int32_t l) { return l <= 0; })) break;
            }
        }
    }
}

// Gathers the seas where enemy navies stand, first those off the country's own ports and then the
// rest, and answers them in that order.
void CAIAdmiral::CounterEnemyFleets() {
    const CCountry* country = Country();
    if (!country) return;
    std::vector<int32_t> looked;
    std::vector<int32_t> threats;
    for (int32_t id : country->GetProvinces()) {
        const CProvince* province = FrontMapProvince(id);
        if (!province || !province->IsOwnedPort()) continue;
        const int32_t zoneId = PortSeaZone(*province);
        // Several ports can share a sea zone, so each zone is examined once.
        if (std::find(looked.begin(), looked.end(), zoneId) != looked.end()) continue;
        looked.push_back(zoneId);
        const CProvince* zone = FrontMapProvince(zoneId);
        if (!zone) continue;
        // The zone is entered once per hostile navy in it that is free to act, so two navies in
        // one zone already make two threats.
        for (const CUnit* unit : zone->GetUnits().GetUnits())
            if (unit->IsNavy() && country->IsAtWarWith(unit->GetOwner()) && !unit->IsInBattle() &&
                !unit->IsRetreating())
                threats.push_back(zoneId);
    }
    for (const CCountryTag& enemy : country->GetEnemies()) {
        const CCountry* other = GetCountryDatabase()->GetCountry(enemy);
        if (!other) continue;
        for (const std::unique_ptr<CUnit>& unit : other->GetUnits()) {
            const CProvince* at = unit->GetLocation();
            if (!unit->IsNavy() || !at || at->IsLand()) continue;
            // Seas off the own ports are in this list as well, so the wider search does not enter
            // them again.
            if (std::find(looked.begin(), looked.end(), at->GetId()) != looked.end()) continue;
            looked.push_back(at->GetId());
            threats.push_back(at->GetId());
        }
    }
    // With one threat the whole fleet may be spent on it; with more, ships are held back for the
    // others.
    const bool noSplit = threats.size() == 1;
    for (int32_t threat : threats)
        if (const CProvince* zone = FrontMapProvince(threat)) CounterEnemyFleet(*zone, noSplit, 100.0f);
}

// Sends the nearest navy that can match the enemy in this sea alone. Does nothing if enough
// strength is there or on its way.
void CAIAdmiral::CounterEnemyFleet(const CProvince& sea, bool noSplit, float maxDistance) {
    const CCountry* country = Country();
    CAIKing* king = King();
    if (!country || !king) return;
    const float enemy = GetNavalStrength(sea.GetUnits().GetUnits(), false, true, false);
    const int32_t enemyShips = sea.GetUnits().CountHostileSubUnits(GetTag());
    std::vector<CUnit*> answering;
    for (CUnit* navy : m_navies) {
        const bool idleHere = IsIdle(*navy) && navy->GetLocation() == &sea;
        // Orders given earlier in the same think count through the destination table, so a sea
        // listed twice does not draw a second fleet once it is matched.
        const bool heading = !IsIdle(*navy) && (GetNavyDestination(*navy) == &sea || navy->GetLocation() == &sea);
        if (idleHere || heading) answering.push_back(navy);
    }
    if (!answering.empty() && GetNavalStrength(answering, true, false, false) >= enemy) return;
    const float morale = static_cast<float>(country->GetNavalMorale().GetRaw()) / 1000.0f;
    CUnit* best = nullptr;
    float bestDistance = 10000.0f;
    for (CUnit* navy : m_navies) {
        if (navy->IsInBattle() || navy->IsRetreating() || HasDamagedShip(*navy)) continue;
        if (!IsIdle(*navy)) {
            const CProvince* destination = GetNavyDestination(*navy);
            // A navy bound for land can be diverted. One bound for a sea already has a task, and
            // one without a known destination is left alone.
            if (!destination || !destination->IsLand()) continue;
        }
        // The navy's average morale must reach nine tenths of the country's naval morale: at 2.0
        // it needs 1.8.
        if (static_cast<float>(navy->GetAverageMorale().GetRaw()) / 1000.0f < 0.9f * morale) continue;
        if (GetNavalStrength({navy}, true, false, false) < enemy) continue;
        const CProvince* at = navy->GetLocation();
        if (!at) continue;
        const float distance = AdmiralDistance(*at, sea);
        if (distance > maxDistance) continue;
        if (distance < bestDistance) {
            best = navy;
            bestDistance = distance;
        }
    }
    if (!best) return;
    if (!noSplit) {
        const float strength = GetNavalStrength({best}, true, false, false);
        const int32_t ships = CountShips(*best);
        CProvince* at = best->GetLocation();
        CId id;
        // A split needs more than twice the enemy's strength and more than twice its ships, and
        // the navy must have a place where the new one can stand.
        if (strength > 2.0f * enemy && 2 * enemyShips < ships && ships > 1 && at && CreateNavyAt(*at, id))
            for (CSubUnit* ship : ShipsOf(*best)) {
                const int32_t left = CountShips(*best);
                // The fleet keeps twice the enemy's ships, and at least two: against 3 ships a
                // fleet of 12 sheds 6 and sails with 6.
                if (!(2 * enemyShips < left) || left <= 2) break;
                king->TransferSubUnit(id, *ship);
            }
    }
    MoveNavySafely(*best, const_cast<CProvince&>(sea));
}

// Brings idle navies to the nearest base. The move goes through MoveNavySafely, so one facing a
// dangerous first step stays where it is.
void CAIAdmiral::SendIdleNaviesToPort() {
    for (CUnit* navy : std::vector<CUnit*>(m_navies)) {
        if (!IsIdle(*navy) || navy->IsInBattle()) continue;
        CProvince* port = FrontMapProvince(GetNearestPort(*navy, false));
        if (port && navy->GetLocation() != port) MoveNavySafely(*navy, *port);
    }
}

// Groups the seas off the country's overseas ports into small zones for patrols and sorts them by
// the worth of the land they serve.
void CAIAdmiral::BuildPatrolZones() {
    const CCountry* country = Country();
    const CCountryDatabase* countries = GetCountryDatabase();
    if (!country || !countries) return;
    const CCountry* pirates = countries->GetCountry(countries->FindTag("PIR"));
    // Without a pirate country that has the blockade technology there is nothing to rebuild, and
    // the zones of the last run are left as they were.
    if (!pirates || !pirates->HasTechnologyBlockadeFlag()) return;
    std::vector<int32_t> seeds;
    for (int32_t id : country->GetProvinces()) {
        const CProvince* province = FrontMapProvince(id);
        if (!province || !province->IsOwnedPort() || !province->IsOverseas(GetTag())) continue;
        // Ports of colonies below level 5 do not call for a patrol.
        if (province->IsColony() && province->GetColonyLevel() < 5) continue;
        const int32_t zone = PortSeaZone(*province);
        if (zone > 0 && std::find(seeds.begin(), seeds.end(), zone) == seeds.end()) seeds.push_back(zone);
    }
    // Adjacency is read from the first sea's neighbour records, leaving out impassable links.
    auto seaNeighbour = [](int32_t a, int32_t b) {
        const CProvince* province = FrontMapProvince(a);
        if (!province || !province->GetTemplate()) return false;
        for (const SNeighbor& record : province->GetTemplate()->GetNeighbors())
            if (record.kind != NEIGHBOR_IMPASSABLE && record.id == b) return true;
        return false;
    };
    std::vector<std::vector<int32_t>> clusters;
    std::vector<int32_t> placed;
    auto isPlaced = [&placed](int32_t id) { return std::find(placed.begin(), placed.end(), id) != placed.end(); };
    for (int32_t zone : seeds) {
        if (isPlaced(zone)) continue;
        std::vector<int32_t> cluster{zone};
        placed.push_back(zone);
        // Takes the seeds that touch this one directly, not those reached through another. In a
        // row A, B, C starting at A the cluster is A and B, and C is handled as a lone seed below.
        for (int32_t other : seeds)
            if (!isPlaced(other) && seaNeighbour(zone, other)) {
                cluster.push_back(other);
                placed.push_back(other);
            }
        if (cluster.size() == 1) {
            bool joined = false;
            for (std::vector<int32_t>& earlier : clusters) {
                // A lone seed joins the first earlier cluster it touches that has at most three
                // seas, so joining makes four at the largest.
                if (earlier.size() > 3) continue;
                if (std::any_of(earlier.begin(), earlier.end(), [&](int32_t id) { return seaNeighbour(zone, id); })) {
                    earlier.push_back(zone);
                    joined = true;
                    break;
                }
            }
            if (joined) continue;
            // A lone seed that joins nothing gets a second sea so that the patrol has somewhere to
            // go. A coastal sea scores 20 against 10, and bordering the country adds 10; the first
            // of equals wins.
            const CProvince* sea = FrontMapProvince(zone);
            int32_t best = 0;
            int32_t bestScore = 0;
            if (sea)
                ForNeighbours(*sea, [&](CProvince& next, const SNeighbor&) {
                    if (next.IsLand()) return;
                    int32_t score = next.GetTemplate() && next.GetTemplate()->IsCoast() ? 20 : 10;
                    if (next.BordersCountry(GetTag())) score += 10;
                    if (score > bestScore) {
                        best = next.GetId();
                        bestScore = score;
                    }
                });
            if (best > 0 && std::find(cluster.begin(), cluster.end(), best) == cluster.end()) cluster.push_back(best);
        }
        clusters.push_back(std::move(cluster));
    }
    // Small clusters join a small neighbouring one, searched from the last
    // backwards.
    for (size_t a = 0; a < clusters.size();) {
        if (clusters[a].size() > 2) {
            ++a;
            continue;
        }
        bool merged = false;
        // The decrement happens inside the test, so with four clusters and a at 0 the search
        // visits 3, 2 and 1 and stops before a itself.
        for (size_t b = clusters.size(); b-- > a + 1;) {
            if (clusters[b].size() > 2) continue;
            bool touches = false;
            for (int32_t x : clusters[b])
                for (int32_t y : clusters[a])
                    if (seaNeighbour(x, y)) touches = true;
            if (!touches) continue;
            // The seas are copied before the erase, because removing a shifts the later clusters
            // down by one.
            clusters[b].insert(clusters[b].end(), clusters[a].begin(), clusters[a].end());
            clusters.erase(clusters.begin() + static_cast<std::ptrdiff_t>(a));
            merged = true;
            break;
        }
        // After a merge the index stays put, since the next cluster now stands in the erased one's
        // place.
        if (!merged) ++a;
    }
    m_patrolZones.clear();
    for (std::vector<int32_t>& cluster : clusters) {
        SAIPatrolZone zone;
        for (int32_t id : cluster) {
            const CProvince* sea = FrontMapProvince(id);
            if (!sea) continue;
            ForNeighbours(*sea, [&](CProvince& land, const SNeighbor&) {
                // Land counts for the sea its port opens on, so a province bordering several seas
                // of the zone is not counted more than once.
                if (!land.IsLand() || land.GetOwnerTag() != GetTag() || PortSeaZone(land) != id) return;
                zone.value += land.IsColony() ? 1.0f : 3.0f;
                zone.value += static_cast<float>(land.GetTariffIncome().GetRaw()) / 1000.0f;
            });
        }
        // The cluster is moved out here, after the loop above has finished reading it.
        zone.provinces = std::move(cluster);
        // Keeps the list from the highest value down, with equals behind those already there.
        // ManagePatrols serves the zones in this order.
        const auto at = std::find_if(m_patrolZones.begin(), m_patrolZones.end(),
                                     [&zone](const SAIPatrolZone& other) { return other.value < zone.value; });
        m_patrolZones.insert(at, std::move(zone));
    }
}

// Keeps candidates free of duplicates and sorted from the highest value down. StartBlockades and
// ReassignBlockade take the first suitable entry as the best and depend on that order.
void CAIAdmiral::AddBlockadeCandidate(const CProvince& sea) {
    const float value = GetBlockadeValue(sea);
    if (value <= 0.0f) return;
    if (std::any_of(m_blockadeCandidates.begin(), m_blockadeCandidates.end(),
                    [&sea](const SAIBlockadeCandidate& c) { return c.province == sea.GetId(); }))
        return;
    const auto at = std::find_if(m_blockadeCandidates.begin(), m_blockadeCandidates.end(),
                                 [value](const SAIBlockadeCandidate& c) { return c.value < value; });
    m_blockadeCandidates.insert(at, SAIBlockadeCandidate{sea.GetId(), value});
}

// Builds two lookup tables, from coastal sea to its neighbours and from province to its coastal
// seas. Both are flat lists with a table of starts, in which the entry after a row's start is that
// row's end.
void CAIAdmiral::GatherCoastalSeas(const CMap& map) {
    // The tables depend on the map's templates alone, so they are kept while the same map object
    // is in use.
    if (m_coastalMap == &map) return;
    m_coastalMap = &map;
    m_coastalSeas.clear();
    m_coastalFirst.clear();
    m_coastalNeighbours.clear();
    for (int32_t id : map.GetSeaProvinces()) {
        const CProvince* sea = map.GetMapProvince(id);
        if (!sea || !sea->GetTemplate() || !sea->GetTemplate()->IsCoast() || IsInlandSea(*sea)) continue;
        m_coastalSeas.push_back(id);
        m_coastalFirst.push_back(static_cast<int32_t>(m_coastalNeighbours.size()));
        for (const SNeighbor& record : sea->GetTemplate()->GetNeighbors())
            if (record.kind != NEIGHBOR_IMPASSABLE && record.id > 0 && record.id != id)
                m_coastalNeighbours.push_back(record.id);
    }
    // One closing entry ends the last sea's row: two seas with 2 and 3 neighbours give the starts
    // 0, 2, 5.
    m_coastalFirst.push_back(static_cast<int32_t>(m_coastalNeighbours.size()));
    // Turned round by counting: each province's seas in their rising order.
    const size_t provinces = static_cast<size_t>(std::max(map.GetProvinceCount(), 0));
    m_coastOfFirst.assign(provinces + 1, 0);
    // Each count is stored one place further on, so that summing turns counts into starts: counts
    // 2, 0, 1 become 0, 2, 2, 3.
    for (const int32_t id : m_coastalNeighbours)
        if (static_cast<size_t>(id) < provinces) ++m_coastOfFirst[static_cast<size_t>(id) + 1];
    for (size_t id = 0; id < provinces; ++id) m_coastOfFirst[id + 1] += m_coastOfFirst[id];
    m_coastOfSeas.assign(static_cast<size_t>(m_coastOfFirst[provinces]), 0);
    // The next free place of each province, advanced while filling. The fill skips the same
    // out-of-range ids as the count did, so it ends exactly at the next province's start.
    std::vector<int32_t> next(m_coastOfFirst.begin(), m_coastOfFirst.end() - 1);
    for (size_t i = 0; i < m_coastalSeas.size(); ++i)
        for (int32_t k = m_coastalFirst[i]; k < m_coastalFirst[i + 1]; ++k) {
            const int32_t id = m_coastalNeighbours[static_cast<size_t>(k)];
            if (static_cast<size_t>(id) < provinces)
                m_coastOfSeas[static_cast<size_t>(next[static_cast<size_t>(id)]++)] = static_cast<int32_t>(i);
        }
}

void CAIAdmiral::RebuildBlockadeCandidates() {
    m_blockadeCandidates.clear();
    const CCountry* country = Country();
    const CMap* map = GetMap();
    // In peace the list stays empty, so a think tries again each time and finds candidates soon
    // after a war begins.
    if (!country || !map || !country->IsAtWar()) return;
    GatherCoastalSeas(*map);
    // A sea is worth a blockade only beside a port whose owner the country
    // is at war with: the seas beside the provinces of those owners are
    // gathered from their lists, and the seas are weighed in their order,
    // each once. The walk grows with the enemies' land, not with the map's
    // provinces and seas. A country is left out only when it is surely no
    // enemy; a province's owner is never the rebels, pirates or natives.
    const int32_t provinces = map->GetProvinceCount();
    const CCountryDatabase* database = GetCountryDatabase();
    const int32_t ownIndex = country->GetTag().GetIndex();
    bool anyHostile = false;
    m_hostileSeas.clear();
    for (int32_t index = 1; index < GetCountryProvincesCount(); ++index) {
        if (index == ownIndex) continue;
        const std::vector<int32_t>& owned = GetCountryProvincesAt(index).GetOwned();
        if (owned.empty()) continue;
        const CCountry* other = database ? database->GetCountryByIndex(index) : nullptr;
        if (other) {
            const CCountryTag& tag = other->GetTag();
            // The country is skipped only when the record found really carries this index and an
            // ordinary tag; otherwise its land is weighed anyway and GetBlockadeValue decides.
            if (tag.GetIndex() == index && tag.IsValid() && !tag.IsSpecial() && !country->IsAtWarWith(tag)) continue;
        }
        for (int32_t id : owned)
            if (id > 0 && id < provinces) {
                anyHostile = true;
                const size_t at = static_cast<size_t>(id);
                // These are positions in m_coastalSeas, not province ids. Ids outside the map were
                // excluded above, so the start table has both ends of the row.
                m_hostileSeas.insert(m_hostileSeas.end(), m_coastOfSeas.begin() + m_coastOfFirst[at],
                                     m_coastOfSeas.begin() + m_coastOfFirst[at + 1]);
            }
    }
    if (!anyHostile) return;
    // A sea beside several hostile provinces was gathered several times. Sorting brings the
    // repeats together for removal and restores the order of the sea list, which settles ties
    // between equal values.
    std::sort(m_hostileSeas.begin(), m_hostileSeas.end());
    m_hostileSeas.erase(std::unique(m_hostileSeas.begin(), m_hostileSeas.end()), m_hostileSeas.end());
    for (const int32_t i : m_hostileSeas)
        if (const CProvince* sea = map->GetMapProvince(m_coastalSeas[static_cast<size_t>(i)])) AddBlockadeCandidate(*sea);
}

int32_t CAIAdmiral::CountChildrenOfType(int32_t type) const {
    int32_t count = 0;
    for (CAIAgent* child : GetChildren())
        if (CAIPlan* plan = child->AsPlan(); plan && plan->GetPlanType() == type) ++count;
    return count;
}

// Starting needs an enemy below a third of the own warships, going on only below half. With 12 own
// ships, 3 enemies allow it, 5 allow it while a blockade runs, and 6 give 0, which makes
// ReassignBlockade end the running ones.
int32_t CAIAdmiral::LimitBlockades(int32_t allowed) const {
    if (m_enemyWarships < m_ownWarships / 3) return allowed;
    if (CountChildrenOfType(CAINavalBlockadePlan::kPlanType) > 0 && m_enemyWarships < m_ownWarships / 2)
        return allowed;
    return 0;
}

void CAIAdmiral::UpdateFleetCounts() {
    const CCountry* country = Country();
    if (!country) return;
    const int32_t candidates = static_cast<int32_t>(m_blockadeCandidates.size());
    // Half of the candidates rounded down, but at least one if there are any: 5 give 2, and 1
    // gives 1.
    int32_t allowed = candidates / 2;
    if (candidates > 0 && allowed < 1) allowed = 1;
    // Counts big ships, light ships and galleys from the unit's own list, without the king's view.
    // Transports are left out.
    auto warships = [](const CUnit& unit) {
        int32_t count = 0;
        for (const CSubUnit* ship : unit.GetSubUnits()) {
            const int32_t category = ShipCategory(ship);
            if (category == UNIT_BIG_SHIP || category == UNIT_LIGHT_SHIP || category == UNIT_GALLEY) ++count;
        }
        return count;
    };
    m_ownWarships = 0;
    for (const std::unique_ptr<CUnit>& unit : country->GetUnits())
        if (unit->IsNavy()) m_ownWarships += warships(*unit);
    m_enemyWarships = 0;
    m_largestEnemyFleet = 0;
    for (const CCountryTag& enemy : country->GetEnemies()) {
        const CCountry* other = GetCountryDatabase()->GetCountry(enemy);
        if (!other) continue;
        for (const std::unique_ptr<CUnit>& unit : other->GetUnits()) {
            if (!unit->IsNavy()) continue;
            const int32_t ships = warships(*unit);
            m_enemyWarships += ships;
            m_largestEnemyFleet = std::max(m_largestEnemyFleet, ships);
        }
    }
    // Comes last because the limit compares the two warship counts just made.
    m_allowedBlockades = LimitBlockades(allowed);
}

// Moves the weakest ships, one at a time, into a single new navy at the same place until keep
// remain.
void CAIAdmiral::SplitWeakestShips(CUnit& navy, int32_t keep) {
    CAIKing* king = King();
    CProvince* at = navy.GetLocation();
    if (!king || !at || CountShips(navy) <= keep) return;
    CId id;
    bool created = false;
    while (CountShips(navy) > keep) {
        CSubUnit* weakest = GetWeakestShip(navy);
        // Ships at full strength are not offered, so the loop can end with more than keep left.
        // Six ships at full strength stay together and no navy is created.
        if (!weakest) break;
        if (!created) {
            if (!CreateNavyAt(*at, id)) return;
            created = true;
        }
        king->TransferSubUnit(id, *weakest);
    }
}

// Finds the nearest navy of at least two ships without transports that is idle or bound for a port
// and has enough fit ships; null when there is none.
CUnit* CAIAdmiral::NearestFreeFleet(const CProvince& to, int32_t fitShips) const {
    CUnit* best = nullptr;
    float bestDistance = 100000000000.0f;
    for (CUnit* navy : m_navies) {
        if (navy->IsInBattle() || CountTransportsOf(*navy) > 0 || navy->IsRetreating() || CountShips(*navy) <= 1)
            continue;
        if (!IsIdle(*navy) && !HeadsForPort(*navy)) continue;
        if (CountFitShips(*navy) < fitShips || !navy->GetLocation()) continue;
        const float distance = AdmiralDistance(*navy->GetLocation(), to);
        if (distance < bestDistance) {
            best = navy;
            bestDistance = distance;
        }
    }
    return best;
}

void CAIAdmiral::StartBlockades() {
    const CCountry* country = Country();
    if (!country || m_allowedBlockades < 1 || !country->IsAtWar()) return;
    for (const SAIBlockadeCandidate& candidate : std::vector<SAIBlockadeCandidate>(m_blockadeCandidates)) {
        // Counted again on each round, because a plan started below is a new child and uses up one
        // of the allowed places.
        if (CountChildrenOfType(CAINavalBlockadePlan::kPlanType) >= m_allowedBlockades) break;
        if (candidate.value <= 0.0f) continue;
        bool taken = false;
        // A sea that another blockade already targets is left to it.
        for (CAIAgent* child : GetChildren())
            if (CAIPlan* plan = child->AsPlan(); plan && plan->GetPlanType() == CAINavalBlockadePlan::kPlanType &&
                                                 static_cast<CAINavalBlockadePlan*>(plan)->GetTargetId() == candidate.province)
                taken = true;
        CProvince* target = FrontMapProvince(candidate.province);
        if (taken || !target) continue;
        CUnit* best = NearestFreeFleet(*target, kAdmiralBlockadeFleet);
        if (!best) continue;
        // The cut comes before the plan gets the navy, so the ships split off stay outside the
        // plan.
        SplitWeakestShips(*best, kAdmiralBlockadeFleet);
        auto* plan = new CAINavalBlockadePlan(*GetKing());
        plan->SetParent(this);
        plan->SetTarget(target);
        plan->Start();
        AddChild(*plan);
        plan->SetPriority(candidate.value);
        plan->AddNavy(*best);
        ++m_blockadesStarted;
    }
}

// Ends the plan when there are more blockades than allowed, else moves it to a better free target
// if there is one.
void CAIAdmiral::ReassignBlockade(CAINavalBlockadePlan& plan) {
    if (CountChildrenOfType(CAINavalBlockadePlan::kPlanType) > m_allowedBlockades) {
        plan.Fail();
        return;
    }
    // The present target is valued anew, while the candidates carry their values from the last
    // rebuild. A target that no longer pays gives way to any free candidate of positive value.
    const float current = plan.GetTarget() ? GetBlockadeValue(*plan.GetTarget()) : 0.0f;
    for (const SAIBlockadeCandidate& candidate : m_blockadeCandidates) {
        bool taken = false;
        for (CAIAgent* child : GetChildren())
            if (CAIPlan* other = child->AsPlan(); other && other != &plan &&
                                                  other->GetPlanType() == CAINavalBlockadePlan::kPlanType &&
                                                  static_cast<CAINavalBlockadePlan*>(other)->GetTargetId() == candidate.province)
                taken = true;
        // The list runs from the highest value down, so the first free candidate that beats the
        // present target is the best one and the search ends there.
        if (taken || candidate.value <= current) continue;
        if (CProvince* target = FrontMapProvince(candidate.province)) {
            plan.SetTarget(target);
            plan.SetPriority(candidate.value);
        }
        return;
    }
}

bool CAIAdmiral::ArePatrolsAllowed() const {
    const CCountry* country = Country();
    if (!country || !country->IsAtWar()) return true;
    // A fleet without warships has nothing to patrol with.
    if (m_ownWarships <= 0) return false;
    // This is also true without children, so the first patrol of a war must meet the stricter
    // limit.
    const bool onlyBlockades = std::all_of(GetChildren().begin(), GetChildren().end(), [](CAIAgent* child) {
        CAIPlan* plan = child->AsPlan();
        return plan && plan->GetPlanType() == CAINavalBlockadePlan::kPlanType;
    });
    const float share = static_cast<float>(m_enemyWarships) / static_cast<float>(m_ownWarships);
    // With 20 own and 5 enemy warships the share is 0.25: too much while only blockades run,
    // accepted once another child is there.
    return share < (onlyBlockades ? 0.2f : 0.28f);
}

void CAIAdmiral::ManagePatrols() {
    // Makes a fresh list on each call, so the loops below do not walk the children while plans end
    // or are added.
    auto patrols = [this]() {
        std::vector<CAINavalPatrolPlan*> list;
        for (CAIAgent* child : GetChildren())
            if (CAIPlan* plan = child->AsPlan(); plan && plan->GetPlanType() == CAINavalPatrolPlan::kPlanType)
                list.push_back(static_cast<CAINavalPatrolPlan*>(plan));
        return list;
    };
    if (!ArePatrolsAllowed()) {
        for (CAINavalPatrolPlan* plan : patrols()) plan->Fail();
        return;
    }
    // Ends patrols whose zone is gone after a rebuild, and adopted ones whose route matches no
    // zone. This comes first so that their navies may be free for the zones below.
    for (CAINavalPatrolPlan* plan : patrols())
        if (std::none_of(m_patrolZones.begin(), m_patrolZones.end(),
                         [plan](const SAIPatrolZone& zone) { return plan->MatchesZone(zone.provinces); }))
            plan->Fail();
    for (const SAIPatrolZone& zone : std::vector<SAIPatrolZone>(m_patrolZones)) {
        if (zone.provinces.empty()) continue;
        const std::vector<CAINavalPatrolPlan*> running = patrols();
        // A zone gets one patrol, and one already running there is kept.
        if (std::any_of(running.begin(), running.end(),
                        [&zone](const CAINavalPatrolPlan* plan) { return plan->MatchesZone(zone.provinces); }))
            continue;
        CProvince* first = FrontMapProvince(zone.provinces.front());
        if (!first) continue;
        CUnit* best = NearestFreeFleet(*first, kAdmiralPatrolFleet);
        if (!best) continue;
        SplitWeakestShips(*best, kAdmiralPatrolFleet);
        MakePatrolPlan(zone.provinces, first, *best);
    }
}

// At war, sends navies lying in port out to the sea zone when an enemy army is about to cross a
// strait through it.
void CAIAdmiral::BlockStraitCrossings() {
    const CCountry* country = Country();
    if (!country || !country->IsAtWar()) return;
    for (CUnit* navy : std::vector<CUnit*>(m_navies)) {
        const CProvince* at = navy->GetLocation();
        if (!at || !at->IsLand() || navy->IsMoving()) continue;
        CProvince* zone = FrontMapProvince(PortSeaZone(*at));
        if (!zone) continue;
        // The neighbour walk cannot be stopped, so the flag keeps a navy from being ordered again
        // after its first order.
        bool sent = false;
        ForNeighbours(*zone, [&](CProvince& land, const SNeighbor&) {
            if (sent || !land.IsLand()) return;
            for (const CUnit* army : land.GetUnits().GetUnits()) {
                if (!army->IsArmy() || !country->IsAtWarWith(army->GetOwner()) || !army->IsMoving()) continue;
                const CProvince* next = army->GetNextPathProvince();
                if (!next || !next->IsLand() || !land.GetTemplate()) continue;
                const int32_t index = land.GetTemplate()->GetNeighborIndex(next->GetId());
                if (index < 0) continue;
                const SNeighbor& record = land.GetTemplate()->GetNeighbors()[static_cast<size_t>(index)];
                // The army's next step must be a crossing through this zone. A march over land, or
                // a strait through another sea, is nothing the navy can block.
                if (record.kind != NEIGHBOR_SEA || record.through != zone->GetId()) continue;
                std::vector<CUnit*> own;
                for (CUnit* unit : zone->GetUnits().GetUnits())
                    if (unit->IsNavy() && unit->GetOwner() == GetTag()) own.push_back(unit);
                // The navy in port is weighed together with the country's navies already in the
                // zone; equal strength is enough to sail.
                const float ownStrength =
                    GetNavalStrength({navy}, false, false, false) + GetNavalStrength(own, false, false, true);
                const float enemy = GetNavalStrength(zone->GetUnits().GetUnits(), false, true, false);
                if (enemy <= ownStrength) {
                    MoveNavySafely(*navy, *zone);
                    sent = true;
                    return;
                }
            }
        });
    }
}

// Turns moving navies back when the sea ahead is held too strongly, towards neighbouring land or,
// failing that, the nearest controlled province.
void CAIAdmiral::WithdrawThreatenedNavies() {
    const CCountry* country = Country();
    if (!country) return;
    for (CUnit* navy : std::vector<CUnit*>(m_navies)) {
        if (!navy->IsMoving() || navy->IsInBattle() || navy->IsRetreating()) continue;
        const CProvince* at = navy->GetLocation();
        // A navy in a port the enemy controls is left to sail on rather than being held there.
        if (at && at->IsLand() && country->IsAtWarWith(at->GetControllerTag())) continue;
        const CProvince* next = navy->GetNextPathProvince();
        if (!next || !at || GetNavalBalance(*next, true) >= 0.85f) continue;
        CProvince* best = nullptr;
        int32_t bestScore = 0;
        ForNeighbours(*at, [&](CProvince& land, const SNeighbor&) {
            if (!land.IsLand()) return;
            // Own land under own control scores 150, other controlled land 100 and land with
            // access 25; the first of equals wins, and land scoring 0 is not chosen.
            int32_t score = 0;
            if (land.GetControllerTag() == GetTag())
                score = land.GetOwnerTag() == GetTag() ? 150 : 100;
            else if (country->HasAccessToProvince(land))
                score = 25;
            if (score > bestScore) {
                best = &land;
                bestScore = score;
            }
        });
        if (!best) best = GetNearestControlledProvince(at->GetId());
        // Orders the move directly, since the danger tests of MoveNavySafely could refuse the very
        // retreat that is needed here.
        if (best && MoveUnit(*navy, *best, 0) == AI_MOVE_ORDERED) SetNavyDestination(*navy, best->GetId());
    }
}

// Joins the idle navies in each chosen base into the first one found there.
void CAIAdmiral::MergeNaviesInPorts() {
    for (int32_t portId : m_ports) {
        const CProvince* port = FrontMapProvince(portId);
        if (!port) continue;
        CUnit* first = nullptr;
        int32_t idle = 0;
        for (CUnit* navy : m_navies)
            if (navy->GetLocation() == port && IsIdle(*navy)) {
                if (!first) first = navy;
                ++idle;
            }
        if (!first || idle < 2) continue;
        std::vector<CUnit*> others;
        for (CUnit* navy : m_navies)
            if (navy != first && navy->GetLocation() == port && IsIdle(*navy)) others.push_back(navy);
        // MergeUnits gets its own copy through a pointer, so the list of navies to drop afterwards
        // does not depend on what it does to that copy.
        std::vector<CUnit*> group = others;
        // When the merge fails the navies stay listed as they were. Removal waits until it has
        // succeeded, and until the walks over the navy list are over.
        if (!MergeUnits(*first, &group, false)) continue;
        for (CUnit* navy : others) RemoveNavy(*navy);
    }
}
