#pragma once
// A war front: a plan of the king's holding a group of the country's
// provinces that face enemies, and the armies the king hands it. The king
// makes, fills, merges and dissolves fronts; a front is not the king's
// child but stands in its fronts list. For now a front holds its provinces,
// its owner area and its armies; its orders and assessments come later.
#include <cstdint>
#include <memory>
#include <vector>

#include "ai/AIPlan.h"

class CId;
class COwnerArea;

// The front's record of one of its provinces.
class CFrontProvince {
public:
    explicit CFrontProvince(int32_t provinceId) : m_provinceId(provinceId) {}
    virtual ~CFrontProvince() = default;
    int32_t GetProvinceId() const { return m_provinceId; }

private:
    int32_t m_provinceId;
};

class CFront : public CAIPlan {
public:
    static constexpr int32_t kPlanType = 12;
    static constexpr float kPriority = 1000.0f;

    explicit CFront(CAIAgent& king);
    // Every province still naming the front forgets it.
    ~CFront() override;

    int32_t GetPlanType() const override { return kPlanType; }
    bool IsFront() const override { return true; }
    // The plan's start, its priority, a think the next day.
    void Start() override;
    // Thinks again the next day.
    void Think() override;
    // A child that ends is only detached: it never fails the front.
    void OnChildSucceeded(CAIAgent& child) override { DetachChild(child); }
    void OnChildFailed(CAIAgent& child) override { DetachChild(child); }

    std::vector<CUnit*>* GetArmies() override { return &m_armies; }
    // The agent base takes the army over; always true.
    bool AddArmy(CUnit& army) override;
    void RemoveArmy(CUnit& army) override;

    // The front's provinces, in the order added; adding one makes the
    // province name the front.
    const std::vector<std::unique_ptr<CFrontProvince>>& GetFrontProvinces() const { return m_provinces; }
    CFrontProvince& AddFrontProvince(CProvince& province);
    // The record of the province, or null.
    CFrontProvince* FindFrontProvince(int32_t provinceId) const;
    // A front province lies in the owner area.
    bool HoldsOwnerArea(const COwnerArea& area) const;
    // The owner area of the front province that scores best: held by the
    // front's country 101, bordering that country 51, else 1; the first
    // best wins; null when no front province has an owner area.
    COwnerArea* GetMainOwnerArea() const;
    // The owner area the king gave the front when it made it.
    COwnerArea* GetMainArea() const { return m_mainArea; }
    void SetMainArea(COwnerArea* area) { m_mainArea = area; }

    // A new army the front waits for (none yet).
    bool IsPendingUnit(const CId& id) const;

private:
    std::vector<std::unique_ptr<CFrontProvince>> m_provinces;
    std::vector<CUnit*> m_armies;
    COwnerArea* m_mainArea = nullptr;
};
