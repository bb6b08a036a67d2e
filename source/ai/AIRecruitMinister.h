#pragma once
// The recruit minister: raises the country's regiments, ships and leaders.
// A plan of the king's, first of all in priority once started. For now it
// only stands in its place; its choices come later.
#include "ai/AIPlan.h"

class CAIRecruitMinister : public CAIPlan {
public:
    static constexpr int32_t kPlanType = 7;
    static constexpr float kPriority = 9999.0f;

    explicit CAIRecruitMinister(CAIAgent& king);
    ~CAIRecruitMinister() override;

    int32_t GetPlanType() const override { return kPlanType; }
    // The plan's start, then its priority.
    void Start() override;
};
