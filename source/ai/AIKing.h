#pragma once
// The king: the root of the agent tree that plays one computer-run country.
// It owns the ministers, the admiral and the fronts as children, holds the
// country's pools and request queues (through its request book), the money
// the opponent's budget lets it spend, the armies, navies and provinces no
// other agent holds, and the war targets the foreign minister chooses.
// Each think it rebuilds its view of enemies and threatening neighbours,
// hands the country's units to their commanders and runs its war steps.
// Like every agent it acts on the game only through the outbox.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ai/AIAgent.h"
#include "data/ObjectId.h"
#include "rules/KT7Date.h"

class CAIAdmiral;
class CAIGarrisonMinister;
class CAIPlan;
class CAIRequestBook;
class CAITransportMinister;
class CAreaGroup;
class CFront;
class CMap;
class COwnerArea;
class CSubUnit;

// The standing agents the king makes when it starts, by role.
enum EAIMinister : int32_t {
    AI_MINISTER_FOREIGN = 0,
    AI_MINISTER_GARRISON,
    AI_MINISTER_TRANSPORT,
    AI_MINISTER_FINANCIAL,
    AI_MINISTER_SPY,
    AI_MINISTER_EXPANSION,
    AI_MINISTER_RELIGION,
    AI_MINISTER_RECRUIT,
    AI_MINISTER_BUILDER,
    AI_MINISTER_ADMIRAL,
    AI_MINISTER_COUNT,
};

// A country and a value: the king's war targets.
struct SAICountryValue {
    CCountryTag tag;
    float value = 0.0f;
};

// An order the king gave one of its units today: the target province (0 or
// below: none) and the day it was given for.
struct SAIUnitOrder {
    int32_t target = 0;
    CKT7Date due;
};

// Unit ids in a fixed order (type, then number): the king's tables never
// depend on where objects lie in memory.
struct SAIIdLess {
    bool operator()(const CId& a, const CId& b) const {
        return a.GetType() != b.GetType() ? a.GetType() < b.GetType() : a.GetNumber() < b.GetNumber();
    }
};

class CAIKing : public CAIAgent {
public:
    explicit CAIKing(const CCountryTag& tag);
    // Deletes every request still queued, then the fronts still listed and
    // the agents waiting in the deletion queue; every province it holds
    // forgets it.
    ~CAIKing() override;

    // --- money the budget sets and the ministers spend ---
    float GetSpendable() const { return m_spendable; }
    void SetSpendable(float amount) { m_spendable = amount; }
    void UseSpendable(float amount) { m_spendable -= amount; }
    float GetSavings() const { return m_savings; }
    void SetSavings(float amount) { m_savings = amount; }
    void UseSavings(float amount) { m_savings -= amount; }
    // The treasury the country's strategy keeps back for the buildings it
    // wants, less what the king paid for those buildings since the strategy
    // last cleared it. The strategy itself is never lowered by spending, so
    // it stays the same on every machine; the tally is the king's alone.
    int32_t GetStrategyTreasury() const;
    // Counts ducats paid for a building the strategy asked for.
    void SpendStrategyTreasury(int32_t ducats);

    // --- life cycle ---
    // Inert for rebels, natives, pirates and invalid tags. Otherwise the
    // transport minister and the admiral, the country's provinces, the
    // started flag, the other ministers (foreign, financial, expansion,
    // builder, spy, religion, recruit, garrison), the war and province
    // events, the units handed out, a think the next day.
    void Start() override;
    // Only while started: the countdown and the children's days, the
    // fronts' days, then the requests served kind by kind.
    void DailyUpdate() override;
    // The day's orders forgotten; while started: new armies adopted, the
    // enemies and threatening neighbours, a transport minister that is gone
    // replaced, the war targets pruned, the units handed out, the war steps;
    // always a think the next day and the deletion queue emptied.
    void Think() override;
    // Leaves the events, aborts the children, lets go of every unit, pool,
    // war target, order and front.
    void AbortChildren() override;
    CAIAgent* GetKing() override { return this; }
    bool IsKing() const override { return true; }
    CAIKing* AsKing() override { return this; }
    std::string GetName() const override { return "King"; }
    // A child that succeeds is detached. One that fails is only unlinked
    // (what it holds stays with it until someone takes it back) and waits in
    // the deletion queue: nothing the king unlinks leaks.
    void OnChildSucceeded(CAIAgent& child) override;
    void OnChildFailed(CAIAgent& child) override;
    // Once; the next think (or the king's end) deletes it.
    void QueueForDeletion(CAIAgent& agent) override;
    const std::vector<CAIAgent*>& GetDeletionQueue() const { return m_deletionQueue; }

    // --- events ---
    void OnProvinceLost(const CCountryTag& previousOwner, CProvince& province) override;
    void OnLeftWar(const CCountryTag& country, const CCountryTag& enemy) override;
    void OnJoinedWar(const CCountryTag& country, const CCountryTag& enemy) override;

    // --- the pools (kept by the request book) ---
    float GetManpower() const override;
    void AddManpower(float amount) override;
    void UseManpower(float amount) override;
    float GetColonists() const override;
    void AddColonists(float amount) override;
    void UseColonists(float amount) override;
    float GetDiplomats() const override;
    void AddDiplomats(float amount) override;
    void UseDiplomats(float amount) override;
    float GetMerchants() const override;
    void AddMerchants(float amount) override;
    void UseMerchants(float amount) override;

    // --- requests (Request* file with the book) ---
    CAIRequestBook& GetRequestBook() { return *m_requests; }
    const CAIRequestBook& GetRequestBook() const { return *m_requests; }
    void RequestManpower(CAIPlan& plan, float amount);
    void RequestColonists(CAIPlan& plan, float amount);
    void RequestDiplomats(CAIPlan& plan, float amount);
    void RequestMerchants(CAIPlan& plan, float amount);
    void RequestArmy(CAIPlan& plan, float strength, CProvince* target, int32_t tag);
    void RequestFleet(CAIPlan& plan, float strength, int32_t transports, CProvince* target, int32_t tag);
    void RequestBarrack(CAIPlan& plan, CProvince* province);
    void RequestPort(CAIPlan& plan, CProvince* province);
    void CancelRequests(CAIPlan& plan) override;
    void AddResourceHolder(int32_t kind, CAIPlan& plan) override;

    // --- what the king holds ---
    std::vector<CUnit*>* GetArmies() override { return &m_armies; }
    // The agent base takes the army; one with a transport destination goes
    // on to the transport minister.
    bool AddArmy(CUnit& army) override;
    void RemoveArmy(CUnit& army) override;
    std::vector<CUnit*>* GetNavies() override { return &m_navies; }
    // Once started the admiral receives it; before, the king takes it.
    bool AddNavy(CUnit& navy) override;
    void RemoveNavy(CUnit& navy) override;
    // Barracks and ports are both answered from the one province list.
    std::vector<CProvince*>* GetBarrackProvinces() override { return &m_provinces; }
    std::vector<CProvince*>* GetPortProvinces() override { return &m_provinces; }
    bool ReleaseBarrackProvince(CProvince& province) override { return IsOwnProvince(province); }
    bool ReleasePortProvince(CProvince& province) override { return IsOwnProvince(province); }
    const std::vector<CProvince*>& GetProvinces() const { return m_provinces; }
    bool IsOwnProvince(const CProvince& province) const;

    // --- the standing agents (null before Start, for an inert king, or
    // when the role's agent is gone) ---
    CAIAgent* GetMinister(EAIMinister role) const;
    const std::vector<CFront*>& GetFronts() const { return m_fronts; }
    // A new front of the king's (owner and parent), its owner area set,
    // started and appended to the fronts list.
    CFront& CreateFront(COwnerArea* area);
    // The front leaves the fronts list (nothing else happens to it).
    void RemoveFront(CFront& front);
    // Some front of the king holds the province.
    bool IsProvinceInAnyFront(const CProvince& province) const;

    // --- the view of the world rebuilt every think ---
    const std::vector<CCountryTag>& GetEnemies() const { return m_enemies; }
    const std::vector<CCountryTag>& GetThreateningNeighbours() const { return m_threateningNeighbours; }

    // --- war targets (the foreign minister's) ---
    const std::vector<SAICountryValue>& GetWarTargets() const { return m_warTargets; }
    bool HasWarTargets() const { return !m_warTargets.empty(); }
    bool IsWarTarget(int32_t countryIndex) const;
    void SetWarTarget(const CCountryTag& tag, float value);
    void RemoveWarTarget(int32_t countryIndex);

    // --- unit services ---
    // Posts the creation of an empty army (navy) of the king's country in
    // the province under the given new id.
    void CreateArmy(const CId& id, CProvince& province);
    void CreateNavy(const CId& id, CProvince& province);
    // A new id (CreateNewId) for an army posted for creation in the
    // province; the next think adopts the army.
    CId CreateArmyAt(CProvince& province);
    const std::vector<CId>& GetPendingArmies() const { return m_pendingArmies; }
    // Posts the move of the sub-unit into the unit of that id (which may not
    // exist yet); only the command moves it, so a refused creation loses
    // nothing. Until it runs, the opponents' view (GetSubUnitsView) shows
    // the sub-unit in the target.
    void TransferSubUnit(const CId& target, CSubUnit& subUnit);
    // The sub-units of an own unit as the opponents see them today: the
    // day's snapshot (the live list outside one) with the transfers the king
    // posted today moved across. Every count and pick of own
    // sub-units by the opponents reads this, so a split ends.
    std::vector<CSubUnit*> GetSubUnitsView(const CUnit& unit) const;
    // The same for a unit id, also one whose unit does not exist yet.
    std::vector<CSubUnit*> GetSubUnitsView(const CId& unitId) const;
    // The number of sub-units in that view, counted without a copy.
    size_t CountSubUnitsView(const CUnit& unit) const;
    // The same view read where it is kept (the day's table or the unit's
    // copy), or gathered into scratch from the live list; no copy is made
    // for the first two. The reference holds until the king posts its next
    // transfer or scratch is used again.
    const std::vector<CSubUnit*>& ReadSubUnitsView(const CUnit& unit, std::vector<CSubUnit*>& scratch) const;
    // CUnit::PickRegimentToHandOver among the unit's view.
    CSubUnit* PickRegimentToHandOver(const CUnit& unit) const;
    // MoveUnit; an ordered move becomes the unit's order of the day.
    int32_t SendUnit(CUnit& unit, CProvince& province);
    // With an order, a province becomes its target and null deletes it;
    // without, a new order for today.
    void SetUnitOrder(CUnit& unit, CProvince* province);
    // The target of the unit's order of the day; 0 for none.
    int32_t GetUnitOrder(const CUnit& unit) const;
    // Moving, or ordered to a province today.
    bool IsUnitBusy(const CUnit& unit) const;
    // A new unit the transport minister, the garrison minister or a front
    // waits for.
    bool IsUnitReserved(const CUnit& unit) const;
    // EAIMoveResult: cannot move (no running transport minister, no
    // orders), nothing to do (there already), no way (cannot be carried),
    // or handed to the transport minister with its destination and flag.
    int32_t SendArmyByTransport(CUnit& army, CProvince& province, uint8_t flag);
    // Regiments of the war targets' armies in the area, halved, at least 1.
    int32_t CountEnemyRegimentsInArea(const COwnerArea& area) const;
    // Over the province's land neighbours (impassable borders and the
    // excluded province left out): the regiments of enemy armies moving or
    // retreating into the province next, and unless headingOnly those that
    // stand still.
    int32_t CountEnemyRegimentsAround(const CProvince& province, bool headingOnly, const CProvince* excluded) const;
    // The enemy armies in land neighbours moving or retreating into the
    // province next.
    std::vector<CUnit*> GetEnemyArmiesHeadingTo(const CProvince& province) const;
    // Storms the sieges the armies lead where no enemy comes to relieve
    // them, the odds are 1.1 or better and the besiegers' morale at least
    // half the country's land morale; true when one was ordered.
    bool OrderAssaults(const std::vector<CUnit*>& armies);
    // The admiral's escort for an invasion from the province, or null.
    CUnit* PickEscort(CProvince& province);
    // Regiments it takes to win the province: the enemy's threat there
    // less the friends', 3 for a need of 1 or 2, at least 1; 0 without an
    // owner area.
    int32_t RegimentsNeededFor(const CProvince& province) const;
    // The invasions that may run at once with that many transports.
    static int32_t InvasionsAllowed(int32_t transports);
    // Invasions launched so far (the authority's own count).
    int32_t GetInvasionsLaunched() const { return m_invasionsLaunched; }
    // How much the unit threatens the province (strength, doubled for a
    // unit standing in it or marching in next, less with distance).
    static float UnitThreatValue(const CUnit& unit, const CProvince& province);

    // --- the war steps of a think, in their order (AIKingWar.cpp; the
    // invasion and exploration steps are still empty) ---
    // Against enemy armies near the capital: armies of the capital's area
    // and the areas beside it gather into the big army plan.
    virtual void GatherBigArmy();
    // Own provinces facing an enemy-held neighbour each belong to exactly
    // one front: fronts are made, joined, split, merged and dissolved.
    // Nothing while a front is busy.
    virtual void ReorganiseFronts();
    // Armies pass between the garrison minister and the fronts of each
    // threatened owner area.
    virtual void BalanceGarrisonAndFronts();
    // The king's and the garrison's armies standing idle in foreign land
    // liberate, attack or come home.
    virtual void UseIdleArmies();
    // An enemy coast no front reaches is invaded: a target, the regiments
    // it takes, the area and port to ship them from, and armies handed to
    // the transport minister (AIKingInvasion.cpp).
    virtual void InvadeOverseas();
    // Keeps at most one exploration plan sailing towards undiscovered seas,
    // with a fleet the admiral lends and an explorer in command; looks again
    // 45 days after a start or a search that found nothing.
    virtual void Explore();
    // Without an army plan: a land attack plan against the nearest enemy
    // province out of the fronts' reach, when enough armies can go.
    virtual void LaunchLandAttack();
    // Armies in land battles they are losing badly fall back.
    virtual void CommandBattles();
    // Units standing where the country has no access, idle and without an
    // order: an army goes home, or is disbanded when there is no way; a
    // fleet of a country without ports is disbanded. One disband a think.
    void SendAwayTrespassers();

    // Hands each unit of the country to its commander.
    void AssignUnits();

    // --- the land war's services ---
    // A front asks for regiments for the province: armies of the province's
    // owner area not needed more elsewhere go to the front's provinces.
    // Answers the regiments sent.
    int32_t ReinforceFront(int32_t wanted, CFront& front, int32_t provinceId);
    // Where the army refills its regiments: an own province near it, away
    // from the enemy; 0 for none.
    int32_t FindReinforcementProvince(const CUnit& army) const;
    // The army's regiments other than mercenaries average below 0.34 of
    // their strength (an army of mercenaries only is not worn out).
    static bool IsArmyWornOut(const CUnit& army);
    // The king's army plan (a land attack or a big army), or null.
    CAIPlan* GetArmyPlan() const { return m_armyPlan; }
    // What the land war made so far: fronts, land attack plans, big army
    // plans (the authority's own counts).
    int32_t GetFrontsFormed() const { return m_frontsFormed; }
    int32_t GetLandAttacksPlanned() const { return m_landAttacksPlanned; }
    int32_t GetBigArmiesPlanned() const { return m_bigArmiesPlanned; }
    // The exploration under way (null: none), its last target, the days
    // until the next look and the explorations started so far.
    CAIPlan* GetExplorePlan() const { return m_explorePlan; }
    int32_t GetExploreTarget() const { return m_exploreSeaZone; }
    int32_t GetExploreCountdown() const { return m_exploreCountdown; }
    int32_t GetExplorationsStarted() const { return m_explorationsStarted; }

private:
    // The standing agent of a role made, placed and started.
    template <class TAgent>
    TAgent& MakeMinister(EAIMinister role);
    CAITransportMinister* GetTransportMinister() const;
    CAIGarrisonMinister* GetGarrisonMinister() const;
    CAIAdmiral* GetAdmiral() const;
    void RebuildEnemies();
    void PruneWarTargets();
    // Deletes what waits in the deletion queue; no table of the king keeps
    // a deleted agent.
    void DeleteQueuedAgents();
    // The view of a unit id as it stands in the day's table, or built from
    // the unit (null: no unit of that id).
    std::vector<CSubUnit*> BaseView(const CId& unitId) const;
    const std::vector<CSubUnit*>& ReadBaseView(const CId& unitId, std::vector<CSubUnit*>& scratch) const;
    // The size of that view, without copying it.
    size_t BaseViewSize(const CId& unitId) const;
    // A new day forgets the transfers of earlier days: they have run.
    void ForgetRunTransfers();

    float m_spendable = 0.0f;
    float m_savings = 0.0f;
    // What was paid against the strategy's treasury, and the strategy's
    // clear count it was paid under (a later clear forgets it).
    int64_t m_strategySpent = 0;
    uint32_t m_strategySpentClear = 0;
    std::unique_ptr<CAIRequestBook> m_requests;
    std::vector<SAICountryValue> m_warTargets;
    std::vector<CCountryTag> m_enemies;
    std::vector<CCountryTag> m_threateningNeighbours;
    // RebuildEnemies' marks of the countries at war with the own one, by
    // index, the indices it looks at and the human-played countries; kept
    // to spare allocations per think.
    std::vector<uint8_t> m_atWarScratch;
    std::vector<int32_t> m_enemyCandidates;
    std::vector<int32_t> m_humanScratch;
    // AssignUnits' and SendAwayTrespassers' copies of the country's unit
    // list, kept to spare allocations per think.
    std::vector<CUnit*> m_assignScratch;
    std::vector<CUnit*> m_trespassScratch;
    // ReorganiseFronts' and BalanceGarrisonAndFronts' copies of the fronts,
    // the area groups, a group's provinces and the owner areas, kept the same
    // way (a walk swaps them out while it runs).
    std::vector<CFront*> m_frontScratch;
    std::vector<CAreaGroup*> m_groupScratch;
    std::vector<CProvince*> m_provinceScratch;
    std::vector<COwnerArea*> m_areaScratch;
    CAIAgent* m_ministers[AI_MINISTER_COUNT] = {};
    std::vector<CFront*> m_fronts;
    std::vector<CAIAgent*> m_deletionQueue;
    std::vector<CUnit*> m_armies;
    std::vector<CUnit*> m_navies;
    std::vector<CProvince*> m_provinces;
    std::vector<CId> m_pendingArmies;
    std::map<CId, SAIUnitOrder, SAIIdLess> m_unitOrders;
    // The memberships the king's posted transfers changed since its day
    // began, by unit id (also of units still to be made).
    std::map<CId, std::vector<CSubUnit*>, SAIIdLess> m_transferViews;
    CKT7Date m_transferDate;
    // The exploration under way and the army plan (none until the war steps
    // make them).
    CAIPlan* m_explorePlan = nullptr;
    int32_t m_exploreSeaZone = 0;
    int32_t m_exploreCountdown = 0;
    CAIPlan* m_armyPlan = nullptr;
    int32_t m_frontsFormed = 0;
    int32_t m_landAttacksPlanned = 0;
    int32_t m_bigArmiesPlanned = 0;
    int32_t m_explorationsStarted = 0;
    int32_t m_invasionsLaunched = 0;
    // The open seas (no lakes) in the map's sea order, each with the land
    // beside it over a passable border, gathered once per map for the
    // exploration's search: the map's shape never changes in a game.
    const CMap* m_openSeasMap = nullptr;
    std::vector<int32_t> m_openSeas;
    std::vector<int32_t> m_openSeasFirst;
    std::vector<int32_t> m_openSeasCoasts;
    void GatherOpenSeas(const CMap& map);
    // Land beside the gathered open sea of that place is unknown to the
    // country (CAIExploreSeaZonePlan::HasUnknownCoast from the lists).
    bool HasUnknownCoast(size_t openSea) const;

    // The exploration plan fails, lets go of what it holds and is forgotten.
    void EndExploration();

    // The front and what it holds leave; it fails and waits for deletion.
    void DissolveFront(CFront& front);
    // Regiments of an own unit as the opponents see it today.
    int32_t ViewRegiments(const CUnit& unit) const;
    // The plan's armies' regiments (0 for null).
    int32_t PlanRegiments(const CAIPlan* plan) const;
};
