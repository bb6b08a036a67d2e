#pragma once
// The garrison minister: keeps the armies of a computer-run country that no
// front and no plan uses and places them as garrisons. A plan of the king's,
// kept for the king's whole life. Every second think it rates how much each
// own province needs a garrison and spreads its armies over the country's
// owner areas and their provinces (PlanGarrisons, AIGarrisonPlan.cpp); on the
// other thinks it merges armies that stand together. Between thinks it tells
// the king which armies it can give up for a province, the foreign minister
// whether the borders with a country hold, and the king which new armies it
// waits for.
//
// What it writes on provinces (garrison value) and owner areas (wanted,
// held, missing) is the opponents' own: never saved, hashed or read by the
// synchronised game.
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "ai/AIPlan.h"
#include "data/ObjectId.h"
#include "rules/CountryTag.h"

class CAIKing;
class CCountry;
class COwnerArea;
class CProvince;
class CSubUnit;

// A foreign country owning land next to the own provinces.
struct SCountryThreat {
    CCountryTag tag;
    // 0, 50 or 100 (GetCountryThreat).
    float threat = 0.0f;
    // Pairs of an own province and a land neighbour the country owns.
    int32_t borderCount = 0;
};

// Regiments per category: infantry, cavalry, artillery.
using GarrisonCounts = std::array<int32_t, 3>;

// Unit ids in a fixed order: the orders never depend on where units lie
// in memory.
struct SGarrisonIdLess {
    bool operator()(const CId& a, const CId& b) const {
        return a.GetType() != b.GetType() ? a.GetType() < b.GetType() : a.GetNumber() < b.GetNumber();
    }
};

// Where a new army split off by the minister is to stand once it exists.
struct SGarrisonPlacement {
    int32_t provinceId = 0;
    GarrisonCounts regiments{};
    CId armyId;
};

class CAIGarrisonMinister : public CAIPlan {
public:
    static constexpr int32_t kPlanType = 18;
    static constexpr float kPriority = 100.0f;

    explicit CAIGarrisonMinister(CAIAgent& king);
    ~CAIGarrisonMinister() override;

    int32_t GetPlanType() const override { return kPlanType; }
    bool IsGarrisonMinister() const override { return true; }
    // The plan's start, its priority, no thinks counted, a think the next
    // day.
    void Start() override;
    // Orders of the last think forgotten; while started: new armies adopted
    // and sent to their places, threatened marches stopped, then planning
    // (odd thinks) or merging (even thinks). The next think comes in 1 to 3
    // days at war or with rebels holding own land, else in 7 to 10 (one
    // draw either way).
    void Think() override;
    // The orders forgotten, then the plan's end.
    void AbortChildren() override;

    std::vector<CUnit*>* GetArmies() override { return &m_armies; }
    // The agent base takes the unit over; always true.
    bool AddArmy(CUnit& army) override;
    void RemoveArmy(CUnit& army) override;
    std::vector<CUnit*>* GetNavies() override { return &m_navies; }
    bool AddNavy(CUnit& navy) override;
    void RemoveNavy(CUnit& navy) override;

    // --- orders of the current think ---
    // No order yet: a new one to the province (0: an order without target);
    // with an order: the target changes, or 0 deletes the order.
    void AssignArmy(CUnit& army, int32_t provinceId);
    // The target of the army's order this think; 0 for none.
    int32_t GetAssignedTarget(const CUnit& army) const;
    // Where the army is going: a moving army's last path province, else the
    // target of its order, else null.
    CProvince* GetArmyHeading(const CUnit& army) const;

    // --- new armies ---
    // The id is one of the new armies the minister waits for.
    bool IsPendingUnit(const CId& id) const;
    const std::vector<CId>& GetPendingUnits() const { return m_pendingUnits; }
    const std::vector<SGarrisonPlacement>& GetPlacements() const { return m_placements; }
    // A new id, an empty army posted for it in the province by the king, the
    // id waited for.
    CId CreateArmyFor(int32_t provinceId);

    // With outsideCapital, every army not standing in the capital goes to
    // the king; without, every army is offered to it.
    void ReleaseArmies(bool outsideCapital);

    // --- threats and garrison values ---
    // 100 for a country holding a cause for war on the own one, else 50 for
    // one at war with anyone, else 0 (and 0 for null or the own country).
    float GetCountryThreat(const CCountry* country) const;
    // One entry per foreign owner of land next to the own provinces.
    void RateNeighbourCountries();
    const std::vector<SCountryThreat>& GetNeighbourThreats() const { return m_neighbourThreats; }
    // How much the province needs a garrison; stored on the province in
    // thousandths (rounded half up), except for a province without passable
    // neighbours, which rates 0 and keeps what it had.
    float RateProvince(CProvince& province);

    // --- armies ---
    // Regiments per category that the placements and the listed armies put
    // in the province: standing there idle, or heading there.
    GarrisonCounts CountGarrisonAt(const std::vector<CUnit*>& armies, int32_t provinceId) const;
    // The idle army of the area the country misses least elsewhere (fit,
    // where little garrison is needed, near the capital); null for none.
    // Armies another agent took meanwhile leave the list.
    CUnit* PickSurplusArmy(const COwnerArea& area, const std::vector<CUnit*>& skipped);
    // The nearest free army of the province's area group that can walk
    // there; null for none.
    CUnit* PickArmyForProvince(int32_t provinceId, const std::vector<CUnit*>& skipped);
    // Appends armies for the province until they hold the regiments asked
    // for (nothing is moved).
    void CollectArmiesFor(int32_t regiments, int32_t provinceId, std::vector<CUnit*>* armies);
    // The own borders with the country (by index) are held: no controlled
    // province borders it, or each own area (overseas ones left out) holds
    // at least as many regiments as the country's areas next to it muster.
    bool IsReadyForWarWith(int32_t countryIndex);
    // Moving armies an enemy is about to meet are stopped where they stand.
    void StopThreatenedMarches();
    // Spreads the armies over the owner areas and their provinces.
    void PlanGarrisons();

    int32_t GetThinkCount() const { return m_thinkCount; }

private:
    // One owner area's figures during a planning run.
    struct SAreaPlan;

    CAIKing* GetGarrisonKing();
    CCountry* GetOwnCountry() const;
    // The regiments of an own army as the opponents see them today.
    std::vector<CSubUnit*> RegimentsOf(const CUnit& army);
    // The same read without a copy (CAIKing::ReadSubUnitsView); for another
    // country's army, the live list gathered into scratch.
    const std::vector<CSubUnit*>& ReadRegiments(const CUnit& army, std::vector<CSubUnit*>& scratch);
    int32_t CountRegiments(const CUnit& army);
    // Moving or holding an order with a target.
    bool IsBusy(const CUnit& army) const;
    // New armies taken in and sent where their placements say.
    void AdoptPendingUnits();
    // Idle armies standing together merge.
    void MergeStandingArmies();

    // The steps of a planning run (AIGarrisonPlan.cpp).
    void PlanAreaNeed(SAreaPlan& plan);
    void DistributeInArea(SAreaPlan& plan);
    CUnit* ChooseArmyFor(const SAreaPlan& plan, const CProvince& target, int32_t deficit, float destRatio,
                         int32_t assigned, const GarrisonCounts& targetCounts, int32_t& take);
    void SplitArmy(const SAreaPlan& plan, CUnit& army, int32_t take, GarrisonCounts& targetCounts);
    void MoveSurplusBetweenAreas();

    int32_t m_thinkCount = 0;
    // The armies given a target this think: unit id -> target province id
    // (0: an order without target).
    std::map<CId, int32_t, SGarrisonIdLess> m_assignments;
    std::vector<CUnit*> m_armies;
    std::vector<CUnit*> m_navies;
    std::vector<SCountryThreat> m_neighbourThreats;
    std::vector<CId> m_pendingUnits;
    std::vector<SGarrisonPlacement> m_placements;
    // The working lists of one planning run.
    std::vector<COwnerArea*> m_threatened;
    std::vector<COwnerArea*> m_sortedAreas;
    std::vector<CUnit*> m_surplus;
    bool m_onlyCapitalThreatened = true;
    bool m_bordersWarTarget = false;
};
