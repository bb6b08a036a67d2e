#pragma once
// The plan that sends one colonist to one province: at each try it waits
// for a whole colonist, for the strategy to let colonists go and for the
// money (the king's spendable money first, then its savings), then posts
// the order, pays and succeeds. It never fails by itself.
#include <cstdint>

#include "ai/AIPlan.h"

class CAISendColonistPlan : public CAIPlan {
public:
    static constexpr int32_t kPlanType = 24;
    static constexpr float kPriority = 85.0f;

    explicit CAISendColonistPlan(CAIAgent& king);
    ~CAISendColonistPlan() override;

    int32_t GetPlanType() const override { return kPlanType; }
    // The target, and the owner as parent (the root plan follows it).
    void Init(CAIAgent& owner, int32_t province);
    // The plan's start, its priority and the colonisation cost noted.
    void Start() override;
    // One try; see the class comment.
    void SendColonist();

    int32_t GetProvince() const { return m_province; }
    // The cost in whole ducats (plus one) as it stood at the start.
    float GetStartCost() const { return m_startCost; }
    // Money handed to the plan; adding some tries again at once.
    float GetMoney() const { return m_money; }
    void AddMoney(float amount);
    void TakeMoney(float amount) { m_money -= amount; }

private:
    float m_money = 0.0f;
    float m_startCost = 0.0f;
    int32_t m_province = 0;
};
