#pragma once
// The transport minister: carries the country's armies over the sea. A plan
// of the king's, kept for the king's whole life. Armies to be carried come
// with their transport destination set; the admiral hands it the transport
// fleets and the king lends it escorts. For now it holds what it is given,
// answers whether it could carry an army, and gives everything back to the
// king; the carrying itself comes later.
#include <vector>

#include "ai/AIPlan.h"

class CId;

class CAITransportMinister : public CAIPlan {
public:
    static constexpr int32_t kPlanType = 6;
    static constexpr float kPriority = 50.0f;

    explicit CAITransportMinister(CAIAgent& king);
    ~CAITransportMinister() override;

    int32_t GetPlanType() const override { return kPlanType; }
    bool IsTransportMinister() const override { return true; }
    // The plan's start, then its priority.
    void Start() override;
    // The escorts go back to the king, then the agent's own abort.
    void AbortChildren() override;

    std::vector<CUnit*>* GetArmies() override { return &m_armies; }
    // Refused while not started; a moving army (not retreating) is stopped
    // first; then it is taken over.
    bool AddArmy(CUnit& army) override;
    // The army leaves the list and forgets its target, staging province,
    // invasion flag and transport destination: it is no longer to be
    // carried.
    void RemoveArmy(CUnit& army) override;
    std::vector<CUnit*>* GetNavies() override { return &m_navies; }
    // Refused while not started.
    bool AddNavy(CUnit& navy) override;
    // Out of the fleets and the escorts.
    void RemoveNavy(CUnit& navy) override;
    const std::vector<CUnit*>& GetEscorts() const { return m_escorts; }

    // While the king runs, every army and navy goes to it.
    void HandAllUnitsToKing();
    // A new unit the minister waits for (none yet).
    bool IsPendingUnit(const CId& id) const;
    // The minister could carry the army to the province: it has transports,
    // the province opens on a sea zone, the admiral risks transports, and
    // the army's coast (its carrier's sea, its area's ports, or the coast
    // next to it) reaches that sea zone.
    bool CanTransport(CUnit& army, const CProvince& province);
    // The sea province a land province ships from: its own port's, else its
    // first sea neighbour's; 0 for a sea province, an id of 0 or below, or
    // land without sea beside it.
    static int32_t GetPortSeaZone(int32_t provinceId);

private:
    std::vector<CUnit*> m_armies;
    std::vector<CUnit*> m_navies;
    std::vector<CUnit*> m_escorts;
};
