#pragma once
// The transport minister: carries the country's armies over the sea. A plan
// of the king's, kept for the king's whole life. Armies to be carried come
// with their transport destination set (the target) and their transport
// flag (an invasion); the admiral hands it the transport fleets and the king
// lends it escorts. Each day it counts per sea zone the transports there and
// the regiments waiting, sends spare transports where regiments wait, walks
// armies to a staging port, boards them, sails them next to the target,
// lands them and hands them back to the king.
//
// It lives on the authority alone: its records (targets, staging provinces,
// invasion flags, destinations, zone loads) are its own and never written
// into units, saves or hashes.
#include <cstdint>
#include <map>
#include <vector>

#include "ai/AIKing.h"
#include "ai/AIPlan.h"
#include "data/ObjectId.h"

class CArmy;
class CNavy;
class CSubUnit;

// One sea zone's load: transport ships there or heading there, and
// regiments waiting to board there.
struct SAIZoneLoad {
    int32_t seaProvince = 0;
    int32_t capacity = 0;
    int32_t demand = 0;
};

// What the minister keeps for an army it carries (or waits for).
struct SAITransportOrder {
    int32_t target = 0;
    int32_t staging = 0;
    bool invasion = false;
};

class CAITransportMinister : public CAIPlan {
public:
    static constexpr int32_t kPlanType = 6;
    static constexpr float kPriority = 50.0f;

    explicit CAITransportMinister(CAIAgent& king);
    ~CAITransportMinister() override;

    int32_t GetPlanType() const override { return kPlanType; }
    bool IsTransportMinister() const override { return true; }
    // The plan's start, then its priority; thinks the next day.
    void Start() override;
    // The day's destinations forgotten, the fleets at sea checked, then the
    // transport step; thinks again the next day.
    void Think() override;
    // The escorts go back to the king, the loads and destinations are
    // forgotten, then the agent's own abort.
    void AbortChildren() override;

    std::vector<CUnit*>* GetArmies() override { return &m_armies; }
    // Refused while not started; a moving army (not retreating) is stopped
    // first; then it is taken over with its transport destination as the
    // target and its transport flag as the invasion flag.
    bool AddArmy(CUnit& army) override;
    // The army leaves the list and the minister's records: it is no longer
    // to be carried.
    void RemoveArmy(CUnit& army) override;
    std::vector<CUnit*>* GetNavies() override { return &m_navies; }
    // Refused while not started.
    bool AddNavy(CUnit& navy) override;
    // Out of the fleets, the destinations and the escorts.
    void RemoveNavy(CUnit& navy) override;
    const std::vector<CUnit*>& GetEscorts() const { return m_escorts; }

    // An army stands still: an embarked one sends its carrier on towards
    // the target's sea zone; one that arrived is given back.
    void OnArmyMoved(CUnit& army) override;
    // A fleet stands still: in port its sound ships part from the damaged
    // ones.
    void OnNavyMoved(CUnit& navy) override;

    // While the king runs, every army and navy goes to it.
    void HandAllUnitsToKing();
    // A new unit the minister waits for.
    bool IsPendingUnit(const CId& id) const;
    // Distinct targets of the invasions the minister carries.
    int32_t CountInvasionTargets() const;
    // The minister could carry the army to the province: it has transports,
    // the province opens on a sea zone, the admiral risks transports, and
    // the army's coast (its carrier's sea, its area's ports, or the coast
    // next to it) reaches that sea zone.
    bool CanTransport(CUnit& army, const CProvince& province);
    // The sea province a land province ships from: its own port's, else its
    // first sea neighbour's; 0 for a sea province, an id of 0 or below, or
    // land without sea beside it.
    static int32_t GetPortSeaZone(int32_t provinceId);

    // What the minister keeps for the army (null: nothing).
    const SAITransportOrder* FindOrder(const CUnit& army) const;
    const std::vector<SAIZoneLoad>& GetZoneLoads() const { return m_zoneLoads; }
    // Armies it waits for: the id and the order they get once they exist.
    const std::vector<std::pair<CId, SAITransportOrder>>& GetPendingArmies() const { return m_pendingArmies; }
    const std::vector<CId>& GetPendingNavies() const { return m_pendingNavies; }
    // The tally of the minister's work: landings ordered, escorts taken.
    int32_t GetLandingsOrdered() const { return m_landings; }
    int32_t GetEscortsTaken() const { return m_escortsTaken; }

    // The transport step of a think (public for the tests).
    void Transport();
    // The staging province an army ships from to the target (0: none; -1:
    // no coast reaches it at all and the army was disbanded); public for
    // the bench.
    int32_t ChooseStagingProvince(CUnit& army, int32_t target);

private:
    CAIKing* King();
    CAIAdmiral* Admiral();
    // The unit's recorded destination (0: none).
    int32_t RecordedDestination(const CUnit& unit) const;
    bool IsIdle(const CUnit& unit) const;
    // The last province of its path while it moves, else its entry's.
    int32_t DestinationOf(const CUnit& unit) const;
    int32_t TargetOf(const CUnit& army) const;
    bool IsInvasion(const CUnit& army) const;
    // Sizes as the opponents see them today (posted transfers counted).
    int32_t Regiments(const CUnit& unit);
    int32_t Transports(const CUnit& navy);
    int32_t CarriedRegiments(const CNavy& navy);

    void GiveBack(CUnit& army);
    void GiveBackAboard(CNavy& navy);
    int32_t MoveArmy(CUnit& army, int32_t provinceId);
    int32_t SendNavy(CUnit& navy, int32_t provinceId);
    void StopNavy(CUnit& navy);
    bool MustWaitForArmies(CUnit& navy);
    bool IsUnloading(CUnit& navy);
    bool ShouldReturnToPort(CUnit& navy);
    int32_t ChooseLoadingPort(CUnit& navy);
    bool CanLandAt(const CUnit& army, const CProvince& province) const;
    bool CanReleaseEscort(CUnit& escort);
    // The new navy's id; the ships are moved in by the caller.
    CId CreatePendingNavy(CProvince& province);
    CId CreatePendingArmy(CUnit& army);
    void SplitTransports(CUnit& navy, int32_t count);
    void CheckNaviesAtSea();
    int32_t GetBestTransportFleetLocation();
    // The landing step for an embarked army next to its enemy-held target.
    void Land(CArmy& army, CNavy& carrier, int32_t target);
    void BalanceZones();
    void Board();
    // Armies aboard one fleet merge into the first (true when one did).
    bool MergeAboard();
    // Idle transport fleets in the navy's province merge into it (true
    // when they did).
    bool MergeTransports(CUnit& navy);
    SAIZoneLoad& ZoneLoad(int32_t seaProvince);

    std::vector<SAIZoneLoad> m_zoneLoads;
    // Destinations the minister gave today, by unit id.
    std::map<CId, int32_t, SAIIdLess> m_destinations;
    std::vector<CUnit*> m_armies;
    std::vector<CUnit*> m_navies;
    std::vector<CUnit*> m_escorts;
    std::vector<CId> m_pendingNavies;
    std::vector<std::pair<CId, SAITransportOrder>> m_pendingArmies;
    std::map<CId, SAITransportOrder, SAIIdLess> m_orders;
    // During the army walk: armies given back are only marked.
    bool m_walking = false;
    std::vector<CUnit*> m_givenBack;
    // The navies' places this think (by navy).
    std::vector<std::pair<CUnit*, int32_t>> m_places;
    int32_t m_landings = 0;
    int32_t m_escortsTaken = 0;
};
