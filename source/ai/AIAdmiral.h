#pragma once
// The admiral: holds the country's war fleets. The king makes it at its
// start and hands it every navy the country gets. For now it holds the
// fleets it is given and names the escort for an invasion; its choices come
// later.
#include <cstdint>
#include <string>
#include <vector>

#include "ai/AIPeon.h"

class CAIAdmiral : public CAIPeon {
public:
    explicit CAIAdmiral(CAIAgent& king);
    ~CAIAdmiral() override;

    std::string GetName() const override { return "Admiral"; }
    bool IsAdmiral() const override { return true; }
    // The fleet counts start at 0.
    void Start() override;

    std::vector<CUnit*>* GetNavies() override { return &m_navies; }
    // Taken over while started; refused before.
    bool AddNavy(CUnit& navy) override;
    void RemoveNavy(CUnit& navy) override;

    // False when more than two enemy warships sail and the country has none
    // or not clearly more.
    bool CanRiskTransports() const;
    // The escort for an invasion from the province: of the fleets lying
    // still, outside battles, not retreating and without transports, the
    // nearest by sea (a damaged ship adds 100), the first on ties; it stays
    // in the list. Null when none.
    CUnit* PickEscort(int32_t provinceId) const;
    // One of the ports the admiral keeps its fleets in (none are kept yet).
    bool IsPort(int32_t /*provinceId*/) const { return false; }

private:
    std::vector<CUnit*> m_navies;
    int32_t m_ownWarships = 0;
    int32_t m_enemyWarships = 0;
};
