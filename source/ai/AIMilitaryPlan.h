#pragma once
// The base of the naval plans that act on one target province (blockade,
// patrol).
#include "ai/AIPlan.h"

class CProvince;

class CAIMilitaryPlan : public CAIPlan {
public:
    // No target yet.
    explicit CAIMilitaryPlan(CAIAgent& king);
    ~CAIMilitaryPlan() override;

    bool IsMilitaryPlan() const override { return true; }
    CAIMilitaryPlan* AsMilitaryPlan() override { return this; }
    // The target becomes the province, the priority 1.0.
    virtual void SetTarget(CProvince* province);
    CProvince* GetTarget() const { return m_target; }

private:
    CProvince* m_target = nullptr;
};
