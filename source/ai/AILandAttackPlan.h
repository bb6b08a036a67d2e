#pragma once
// The land attack plan: marches a group of the country's armies to one
// target province and hands each army back to the king when it arrives,
// when it cannot go on or when it is worn out. The king makes it, keeps it
// as its army plan and ends it when it is empty or can attack no more.
// Plans live on the authority alone: never saved, hashed or read by the
// game itself.
#include <cstdint>
#include <vector>

#include "ai/AIPlan.h"

class CAIKing;

class CAILandAttackPlan : public CAIPlan {
public:
    static constexpr int32_t kPlanType = 11;

    explicit CAILandAttackPlan(CAIAgent& king);
    ~CAILandAttackPlan() override;

    int32_t GetPlanType() const override { return kPlanType; }
    // Placed below the parent (root plan, parent, number) with its target.
    virtual void Init(CAIAgent* parent, int32_t provinceId);
    // The plan can still carry out its goal (the king ends it when not).
    virtual bool CanAttack() const;
    // The plan's start; a think the next day.
    void Start() override;
    // Each army walks on to the target, or goes back to the king.
    void Think() override;
    // Every army is stopped (unless retreating) and handed to the parent,
    // then the agent's own end.
    void AbortChildren() override;

    std::vector<CUnit*>* GetArmies() override { return &m_armies; }
    bool AddArmy(CUnit& army) override;
    void RemoveArmy(CUnit& army) override;

    int32_t GetTarget() const { return m_target; }
    // The regiments of the plan's armies.
    int32_t CountRegiments() const;

protected:
    // The king of the plan's country as the king (null for a test root).
    CAIKing* GetPlanKing();
    // The army goes back to the king.
    void HandToKing(CUnit& army);
    static void PostCancelMovement(const CUnit& army);

    std::vector<CUnit*> m_armies;
    int32_t m_target = 0;
};
