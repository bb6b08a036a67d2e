#pragma once
// The blockade plan: keeps a fleet of the admiral's in one enemy sea
// province during a war. It lives while its ships keep a third of their
// strength and the war lasts; the admiral may move it to a better target on
// any think. A failed blockade gives its fleets back to the admiral.
#include <cstdint>
#include <vector>

#include "ai/AIMilitaryPlan.h"

class CAINavalBlockadePlan : public CAIMilitaryPlan {
public:
    static constexpr int32_t kPlanType = 15;

    explicit CAINavalBlockadePlan(CAIAgent& king);
    ~CAINavalBlockadePlan() override;

    int32_t GetPlanType() const override { return kPlanType; }
    int32_t GetTargetId() const;
    // A think the next day, then the plan's start.
    void Start() override;
    // Fleets go to the target; the plan is kept (and reconsidered by the
    // admiral) while the ships hold at least 0.33 of their number in
    // strength at war; otherwise it fails.
    void Think() override;
    // The fleets go back to the parent first.
    void AbortChildren() override;

    std::vector<CUnit*>* GetNavies() override { return &m_navies; }
    bool AddNavy(CUnit& navy) override;
    void RemoveNavy(CUnit& navy) override;

private:
    std::vector<CUnit*> m_navies;
};
