// The ledger's pages of the player's money and trade.
// Not built yet: each builder leaves the page in the common state (title
// unchanged, no table).
#include "ledger/StatisticsLedger.h"

void CStatisticsLedger::BuildCountryOverviewPage() {}
void CStatisticsLedger::BuildIncomePage() {}
void CStatisticsLedger::BuildCostsPage() {}
void CStatisticsLedger::BuildLoansPage() {}
void CStatisticsLedger::BuildCentresOfTradePage() {}
void CStatisticsLedger::BuildTradeGoodsPage() {}
void CStatisticsLedger::OnEconomyRowClicked(const std::string&, int32_t) {}
void CStatisticsLedger::SetAutoSendBox() {}
void CStatisticsLedger::OnAutoSendToggled() {}
