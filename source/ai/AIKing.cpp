/*
 * Plays one country as the root of a tree of agents: ministers, fronts and plans hold its units
 * and provinces, and the king hands them out and takes them back. The daily update drops outdated
 * transfer views, runs the fronts and then serves the request book, while the think step refreshes
 * enemies, reassigns units and gives the military orders. Orders leave as posted commands that run
 * later, so the king keeps its own record of orders and regiment transfers to plan with meanwhile.
 * Agents that end go into a deletion queue and are freed at the end of a think or in the
 * destructor.
 */
#include "ai/AIKing.h"

#include <algorithm>
#include <optional>

#include "ai/AIAdmiral.h"
#include "ai/AIBuilder.h"
#include "ai/AIEvents.h"
#include "ai/AIExpansionMinister.h"
#include "ai/AIFinancialMinister.h"
#include "ai/AIForeignMinister.h"
#include "ai/AIGarrisonMinister.h"
#include "ai/AILandAttackPlan.h"
#include "ai/AIRecruitMinister.h"
#include "ai/AIReligionMinister.h"
#include "ai/AIRequestBook.h"
#include "ai/AIStrategy.h"
#include "ai/AISpyMinister.h"
#include "ai/AITransportMinister.h"
#include "ai/Front.h"
#include "commands/ConstructionCommands.h"
#include "commands/UnitCommands.h"
#include "commands/UnitOrganisationCommands.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/Relation.h"
#include "diplomacy/DiplomaticActions.h"
#include "game/GameState.h"
#include "map/Map.h"
#include "map/MapTypes.h"
#include "map/OwnerArea.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "military/Combat.h"
#include "military/PathFind.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "rules/GameView.h"

namespace {

// A relation towards a stronger neighbour below this (thousandths) makes it
// a threat.
constexpr int32_t kKingThreatRelation = -50000;
// Sieges are stormed at these odds (thousandths) or better.
constexpr int32_t kKingAssaultOdds = 1100;

// Gives null for an invalid tag, so callers have a single pointer to test instead of checking the
// tag first.
CCountry* KingCountry(const CCountryTag& tag) { return tag.IsValid() ? GetCountry(tag) : nullptr; }

// Gives null while there is no map, as callers expect from a failed lookup.
CProvince* KingProvince(int32_t id) {
    const CMap* map = GetMap();
    return map ? map->GetMapProvince(id) : nullptr;
}

// Builds the command and leaves it with the game to run later. Nothing has changed in the world
// when this returns, so code that goes on planning must not read the result back from the units.
// Without a game state the order is dropped silently.
template <class TCommand, class... Args>
void KingPost(Args&&... args) {
    if (CGameState* game = GetGameState()) game->PostOpponentCommand(std::make_unique<TCommand>(std::forward<Args>(args)...));
}

// Takes out the first match and keeps the order of the rest. An item that is not listed is no
// error; the result tells whether one was removed.
template <class T>
bool KingErase(std::vector<T*>& list, const T* item) {
    const auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

// The unit's country may not stand with this one: they are at war.
bool KingAtWar(const CCountry* country, const CCountryTag& other) { return country && country->IsAtWarWith(other); }

// Moving or retreating with the province as the next step.
bool KingHeadingTo(const CUnit& unit, const CProvince& province) {
    return (unit.IsMoving() || unit.IsRetreating()) && unit.GetNextPathProvince() == &province;
}

// The land neighbours of a province a rule walks: impassable borders, sea
// provinces and the excluded one left out.
template <class TVisit>
void KingForLandNeighbours(const CProvince& province, const CProvince* excluded, TVisit visit) {
    const CProvinceTemplate* shape = province.GetTemplate();
    if (!shape) return;
    for (const SNeighbor& record : shape->GetNeighbors()) {
        // The checks below also drop a record that leads back to the province itself and one whose
        // id is not on the map, so the visitor gets a valid land province other than the starting
        // one.
        if (record.kind == NEIGHBOR_IMPASSABLE) continue;
        const CProvince* next = KingProvince(record.id);
        if (!next || next == &province || next == excluded || !next->IsLand()) continue;
        visit(*next);
    }
}

}  // namespace

CAIKing::CAIKing(const CCountryTag& tag) : CAIAgent(tag), m_requests(std::make_unique<CAIRequestBook>(*this)) {}

CAIKing::~CAIKing() {
    // The requests go first, while the plans they name still live.
    m_requests.reset();
    // Swapped out first, so the member list is already empty while the fronts are being deleted.
    std::vector<CFront*> fronts;
    fronts.swap(m_fronts);
    for (CFront* front : fronts) QueueForDeletion(*front);
    // The request book is null by now, and the deletion loop tests for that before it cancels a
    // plan's requests.
    DeleteQueuedAgents();
}

// --- money -----------------------------------------------------------------------------------

int32_t CAIKing::GetStrategyTreasury() const {
    // What the king has spent since the strategy was last cleared is taken off the strategy's
    // figure. With a treasury of 500 and 120 spent, 380 is left. Once the strategy's clear count
    // has moved on, the old spending no longer counts and the full 500 is returned. The difference
    // is taken in 64 bits and clamped, so extreme values cannot wrap.
    const CCountry* country = KingCountry(GetTag());
    if (!country) return 0;
    const CAIStrategy& strategy = country->GetAIStrategy();
    const int64_t spent = strategy.GetClearCount() == m_strategySpentClear ? m_strategySpent : 0;
    return static_cast<int32_t>(std::clamp<int64_t>(strategy.GetTreasury() - spent, INT32_MIN, INT32_MAX));
}

// Keeps a tally beside the strategy and leaves the strategy's own treasury unchanged. The first
// spending after a clear starts the tally again from zero, under the new clear count.
void CAIKing::SpendStrategyTreasury(int32_t ducats) {
    const CCountry* country = KingCountry(GetTag());
    if (!country) return;
    const uint32_t clears = country->GetAIStrategy().GetClearCount();
    if (clears != m_strategySpentClear) {
        m_strategySpentClear = clears;
        m_strategySpent = 0;
    }
    m_strategySpent += ducats;
}

// --- life cycle ------------------------------------------------------------------------------

template <class TAgent>
TAgent& CAIKing::MakeMinister(EAIMinister role) {
    // The slot is filled before the agent starts, so a getter called during its start already
    // finds it. A minister that was in the slot before is not retired here; the caller has to
    // remove and queue it, as the think step does for the transport minister.
    auto* agent = new TAgent(*this);
    m_ministers[role] = agent;
    agent->SetParent(this);
    AddChild(*agent);
    agent->Start();
    return *agent;
}

void CAIKing::Start() {
    // Rebels, natives and pirates are never played; nor is a country that
    // does not exist.
    if (!GetTag().IsValid() || GetTag().IsSpecial()) return;
    // These two come before the provinces and the base start; the other ministers follow after it.
    MakeMinister<CAITransportMinister>(AI_MINISTER_TRANSPORT);
    MakeMinister<CAIAdmiral>(AI_MINISTER_ADMIRAL);
    m_explorePlan = nullptr;
    m_armyPlan = nullptr;
    if (const CCountry* country = KingCountry(GetTag()))
        for (const int32_t id : country->GetProvinces())
            if (CProvince* province = KingProvince(id)) {
                // Listed without a duplicate check, as the list is filled here from the country's
                // own provinces. Later changes come through the province event, which does check.
                m_provinces.push_back(province);
                HoldProvince(*province);
            }
    CAIAgent::Start();
    MakeMinister<CAIForeignMinister>(AI_MINISTER_FOREIGN);
    MakeMinister<CAIFinancialMinister>(AI_MINISTER_FINANCIAL);
    MakeMinister<CAIExpansionMinister>(AI_MINISTER_EXPANSION);
    MakeMinister<CAIBuilder>(AI_MINISTER_BUILDER);
    MakeMinister<CAISpyMinister>(AI_MINISTER_SPY);
    MakeMinister<CAIReligionMinister>(AI_MINISTER_RELIGION);
    MakeMinister<CAIRecruitMinister>(AI_MINISTER_RECRUIT);
    MakeMinister<CAIGarrisonMinister>(AI_MINISTER_GARRISON);
    SubscribeToEvent(AI_EVENT_JOINED_WAR, false);
    SubscribeToEvent(AI_EVENT_LEFT_WAR, false);
    SubscribeToEvent(AI_EVENT_PROVINCE_LOST, false);
    // Needs the ministers in place: armies without a working holder go to the garrison minister
    // and navies to the admiral or the transport minister.
    AssignUnits();
    SetThinkCountdown(1);
}

void CAIKing::DailyUpdate() {
    if (!IsStarted()) return;
    // Comes first, so that nothing done today plans with transfers that have already run.
    ForgetRunTransfers();
    CAIAgent::DailyUpdate();
    // A front's update may remove fronts, itself included, so the loop walks a copy and looks each
    // one up in the live list before calling it. A removed front is compared by address and not
    // touched. A front formed during the loop gets its first update on a later day.
    const std::vector<CFront*> fronts = m_fronts;
    for (CFront* front : fronts)
        if (std::find(m_fronts.begin(), m_fronts.end(), front) != m_fronts.end()) front->DailyUpdate();
    // Served after the agents and fronts have been updated, so what they ask for today is looked
    // at today.
    for (int32_t kind = 0; kind < AI_RESOURCE_KIND_COUNT; ++kind) m_requests->ProcessRequests(kind);
}

void CAIKing::Think() {
    // Recorded orders last from one think to the next. Without this, a unit whose move has ended
    // would still count as busy.
    m_unitOrders.clear();
    if (IsStarted()) {
        // Armies ordered through CreateArmyAt are taken over here, once their creation has run.
        // The list is emptied by the swap, so an id that leads to no army by now is dropped and
        // not tried again.
        std::vector<CId> pending;
        pending.swap(m_pendingArmies);
        for (const CId& id : pending)
            if (CUnit* army = FindUnitById(id); army && army->IsArmy() &&
                                                std::find(m_armies.begin(), m_armies.end(), army) == m_armies.end())
                AddArmy(*army);
        RebuildEnemies();
        // A transport minister that is absent or no longer started is replaced. The new one takes
        // the slot first, so an army with a transport destination that comes back through AddArmy
        // is passed to it and not to the old one. The deletion loop later compares slots by
        // address and so leaves the new minister in place.
        CAITransportMinister* transport = GetTransportMinister();
        if (!transport || !transport->IsStarted()) {
            MakeMinister<CAITransportMinister>(AI_MINISTER_TRANSPORT);
            if (transport) {
                transport->HandAllUnitsToKing();
                RemoveChild(*transport);
                QueueForDeletion(*transport);
            }
        }
        PruneWarTargets();
        // Runs after the transport minister has been replaced and before the steps below use the
        // armies, so they see the current holders.
        AssignUnits();
        // An army plan that can do no more ends; its armies come back.
        if (m_armyPlan && m_armyPlan->HasFailed()) m_armyPlan = nullptr;
        if (m_armyPlan) {
            // The army plan is always a land attack or a big army.
            auto* plan = static_cast<CAILandAttackPlan*>(m_armyPlan);
            // The king's pointer is cleared before the plan fails, so nothing called from there
            // finds it as the current plan. The plan can still be used for the last call because a
            // failed child is only queued, and the queue is emptied at the end of the think.
            if (!plan->CanAttack()) {
                m_armyPlan = nullptr;
                plan->Fail();
                plan->OnRemoved();
            }
        }
        GatherBigArmy();
        ReorganiseFronts();
        BalanceGarrisonAndFronts();
        UseIdleArmies();
        InvadeOverseas();
        Explore();
        LaunchLandAttack();
        CommandBattles();
        SendAwayTrespassers();
    }
    // Set again even when the king is not started, so thinking goes on.
    SetThinkCountdown(1);
    // Left to the end, when no step above still works with a pointer to a queued agent.
    DeleteQueuedAgents();
}

// Fills two lists. Enemies are countries at war with this one, its war targets, human players over
// the badboy limit and threatening neighbours. A threatening neighbour is on bad terms, has its
// capital on the same continent, is not the overlord and is the stronger side; it is put in both
// lists.
void CAIKing::RebuildEnemies() {
    m_enemies.clear();
    m_threateningNeighbours.clear();
    const CCountry* own = KingCountry(GetTag());
    const CCountryDatabase* database = GetCountryDatabase();
    if (!own || !database) return;
    const CProvince* ownCapital = own->GetCapitalProvince();
    const int32_t ownIndex = GetTag().GetIndex();
    // The own strength is the same for every neighbour: summed once, at the
    // first neighbour that asks.
    std::optional<int32_t> ownStrength;
    // Only the countries that can pass a test are looked at: those the own
    // one is at war with (as its war status keeps them), its war targets,
    // its neighbours and the countries humans play. Walking every index of a
    // large world each think cost a look at each country for the few that
    // answer; the candidates are taken in rising index, the walk's order.
    const int32_t count = database->GetCount();
    // One flag per country index, starting at zero. The range check in the lambda below keeps each
    // write inside it and leaves out index 0 and the country itself.
    m_atWarScratch.assign(static_cast<size_t>(std::max(count, 0)), 0);
    m_enemyCandidates.clear();
    const auto candidate = [&](int32_t index, bool atWar) {
        if (index <= 0 || index >= count || index == ownIndex) return;
        m_enemyCandidates.push_back(index);
        if (atWar) m_atWarScratch[static_cast<size_t>(index)] = 1;
    };
    for (const CCountryTag& enemy : own->GetEnemies()) candidate(enemy.GetIndex(), true);
    // The war targets are marked beside the wars.
    for (const SAICountryValue& target : m_warTargets) candidate(target.tag.GetIndex(), true);
    for (const CCountryTag& neighbour : own->GetNeighbors()) candidate(neighbour.GetIndex(), false);
    ListHumanControlled(count, m_humanScratch);
    for (const int32_t human : m_humanScratch) candidate(human, false);
    // A country can arrive from several sources, for instance as a war enemy that is also a
    // neighbour. The duplicates go, but nothing is lost with them, since the war mark is kept by
    // index and not in the list.
    std::sort(m_enemyCandidates.begin(), m_enemyCandidates.end());
    m_enemyCandidates.erase(std::unique(m_enemyCandidates.begin(), m_enemyCandidates.end()), m_enemyCandidates.end());
    for (const int32_t index : m_enemyCandidates) {
        // Every test but the last ones reads the index alone: a country that
        // is no enemy, no neighbour and no player is passed over without
        // touching its record.
        const bool enemy = m_atWarScratch[static_cast<size_t>(index)] != 0;
        const bool neighbour = own->IsNeighbour(index);
        const bool human = !IsComputerControlled(index);
        if (!enemy && !neighbour && !human) continue;
        const CCountry* other = database->GetCountryByIndex(index);
        if (!other) continue;
        const CCountryTag& tag = other->GetTag();
        // A human player's country is an enemy here even in peace once it is over the limit. A
        // human below the limit gets in only through war, as a war target or as a threatening
        // neighbour.
        if (enemy || (human && CDeclareWarAction::IsHumanOverBadboyLimit(tag))) m_enemies.push_back(tag);
        if (!neighbour) continue;
        // The relation before the capitals: it is the own record, and most
        // neighbours are on good enough terms to stop there.
        const CDiplomacyStatus* status = own->GetDiplomacyStatus(index);
        // The limit itself is still good enough: a raw value of -50000 is passed over, while
        // -50001 goes on to the next tests. Without a status record there is no threat.
        if (!status || status->GetValue().GetRaw() >= kKingThreatRelation) continue;
        const CProvince* capital = other->GetCapitalProvince();
        // A missing capital on either side, or one without a continent, rules the threat out.
        if (!ownCapital || !capital || !ownCapital->GetContinent() ||
            ownCapital->GetContinent() != capital->GetContinent())
            continue;
        if (own->GetOverlord() == tag) continue;
        // The strengths last: each sums the manpower of every province the
        // country holds, and most neighbours are not hostile enough to ask.
        if (!ownStrength) ownStrength = own->GetMilitaryStrength();
        // Equal strength is no threat; the neighbour has to be strictly stronger.
        if (other->GetMilitaryStrength() <= *ownStrength) continue;
        // Looking at the last entry is enough to avoid a duplicate, because each country is
        // handled once and could have been added only a few lines above.
        if (m_enemies.empty() || !(m_enemies.back() == tag)) m_enemies.push_back(tag);
        m_threateningNeighbours.push_back(tag);
    }
}

void CAIKing::PruneWarTargets() {
    const CCountry* own = KingCountry(GetTag());
    // A target is dropped when its country is gone or has no provinces, when war with it has
    // begun, since the war status then covers it, and when this country is allied with it or
    // guarantees it. A target without a diplomacy record stays.
    std::erase_if(m_warTargets, [own](const SAICountryValue& entry) {
        const CCountry* target = KingCountry(entry.tag);
        if (!target || target->GetNumOfProvinces() == 0 || !own) return true;
        if (own->IsAtWarWith(entry.tag)) return true;
        const CDiplomacyStatus* status = own->GetDiplomacyStatus(entry.tag.GetIndex());
        return status && (status->HasAlliance() || status->IsGuaranteeing());
    });
}

void CAIKing::AbortChildren() {
    UnsubscribeEvent(AI_EVENT_JOINED_WAR);
    UnsubscribeEvent(AI_EVENT_LEFT_WAR);
    UnsubscribeEvent(AI_EVENT_PROVINCE_LOST);
    // The agents of this king's tree (those awaiting deletion too), gathered
    // before they go: only a unit one of them holds is let go below. Another
    // opponent of the country (one made before this one is torn down) keeps
    // what its agents hold, or a unit they list would be deleted without
    // their hearing of it.
    std::vector<const CAIAgent*> tree = {this};
    tree.insert(tree.end(), m_deletionQueue.begin(), m_deletionQueue.end());
    // Walks by index because the list grows during the walk: children added at the end are visited
    // in their turn until the whole tree is listed. Iterators would break when the vector
    // reallocates.
    for (size_t i = 0; i < tree.size(); ++i)
        for (const CAIAgent* child : tree[i]->GetChildren()) tree.push_back(child);
    // From here on the addresses in the tree list are only compared, not followed, as the base
    // call may let go of the agents behind them.
    CAIAgent::AbortChildren();
    if (CCountry* country = KingCountry(GetTag()))
        for (const std::unique_ptr<CUnit>& unit : country->GetUnits())
            if (std::find(tree.begin(), tree.end(), unit->GetAIAgent()) != tree.end()) unit->SetAIAgent(nullptr);
    m_armies.clear();
    m_navies.clear();
    m_requests->ClearPools();
    m_warTargets.clear();
    m_unitOrders.clear();
    m_transferViews.clear();
    std::vector<CFront*> fronts;
    // The member list is emptied before the fronts fail, so a front that unlists itself on the way
    // cannot disturb the loop. The fronts are only queued here and are freed when the queue is
    // next worked off.
    fronts.swap(m_fronts);
    for (CFront* front : fronts) {
        if (front->IsStarted()) front->Fail();
        QueueForDeletion(*front);
    }
}

void CAIKing::OnChildSucceeded(CAIAgent& child) { DetachChild(child); }

// Only queued and not deleted, because the child may still be in the middle of the call that
// reports its failure.
void CAIKing::OnChildFailed(CAIAgent& child) {
    RemoveChild(child);
    QueueForDeletion(child);
}

void CAIKing::QueueForDeletion(CAIAgent& agent) {
    // The king cannot delete itself through its own queue.
    if (&agent == this) return;
    // An agent may wait in the queue only once, or it would be deleted twice.
    if (std::find(m_deletionQueue.begin(), m_deletionQueue.end(), &agent) == m_deletionQueue.end())
        m_deletionQueue.push_back(&agent);
}

void CAIKing::DeleteQueuedAgents() {
    // Deleting an agent can queue further ones, so whole batches are swapped out and worked off
    // until the queue stays empty. Pushing into the vector being walked would invalidate the loop.
    while (!m_deletionQueue.empty()) {
        std::vector<CAIAgent*> queued;
        queued.swap(m_deletionQueue);
        for (CAIAgent* agent : queued) {
            // Before the delete, the places where the king keeps the agent are cleared: minister
            // slot, front list, current army or explore plan, and child list. A new member that
            // stores an agent has to be cleared here too, or it will dangle.
            for (CAIAgent*& minister : m_ministers)
                if (minister == agent) minister = nullptr;
            // The test for a front has to come before the cast, as the queue holds agents of other
            // kinds.
            if (agent->IsFront()) std::erase(m_fronts, static_cast<CFront*>(agent));
            if (m_armyPlan == agent) m_armyPlan = nullptr;
            if (m_explorePlan == agent) m_explorePlan = nullptr;
            RemoveChild(*agent);
            // A plan's requests and holdings must not outlive it.
            if (CAIPlan* plan = agent->AsPlan(); plan && m_requests) CancelRequests(*plan);
            delete agent;
        }
    }
}

// --- events ----------------------------------------------------------------------------------

void CAIKing::OnProvinceLost(const CCountryTag& previousOwner, CProvince& province) {
    if (!IsStarted()) return;
    // Covers gains as well as losses, going by who owns the province now. A province that is now
    // owned is listed once and held again even if it was listed already. A province that passed
    // from this country to another leaves the list, and a change between two other countries does
    // nothing.
    if (province.GetOwnerTag() == GetTag()) {
        if (std::find(m_provinces.begin(), m_provinces.end(), &province) == m_provinces.end())
            m_provinces.push_back(&province);
        HoldProvince(province);
    } else if (previousOwner == GetTag()) {
        KingErase(m_provinces, &province);
    }
}

void CAIKing::OnLeftWar(const CCountryTag& country, const CCountryTag& enemy) {
    if (!IsStarted()) return;
    // Wars between other countries are ignored, whichever side they are reported from.
    if (!(country == GetTag()) && !(enemy == GetTag())) return;
    const CCountry* own = KingCountry(GetTag());
    // While any other war goes on, the fronts stay as they are; they are reshaped only when peace
    // is complete.
    if (own && own->IsAtWar()) return;
    ReorganiseFronts();
    BalanceGarrisonAndFronts();
}

void CAIKing::OnJoinedWar(const CCountryTag& country, const CCountryTag& enemy) {
    if (!(country == GetTag()) && !(enemy == GetTag())) return;
    // The garrison armies are released before the fronts are reshaped, so that the balancing
    // afterwards can share them out.
    if (CAIGarrisonMinister* garrison = GetGarrisonMinister()) garrison->ReleaseArmies(true);
    ReorganiseFronts();
    BalanceGarrisonAndFronts();
}

// --- pools and requests ----------------------------------------------------------------------

float CAIKing::GetManpower() const { return m_requests ? m_requests->GetManpower() : 0.0f; }
// The destructor resets the request book before it deletes the agents, so the pool calls test for
// it. Without the book the readers give 0 and changes are dropped.
void CAIKing::AddManpower(float amount) {
    if (m_requests) m_requests->AddManpower(amount);
}
void CAIKing::UseManpower(float amount) {
    if (m_requests) m_requests->UseManpower(amount);
}
float CAIKing::GetColonists() const { return m_requests ? m_requests->GetColonists() : 0.0f; }
void CAIKing::AddColonists(float amount) {
    if (m_requests) m_requests->AddColonists(amount);
}
void CAIKing::UseColonists(float amount) {
    if (m_requests) m_requests->UseColonists(amount);
}
float CAIKing::GetDiplomats() const { return m_requests ? m_requests->GetDiplomats() : 0.0f; }
void CAIKing::AddDiplomats(float amount) {
    if (m_requests) m_requests->AddDiplomats(amount);
}
void CAIKing::UseDiplomats(float amount) {
    if (m_requests) m_requests->UseDiplomats(amount);
}
float CAIKing::GetMerchants() const { return m_requests ? m_requests->GetMerchants() : 0.0f; }
void CAIKing::AddMerchants(float amount) {
    if (m_requests) m_requests->AddMerchants(amount);
}
void CAIKing::UseMerchants(float amount) {
    if (m_requests) m_requests->UseMerchants(amount);
}

// The requests use the book without testing for it, unlike the pool calls above, so a plan may ask
// only while the king's book still exists.
void CAIKing::RequestManpower(CAIPlan& plan, float amount) { m_requests->AddValueRequest(plan, AI_RESOURCE_MANPOWER, amount); }
void CAIKing::RequestColonists(CAIPlan& plan, float amount) { m_requests->AddValueRequest(plan, AI_RESOURCE_COLONIST, amount); }
void CAIKing::RequestDiplomats(CAIPlan& plan, float amount) { m_requests->AddValueRequest(plan, AI_RESOURCE_DIPLOMAT, amount); }
void CAIKing::RequestMerchants(CAIPlan& plan, float amount) { m_requests->AddValueRequest(plan, AI_RESOURCE_MERCHANT, amount); }
void CAIKing::RequestArmy(CAIPlan& plan, float strength, CProvince* target, int32_t tag) {
    m_requests->RequestArmy(plan, strength, target, tag);
}
void CAIKing::RequestFleet(CAIPlan& plan, float strength, int32_t transports, CProvince* target, int32_t tag) {
    m_requests->RequestFleet(plan, strength, transports, target, tag);
}
void CAIKing::RequestBarrack(CAIPlan& plan, CProvince* province) { m_requests->AddBuildRequest(plan, AI_RESOURCE_BARRACK, province); }
void CAIKing::RequestPort(CAIPlan& plan, CProvince* province) { m_requests->AddBuildRequest(plan, AI_RESOURCE_PORT, province); }
void CAIKing::CancelRequests(CAIPlan& plan) {
    if (IsStarted() && m_requests) m_requests->CancelRequests(plan);
}
void CAIKing::AddResourceHolder(int32_t kind, CAIPlan& plan) {
    if (m_requests) m_requests->AddResourceHolder(kind, plan);
}

// --- what the king holds ---------------------------------------------------------------------

bool CAIKing::AddArmy(CUnit& army) {
    // The king takes the army first. If it still has a destination overseas, a province id above
    // 0, it is then passed on to the transport minister. The result is always true.
    TakeUnit(army);
    const CArmy* land = army.AsArmy();
    if (land && land->GetTransportDestination() > 0)
        if (CAITransportMinister* transport = GetTransportMinister()) transport->AddArmy(army);
    return true;
}

// Only takes the army off the king's list; the agent noted on the unit is left as it is. The same
// holds for navies.
void CAIKing::RemoveArmy(CUnit& army) { KingErase(m_armies, &army); }

bool CAIKing::AddNavy(CUnit& navy) {
    // A started king passes navies on to the admiral. Otherwise it keeps them itself, and
    // AssignUnits hands them over later, because it treats a navy held by the king as free.
    CAIAdmiral* admiral = GetAdmiral();
    if (IsStarted() && admiral)
        admiral->AddNavy(navy);
    else
        TakeUnit(navy);
    return true;
}

void CAIKing::RemoveNavy(CUnit& navy) { KingErase(m_navies, &navy); }

// Goes by the agent that holds the province and not by the owner's tag, so another opponent of the
// same country does not count as this one.
bool CAIKing::IsOwnProvince(const CProvince& province) const { return province.GetHolderAgent() == this; }

CAIAgent* CAIKing::GetMinister(EAIMinister role) const {
    // An empty slot and a role out of range both give null. The typed getters below cast without a
    // check, which relies on each slot being filled with its own minister type, as MakeMinister is
    // called here.
    return role >= 0 && role < AI_MINISTER_COUNT ? m_ministers[role] : nullptr;
}

CAITransportMinister* CAIKing::GetTransportMinister() const {
    return static_cast<CAITransportMinister*>(m_ministers[AI_MINISTER_TRANSPORT]);
}

CAIGarrisonMinister* CAIKing::GetGarrisonMinister() const {
    return static_cast<CAIGarrisonMinister*>(m_ministers[AI_MINISTER_GARRISON]);
}

CAIAdmiral* CAIKing::GetAdmiral() const { return static_cast<CAIAdmiral*>(m_ministers[AI_MINISTER_ADMIRAL]); }

CFront& CAIKing::CreateFront(COwnerArea* area) {
    // The area is set before the start, so the front can use it there. The front is listed only
    // afterwards, so during its start the king's front list does not contain it yet. The counter
    // goes up with each front and is not lowered when one is removed.
    auto* front = new CFront(*this);
    front->SetParent(this);
    front->SetMainArea(area);
    front->Start();
    m_fronts.push_back(front);
    ++m_frontsFormed;
    return *front;
}

// Only unlists the front; deleting it is a matter for the queue.
void CAIKing::RemoveFront(CFront& front) { std::erase(m_fronts, &front); }

bool CAIKing::IsProvinceInAnyFront(const CProvince& province) const {
    return std::any_of(m_fronts.begin(), m_fronts.end(),
                       [&province](const CFront* front) { return front->FindFrontProvince(province.GetId()); });
}

// --- war targets -----------------------------------------------------------------------------

bool CAIKing::IsWarTarget(int32_t countryIndex) const {
    return std::any_of(m_warTargets.begin(), m_warTargets.end(),
                       [countryIndex](const SAICountryValue& entry) { return entry.tag.GetIndex() == countryIndex; });
}

void CAIKing::SetWarTarget(const CCountryTag& tag, float value) {
    // A tag with index 0 is ignored. A country already listed gets the new value, so there is one
    // entry per country at most.
    if (tag.GetIndex() == 0) return;
    for (SAICountryValue& entry : m_warTargets)
        if (entry.tag == tag) {
            entry.value = value;
            return;
        }
    m_warTargets.push_back(SAICountryValue{tag, value});
}

void CAIKing::RemoveWarTarget(int32_t countryIndex) {
    std::erase_if(m_warTargets,
                  [countryIndex](const SAICountryValue& entry) { return entry.tag.GetIndex() == countryIndex; });
}

// --- unit services ---------------------------------------------------------------------------

void CAIKing::CreateArmy(const CId& id, CProvince& province) {
    KingPost<CCreateUnitCommand>(GetTag(), id, province.GetId(), false, false);
}

void CAIKing::CreateNavy(const CId& id, CProvince& province) {
    KingPost<CCreateUnitCommand>(GetTag(), id, province.GetId(), true, false);
}

// The id is made here, before the creation runs, so the caller can already name the army, for
// example as the target of regiment transfers. It waits in the pending list until a later think
// finds the unit and takes it over.
CId CAIKing::CreateArmyAt(CProvince& province) {
    const CId id = CreateNewId();
    CreateArmy(id, province);
    m_pendingArmies.push_back(id);
    return id;
}

// Looks in three places, in this order: the view that includes today's posted transfers, the
// unit's snapshot, and its live list. The result refers to the map, the unit or the caller's
// scratch vector, so the scratch has to outlive it and it should be read before the next transfer
// changes the views. An id without a unit gives an empty list, which suits an army not yet
// created.
const std::vector<CSubUnit*>& CAIKing::ReadBaseView(const CId& unitId, std::vector<CSubUnit*>& scratch) const {
    if (const auto it = m_transferViews.find(unitId); it != m_transferViews.end()) return it->second;
    scratch.clear();
    const CUnit* unit = FindUnitById(unitId);
    if (!unit) return scratch;
    if (unit->HasSubUnitSnapshot()) return unit->GetSubUnitSnapshot();
    for (CSubUnit* subUnit : unit->GetSubUnits()) scratch.push_back(subUnit);
    return scratch;
}

std::vector<CSubUnit*> CAIKing::BaseView(const CId& unitId) const {
    std::vector<CSubUnit*> scratch;
    const std::vector<CSubUnit*>& view = ReadBaseView(unitId, scratch);
    // Returning the local by name moves it; returning it through the reference would copy it.
    if (&view == &scratch) return scratch;
    return view;
}

// Has to choose its source in the same order as ReadBaseView, or the count and the list would
// disagree.
size_t CAIKing::BaseViewSize(const CId& unitId) const {
    // The armies' regiments are counted many times a think: counting where
    // the view would be copied from allocates nothing.
    if (const auto it = m_transferViews.find(unitId); it != m_transferViews.end()) return it->second.size();
    const CUnit* unit = FindUnitById(unitId);
    if (!unit) return 0;
    if (unit->HasSubUnitSnapshot()) return unit->GetSubUnitSnapshot().size();
    size_t live = 0;
    for ([[maybe_unused]] CSubUnit* subUnit : unit->GetSubUnits()) ++live;
    return live;
}

void CAIKing::ForgetRunTransfers() {
    // What was posted on an earlier day has run (or been refused) before
    // the next daily tick, which waits for the outbox; a transfer posted
    // today, in the tick's own work or in the turns, runs after today's
    // turns.
    const CKT7Date& today = GetCurrentGameDate();
    // Called at each daily update and before each transfer, but clears only once per date, so
    // transfers posted on the same day add up.
    if (m_transferDate == today) return;
    m_transferViews.clear();
    m_transferDate = today;
}

// Posts the transfer and at once records its result in the views of both units. Example: a
// regiment of A is sent to B and later the same day to C. The first call takes it out of A's view
// and puts it in B's; the second finds it in B's view, so B loses it and C gains it, though the
// regiment itself still stands in A.
void CAIKing::TransferSubUnit(const CId& target, CSubUnit& subUnit) {
    ForgetRunTransfers();
    // The sub-unit leaves the view that holds it now: a unit it was moved
    // into earlier today, else the unit that holds it.
    CId source;
    bool found = false;
    for (const auto& [id, members] : m_transferViews)
        if (std::find(members.begin(), members.end(), &subUnit) != members.end()) {
            source = id;
            found = true;
            break;
        }
    // Used only when no view lists the regiment. One that has no unit either leaves no source view
    // to correct.
    if (!found && subUnit.GetUnit()) source = subUnit.GetUnit()->GetId();
    if (!(source == target)) {
        if (found || subUnit.GetUnit()) {
            // The copy is made before the map is indexed. Indexing first would create an empty
            // entry, which BaseView would then return in place of the unit's real regiments.
            std::vector<CSubUnit*> from = BaseView(source);
            KingErase(from, &subUnit);
            m_transferViews[source] = std::move(from);
        }
        std::vector<CSubUnit*> into = BaseView(target);
        if (std::find(into.begin(), into.end(), &subUnit) == into.end()) into.push_back(&subUnit);
        m_transferViews[target] = std::move(into);
    }
    // Posted even when the regiment is already in the target's view; only the bookkeeping is
    // skipped then.
    KingPost<CTransferSubUnitCommand>(target, subUnit, false);
}

std::vector<CSubUnit*> CAIKing::GetSubUnitsView(const CId& unitId) const { return BaseView(unitId); }

std::vector<CSubUnit*> CAIKing::GetSubUnitsView(const CUnit& unit) const { return BaseView(unit.GetId()); }

size_t CAIKing::CountSubUnitsView(const CUnit& unit) const { return BaseViewSize(unit.GetId()); }

const std::vector<CSubUnit*>& CAIKing::ReadSubUnitsView(const CUnit& unit, std::vector<CSubUnit*>& scratch) const {
    return ReadBaseView(unit.GetId(), scratch);
}

CSubUnit* CAIKing::PickRegimentToHandOver(const CUnit& unit) const {
    // Chooses from the view with today's transfers, so a regiment already given away today is not
    // picked a second time.
    return CUnit::PickRegimentToHandOver(GetSubUnitsView(unit));
}

int32_t CAIKing::SendUnit(CUnit& unit, CProvince& province) {
    const int32_t result = MoveUnit(unit, province, 0);
    // Only a move that was really ordered is recorded; after any other result the unit stays free
    // for another task.
    if (result == AI_MOVE_ORDERED) SetUnitOrder(unit, &province);
    return result;
}

void CAIKing::SetUnitOrder(CUnit& unit, CProvince* province) {
    const auto it = m_unitOrders.find(unit.GetId());
    // A unit with an order gets the new target but keeps the date of the first one, and a null
    // province removes the order. For a unit without an order, null stores target 0, which
    // GetUnitOrder reports just like no order.
    if (it != m_unitOrders.end()) {
        if (province)
            it->second.target = province->GetId();
        else
            m_unitOrders.erase(it);
        return;
    }
    m_unitOrders[unit.GetId()] = SAIUnitOrder{province ? province->GetId() : 0, GetCurrentGameDate()};
}

int32_t CAIKing::GetUnitOrder(const CUnit& unit) const {
    const auto it = m_unitOrders.find(unit.GetId());
    return it == m_unitOrders.end() ? 0 : it->second.target;
}

// The recorded order makes a unit busy as soon as it has been sent, even if it has not begun to
// move.
bool CAIKing::IsUnitBusy(const CUnit& unit) const { return unit.IsMoving() || GetUnitOrder(unit) > 0; }

// Units that the transport minister, the garrison minister or a front is waiting for are spoken
// for, and AssignUnits leaves them alone.
bool CAIKing::IsUnitReserved(const CUnit& unit) const {
    const CId& id = unit.GetId();
    if (const CAITransportMinister* transport = GetTransportMinister(); transport && transport->IsPendingUnit(id))
        return true;
    if (const CAIGarrisonMinister* garrison = GetGarrisonMinister(); garrison && garrison->IsPendingUnit(id))
        return true;
    return std::any_of(m_fronts.begin(), m_fronts.end(), [&id](const CFront* front) { return front->IsPendingUnit(id); });
}

// Does not move the army itself: it notes the destination on it and hands it to the transport
// minister. An ordered result therefore means that the transport was accepted, not that the army
// has left. All refusals come before the destination is set, so a refused army is left unchanged.
int32_t CAIKing::SendArmyByTransport(CUnit& army, CProvince& province, uint8_t flag) {
    CAITransportMinister* transport = GetTransportMinister();
    CArmy* land = army.AsArmy();
    if (!transport || !transport->IsStarted() || !land) return AI_MOVE_CANNOT_MOVE;
    if (army.GetLocation() == &province) return AI_MOVE_NOTHING_TO_DO;
    if (!army.CanMove()) return AI_MOVE_CANNOT_MOVE;
    if (!transport->CanTransport(army, province)) return AI_MOVE_NO_WAY;
    land->SetTransportDestination(province.GetId());
    land->SetTransportFlag(flag);
    transport->AddArmy(army);
    return AI_MOVE_ORDERED;
}

int32_t CAIKing::CountEnemyRegimentsInArea(const COwnerArea& area) const {
    // Goes by the war target list and not by war status. Half of the regiments found count,
    // rounded down and at least 1: 7 give 3, while 0, 1 and 2 all give 1.
    int32_t regiments = 0;
    for (const CProvince* province : area.GetProvinces()) {
        if (!province) continue;
        for (const CUnit* unit : province->GetUnits().GetUnits())
            if (unit && unit->IsArmy() && IsWarTarget(unit->GetOwner().GetIndex())) regiments += unit->GetSubUnitCount();
    }
    return std::max(regiments / 2, 1);
}

int32_t CAIKing::CountEnemyRegimentsAround(const CProvince& province, bool headingOnly,
                                           const CProvince* excluded) const {
    const CCountry* own = KingCountry(GetTag());
    int32_t regiments = 0;
    KingForLandNeighbours(province, excluded, [&](const CProvince& next) {
        for (const CUnit* unit : next.GetUnits().GetUnits()) {
            if (!unit || !unit->IsArmy() || !KingAtWar(own, unit->GetOwner())) continue;
            // An army whose next step is the province counts in both modes. One standing still
            // next to it counts only without headingOnly, and one on its way elsewhere does not
            // count at all.
            const bool still = !unit->IsMoving() && !unit->IsRetreating();
            if (KingHeadingTo(*unit, province) || (!headingOnly && still)) regiments += unit->GetSubUnitCount();
        }
    });
    return regiments;
}

std::vector<CUnit*> CAIKing::GetEnemyArmiesHeadingTo(const CProvince& province) const {
    const CCountry* own = KingCountry(GetTag());
    std::vector<CUnit*> armies;
    KingForLandNeighbours(province, nullptr, [&](const CProvince& next) {
        for (CUnit* unit : next.GetUnits().GetUnits())
            if (unit && unit->IsArmy() && KingAtWar(own, unit->GetOwner()) && KingHeadingTo(*unit, province))
                armies.push_back(unit);
    });
    return armies;
}

bool CAIKing::OrderAssaults(const std::vector<CUnit*>& armies) {
    const CCountry* own = KingCountry(GetTag());
    if (!own) return false;
    // Several armies may besiege the same province, so each siege is listed once and gets one
    // order at most.
    std::vector<CProvince*> sieges;
    for (const CUnit* army : armies)
        if (army && army->IsSieging() && army->GetLocation() &&
            std::find(sieges.begin(), sieges.end(), army->GetLocation()) == sieges.end())
            sieges.push_back(army->GetLocation());
    bool ordered = false;
    for (CProvince* province : sieges) {
        // No storm while an enemy army is about to step into the province, as the besiegers would
        // meet it weakened.
        if (!GetEnemyArmiesHeadingTo(*province).empty()) continue;
        const CSiegeCombat* siege = province->GetSiege();
        if (!siege || siege->IsAssault() || siege->GetBesiegers().empty()) continue;
        // Only the first of the besiegers may order the assault, so a siege led by another country
        // is left alone.
        if (!(siege->GetBesiegers().front() == GetTag())) continue;
        if (siege->GetAssaultOdds().GetRaw() < kKingAssaultOdds) continue;
        // The attackers need at least half of the country's land morale: with a raw value of 3000
        // they storm from 1500 upwards.
        const int64_t halfMorale = int64_t{own->GetLandMorale().GetRaw()} / 2;
        if (siege->GetAttacker().GetMorale().GetRaw() < halfMorale) continue;
        const std::vector<CUnit*>& besiegers = siege->GetAttacker().GetUnits().GetUnits();
        if (besiegers.empty() || !besiegers.front()) continue;
        // The order goes to the first unit of the siege, which need not be one of the armies
        // passed in.
        KingPost<CAssaultCommand>(*besiegers.front());
        ordered = true;
    }
    return ordered;
}

CUnit* CAIKing::PickEscort(CProvince& province) {
    const CAIAdmiral* admiral = GetAdmiral();
    return admiral ? admiral->PickEscort(province.GetId()) : nullptr;
}

float CAIKing::UnitThreatValue(const CUnit& unit, const CProvince& province) {
    // Weighs a unit by how soon it can matter in the province. A strength of 4000 raw is 4.0.
    // Standing in the province it counts 8.0, moving or retreating out of it 4.0. Next door it
    // counts 4.0 when not moving and 8.0 when its next step is the province.
    const float strength = static_cast<float>(unit.GetTotalStrength().GetRaw()) / 1000.0f;
    const CProvince* location = unit.GetLocation();
    if (location == &province) return unit.IsMoving() || unit.IsRetreating() ? strength : 2.0f * strength;
    const CProvinceTemplate* shape = province.GetTemplate();
    if (location && shape && shape->IsPassableNeighbor(location->GetId())) {
        if (!unit.IsMoving()) return strength;
        if (unit.GetNextPathProvince() == &province) return 2.0f * strength;
    }
    if (!location) return 0.0f;
    // Units farther off, and neighbours moving elsewhere, count a third at most, fading beyond a
    // distance of 5. Strength 4.0 at distance 2 gives about 1.33, and at distance 10 about 0.67.
    // The comparison also keeps a distance of 0 out of the division.
    const float distance = static_cast<float>(province.GetDistanceToProvince(*location).GetRaw()) / 1000.0f;
    const float closeness = distance < 5.0f ? 1.0f : 5.0f / distance;
    return strength * closeness / 3.0f;
}

// --- handing out units -----------------------------------------------------------------------

void CAIKing::AssignUnits() {
    CCountry* country = KingCountry(GetTag());
    if (!country) return;
    CAITransportMinister* transport = GetTransportMinister();
    CAIGarrisonMinister* garrison = GetGarrisonMinister();
    CAIAdmiral* admiral = GetAdmiral();
    std::vector<CUnit*>& units = m_assignScratch;
    units.clear();
    // The units are walked from a separate list of pointers, so a change to the country's own list
    // during the handover cannot upset the loop.
    for (const std::unique_ptr<CUnit>& unit : country->GetUnits()) units.push_back(unit.get());
    auto holds = [](std::vector<CUnit*>* list, const CUnit* unit) {
        return list && std::find(list->begin(), list->end(), unit) != list->end();
    };
    for (CUnit* unit : units) {
        if (IsUnitReserved(*unit)) continue;
        CAIAgent* agent = unit->GetAIAgent();
        if (CArmy* army = unit->AsArmy()) {
            // The order of the cases matters. An army with a transport destination goes to the
            // transport minister whoever holds it. One held by another working agent stays there,
            // and that agent's list is completed if the army is absent from it. The rest,
            // including armies the king holds or whose agent has failed, go to a started garrison
            // minister, and failing that to the king.
            if (agent != transport && army->GetTransportDestination() > 0 && transport) {
                transport->AddArmy(*army);
            } else if (agent && agent != this && agent->IsStarted() && !agent->HasFailed()) {
                if (std::vector<CUnit*>* list = agent->GetArmies(); list && !holds(list, army)) list->push_back(army);
            } else if (garrison && garrison->IsStarted()) {
                garrison->AddArmy(*army);
            } else if (agent != this) {
                AddArmy(*army);
            }
            continue;
        }
        if (agent && agent != this) {
            // The agent is not null here, so a match also proves that the minister exists. A navy
            // that names one of these two as its holder but is absent from its list is put back on
            // it.
            if (agent == admiral && !holds(admiral->GetNavies(), unit))
                admiral->AddNavy(*unit);
            else if (agent == transport && !holds(transport->GetNavies(), unit))
                transport->AddNavy(*unit);
        }
        if (!agent || agent == this) {
            const CNavy* navy = unit->AsNavy();
            // A navy with troops aboard goes to the transport minister. Others, and carrying ones
            // when there is no such minister, go to the admiral.
            if (navy && navy->IsCarrying() && transport)
                transport->AddNavy(*unit);
            else if (admiral)
                admiral->AddNavy(*unit);
        }
    }
}

void CAIKing::SendAwayTrespassers() {
    CCountry* country = KingCountry(GetTag());
    if (!country) return;
    const CAITransportMinister* transport = GetTransportMinister();
    CProvince* capital = country->GetCapitalProvince();
    std::vector<CUnit*>& units = m_trespassScratch;
    units.clear();
    for (const std::unique_ptr<CUnit>& unit : country->GetUnits()) units.push_back(unit.get());
    for (CUnit* unit : units) {
        // Stranded units that are already moving, or were sent somewhere in this think, are on
        // their way out and need no further order.
        if (!unit->IsStranded() || unit->IsMoving() || GetUnitOrder(*unit) > 0) continue;
        if (unit->IsArmy()) {
            // The transport minister sees to the stranded armies it holds.
            if (unit->GetAIAgent() == transport) continue;
            std::vector<int32_t> path;
            const CProvince* location = unit->GetLocation();
            // An army that has no route to the capital, or no capital to go to, is disbanded. The
            // pass ends there, so at most one unit is disbanded per call and the rest wait for the
            // next one.
            if (!capital || !location || !CPathFind().FindPath(*unit, location->GetId(), capital->GetId(), path)) {
                KingPost<CDisbandCommand>(*unit);
                return;
            }
            SendUnit(*unit, *capital);
            continue;
        }
        // A stranded navy is disbanded only when the country has no port at all; otherwise it is
        // left as it is here.
        if (country->GetTotalNumOfPorts() == 0) {
            KingPost<CDisbandCommand>(*unit);
            return;
        }
    }
}
