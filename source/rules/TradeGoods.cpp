/*
 * Reads the trade goods and works out their prices from a market cycle. Between ResetMarket and
 * FinishMarket the two factors are running sums over provinces; only FinishMarket scales and
 * clamps them into the form GetPrice expects. Load creates the goods and must come before
 * LoadPrices, which only reads further values into goods that already exist.
 */
#include "rules/TradeGoods.h"

#include <utility>

#include "core/Conversions.h"
#include "core/SingletonOwner.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Token.h"
#include "rules/GameView.h"
#include "rules/RulesObjects.h"
#include "script/EventScope.h"
#include "system/Log.h"

// The members are set in the order they are declared: the token id reads the name before it is
// moved away, and the two localised texts use m_name, which holds it by then.
CTradeGoods::CTradeGoods(std::string name, int32_t index)
    : m_tokenId(::GetTokenId(name)),
      m_name(std::move(name)),
      m_displayName(LocaliseKey(m_name)),
      m_description(LocaliseKey(m_name + "DESC")),
      m_index(index) {}

CTradeGoods::~CTradeGoods() = default;

void CTradeGoods::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_BASE_PRICE: reader.ReadFixedPoint(m_basePrice); return;
        case KW_MIN_DEMAND: reader.ReadFixedPoint(m_minDemand); return;
        case KW_MAX_DEMAND: reader.ReadFixedPoint(m_maxDemand); return;
        case KW_GOLDTYPE: m_goldType = ReadYesFlag(reader); return;
        case KW_SUPPLY: m_supply.Read(reader); return;
        case KW_DEMAND: m_demand.Read(reader); return;
        case KW_COLOR: reader.ReadObject(m_color); return;
        default:
            LogLine(LOG_ERROR, "tradegoods", 0) << "unknown trade-goods command '" << reader.GetKeyToken().GetString()
                                                << "' in file " << reader.GetFileName() << "\n";
            // Its block is passed over whole, so that its entries are not
            // taken for this good's own.
            reader.SkipBlock();
            return;
    }
}

CFixedPoint CTradeGoods::GetPrice() const {
    // With base price 2.500, supply 1.000 and demand 0.800 this is 2.500 x 1.250 x 0.800 = 2.500.
    // Since FinishMarket caps supply at 2.000, the bracket does not fall below 0.250 and more
    // supply cannot turn a price negative.
    return FixedMultiply(FixedMultiply(m_basePrice, CFixedPoint(2250) - m_supplyFactor), m_demandFactor);
}

void CTradeGoods::ResetMarket() {
    m_demandFactor = CFixedPoint(0);
    m_supplyFactor = CFixedPoint(0);
    m_produced = CFixedPoint(0);
}

namespace {

// The weight of a supply or demand block: its base value until block
// conditions can be tested in a province's scope.
// A supply or demand block weighed in a scope holding only the province
// (no country, seed 0).
CFixedPoint TradeGoodsBlockWeight(const CMeanTimeToHappen& block, const CProvinceView& province) {
    CEventScope scope(0);
    scope.SetProvince(province.GetId());
    return CFixedPoint(block.WeightedDays(scope));
}

}  // namespace

void CTradeGoods::AddSupply(const CProvinceView& province) {
    AddSupplyWeighted(province.GetPopulationFactor(), TradeGoodsBlockWeight(m_supply, province));
}

void CTradeGoods::AddDemand(const CProvinceView& province) {
    AddDemandWeighted(province.GetBaseTax(), TradeGoodsBlockWeight(m_demand, province));
}

// Takes a weight already worked out; AddSupply gets it from the supply block first. m_produced is
// a separate count and is not changed here.
void CTradeGoods::AddSupplyWeighted(CFixedPoint produced, CFixedPoint weight) {
    m_supplyFactor += FixedMultiply(produced, weight);
}

void CTradeGoods::AddDemandWeighted(CFixedPoint baseTax, CFixedPoint weight) {
    CFixedPoint quarter;
    FixedDivide(quarter, baseTax, CFixedPoint(4000));
    // A base tax of 8.000 with weight 1.000 gives a quarter of 2.000 and adds 0.200 to the demand.
    m_demandFactor += FixedMultiply(FixedMultiply(quarter, weight), CFixedPoint(100));
}

void CTradeGoods::FinishMarket() {
    // Scaling comes before the limits, which apply to the scaled values: a sum of 150.000 becomes
    // 1.500. Run once per cycle, because a second call would scale again, to 0.015.
    m_supplyFactor = FixedMultiply(m_supplyFactor, CFixedPoint(10));
    m_demandFactor = FixedMultiply(m_demandFactor, CFixedPoint(10));
    if (m_supplyFactor > CFixedPoint(2000)) m_supplyFactor = CFixedPoint(2000);
    if (m_supplyFactor < CFixedPoint(10)) m_supplyFactor = CFixedPoint(10);
    if (m_demandFactor > m_maxDemand) m_demandFactor = m_maxDemand;
    // Applied last, so the minimum wins when a good's minimum is set above its maximum.
    if (m_demandFactor < m_minDemand) m_demandFactor = m_minDemand;
}

void CTradeGoodsDatabase::Load(CReader& reader) {
    // The records held before are freed, all but the null trade goods,
    // which the database never owns.
    Clear();
    // Has to be the first entry added, so that it takes index 0 and the goods numbered from 1
    // below match their places in the database.
    AddUnowned(GetNullTradeGoods());
    SetNullEntry(GetNullTradeGoods());
    int32_t index = 1;
    ForEachNamedBlock(reader, "tradegoods", [&](const std::string& name) {
        CTradeGoods* goods = Add(std::make_unique<CTradeGoods>(name, index++));
        goods->Read(reader);
    });
    for (size_t i = 0; i < GetCount(); ++i) {
        const CTradeGoods* goods = GetByIndex(i);
        LogLine(LOG_SETUP, "tradegoods", 0)
            << "TradeGoods #" << i << " tag = " << goods->GetName() << " name = " << goods->GetDisplayName() << "\n";
    }
}

void CTradeGoodsDatabase::LoadPrices(CReader& reader) {
    ForEachNamedBlock(reader, "tradegoods", [&](const std::string& name) {
        CTradeGoods* goods = Find(name);
        if (!goods) {
            LogLine(LOG_ERROR, "tradegoods", 0)
                << "unknown trade goods '" << name << "' in file " << reader.GetFileName() << "\n";
            reader.SkipBlock();
            return;
        }
        // Reads into the existing object, so pointers to the good stay valid and values the price
        // block does not name keep what Load gave them.
        goods->Read(reader);
    });
    for (size_t i = 0; i < GetCount(); ++i) {
        const CTradeGoods* goods = GetByIndex(i);
        LogLine(LOG_SETUP, "tradegoods", 0) << "TradeGoods price definition #" << i << " tag = " << goods->GetName()
                                            << " base_price = " << FixedPointToString(goods->GetBasePrice()) << "\n";
    }
}

CTradeGoods* GetNullTradeGoods() {
    // One for the whole program: provinces and history changes point to it
    // and no database frees it.
    static const std::unique_ptr<CTradeGoods> nullGoods = std::make_unique<CNullTradeGoods>();
    return nullGoods.get();
}

CTradeGoodsDatabase& GetTradeGoodsDatabase() { return CSingletonOwner<CTradeGoodsDatabase>::Get(); }

// The null trade goods survive this, as the static in GetNullTradeGoods owns them.
void DestroyTradeGoodsDatabase() { CSingletonOwner<CTradeGoodsDatabase>::Destroy(); }
