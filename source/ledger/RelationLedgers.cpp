// The ledger's pages of relations and wars.
// Not built yet: each builder leaves the page in the common state (title
// unchanged, no table).
#include "ledger/StatisticsLedger.h"

void CStatisticsLedger::BuildFriendlyRelationsPage() {}
void CStatisticsLedger::BuildHostileRelationsPage() {}
void CStatisticsLedger::BuildCurrentWarsPage() {}
