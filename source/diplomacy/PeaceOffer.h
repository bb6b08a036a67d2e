#pragma once
// The terms of a peace between two countries at war, carried by a peace
// request under the key terms:
//
//   terms = { demand = yes annex = no better = no religion = no vassal = no union = no
//             treasury = 100 province = 12 core = 14 releasevassal = "ORM" country = "TAM" }
//
// demand tells whether the sender demands the terms for itself (it is the
// side that receives them) or offers them; the lists are written one entry
// per element. The receiving and giving sides are scratch lists, never
// saved: every operation that needs them fills them anew (SetSides).
//
// A and B below are the two countries at war: a peace request passes its
// sender as A and its recipient as B. The receiver R is A when demand is set,
// else B; the giver G is the other.
#include <cstdint>
#include <string>
#include <vector>

#include "data/Persistent.h"
#include "rules/CountryTag.h"

class CProvince;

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
    bool HasProvince(int32_t id) const;
    void RemoveProvince(int32_t id);
    const std::vector<int32_t>& GetCores() const { return m_cores; }
    void AddCore(int32_t id) { m_cores.push_back(id); }
    void RemoveCore(int32_t id);
    const std::vector<CCountryTag>& GetReleasedVassals() const { return m_releasedVassals; }
    void AddReleasedVassal(const CCountryTag& tag) { m_releasedVassals.push_back(tag); }
    void RemoveReleasedVassal(const CCountryTag& tag);
    const std::vector<CCountryTag>& GetReleasedCountries() const { return m_releasedCountries; }
    void AddReleasedCountry(const CCountryTag& tag) { m_releasedCountries.push_back(tag); }
    void RemoveReleasedCountry(const CCountryTag& tag);
    // The giving and the receiving countries of the last SetSides.
    const std::vector<CCountryTag>& GetLosingSide() const { return m_losers; }
    const std::vector<CCountryTag>& GetWinningSide() const { return m_winners; }

    // Every term alike; the better mark is not a term.
    bool HasSameTerms(const CPeaceOffer& other) const;
    // The six flags, the treasury and the four lists; the sides stay.
    void CopyFrom(const CPeaceOffer& other);

    // No religion, money, vassal, union, province, core, released country
    // or vassal and no annexation (demand and better do not count).
    bool IsWhitePeace() const;
    // No term at all but annexation may be set.
    bool IsEmpty() const;
    // The treasury in thousandths fits 32 bits (a larger sum cannot be
    // booked; such terms are refused).
    bool HasBookableTreasury() const;

    // The winning side: R's whole side when R leads it, else R alone. The
    // losing side: G's whole side when G leads it, else G and the members
    // of G's side whose overlord (or senior partner) is G. Both empty when
    // R and G are not at war.
    void SetSides(const CCountryTag& a, const CCountryTag& b);
    // The province's peace value, times 4 while its owner holds it, times 2
    // while it is occupied.
    static int32_t GetProvinceCost(const CProvince& province);
    // What freeing the vassal costs: the peace values of its provinces.
    static int32_t GetVassalFreeCost(const CCountryTag& vassal);
    // What releasing the country from the giver costs: 5 and the peace
    // values of the giver's provinces with a core of the released.
    static int32_t GetReleaseCost(const CCountryTag& giver, const CCountryTag& released);
    // The price of the terms in war-score points on the sides last set.
    // Annexation is free.
    int32_t GetWarScoreCost() const;
    // The price after SetSides(a, b): what the acceptance weighs.
    int32_t GetTermsValue(const CCountryTag& a, const CCountryTag& b);
    // Set only for a demand that is no white peace, while A is at war with
    // B and costs less than S = A's war score against B plus B's whole war
    // exhaustion minus 40, S above 0.
    void UpdateBetterFlag(const CCountryTag& a, const CCountryTag& b);
    // Who of the winning side (filled) receives the ceded province: a
    // winner that holds it, else the first winner unless it lacks a core
    // there and another winner has one.
    CCountryTag GetReceiver(const CProvince& province) const;
    // The sentences of the terms for this machine's player: annexation
    // alone, "WHITE_PEACE" for no term, else one sentence per term, each
    // followed by a blank.
    std::string Describe(const CCountryTag& receiver, const CCountryTag& giver) const;
    // A capital that may be ceded: a lone province of a subject, or one
    // that borders none of its owner's land and is not one of its ports.
    static bool IsDetached(const CProvince& province);

    // The candidate terms for A and B (each sets the sides first and
    // appends to the list).
    void GetCedableProvinces(const CCountryTag& a, const CCountryTag& b, std::vector<int32_t>& out);
    void GetRenounceableCores(const CCountryTag& a, const CCountryTag& b, std::vector<int32_t>& out);
    void GetReleasableCountries(const CCountryTag& a, const CCountryTag& b, std::vector<CCountryTag>& out);
    void GetReleasableVassals(const CCountryTag& a, const CCountryTag& b, std::vector<CCountryTag>& out);
    // Every province, core, released country and released vassal of the
    // terms is among the candidates for A and B (terms from a peer name
    // nothing else). Leaves the sides set.
    bool FitsCandidates(const CCountryTag& a, const CCountryTag& b);

    void WriteMembers(CWriter& writer) const override;
    // Province and core ids outside the map are skipped (logged), the
    // treasury goes through its setter, unknown keys are skipped whole.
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
    std::vector<CCountryTag> m_losers;
    std::vector<CCountryTag> m_winners;
};
