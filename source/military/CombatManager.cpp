#include "military/CombatManager.h"

void CCombatManager::HandleUnitInProvince(CUnit&, CProvince&) {}
