#pragma once
// The expansion minister: sends the country's colonists. From the provinces
// the country's strategy wants colonised it draws one, weighted by how much
// the colony is worth, how near it lies and how likely it is to take, and
// hands it to a colonist plan, which waits for a colonist and the money,
// pays and posts the order. It keeps at most the plans it made as children;
// nothing of it is saved.
#include <cstdint>
#include <vector>

#include "ai/AIMinister.h"

class CProvince;

// A province the minister may draw, with its whole-number weight.
struct SAIColonyCandidate {
    int32_t province = 0;
    int64_t weight = 0;
};

class CAIExpansionMinister : public CAIMinister {
public:
    explicit CAIExpansionMinister(CAIAgent& king);
    ~CAIExpansionMinister() override;

    // Started, one colony chosen at once, a think the next day.
    void Start() override;
    // The next think in 1 to 2 days while colonising is urgent (a colonial
    // personality, a plan under way or a colony wanted now), else in 5 to
    // 9; then, unless the strategy holds colonists back, a colony chosen or
    // the plans under way tried again.
    void Think() override;
    // The candidates forgotten, then the agent's own success.
    void Succeed() override;

    // The strategy's colony targets that may be drawn now, in list order,
    // with their total weight.
    void BuildColonyCandidates();
    // The province as a colony target of the strategy's value: -1.0 when no
    // colonist may go, else at least 1.0 (an endless score stays endless:
    // the weight holds it).
    float GetColonyScore(const CProvince& province, int32_t value) const;
    // Draws one candidate and makes the plan for it (nothing without a
    // usable strategy, colonists, land, or candidates).
    void ChooseColony();
    // A colonist plan for the province, the minister's child, started.
    void CreateColonistPlan(int32_t province);

    const std::vector<SAIColonyCandidate>& GetCandidates() const { return m_candidates; }
    int64_t GetTotalWeight() const { return m_totalWeight; }

private:
    std::vector<SAIColonyCandidate> m_candidates;
    int64_t m_totalWeight = 0;
};
