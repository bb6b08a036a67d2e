// The ledger's pages of every country's technology, advisors, leaders and forces, and of rulers and emperors.
// Not built yet: each builder leaves the page in the common state (title
// unchanged, no table).
#include "ledger/StatisticsLedger.h"

void CStatisticsLedger::BuildNationalTechnologyPage() {}
void CStatisticsLedger::BuildAdvisorsPage() {}
void CStatisticsLedger::BuildLeadersPage() {}
void CStatisticsLedger::BuildEmperorsPage() {}
void CStatisticsLedger::BuildAllArmiesPage() {}
void CStatisticsLedger::BuildAllNaviesPage() {}
void CStatisticsLedger::BuildRulersPage() {}
