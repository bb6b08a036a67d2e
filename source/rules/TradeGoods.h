#pragma once
// Trade goods: what a province produces, with a price that follows a world
// market recomputed every month from the supply and demand blocks of every
// good. Read from common/tradegoods.txt, base prices adjusted by prices.txt:
//
//   <goods> = {
//       base_price = 2.5  min_demand = 0.2  max_demand = 1.8  goldtype = yes
//       color = { 200 180 40 }
//       supply = { factor = 1 modifier = { factor = 1.5 <conditions> } }
//       demand = { ... }
//   }
//
// Entry 0 of the database is the null trade goods "nogoods"; the goods follow
// from index 1 in file order.
#include <cstdint>
#include <memory>
#include <string>

#include "core/FixedPoint.h"
#include "data/Persistent.h"
#include "graphics/Color.h"
#include "rules/Database.h"
#include "script/MeanTimeToHappen.h"

class CProvinceView;
class CReader;

class CTradeGoods : public CPersistent {
public:
    CTradeGoods(std::string name, int32_t index);
    ~CTradeGoods() override;

    // base_price, min_demand, max_demand, goldtype, supply, demand, color;
    // any other key is logged and passed over (its block whole).
    void ReadToken(CReader& reader, int32_t keyId) override;

    virtual bool IsValid() const { return true; }

    const std::string& GetName() const { return m_name; }
    int32_t GetTokenId() const { return m_tokenId; }
    int32_t GetIndex() const { return m_index; }
    const std::string& GetDisplayName() const { return m_displayName; }
    std::string GetDescription() const { return m_description; }
    CFixedPoint GetBasePrice() const { return m_basePrice; }
    CFixedPoint GetMinDemand() const { return m_minDemand; }
    CFixedPoint GetMaxDemand() const { return m_maxDemand; }
    bool IsGoldType() const { return m_goldType; }
    const CMeanTimeToHappen& GetSupply() const { return m_supply; }
    const CMeanTimeToHappen& GetDemand() const { return m_demand; }
    CFixedPoint GetSupplyFactor() const { return m_supplyFactor; }
    CFixedPoint GetDemandFactor() const { return m_demandFactor; }
    CFixedPoint GetProduced() const { return m_produced; }
    // White by default.
    const CColor& GetColor() const { return m_color; }

    // (base price x (2.25 - supply factor)) x demand factor.
    CFixedPoint GetPrice() const;

    // The market: reset, then supply and demand added for every owned
    // province, then finished.
    void ResetMarket();
    // The province's supply and demand: the weighted values of the supply and
    // demand blocks for the province (its goods produced and base tax).
    // Block modifiers hold in no scope until scopes exist, so each block
    // weighs its base value.
    void AddSupply(const CProvinceView& province);
    void AddDemand(const CProvinceView& province);
    // supply factor += produced x weight (the supply block's weighted value
    // for the province).
    void AddSupplyWeighted(CFixedPoint produced, CFixedPoint weight);
    // demand factor += ((base tax / 4) x weight) x 0.1 (the demand block's
    // weighted value for the province).
    void AddDemandWeighted(CFixedPoint baseTax, CFixedPoint weight);
    void AddProducedUnits(CFixedPoint amount) { m_produced += amount; }
    // Both factors x 0.01; supply clamped to 0.01..2.0, demand to the
    // maximum and then the minimum.
    void FinishMarket();

private:
    int32_t m_tokenId;
    std::string m_name;
    std::string m_displayName;
    std::string m_description;
    int32_t m_index;
    CFixedPoint m_basePrice{1000};
    CFixedPoint m_minDemand{10};
    CFixedPoint m_maxDemand{2000};
    bool m_goldType = false;
    CMeanTimeToHappen m_supply;
    CMeanTimeToHappen m_demand;
    CFixedPoint m_demandFactor{0};
    CFixedPoint m_supplyFactor{0};
    CFixedPoint m_produced{0};
    CColor m_color;
};

// "nogoods", index 0; not valid.
class CNullTradeGoods : public CTradeGoods {
public:
    CNullTradeGoods() : CTradeGoods("nogoods", 0) {}
    bool IsValid() const override { return false; }
};

class CTradeGoodsDatabase : public CDatabase<CTradeGoods> {
public:
    // Empties the database, puts the null trade goods first and reads the
    // goods file; logs one line per entry.
    void Load(CReader& reader);
    // Re-reads blocks of prices.txt into the goods they name; a name that
    // names no good is logged and its block passed over. Logs one line per
    // entry.
    void LoadPrices(CReader& reader);
};

// The program-wide null trade goods (made on first use; never freed by the
// database).
CTradeGoods* GetNullTradeGoods();
// The database, made on first use.
CTradeGoodsDatabase& GetTradeGoodsDatabase();
void DestroyTradeGoodsDatabase();
