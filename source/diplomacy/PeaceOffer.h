#pragma once
// The terms of a peace between two countries at war, carried by a peace
// request under the key terms:
//
//   terms = { demand = yes annex = no better = no religion = no vassal = no union = no
//             treasury = 100 province = 12 core = 14 releasevassal = "ORM" country = "TAM" }
//
// demand tells whether the sender demands the terms for itself or offers
// them; the lists are written one entry per element. Reading takes province
// ids on the map and tags of the country table, the others are dropped.
#include <cstdint>
#include <vector>

#include "data/Persistent.h"
#include "rules/CountryTag.h"

class CPeaceOffer : public CPersistent {
public:
    bool IsDemand() const { return m_demand; }
    void SetDemand(bool demand) { m_demand = demand; }
    bool IsAnnex() const { return m_annex; }
    void SetAnnex(bool annex) { m_annex = annex; }
    bool IsBetter() const { return m_better; }
    bool IsReligion() const { return m_religion; }
    void SetReligion(bool religion) { m_religion = religion; }
    bool IsVassal() const { return m_vassal; }
    void SetVassal(bool vassal) { m_vassal = vassal; }
    bool IsUnion() const { return m_union; }
    void SetUnion(bool value) { m_union = value; }
    int32_t GetTreasury() const { return m_treasury; }
    // A negative amount is stored as 0.
    void SetTreasury(int32_t amount) { m_treasury = amount < 0 ? 0 : amount; }
    const std::vector<int32_t>& GetProvinces() const { return m_provinces; }
    void AddProvince(int32_t id) { m_provinces.push_back(id); }
    const std::vector<int32_t>& GetCores() const { return m_cores; }
    void AddCore(int32_t id) { m_cores.push_back(id); }
    const std::vector<CCountryTag>& GetReleasedVassals() const { return m_releasedVassals; }
    void AddReleasedVassal(const CCountryTag& tag) { m_releasedVassals.push_back(tag); }
    const std::vector<CCountryTag>& GetReleasedCountries() const { return m_releasedCountries; }
    void AddReleasedCountry(const CCountryTag& tag) { m_releasedCountries.push_back(tag); }

    // Every term alike; the better mark is not a term.
    bool HasSameTerms(const CPeaceOffer& other) const;

    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;

private:
    bool m_demand = false;
    bool m_annex = false;
    bool m_better = false;
    bool m_religion = false;
    bool m_vassal = false;
    bool m_union = false;
    int32_t m_treasury = 0;
    std::vector<int32_t> m_provinces;
    std::vector<int32_t> m_cores;
    std::vector<CCountryTag> m_releasedVassals;
    std::vector<CCountryTag> m_releasedCountries;
};
