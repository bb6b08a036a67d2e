#pragma once
// The admiral: owns the country's war fleets. The king makes it at its
// start and hands it every navy the country gets. It keeps the fleets in a
// few home ports (the naval bases), hands transports to the transport
// minister, answers enemy fleets near the ports, blocks enemy armies that
// cross straits, runs the blockade and patrol plans, lends small fleets to
// the king's explorations, balances the fleets between the ports in peace,
// brings threatened fleets home and disbands empty ones.
//
// Its tables (ports, candidates, zones, counters, destinations) are the
// authority's own: rebuilt by its thinks, never saved or hashed.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ai/AIPeon.h"
#include "rules/KT7Date.h"

class CAIKing;
class CId;
class CAINavalBlockadePlan;
class CAINavalPatrolPlan;
class CCountry;
class CMap;
class CSubUnit;

// A sea province worth blockading and its value.
struct SAIBlockadeCandidate {
    int32_t province = 0;
    float value = 0.0f;
};

// Sea provinces that touch one another, patrolled by one fleet, and the
// value of the coasts they guard.
struct SAIPatrolZone {
    std::vector<int32_t> provinces;
    float value = 0.0f;
};

class CAIAdmiral : public CAIPeon {
public:
    explicit CAIAdmiral(CAIAgent& king);
    ~CAIAdmiral() override;

    std::string GetName() const override { return "Admiral"; }
    bool IsAdmiral() const override { return true; }
    // The counters start at 0; the ports, and with a port the blockade
    // candidates and counters, are built; a think the next day.
    void Start() override;
    void Think() override;
    // The destination table and the patrol zones are forgotten first.
    void AbortChildren() override;

    std::vector<CUnit*>* GetNavies() override { return &m_navies; }
    // Taken over while started; refused before.
    bool AddNavy(CUnit& navy) override;
    void RemoveNavy(CUnit& navy) override;

    // False when more than two enemy warships sail and the country has none
    // or not clearly more (enemy / own at least 0.9).
    bool CanRiskTransports() const;
    // The escort for an invasion from the province: of the fleets lying
    // still or heading for a port, outside battles, not retreating and
    // without transports, the nearest by sea (a damaged ship adds 100), the
    // first on ties; it stays in the list. Null when none.
    CUnit* PickEscort(int32_t provinceId) const;
    // One of the naval bases the admiral keeps its fleets in.
    bool IsPort(int32_t provinceId) const;
    // A fleet of at most four ships for an exploration of the sea province
    // (the nearest sound one lying still or heading home; surplus ships
    // stay behind in a new fleet). Null when none.
    CUnit* PickExplorer(const CProvince& sea);
    // The plan fails when there are more blockades than allowed; else it
    // moves to the first better candidate no other blockade holds.
    void ReassignBlockade(CAINavalBlockadePlan& plan);
    // The province the country controls nearest to the given one; the
    // capital area's main province when it controls none.
    CProvince* GetNearestControlledProvince(int32_t provinceId) const;
    // The blockade value of the sea province for the country now.
    float GetBlockadeValue(const CProvince& sea) const;

    // --- the steps of a think (public for the tests) ---
    bool SplitOffTransports();
    void RebuildPorts();
    void AdoptPatrollingNavies();
    void RedirectNaviesAtSea();
    void BalancePortFleets();
    void CounterEnemyFleets();
    void CounterEnemyFleet(const CProvince& sea, bool noSplit, float maxDistance);
    void SendIdleNaviesToPort();
    void BuildPatrolZones();
    void RebuildBlockadeCandidates();
    void UpdateFleetCounts();
    void StartBlockades();
    void ManagePatrols();
    void BlockStraitCrossings();
    void WithdrawThreatenedNavies();
    void MergeNaviesInPorts();

    // --- fleet services ---
    // EAIMoveResult: 3 when the sea at the fleet's port (in port) or the
    // first step of its way (at sea) is held by a stronger enemy.
    int32_t MoveNavySafely(CUnit& navy, CProvince& province);
    // The naval base nearest to the fleet (or its destination); 0 without.
    int32_t GetNearestPort(const CUnit& navy, bool byDestination) const;
    // The destination table (entries last until the next think).
    void SetNavyDestination(const CUnit& navy, int32_t provinceId);
    bool HasNavyDestination(const CUnit& navy) const;
    CProvince* GetNavyDestination(const CUnit& navy) const;
    bool IsIdle(const CUnit& navy) const { return !HasNavyDestination(navy); }

    // Ships of an own fleet as the opponents see it today (transfers the
    // king posted today already moved).
    std::vector<CSubUnit*> ShipsOf(const CUnit& navy) const;
    int32_t CountShips(const CUnit& navy) const;
    int32_t CountFitShips(const CUnit& navy) const;
    int32_t CountTransportsOf(const CUnit& navy) const;
    bool HasDamagedShip(const CUnit& navy) const;
    // The first ship of lowest strength below full; null when none.
    CSubUnit* GetWeakestShip(const CUnit& navy) const;

    // --- what the dump shows ---
    const std::vector<int32_t>& GetPorts() const { return m_ports; }
    const std::vector<SAIBlockadeCandidate>& GetBlockadeCandidates() const { return m_blockadeCandidates; }
    const std::vector<SAIPatrolZone>& GetPatrolZones() const { return m_patrolZones; }
    int32_t GetOwnWarships() const { return m_ownWarships; }
    int32_t GetEnemyWarships() const { return m_enemyWarships; }
    int32_t GetLargestEnemyFleet() const { return m_largestEnemyFleet; }
    int32_t GetAllowedBlockades() const { return m_allowedBlockades; }
    // Blockade and patrol plans made so far (the authority's own counts).
    int32_t GetBlockadesStarted() const { return m_blockadesStarted; }
    int32_t GetPatrolsStarted() const { return m_patrolsStarted; }

    // For the tests: the counters as a think would have left them.
    void SetFleetCounts(int32_t own, int32_t enemy) {
        m_ownWarships = own;
        m_enemyWarships = enemy;
    }
    void SetPorts(std::vector<int32_t> ports) { m_ports = std::move(ports); }
    void SetPatrolZones(std::vector<SAIPatrolZone> zones) { m_patrolZones = std::move(zones); }
    void SetBlockadeCandidates(std::vector<SAIBlockadeCandidate> candidates) {
        m_blockadeCandidates = std::move(candidates);
    }
    // Patrols allowed by the counters and the children.
    bool ArePatrolsAllowed() const;
    // Blockades allowed by the counters for the computed number.
    int32_t LimitBlockades(int32_t allowed) const;

private:
    CAIKing* King() const;
    CCountry* Country() const;
    int32_t CountChildrenOfType(int32_t type) const;
    // A new fleet of the country in the province (posted; the king adopts it
    // on its next think) under the returned id.
    bool CreateNavyAt(CProvince& province, CId& id);
    // Is the destination of a fleet on its way one of the ports.
    bool HeadsForPort(const CUnit& navy) const;
    void AddBlockadeCandidate(const CProvince& sea);
    // The map's coastal seas that are no lakes, in the map's sea order, with
    // the provinces each reaches over a passable border: the map's shape
    // never changes in a game, so it is gathered once per map.
    void GatherCoastalSeas(const CMap& map);
    // The fleet nearest to the province that lies still or heads for a
    // port, outside battles, without transports, not retreating, with more
    // than one ship and at least the fit ships asked; null when none.
    CUnit* NearestFreeFleet(const CProvince& to, int32_t fitShips) const;
    // The plan made, placed, started and given the navy.
    CAINavalPatrolPlan& MakePatrolPlan(const std::vector<int32_t>& zone, CProvince* target, CUnit& navy);
    // The weakest ships leave the fleet into a new one while it has more
    // than the number and a ship below full strength remains.
    void SplitWeakestShips(CUnit& navy, int32_t keep);

    // Pruned of fleets gone unheard before each use (PickEscort is const).
    mutable std::vector<CUnit*> m_navies;
    int32_t m_ownWarships = 0;
    int32_t m_enemyWarships = 0;
    int32_t m_largestEnemyFleet = 0;
    int32_t m_allowedBlockades = 0;
    std::vector<int32_t> m_ports;
    std::vector<SAIBlockadeCandidate> m_blockadeCandidates;
    std::vector<SAIPatrolZone> m_patrolZones;
    // Unit id (type, number) -> destination province and the date set.
    struct SDestination {
        int32_t province = 0;
        CKT7Date date;
    };
    std::map<std::pair<int32_t, int32_t>, SDestination> m_navyDestinations;
    int32_t m_blockadesStarted = 0;
    int32_t m_patrolsStarted = 0;
    // GatherCoastalSeas' lists: the seas, and for sea i its neighbours
    // m_coastalNeighbours[m_coastalFirst[i] .. m_coastalFirst[i + 1]).
    const CMap* m_coastalMap = nullptr;
    std::vector<int32_t> m_coastalSeas;
    std::vector<int32_t> m_coastalFirst;
    std::vector<int32_t> m_coastalNeighbours;
    // The same lists turned round: for province id (0 < id < the map's
    // count) the places i of the seas that list it, rising, in
    // m_coastOfSeas[m_coastOfFirst[id] .. m_coastOfFirst[id + 1]).
    std::vector<int32_t> m_coastOfFirst;
    std::vector<int32_t> m_coastOfSeas;
    // The places of the seas beside a province of a possible enemy; kept to
    // spare an allocation per rebuild.
    std::vector<int32_t> m_hostileSeas;
};
