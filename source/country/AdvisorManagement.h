#pragma once
// The advisor pools: one list of unhired advisors per technology group, from
// which the countries of that group hire. Every day pooled advisors may die
// of age; every month each group's pool is topped up with advisors born in
// provinces of that group, each arrival told to the player.
//
// Save block: per technology group in order, the group's name with the ids
// of its pool's advisors:
//
//   western = { advisor = { id = 7 type = 39 } advisor = { id = 9 type = 39 } }
//
// Pools refer to advisors; the province history entries that record their
// arrival own them. Empty the pools (ClearPools) before the provinces'
// histories are reset.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "data/Persistent.h"

class CAdvisor;
class CCountryTag;
class CProvince;
class CReader;
class CTechnologyGroup;
class CWriter;

class CAdvisorPool : public CPersistent {
public:
    const std::vector<CAdvisor*>& GetAdvisors() const { return m_advisors; }
    int32_t GetCount() const { return static_cast<int32_t>(m_advisors.size()); }
    void Append(CAdvisor* advisor) { m_advisors.push_back(advisor); }
    bool Contains(const CAdvisor* advisor) const;
    // Removes the first entry holding the advisor; false when none does.
    bool Remove(const CAdvisor* advisor);
    void Clear() { m_advisors.clear(); }

    // "advisor" with the id of each advisor, in list order.
    void WriteMembers(CWriter& writer) const override;
    // "advisor": an id that names an advisor appends it (its modifier made
    // afresh); one that names none is dropped. Other keys are passed over.
    void ReadToken(CReader& reader, int32_t keyId) override;

private:
    std::vector<CAdvisor*> m_advisors;
};

class CAdvisorManagement : public CPersistent {
public:
    // Advisors each group wants in its pool, and more per country of the
    // group that owns a province.
    static constexpr int32_t kWantedPerGroup = 7;
    static constexpr int32_t kWantedPerCountry = 3;

    // One empty pool per technology group of the loaded technology database.
    CAdvisorManagement();
    ~CAdvisorManagement() override;
    CAdvisorManagement(const CAdvisorManagement&) = delete;
    CAdvisorManagement& operator=(const CAdvisorManagement&) = delete;

    void ClearPools();
    int32_t GetPoolCount() const { return static_cast<int32_t>(m_pools.size()); }
    // The pool of a group index; null outside.
    CAdvisorPool* GetPoolAt(int32_t group) const;
    // The pool of the country's technology group (null without the country).
    CAdvisorPool* GetPool(const CCountryTag& tag) const;
    // Appends to the pool of the technology group of the home province's
    // owner (pool 0 while it has none). Nothing for an advisor whose
    // location names no province.
    void AddToPool(CAdvisor* advisor);
    bool IsInAnyPool(const CAdvisor* advisor) const;
    void RemoveFromPools(const CAdvisor* advisor);

    // Moves the advisors of pool 0 whose home province now has an owner
    // with a technology group into that group's pool.
    void RelocateUnassigned();
    // Removes advisors as old as country define 1 in years (never under
    // gameplay option 1) and those past their death date.
    void PruneOldAdvisors();
    // The daily death check of every pooled advisor; the dead leave their
    // pool without a message.
    void DailyUpdate();
    // Relocates, lets the old die, then generates advisors in provinces of
    // each group up to what the group wants (none under gameplay option 1).
    void MonthlyUpdate();
    // A province of the group drawn by its tickets (1 + base tax + 4 x the
    // owner's prestige, whole units, at least 2 in all; caller 3); null when
    // no country of the group owns one.
    CProvince* ChooseProvince(const CTechnologyGroup& group) const;
    // "ADVISOR_ARRIVED_PROV" to the player owning the home province,
    // "ADVISOR_ARRIVED_TECH" to a player of the owner's technology group.
    void AnnounceNewAdvisor(const CAdvisor& advisor) const;

    void WriteMembers(CWriter& writer) const override;
    // A technology group's name reads that group's pool; any other key is
    // logged and its value passed over whole.
    void ReadToken(CReader& reader, int32_t keyId) override;

private:
    // A group's provinces with their entries in the draw, and their sum.
    struct SCandidates {
        std::vector<std::pair<CProvince*, int32_t>> entries;
        int64_t total = 0;
    };
    static SCandidates GetCandidates(const CTechnologyGroup& group);
    // One draw (caller 3) over the entries; null without any.
    static CProvince* DrawCandidate(const SCandidates& candidates);
    // The death check of one pool's advisors at the date.
    void RemoveDeadAdvisors(CAdvisorPool& pool);

    std::vector<std::unique_ptr<CAdvisorPool>> m_pools;
};
