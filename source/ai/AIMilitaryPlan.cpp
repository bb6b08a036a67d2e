/*
 * Sets a naval plan's target, putting its priority back to 1.0 each time.
 */
#include "ai/AIMilitaryPlan.h"

CAIMilitaryPlan::CAIMilitaryPlan(CAIAgent& king) : CAIPlan(king) {}

CAIMilitaryPlan::~CAIMilitaryPlan() = default;

void CAIMilitaryPlan::SetTarget(CProvince* province) {
    SetPriority(1.0f);
    m_target = province;
}
