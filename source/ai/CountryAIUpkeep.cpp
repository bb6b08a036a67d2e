// The opponent's maintenance, leaders, enemy colonies and unit upkeep.
#include "ai/CountryAI.h"

void CCountryAI::UpdateMaintenance() {}
void CCountryAI::AssignLeaders() {}
void CCountryAI::HandleOccupiedColonies() {}
void CCountryAI::UpdatePreferredUnits() {}
void CCountryAI::DisbandOutdatedShips() {}
void CCountryAI::DisbandMercenaries() {}
void CCountryAI::DisbandWeakestRegiment() {}
