#pragma once
// The plan that sends one merchant to the centre of trade of one province:
// it waits for a whole merchant and for the king's spendable money, then
// posts the order, pays and succeeds; it fails when the centre is gone or
// the merchant may not go although the money is there.
#include <cstdint>

#include "ai/AIPlan.h"

class CAISendMerchantPlan : public CAIPlan {
public:
    static constexpr int32_t kPlanType = 25;
    static constexpr float kPriority = 85.0f;

    explicit CAISendMerchantPlan(CAIAgent& king);
    ~CAISendMerchantPlan() override;

    int32_t GetPlanType() const override { return kPlanType; }
    // The target, and the owner as parent (the root plan follows it).
    void Init(CAIAgent& owner, int32_t province);
    // The plan's start, then its priority.
    void Start() override;
    // One try; see the class comment.
    void SendMerchant();

    int32_t GetProvince() const { return m_province; }

private:
    int32_t m_province = 0;
};
