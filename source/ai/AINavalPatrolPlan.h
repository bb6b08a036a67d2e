#pragma once
// The patrol plan: sends a fleet round a chain of sea provinces next to the
// country's ports, over and over. It lives while it holds a fleet and the
// admiral keeps its zone and allows patrols.
#include <cstdint>
#include <vector>

#include "ai/AIMilitaryPlan.h"

class CAINavalPatrolPlan : public CAIMilitaryPlan {
public:
    static constexpr int32_t kPlanType = 16;

    explicit CAINavalPatrolPlan(CAIAgent& king);
    ~CAINavalPatrolPlan() override;

    int32_t GetPlanType() const override { return kPlanType; }
    // The route starts at the first zone province with at most one
    // neighbour in the zone and follows the chain; a zone without such an
    // end (a ring) is taken in its own order.
    void BuildRoute(const std::vector<int32_t>& zone);
    // The route holds as many provinces as the zone, each one of the zone's.
    bool MatchesZone(const std::vector<int32_t>& zone) const;
    const std::vector<int32_t>& GetRoute() const { return m_route; }
    // A think the next day, then the plan's start.
    void Start() override;
    // Damaged fleets at sea go for repair; idle ones sail the route.
    void Think() override;
    // Patrolling fleets stop patrolling and go back to the parent first.
    void AbortChildren() override;

    std::vector<CUnit*>* GetNavies() override { return &m_navies; }
    bool AddNavy(CUnit& navy) override;
    void RemoveNavy(CUnit& navy) override;

private:
    std::vector<CUnit*> m_navies;
    std::vector<int32_t> m_route;
};
