// The ledger's pages that order buildings and take province decisions.
// Not built yet: each builder leaves the page in the common state (title
// unchanged, no table).
#include "ledger/StatisticsLedger.h"

void CStatisticsLedger::BuildBuildingConstructionPage(int32_t) {}
void CStatisticsLedger::BuildBuildingsOverviewPage() {}
void CStatisticsLedger::BuildProvinceDecisionsPage() {}
void CStatisticsLedger::OnBuildingRowClicked(const std::string&, int32_t) {}
void CStatisticsLedger::ClearBuildButtons() {}
void CStatisticsLedger::OnGeneralBuildingClicked() {}
void CStatisticsLedger::OnEconomicBuildingClicked() {}
void CStatisticsLedger::OnMilitaryBuildingClicked() {}
void CStatisticsLedger::OnBuildButtonClicked(CButton&) {}
bool CStatisticsLedger::GetBuildButtonTooltip(STooltipData&, const CGuiObject&) const { return false; }
