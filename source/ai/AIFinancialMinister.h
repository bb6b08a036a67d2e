#pragma once
// The financial minister: places the country's merchants in centres of
// trade. It scores every centre of the world, draws one weighted by the
// score and hands it to a merchant plan, which pays from the king's
// spendable money and posts the order. It counts the merchants it decided
// to send to each centre, least first, for the foreign minister. Nothing
// of it is saved.
#include <cstdint>
#include <vector>

#include "ai/AIMinister.h"
#include "rules/SmallRecords.h"

class CProvince;

// A centre the minister may draw (by its location), with its whole-number
// weight.
struct SAITradeCandidate {
    int32_t province = 0;
    int64_t weight = 0;
};

class CAIFinancialMinister : public CAIMinister {
public:
    explicit CAIFinancialMinister(CAIAgent& king);
    ~CAIFinancialMinister() override;

    // Started, one centre chosen at once, a think the next day.
    void Start() override;
    // The next think in 2 to 4 days; then, unless the strategy holds
    // merchants back, a centre chosen or the plans under way tried again.
    void Think() override;
    // Both lists forgotten, then the agent's own success.
    void Succeed() override;

    // The centre of trade the province trades in (asked with the centre's
    // own location): -1.0 when no merchant may go there, else at least 1.0.
    float GetCentreOfTradeScore(const CProvince& province) const;
    // The centres with two free places or more, their scores five times;
    // when none counts, every centre with its plain score.
    void BuildTradeCandidates();
    // Draws one candidate and makes the plan for it (nothing without
    // merchants, their technology, land, a usable strategy or candidates).
    void ChooseCentreOfTrade();
    // One more merchant counted for the province, and a merchant plan for
    // it, the minister's child, started.
    void CreateMerchantPlan(int32_t province);

    // Adds n merchants to the province's count (a count below 1 is dropped)
    // and keeps the list in ascending order of the counts, an entry before
    // those of the same count.
    void AddSentMerchants(int32_t province, int32_t n);
    // The province with the fewest merchants sent; 0 when none was sent.
    int32_t GetLeastSentProvince() const;
    // Province id and count of merchants sent, least first.
    const std::vector<CProvinceValue>& GetSentMerchants() const { return m_sent; }

    const std::vector<SAITradeCandidate>& GetCandidates() const { return m_candidates; }
    int64_t GetTotalWeight() const { return m_totalWeight; }

private:
    std::vector<SAITradeCandidate> m_candidates;
    int64_t m_totalWeight = 0;
    std::vector<CProvinceValue> m_sent;
};
