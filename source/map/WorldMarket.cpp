/*
 * Recomputes the market in three passes over shared goods entries: reset, gather from the
 * provinces, finish. Without a map the goods are still reset and finished, with nothing gathered.
 */
#include "map/WorldMarket.h"

#include "map/Map.h"
#include "map/Province.h"
#include "rules/TradeGoods.h"

void UpdateTradeGoods() {
    CTradeGoodsDatabase& goods = GetTradeGoodsDatabase();
    for (CTradeGoods* good : goods.GetEntries()) good->ResetMarket();
    if (CMap* map = GetMap()) {
        for (int32_t id = 0; id < map->GetProvinceCount(); ++id) {
            CProvince* province = map->GetMapProvince(id);
            if (!province) continue;
            // The database's entry of the province's goods, by index.
            const CTradeGoods* held = province->GetTradeGoods();
            // The province hands out a const entry, so its index leads back to the writable one. A
            // negative index becomes huge in the cast and gives null, like one past the end.
            CTradeGoods* own = held && static_cast<size_t>(held->GetIndex()) < goods.GetCount()
                                   ? goods.GetByIndex(static_cast<size_t>(held->GetIndex()))
                                   : nullptr;
            if (province->HasOwner()) {
                if (own) own->AddSupply(*province);
                for (CTradeGoods* good : goods.GetEntries()) good->AddDemand(*province);
            }
            if (own) own->AddProducedUnits(province->GetGoodsProduced());
        }
    }
    for (CTradeGoods* good : goods.GetEntries()) good->FinishMarket();
}
