#pragma once
// The religion minister: converts provinces with missionaries, claims the
// title of defender of the faith, bribes cardinals when the country cares
// about the papacy and takes religion decisions. A plan of the king's; a
// chosen conversion target becomes a missionary plan below it that waits
// for money and a free missionary. Everything it does is a posted command;
// the money is the king's spendable money.
#include <cstdint>
#include <vector>

#include "ai/AIPlan.h"

class CProvince;

class CAIReligionMinister : public CAIPlan {
public:
    static constexpr int32_t kPlanType = 53;
    static constexpr float kPriority = 25.0f;
    // A cardinal is worth a bribe from this leaning towards the country on.
    static constexpr int32_t kMinBribeLeaning = 33;

    // A conversion target and its whole weight.
    struct SCandidate {
        CProvince* province = nullptr;
        int64_t weight = 0;
    };

    explicit CAIReligionMinister(CAIAgent& king);
    ~CAIReligionMinister() override;

    int32_t GetPlanType() const override { return kPlanType; }
    // The plan's start, a first target, its priority, a think the next day.
    void Start() override;
    // Every day while missionaries are wanted or a plan waits, else every 1
    // to 3 days: in peace the missionary plans try to send (or a target is
    // chosen), the defender title is claimed when it may be, in peace a
    // cardinal is bribed, and a religion decision is taken.
    void Think() override;
    // The candidates go, then the agent's own end.
    void Succeed() override;
    // A missionary plan that failed is let go; the minister goes on (a plan
    // would fail with its child, and the country would never convert again).
    void OnChildFailed(CAIAgent& child) override { DetachChild(child); }

    // Picks a conversion target by weight (one draw) and makes its plan,
    // unless the strategy holds missionaries back, none is free, the
    // country's direct taxes do not cover a missionary or it has no
    // strategy yet.
    void ChooseTarget();
    // The strategy's conversion provinces that may be converted; without
    // any, the own provinces of other faiths (each put in front).
    void BuildCandidates();
    // -1 for a province that is no missionary target; else base tax + 1,
    // + 5 at its centre of trade, + 10 in the capital's area, + 50 for a
    // faith that may be annexed (the state faith may not), + 100 for the
    // capital; doubled for another religion group.
    float Score(const CProvince& province) const;
    void CreateMissionaryPlan(CProvince& province);
    // The best-leaning cardinal per ducat, twice as good from an own
    // province, is bribed.
    void BribeCardinal();
    // The first religion decision the country may take and wants is taken.
    void TakeReligionDecision();

    const std::vector<SCandidate>& GetCandidates() const { return m_candidates; }
    int64_t GetWeightSum() const { return m_weightSum; }

private:
    std::vector<SCandidate> m_candidates;
    int64_t m_weightSum = 0;
};
