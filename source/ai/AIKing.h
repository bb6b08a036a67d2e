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
#include <memory>
#include <string>
#include <vector>

#include "ai/AIAgent.h"
#include "data/ObjectId.h"

class CAIPlan;
class CAIRequestBook;
class CFront;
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

class CAIKing : public CAIAgent {
public:
    explicit CAIKing(const CCountryTag& tag);
    // Deletes every request still queued, forgets every province it holds,
    // then the agents waiting in the deletion queue.
    ~CAIKing() override;

    // --- money the budget sets and the ministers spend ---
    float GetSpendable() const { return m_spendable; }
    void SetSpendable(float amount) { m_spendable = amount; }
    void UseSpendable(float amount) { m_spendable -= amount; }
    float GetSavings() const { return m_savings; }
    void SetSavings(float amount) { m_savings = amount; }
    void UseSavings(float amount) { m_savings -= amount; }

    // --- life cycle ---
    void Start() override;
    void DailyUpdate() override;
    void Think() override;
    void AbortChildren() override;
    CAIAgent* GetKing() override { return this; }
    bool IsKing() const override { return true; }
    std::string GetName() const override { return "King"; }
    // A child that ends leaves the children and is freed by the deletion
    // queue (nothing the king unlinks leaks).
    void OnChildSucceeded(CAIAgent& child) override;
    void OnChildFailed(CAIAgent& child) override;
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
    // A new id for an army created in the province; the next think adopts
    // the army.
    CId CreateArmyAt(CProvince& province);
    // Posts the move of the sub-unit into the unit of that id; only the
    // command moves it. Until then the opponents' view of memberships
    // (GetSubUnitsView) shows it in the target.
    void TransferSubUnit(const CId& target, CSubUnit& subUnit);
    // The sub-units of an own unit as the opponents see them today: the
    // day's snapshot with the transfers they posted and that have not run.
    const std::vector<CSubUnit*>& GetSubUnitsView(const CUnit& unit) const;
    // MoveUnit; an ordered move becomes the unit's order of the day.
    int32_t SendUnit(CUnit& unit, CProvince& province);
    void SetUnitOrder(CUnit& unit, CProvince* province);
    bool IsUnitBusy(const CUnit& unit) const;
    bool IsUnitReserved(const CUnit& unit) const;
    int32_t SendArmyByTransport(CUnit& army, CProvince& province, uint8_t flag);
    int32_t CountEnemyRegimentsInArea(const COwnerArea& area) const;
    bool IsProvinceInAnyFront(const CProvince& province) const;
    int32_t CountEnemyRegimentsAround(const CProvince& province, bool headingOnly, const CProvince* excluded) const;
    std::vector<CUnit*> GetEnemyArmiesHeadingTo(const CProvince& province) const;
    bool OrderAssaults(const std::vector<CUnit*>& armies);
    CUnit* PickEscort(CProvince& province);
    static float UnitThreatValue(const CUnit& unit, const CProvince& province);

    // --- the war steps of a think, in their order (later work fills the
    // empty ones) ---
    virtual void GatherBigArmy() {}
    virtual void ReorganiseFronts() {}
    virtual void BalanceGarrisonAndFronts() {}
    virtual void UseIdleArmies() {}
    virtual void InvadeOverseas() {}
    virtual void Explore() {}
    virtual void LaunchLandAttack() {}
    virtual void CommandBattles() {}
    // Units standing where the country has no access, idle and without an
    // order, go home (one disband per think when there is no way).
    void SendAwayTrespassers();

    // Hands each unit of the country to its commander.
    void AssignUnits();

private:
    float m_spendable = 0.0f;
    float m_savings = 0.0f;
    std::unique_ptr<CAIRequestBook> m_requests;
    std::vector<SAICountryValue> m_warTargets;
    std::vector<CCountryTag> m_enemies;
    std::vector<CCountryTag> m_threateningNeighbours;
    CAIAgent* m_ministers[AI_MINISTER_COUNT] = {};
    std::vector<CFront*> m_fronts;
    std::vector<CAIAgent*> m_deletionQueue;
    std::vector<CUnit*> m_armies;
    std::vector<CUnit*> m_navies;
    std::vector<CProvince*> m_provinces;
    std::vector<CId> m_pendingArmies;
};
