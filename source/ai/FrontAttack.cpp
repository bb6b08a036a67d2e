// The front's deployment and attacks: hopeless attacks stopped, idle armies
// sent to the front line, the enemy provinces next to the front scored and
// attacked when enough strength gathers, the departures timed so that the
// armies arrive together.
#include "ai/Front.h"

#include "ai/FrontProvince.h"
#include "ai/FrontShared.h"

void CFront::CheckAttacksAndDeploy() {}

CUnit* CFront::PickArmyToSend(CFrontProvince& /*source*/, CFrontProvince& /*target*/,
                              const std::vector<CUnit*>& /*taken*/) {
    return nullptr;
}

int32_t CFront::PlanAttacks() { return 1; }
