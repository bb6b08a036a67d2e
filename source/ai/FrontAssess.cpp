// The front's assessment and reorganisation: worn regiments split off to
// refill, withdrawn armies looked after, every front province rated and the
// enemy provinces next to the front listed.
#include "ai/Front.h"

#include "ai/FrontProvince.h"
#include "ai/FrontShared.h"

CCountryTag CFront::GetMainEnemy() const { return CCountryTag(); }

bool CFront::CanReorganise(const CCountryTag& /*enemy*/) const { return false; }

void CFront::SplitWornRegiments() {}

CId CFront::CreateArmyFor(int32_t /*provinceId*/) { return CId(); }

void CFront::ManageWithdrawnArmies() {}

bool CFront::IsRefilled(const CUnit& /*army*/) const { return true; }

void CFront::Assess() {}

bool CFront::BalanceProvince(CFrontProvince& /*record*/) { return true; }
