#pragma once
// A war front: a plan of the king's holding a group of the country's
// provinces that face enemies, the armies the king hands it, and what it
// needs to fight there: an order book of timed moves, the armies taken out
// of the fighting to refill, the new armies about to appear, and one record
// per province with the numbers of the last assessment. The king makes,
// fills, merges and dissolves fronts; a front is not the king's child but
// stands in its fronts list.
//
// Every one or two days a front keeps its order book, refits and regroups
// its armies, assesses its provinces (FrontAssess.cpp), sends its armies to
// the threatened provinces and into attacks on the enemy provinces next to
// it (FrontAttack.cpp). Fronts live on the authority only: never saved,
// hashed or read by the synchronised game; they act only through commands.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ai/AIPlan.h"
#include "data/ObjectId.h"
#include "rules/CountryTag.h"

class CAIKing;
class CAIOrderBook;
class CCountry;
class CFrontProvince;
class COwnerArea;
class CSubUnit;

class CFront : public CAIPlan {
public:
    static constexpr int32_t kPlanType = 12;
    static constexpr float kPriority = 1000.0f;

    explicit CFront(CAIAgent& king);
    // Every province still naming the front forgets it.
    ~CFront() override;

    int32_t GetPlanType() const override { return kPlanType; }
    bool IsFront() const override { return true; }
    // The plan's start, its priority, a think the next day.
    void Start() override;
    // Busy while Update runs; its answer is the next countdown (1 or 2).
    void Think() override;
    // The front leaves the king's list; its provinces forget it and their
    // records go, the targets, the orders and the withdrawn armies with
    // them; then the agent's own end (children failed or detached).
    void AbortChildren() override;
    // A child that ends is only detached: it never fails the front.
    void OnChildSucceeded(CAIAgent& child) override { DetachChild(child); }
    void OnChildFailed(CAIAgent& child) override { DetachChild(child); }

    std::vector<CUnit*>* GetArmies() override { return &m_armies; }
    // The agent base takes the army over; always true.
    bool AddArmy(CUnit& army) override;
    // The army's order goes; it leaves the armies, the withdrawn armies and
    // every front province's units.
    void RemoveArmy(CUnit& army) override;

    // --- provinces ---
    // The front's provinces, in the order added.
    const std::vector<std::unique_ptr<CFrontProvince>>& GetFrontProvinces() const { return m_provinces; }
    int32_t GetProvinceCount() const { return static_cast<int32_t>(m_provinces.size()); }
    // A new record at the end of the list; the province names the front.
    CFrontProvince& AddFrontProvince(CProvince& province);
    // The province's record goes; the province forgets the front (when it
    // names this one). False when the front did not hold it.
    bool RemoveFrontProvince(CProvince& province);
    // The record of the province, or null.
    CFrontProvince* FindFrontProvince(int32_t provinceId) const;
    // A front province lies in the owner area.
    bool HoldsOwnerArea(const COwnerArea& area) const;
    // The owner area of the front province that scores best: held by the
    // front's country 101, bordering that country 51, else 1; the first
    // best wins; null when no front province has an owner area.
    COwnerArea* GetMainOwnerArea() const;
    // The owner area the king gave the front (its first province's after
    // an Absorb).
    COwnerArea* GetMainArea() const { return m_mainArea; }
    void SetMainArea(COwnerArea* area) { m_mainArea = area; }
    // The enemy provinces next to the front, found by the last assessment.
    const std::vector<std::unique_ptr<CFrontProvince>>& GetTargets() const { return m_targets; }
    // The front provinces' names in list order joined by "-".
    std::string GetDescription() const;

    // --- the order book ---
    // With a record: a province above 0 replaces its target (the due day
    // stays), 0 deletes it. Without: a new record due in that many days.
    void AssignArmy(CUnit& army, int32_t provinceId, int32_t days);
    // Days above 0: a delayed order, answer 0. Otherwise the army is moved
    // now and, when that was ordered, gets an order due today; the answer is
    // the move's (EAIMoveResult).
    int32_t SendArmy(CUnit& army, int32_t provinceId, int32_t days);
    // Moving, or holding an order with a target.
    bool IsArmyBusy(const CUnit& army) const;
    // The target of the army's order; 0 for none.
    int32_t GetAssignedTarget(const CUnit& army) const;
    // Where the army goes: a moving army's last path province, else its
    // order's target, else null.
    CProvince* GetArmyHeading(const CUnit& army) const;
    const CAIOrderBook& GetOrderBook() const { return *m_orders; }
    // Drops the orders of armies that are gone, moving, fighting,
    // besieging, retreating or overdue; an idle army whose order falls due
    // today is moved.
    void CheckAssignments();

    // --- queries for the king ---
    // Regiments of the front's armies.
    int32_t GetRegimentCount() const;
    // Enemy regiments of the last count per own regiment; 10000.0 without
    // a regiment.
    float GetEnemyRatio() const;
    // Counts the regiments of the enemy armies in and next to the front's
    // provinces.
    void RecountEnemyRegiments();
    int32_t GetEnemyRegiments() const { return m_enemyRegiments; }
    // The id is a new army the front asked for that does not exist yet.
    bool IsPendingUnit(const CId& id) const;
    const std::vector<CId>& GetPendingUnits() const { return m_pendingUnits; }
    // Regiments of the front's own armies standing in its provinces.
    int32_t CountOwnRegimentsInFront() const;
    // The front's armies in the province that are idle and not retreating.
    int32_t CountIdleArmiesIn(int32_t provinceId) const;
    // The army the front can best spare, or null.
    CUnit* GetLeastNeededArmy() const;
    // Takes over the provinces, withdrawn armies and armies of another
    // front of the same country, which then fails; nothing for another
    // country's front.
    void Absorb(CFront& other);

    // --- state ---
    // Set while the front thinks or assesses: its provinces are not to be
    // moved then.
    bool IsBusy() const { return m_busy; }
    // The thinks that did the front's work.
    int32_t GetThinkCount() const { return m_thinkCount; }
    void SetThinkCount(int32_t count) { m_thinkCount = count; }
    int32_t GetAttackRounds() const { return m_attackRounds; }
    int32_t GetRequestDelay() const { return m_requestDelay; }
    int32_t GetFriendlyBorders() const { return m_friendlyBorders; }
    float GetOwnStrength() const { return m_ownStrength; }
    float GetEnemyStrength() const { return m_enemyStrength; }
    bool FacesHuman() const { return m_facesHuman; }
    const std::vector<CId>& GetWithdrawnUnits() const { return m_withdrawnUnits; }
    bool IsWithdrawn(const CUnit& army) const;

    // --- the work of a think, in its order ---
    // Orders checked, new armies adopted, the next delay drawn; then, while
    // running with provinces: the think counted, worn regiments split off,
    // withdrawn armies looked after, the assessment, deployment, assaults,
    // attacks, idle armies merged. Answers the delay (1 or 2 days).
    int32_t Update();
    // Idle front armies standing together merge.
    void MergeIdleArmies();

    // --- assessment and reorganisation (FrontAssess.cpp) ---
    // The enemy controlling the most neighbours of front provinces (the
    // first one reached on ties); the empty tag "---" for none.
    CCountryTag GetMainEnemy() const;
    // The country can spare the men to refit against that enemy.
    bool CanReorganise(const CCountryTag& enemy) const;
    // Worn regiments leave their armies for new ones, or whole armies are
    // withdrawn, to refill.
    void SplitWornRegiments();
    // A new id, an empty army posted for it in the province by the king,
    // the id waited for.
    CId CreateArmyFor(int32_t provinceId);
    // Withdrawn armies go back to fighting when refilled, else to a
    // province where they refill.
    void ManageWithdrawnArmies();
    // Every regiment has at least 0.750 strength.
    bool IsRefilled(const CUnit& army) const;
    // Rates every front province and lists the enemy provinces next to the
    // front; asks the king for regiments when outnumbered.
    void Assess();
    // The regiments an outnumbered front asks for: a quarter of its own to
    // the nearest whole number (a half to the even one), at least 2, and
    // enough for one per province.
    static int32_t CountWantedRegiments(int32_t regiments, int32_t provinces);
    // Merges or tops up the idle armies of the province; false when enemy
    // armies stand there.
    bool BalanceProvince(CFrontProvince& record);

    // --- deployment and attacks (FrontAttack.cpp) ---
    // Hopeless attacks stopped, idle armies sent to the front line.
    void CheckAttacksAndDeploy();
    // The best army of the source against the target that is not taken
    // yet, or null.
    CUnit* PickArmyToSend(CFrontProvince& source, CFrontProvince& target, const std::vector<CUnit*>& taken);
    // Scores the targets and launches the attacks whose gathered strength
    // beats the defence by the required ratio; always 1.
    int32_t PlanAttacks();

    // --- what the steps read ---
    // 0 gives false; else an army of an enemy stands in the province.
    bool HasEnemyArmies(int32_t provinceId) const;
    // A land neighbour the country may enter is held by an enemy.
    bool BordersEnemy(int32_t provinceId) const;
    // The unit's combat value, summed over its regiments.
    float CombatValueAt(const CUnit& unit, bool lowMoraleCurve, bool reduced, const CProvince* province,
                        bool last) const;

private:
    CAIKing* GetFrontKing() const;
    CCountry* GetOwnCountry() const;
    // The regiments of an army as the opponents see them today (an own
    // army's transfers posted today counted).
    std::vector<CSubUnit*> RegimentsOf(const CUnit& army) const;
    int32_t CountRegiments(const CUnit& army) const;
    // Stops the army: its order goes and a cancel order is posted.
    void StopArmy(CUnit& army);
    // Takes the army out of every record's unit list.
    void ForgetArmyInRecords(const CUnit& army);
    // The new armies asked for that now exist join the front.
    void AdoptPendingUnits();

    bool m_busy = false;
    std::unique_ptr<CAIOrderBook> m_orders;
    std::vector<CUnit*> m_armies;
    std::vector<CId> m_withdrawnUnits;
    int32_t m_attackRounds = 0;
    int32_t m_requestDelay = 0;
    int32_t m_enemyRegiments = 0;
    int32_t m_friendlyBorders = 0;
    float m_ownStrength = 0.0f;
    float m_enemyStrength = 0.0f;
    std::vector<std::unique_ptr<CFrontProvince>> m_targets;
    COwnerArea* m_mainArea = nullptr;
    bool m_facesHuman = false;
    int32_t m_thinkCount = 0;
    std::vector<CId> m_pendingUnits;
    std::vector<std::unique_ptr<CFrontProvince>> m_provinces;
};
