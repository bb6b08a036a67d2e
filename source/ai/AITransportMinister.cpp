/*
 * Ships the armies handed to it across the sea, a day at a time. Each think turns back fleets
 * sailing into danger, then adopts units split off earlier, counts transports and waiting
 * regiments per sea zone, moves ships to zones that lack them, boards armies and lands them next
 * to their targets. Orders live in m_orders by army id, and m_destinations remembers moves ordered
 * since the last think, so a unit already used today is not used twice. Splits take effect later:
 * new units wait as ids in the pending lists until they exist. Armies that cannot be shipped, or
 * need no ship, go back to the king.
 */
#include "ai/AITransportMinister.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "ai/AIAdmiral.h"
#include "ai/FrontShared.h"
#include "commands/UnitCommands.h"
#include "commands/UnitOrganisationCommands.h"
#include "country/Country.h"
#include "country/CountryAccess.h"
#include "country/CountryDatabase.h"
#include "country/Relation.h"
#include "game/GameState.h"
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
#include "rules/UnitType.h"

namespace {

// A ship at or below this strength stays in port to mend.
constexpr int32_t kSoundShipRaw = 330;

// Removes the first match only. A unit that is not in the list leaves it unchanged, so callers may
// try several lists without asking first.
bool TransportErase(std::vector<CUnit*>& list, const CUnit* unit) {
    const auto it = std::find(list.begin(), list.end(), unit);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

bool TransportHolds(const std::vector<CUnit*>& list, const CUnit* unit) {
    return std::find(list.begin(), list.end(), unit) != list.end();
}

// Reads the neighbour records of a alone and skips impassable borders. An id of 0, the value used
// for no target, matches nothing as long as no record carries that id.
bool TransportNeighbours(const CProvince& a, int32_t b) {
    const CProvinceTemplate* shape = a.GetTemplate();
    if (!shape) return false;
    for (const SNeighbor& record : shape->GetNeighbors())
        if (record.id == b && record.kind != NEIGHBOR_IMPASSABLE) return true;
    return false;
}

bool TransportCoastalLand(const CProvince* p) {
    return p && p->IsLand() && p->GetTemplate() && p->GetTemplate()->IsCoastal();
}

// Turns a missing province into 0, which the rest of the class reads as no province; that is why
// ids are tested with > 0 before use.
int32_t TransportId(const CProvince* p) { return p ? p->GetId() : 0; }

bool TransportAtWar(const CCountryTag& a, const CCountryTag& b) {
    return a.IsValid() && b.IsValid() && IsAtWarWith(a, b);
}

// The alliance is read from the first country's side. A missing database, country or status counts
// as no alliance.
bool TransportAllied(const CCountryTag& own, const CCountryTag& other) {
    if (!own.IsValid() || !other.IsValid() || !HasCountryDatabase()) return false;
    const CCountry* country = GetCountry(own);
    const CDiplomacyStatus* status = country ? country->GetDiplomacyStatus(other.GetIndex()) : nullptr;
    return status && status->HasAlliance();
}

// Raw values are thousandths: a raw distance of 250000 becomes 250.0.
float TransportNavalDistance(const CProvince& from, int32_t to) {
    return static_cast<float>(from.GetNavalDistanceTo(to).GetRaw()) / 1000.0f;
}

}  // namespace

CAITransportMinister::CAITransportMinister(CAIAgent& king) : CAIPlan(king) {}

CAITransportMinister::~CAITransportMinister() = default;

void CAITransportMinister::Start() {
    CAIPlan::Start();
    SetPriority(kPriority);
    // The countdown falls before it is tested, so 1 means the first think comes with the next
    // daily update.
    SetThinkCountdown(1);
}

void CAITransportMinister::Think() {
    // Yesterday's orders are forgotten first; from here on a unit is busy only if it really moves
    // or is given an order during this think. Kept entries would make a unit that has arrived look
    // busy for good.
    m_destinations.clear();
    // Comes before Transport so that a fleet turned back here has a recorded destination and is
    // not planned with as idle.
    CheckNaviesAtSea();
    Transport();
    // The countdown has just reached 0 and would go on below it without ever thinking again, so it
    // is set anew each time.
    SetThinkCountdown(1);
}

void CAITransportMinister::AbortChildren() {
    std::vector<CUnit*> escorts;
    // The list is emptied before the hand-over because giving a fleet to the king takes it out of
    // this minister's lists, which would disturb a walk over m_escorts itself.
    escorts.swap(m_escorts);
    if (CAIAgent* king = GetKing())
        for (CUnit* escort : escorts) king->AddNavy(*escort);
    m_zoneLoads.clear();
    m_destinations.clear();
    CAIPlan::AbortChildren();
}

CAIKing* CAITransportMinister::King() {
    CAIAgent* king = GetKing();
    // The downcast is made only after the agent says it is a king. With any other agent, or none,
    // the result is null and callers fall back to the units' own data or do nothing.
    return king && king->IsKing() ? static_cast<CAIKing*>(king) : nullptr;
}

CAIAdmiral* CAITransportMinister::Admiral() {
    CAIKing* king = King();
    CAIAgent* admiral = king ? king->GetMinister(AI_MINISTER_ADMIRAL) : nullptr;
    return admiral && admiral->IsAdmiral() ? static_cast<CAIAdmiral*>(admiral) : nullptr;
}

// --- holding units ---------------------------------------------------------------------------

bool CAITransportMinister::AddArmy(CUnit& army) {
    if (!IsStarted()) return false;
    if (TransportHolds(m_armies, &army)) return true;
    // A march begun under someone else's order is cancelled, since staging and boarding are
    // planned for an army that stands still. A retreat is left to run.
    if (army.IsMoving() && !army.IsRetreating()) PostCommand(std::make_unique<CCancelMovementCommand>(army));
    // An order that already exists is kept: Transport writes the order of a split-off army before
    // it calls this. Otherwise target and invasion flag are taken from the army itself.
    if (const CArmy* land = army.AsArmy(); land && !m_orders.count(army.GetId())) {
        SAITransportOrder order;
        order.target = land->GetTransportDestination();
        order.invasion = land->GetTransportFlag() != 0;
        m_orders[army.GetId()] = order;
    }
    TakeUnit(army);
    return true;
}

// Clears both the minister's records and the destination on the army, so TargetOf gives 0
// afterwards. Read the target before calling this if it is still needed.
void CAITransportMinister::RemoveArmy(CUnit& army) {
    TransportErase(m_armies, &army);
    m_orders.erase(army.GetId());
    m_destinations.erase(army.GetId());
    if (CArmy* land = army.AsArmy()) {
        // Left with a destination, the next hand-out would bring it straight
        // back here.
        land->SetTransportDestination(0);
        land->SetTransportFlag(0);
    }
}

bool CAITransportMinister::AddNavy(CUnit& navy) {
    if (!IsStarted()) return false;
    TakeUnit(navy);
    return true;
}

void CAITransportMinister::RemoveNavy(CUnit& navy) {
    TransportErase(m_navies, &navy);
    m_destinations.erase(navy.GetId());
    // Escorts are held in m_escorts and not in m_navies, so a leaving fleet has to be looked for
    // in both lists.
    TransportErase(m_escorts, &navy);
}

void CAITransportMinister::HandAllUnitsToKing() {
    CAIAgent* king = GetKing();
    // Without a started king nobody could take the units, so all of them stay here.
    if (!king || !king->IsStarted()) return;
    // Each hand-over takes the unit out of these lists: walk copies.
    const std::vector<CUnit*> armies = m_armies;
    for (CUnit* army : armies) {
        // The order goes before the hand-over; the king must receive an army without a transport
        // destination.
        RemoveArmy(*army);
        king->AddArmy(*army);
    }
    const std::vector<CUnit*> navies = m_navies;
    for (CUnit* navy : navies) king->AddNavy(*navy);
}

// True for a unit that a split has asked for but that Transport has not yet found and adopted.
bool CAITransportMinister::IsPendingUnit(const CId& id) const {
    if (std::find(m_pendingNavies.begin(), m_pendingNavies.end(), id) != m_pendingNavies.end()) return true;
    return std::any_of(m_pendingArmies.begin(), m_pendingArmies.end(),
                       [&id](const auto& record) { return record.first == id; });
}

// The pointer leads into m_orders and dies with the entry, for instance when RemoveArmy is called.
// Use it at once and do not keep it across a GiveBack.
const SAITransportOrder* CAITransportMinister::FindOrder(const CUnit& army) const {
    const auto it = m_orders.find(army.GetId());
    return it == m_orders.end() ? nullptr : &it->second;
}

// Counts different targets, not armies: three invading armies of which two share a target give 2.
// ShouldReturnToPort accepts more worn ships when the count is at least 1.
int32_t CAITransportMinister::CountInvasionTargets() const {
    std::vector<int32_t> targets;
    for (const CUnit* army : m_armies) {
        const SAITransportOrder* order = FindOrder(*army);
        if (order && order->invasion && std::find(targets.begin(), targets.end(), order->target) == targets.end())
            targets.push_back(order->target);
    }
    return static_cast<int32_t>(targets.size());
}

int32_t CAITransportMinister::TargetOf(const CUnit& army) const {
    const SAITransportOrder* order = FindOrder(army);
    // An army without an order has target 0, for which GetPortSeaZone gives 0 as well, so it drops
    // out of the later tests by itself.
    return order ? order->target : 0;
}

bool CAITransportMinister::IsInvasion(const CUnit& army) const {
    const SAITransportOrder* order = FindOrder(army);
    return order && order->invasion;
}

// --- the terms -------------------------------------------------------------------------------

int32_t CAITransportMinister::RecordedDestination(const CUnit& unit) const {
    const auto it = m_destinations.find(unit.GetId());
    return it == m_destinations.end() ? 0 : it->second;
}

bool CAITransportMinister::IsIdle(const CUnit& unit) const {
    // Both halves are needed. A unit ordered earlier in this think may not be moving yet, and
    // without the record a later step would give it a second order.
    return !unit.IsMoving() && RecordedDestination(unit) <= 0;
}

int32_t CAITransportMinister::DestinationOf(const CUnit& unit) const {
    // Real movement wins over the record. A sailing fleet that was just redirected can therefore
    // still report its former path's end.
    if (unit.IsMoving()) return TransportId(unit.GetPathDestination());
    return RecordedDestination(unit);
}

// Counts by the king's view, in which sub-units transferred today have already left; Board relies
// on this to end its splitting loop. For a fleet the result is the number of ships of every type.
int32_t CAITransportMinister::Regiments(const CUnit& unit) {
    CAIKing* king = King();
    return king ? static_cast<int32_t>(king->GetSubUnitsView(unit).size()) : unit.GetSubUnitCount();
}

// Uses the same view as Regiments, so right after SplitTransports the fleet already counts fewer
// transports. Only without a king is the fleet's own count taken.
int32_t CAITransportMinister::Transports(const CUnit& navy) {
    CAIKing* king = King();
    if (!king) {
        const CNavy* fleet = const_cast<CUnit&>(navy).AsNavy();
        return fleet ? fleet->CountTransports() : 0;
    }
    int32_t count = 0;
    for (const CSubUnit* ship : king->GetSubUnitsView(navy))
        if (ship && ship->GetType() && ship->GetType()->GetCategory() == UNIT_TRANSPORT) ++count;
    return count;
}

// Compared with Transports at one regiment per transport ship: 5 transports carrying 3 regiments
// have room for 2.
int32_t CAITransportMinister::CarriedRegiments(const CNavy& navy) {
    int32_t regiments = 0;
    for (const CArmy* army : navy.GetCarriedArmies()) regiments += Regiments(*army);
    return regiments;
}

// Gives the sea province from which a land province is served, or 0 for an inland province, an
// unknown id or a province that is itself sea. Land without an owned port still gets a zone if it
// touches the sea, which lets armies embark from and land on open coast.
int32_t CAITransportMinister::GetPortSeaZone(int32_t provinceId) {
    if (provinceId <= 0) return 0;
    const CProvince* province = FrontMapProvince(provinceId);
    if (!province || !province->IsLand()) return 0;
    if (province->IsOwnedPort()) return province->GetPort()->GetSeaProvince();
    const CProvinceTemplate* shape = province->GetTemplate();
    if (!shape) return 0;
    // The first sea in the neighbour list is taken. A province on two seas thus has one fixed
    // zone, and a fleet can lie beside it in the other one; Transport handles that case when an
    // army is about to land.
    for (const SNeighbor& record : shape->GetNeighbors()) {
        const CProvince* next = FrontMapProvince(record.id);
        if (next && !next->IsLand()) return record.id;
    }
    return 0;
}

// Tells whether an army could be shipped at all: there must be a transport, a sea zone at the goal
// and an admiral willing to risk the ships. Free room is not looked at, since fleets make several
// trips.
bool CAITransportMinister::CanTransport(CUnit& army, const CProvince& province) {
    int32_t transports = 0;
    for (CUnit* navy : m_navies) transports += Transports(*navy);
    if (transports == 0) return false;
    const CProvince* goal = FrontMapProvince(GetPortSeaZone(province.GetId()));
    if (!goal) return false;
    const CAIAdmiral* admiral = Admiral();
    if (!admiral || !admiral->CanRiskTransports()) return false;
    // An army at sea has no coast to choose; only the way from its carrier's position counts.
    if (const CArmy* land = army.AsArmy(); land && land->GetCarrier()) {
        const CProvince* at = land->GetCarrier()->GetLocation();
        return at && CanReachBySea(*at, *goal);
    }
    const CProvince* location = army.GetLocation();
    if (!location) return false;
    const COwnerArea* area = location->GetOwnerArea();
    // Land without an owner area offers no list of provinces to search, so a coast here or one
    // step away is enough, and the sea route is not checked. With an area, one coastal member
    // whose sea connects to the goal suffices.
    if (!area) {
        if (TransportCoastalLand(location)) return true;
        if (const CProvinceTemplate* shape = location->GetTemplate())
            for (const SNeighbor& record : shape->GetNeighbors())
                if (record.kind != NEIGHBOR_IMPASSABLE && TransportCoastalLand(FrontMapProvince(record.id))) return true;
        return false;
    }
    for (const CProvince* member : area->GetProvinces()) {
        if (!TransportCoastalLand(member)) continue;
        const CProvince* sea = FrontMapProvince(GetPortSeaZone(member->GetId()));
        if (sea && CanReachBySea(*sea, *goal)) return true;
    }
    return false;
}

// --- orders ----------------------------------------------------------------------------------

void CAITransportMinister::GiveBack(CUnit& army) {
    // While Transport walks the armies, the hand-over is only noted, once per army. The army keeps
    // its order and its place in m_armies until the walk is over, so a caller inside the walk must
    // move on to the next army itself.
    if (m_walking) {
        if (std::find(m_givenBack.begin(), m_givenBack.end(), &army) == m_givenBack.end()) m_givenBack.push_back(&army);
        return;
    }
    RemoveArmy(army);
    if (CAIAgent* king = GetKing()) king->AddArmy(army);
}

void CAITransportMinister::GiveBackAboard(CNavy& navy) {
    // Works on a copy of the carried list and returns only armies this minister holds; passengers
    // of another agent stay as they are.
    const std::vector<CArmy*> aboard = navy.GetCarriedArmies();
    for (CArmy* army : aboard)
        if (TransportHolds(m_armies, army)) GiveBack(*army);
}

int32_t CAITransportMinister::MoveArmy(CUnit& army, int32_t provinceId) {
    CProvince* province = FrontMapProvince(provinceId);
    if (!province) return AI_MOVE_NO_WAY;
    const int32_t result = MoveUnit(army, *province, 0);
    // Only an accepted order is recorded. After a refusal the army still counts as idle and can be
    // planned for again.
    if (result == AI_MOVE_ORDERED) m_destinations[army.GetId()] = provinceId;
    return result;
}

// Sends a fleet unless armies still need it where it is. Such a refusal leaves its passengers with
// the minister for another try, while a move that fails for want of a way gives them back to the
// king.
int32_t CAITransportMinister::SendNavy(CUnit& navy, int32_t provinceId) {
    if (MustWaitForArmies(navy) || IsUnloading(navy)) return AI_MOVE_CANNOT_MOVE;
    const CProvince* at = navy.GetLocation();
    if (at && at->IsLand()) {
        const CProvince* sea = FrontMapProvince(GetPortSeaZone(at->GetId()));
        // A fleet leaves port only when the balance outside is at least 1.0: at 0.9 it stays in,
        // at 1.0 it may sail. A fleet already at sea is not held by this test.
        if (sea && GetNavalBalance(*sea, false) < 1.0f) return AI_MOVE_CANNOT_MOVE;
    }
    CProvince* province = FrontMapProvince(provinceId);
    const int32_t result = province ? MoveUnit(navy, *province, 0) : AI_MOVE_NO_WAY;
    if (result == AI_MOVE_ORDERED)
        m_destinations[navy.GetId()] = provinceId;
    else if (CNavy* fleet = navy.AsNavy())
        GiveBackAboard(*fleet);
    return result;
}

void CAITransportMinister::StopNavy(CUnit& navy) {
    // The record is erased as well; otherwise the fleet would count as busy for the rest of the
    // think even after it has stopped.
    m_destinations.erase(navy.GetId());
    PostCommand(std::make_unique<CCancelMovementCommand>(navy));
}

// Tells whether a fleet at sea must stay because an army of its country needs it. All of the
// country's armies are asked, including those under other agents.
bool CAITransportMinister::MustWaitForArmies(CUnit& navy) {
    const CProvince* at = navy.GetLocation();
    CNavy* fleet = navy.AsNavy();
    if (!at || !fleet || at->IsLand()) return false;
    // A full fleet has nothing to wait for. Splitting off the empty ships makes a fleet full in
    // this sense, which is how OnArmyMoved frees a carrier to leave.
    if (CarriedRegiments(*fleet) >= Transports(navy)) return false;
    const CCountryTag& own = GetTag();
    CCountry* country = HasCountryDatabase() ? GetCountry(own) : nullptr;
    if (!country) return false;
    for (const std::unique_ptr<CUnit>& unit : country->GetUnits()) {
        if (!unit->IsArmy()) continue;
        if (DestinationOf(*unit) == at->GetId()) return true;
        const CProvince* where = unit->GetLocation();
        if (!where || !where->IsLand() || !TransportNeighbours(*at, where->GetId())) continue;
        // An army on the coast beside the fleet is pressed when it is fighting, or when it stands
        // still in one province with an enemy army.
        bool pressed = unit->IsInBattle();
        if (!pressed && !unit->IsMoving() && !unit->IsRetreating())
            for (const CUnit* other : where->GetUnits().GetUnits())
                if (other && other->IsArmy() && TransportAtWar(own, other->GetOwner())) pressed = true;
        if (!pressed) continue;
        // The fleet waits for a pressed army only if that army has no land to retreat to, because
        // then the ships are its way out.
        const CProvince* fallback = FrontMapProvince(unit->FindRetreatProvince(false));
        if (!fallback || !fallback->IsLand()) return true;
    }
    return false;
}

// True once a passenger has begun to leave, and also while one lies next to its target without an
// order yet. The second case keeps the carrier from sailing off between arrival and landing.
bool CAITransportMinister::IsUnloading(CUnit& navy) {
    const CProvince* at = navy.GetLocation();
    CNavy* fleet = navy.AsNavy();
    if (!at || !fleet || at->IsLand()) return false;
    for (const CArmy* army : fleet->GetCarriedArmies()) {
        if (army->IsMoving() || RecordedDestination(*army) > 0) return true;
        if (TransportNeighbours(*at, TargetOf(*army))) return true;
    }
    return false;
}

bool CAITransportMinister::ShouldReturnToPort(CUnit& navy) {
    // For a fleet already in port, true means that it stays there. With no armies to ship this
    // holds at once, before any test for waiting.
    if (m_armies.empty()) return true;
    if (MustWaitForArmies(navy) || IsUnloading(navy)) return false;
    CNavy* fleet = navy.AsNavy();
    if (!fleet) return true;
    // An empty fleet has no work when every army is already aboard some ship. A loaded fleet is
    // judged by its passengers alone: it goes back if one belongs to another agent or has no
    // reachable coast as target, and damage does not turn it around.
    if (!fleet->IsCarrying()) {
        const bool allAboard = std::all_of(m_armies.begin(), m_armies.end(),
                                           [](const CUnit* army) { return army->IsEmbarked(); });
        if (allAboard) return true;
    } else {
        for (const CArmy* army : fleet->GetCarriedArmies())
            if (army->GetAIAgent() != this || GetPortSeaZone(TargetOf(*army)) == 0) return true;
        return false;
    }
    const CProvince* at = navy.GetLocation();
    const bool inPort = at && at->IsLand();
    // Leaving port asks for more morale than staying at sea, so a fleet does not sail out just to
    // turn back. An invasion lowers the limits to about 0.7 and 0.46: a ship at 3000 of 4000
    // morale, 0.75, stays in port in normal times but sails for an invasion.
    float threshold = inPort ? 0.9f : 0.66f;
    if (CountInvasionTargets() >= 1) threshold -= 0.2f;
    for (const CSubUnit* ship : navy.GetSubUnits()) {
        // One weak ship is enough to send the whole fleet back. A maximum morale of 0 skips the
        // morale test, which would divide by it.
        if (ship->GetStrength().GetRaw() < kSoundShipRaw) return true;
        const int64_t maxMorale = ship->GetMaxMorale().GetRaw();
        if (maxMorale > 0 && static_cast<float>(ship->GetMorale().GetRaw()) / static_cast<float>(maxMorale) < threshold)
            return true;
    }
    if (inPort || !at) return false;
    const CCountryTag& own = GetTag();
    // A sound fleet at sea still goes back if it lies off enemy-held land and may enter the
    // country of none of those enemies. One enemy coast it has access to is enough to let it stay.
    bool hostile = false;
    bool access = false;
    if (const CProvinceTemplate* shape = at->GetTemplate())
        for (const SNeighbor& record : shape->GetNeighbors()) {
            const CProvince* next = FrontMapProvince(record.id);
            if (!next || !next->IsLand() || !next->GetOwnerTag().IsValid()) continue;
            const CCountryTag& controller = next->GetControllerTag();
            if (!TransportAtWar(own, controller)) continue;
            hostile = true;
            if (HasAccessToCountry(own, controller)) access = true;
        }
    return hostile && !access;
}

// Looks for a port for a fleet that must go in: the one it is in, if held by its own country or an
// ally, else the nearest controlled port by sea. The result is 0 when nothing is found.
int32_t CAITransportMinister::ChooseLoadingPort(CUnit& navy) {
    const CProvince* at = navy.GetLocation();
    const CCountryTag& own = GetTag();
    if (at && at->IsLand()) {
        const CCountryTag& controller = at->GetControllerTag();
        if (controller == own || TransportAllied(own, controller)) return at->GetId();
    }
    CCountry* country = HasCountryDatabase() ? GetCountry(own) : nullptr;
    if (!country || !at) return 0;
    // Distances run between sea provinces, so a fleet lying in a foreign port is measured from the
    // sea outside it.
    const int32_t fromId = at->IsLand() ? GetPortSeaZone(at->GetId()) : at->GetId();
    const CProvince* from = FrontMapProvince(fromId);
    int32_t best = 0;
    int64_t bestDistance = 99999999;
    if (from)
        for (int32_t id : country->GetControlledProvinces()) {
            const CProvince* province = FrontMapProvince(id);
            if (!province || !province->IsOwnedPort()) continue;
            const CProvince* sea = FrontMapProvince(GetPortSeaZone(id));
            if (!sea || !CanReachBySea(*from, *sea)) continue;
            const int64_t distance = from->GetNavalDistanceTo(sea->GetId()).GetRaw();
            if (distance < bestDistance) {
                bestDistance = distance;
                best = id;
            }
        }
    // With no port within reach the main province of the capital's area is named without a check
    // of the way; SendNavy finds out whether it can be sailed to.
    if (best > 0) return best;
    const CProvince* capital = country->GetCapitalProvince();
    const COwnerArea* area = capital ? capital->GetOwnerArea() : nullptr;
    return area ? area->GetMainProvince() : 0;
}

bool CAITransportMinister::CanLandAt(const CUnit& army, const CProvince& province) const {
    const CCountryTag& own = GetTag();
    if (!HasAccessToProvince(own, province)) return false;
    if (!IsInvasion(army)) return true;
    const COwnerArea* area = province.GetOwnerArea();
    // In an area that is not threatened an invasion may land only on provinces an enemy controls.
    // Transport asks this again every day, so an invasion whose target has changed hands can be
    // called off on the way.
    if (area && !area->IsThreatened()) return TransportAtWar(own, province.GetControllerTag());
    return true;
}

bool CAITransportMinister::CanReleaseEscort(CUnit& escort) {
    const CCountryTag& own = GetTag();
    CCountry* country = HasCountryDatabase() ? GetCountry(own) : nullptr;
    // Peace, no transports or an admiral who will not risk them free an escort at once, even under
    // way. Beyond that it is freed only when idle and not needed where it lies.
    if (!country || !country->IsAtWar()) return true;
    int32_t transports = 0;
    for (CUnit* navy : m_navies) transports += Transports(*navy);
    const CAIAdmiral* admiral = Admiral();
    if (transports == 0 || !admiral || !admiral->CanRiskTransports()) return true;
    if (!IsIdle(escort)) return false;
    const CProvince* at = escort.GetLocation();
    for (CUnit* navy : m_navies) {
        // The escort is needed here while a fleet beside it loads or unloads, while a loaded fleet
        // is on its way here, or while an army still has a target served by this sea.
        if (navy->GetLocation() == at && (IsUnloading(*navy) || MustWaitForArmies(*navy))) return false;
        const CNavy* fleet = navy->AsNavy();
        if (fleet && fleet->IsCarrying() && DestinationOf(*navy) == TransportId(at)) return false;
    }
    for (const CUnit* army : m_armies)
        if (GetPortSeaZone(TargetOf(*army)) == TransportId(at)) return false;
    return true;
}

CId CAITransportMinister::CreatePendingNavy(CProvince& province) {
    // The id is drawn before the fleet exists, so ships can be transferred to it in the same step.
    // Transport looks it up in each think until the unit can be found.
    const CId id = CreateNewId();
    if (CAIKing* king = King()) king->CreateNavy(id, province);
    m_pendingNavies.push_back(id);
    return id;
}

CId CAITransportMinister::CreatePendingArmy(CUnit& army) {
    const CId id = CreateNewId();
    if (CAIKing* king = King(); king && army.GetLocation()) king->CreateArmy(id, *army.GetLocation());
    // The order is copied now because the parent army may have been given back, and its order
    // erased, by the time the new army appears. The staging province is not copied; it is chosen
    // afresh.
    SAITransportOrder order;
    if (const SAITransportOrder* own = FindOrder(army)) {
        order.target = own->target;
        order.invasion = own->invasion;
    }
    m_pendingArmies.emplace_back(id, order);
    return id;
}

// Moves up to count transports into a new fleet at the same place. All other ships, warships
// included, stay with the old fleet, which is the one callers then send off.
void CAITransportMinister::SplitTransports(CUnit& navy, int32_t count) {
    CAIKing* king = King();
    CProvince* at = navy.GetLocation();
    if (!king || !at || count <= 0) return;
    const CId id = CreatePendingNavy(*at);
    int32_t moved = 0;
    for (CSubUnit* ship : king->GetSubUnitsView(navy)) {
        if (moved >= count) break;
        if (!ship || !ship->GetType() || ship->GetType()->GetCategory() != UNIT_TRANSPORT) continue;
        king->TransferSubUnit(id, *ship);
        ++moved;
    }
}

// --- events ----------------------------------------------------------------------------------

void CAITransportMinister::OnArmyMoved(CUnit& army) {
    // Acts only when the army has come to rest. One that has arrived, or whose target has no sea
    // zone, goes back to the king; the others stay for the next leg.
    if (!IsStarted() || army.IsMoving() || RecordedDestination(army) > 0) return;
    const int32_t target = TargetOf(army);
    const int32_t zone = GetPortSeaZone(target);
    if (zone > 0 && TransportId(army.GetLocation()) != target) {
        CArmy* land = army.AsArmy();
        CNavy* carrier = land ? land->GetCarrier() : nullptr;
        if (carrier && TransportId(carrier->GetLocation()) != zone && !IsUnloading(*carrier)) {
            const int32_t spare = Transports(*carrier) - CarriedRegiments(*carrier);
            // The empty ships stay behind for other armies: 5 transports with 3 regiments split
            // off 2. The 3 left are full, so MustWaitForArmies no longer holds them when SendNavy
            // asks.
            if (spare > 0) SplitTransports(*carrier, spare);
            SendNavy(*carrier, zone);
        }
        return;
    }
    GiveBack(army);
}

void CAITransportMinister::OnNavyMoved(CUnit& navy) {
    if (navy.IsMoving() || RecordedDestination(navy) > 0) return;
    CAIKing* king = King();
    CProvince* at = navy.GetLocation();
    if (!king || !at) return;
    if (!at->IsLand()) {
        MergeTransports(navy);
        return;
    }
    // The sound ships sail on in a fleet of their own while the old one
    // keeps at least one ship to mend.
    std::vector<CSubUnit*> ships = king->GetSubUnitsView(navy);
    // With strengths of 900, 800 and 700 the first two ships leave and the third stays as the last
    // one. With 900, 200 and 100 only the first leaves.
    size_t left = ships.size();
    CId id;
    for (CSubUnit* ship : ships) {
        if (left <= 1) break;
        if (!ship || ship->GetStrength().GetRaw() <= kSoundShipRaw) continue;
        // The new fleet is asked for when the first sound ship turns up, so a fleet of damaged
        // ships alone creates no empty one.
        if (id.IsNull()) id = CreatePendingNavy(*at);
        king->TransferSubUnit(id, *ship);
        --left;
    }
    MergeTransports(navy);
}

// --- the day ---------------------------------------------------------------------------------

void CAITransportMinister::CheckNaviesAtSea() {
    const CCountryTag& own = GetTag();
    // A copy is walked because a failed SendNavy gives armies back to the king in the middle of
    // the loop.
    const std::vector<CUnit*> navies = m_navies;
    for (CUnit* navy : navies) {
        if (IsIdle(*navy) || navy->IsRetreating()) continue;
        const CProvince* at = navy->GetLocation();
        if (!at) continue;
        // A fleet in a port the enemy has taken must get out whatever the balance outside.
        if (at->IsLand() && TransportAtWar(own, at->GetControllerTag())) continue;
        const CProvince* next = navy->GetNextPathProvince();
        // Below 0.85 in the next province the voyage is broken off. The limit is lower than the
        // 1.0 needed to leave port, so a balance of 0.9 lets no fleet out but does not turn back
        // one already sailing.
        if (!next || GetNavalBalance(*next, false) >= 0.85f) continue;
        if (at->IsLand()) {
            StopNavy(*navy);
            continue;
        }
        int32_t best = 0;
        int32_t bestScore = 0;
        if (const CProvinceTemplate* shape = at->GetTemplate())
            for (const SNeighbor& record : shape->GetNeighbors()) {
                const CProvince* shore = FrontMapProvince(record.id);
                // Only a port the fleet may sail into takes it in.
                if (!shore || !shore->IsLand() || !navy->CanMoveTo(*shore)) continue;
                // Home ports score above occupied ones, and those above foreign ports with access.
                // Score 0 is never chosen, and among equals the first neighbour stays.
                int32_t score = 0;
                if (shore->GetOwnerTag() == own && shore->GetControllerTag() == own)
                    score = 150;
                else if (shore->GetControllerTag() == own)
                    score = 100;
                else if (HasAccessToProvince(own, *shore))
                    score = 25;
                if (score > bestScore) {
                    bestScore = score;
                    best = record.id;
                }
            }
        if (best == 0) best = ChooseLoadingPort(*navy);
        // SendNavy may refuse, for instance while an army still waits to board here; the fleet
        // then keeps its course.
        if (best > 0) SendNavy(*navy, best);
    }
}

int32_t CAITransportMinister::GetBestTransportFleetLocation() {
    int32_t best = 0;
    int32_t bestShare = -10000;
    for (CUnit* navy : m_navies) {
        if (!IsIdle(*navy)) continue;
        const int32_t transports = Transports(*navy);
        const int32_t ships = Regiments(*navy);
        if (transports <= 0 || ships <= 0) continue;
        if (transports / ships > bestShare) {
            bestShare = transports / ships;
            best = TransportId(navy->GetLocation());
        }
    }
    return best;
}

// Finds the day's entry for a province or adds an empty one. The reference leads into the vector,
// and a later call that adds an entry can invalidate it, so use it within the same statement.
SAIZoneLoad& CAITransportMinister::ZoneLoad(int32_t seaProvince) {
    for (SAIZoneLoad& load : m_zoneLoads)
        if (load.seaProvince == seaProvince) return load;
    m_zoneLoads.push_back(SAIZoneLoad{seaProvince, 0, 0});
    return m_zoneLoads.back();
}

// Does the day's planning. Fleets enter their transports as capacity per zone, armies enter their
// regiments as demand, and only then are the two compared, so neither count may move behind
// BalanceZones.
void CAITransportMinister::Transport() {
    // 1. Units made by splits are adopted once they exist.
    for (size_t i = 0; i < m_pendingNavies.size();) {
        // An id without a unit stays in the list for the next think. On success the entry is
        // erased and the index stays, because the next entry has moved into its place.
        CUnit* navy = FindUnitById(m_pendingNavies[i]);
        if (!navy) {
            ++i;
            continue;
        }
        m_pendingNavies.erase(m_pendingNavies.begin() + static_cast<std::ptrdiff_t>(i));
        // A fleet that has come to this minister by another way meanwhile is only struck off the
        // pending list.
        if (!TransportHolds(m_navies, navy)) AddNavy(*navy);
    }
    for (size_t i = 0; i < m_pendingArmies.size();) {
        CUnit* army = FindUnitById(m_pendingArmies[i].first);
        if (!army) {
            ++i;
            continue;
        }
        // Taken by value, since the erase on the next line destroys the entry.
        const SAITransportOrder order = m_pendingArmies[i].second;
        m_pendingArmies.erase(m_pendingArmies.begin() + static_cast<std::ptrdiff_t>(i));
        if (!TransportHolds(m_armies, army)) {
            m_orders[army->GetId()] = order;
            // Others count the minister's armies by where they are shipped.
            if (CArmy* land = army->AsArmy()) {
                land->SetTransportDestination(order.target);
                land->SetTransportFlag(order.invasion ? 1 : 0);
            }
            AddArmy(*army);
        }
    }
    // 2. Nothing to carry them with.
    if (m_navies.empty()) {
        const std::vector<CUnit*> armies = m_armies;
        for (CUnit* army : armies) GiveBack(*army);
        return;
    }
    // 3. Loads afresh; escorts no longer needed go home.
    m_zoneLoads.clear();
    // Emptied together with the loads: each entry holds a unit pointer and a place found today,
    // and BalanceZones must not meet one from an earlier day.
    m_places.clear();
    const std::vector<CUnit*> escorts = m_escorts;
    for (CUnit* escort : escorts)
        if (CanReleaseEscort(*escort)) {
            TransportErase(m_escorts, escort);
            if (CAIAgent* king = GetKing()) king->AddNavy(*escort);
        }
    // 4. Loaded fleets in port put to sea; fleets that cannot reach their
    // armies' targets give them back.
    if (IsStarted()) {
        const std::vector<CUnit*> navies = m_navies;
        for (CUnit* navy : navies) {
            CNavy* fleet = navy->AsNavy();
            const CProvince* at = navy->GetLocation();
            if (!fleet || !at) continue;
            int32_t place = 0;
            if (at->IsLand()) {
                place = GetPortSeaZone(at->GetId());
                // An order that succeeds makes the fleet busy, so the test of the route further
                // down concerns only fleets that are still in port.
                if (fleet->IsCarrying() && IsIdle(*navy) && place > 0) SendNavy(*navy, place);
            }
            int32_t goal = 0;
            if (!IsIdle(*navy))
                goal = DestinationOf(*navy);
            else
                for (const CArmy* army : fleet->GetCarriedArmies())
                    if (const int32_t zone = GetPortSeaZone(TargetOf(*army)); zone > 0) {
                        // The first passenger with a usable target decides for the whole fleet.
                        goal = zone;
                        break;
                    }
            // What is left is an idle fleet in port that has yet to travel. If no sea route joins
            // its zone to the goal, waiting will not help and its armies go back to the king.
            if (!IsIdle(*navy) || goal <= 0 || place <= 0 || place == goal) continue;
            const CProvince* goalProvince = FrontMapProvince(goal);
            if (goalProvince && goalProvince->IsLand()) goalProvince = FrontMapProvince(GetPortSeaZone(goal));
            const CProvince* placeProvince = FrontMapProvince(place);
            if (!goalProvince || !placeProvince || !CanReachBySea(*placeProvince, *goalProvince)) GiveBackAboard(*fleet);
        }
    }
    // 5. Where the transports are.
    {
        const std::vector<CUnit*> navies = m_navies;
        for (CUnit* navy : navies) {
            // A fleet in battle cannot be planned with, so its ships do not count as capacity
            // anywhere.
            if (navy->IsInBattle() || !navy->GetLocation()) continue;
            int32_t place = DestinationOf(*navy);
            // The count stays known while nothing was handed to the king
            // since (a fleet sent off may give its armies back).
            std::optional<int32_t> transports;
            if (place <= 0) {
                const CProvince* at = navy->GetLocation();
                const int32_t count = Transports(*navy);
                // A fleet that has no transports joins the place of an idle one that has, and adds
                // nothing to the loads.
                if (count == 0) {
                    if (const int32_t best = GetBestTransportFleetLocation(); best > 0) SendNavy(*navy, best);
                    continue;
                }
                if (at->IsLand()) {
                    const int32_t zone = GetPortSeaZone(at->GetId());
                    // A fleet kept in port to mend is left out of the count, so no army is planned
                    // onto it.
                    if (ShouldReturnToPort(*navy) || zone <= 0) continue;
                    SendNavy(*navy, zone);
                    place = zone;
                } else if (ShouldReturnToPort(*navy)) {
                    if (const int32_t port = ChooseLoadingPort(*navy); port > 0) SendNavy(*navy, port);
                    continue;
                } else {
                    place = at->GetId();
                    transports = count;
                }
            }
            // A fleet under way is counted at its destination, not where it is now. Ships already
            // sent to a zone thus cover its demand, and no second fleet is sent for the same
            // regiments.
            m_places.emplace_back(navy, place);
            ZoneLoad(place).capacity += transports ? *transports : Transports(*navy);
        }
    }
    // 6. The armies, with the list held still for the walk.
    m_walking = true;
    m_givenBack.clear();
    bool disbanded = false;
    const std::vector<CUnit*> armies = m_armies;
    for (CUnit* army : armies) {
        // Sending off a carrier can give back several armies at once, among them some this walk
        // has not reached yet.
        if (std::find(m_givenBack.begin(), m_givenBack.end(), army) != m_givenBack.end()) continue;
        CArmy* land = army->AsArmy();
        const int32_t target = TargetOf(*army);
        CProvince* targetProvince = FrontMapProvince(target);
        // Asked every day, because the target may have become closed to the army since the order
        // was given.
        if (!land || !targetProvince || !CanLandAt(*army, *targetProvince)) {
            GiveBack(*army);
            continue;
        }
        const int32_t zone = GetPortSeaZone(target);
        if (CNavy* carrier = land->GetCarrier()) {
            // An army already going ashore, or fighting, is left alone.
            if (army->IsInBattle() || !IsIdle(*army) || zone <= 0 || !carrier->GetLocation()) continue;
            const CProvince& carrierAt = *carrier->GetLocation();
            if (TransportNeighbours(carrierAt, target)) {
                if (!IsIdle(*carrier)) {
                    StopNavy(*carrier);
                    // The target can touch a second sea, and the carrier may have reached it
                    // there. Escorts were sent to the usual zone, so those bound for it or lying
                    // in it are called over to the carrier.
                    if (zone != carrierAt.GetId())
                        for (CUnit* escort : m_escorts)
                            if (DestinationOf(*escort) == zone || TransportId(escort->GetLocation()) == zone) {
                                if (!IsIdle(*escort)) StopNavy(*escort);
                                if (CProvince* to = FrontMapProvince(carrierAt.GetId())) {
                                    if (MoveUnit(*escort, *to, 0) == AI_MOVE_ORDERED)
                                        m_destinations[escort->GetId()] = carrierAt.GetId();
                                }
                            }
                }
                // Against an enemy the place and moment of landing are weighed by Land. Anywhere
                // else the army simply walks ashore.
                if (TransportAtWar(GetTag(), targetProvince->GetControllerTag()))
                    Land(*land, *carrier, target);
                else
                    MoveArmy(*army, target);
            } else if (IsIdle(*carrier) && !IsUnloading(*carrier) && !MustWaitForArmies(*carrier)) {
                if (IsInvasion(*army))
                    if (CAIKing* king = King())
                        if (CProvince* from = carrier->GetLocation())
                            if (CUnit* escort = king->PickEscort(*from)) {
                                // The fleet is taken over like any other and then moved from
                                // m_navies to m_escorts, since in m_navies it would be counted,
                                // merged and sent about as a transport fleet.
                                TakeUnit(*escort);
                                TransportErase(m_navies, escort);
                                if (!TransportHolds(m_escorts, escort)) m_escorts.push_back(escort);
                                ++m_escortsTaken;
                                // The escort gets its move directly and not through SendNavy, so
                                // the balance outside its port does not keep it in.
                                if (CProvince* to = FrontMapProvince(zone); to && MoveUnit(*escort, *to, 0) == AI_MOVE_ORDERED)
                                    m_destinations[escort->GetId()] = zone;
                            }
                SendNavy(*carrier, zone);
            }
            continue;
        }
        if (army->IsRetreating()) {
            GiveBack(*army);
            continue;
        }
        const CProvince* at = army->GetLocation();
        if (!at) continue;
        // Within one owner area the army marches and needs no ship. The area is tested for null
        // first, because two provinces without an area must not count as sharing one.
        if (IsIdle(*army) && at->GetOwnerArea() && at->GetOwnerArea() == targetProvince->GetOwnerArea())
            MoveArmy(*army, target);
        int32_t staging = 0;
        if (!IsIdle(*army)) {
            // A marching army counts as demand at the port it is bound for, so ships can gather
            // before it arrives. One bound for a sea province is already boarding and is passed
            // over.
            const int32_t destination = DestinationOf(*army);
            const CProvince* there = FrontMapProvince(destination);
            if (!there || !there->IsLand() || GetPortSeaZone(destination) <= 0) continue;
            staging = destination;
        } else if (zone > 0) {
            // A negative answer means the army has been ordered to disband. The walk ends there,
            // and the rest of the day is skipped once the noted armies are handed over.
            staging = ChooseStagingProvince(*army, target);
            if (staging < 0) {
                disbanded = true;
                break;
            }
            // Staging 0 passes this test without a move and ends below, where no sea zone is found
            // and the army is given back.
            if (staging > 0 && staging != at->GetId() && MoveArmy(*army, staging) != AI_MOVE_ORDERED) {
                GiveBack(*army);
                continue;
            }
        } else {
            staging = at->GetId();
        }
        if (auto it = m_orders.find(army->GetId()); it != m_orders.end()) it->second.staging = staging;
        // Demand is counted in regiments and capacity in transports, so the two compare directly:
        // 6 regiments here need 6 transports in this zone.
        if (const int32_t stagingZone = GetPortSeaZone(staging); stagingZone > 0)
            ZoneLoad(stagingZone).demand += Regiments(*army);
        else
            GiveBack(*army);
    }
    // Must be cleared before the hand-over; otherwise GiveBack would only note the armies again
    // and none would leave.
    m_walking = false;
    const std::vector<CUnit*> givenBack = std::move(m_givenBack);
    m_givenBack.clear();
    for (CUnit* army : givenBack) GiveBack(*army);
    if (disbanded) return;
    // 7. to 10.: transports to where regiments wait, boarding, merging.
    BalanceZones();
    Board();
    // A merge ends the day's work, so no further merge is planned on fleets and armies that are
    // about to change.
    if (MergeAboard()) return;
    std::vector<const CProvince*> merged;
    const std::vector<CUnit*> navies = m_navies;
    for (CUnit* navy : navies) {
        if (!TransportHolds(m_navies, navy) || !IsIdle(*navy) || navy->IsInBattle()) continue;
        const CProvince* at = navy->GetLocation();
        // Each place gets one attempt a day. If its first idle fleet finds no partner, the others
        // there are not tried.
        if (std::find(merged.begin(), merged.end(), at) != merged.end()) continue;
        merged.push_back(at);
        if (MergeTransports(*navy)) return;
    }
}

bool CAITransportMinister::MergeAboard() {
    for (CUnit* navy : m_navies) {
        const CNavy* fleet = navy->AsNavy();
        if (!fleet || fleet->GetCarriedArmies().empty()) continue;
        // The first passenger takes in the others, so that several small armies aboard later land
        // under one order. The walk stops at the first fleet where a merge goes through.
        CArmy* keeper = fleet->GetCarriedArmies().front();
        const int32_t target = TargetOf(*keeper);
        std::vector<CUnit*> joining;
        for (CArmy* army : fleet->GetCarriedArmies())
            if (army != keeper && (IsIdle(*army) || TargetOf(*army) == target)) joining.push_back(army);
        if (!joining.empty() && MergeUnits(*keeper, &joining, false)) return true;
    }
    return false;
}

bool CAITransportMinister::MergeTransports(CUnit& navy) {
    // Escorts are kept apart from transports, and a fleet with an order must not be changed under
    // way.
    if (TransportHolds(m_escorts, &navy) || !IsIdle(navy)) return false;
    const CNavy* fleet = navy.AsNavy();
    if (!fleet) return false;
    const CSubUnit* neediest = navy.GetNeediestSubUnit({});
    std::vector<CUnit*> joining;
    for (CUnit* other : m_navies) {
        const CNavy* otherFleet = other->AsNavy();
        if (other == &navy || !otherFleet || other->GetLocation() != navy.GetLocation() || !IsIdle(*other)) continue;
        // Two loaded fleets are not joined; at least one of the pair must be empty.
        if (fleet->IsCarrying() && otherFleet->IsCarrying()) continue;
        const CSubUnit* otherNeediest = other->GetNeediestSubUnit({});
        // Fleets join only if their weakest ships are equally strong. This keeps the sound ships
        // that OnNavyMoved has split off from going straight back to the ones left to mend: 1000
        // and 1000 join, 1000 and 300 do not.
        if (neediest && otherNeediest && neediest->GetStrength().GetRaw() != otherNeediest->GetStrength().GetRaw()) continue;
        joining.push_back(other);
    }
    // A battle in the province, or nothing to join, merges nothing.
    return !joining.empty() && MergeUnits(navy, &joining, false);
}

void CAITransportMinister::BalanceZones() {
    // Fleets left out of the count, such as those mending in port, give 0. No load entry has that
    // number, so they are not taken as a source.
    auto placeOf = [this](const CUnit* navy) {
        for (const auto& [unit, place] : m_places)
            if (unit == navy) return place;
        return 0;
    };
    // Each zone that is short gets at most one fleet per think; what is still missing is tried
    // again the next day.
    for (size_t z = 0; z < m_zoneLoads.size(); ++z) {
        if (m_zoneLoads[z].capacity >= m_zoneLoads[z].demand) continue;
        const int32_t need = m_zoneLoads[z].demand - m_zoneLoads[z].capacity;
        const CProvince* zone = FrontMapProvince(m_zoneLoads[z].seaProvince);
        if (!zone) continue;
        CUnit* best = nullptr;
        size_t bestSource = 0;
        int32_t bestGive = 0;
        float bestCost = 10000000.0f;
        for (CUnit* navy : m_navies) {
            const CNavy* fleet = navy->AsNavy();
            const CProvince* at = navy->GetLocation();
            if (!fleet || !at || !IsIdle(*navy) || MustWaitForArmies(*navy) || fleet->IsCarrying() || at == zone ||
                ShouldReturnToPort(*navy))
                continue;
            const int32_t place = placeOf(navy);
            size_t source = m_zoneLoads.size();
            for (size_t s = 0; s < m_zoneLoads.size(); ++s)
                if (m_zoneLoads[s].seaProvince == place) source = s;
            if (source == m_zoneLoads.size()) continue;
            const int32_t spare = m_zoneLoads[source].capacity - m_zoneLoads[source].demand;
            const CProvince* placeProvince = FrontMapProvince(place);
            // Only ships beyond the source's own demand may leave, so helping one zone does not
            // open a gap in another.
            if (spare < 1 || !placeProvince || !CanReachBySea(*placeProvince, *zone)) continue;
            float cost = TransportNavalDistance(*at, zone->GetId());
            // A source that covers the whole need counts as half as far away: at distance 100 it
            // costs 50 and beats one at 60 that could send only a part.
            if (spare >= need) cost /= 2.0f;
            if (cost < bestCost) {
                bestCost = cost;
                best = navy;
                bestSource = source;
                bestGive = std::min(spare, need);
            }
        }
        if (!best) continue;
        const int32_t transports = Transports(*best);
        // The surplus stays as a new fleet. With a need of 4, a spare of 5 and a fleet of 7
        // transports, 4 are to be given, so 3 are split off and 4 sail.
        if (bestGive < transports) SplitTransports(*best, transports - bestGive);
        const int32_t sailing = std::min(bestGive, transports);
        // Both entries are changed at once, so zones later in the loop cannot claim the same
        // ships.
        m_zoneLoads[z].capacity += sailing;
        m_zoneLoads[bestSource].capacity -= sailing;
        SendNavy(*best, zone->GetId());
    }
}

void CAITransportMinister::Board() {
    CAIKing* king = King();
    const std::vector<CUnit*> armies = m_armies;
    for (CUnit* army : armies) {
        // The walk goes over a copy, and armies given back on the way are no longer in the real
        // list.
        if (!TransportHolds(m_armies, army)) continue;
        if (!IsIdle(*army) || army->IsEmbarked() || army->IsInBattle() || army->IsRetreating()) continue;
        const CProvince* at = army->GetLocation();
        const int32_t target = TargetOf(*army);
        const int32_t port = at ? GetPortSeaZone(at->GetId()) : 0;
        // An army at its target or right beside it needs no ship, and one without a sea zone
        // cannot board.
        if (!at || at->GetId() == target || TransportNeighbours(*at, target) || port <= 0) {
            GiveBack(*army);
            continue;
        }
        for (CUnit* navy : m_navies) {
            CNavy* fleet = navy->AsNavy();
            if (!fleet || !IsIdle(*navy) || TransportId(navy->GetLocation()) != port) continue;
            // Room for this army, lowered below by armies already on their way: 5 transports
            // carrying 1 regiment leave 4, and another army of 3 heading here leaves 1.
            int32_t free = Transports(*navy) - CarriedRegiments(*fleet);
            if (free < 1) continue;
            for (CUnit* other : m_armies) {
                if (other == army || IsIdle(*other)) continue;
                // An army bound for this sea has no fixed fleet yet, so it is charged against each
                // fleet tried here.
                const bool heading = DestinationOf(*other) == port;
                const CArmy* otherLand = other->AsArmy();
                if (!heading && !(otherLand && otherLand->GetCarrier() == fleet)) continue;
                if (heading) free -= Regiments(*other);
                // Armies with different targets are not put together while one of them is still
                // boarding or moving; such a fleet counts as having no room.
                if (TargetOf(*other) != target) {
                    free = 0;
                    break;
                }
            }
            if (free <= 0) continue;
            // The part that does not fit becomes an army of its own with the same order: of 6
            // regiments with room for 4, two are moved over and four board. Without a king nothing
            // is split.
            if (king && Regiments(*army) > free) {
                const CId id = CreatePendingArmy(*army);
                // Each transfer shortens the king's view at once, which ends the loop. The test
                // for an empty view guards the access to its last element.
                while (Regiments(*army) > free) {
                    std::vector<CSubUnit*> view = king->GetSubUnitsView(*army);
                    if (view.empty()) break;
                    king->TransferSubUnit(id, *view.back());
                }
            }
            // The recorded move makes this army show up as heading here, so armies later in the
            // loop see the room already taken.
            MoveArmy(*army, port);
            break;
        }
    }
}

// Picks the shore and the moment for landing on enemy land. The outcome is a landing, another day
// of waiting for more troops, or giving the army back.
void CAITransportMinister::Land(CArmy& army, CNavy& carrier, int32_t target) {
    const CProvince* from = carrier.GetLocation();
    const CProvince* targetProvince = FrontMapProvince(target);
    if (!from || !targetProvince) return;
    const CCountryTag& own = GetTag();
    const bool invasion = IsInvasion(army);
    float bestScore = 1000.0f;
    int32_t best = 0;
    if (const CProvinceTemplate* shape = from->GetTemplate())
        for (const SNeighbor& record : shape->GetNeighbors()) {
            const CProvince* shore = FrontMapProvince(record.id);
            if (!shore || !shore->IsLand()) continue;
            // Besides the target itself, a shore beside both the fleet and the target will do, so
            // the army can land next to a strongly held target.
            if (record.id != target && !TransportNeighbours(*targetProvince, record.id)) continue;
            // The army must also be let ashore there: unknown land is not.
            if (!carrier.OwnerMayEnter(*shore) || !CanLandAt(army, *shore) || !army.CanMoveTo(*shore)) continue;
            const CCountryTag& controller = shore->GetControllerTag();
            // The score is the armed strength waiting ashore, lower being better. Enemies add, own
            // troops and others at war with the controller subtract: 4.0 of enemies and 1.5 of
            // friends give 2.5.
            float score = 0.0f;
            for (const CUnit* unit : shore->GetUnits().GetUnits()) {
                if (!unit || !unit->IsArmy()) continue;
                const float strength = static_cast<float>(unit->GetTotalStrength().GetRaw()) / 1000.0f;
                if (TransportAtWar(own, unit->GetOwner()))
                    score += strength;
                else if (unit->GetOwner() == own || TransportAtWar(unit->GetOwner(), controller))
                    score -= strength;
            }
            if (invasion) {
                // Invaders favour by one point a shore that their own country holds or that has
                // such land next to it, so a landing can join a foothold.
                bool near = shore->GetOwnerTag() == own || controller == own;
                if (const CProvinceTemplate* around = shore->GetTemplate())
                    for (const SNeighbor& next : around->GetNeighbors()) {
                        const CProvince* p = FrontMapProvince(next.id);
                        if (p && p->IsLand() && (p->GetOwnerTag() == own || p->GetControllerTag() == own)) near = true;
                    }
                if (near) score -= 1.0f;
            }
            // The target is worth two points: with 2.5 of opposition it scores 0.5 and is
            // preferred to a neighbouring shore scoring 1.0.
            if (record.id == target) score -= 2.0f;
            if (score < bestScore) {
                bestScore = score;
                best = record.id;
            }
        }
    float ready = static_cast<float>(Regiments(army));
    if (invasion) {
        float elsewhere = 0.0f;
        // Other armies with the same target are sorted by how soon they can help: those on ships
        // beside the target fight along now, those on other ships may still come, and those
        // without a ship have yet to board.
        float ashore = 0.0f;
        for (CUnit* other : m_armies) {
            if (other == &army || TargetOf(*other) != target) continue;
            const CArmy* otherLand = other->AsArmy();
            const CNavy* otherCarrier = otherLand ? otherLand->GetCarrier() : nullptr;
            const float regiments = static_cast<float>(Regiments(*other));
            if (!otherCarrier)
                ashore += regiments;
            else if (otherCarrier->GetLocation() && TransportNeighbours(*otherCarrier->GetLocation(), target))
                ready += regiments;
            else
                elsewhere += regiments;
        }
        // Returning without an order means waiting. With 6 regiments ready, a score of 8 waits
        // only if more are at sea elsewhere, and a score of 10 also waits for those still ashore.
        if ((bestScore > ready && elsewhere > 0.0f) || (bestScore > 1.5f * ready && ashore > 0.0f)) return;
    }
    // With nobody left to wait for, odds up to one and a half are accepted: 6 regiments land
    // against 9 but are given back against more. The same holds when no shore was found.
    if (best == 0 || bestScore > 1.5f * ready) {
        GiveBack(army);
        return;
    }
    // Counts landing orders that were accepted, not landings completed.
    if (MoveArmy(army, best) == AI_MOVE_ORDERED) ++m_landings;
}

// Finds the province where an army should wait for ships. The result is its id, 0 if none serves,
// or -1 if the army has been removed and ordered to disband.
int32_t CAITransportMinister::ChooseStagingProvince(CUnit& army, int32_t target) {
    const CProvince* at = army.GetLocation();
    const CProvince* targetSea = FrontMapProvince(GetPortSeaZone(target));
    if (!at || !targetSea) return 0;
    float bestDistance = 100000.0f;
    int32_t staging = 0;
    if (at->GetOwnerTag().IsValid()) {
        std::vector<const COwnerArea*> areas;
        const COwnerArea* own = at->GetOwnerArea();
        if (own) areas.push_back(own);
        bool homePort = false;
        // Where the army stands in an area of its own country whose main province has an owned
        // port, the search stays in that area. Otherwise neighbouring areas are searched too.
        if (own && own->GetTag() == GetTag()) {
            const CProvince* main = FrontMapProvince(own->GetMainProvince());
            homePort = main && main->IsOwnedPort();
        }
        if (own && !homePort)
            for (const COwnerArea::SAreaNeighbor& link : own->GetNeighbors()) {
                const COwnerArea* next = link.area;
                if (!next || next->GetProvinces().empty() || !next->GetProvinces().front()) continue;
                // The first province stands for the whole area when asking whether the army may
                // enter.
                if (army.CanEnter(*next->GetProvinces().front()) &&
                    std::find(areas.begin(), areas.end(), next) == areas.end())
                    areas.push_back(next);
            }
        bool ownChosen = false;
        for (const COwnerArea* area : areas)
            for (const CProvince* province : area->GetProvinces()) {
                // Once the army's own province has become the best so far the search stops, even
                // if a later one were nearer, which spares the army a march. Distance is measured
                // between sea zones, so among provinces on the same sea the first one stays.
                if (ownChosen || !province) continue;
                const CProvince* sea = FrontMapProvince(GetPortSeaZone(province->GetId()));
                if (!sea || !CanReachBySea(*sea, *targetSea)) continue;
                const float distance = TransportNavalDistance(*sea, targetSea->GetId());
                if (distance < bestDistance) {
                    bestDistance = distance;
                    staging = province->GetId();
                    ownChosen = province == at;
                }
            }
        return staging;
    }
    // On land without an owner any coast will do, so an army already on one stays where it is.
    if (GetPortSeaZone(at->GetId()) > 0) return at->GetId();
    CMap* map = GetMap();
    const int32_t count = map ? map->GetProvinceCount() : 0;
    std::vector<int32_t> path;
    for (int32_t id = 1; id < count; ++id) {
        const CProvince* province = FrontMapProvince(id);
        // From here only other unowned coast is considered.
        if (!TransportCoastalLand(province) || province->GetOwnerTag().IsValid()) continue;
        const float distance = static_cast<float>(at->GetDistanceToProvince(*province).GetRaw()) / 1000.0f;
        // The cheap distance test comes first, so a land path is searched only for provinces that
        // would become the new best.
        if (distance >= bestDistance) continue;
        path.clear();
        if (!CPathFind::FindLandPath(army.GetOwner(), at->GetId(), id, path)) continue;
        bestDistance = distance;
        staging = id;
    }
    if (staging > 0) return staging;
    // The army is taken off the books before the command is posted, so no later step plans with
    // it. It does not go back to the king.
    RemoveArmy(army);
    PostCommand(std::make_unique<CDisbandCommand>(army));
    return -1;
}
