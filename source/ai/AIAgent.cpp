/*
 * Implements the behaviour shared by the agents in a computer-played country's tree: teardown, the
 * daily walk, unit orders, naval estimates and the passing of resources. An agent's end runs from
 * Succeed or Fail through AbortChildren to the parent, whose base handlers detach it, and then to
 * OnRemoved, which returns its holdings to the king and queues it for deletion. Holdings are
 * recorded twice, as a holder pointer on the unit or province and as an entry in the agent's own
 * list, and the code here changes both in a fixed order. Posting an order may alter or remove a
 * unit, so units are looked up again by id around orders.
 */
#include "ai/AIAgent.h"

#include <algorithm>
#include <memory>
#include <typeinfo>
#include <utility>

#include "ai/AIEventLists.h"
#include "ai/AIEvents.h"
#include "ai/AIPlan.h"
#include "commands/MoveOrder.h"
#include "commands/UnitCommands.h"
#include "commands/UnitOrganisationCommands.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "data/ObjectId.h"
#include "data/ReferenceObject.h"
#include "game/GameState.h"
#include "map/Map.h"
#include "map/MapTypes.h"
#include "map/Port.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "military/PathFind.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "military/UnitList.h"
#include "rules/UnitType.h"

namespace {

// Ships of this category are transports.
constexpr int32_t kAgentTransportCategory = 6;

// Null covers a missing database and an invalid tag alike, so callers need only one test before
// they use the country.
CCountry* AgentCountry(const CCountryTag& tag) {
    return GetCountryDatabase() && tag.IsValid() ? GetCountry(tag) : nullptr;
}

// Takes the first entry holding the item out of the list; false when none.
template <class T>
bool EraseFirst(std::vector<T*>* list, const T* item) {
    // Agents that hold nothing of a kind return a null list, which counts here as not found.
    if (!list) return false;
    const auto it = std::find(list->begin(), list->end(), item);
    if (it == list->end()) return false;
    list->erase(it);
    return true;
}

// Keeps the list free of duplicates, which matters because EraseFirst removes a single entry. A
// null list is left alone.
template <class T>
void AppendOnce(std::vector<T*>* list, T* item) {
    if (list && std::find(list->begin(), list->end(), item) == list->end()) list->push_back(item);
}

}  // namespace

// The command is built only once a game is known to exist, so nothing is allocated without one.
template <class TCommand, class... Args>
void CAIAgent::Post(Args&&... args) {
    if (CGameState* game = GetGameState()) game->PostOpponentCommand(std::make_unique<TCommand>(std::forward<Args>(args)...));
}

// Takes ownership: without a game the command is destroyed when the function returns.
void CAIAgent::PostCommand(std::unique_ptr<CCommand> command) {
    if (CGameState* game = GetGameState()) game->PostOpponentCommand(std::move(command));
}

CAIAgent::CAIAgent(const CCountryTag& tag) : m_tag(tag) {}

CAIAgent::~CAIAgent() {
    // The children are deleted first: each clears its own traces.
    std::vector<CAIAgent*> children;
    // The list is emptied before any child is deleted, so a child that unlinks itself from this
    // agent on the way out cannot disturb the loop.
    children.swap(m_children);
    for (CAIAgent* child : children) delete child;
    // Only the agent's own country is searched, so the holder pointer of a unit under another tag
    // would not be cleared here.
    if (CCountry* country = AgentCountry(m_tag))
        for (const std::unique_ptr<CUnit>& unit : country->GetUnits())
            if (unit->GetAIAgent() == this) unit->SetAIAgent(nullptr);
    // The walk over the whole map is skipped for an agent that never held a province. Ids are
    // walked from 1.
    if (const CMap* map = m_heldProvince ? GetMap() : nullptr)
        for (int32_t id = 1; id < map->GetProvinceCount(); ++id)
            if (CProvince* province = map->GetMapProvince(id); province && province->GetHolderAgent() == this)
                province->SetHolderAgent(nullptr);
    // An agent deleted while subscribed must leave no node behind that a
    // later walk would call.
    if (CAIEventLists* lists = GetAIEventLists())
        for (const int32_t event : m_events) lists->Unsubscribe(event, *this);
}

void CAIAgent::DailyUpdate() {
    CAISubscriber::DailyUpdate();
    if (m_children.empty()) return;
    // The children as the day found them: one that leaves meanwhile is
    // passed over, one that comes waits for the next day.
    std::vector<CAIAgent*> children;
    // Borrows the kept buffer by swapping it into a local. A nested call would find the member
    // empty and work on its own vector instead of overwriting this walk.
    children.swap(m_dailyChildren);
    children.assign(m_children.begin(), m_children.end());
    // The search compares pointers only and comes before the call, so a child deleted earlier in
    // the walk is not followed.
    for (CAIAgent* child : children)
        if (std::find(m_children.begin(), m_children.end(), child) != m_children.end()) child->DailyUpdate();
    // Clearing drops the pointers but keeps the capacity, which the swap hands back to the member
    // for the next day.
    children.clear();
    m_dailyChildren.swap(children);
}

// --- life cycle ------------------------------------------------------------------------------

void CAIAgent::SetParent(CAIAgent* parent) {
    // The parent is stored before the king is asked for, so that a GetKing which climbs the tree
    // can already find its way.
    m_parent = parent;
    if (CAIAgent* king = GetKing()) m_number = king->TakeAgentNumber();
}

// Clearing the started flag first matters when the king itself aborts: OnRemoved in its
// descendants then sees a king that is not running and hands nothing back to it.
void CAIAgent::AbortChildren() {
    m_started = false;
    // The list shrinks during the loop, so the front is read afresh each pass. A failed child
    // normally leaves through OnChildFailed; one still listed has lost its started flag in its own
    // AbortChildren, so the next pass detaches it.
    while (!m_children.empty()) {
        CAIAgent& child = *m_children.front();
        if (child.IsStarted())
            child.Fail();
        else
            DetachChild(child);
    }
}

void CAIAgent::OnRemoved() {
    CAIAgent* king = GetKing();
    // Resources go back only to a running king, but the queueing for deletion further down happens
    // whether or not he runs.
    if (king && king->IsStarted()) {
        if (const float amount = GetManpower(); amount != 0.0f) king->AddManpower(amount);
        if (const float amount = GetMerchants(); amount != 0.0f) king->AddMerchants(amount);
        if (const float amount = GetColonists(); amount != 0.0f) king->AddColonists(amount);
        if (const float amount = GetDiplomats(); amount != 0.0f) king->AddDiplomats(amount);
        // The list is passed by value on purpose: as the king takes each unit, TakeUnit removes it
        // from this agent's own list, which would break a walk over the original.
        if (const std::vector<CUnit*>* armies = GetArmies()) HandUnitsTo(*king, *armies);
        if (const std::vector<CUnit*>* navies = GetNavies()) HandUnitsTo(*king, *navies);
        if (const std::vector<CProvince*>* barracks = GetBarrackProvinces()) HandBarracksTo(*king, *barracks);
        if (const std::vector<CProvince*>* ports = GetPortProvinces()) HandPortsTo(*king, *ports);
        // Checked again because the king may have stopped during the handover. This sweep catches
        // units that name this agent but were not handed over through a list; it changes their
        // holder pointer only and adds them to no list of the king.
        if (king->IsStarted())
            if (CCountry* country = AgentCountry(m_tag))
                for (const std::unique_ptr<CUnit>& unit : country->GetUnits())
                    if (unit->GetAIAgent() == this) unit->SetAIAgent(king);
    }
    // The flag is set before the call, so a second OnRemoved, even one made from inside
    // QueueForDeletion, cannot queue the agent twice.
    if (!m_queuedForDeletion && king) {
        m_queuedForDeletion = true;
        king->QueueForDeletion(*this);
    }
}

// The mark comes before the children are aborted, so TakeUnit already refuses to make this agent
// the holder of units that come loose meanwhile. Without a parent nothing further happens here.
void CAIAgent::Succeed() {
    m_succeeded = true;
    AbortChildren();
    if (m_parent) m_parent->OnChildSucceeded(*this);
}

// With a parent, the base OnChildFailed detaches this agent and so reaches OnRemoved. A root has
// nobody to do that, so it calls OnRemoved itself.
void CAIAgent::Fail() {
    m_failed = true;
    AbortChildren();
    if (m_parent)
        m_parent->OnChildFailed(*this);
    else
        OnRemoved();
}

// --- children --------------------------------------------------------------------------------

void CAIAgent::AddChild(CAIAgent& child) { m_children.push_back(&child); }

// Only unlinks: the child is not deleted and its parent pointer stays as it was, which DetachChild
// relies on.
void CAIAgent::RemoveChild(CAIAgent& child) { EraseFirst(&m_children, &child); }

// Unlinking comes first because the destructor deletes the children still listed, while OnRemoved
// passes the child to the king for deletion; it must not have two owners. A child listed here
// under a different parent is unlinked and nothing more.
void CAIAgent::DetachChild(CAIAgent& child) {
    RemoveChild(child);
    if (child.m_parent == this) child.OnRemoved();
}

// --- events ----------------------------------------------------------------------------------

void CAIAgent::SubscribeToEvent(int32_t event, bool atFront) {
    CAIEventLists* lists = GetAIEventLists();
    // Recorded only when the subscription succeeded, so m_events matches the nodes the destructor
    // has to remove.
    if (lists && lists->Subscribe(event, *this, atFront)) m_events.push_back(event);
}

void CAIAgent::UnsubscribeEvent(int32_t event) {
    const auto it = std::find(m_events.begin(), m_events.end(), event);
    // An event this agent never joined is ignored. Otherwise one entry and one node go together,
    // so an event joined twice needs two calls.
    if (it == m_events.end()) return;
    m_events.erase(it);
    if (CAIEventLists* lists = GetAIEventLists()) lists->Unsubscribe(event, *this);
}

// --- units -----------------------------------------------------------------------------------

void CAIAgent::TakeUnit(CUnit& unit) {
    CAIAgent* old = unit.GetAIAgent();
    const bool army = unit.IsArmy();
    // The old holder drops the unit while the unit still names it as holder; the pointer changes
    // only afterwards.
    if (old && old != this) {
        if (army)
            old->RemoveArmy(unit);
        else
            old->RemoveNavy(unit);
    }
    // A finished agent stops here, after the old holder has already let the unit go, so the unit
    // is not listed by an agent about to be removed.
    if (m_failed || m_succeeded) return;
    unit.SetAIAgent(this);
    AppendOnce(army ? GetArmies() : GetNavies(), &unit);
}

// Works in two passes: it collects the units that name this agent, then drops every list entry not
// among them. Without a country nothing is collected and the list ends up empty.
void CAIAgent::KeepHeldUnits(std::vector<CUnit*>& units) const {
    const CCountry* country = AgentCountry(m_tag);
    std::vector<const CUnit*> held;
    if (country)
        for (const std::unique_ptr<CUnit>& unit : country->GetUnits())
            if (unit->GetAIAgent() == this) held.push_back(unit.get());
    std::erase_if(units, [&held](const CUnit* unit) { return std::find(held.begin(), held.end(), unit) == held.end(); });
}

// Stops at the first refusal without undoing anything: of three units with the second refused, the
// first stays with the receiver, the third is never offered and the answer is false. An empty list
// gives true.
bool CAIAgent::HandUnitsTo(CAIAgent& receiver, std::vector<CUnit*> units) {
    for (CUnit* unit : units) {
        if (!receiver.IsStarted()) return false;
        const bool taken = unit->IsArmy() ? receiver.AddArmy(*unit) : receiver.AddNavy(*unit);
        if (!taken) return false;
    }
    return true;
}

bool CAIAgent::MergeUnits(CUnit& unit, std::vector<CUnit*>* units, bool keepFrontArmies) {
    if (!units) return false;
    const CProvince* location = unit.GetLocation();
    if (!location || location->HasCombat() || unit.IsRetreating()) return false;
    std::vector<const CUnit*> group{&unit};
    // The index moves on only past entries that stay. With the unit A in the list A, B, C and all
    // standing together, A is skipped, B is removed at index 1, and C slides into index 1 to be
    // handled next.
    for (size_t i = 0; i < units->size();) {
        CUnit* other = (*units)[i];
        if (!other || other == &unit || other->GetLocation() != location) {
            ++i;
            continue;
        }
        if (!keepFrontArmies && other->GetAIAgent() && other->GetAIAgent()->IsFront()) RemoveArmy(*other);
        // RemoveArmy may have taken it out of the list already.
        EraseFirst(units, other);
        group.push_back(other);
    }
    // The group starts with the unit itself, so fewer than two means nobody joined and no order is
    // posted.
    if (group.size() < 2) return false;
    Post<CMergeCommand>(group);
    return true;
}

void CAIAgent::StopUnit(CUnit& unit) {
    if (!unit.IsMoving() || !unit.CanMove()) return;
    CAIAgent* holder = unit.GetAIAgent();
    // With the holder cleared before the order, a holder found afterwards can only be someone who
    // took the unit in the meantime.
    unit.SetAIAgent(nullptr);
    const bool inArmies = EraseFirst(GetArmies(), &unit);
    const bool inNavies = EraseFirst(GetNavies(), &unit);
    // The id is saved because the unit may be gone after the order, and the reference must not be
    // used to find that out.
    const CId id = unit.GetId();
    Post<CCancelMovementCommand>(unit);
    CUnit* again = FindUnitById(id);
    if (!again || again->GetAIAgent()) return;
    // The flag is true only if the list existed and held the unit, so the unit returns just to the
    // lists it came from.
    if (inArmies) GetArmies()->push_back(again);
    if (inNavies) GetNavies()->push_back(again);
    again->SetAIAgent(holder);
}

int32_t CAIAgent::MoveUnit(CUnit& unit, CProvince& province, int32_t stepsToDrop) {
    // This test precedes the one for already being there, so a unit standing in a province it may
    // not move to gets AI_MOVE_NO_WAY.
    if (!unit.CanMoveTo(province)) return AI_MOVE_NO_WAY;
    const CProvince* location = unit.GetLocation();
    if (location == &province) return AI_MOVE_NOTHING_TO_DO;
    if (!unit.CanMove()) return AI_MOVE_CANNOT_MOVE;
    std::vector<int32_t> path;
    if (!location || !CSafePathFind().FindPath(unit, location->GetId(), province.GetId(), path)) return AI_MOVE_NO_WAY;
    const size_t dropped = stepsToDrop > 0 ? static_cast<size_t>(stepsToDrop) : 0;
    // A path of five steps with two dropped keeps the first three. Dropping five or more leaves it
    // empty, and the unit is stopped where it is. Negative counts drop nothing.
    path.resize(path.size() > dropped ? path.size() - dropped : 0);
    if (path.empty()) {
        StopUnit(unit);
        return AI_MOVE_NOTHING_TO_DO;
    }
    const CMap* map = GetMap();
    auto isLand = [map](int32_t id) {
        const CProvince* step = map ? map->GetMapProvince(id) : nullptr;
        return step && step->IsLand();
    };
    // An army going from land to land must not cross sea on the way. The test uses the shortened
    // path, so its last remaining step counts as the destination; armies that start or end at sea
    // are let through.
    if (unit.IsArmy() && location->IsLand() && isLand(path.back()) &&
        !std::all_of(path.begin(), path.end(), isLand))
        return AI_MOVE_NO_WAY;
    const CId id = unit.GetId();
    for (size_t i = 0; i < path.size(); ++i) {
        // Each posted order may remove the unit, so it is looked up again before the next one. The
        // answer remains AI_MOVE_ORDERED even if the loop breaks off.
        if (!FindUnitById(id)) break;
        Post<CMoveOrderCommand>(unit, path[i], i == 0);
    }
    return AI_MOVE_ORDERED;
}

float CAIAgent::GetNavalStrength(const std::vector<CUnit*>& navies, bool weighByMorale, bool enemiesOnly,
                                 bool ownOnly) const {
    const CCountry* country = AgentCountry(m_tag);
    float morale = 0.0f;
    // Raw values are thousandths, so a raw 3000 is a morale of 3.0.
    if (weighByMorale && country) morale = static_cast<float>(country->GetNavalMorale().GetRaw()) / 1000.0f;
    float total = 0.0f;
    for (CUnit* navy : navies) {
        if (!navy || !navy->IsNavy()) continue;
        const bool own = navy->GetOwner() == m_tag;
        // Without a country no war can be established, so no navy counts as an enemy.
        if (enemiesOnly && !(country && country->IsAtWarWith(navy->GetOwner()))) continue;
        if (ownOnly && !own) continue;
        auto add = [&](const CSubUnit* ship) {
            const CSubUnitDefinition* type = ship ? ship->GetType() : nullptr;
            if (!type) return;
            // A ship with raw strength 800, hull size 20 and 30 base cannons gives 0.8 x 50 = 40,
            // or 20 as a transport. Weighed by a raw morale of 1500 against a country morale of
            // 3.0, the 40 becomes 20.
            float value = static_cast<float>(ship->GetStrength().GetRaw()) / 1000.0f *
                          static_cast<float>(type->GetHullSize() + type->GetBaseCannons());
            if (type->GetCategory() == kAgentTransportCategory) value *= 0.5f;
            // A country without naval morale weighs nothing by it.
            if (weighByMorale && morale > 0.0f)
                value *= static_cast<float>(ship->GetMorale().GetRaw()) / 1000.0f / morale;
            total += value;
        };
        if (own)
            for (const CSubUnit* ship : navy->GetSubUnitSnapshot()) add(ship);
        else
            for (const CSubUnit* ship : navy->GetSubUnits()) add(ship);
    }
    return total;
}

// Own fleets count wherever they are gathered: in the sea, in neighbouring seas and in ports
// opening onto it. Enemy fleets outside the province count only under the conditions in gather.
float CAIAgent::GetNavalBalance(const CProvince& sea, bool includePorts) const {
    const CCountry* country = AgentCountry(m_tag);
    std::vector<CUnit*> own;
    std::vector<CUnit*> enemies;
    // where: 0 the province itself, 1 a neighbouring sea, 2 a port on it.
    auto gather = [&](const CUnitList& units, int32_t where) {
        for (CUnit* unit : units.GetUnits()) {
            if (!unit || !unit->IsNavy()) continue;
            if (unit->GetOwner() == m_tag) {
                own.push_back(unit);
                continue;
            }
            if (!country || !country->IsAtWarWith(unit->GetOwner())) continue;
            // Only the very next step counts: a fleet that will reach this sea later on its route
            // is not heading here yet.
            const bool heading = unit->IsMoving() && unit->GetNextPathProvince() == &sea;
            // A fleet in port counts as a threat only if at least one of its ships is not a
            // transport.
            const bool lying = where == 2 && includePorts && unit->CountSubUnitsOfCategory(kAgentTransportCategory) !=
                                                                  unit->GetShipCount();
            if (where == 0 || heading || lying) enemies.push_back(unit);
        }
    };
    gather(sea.GetUnits(), 0);
    const CMap* map = GetMap();
    if (map && sea.GetTemplate())
        for (const SNeighbor& record : sea.GetTemplate()->GetNeighbors()) {
            if (record.kind == NEIGHBOR_IMPASSABLE) continue;
            const CProvince* next = map->GetMapProvince(record.id);
            if (!next || next == &sea) continue;
            if (!next->IsLand())
                gather(next->GetUnits(), 1);
            else if (next->IsOwnedPort() && next->GetPort()->GetSeaProvince() == sea.GetId())
                gather(next->GetPort()->GetUnits(), 2);
        }
    if (enemies.empty()) return 1000.0f;
    const float enemy = GetNavalStrength(enemies, !includePorts, true, false);
    // Enemy fleets may be present yet add up to nothing; leaving here also avoids dividing by
    // zero.
    if (enemy <= 0.0f) return 1000.0f;
    return GetNavalStrength(own, includePorts, false, true) / enemy;
}

bool CAIAgent::CanReachBySea(const CProvince& a, const CProvince& b) {
    const CMap* map = GetMap();
    // Maps a place to its sea: a sea province is its own, an owned port gives the sea it opens
    // onto, and other land gives null, which makes the answer false.
    auto seaOf = [map](const CProvince& place) -> const CProvince* {
        if (!place.IsLand()) return &place;
        if (!place.IsOwnedPort() || !map) return nullptr;
        return map->GetMapProvince(place.GetPort()->GetSeaProvince());
    };
    const CProvince* first = seaOf(a);
    const CProvince* second = seaOf(b);
    if (!first || !second || !first->GetTemplate() || !second->GetTemplate()) return false;
    return !first->GetTemplate()->IsLake() && !second->GetTemplate()->IsLake();
}

// --- resources -------------------------------------------------------------------------------

void CAIAgent::GiveManpower(CAIAgent& receiver, float amount) {
    // The amount is passed on as given, with no comparison against the pool here. The other three
    // pools work the same way.
    UseManpower(amount);
    receiver.AddManpower(amount);
}

void CAIAgent::GiveColonists(CAIAgent& receiver, float amount) {
    UseColonists(amount);
    receiver.AddColonists(amount);
}

void CAIAgent::GiveDiplomats(CAIAgent& receiver, float amount) {
    UseDiplomats(amount);
    receiver.AddDiplomats(amount);
}

void CAIAgent::GiveMerchants(CAIAgent& receiver, float amount) {
    UseMerchants(amount);
    receiver.AddMerchants(amount);
}

// Release comes first so that this agent's claim is gone before the receiver's is recorded. Its
// answer is not looked at: the receiver takes the province either way.
void CAIAgent::GiveBarrackProvince(CAIAgent& receiver, CProvince& province) {
    ReleaseBarrackProvince(province);
    receiver.TakeBarrackProvince(province);
}

void CAIAgent::GivePortProvince(CAIAgent& receiver, CProvince& province) {
    ReleasePortProvince(province);
    receiver.TakePortProvince(province);
}

void CAIAgent::HoldProvince(CProvince& province) {
    province.SetHolderAgent(this);
    // Never reset, even when the province is released later, so the destructor may search the map
    // and find nothing.
    m_heldProvince = true;
}

void CAIAgent::TakeBarrackProvince(CProvince& province) {
    HoldProvince(province);
    AddBarrackProvince(province);
    // AddBarrackProvince is virtual and may pass the province on, so the holder is checked again
    // before the plan is filed with the king.
    if (IsPlan() && province.GetHolderAgent() == this)
        if (CAIAgent* king = GetKing()) king->AddResourceHolder(AI_RESOURCE_BARRACK, *AsPlan());
}

// Follows the same order as TakeBarrackProvince: holder first, then the list, then the filing with
// the king.
void CAIAgent::TakePortProvince(CProvince& province) {
    HoldProvince(province);
    AddPortProvince(province);
    if (IsPlan() && province.GetHolderAgent() == this)
        if (CAIAgent* king = GetKing()) king->AddResourceHolder(AI_RESOURCE_PORT, *AsPlan());
}

// Takes a copy because each release may shorten the list the caller passed in. Unlike HandUnitsTo,
// it does not stop if the receiver is no longer running.
void CAIAgent::HandBarracksTo(CAIAgent& receiver, std::vector<CProvince*> provinces) {
    for (CProvince* province : provinces) {
        ReleaseBarrackProvince(*province);
        receiver.TakeBarrackProvince(*province);
    }
}

void CAIAgent::HandPortsTo(CAIAgent& receiver, std::vector<CProvince*> provinces) {
    for (CProvince* province : provinces) {
        ReleasePortProvince(*province);
        receiver.TakePortProvince(*province);
    }
}

// Raw bits of 0xFFFFFFFF give 2147483647, and 0x80000000 gives 0.
int32_t CAIAgent::AIRandom() {
    CGameState* game = GetGameState();
    // The low 31 bits: never negative, so a plain remainder lies in range.
    return game ? game->GetAIRandom() & 0x7FFFFFFF : 0;
}

CUnit* CAIAgent::FindUnitById(const CId& id) {
    // The opponents look units up by id hundreds of thousands of times a
    // game, and the general cast from a registered object to a unit walks
    // the class tree each time. An army or a navy is known by its exact type
    // at once; anything else (a class derived from them, another object, or
    // a type whose record is not the one this file sees) takes the general
    // cast, so the answer is always the cast's.
    CReferenceObject* object = FindObjectById(id);
    // Must come before typeid, which throws when applied to a dereferenced null pointer.
    if (!object) return nullptr;
    const std::type_info& type = typeid(*object);
    // Comparing addresses is quick but may miss an equal type with a second record; a miss costs
    // only time, because the cast below still gives the right answer.
    if (&type == &typeid(CArmy)) return static_cast<CArmy*>(object);
    if (&type == &typeid(CNavy)) return static_cast<CNavy*>(object);
    return dynamic_cast<CUnit*>(object);
}
