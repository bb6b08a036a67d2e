#pragma once
// The big army plan: gathers its armies in one province, merges them into
// one stack, and then lets that one army choose its own targets day by day
// among the provinces of its area and of the enemy areas next to it: enemy
// stacks it can beat, enemy-held provinces, the country's own rebels first.
// Scores are plain floats, lower is better; kNoTarget marks a province that
// is no target.
#include <cstdint>
#include <vector>

#include "ai/AILandAttackPlan.h"

class CCountryTag;
class COwnerArea;

class CAIBigArmyPlan : public CAILandAttackPlan {
public:
    static constexpr int32_t kPlanType = 85;
    static constexpr float kNoTarget = 100000.0f;

    explicit CAIBigArmyPlan(CAIAgent& king);
    ~CAIBigArmyPlan() override;

    int32_t GetPlanType() const override { return kPlanType; }
    // Placed below the parent; the armies gather in the province.
    void Init(CAIAgent* parent, int32_t provinceId) override;
    // The plan has work while it holds armies, lost none on the way, and one
    // of them fights, besieges or marches or enemies stand near the first.
    bool CanAttack() const override { return HasWork(); }
    bool HasWork() const;
    // Gathers, then the plan's start; a think the next day.
    void Start() override;
    // Several armies gather; one army hunts.
    void Think() override;

    // The armies march to the gathering province (itself moved to the
    // largest army's when lost); idle ones standing there merge.
    void Gather();
    void MergeArmies();
    // The location of the army with the most regiments (the first on
    // ties), else the country's capital; null for neither.
    CProvince* GetLargestArmyLocation() const;
    // The army might go to the province at all.
    bool IsCandidateTarget(const CUnit& army, const CProvince& province) const;
    // How good a target the province is for the army (lower is better).
    float ScoreTarget(const CUnit& army, const CProvince& province) const;
    // The best candidate scoring below 10000 (the first of equal scores);
    // bestScore becomes its score. Null for none.
    virtual CProvince* ChooseTarget(const CUnit& army);

    int32_t GetGatherProvince() const { return m_gatherProvince; }
    float GetBestScore() const { return m_bestScore; }
    bool IsReinforcing() const { return m_reinforcing; }
    bool HasLostArmy() const { return m_armyLost; }

protected:
    void SetBestScore(float score) { m_bestScore = score; }

private:
    int32_t m_gatherProvince = 0;
    float m_bestScore = kNoTarget;
    bool m_reinforcing = false;
    bool m_armyLost = false;
};

// The enemy units standing in the province of the area, or of an enemy-held
// neighbouring area the country may enter, with the most enemy regiments
// (the first on ties; none when no enemy regiment stands there), appended
// to the list.
void FindEnemyArmiesNear(const CCountryTag& tag, const COwnerArea& area, std::vector<CUnit*>& out);
