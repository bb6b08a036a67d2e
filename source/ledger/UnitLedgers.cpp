// The ledger's pages of the player's armies, navies, regiments and ships.
// Not built yet: each builder leaves the page in the common state (title
// unchanged, no table).
#include "ledger/StatisticsLedger.h"

void CStatisticsLedger::BuildNationalArmiesPage() {}
void CStatisticsLedger::BuildNationalNaviesPage() {}
void CStatisticsLedger::BuildRegimentsPage() {}
void CStatisticsLedger::BuildShipsPage() {}
void CStatisticsLedger::OnUnitRowClicked(const std::string&) {}
