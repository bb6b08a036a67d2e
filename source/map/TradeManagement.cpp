#include "map/TradeManagement.h"

void UpdateTradeOfProvince(CProvince&) {}
