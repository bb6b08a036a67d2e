#pragma once
// The actions that move the scope before running their children: a context
// block (a tag, a province id or a scope keyword as key), the iterators over
// a set of countries or provinces that pass a limit, the random pickers of
// one such candidate, the provinces of a map region, and the blocks that run
// their children by chance (random) or pick one weighted entry
// (random_list). Every draw comes from the scope's own generator.
//
//   FRA = { ... }  owner = { ... }  151 = { ... }
//   any_owned = { limit = { <conditions> } <actions> }
//   random_country = { limit = { ... } <actions> }
//   random = { chance = 30 <actions> }
//   random_list = { 25 = { <actions> } 75 = { <actions> } }
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "script/Condition.h"
#include "script/Effect.h"
#include "script/ScopeKey.h"

class CRegion;

class CContextEffect : public CEffect {
public:
    explicit CContextEffect(const CToken& key) : m_key(key) {}

    // Runs the children in the resolved scope (offset 0) when it is valid.
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    // "(" + name + "): \n" for a valid country that is not the local player's.
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;
    // The header from the outer scope's resolution, then the children one
    // level deeper in the resolved scope, the offset growing by one after
    // each child written; "" when the children write nothing.
    std::string EffectBlockText(CEventScope& scope, int32_t level, std::string prefix, int32_t seedOffset) override;

private:
    std::string HeaderOf(const CEventScope& resolved) const;

    CScopeKey m_key;
};

// The base of the iterators and pickers: a limit block (several limit keys
// read into the same block) and actions.
class CMultipleTargetEffect : public CEffect {
public:
    void ReadToken(CReader& reader, int32_t keyId) override;
    bool ReadsBlock() const override { return true; }
    const CAndTrigger& GetLimit() const { return m_limit; }

protected:
    // The limit holds in the scope.
    bool Passes(CEventScope& scope) const { return m_limit.Evaluate(scope); }

private:
    CAndTrigger m_limit;
};

// Iterators over countries: one scope copy for all candidates (its country
// changes), so draws carry on from one candidate to the next.
class CCountryIteratorEffect : public CMultipleTargetEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    // For each passing candidate: "(" + name + "): \n" and the children's text.
    std::string EffectBlockText(CEventScope& scope, int32_t level, std::string prefix, int32_t seedOffset) override;

protected:
    // The candidates in order, the current country left out by the caller.
    virtual void GetCandidates(const CEventScope& scope, std::vector<CCountryTag>& out) const = 0;
    // The tooltip lists only candidates for which this holds.
    virtual bool IsListed(const CCountryTag&) const { return true; }
};

class CAnyCountryEffect : public CCountryIteratorEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;

protected:
    void GetCandidates(const CEventScope& scope, std::vector<CCountryTag>& out) const override;
    // Countries without provinces run but are not listed.
    bool IsListed(const CCountryTag& tag) const override;
};

class CAnyNeighborCountryEffect : public CCountryIteratorEffect {
protected:
    void GetCandidates(const CEventScope& scope, std::vector<CCountryTag>& out) const override;
};

class CRivalCountriesEffect : public CCountryIteratorEffect {
protected:
    void GetCandidates(const CEventScope& scope, std::vector<CCountryTag>& out) const override;
};

class CThreatCountriesEffect : public CCountryIteratorEffect {
protected:
    void GetCandidates(const CEventScope& scope, std::vector<CCountryTag>& out) const override;
};

// Iterators over provinces (their province changes; no header lines).
class CProvinceIteratorEffect : public CMultipleTargetEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectBlockText(CEventScope& scope, int32_t level, std::string prefix, int32_t seedOffset) override;

protected:
    virtual void GetCandidates(const CEventScope& scope, std::vector<int32_t>& out) const = 0;
    // A new copy of the current scope for every province (same draws for
    // each) instead of one copy for all.
    virtual bool CopiesPerProvince() const { return false; }
};

class CAnyOwnedEffect : public CProvinceIteratorEffect {
protected:
    void GetCandidates(const CEventScope& scope, std::vector<int32_t>& out) const override;
    bool CopiesPerProvince() const override { return true; }
};

class CAnyNeighborProvinceEffect : public CProvinceIteratorEffect {
protected:
    // Neighbours with an owner, in adjacency order.
    void GetCandidates(const CEventScope& scope, std::vector<int32_t>& out) const override;
};

// A map region's provinces, made by the name fallback of the factory.
class CRegionScopeEffect : public CProvinceIteratorEffect {
public:
    explicit CRegionScopeEffect(const CRegion* region) : m_region(region) {}

protected:
    void GetCandidates(const CEventScope& scope, std::vector<int32_t>& out) const override;

private:
    const CRegion* m_region;
};

// Random pickers: the passing candidates are gathered, one number is drawn
// from the current scope (none without candidates) and the children run in a
// copy set to the candidate at that number modulo their count.
class CRandomPickerEffect : public CMultipleTargetEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    // The picked candidate's children text, drawn as in execution.
    std::string EffectBlockText(CEventScope& scope, int32_t level, std::string prefix, int32_t seedOffset) override;

protected:
    // The candidates before the limit: province ids, or country indexes.
    virtual void GetCandidates(const CEventScope& scope, std::vector<int32_t>& out) const = 0;
    // Moves a scope to a candidate.
    virtual void SetCandidate(CEventScope& scope, int32_t candidate) const = 0;
    // The seed offset the children run with.
    virtual int32_t ChildOffset(int32_t seedOffset) const { return seedOffset; }

private:
    // Draws and moves picked to the chosen candidate; false (and no draw)
    // when no candidate passes.
    bool Pick(CEventScope& scope, CEventScope& picked) const;
};

class CRandomCountryEffect : public CRandomPickerEffect {
protected:
    // Every country with a province but the current one.
    void GetCandidates(const CEventScope& scope, std::vector<int32_t>& out) const override;
    void SetCandidate(CEventScope& scope, int32_t candidate) const override;
};

class CRandomProvincePickerEffect : public CRandomPickerEffect {
protected:
    void SetCandidate(CEventScope& scope, int32_t candidate) const override;
};

class CRandomOwnedEffect : public CRandomProvincePickerEffect {
protected:
    void GetCandidates(const CEventScope& scope, std::vector<int32_t>& out) const override;
};

class CRandomNeighborProvinceEffect : public CRandomProvincePickerEffect {
protected:
    void GetCandidates(const CEventScope& scope, std::vector<int32_t>& out) const override;
};

class CRandomCenterOfTradeEffect : public CRandomProvincePickerEffect {
protected:
    void GetCandidates(const CEventScope& scope, std::vector<int32_t>& out) const override;
};

class CRandomEmptyNeighborProvinceEffect : public CRandomProvincePickerEffect {
protected:
    // Land neighbours without owner, discovered by the current province's
    // owner while discovery is on.
    void GetCandidates(const CEventScope& scope, std::vector<int32_t>& out) const override;
    int32_t ChildOffset(int32_t) const override { return 0; }
};

// random = { chance = <per cent> <actions> }: runs the children (offset 0)
// when a draw modulo 100 lies below the chance.
class CRandomEffect : public CIntEffect {
public:
    void ReadToken(CReader& reader, int32_t keyId) override;
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectBlockText(CEventScope& scope, int32_t level, std::string prefix, int32_t seedOffset) override;
};

// random_list = { <weight> = { <actions> } ... }: one entry picked by weight.
class CRandomListEffect : public CEffect {
public:
    // A whole-number key adds an entry; any other key is passed over whole.
    void ReadToken(CReader& reader, int32_t keyId) override;
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;
    std::string EffectBlockText(CEventScope& scope, int32_t level, std::string prefix, int32_t seedOffset) override;

    int32_t GetTotal() const { return m_total; }
    const std::vector<int32_t>& GetWeights() const { return m_weights; }

private:
    int32_t m_total = 0;
    std::vector<int32_t> m_weights;
};
