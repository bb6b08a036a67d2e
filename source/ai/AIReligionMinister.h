#pragma once
// The religion minister: converts provinces with missionaries and looks
// after the country's standing in matters of faith. A plan of the king's.
// For now it only stands in its place; its choices come later.
#include "ai/AIPlan.h"

class CAIReligionMinister : public CAIPlan {
public:
    static constexpr int32_t kPlanType = 53;
    static constexpr float kPriority = 25.0f;

    explicit CAIReligionMinister(CAIAgent& king);
    ~CAIReligionMinister() override;

    int32_t GetPlanType() const override { return kPlanType; }
    // The plan's start, then its priority.
    void Start() override;
};
