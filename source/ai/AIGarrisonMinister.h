#pragma once
// The garrison minister: keeps the armies no front and no plan uses and
// places them as garrisons. A plan of the king's, kept for the king's whole
// life. For now it holds what it is given and lets the king have its armies
// when the country goes to war; its placing comes later.
#include <vector>

#include "ai/AIPlan.h"

class CId;

class CAIGarrisonMinister : public CAIPlan {
public:
    static constexpr int32_t kPlanType = 18;
    static constexpr float kPriority = 100.0f;

    explicit CAIGarrisonMinister(CAIAgent& king);
    ~CAIGarrisonMinister() override;

    int32_t GetPlanType() const override { return kPlanType; }
    bool IsGarrisonMinister() const override { return true; }
    // The plan's start, then its priority.
    void Start() override;

    std::vector<CUnit*>* GetArmies() override { return &m_armies; }
    // The agent base takes the unit over; always true.
    bool AddArmy(CUnit& army) override;
    void RemoveArmy(CUnit& army) override;
    std::vector<CUnit*>* GetNavies() override { return &m_navies; }
    bool AddNavy(CUnit& navy) override;
    void RemoveNavy(CUnit& navy) override;

    // A new army the minister waits for (none yet).
    bool IsPendingUnit(const CId& id) const;
    // With outsideCapital, every army not standing in the capital goes to
    // the king; without, every army is offered to it.
    void ReleaseArmies(bool outsideCapital);

private:
    std::vector<CUnit*> m_armies;
    std::vector<CUnit*> m_navies;
};
