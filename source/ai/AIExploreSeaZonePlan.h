#pragma once
// The sea-zone exploration plan: sails one small fleet into one sea
// province so that the coasts around it become known. The king makes it,
// rates its target and asks the admiral for the fleet; it lives until the
// king removes it (when a fleet arrived, or the exploration ends).
#include <cstdint>
#include <vector>

#include "ai/AIPlan.h"

class CCountryTag;
class CProvince;

// The plans that explore.
class CAIExplorePlan : public CAIPlan {
public:
    using CAIPlan::CAIPlan;
    bool IsExplorePlan() const override { return true; }
    CAIExplorePlan* AsExplorePlan() override { return this; }
};

class CAIExploreSeaZonePlan : public CAIExplorePlan {
public:
    static constexpr int32_t kPlanType = 51;

    explicit CAIExploreSeaZonePlan(CAIAgent& king);
    ~CAIExploreSeaZonePlan() override;

    int32_t GetPlanType() const override { return kPlanType; }
    // Placed below the parent; the sea province becomes the target.
    void Init(CAIAgent* parent, int32_t seaProvinceId);
    int32_t GetTarget() const { return m_target; }
    // The plan's start; a think the next day.
    void Start() override;
    // Fleets neither there nor moving sail to the target; again in 8 days.
    void Think() override;
    // The fleets go back to the parent first.
    void AbortChildren() override;

    // Pruned of fleets gone unheard.
    std::vector<CUnit*>* GetNavies() override {
        KeepHeldUnits(m_navies);
        return &m_navies;
    }
    bool AddNavy(CUnit& navy) override;
    void RemoveNavy(CUnit& navy) override;

    // One of its fleets stands in the target.
    bool HasArrived() const;
    // The priority of exploring the sea province: 0.0 when no undiscovered
    // land lies next to it; else the worth of the undiscovered coasts and
    // known seas around it over a hundredth of the travel from the capital
    // (-1.0 without a distance).
    void ComputePriority(const CProvince& sea);
    // Undiscovered land lies next to the sea province for the country (never
    // while discovery is off): without it the priority is 0.0, drawn without
    // a random number, and the sea is no target.
    static bool HasUnknownCoast(const CCountryTag& tag, const CProvince& sea);

private:
    int32_t m_target = 0;
    std::vector<CUnit*> m_navies;
};
