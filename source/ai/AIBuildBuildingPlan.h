#pragma once
// A building the builder chose: the plan waits until the king's money
// covers the cost, pays, posts the construction order and succeeds. It
// fails when the country joins a war, loses control of the province or may
// no longer build there.
#include <cstdint>

#include "ai/AIPlan.h"

class CBuilding;
class CCountryTag;
class CProvince;

class CAIBuildBuildingPlan : public CAIPlan {
public:
    static constexpr int32_t kPlanType = 27;
    // Plain buildings come first; forts and buildings on the map after.
    static constexpr float kPlainPriority = 55555.0f;
    static constexpr float kFortPriority = 100.0f;

    explicit CAIBuildBuildingPlan(CAIAgent& king);
    ~CAIBuildBuildingPlan() override;

    int32_t GetPlanType() const override { return kPlanType; }
    // Placed below the owner under a new number, for the building in the
    // province.
    void Init(CAIAgent& owner, CProvince& province, const CBuilding& building);
    // Started (no start date), its priority, and at the front of those that
    // hear of a war joined.
    void Start() override;
    // Leaves the war event, then the plan's own.
    void AbortChildren() override;
    // The order posted, then the plan's success.
    void Succeed() override;
    // A war the country joins on either side ends the plan.
    void OnJoinedWar(const CCountryTag& country, const CCountryTag& enemy) override;

    // 0 at war; else by the building (see the constants).
    void UpdatePriority();
    // Pays and succeeds when the money is there; true when it did.
    bool TryToBuild();

    CProvince* GetProvince() const { return m_province; }
    const CBuilding* GetBuilding() const { return m_building; }

private:
    CProvince* m_province = nullptr;
    const CBuilding* m_building = nullptr;
};
