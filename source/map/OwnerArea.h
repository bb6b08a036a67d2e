#pragma once
// Owner areas: connected sets of land provinces held by one country, where
// held means the province's current holder (its controller, or the first
// besieger while a siege stands). Every holder keeps the list of its areas;
// each area knows its neighbouring areas with the number of province
// borders it shares with each. The computer opponents reason over areas and
// over the groups of areas built on them, and search paths from area to
// area through areas a country may enter.
//
// Areas are not saved: BuildOwnerAreas makes them from the provinces (a new
// game, a load), and from then on UpdateOwnerAreaOfProvince follows every
// change of a province's holder. Area ids come from one counter that only
// grows, so a split keeps the old id for the part holding the area's first
// province and gives the other part the next id; a merge keeps the larger
// area (the first found on a tie).
#include <cstdint>
#include <vector>

#include "rules/CountryTag.h"

class CAreaGroup;
class CProvince;

class COwnerArea {
public:
    struct SAreaNeighbor {
        COwnerArea* area;
        // (province, neighbour province) pairs between the two areas; at
        // least 1 while the record exists.
        int32_t links;
    };

    // Takes the next id of the counter.
    COwnerArea();
    virtual ~COwnerArea();
    COwnerArea(const COwnerArea&) = delete;
    COwnerArea& operator=(const COwnerArea&) = delete;

    int32_t GetId() const { return m_id; }
    // In the order they joined.
    const std::vector<CProvince*>& GetProvinces() const { return m_provinces; }
    const std::vector<SAreaNeighbor>& GetNeighbors() const { return m_neighbors; }
    // The links towards the area; 0 without a record.
    int32_t GetLinks(const COwnerArea* area) const;
    // The best port (by whole base tax, ports of 2 or more beat inland
    // provinces), else the first province; 0 when empty.
    int32_t GetMainProvince() const { return m_mainProvince; }
    // No province is an owned port.
    bool IsLandlocked() const { return m_landlocked; }
    CAreaGroup* GetGroup() const { return m_group; }
    void SetGroup(CAreaGroup* group) { m_group = group; }

    // Appends the province unless present; the main province and the
    // landlocked flag follow.
    virtual void AddProvince(CProvince* province);
    virtual void RemoveProvince(CProvince* province);
    // Drops a province that is being destroyed, touching no other province.
    void ForgetProvince(const CProvince* province);
    void UpdateMainProvince();
    // Adds delta to the links towards the area: a record falling below 1 is
    // deleted, a missing one is made only for a delta of 1 or more; nothing
    // towards the area itself.
    void AdjustNeighbor(COwnerArea* area, int32_t delta);
    // Deletes the record towards the area, if any.
    void DropNeighbor(const COwnerArea* area);
    // Takes every province and neighbour link of the other area, which is
    // left empty.
    void Absorb(COwnerArea& other);
    // The province and, recursively, every neighbour of the same holder
    // without an area join this area.
    void Fill(CProvince& province);
    // Counts the links towards every other area afresh.
    void CountNeighbors();
    // After a province left: the part holding the first province stays,
    // every other connected part becomes a new area of the tag's country.
    void Refill(const CCountryTag& tag);

    // The holder of the first province; "---" when empty.
    CCountryTag GetTag() const;
    bool BordersCountry(const CCountryTag& tag) const;
    // At war with the holder of a neighbouring area, or a province is under
    // siege or held by an enemy.
    bool IsThreatened() const;
    // The first owned port that is not blockaded; 0 when none.
    int32_t GetFreePort() const;
    // The first owned port, blockaded or not; 0 when none.
    int32_t GetPort() const;

    // The computer opponents' garrison counts, in regiments: still missing
    // (negative: more held than wanted) and wanted. Their garrison planning
    // writes them; 0 when the area is made. The authority's alone, neither
    // saved nor hashed.
    int32_t GetGarrisonMissing() const { return m_garrisonMissing; }
    void SetGarrisonMissing(int32_t regiments) { m_garrisonMissing = regiments; }
    int32_t GetGarrisonWanted() const { return m_garrisonWanted; }
    void SetGarrisonWanted(int32_t regiments) { m_garrisonWanted = regiments; }
    // The regiments the garrison planning holds in the area.
    int32_t GetGarrisonHeld() const { return m_garrisonHeld; }
    void SetGarrisonHeld(int32_t regiments) { m_garrisonHeld = regiments; }

private:
    SAreaNeighbor* FindNeighbor(const COwnerArea* area);

    int32_t m_id;
    std::vector<CProvince*> m_provinces;
    std::vector<SAreaNeighbor> m_neighbors;
    int32_t m_mainProvince = 0;
    bool m_landlocked = true;
    CAreaGroup* m_group = nullptr;
    int32_t m_garrisonMissing = 0;
    int32_t m_garrisonWanted = 0;
    int32_t m_garrisonHeld = 0;
};

// A set of areas the opponents treat as one; every member points back.
class CAreaGroup {
public:
    ~CAreaGroup();
    const std::vector<COwnerArea*>& GetAreas() const { return m_areas; }
    // Sets the area's group, registers the group with the area's country and
    // appends the area.
    void AddArea(COwnerArea* area);
    // Unlinks the area; a group left empty is unregistered everywhere and
    // destroyed (the group must not be used after that).
    void RemoveArea(COwnerArea* area);
    // Unregisters the group from its members' countries and lets every
    // member go.
    void Clear();
    bool Contains(const COwnerArea* area) const;
    int32_t GetProvinceCount() const;
    // Clears the list, then appends every member's provinces in turn.
    void GetProvinces(std::vector<CProvince*>& list) const;

private:
    std::vector<COwnerArea*> m_areas;
};

// Builds every area from scratch from the countries' controlled provinces.
void BuildOwnerAreas();
// The province's holder changed from oldHolder to newHolder.
void UpdateOwnerAreaOfProvince(CProvince& province, const CCountryTag& newHolder, const CCountryTag& oldHolder);
// Dissolves every group and gives every area a group of its own.
void RebuildOwnerAreas();
// Destroys every area and group; provinces and countries keep none.
void DestroyOwnerAreas();
// Every area that exists, in the order made.
std::vector<COwnerArea*> GetAllOwnerAreas();
// The id the next area will take.
int32_t PeekNextOwnerAreaId();

// The cost of entering an area in a search; negative: it may not be entered.
class CAreaCostCallback {
public:
    explicit CAreaCostCallback(const CCountryTag& tag) : m_tag(tag) {}
    virtual ~CAreaCostCallback() = default;
    virtual float GetCost(const COwnerArea& area) const = 0;
    const CCountryTag& GetTag() const { return m_tag; }

private:
    CCountryTag m_tag;
};

// 1 where the country may enter the area's first province, else -1.
class CAccessAreaCostCallback : public CAreaCostCallback {
public:
    using CAreaCostCallback::CAreaCostCallback;
    float GetCost(const COwnerArea& area) const override;
};

// -1 for an area whose first province has no owner; 1 where the country may
// enter it; 0 where it owns it; 2 elsewhere.
class CMilAccessAreaCostCallback : public CAreaCostCallback {
public:
    using CAreaCostCallback::CAreaCostCallback;
    float GetCost(const COwnerArea& area) const override;
};

// Best-first search from start to goal over neighbouring areas: true with
// the areas after start up to goal put before what path held, false when
// the goal cannot be reached. An area's cost is fixed by the first node that
// reaches it; the goal costs nothing when reached from a node, but a start
// neighbour pays its own cost.
bool FindAreaPath(COwnerArea* start, COwnerArea* goal, const CAreaCostCallback& callback,
                  std::vector<COwnerArea*>& path);
