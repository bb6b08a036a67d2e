#pragma once
// A missionary on its way: the religion minister's plan for one province.
// It waits until the king's spendable money covers the missionary and one
// is free, then pays, posts the send order and succeeds; it fails when the
// province stops being a target.
#include <cstdint>

#include "ai/AIPlan.h"

class CProvince;

class CAISendMissionaryPlan : public CAIPlan {
public:
    static constexpr int32_t kPlanType = 24;
    static constexpr float kPriority = 85.0f;

    explicit CAISendMissionaryPlan(CAIAgent& king);
    ~CAISendMissionaryPlan() override;

    int32_t GetPlanType() const override { return kPlanType; }
    // Placed below the owner, aimed at the province.
    void Init(CAIAgent& owner, CProvince& province);
    // The plan's start, then its priority.
    void Start() override;
    // Sends when it can (see the file); true when the order was posted.
    bool TrySend();

    CProvince* GetProvince() const { return m_province; }

private:
    CProvince* m_province = nullptr;
};
