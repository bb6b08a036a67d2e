// The ledger's graph, pie and block pages.
// Not built yet: each builder leaves the page in the common state (title
// unchanged, no table).
#include "ledger/StatisticsLedger.h"

void CStatisticsLedger::PrepareGraphPage() {}
void CStatisticsLedger::SetGraphSelectionLabel() {}
void CStatisticsLedger::BuildStatisticsGraphPage(int32_t) {}
void CStatisticsLedger::BuildPieChartsPage() {}
void CStatisticsLedger::BuildTechnologyOverviewPage() {}
void CStatisticsLedger::ClearGraphWidgets() {}
void CStatisticsLedger::ShowGraphWidgets() {}
