#pragma once
// The base of every plan: an agent pursuing one goal for its country
// (attack a province, gather an army, blockade a port, build, colonise ...).
// A plan hangs below the king, a minister or another plan; the top plan of
// its chain of plans is its root plan, whose priority decides when plans
// compete for the king's resources. It keeps one slot per resource kind for
// its outstanding request (the requests belong to the king).
//
// Every concrete plan reports its plan type: an index into a fixed table of
// 86 names, which are also the plans' display names.
#include <array>
#include <cstdint>
#include <string>

#include "ai/AIPeon.h"
#include "rules/KT7Date.h"

class CAIExplorePlan;
class CAIMilitaryPlan;
class CAIRequest;

class CAIPlan : public CAIPeon {
public:
    static constexpr int32_t kPlanTypeCount = 86;
    // The own name every plan starts with.
    static constexpr const char* kUndefinedName = "_CAI_PLAN_UNDEFINED_";
    // The name of a plan type; null outside 0 .. 85.
    static const char* GetPlanTypeName(int32_t type);

    // Its own root, priority 0.0, no start date, no requests.
    explicit CAIPlan(CAIAgent& king);
    ~CAIPlan() override;

    virtual int32_t GetPlanType() const = 0;
    virtual bool IsMilitaryPlan() const { return false; }
    virtual CAIMilitaryPlan* AsMilitaryPlan() { return nullptr; }
    virtual bool IsExplorePlan() const { return false; }
    virtual CAIExplorePlan* AsExplorePlan() { return nullptr; }
    // Priority 1.0.
    virtual void ResetPriority() { m_priority = 1.0f; }
    // 1.0 when the other plan's root has a lower priority than this plan's
    // root, else 0.0.
    virtual float Outranks(const CAIPlan& other) const;

    CAIPlan* GetRootPlan() const { return m_rootPlan; }
    float GetPriority() const { return m_priority; }
    void SetPriority(float priority) { m_priority = priority; }
    // The game date of the plan's start (empty before).
    const CKT7Date& GetStartDate() const { return m_startDate; }
    // The outstanding request of a kind (null: none, or a kind outside
    // 0 .. 7).
    CAIRequest* GetRequest(int32_t kind) const;
    void SetRequest(int32_t kind, CAIRequest* request);
    const std::string& GetOwnName() const { return m_name; }
    void SetOwnName(const std::string& name) { m_name = name; }

    // Below a plan the root is that plan's root; below any other agent the
    // plan is its own root.
    void SetParent(CAIAgent* parent) override;
    // The king drops the plan's requests, then the agent's own clean-up.
    void OnRemoved() override;
    // The start date is today's.
    void Start() override;
    bool IsPlan() const override { return true; }
    CAIPlan* AsPlan() override { return this; }
    // The type's name; the own name for a type outside the table.
    std::string GetName() const override;
    // A started plan fails with its child.
    void OnChildFailed(CAIAgent& child) override;

private:
    CAIPlan* m_rootPlan;
    float m_priority = 0.0f;
    CKT7Date m_startDate;
    std::array<CAIRequest*, 8> m_requests{};
    std::string m_name = kUndefinedName;
};
